// The headless backend: windows without an OS window, a desktop of a chosen size, and the
// injection functions that tests use in place of a user.
#include <atomic>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_engine.h"
#include "platform/headless/headless.h"
#include "platform/internal.h"
#include "platform/dialogs/msgbox.h"
#include "platform/menus/menu.h"

namespace plat {
namespace {

// What the backend keeps for each window, hung on its backendData from CreateOsWindow until
// DestroyOsWindow. Nothing is drawn or moved by it: IsShown and IsFullScreen read it back.
struct HeadlessWindow {
  bool shown = false;
  bool fullScreen = false;
};

class HeadlessWindowDriver : public WindowDriver {
 public:
  bool Available() override { return available.load(); }
  bool Interactive() override { return false; }
  bool CreateOsWindow(Window window) override {
    if (!available.load()) return false;
    window->backendData = new HeadlessWindow;
    return true;
  }
  void DestroyOsWindow(Window window) override {
    delete Record(window);
    // Deleting null does nothing, so with the pointer cleared a repeated destroy does no harm.
    window->backendData = nullptr;
  }
  void ShowOsWindow(Window window, ShowMode mode) override {
    Record(window)->shown = mode != ShowMode::Hide;
    // Goes through the same event as a resize by the user, so a window that follows its real size
    // gets its new client size later, from a posted size change.
    if (mode == ShowMode::Maximized) events::RealSize(window, Desktop());
  }
  void SetOsTitle(Window, const std::string&) override {}
  void SetOsClientSize(Window window, Size size) override {
    // The size is written directly, not through events::RealSize, so no size change is posted from
    // here.
    std::lock_guard<std::mutex> guard(WindowLock());
    window->real = size;
  }
  bool SetOsFullScreen(Window window, bool fullScreen) override {
    Record(window)->fullScreen = fullScreen;
    // Worked out before WindowLock is taken, so that the driver's mutex, which Desktop needs, is
    // not locked inside it.
    Size size = fullScreen ? Desktop() : ClientSize(window);
    std::lock_guard<std::mutex> guard(WindowLock());
    window->real = size;
    if (fullScreen) window->origin = {0, 0};
    return true;
  }
  void FocusOsWindow(Window window) override {
    std::lock_guard<std::mutex> guard(mutex);
    // Kept short: a program that shows boxes without end (a fuzz target) never resets it.
    if (raised.size() == kRaisedKept) raised.erase(raised.begin());
    // With 64 kept, the 65th raise drops the first and leaves 2 to 65. A window raised twice is
    // listed twice.
    raised.push_back(window);
  }
  Size Desktop() override {
    std::lock_guard<std::mutex> guard(mutex);
    return desktop;
  }
  Size WorkArea() override { return Desktop(); }
  int RefreshRate() override { return 0; }
  bool TakesFrames() override { return false; }

  // The cast is unchecked: it holds only for a live window that this driver created. Callers
  // outside the class therefore test IsWindow and TheDriver first.
  static HeadlessWindow* Record(Window window) { return static_cast<HeadlessWindow*>(window->backendData); }

  std::atomic<bool> available{true};
  // Guards desktop and raised; available is atomic and is read without it.
  std::mutex mutex;
  Size desktop{1024, 768};
  static constexpr size_t kRaisedKept = 64;
  std::vector<Window> raised;  // the last windows raised and given the keyboard, in order
};

HeadlessWindowDriver* gHeadless = nullptr;

}  // namespace

WindowDriver* MakeHeadlessWindowDriver() {
  gHeadless = new HeadlessWindowDriver;
  return gHeadless;
}

namespace headless {
namespace {

HeadlessWindowDriver* TheDriver() {
  // Called for its effect, as the result is dropped: gHeadless is read afterwards, so a driver
  // made during this call is seen.
  ActiveWindowDriver();
  return gHeadless;  // null when the SDL backend was chosen
}

Window KeyWindow(Window window) { return window ? window : FocusWindow(); }

events::Button Map(Button button) {
  return button == Button::Left ? events::Button::Left
         : button == Button::Right ? events::Button::Right
                                   : events::Button::Middle;
}

}  // namespace

void KeyDown(int vk, Window window) { events::Key(KeyWindow(window), vk, true, false); }
void KeyRepeat(int vk, Window window) { events::Key(KeyWindow(window), vk, true, true); }
void KeyUp(int vk, Window window) { events::Key(KeyWindow(window), vk, false, false); }
// A null window is resolved separately for each half, so if the key down moves the focus, the key
// up goes to the newly focused window.
void PressKey(int vk, Window window) {
  KeyDown(vk, window);
  KeyUp(vk, window);
}

void MouseMove(Window window, Point real) { events::MouseMove(window, real); }
void MouseButton(Window window, Button button, bool down, Point real) {
  events::MouseButton(window, Map(button), down, real);
}
// Two left clicks close together in time and place make a double-click message when the window's
// class asks for them.
void Click(Window window, Point real, Button button) {
  MouseButton(window, button, true, real);
  MouseButton(window, button, false, real);
}

void Close(Window window) { events::CloseRequest(window); }
void Expose(Window window) { events::Expose(window); }
void Resize(Window window, Size real) { events::RealSize(window, real); }
void Focus(Window window) { events::Focus(window, true); }

void OnDialogShown(std::function<void(Window dialog)> hook) { detail::SetShownHook(std::move(hook)); }
Rect DialogItemRect(Window dialog, int id) { return detail::DialogItemRect(dialog, id); }
Rect DialogCloseBoxRect(Window dialog) { return detail::DialogCloseBoxRect(dialog); }

bool ChooseMenuItem(Window window, int id) {
  std::vector<Point> points;
  // The whole path is found before the first click, so a failure leaves the window without any
  // input.
  if (!detail::MenuClickPath(window, id, &points)) return false;
  int bar = MenuBarHeight(window);
  // Menu points count from the client's top, mouse events from the top of the bar. With a bar of
  // 20 rows, y = 5 is clicked at 25, and ClientPoint takes the 20 off again.
  for (Point p : points) Click(window, {p.x, p.y + bar});
  return true;
}

Rect MenuItemRect(Window window, int id) { return detail::MenuItemClientRect(window, id); }

// Windows that exist keep their size; the new one counts from the next call of Desktop, such as a
// later maximize or switch to full screen.
void SetDesktopSize(Size size) {
  if (HeadlessWindowDriver* d = TheDriver()) {
    std::lock_guard<std::mutex> guard(d->mutex);
    d->desktop = size;
  }
}

// Destroying a window does not take it off this list, so an entry may name a window that is gone.
std::vector<Window> RaisedWindows() {
  HeadlessWindowDriver* d = TheDriver();
  if (!d) return {};
  std::lock_guard<std::mutex> guard(d->mutex);
  return d->raised;
}

void SetDisplayAvailable(bool available) {
  if (HeadlessWindowDriver* d = TheDriver()) d->available = available;
}

Size RealSize(Window window) {
  std::lock_guard<std::mutex> guard(WindowLock());
  // Liveness and size are read under one lock, so the window cannot go away between the two. A
  // dead window gives an empty size.
  return IsLiveLocked(window) ? window->real : Size{};
}

bool IsFullScreen(Window window) {
  if (!IsWindow(window) || !TheDriver()) return false;
  return HeadlessWindowDriver::Record(window)->fullScreen;
}

bool IsShown(Window window) {
  if (!IsWindow(window) || !TheDriver()) return false;
  return HeadlessWindowDriver::Record(window)->shown;
}

bool LastFrame(Window window, Frame* out) {
  if (!IsWindow(window)) return false;
  return window->frames->CopyNewest(out);
}

uint64_t FrameCount(Window window) { return IsWindow(window) ? window->frames->Published() : 0; }

void FailDisplayStep(DisplayStep step, DisplayResult result) { detail::SetStepFault(step, result); }

void InjectSurfaceFault(SurfaceKind kind, SurfaceOp op, DisplayResult result, int count) {
  detail::AddSurfaceFault(kind, op, result, count);
}

void SetSurfacePitchPadding(int bytes) { detail::SetPitchPadding(bytes); }

void Reset() {
  detail::ResetWindows();
  detail::ResetQueue();
  detail::ResetInput();
  detail::ResetDisplay();
  SetDisplayAvailable(true);
  SetDesktopSize({1024, 768});
  if (HeadlessWindowDriver* d = TheDriver()) {
    // SetDesktopSize locks this same non-recursive mutex, so it has to stay outside this block.
    // Clearing after ResetWindows also drops whatever was raised while the windows were being
    // reset.
    std::lock_guard<std::mutex> guard(d->mutex);
    d->raised.clear();
  }
  detail::ResetMenus();
  detail::SetShownHook(nullptr);
  ClearDialogRecord();
  ClearShownBoxes();
}

}  // namespace headless
}  // namespace plat
