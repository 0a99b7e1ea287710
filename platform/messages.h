// Window messages: their numbers, the message record, the one message queue, dispatch and timers.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// Message numbers (the usual values).
constexpr uint32_t kMsgNull = 0;
constexpr uint32_t kMsgCreate = 1;       // lParam: the creation parameter; -1 from the procedure refuses
constexpr uint32_t kMsgDestroy = 2;
constexpr uint32_t kMsgMove = 3;
constexpr uint32_t kMsgSize = 5;         // lParam: client width (low word), height (high word)
constexpr uint32_t kMsgSetFocus = 7;
constexpr uint32_t kMsgKillFocus = 8;
constexpr uint32_t kMsgEnable = 10;      // wParam: 1 enabled, 0 disabled
constexpr uint32_t kMsgPaint = 15;
constexpr uint32_t kMsgClose = 16;
constexpr uint32_t kMsgQuit = 18;        // wParam: the exit code
constexpr uint32_t kMsgKeyDown = 256;    // wParam: virtual key; lParam: see input.h
constexpr uint32_t kMsgKeyUp = 257;
constexpr uint32_t kMsgChar = 258;       // wParam: the character (made by TranslateMessage)
constexpr uint32_t kMsgInitDialog = 272;
constexpr uint32_t kMsgCommand = 273;    // wParam: the command id
constexpr uint32_t kMsgTimer = 275;      // wParam: the timer id; lParam: its TimerProc or 0
constexpr uint32_t kMsgMouseMove = 512;  // wParam: kMk* flags; lParam: client x (low), y (high)
constexpr uint32_t kMsgLButtonDown = 513;
constexpr uint32_t kMsgLButtonUp = 514;
constexpr uint32_t kMsgLButtonDblClk = 515;
constexpr uint32_t kMsgRButtonDown = 516;
constexpr uint32_t kMsgRButtonUp = 517;
constexpr uint32_t kMsgRButtonDblClk = 518;
constexpr uint32_t kMsgMButtonDown = 519;
constexpr uint32_t kMsgMButtonUp = 520;
constexpr uint32_t kMsgCdNotify = 953;
constexpr uint32_t kMsgUser = 0x400;     // first number free for programs

// Packing of two 16-bit values into an lParam, and taking them apart.
constexpr LParam MakeLParam(int low, int high) {
  return static_cast<LParam>((static_cast<uint32_t>(low) & 0xFFFF) |
                             ((static_cast<uint32_t>(high) & 0xFFFF) << 16));
}
constexpr int LowWord(LParam value) { return static_cast<int>(static_cast<uint32_t>(value) & 0xFFFF); }
constexpr int HighWord(LParam value) { return static_cast<int>((static_cast<uint32_t>(value) >> 16) & 0xFFFF); }
// The words taken as signed, for client coordinates left of or above the window.
constexpr int SignedLowWord(LParam value) { return static_cast<int16_t>(LowWord(value)); }
constexpr int SignedHighWord(LParam value) { return static_cast<int16_t>(HighWord(value)); }

struct Message {
  Window window = nullptr;  // null: a message for the program as a whole (quit)
  uint32_t message = kMsgNull;
  WParam wParam = 0;
  LParam lParam = 0;
  uint32_t time = 0;  // TimeMs() when it was posted or made
};

// The one queue, on the main thread. Order of what is taken: posted and input messages
// in the order they came; then the quit message once nothing else is posted; then paint
// for windows that need it; then due timers.

// Adds a message to the queue; callable from any thread. False when the window is not a
// live window (a null window is allowed: a message for the program).
bool PostMessage(Window window, uint32_t message, WParam wParam, LParam lParam);
// Calls the window's procedure at once, on the calling thread (call it from the main
// thread), and returns its result; 0 for a window that is not live.
LResult SendMessage(Window window, uint32_t message, WParam wParam, LParam lParam);
// Looks at the next message for the window (null: any) without waiting; with remove it
// is taken out of the queue. False when there is none.
bool PeekMessage(Message* out, Window window = nullptr, bool remove = true);
// Waits for the next message for the window (null: any) and takes it. False for the
// quit message (whose wParam is the exit code), true for every other.
bool GetMessage(Message* out, Window window = nullptr);
// Waits up to timeoutMs (kInfinite: no limit) until a message can be taken; false on time-out.
bool WaitMessage(uint32_t timeoutMs = kInfinite);
// Posts kMsgChar for a key press that gives a character (see VirtualKeyToChar).
void TranslateMessage(const Message& message);
// Hands a message to its window's procedure (or its timer's procedure) and returns the
// result; messages for windows no longer live are dropped with 0.
LResult DispatchMessage(const Message& message);
// Asks the loop to end: the quit message with the code comes once nothing else is posted.
void PostQuitMessage(int exitCode);

// What a procedure does with messages it does not handle: close destroys the window
// (once), paint validates it, everything else answers 0.
LResult DefaultWindowProc(Window window, uint32_t message, WParam wParam, LParam lParam);

// Timers: every periodMs the window gets kMsgTimer with the id (one at a time: a timer
// that is due again before its message was taken is not queued twice). With a procedure
// the message is handed to it instead of the window's procedure. Setting an existing id
// of the window restarts it. Returns the id, or 0 on failure; a null window gets a fresh id.
using TimerProc = void (*)(Window window, uint32_t message, uint32_t id, uint32_t timeMs);
uint32_t SetTimer(Window window, uint32_t id, uint32_t periodMs, TimerProc procedure = nullptr);
bool KillTimer(Window window, uint32_t id);

}  // namespace plat
