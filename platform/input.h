// Keyboard and mouse input: virtual-key codes, key state now and at message time, the
// mouse flags of mouse messages and the pointer position in client coordinates.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/types.h"

namespace plat {

// Virtual-key codes (the usual values). Letters are their upper-case ASCII codes ('A' to
// 'Z'), digits of the main keyboard their ASCII codes ('0' to '9').
constexpr int kVkLButton = 0x01;
constexpr int kVkRButton = 0x02;
constexpr int kVkMButton = 0x04;
constexpr int kVkBack = 0x08;
constexpr int kVkTab = 0x09;
constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkMenu = 0x12;  // Alt
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkPrior = 0x21;  // Page Up
constexpr int kVkNext = 0x22;   // Page Down
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
// Keypad keys are always keypad codes, whatever the Num Lock state.
constexpr int kVkNumpad0 = 0x60;  // kVkNumpad0 + n for keypad n
constexpr int kVkNumpad9 = 0x69;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;
constexpr int kVkF2 = 0x71;
constexpr int kVkF3 = 0x72;
constexpr int kVkF4 = 0x73;
constexpr int kVkF5 = 0x74;
constexpr int kVkF6 = 0x75;
constexpr int kVkF7 = 0x76;
constexpr int kVkF8 = 0x77;
constexpr int kVkF9 = 0x78;
constexpr int kVkF10 = 0x79;
constexpr int kVkF11 = 0x7A;
constexpr int kVkF12 = 0x7B;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkLShift = 0xA0;
constexpr int kVkRShift = 0xA1;
constexpr int kVkLControl = 0xA2;
constexpr int kVkRControl = 0xA3;
constexpr int kVkLMenu = 0xA4;
constexpr int kVkRMenu = 0xA5;
constexpr int kVkOem1 = 0xBA;       // ;:
constexpr int kVkOemPlus = 0xBB;    // =+
constexpr int kVkOemComma = 0xBC;   // ,<
constexpr int kVkOemMinus = 0xBD;   // -_
constexpr int kVkOemPeriod = 0xBE;  // .>
constexpr int kVkOem2 = 0xBF;       // /?
constexpr int kVkOem3 = 0xC0;       // `~
constexpr int kVkOem4 = 0xDB;       // [{
constexpr int kVkOem5 = 0xDC;       // \|
constexpr int kVkOem6 = 0xDD;       // ]}
constexpr int kVkOem7 = 0xDE;       // '"
constexpr int kVkCount = 256;

// lParam of key messages: repeat count in bits 0-15 (always 1), bit 30 the key was down
// before (set on auto-repeats and on every key up), bit 31 set on key up.
constexpr LParam kKeyWasDown = LParam{1} << 30;
constexpr LParam kKeyReleased = LParam{1} << 31;
constexpr bool IsAutoRepeat(uint32_t message, LParam lParam) {
  return message == kMsgKeyDown && (lParam & kKeyWasDown) != 0;
}

// wParam flags of mouse messages: buttons held and modifiers at the time of the message.
constexpr WParam kMkLButton = 0x01;
constexpr WParam kMkRButton = 0x02;
constexpr WParam kMkShift = 0x04;
constexpr WParam kMkControl = 0x08;
constexpr WParam kMkMButton = 0x10;

// Whether the key (or mouse button) is held now. Always fresh: input is taken by the
// layer's own thread, so this is right even while the caller loops without taking
// messages. kVkShift and kVkControl are either key of the pair.
bool IsKeyDown(int vk);
// Whether the key was held when the message last taken from the queue was made (for
// messages made by input; posted messages leave it unchanged).
bool IsKeyDownAtMessage(int vk);
// The same for the two modifiers the game tests.
inline bool ShiftHeld() { return IsKeyDownAtMessage(kVkShift); }
inline bool ControlHeld() { return IsKeyDownAtMessage(kVkControl); }

// The character a key gives on a plain keyboard without Shift: upper-case letters,
// digits, space and the punctuation of the US layout; 0 for every other key.
char VirtualKeyToChar(int vk);
// The character with Shift applied (letters stay upper case; 'a' to 'z' come without
// Shift); 0 for keys that give none.
char VirtualKeyToText(int vk, bool shift);

// For backends: the virtual key of a keyboard key given by its USB usage number and the
// character the keyboard layout gives it (0 when none); 0 for keys the layer does not know.
int VirtualKeyFromUsbUsage(int usage, int character);

// The pointer's position in the window's logical client coordinates (mapped back through
// any scaling); outside the client it is outside 0..size. False when the pointer has not
// been seen yet or the window is not live.
bool CursorClientPosition(Window window, Point* out);

// Time and distance within which a second left press is a double click.
constexpr uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 2;  // real pixels either way

}  // namespace plat
