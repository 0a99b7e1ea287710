// The cube window: the picture centred on black, its cube in the pen colour, keys that move it.
#include "tools/tavlina2/cube_edit.h"

#include "platform/draw/draw_context.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/cube_keys.h"
#include "tools/tavlina2/popup_loop.h"
#include "tools/tavlina2/view_display.h"

namespace tavlina2 {
namespace {

// Shows one picture in a popup window and lets keys change the cube drawn over it. EditCube reads
// the index record, the cube and the pixels, then stays in the popup's loop while Procedure
// applies keys to cube_ and record_ and repaints. Both are working copies: the list is written
// only after the loop, if something changed and the user did not decline.
constexpr const char* kCubeClass = "Bounding Box";

}  // namespace

CCubeEdit::CCubeEdit(TEditorShared& shared, uint32_t penColour) : shared_(shared), pen_(penColour) {}

bool CCubeEdit::EditCube(CIconList& list, int entry, bool warn) {
  if (entry < 0 || entry >= list.IconCount() || !list.ReadIndexRecord(entry, record_)) return false;
  // The row copy below does not clip, so a picture that is too large has to be turned away before
  // it.
  if (record_.xSize > kViewMaxWidth || record_.ySize > kViewMaxHeight) {
    Box("Abort", "Image too big (max %d*%d)", kViewMaxWidth + 1, kViewMaxHeight + 1);
    return false;
  }
  if (!list.ReadCube(entry, cube_)) return false;
  if (record_.isComposite != lists::kKindNormal && record_.isComposite != lists::kKindComposite &&
      record_.isComposite != lists::kKind32) {
    Box("Abort", "Unknown sprite format");
    return false;
  }
  std::vector<uint16_t> pixels;
  if (!list.ReadPicture16(entry, record_, pixels)) return false;
  picture_.Create(kWidth, kHeight);
  // The picture is centred, and Paint adds the same offsets to the cube so that the two stay
  // aligned.
  offsetX_ = (kWidth - record_.xSize) / 2;
  offsetY_ = (kHeight - record_.ySize) / 2;
  for (int y = 0; y < record_.ySize; ++y) {
    // Rows follow each other without padding: in a picture 40 pixels wide, row 3 starts at pixel
    // 120.
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * record_.xSize, record_.xSize,
                picture_.Row(offsetY_ + y) + offsetX_);
  }
  // The flag is cleared for each picture, because the same object can edit several in turn.
  changed_ = false;

  // The class exists only during one edit, so each way out after this point has to unregister it,
  // or the next registration would meet a leftover class.
  if (!plat::RegisterWindowClass({kCubeClass, &CCubeEdit::Procedure, plat::kClassRedrawOnResize,
                                  plat::Background::Black, ""})) {
    Box("Error", "Cannot register class in cube window");
    return false;
  }
  plat::Window window = plat::CreateWindow(kCubeClass, kCubeClass, plat::kStyleDialogFrame, 0, 0, kWidth, kHeight,
                                           shared_.mainWindow, this);
  if (!window) {
    plat::UnregisterWindowClass(kCubeClass);
    Box("Error", "Cannot create cube window");
    return false;
  }
  // Until this is set, Procedure finds no object and leaves messages to the default handling, so
  // it must come before the window is shown and painted.
  plat::SetWindowData(window, this);
  plat::ShowWindow(window, plat::ShowMode::Normal);
  plat::UpdateWindow(window);
  PopupShown(window);
  RunPopupLoop(window, nullptr, true);
  // The loop can end with the window already gone. If it still exists, it has to be destroyed
  // before its class is unregistered.
  if (plat::IsWindow(window)) plat::DestroyWindow(window);
  plat::UnregisterWindowClass(kCubeClass);

  // True means the edit ran, not that it was saved: an unchanged cube and a declined save return
  // it too. Without warn, a change is saved unasked.
  if (!changed_ || (warn && !Ask("Check", "Cube changed, save ?"))) return true;
  // The macro event is recorded only when the write succeeded.
  if (list.WriteCubeAndRecord(entry, cube_, record_)) shared_.Record(WriteCubeEvent(entry, cube_));
  return true;
}

void CCubeEdit::Paint(plat::Window window) {
  plat::DrawContext dc(window);
  // Copying the whole picture first wipes out the cube drawn before, which matters because keys
  // repaint without clearing the window.
  dc.Blit(0, 0, kWidth, kHeight, picture_, 0, 0);
  dc.SetPen(plat::ColorFromBgr(pen_));
  const int x0 = offsetX_ + cube_.lowerLeftX, y0 = offsetY_ + cube_.lowerLeftY;
  const int w = cube_.width, h = cube_.height, d = cube_.depth;
  // Screen y grows downwards, so the height is subtracted, and the back face is shifted right and
  // up by the depth. Leaving out the offsets, lower left (10, 50) with width 20, height 30 and
  // depth 5 gives a front of x 10 to 30, y 20 to 50, and a back of x 15 to 35, y 15 to 45.
  const plat::Point front[] = {{x0, y0 - h}, {x0 + w, y0 - h}, {x0 + w, y0}, {x0, y0}};
  const plat::Point back[] = {{x0 + d, y0 - h - d}, {x0 + w + d, y0 - h - d}, {x0 + w + d, y0 - d}, {x0 + d, y0 - d}};
  dc.Outline(front, 4);
  dc.Outline(back, 4);
  for (int k = 0; k < 4; ++k) {
    dc.MoveTo(front[k].x, front[k].y);
    dc.LineTo(back[k].x, back[k].y);
  }
  const int px = 100 + record_.PointX(), py = 100 + record_.PointY();
  dc.Frame({px, py, px + 5, py + 5});
  dc.SetTextOpaque(true);
  dc.Text(0, 389, Format("Lower left at (%d, %d)", cube_.lowerLeftX, cube_.lowerLeftY));
  dc.Text(0, 407, Format("Width %d, Height %d, Depth %d", cube_.width, cube_.height, cube_.depth));
}

plat::LResult CCubeEdit::Procedure(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  auto* self = static_cast<CCubeEdit*>(plat::WindowData(window));
  if (!self) return plat::DefaultWindowProc(window, message, wParam, lParam);
  switch (message) {
    case plat::kMsgPaint: PaintPopup(window, [&] { self->Paint(window); }); return 0;
    case plat::kMsgKeyUp:
      // Escape closes the window: it has no other way out but its close box.
      if (CloseOnEscape(window, message, wParam)) return 0;
      // Only a key that ApplyCubeKey reports as a change marks the cube for saving; the window is
      // repainted either way.
      if (ApplyCubeKey(static_cast<int>(wParam), plat::ShiftHeld(), plat::ControlHeld(), self->cube_, self->record_)) {
        self->changed_ = true;
      }
      self->Paint(window);
      return 0;
    case plat::kMsgLButtonDown:
    case plat::kMsgRButtonDown:
      self->Paint(window);
      return 0;
    default: return plat::DefaultWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tavlina2
