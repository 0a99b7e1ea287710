// CCubeEdit: the modal "Bounding Box" window in which one picture's cube is edited by keys.
#pragma once

#include <cstdint>

#include "platform/draw/pixel_map.h"
#include "platform/messages.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

class CCubeEdit {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  CCubeEdit(TEditorShared& shared, uint32_t penColour);
  // Shows the picture of the entry with its cube until the window closes (Escape or its
  // close box); a changed cube is written back with the record's point, after "Cube changed,
  // save ?" when 'warn' is set. False when the picture cannot be shown.
  bool EditCube(CIconList& list, int entry, bool warn);

  // What the window holds while open.
  const lists::TCube& Cube() const { return cube_; }
  const lists::TPictureIndex& Record() const { return record_; }
  bool Changed() const { return changed_; }

  static plat::LResult Procedure(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

 private:
  void Paint(plat::Window window);

  TEditorShared& shared_;
  uint32_t pen_;
  lists::TPictureIndex record_;
  lists::TCube cube_;
  bool changed_ = false;
  int offsetX_ = 0, offsetY_ = 0;
  plat::PixelMap16 picture_;
};

}  // namespace tavlina2
