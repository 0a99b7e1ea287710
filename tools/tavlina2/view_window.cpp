// The view window: the picture's displays by its transparency, the commands, the player's events.
#include "tools/tavlina2/view_window.h"

#include "platform/draw/draw_context.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/menu_ids.h"
#include "tools/tavlina2/menus.h"
#include "tools/tavlina2/popup_loop.h"
#include "tools/tavlina2/view_display.h"

namespace tavlina2 {
namespace {

// Shows one picture in a popup and lets the user or a macro change its transparency. View() loads
// the record and pixels, runs the popup's loop until the window goes, and only then decides
// whether to write the record back. Menu commands and macro events both change record_ in memory,
// after which Rebuild() renders display_ and Paint() copies it to the window. The shared player
// decides whether questions are asked and what View() returns.
constexpr const char* kViewClass = "View Window";

}  // namespace

TViewResult CView::View(CIconList& list, int entry, bool askToSave) {
  if (entry < 0 || entry >= list.Count() || !list.ReadIndexRecord(entry, record_)) return TViewResult::OutOfRange;
  if (record_.xSize > kViewMaxWidth || record_.ySize > kViewMaxHeight) {
    Box("Abort", "Image too big (max %d*%d)", kViewMaxWidth + 1, kViewMaxHeight + 1);
    return TViewResult::Refused;
  }
  if (!list.ReadPicture16(entry, record_, pixels_)) return TViewResult::Refused;
  // A user first sees the picture as it is; during playback the recorded transparency shows at
  // once.
  asIs_ = !shared_.Playing();
  changed_ = false;
  display_.Create(kWidth, kHeight);
  Rebuild();
  if (!plat::RegisterWindowClass({kViewClass, &CView::Procedure, 0, plat::Background::Black, kViewMenu})) {
    Box("Error", "Cannot register class in view window");
    return TViewResult::Refused;
  }
  window_ = plat::CreateWindow(kViewClass, kViewClass, plat::kStyleDialogFrame, 0, 0, kWidth, kHeight,
                               shared_.mainWindow, this);
  if (!window_) {
    plat::UnregisterWindowClass(kViewClass);
    Box("Error", "Cannot create view window");
    return TViewResult::Refused;
  }
  // Messages sent while the window is being created find no CView yet, and Procedure passes them
  // to the default handler.
  plat::SetWindowData(window_, this);
  plat::CheckMenuItem(plat::WindowMenu(window_), kCmdAsIs, asIs_);
  plat::ShowWindow(window_, plat::ShowMode::Normal);
  plat::UpdateWindow(window_);
  PopupShown(window_);
  RunPopupLoop(window_, [this] { OfferEvent(); }, false);
  // A quit message ends the loop with the window still open. It has to go before its class is
  // unregistered.
  if (plat::IsWindow(window_)) plat::DestroyWindow(window_);
  window_ = nullptr;
  plat::UnregisterWindowClass(kViewClass);

  bool save = changed_;
  // Playback, or a caller that passes askToSave as false, saves a change without this question.
  // The 32bpp question below is asked regardless.
  if (save && askToSave && !shared_.Playing()) save = Ask("Check", "Save index ?");
  if (save && record_.isComposite == lists::kKind32 && record_.isTransparent != lists::kDrawSolid) {
    save = Ask("Check", "32bpp should not have special codes, proceed anyway ?");
  }
  if (save) {
    // The event holds the transparency plus one, and OfferEvent subtracts it again: a recorded 3
    // sets 2.
    shared_.Record(NumberEvent(kEventMake, record_.isTransparent + 1));
    list.WriteIndexRecord(entry, record_);
  }
  // Tested afresh, because OfferEvent may have deleted the player while the window was open; the
  // result is then Closed.
  return shared_.Playing() ? TViewResult::PlayingOn : TViewResult::Closed;
}

void CView::Rebuild() {
  std::vector<uint16_t> shown = ViewDisplay(record_, pixels_, asIs_);
  if (shown.empty()) {
    Box("Error", "Unknown special effect, cannot display");
    // The copy below needs a full picture, so an unknown effect is shown as black.
    shown.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  }
  for (int y = 0; y < kHeight; ++y) std::copy_n(shown.begin() + static_cast<std::ptrdiff_t>(y) * kWidth, kWidth, display_.Row(y));
}

void CView::Paint() {
  if (!window_) return;
  plat::DrawContext dc(window_);
  dc.Blit(0, 0, kWidth, kHeight, display_, 0, 0);
  std::vector<std::string> lines = ViewLines(record_);
  dc.SetTextOpaque(true);
  dc.Text(0, 388, lines[0]);
  dc.Text(0, 407, lines[1]);
}

void CView::SetTransparency(int32_t value) {
  record_.isTransparent = value;
  // Set even when the value is the one already stored, so choosing the same effect again still
  // leads to a save.
  changed_ = true;
}

void CView::OnCommand(int id) {
  switch (id) {
    case kCmdMakeSolid: SetTransparency(lists::kDrawSolid); break;
    case kCmdMakeBlack: SetTransparency(lists::kDrawBlack); break;
    case kCmdMakeTransparent: SetTransparency(lists::kDrawTransparent); break;
    // Returns at once, since there is no window left to repaint.
    case kCmdViewClose: plat::DestroyWindow(window_); return;
    case kCmdAsIs:
      asIs_ = !asIs_;
      plat::CheckMenuItem(plat::WindowMenu(window_), kCmdAsIs, asIs_);
      break;
    default: return;
  }
  // Only a warning: the value stays in record_, while ViewDisplay goes on showing a 32bpp picture
  // as solid.
  if (record_.isTransparent != lists::kDrawSolid && record_.isComposite == lists::kKind32) {
    Box("Warning", "Special effects on 32bpp sprites not supported");
  }
  Rebuild();
  Paint();
}

// Runs once per pass of the popup's loop and handles at most one event, so messages are still
// served between events.
void CView::OfferEvent() {
  std::unique_ptr<MacroBuffer>& player = shared_.player;
  if (!player || !window_) return;
  const TMacroEvent* event = player->Current();
  if (!event) {
    // The macro has run out, but the window stays open for the user.
    player.reset();
    return;
  }
  const uint8_t type = event->type;
  const int32_t value = event->number;
  // Moves on before acting, so the event that closes this window is not met again by whoever
  // continues the playback. Events that match neither branch below are passed over without effect.
  player->Advance();
  if (type == kEventChangeMode) {
    if (value == kModeListEdit) {
      // The player is kept, so View() returns PlayingOn.
      plat::DestroyWindow(window_);
      return;
    }
    Box("Macro error", "Cannot change to mode");
    player.reset();
  } else if (type == kEventMake && value >= 1 && value <= 3) {
    SetTransparency(value - 1);
    Rebuild();
    Paint();
  }
}

plat::LResult CView::Procedure(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  auto* self = static_cast<CView*>(plat::WindowData(window));
  if (!self) return plat::DefaultWindowProc(window, message, wParam, lParam);
  switch (message) {
    case plat::kMsgPaint: PaintPopup(window, [&] { self->Paint(); }); return 0;
    case plat::kMsgCommand: self->OnCommand(static_cast<int>(wParam)); return 0;
    // Escape closes it as "&Close" does.
    case plat::kMsgKeyUp: CloseOnEscape(window, message, wParam); return 0;
    default: return plat::DefaultWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace tavlina2
