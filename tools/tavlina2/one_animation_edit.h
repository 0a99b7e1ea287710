// COneAnimationEdit: the one animation under edit, its frames and their icons laid out in a grid.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw/draw_context.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina2/icon_list.h"

namespace tavlina2 {

// At most 70 frames, each with the icon of its picture, laid out ten across and seven down
// in 64-pixel cells of a 640 x 480 picture. Every change marks it unsaved and due for redraw;
// storing it in an animation list marks it saved.
class COneAnimationEdit {
 public:
  static constexpr int kColumns = 10;
  static constexpr int kRows = 7;
  static constexpr int kCell = 64;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The record's list number and fields, the frames (cut to 70), the list they name, the
  // grid's pen colour; every frame's icon is loaded.
  COneAnimationEdit(const lists::TAnimationIndex& record, const std::vector<lists::TFrame>& frames,
                    CIconList* list, uint32_t penColour);

  // "Animation is maxed out" / "Sorry" for the 71st frame.
  bool AddFrame(const lists::TFrame& frame);
  bool InsertFrame(int p, const lists::TFrame& frame);  // 0 <= p <= count
  bool ReplaceFrame(int p, const lists::TFrame& frame);  // 0 <= p < count
  bool DeleteFrame(int p);
  // Keeps the picture index, takes the six other fields.
  bool SetFrame(int p, const lists::TFrame& frame);
  // Frame p, or null with "COneAnimEdit::GetFrame out of bound" / "Error".
  const lists::TFrame* GetFrame(int p) const;
  const std::vector<lists::TFrame>& Frames() const { return frames_; }
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  lists::TAnimationIndex Record() const;
  int32_t ListNumber() const { return record_.list; }
  CIconList* List() const { return list_; }
  const TIcon& Icon(int p) const { return icons_[static_cast<size_t>(p)]; }

  bool Unsaved() const { return unsaved_; }
  void MarkSaved() { unsaved_ = false; }
  bool RedrawDue() const { return redraw_; }
  void SetPenColour(uint32_t colour) { pen_ = colour; }
  uint32_t PenColour() const { return pen_; }

  // The frame under (x, y): -1 outside 640 x 480; p = row x 10 + column when p <= count (p =
  // count is the place after the last frame), else -1.
  int FrameAt(int x, int y) const;
  // The laid-out icons (black between them), 640 x 480; clears the redraw flag.
  std::vector<uint16_t> Layout();
  // When due or forced: the layout at (x, y), then the grid in the pen colour, lines at
  // y + 64 i (i = 1 .. 7) and x + 64 i (i = 1 .. 10).
  void Draw(plat::DrawContext& dc, int x, int y, bool force);

 private:
  // The icon of a picture into a frame slot: "COneAnimEd:Tried to load outside iconlist" /
  // "COneAnimEd:Tried to load outside memory", caption "Aborting".
  void LoadIcon(int32_t picture, int slot);
  void Changed();

  lists::TAnimationIndex record_;
  std::vector<lists::TFrame> frames_;
  std::array<TIcon, lists::kMaxFrames> icons_{};
  CIconList* list_;
  uint32_t pen_;
  bool unsaved_ = false;
  bool redraw_ = true;
};

}  // namespace tavlina2
