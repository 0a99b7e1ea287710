// The headless backend's side for tests: injected keys and mouse, closing and resizing
// windows as a user would, presented frames, and display failures on request.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/geometry.h"
#include "platform/types.h"

namespace plat::headless {

// Keys go to the window the keyboard is on (null: the focus window), as a real keyboard's do.
void KeyDown(int vk, Window window = nullptr);
void KeyRepeat(int vk, Window window = nullptr);  // an auto-repeat of a held key
void KeyUp(int vk, Window window = nullptr);
void PressKey(int vk, Window window = nullptr);   // down, then up

// Mouse positions are real pixels of the window's client (scaled windows map them back).
enum class Button { Left, Right, Middle };
void MouseMove(Window window, Point real);
void MouseButton(Window window, Button button, bool down, Point real);
void Click(Window window, Point real, Button button = Button::Left);

// The user closes the window (its close box), uncovers it, or resizes it.
void Close(Window window);
void Expose(Window window);
void Resize(Window window, Size real);
// The keyboard moves to the window.
void Focus(Window window);

// Dialogs and message boxes: the hook runs on the dialog's or box's own thread each time
// one is shown (after its script), so a test can act as its user there; null removes it.
// Input the hook injects is taken before the layer answers for the user. The hook and the
// rectangles below serve test programs on the SDL backend too.
void OnDialogShown(std::function<void(Window dialog)> hook);
// Where a dialog's or box's control, or its close box, is in its client (real pixels are the
// same: dialogs are not scaled); empty when it has none. A box's buttons have the ids of
// their answers (kBoxOk, kBoxYes, kBoxNo).
Rect DialogItemRect(Window dialog, int id);
Rect DialogCloseBoxRect(Window dialog);

// Menus: chooses the item as a click walk from the closed bar would (a click on the bar's
// title, on each popup on the way, then on the item); the clicks are queued as input, so the
// command comes once the program takes them. False (and nothing queued) when the window's
// bar has no such item or it, or a popup on the way, is greyed.
bool ChooseMenuItem(Window window, int id);
// Where the item is in the window's client when its popups are open, as DialogItemRect gives
// controls (the bar lies above the client: an item of the bar has negative y); empty when
// the bar has no such item.
Rect MenuItemRect(Window window, int id);

// The desktop's size (full-screen and maximised windows take it, and here it is the work area
// too); 1024 x 768 at start.
void SetDesktopSize(Size size);
// The last 64 windows the layer raised and gave the keyboard to (the owners of dialogs and
// boxes that ended), oldest first.
std::vector<Window> RaisedWindows();
// Whether a display can be had at all; without one windows and displays cannot be made.
void SetDisplayAvailable(bool available);

// What the OS window looks like.
Size RealSize(Window window);
bool IsFullScreen(Window window);
bool IsShown(Window window);

// The newest frame the window showed (display frames or its client surface); false
// before the first. FrameCount counts every frame presented.
bool LastFrame(Window window, Frame* out);
uint64_t FrameCount(Window window);

// Display set-up: the step answers the result (Ok clears it) until cleared.
void FailDisplayStep(DisplayStep step, DisplayResult result = DisplayResult::Failed);
// The next 'count' operations of that kind on surfaces of that kind answer the result.
// SurfaceLost also loses the surface until it is restored.
void InjectSurfaceFault(SurfaceKind kind, SurfaceOp op, DisplayResult result, int count = 1);
// Surfaces made afterwards have rows this many bytes longer than needed.
void SetSurfacePitchPadding(int bytes);

// Destroys every window and forgets classes, messages, timers, keys, faults, settings, the
// dialog hook, and the boxes and dialogs shown with their queued answers and scripts.
void Reset();

}  // namespace plat::headless
