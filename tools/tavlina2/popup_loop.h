// The loops of the editor's windows: one pass at a time, paced to 10 ms when nothing waits,
// dispatching to every window of the program; and the popups' own loops.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace tavlina2 {

// The length of a pass of the loops when no message waits.
constexpr uint32_t kPassMs = 10;

// Takes one message if one waits and dispatches it; false for the quit message (which stays
// for the outer loop). 'came' tells whether a message was taken.
bool TakeOneMessage(bool& came);
// After a pass that took no message: waits for one, at most until the pass's 10 ms are over.
void WaitOutPass(uint32_t passStartMs);

// Runs a popup's loop until the window is gone: each pass takes one message if there is
// one, then runs the pass's work ('waiting' loops only wait for messages). A quit message
// ends it early and is posted again for the program's loop.
void RunPopupLoop(plat::Window popup, const std::function<void()>& pass, bool waiting);

// A popup's paint message: 'paint' draws between BeginPaint and EndPaint.
void PaintPopup(plat::Window popup, const std::function<void()>& paint);
// Escape's release closes a popup; true when it did.
bool CloseOnEscape(plat::Window popup, uint32_t message, uintptr_t key);

// Tests: called with each popup once it is shown and before its loop runs, so a test can
// act as its user; null removes it.
void SetPopupShownHook(std::function<void(plat::Window popup)> hook);
void PopupShown(plat::Window popup);

}  // namespace tavlina2
