// The frame positioner's window: its menu, keys and mouse, its loop of passes and its picture.
#include "tools/tavlina2/frame_positioner.h"

#include "platform/draw/draw_context.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/menu_ids.h"
#include "tools/tavlina2/menus.h"
#include "tools/tavlina2/popup_loop.h"

namespace tavlina2 {
namespace {

// Opens a popup over the main window and stays in its own loop until the popup is closed. The
// pictures are read once before the window is made; after that each pass advances the placing and
// paints the result. Menu commands, keys and the right button only change the placing or the
// shared animation, and the painting reads both afresh. The window procedure reaches the object
// through the window's data, which is set right after creation.
constexpr const char* kPositionerClass = "AnimFramePosWindow";

}  // namespace

CAnimFramePositioner::CAnimFramePositioner(TEditorShared& shared, CIconListSet& pictures)
    : shared_(shared), lists_(pictures) {
  placing_.Reset();
}

// Pictures are taken at their index record's size, whatever a frame's XSz and YSz say.
void CAnimFramePositioner::LoadPictures() {
  pictures_.clear();
  CIconList* list = shared_.animation->List();
  for (const lists::TFrame& frame : shared_.animation->Frames()) {
    TFramePicture picture;
    lists::TPictureIndex record;
    // A picture that cannot be read stays 0 x 0 and draws nothing. It is still added, because
    // picture k must belong to frame k.
    if (list && list->ReadPicture16(frame.index, record, picture.pixels)) {
      picture.width = record.xSize;
      picture.height = record.ySize;
    }
    pictures_.push_back(std::move(picture));
  }
}

bool CAnimFramePositioner::Run() {
  if (!shared_.animation) return false;
  if (shared_.animation->FrameCount() == 0) {
    Box("Abort", "Selected animation is empty");
    return false;
  }
  // Once per opening is enough, since the arrow keys change a frame's offsets and not its picture.
  LoadPictures();
  if (!plat::RegisterWindowClass({kPositionerClass, &CAnimFramePositioner::Procedure, 0, plat::Background::Black,
                                  kPositionMenu})) {
    Box("Error", "Cannot register class in CAnimFramePosition");
    return false;
  }
  window_ = plat::CreateWindow(kPositionerClass, kPositionerClass, plat::kStyleDialogFrame, 0, 0, kWidth, kHeight,
                               shared_.mainWindow, this);
  if (!window_) {
    // The class is released on this path too, so a later Run can register it again.
    plat::UnregisterWindowClass(kPositionerClass);
    Box("Error", "Cannot create animframepos window");
    return false;
  }
  // Messages that come before this find no object and get the default handling in Procedure.
  plat::SetWindowData(window_, this);
  plat::ShowWindow(window_, plat::ShowMode::Normal);
  PopupShown(window_);
  RunPopupLoop(window_, [this] {
    // Without an animation the count is 0, and the placing then leaves its state alone.
    placing_.Pass(shared_.animation ? shared_.animation->FrameCount() : 0);
    Paint();
  }, false);
  // The Close command or Escape may have destroyed the window already, so it is destroyed here
  // only if it still exists.
  if (plat::IsWindow(window_)) plat::DestroyWindow(window_);
  window_ = nullptr;
  plat::UnregisterWindowClass(kPositionerClass);
  return true;
}

void CAnimFramePositioner::Paint() {
  // window_ is null outside Run, and there is nothing to draw without an animation.
  if (!window_ || !shared_.animation) return;
  plat::DrawContext dc(window_);
  std::vector<uint16_t> picture = placing_.Render(shared_.animation->Frames(), pictures_);
  plat::PixelMap16 map = PixelMapOf(picture.data(), TFramePlacing::kWidth, TFramePlacing::kHeight);
  dc.Blit(0, 0, TFramePlacing::kWidth, TFramePlacing::kHeight, map, 0, 0);
  // The strip below the picture, from y = 480 to 624, is cleared so that a shorter status line
  // leaves no rest of a longer one.
  dc.Fill({0, TFramePlacing::kHeight, kWidth, kHeight}, 0x000000);
  dc.SetTextOpaque(true);
  std::vector<std::string> lines = placing_.StatusLines(shared_.animation->Frames());
  // The three lines stand at y = 529, 547 and 565.
  for (size_t k = 0; k < lines.size(); ++k) dc.Text(0, 529 + 18 * static_cast<int>(k), lines[k]);
}

void CAnimFramePositioner::OnCommand(int id) {
  switch (id) {
    case kCmdAnimated: placing_.SetMode(kShowAnimated); break;
    case kCmdStill: placing_.SetMode(kShowStill); break;
    case kCmdBlend: placing_.SetMode(kShowBlend); break;
    case kCmdFlip: placing_.ToggleFlip(); break;
    // Only destroys the window; Run sees to window_ and the class after its loop ends.
    case kCmdPositionClose: plat::DestroyWindow(window_); return;
    case kCmdFast: placing_.SetSpeed(kSpeedFast); break;
    case kCmdNormal: placing_.SetSpeed(kSpeedNormal); break;
    case kCmdSlow: placing_.SetSpeed(kSpeedSlow); break;
    default: return;
  }
}

plat::LResult CAnimFramePositioner::Procedure(plat::Window window, uint32_t message, plat::WParam wParam,
                                              plat::LParam lParam) {
  auto* self = static_cast<CAnimFramePositioner*>(plat::WindowData(window));
  if (!self) return plat::DefaultWindowProc(window, message, wParam, lParam);
  switch (message) {
    case plat::kMsgPaint: PaintPopup(window, [&] { self->Paint(); }); return 0;
    case plat::kMsgCommand: self->OnCommand(static_cast<int>(wParam)); return 0;
    case plat::kMsgKeyUp:
      // Escape closes it as "&Close" does.
      if (CloseOnEscape(window, message, wParam)) return 0;
      // Arrow keys write straight into the shared animation, so a move is kept when the popup
      // closes.
      if (self->shared_.animation) {
        self->placing_.KeyUp(static_cast<int>(wParam), plat::ControlHeld(), *self->shared_.animation);
      }
      // Paints at once so that the key's effect does not wait for the next pass.
      self->Paint();
      return 0;
    case plat::kMsgRButtonDown:
      // The picture is drawn from the client's corner, so the mouse position serves unchanged as
      // the reference. The loop's next pass shows it.
      self->placing_.SetReference(plat::LowWord(lParam), plat::HighWord(lParam));
      return 0;
    default: return plat::DefaultWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tavlina2
