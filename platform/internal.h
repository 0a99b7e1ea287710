// Inside the platform layer: the window record, the backend interface and the events that
// backends report. Nothing above platform/ includes this.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/frame.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/window.h"

namespace plat {

struct WindowObject {
  // Set at creation, then read-only.
  std::string className;
  WindowProc procedure = nullptr;
  uint32_t classStyle = 0;
  Background background = Background::None;
  uint32_t style = 0;
  Window owner = nullptr;  // cleared under WindowLock() when it goes first (see DestroyWindow)
  Point requestedPosition{kDefault, kDefault};
  // The thread that made the window: a loop that takes messages for any window takes only
  // those of its own thread's windows, so a box shown from another thread is served there.
  std::thread::id thread;

  // Main thread.
  std::string title;
  void* userData = nullptr;
  bool visible = false;
  bool shownOnce = false;
  bool destroying = false;
  std::vector<uint32_t> surface;  // logical client size, packed rows

  std::atomic<bool> enabled{true};
  std::atomic<bool> displayBound{false};  // a display shows its frames here
  // Drawn on outside paint (or its menu changed): shown before the thread next takes or
  // waits for a message.
  std::atomic<bool> surfaceChanged{false};
  // Rows of the menu bar above the client, 0 without one; the picture the window shows is
  // the bar, then the client (with any open dropdown over it). Written on the main thread.
  std::atomic<int> barHeight{0};

  // Geometry, guarded by WindowLock(): the logical client size, the real size of the
  // client on the desktop and its origin there, and full screen.
  Size client{};
  Size real{};
  Point origin{};
  bool fullScreen = false;

  std::shared_ptr<FrameSlot> frames = std::make_shared<FrameSlot>();
  void* backendData = nullptr;  // the backend's own record of the OS window
  void* dialog = nullptr;       // the dialog's state when the window is a dialog or box
};

// Guards the window list and every window's geometry. Never held while calling into the
// backend or a window procedure.
std::mutex& WindowLock();
// True when the window is live; call with WindowLock() held.
bool IsLiveLocked(Window window);

// The size of picture a window shows: its newest frame, else its logical client size with
// its menu bar.
Size PictureSizeLocked(Window window);

// What a backend does for the layer's windows and display. The SDL backend runs every call
// on its display thread; calls that return a result wait for it. Frames need no call: a
// backend takes each window's newest frame from its slot when it shows the window.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;
  // Whether windows can be had at all (the display could be opened).
  virtual bool Available() = 0;
  // Whether a user sees the windows and answers them; when not, the layer answers its boxes
  // and dialogs itself (the headless backend, SDL without a real display).
  virtual bool Interactive() = 0;
  virtual bool CreateOsWindow(Window window) = 0;
  virtual void DestroyOsWindow(Window window) = 0;
  virtual void ShowOsWindow(Window window, ShowMode mode) = 0;
  virtual void SetOsTitle(Window window, const std::string& title) = 0;
  // The real client size for a window that follows its logical size.
  virtual void SetOsClientSize(Window window, Size size) = 0;
  virtual bool SetOsFullScreen(Window window, bool fullScreen) = 0;
  // Raises the OS window and gives it the keyboard (when it is shown).
  virtual void FocusOsWindow(Window window) = 0;
  virtual Size Desktop() = 0;
  // The part of the desktop that windows may take (without its panels and docks).
  virtual Size WorkArea() = 0;
  // The display's refresh rate in Hz, 0 when unknown.
  virtual int RefreshRate() = 0;
  // Whether a display thread takes the frames from the windows' slots; a producer can only
  // wait for its frames to be taken when one does.
  virtual bool TakesFrames() = 0;
};
WindowDriver& ActiveWindowDriver();

// Events that backends report, from any thread. Windows are those the backend was given.
namespace events {
void Key(Window window, int vk, bool down, bool repeat);
// Positions are real pixels of the window's client.
void MouseMove(Window window, Point real);
enum class Button { Left, Right, Middle };
void MouseButton(Window window, Button button, bool down, Point real);
void CloseRequest(Window window);
void Expose(Window window);
void RealSize(Window window, Size size);
void Origin(Window window, Point origin);
void Focus(Window window, bool gained);
// Forgets every key held (the layer lost the keyboard).
void ReleaseAllKeys();
}  // namespace events

// Between the layer's own files.
namespace detail {
// A posted message with the input state it was made with.
void PostInput(Window window, uint32_t message, WParam wParam, LParam lParam, bool coalesceMove);
// The new real size of a window that follows it is applied when its kMsgSize is taken.
void PostSizeChange(Window window, Size size);
void PurgeWindow(Window window);
// Takes the window's paint request; true when it had one, with its erase flag.
bool TakePaint(Window window, bool* erase);
bool NeedsPaint(Window window);
int64_t PaintGeneration(Window window);
void ResetQueue();
void ResetInput();
void ResetWindows();
void ResetDisplay();
void SetStepFault(DisplayStep step, DisplayResult result);
void AddSurfaceFault(SurfaceKind kind, SurfaceOp op, DisplayResult result, int count);
void SetPitchPadding(int bytes);
// Snapshot of the key table, applied as the message-time state when a message is taken.
struct KeySnapshot {
  uint8_t down[kVkCount / 8] = {};
};
KeySnapshot TakeKeySnapshot();
void SetMessageKeyState(const KeySnapshot& snapshot);
void ApplyClientSize(Window window, Size size);
// Gives the window the focus from any thread; the focus messages are posted.
void MoveFocus(Window window);
// Shows the client surface (with the menu bar and dropdowns) now.
void ShowClientSurface(Window window);
// Drawing outside paint: the surface is shown once before the calling thread next takes or
// waits for a message (ShowChangedSurfaces, from the queue).
void MarkSurfaceChanged(Window window);
void ShowChangedSurfaces();
// Queues a message ahead of every message waiting (a menu's command comes before the input
// that followed the choice).
void PostFront(Window window, uint32_t message, WParam wParam, LParam lParam);
// The real size of the window for its client size (the menu bar added), and back.
Size RealForClient(Window window, Size client);
Size ClientForReal(Window window, Size real);

// Menus (platform/menus/), all on the thread of the window.
// Forgets the window's bar and destroys the menu it showed (the window is going).
void ForgetWindowMenu(Window window);
// Whether the menu of the message's window takes this input message (called with the queue
// locked: takes no lock and changes nothing), and its handling once taken.
bool MenuWantsInput(const Message& message);
void MenuInput(const Message& message);
// Draws the window's bar and open dropdowns over its picture (the bar's rows, then the client).
void DrawMenus(Window window, const PixelView& picture);
void ResetMenus();
// Headless: where the item with the id is in the window's client once its popups are open (an
// item of the bar itself has negative y); empty when the bar has no such item. And the client
// points a walk of clicks from the closed bar to it goes through; false when there is no such
// item or it, or a popup on the way, is greyed.
Rect MenuItemClientRect(Window window, int id);
bool MenuClickPath(Window window, int id, std::vector<Point>* points);
// Sends the message when the window is the calling thread's, else posts it, so a window's
// procedure only ever runs on its own thread.
void Deliver(Window window, uint32_t message, WParam wParam, LParam lParam);
}  // namespace detail

}  // namespace plat
