// CAnimation: one animation of an animation list, its frames and the strip of its frames' icons.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lists/list_formats.h"
#include "tools/tavlina2/icon_list.h"

namespace tavlina2 {

// Built frame by frame while open, then finished: its strip holds the icon of every frame's
// picture, frame k at rows 64k to 64k + 63. An animation whose picture list is missing,
// unusable or empty, or which has more than 70 frames, is black: it shows no frame and is
// not taken into the animation under edit.
class CAnimation {
 public:
  static constexpr size_t kFrameGrowth = 8;

  // Clears the record and opens the animation on the picture list (null when the list
  // number names none).
  void Begin(int32_t listNumber, CIconList* list);
  // A picture index past the list becomes its last ("Added frame outside list (%d)" /
  // "Clipping"); only while open.
  void AddFrame(const lists::TFrame& frame);
  // Kept inside the list, else clipped with "Tried to set hotframe outside list, clipping" /
  // "Warning".
  void SetHotFrame(int32_t hotFrame);
  // Closes the animation and reads its frames' icons.
  void Finish();
  // Frame k, or null with "Requested info outside anim boundaries" / "Warning".
  const lists::TFrame* GetFrame(int k) const;
  // Marks it black (a stored animation that could not be loaded).
  void SetBlack() { black_ = true; }

  bool Black() const { return black_; }
  bool IsOpen() const { return open_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  const std::vector<lists::TFrame>& Frames() const { return frames_; }
  // The index record: list, frame count, hot frame, parameters and the data offset it was
  // read with (0 for one built here: storing it sets the offset).
  lists::TAnimationIndex Record() const;
  void SetParameters(const std::array<int32_t, 7>& parameters) { parameters_ = parameters; }
  void SetOffset(int32_t offset) { offset_ = offset; }
  CIconList* List() const { return list_; }

  // The icon shown at this tick: frame tick mod count, black without frames.
  TIcon IconAt(uint64_t tick) const;

 private:
  int32_t listNumber_ = 0;
  int32_t hotFrame_ = 0;
  int32_t offset_ = 0;
  std::array<int32_t, 7> parameters_{};
  std::vector<lists::TFrame> frames_;
  CIconList* list_ = nullptr;
  bool open_ = false;
  bool black_ = false;
  std::vector<TIcon> strip_;
};

// The picture indices to delete, in the order deleted, when an animation's frames go from
// their list: every distinct index once, ascending, each lowered by the deletions before it.
std::vector<int> FramePicturesToDelete(const std::vector<lists::TFrame>& frames);

}  // namespace tavlina2
