// CAnimFramePositioner: the "AnimFramePosWindow" popup in which each frame of the animation
// under edit is placed while it plays, stands still or is blended with another frame.
#pragma once

#include <vector>

#include "platform/draw/pixel_map.h"
#include "platform/messages.h"
#include "tools/tavlina2/frame_placing.h"
#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

class CAnimFramePositioner {
 public:
  static constexpr int kWidth = 640, kHeight = 624;

  // Keeps the picture lists; the placing starts from its settings (animated, frame 0, ...).
  CAnimFramePositioner(TEditorShared& shared, CIconListSet& pictures);
  // Runs the window until it closes; false when it cannot open ("Selected animation is
  // empty" / "Abort" for an animation without frames).
  bool Run();

  const TFramePlacing& Placing() const { return placing_; }
  // Every frame's picture at its list's size (black and empty when it cannot be read).
  const std::vector<TFramePicture>& Pictures() const { return pictures_; }

  static plat::LResult Procedure(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

 private:
  void LoadPictures();
  void Paint();
  void OnCommand(int id);

  TEditorShared& shared_;
  CIconListSet& lists_;
  TFramePlacing placing_;
  std::vector<TFramePicture> pictures_;
  plat::Window window_ = nullptr;
};

}  // namespace tavlina2
