// The editor's paced loops.
#include "tools/tavlina2/popup_loop.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace tavlina2 {
namespace {

// Pumps messages for the editor's windows one at a time, so that a popup can do its own work
// between them. RunPopupLoop takes a message through TakeOneMessage, runs the pass, and lets
// WaitOutPass idle when nothing came. The hook lives in a function-local static, so it is built on
// first use.
std::function<void(plat::Window)>& Hook() {
  static std::function<void(plat::Window)> hook;
  return hook;
}

}  // namespace

bool TakeOneMessage(bool& came) {
  plat::Message message;
  came = plat::PeekMessage(&message);
  if (!came) return true;
  if (message.message == plat::kMsgQuit) {
    plat::PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  plat::TranslateMessage(message);
  plat::DispatchMessage(message);
  return true;
}

void WaitOutPass(uint32_t passStartMs) {
  // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFFC and a time of 3
  // give 7 ms spent, leaving 3 to wait.
  uint32_t spent = plat::TimeMs() - passStartMs;
  if (spent < kPassMs) plat::WaitMessage(kPassMs - spent);
}

void RunPopupLoop(plat::Window popup, const std::function<void()>& pass, bool waiting) {
  while (plat::IsWindow(popup)) {
    const uint32_t start = plat::TimeMs();
    bool came = false;
    if (waiting) {
      plat::WaitMessage(plat::kInfinite);
    }
    if (!TakeOneMessage(came)) return;
    // The message just dispatched may have destroyed the popup, and the pass must not run on a
    // window that is gone.
    if (!plat::IsWindow(popup)) return;
    if (pass) pass();
    if (!came && !waiting) WaitOutPass(start);
  }
}

void PaintPopup(plat::Window popup, const std::function<void()>& paint) {
  plat::PaintInfo info;
  plat::BeginPaint(popup, &info);
  paint();
  plat::EndPaint(popup, info);
}

bool CloseOnEscape(plat::Window popup, uint32_t message, uintptr_t key) {
  if (message != plat::kMsgKeyUp || static_cast<int>(key) != plat::kVkEscape) return false;
  plat::DestroyWindow(popup);
  return true;
}

void SetPopupShownHook(std::function<void(plat::Window popup)> hook) { Hook() = std::move(hook); }

void PopupShown(plat::Window popup) {
  if (Hook()) Hook()(popup);
}

}  // namespace tavlina2
