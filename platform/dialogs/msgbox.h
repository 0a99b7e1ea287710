// Message boxes and the beep.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class BoxButtons { Ok, YesNo };
enum BoxResult { kBoxOk = 1, kBoxCancel = 2, kBoxYes = 6, kBoxNo = 7 };

// Shows a modal box and returns the button pressed. Callable from any thread, with or
// without an owner window, before any window exists.
int ShowMessageBox(Window owner, std::string_view text, std::string_view caption,
                   BoxButtons buttons = BoxButtons::Ok);
// The system's default beep.
void Beep();

// Every box shown (caption and text), for tests and the headless backend.
struct BoxRecord {
  std::string caption;
  std::string text;
  BoxButtons buttons;
};
std::vector<BoxRecord> ShownBoxes();
void ClearShownBoxes();
// Headless: the answer of the next box (defaults: OK, or Yes for Yes/No boxes).
void QueueBoxAnswer(int result);
int BeepCount();

// For fuzzing and the tests that want it: while on, a box is recorded and answered at once
// (a queued answer, else the default) without being shown or run, on any backend. Off by
// default.
void SetAnswerBoxesAtOnce(bool on);

}  // namespace plat
