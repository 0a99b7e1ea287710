// Windows: the class table, the list of live windows, creation and destruction, showing,
// enabling, painting, logical client sizes and the client surfaces.
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/internal.h"
#include "platform/menus/menu.h"

namespace plat {
namespace {

// Keeps the registered classes, the live windows and the focus in one registry behind one mutex,
// and works the windows through the active driver and each window's procedure. A Window is a raw
// pointer that can be stale, and the live list is what tells. CreateWindow lists a window before
// its create message; DestroyWindow takes it out before freeing it. The mutex is not recursive:
// names ending in Locked expect it held, and messages go out after it is released. Drawing goes
// into the client surface, which ShowClientSurface publishes as a frame.
struct Registry {
  std::mutex mutex;
  std::map<std::string, WindowClass, std::less<>> classes;
  std::vector<Window> live;  // in creation order
  Window focus = nullptr;
};

// Never destroyed: other threads may still look windows up while the process ends.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

uint32_t BackgroundPixel(Background background) {
  return background == Background::White ? 0x00FFFFFFu : 0;
}

void FillSurface(Window window, uint32_t pixel) {
  std::fill(window->surface.begin(), window->surface.end(), pixel);
}

// Resizes the client surface, keeping the pixels that still fit.
void ResizeSurface(Window window, Size from, Size to) {
  std::vector<uint32_t> resized(static_cast<size_t>(to.width) * to.height,
                                BackgroundPixel(window->background));
  // Only the overlap is copied. From 4x3 to 6x2, two rows of four pixels move, row 1 going from
  // index 4 to index 6, and the two new columns keep the background pixel. The from size must be
  // the one the surface was made with, as it gives the old row length.
  int rows = std::min(from.height, to.height);
  int columns = std::min(from.width, to.width);
  for (int y = 0; y < rows && !window->surface.empty(); ++y) {
    std::memcpy(&resized[static_cast<size_t>(y) * to.width],
                &window->surface[static_cast<size_t>(y) * from.width], columns * sizeof(uint32_t));
  }
  window->surface.swap(resized);
}

// Without kStyleScaled the real size follows the client size; with it the two are set apart from
// each other.
bool Follows(Window window) { return (window->style & kStyleScaled) == 0; }

Size DefaultClientSize() {
  Size desktop = ActiveWindowDriver().Desktop();
  // Three quarters of the desktop, so 1920 by 1080 gives 1440 by 810; the floor of 1 keeps the
  // size positive if the driver reports an empty desktop.
  return {std::max(desktop.width * 3 / 4, 1), std::max(desktop.height * 3 / 4, 1)};
}

// The windows the window owns on this thread. Those of other threads (a box shown from
// another thread) outlive it and lose their owner instead.
void CollectOwned(Window window, std::vector<Window>* owned) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  for (Window other : TheRegistry().live) {
    if (other->owner != window || other->destroying) continue;
    if (other->thread == std::this_thread::get_id())
      owned->push_back(other);
    else
      other->owner = nullptr;
  }
}

// Makes the window (null: none) the focus and gives the one before; false when the window
// is not live or has the focus already.
bool ChangeFocus(Window window, Window* previous) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  // Null passes, as it means taking the focus away. The check and the change share one lock, so
  // the window cannot leave the list in between.
  if (window && !IsLiveLocked(window)) return false;
  *previous = TheRegistry().focus;
  if (*previous == window) return false;
  TheRegistry().focus = window;
  return true;
}

}  // namespace

std::mutex& WindowLock() { return TheRegistry().mutex; }

bool IsLiveLocked(Window window) {
  if (!window) return false;
  const auto& live = TheRegistry().live;
  return std::find(live.begin(), live.end(), window) != live.end();
}

Size PictureSizeLocked(Window window) {
  Size newest = window->frames->NewestSize();
  // A display-bound window is measured by its newest frame, if it has one; otherwise the size is
  // that of the client area plus the menu bar.
  if (window->displayBound && newest.width > 0) return newest;
  return detail::RealForClient(window, window->client);
}

bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || !windowClass.procedure) return false;
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  return TheRegistry().classes.emplace(windowClass.name, windowClass).second;
}

bool UnregisterWindowClass(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.mutex);
  auto it = r.classes.find(name);
  if (it == r.classes.end()) return false;
  for (Window window : r.live)
    if (window->className == name) return false;
  r.classes.erase(it);
  return true;
}

Window CreateWindow(std::string_view className, std::string_view title, uint32_t style, int x,
                    int y, int clientWidth, int clientHeight, Window owner, void* createParam) {
  Registry& r = TheRegistry();
  auto window = std::make_unique<WindowObject>();
  std::string menuName;
  {
    std::lock_guard<std::mutex> guard(r.mutex);
    auto it = r.classes.find(className);
    if (it == r.classes.end()) return nullptr;
    if (owner && !IsLiveLocked(owner)) return nullptr;
    window->className = it->second.name;
    window->procedure = it->second.procedure;
    window->classStyle = it->second.style;
    window->background = it->second.background;
    menuName = it->second.menu;
  }
  if (!ActiveWindowDriver().Available()) return nullptr;
  Size size{clientWidth, clientHeight};
  // One kDefault is enough to replace both dimensions.
  if (clientWidth == kDefault || clientHeight == kDefault) size = DefaultClientSize();
  if (!UsableSize(size)) return nullptr;
  window->style = style;
  window->owner = owner;
  window->thread = std::this_thread::get_id();
  window->title = std::string(title);
  window->requestedPosition = {x, y};
  window->client = size;
  window->real = size;
  window->origin = {x == kDefault ? 0 : x, y == kDefault ? 0 : y};
  window->surface.assign(static_cast<size_t>(size.width) * size.height,
                         BackgroundPixel(window->background));
  // Ownership leaves the unique_ptr here: if the driver refuses, the window is deleted directly,
  // and once it is in the live list DestroyWindow frees it.
  Window made = window.release();
  if (!ActiveWindowDriver().CreateOsWindow(made)) {
    delete made;
    return nullptr;
  }
  {
    // Listed before the create message, because the procedure may already call functions that
    // reject a window not in the list.
    std::lock_guard<std::mutex> guard(r.mutex);
    r.live.push_back(made);
  }
  if (!menuName.empty()) SetWindowMenu(made, LoadMenu(menuName));
  // A procedure that answers -1 refuses the window, which then goes through the full destruction,
  // destroy message included.
  if (made->procedure(made, kMsgCreate, 0, reinterpret_cast<LParam>(createParam)) == -1) {
    DestroyWindow(made);
    return nullptr;
  }
  return made;
}

bool DestroyWindow(Window window) {
  Registry& r = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(r.mutex);
    // The live check comes first so that a pointer to a freed window is only compared, not read.
    // The destroying flag makes a second call for the same window, such as one from its own
    // destroy message, return false.
    if (!IsLiveLocked(window) || window->destroying) return false;
    window->destroying = true;
  }
  std::vector<Window> owned;
  CollectOwned(window, &owned);
  // Owned windows go first, while their owner is still listed. One that an earlier turn of this
  // loop already destroyed fails the live check and is passed over.
  for (Window other : owned) DestroyWindow(other);
  window->procedure(window, kMsgDestroy, 0, 0);
  detail::ForgetWindowMenu(window);
  ActiveWindowDriver().DestroyOsWindow(window);
  {
    std::lock_guard<std::mutex> guard(r.mutex);
    std::erase(r.live, window);
    // The focus falls back to the owner if that is still live. No focus message is sent for this.
    if (r.focus == window) r.focus = IsLiveLocked(window->owner) ? window->owner : nullptr;
  }
  detail::PurgeWindow(window);
  delete window;
  return true;
}

bool IsWindow(Window window) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  return IsLiveLocked(window);
}

bool ShowWindow(Window window, ShowMode mode) {
  if (!IsWindow(window)) return false;
  bool was = window->visible;
  window->visible = mode != ShowMode::Hide;
  bool first = mode != ShowMode::Hide && !window->shownOnce;
  if (first) {
    window->shownOnce = true;
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    // The first showing takes the focus only when no window has it, and without a focus message.
    if (!TheRegistry().focus) TheRegistry().focus = window;
  }
  ActiveWindowDriver().ShowOsWindow(window, mode);
  if (first) PostMessage(window, kMsgSize, 0, MakeLParam(window->client.width, window->client.height));
  if (mode != ShowMode::Hide && !was) InvalidateWindow(window, true);
  return was;
}

bool IsWindowVisible(Window window) { return IsWindow(window) && window->visible; }

void UpdateWindow(Window window) {
  // Messages ahead of the paint in the queue do not delay it.
  if (IsWindow(window) && detail::NeedsPaint(window))
    DispatchMessage(Message{window, kMsgPaint, 0, 0, 0});
}

bool SetWindowTitle(Window window, std::string_view title) {
  if (!IsWindow(window)) return false;
  window->title = std::string(title);
  ActiveWindowDriver().SetOsTitle(window, window->title);
  return true;
}

std::string WindowTitle(Window window) { return IsWindow(window) ? window->title : std::string(); }

bool EnableWindow(Window window, bool enable) {
  if (!IsWindow(window)) return false;
  bool wasDisabled = !window->enabled.exchange(enable);
  // The two are equal just when the state changed: disabling an enabled window gives false and
  // false, enabling it again true and true. Enabling an enabled one gives false and true, so no
  // message goes out.
  if (wasDisabled == enable) detail::Deliver(window, kMsgEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool IsWindowEnabled(Window window) { return IsWindow(window) && window->enabled.load(); }

PixelView BeginPaint(Window window, PaintInfo* info) {
  PaintInfo result;
  if (IsWindow(window)) {
    bool erase = false;
    detail::TakePaint(window, &erase);
    if (erase && window->background != Background::None) {
      FillSurface(window, BackgroundPixel(window->background));
      result.erased = true;
    }
    result.window = window;
    result.area = {0, 0, window->client.width, window->client.height};
    result.surface = WindowSurface(window);
  }
  if (info) *info = result;
  return result.surface;
}

void EndPaint(Window window, const PaintInfo&) {
  if (IsWindow(window)) detail::ShowClientSurface(window);
}

Size ClientSize(Window window) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  return IsLiveLocked(window) ? window->client : Size{};
}

bool SetClientSize(Window window, int width, int height) {
  if (!IsWindow(window) || !UsableSize({width, height})) return false;
  // The surface is resized before the size message, so the procedure can draw at the new size
  // while handling it.
  detail::ApplyClientSize(window, {width, height});
  if (Follows(window)) ActiveWindowDriver().SetOsClientSize(window, detail::RealForClient(window, {width, height}));
  SendMessage(window, kMsgSize, 0, MakeLParam(width, height));
  return true;
}

Point ClientOrigin(Window window) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  if (!IsLiveLocked(window)) return {};
  // The client area starts below the menu bar: an origin of 100, 100 with a bar of 20 gives 100,
  // 120.
  return {window->origin.x, window->origin.y + window->barHeight.load()};
}

Size DesktopSize() { return ActiveWindowDriver().Desktop(); }

Size WorkAreaSize() { return ActiveWindowDriver().WorkArea(); }

bool SetWindowRealSize(Window window, int width, int height) {
  if (!IsWindow(window) || !UsableSize({width, height})) return false;
  if (Follows(window)) return SetClientSize(window, width, height);
  {
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    // For a scaled window only the real size changes; the client size and surface stay, and no
    // size message is sent here.
    window->real = {width, height};
  }
  ActiveWindowDriver().SetOsClientSize(window, {width, height});
  return true;
}

PixelView WindowSurface(Window window) {
  if (!IsWindow(window)) return {};
  return {window->surface.data(), window->client.width, window->client.height, window->client.width};
}

void UpdateWindowSurface(Window window) {
  if (IsWindow(window)) detail::ShowClientSurface(window);
}

Window WindowOwner(Window window) {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  return IsLiveLocked(window) ? window->owner : nullptr;
}

void SetWindowData(Window window, void* data) {
  if (IsWindow(window)) window->userData = data;
}

void* WindowData(Window window) { return IsWindow(window) ? window->userData : nullptr; }

std::string WindowClassName(Window window) {
  return IsWindow(window) ? window->className : std::string();
}

Window FocusWindow() {
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  return TheRegistry().focus;
}

void SetFocusWindow(Window window) {
  Window previous;
  if (!ChangeFocus(window, &previous)) return;
  if (previous) detail::Deliver(previous, kMsgKillFocus, 0, 0);
  if (window) detail::Deliver(window, kMsgSetFocus, 0, 0);
}

void GiveKeyboard(Window window) {
  if (!IsWindow(window)) return;
  SetFocusWindow(window);
  ActiveWindowDriver().FocusOsWindow(window);
}

namespace detail {

void Deliver(Window window, uint32_t message, WParam wParam, LParam lParam) {
  std::thread::id thread;
  {
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    if (!IsLiveLocked(window)) return;
    // Read under the lock, as the window may be destroyed once it is released; the message is then
    // sent or posted without holding it.
    thread = window->thread;
  }
  if (thread == std::this_thread::get_id())
    SendMessage(window, message, wParam, lParam);
  else
    PostMessage(window, message, wParam, lParam);
}

void MoveFocus(Window window) {
  Window previous;
  if (!window || !ChangeFocus(window, &previous)) return;
  // Posted, not sent: this runs on the backend's thread.
  if (previous) PostMessage(previous, kMsgKillFocus, 0, 0);
  PostMessage(window, kMsgSetFocus, 0, 0);
}

void ApplyClientSize(Window window, Size size) {
  if (!IsWindow(window) || size.width <= 0 || size.height <= 0) return;
  Size from;
  {
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    from = window->client;
    window->client = size;
    // With a menu bar of 20, a client size of 640 by 480 makes the real size 640 by 500.
    if (Follows(window)) window->real = RealForClient(window, size);
  }
  // An unchanged client size leaves the surface alone, but only after the real size has been
  // worked out again, which matters when the bar height has changed.
  if (from.width == size.width && from.height == size.height) return;
  ResizeSurface(window, from, size);
  if (window->classStyle & kClassRedrawOnResize) InvalidateWindow(window, true);
}

Size RealForClient(Window window, Size client) { return {client.width, client.height + window->barHeight.load()}; }

Size ClientForReal(Window window, Size real) { return {real.width, real.height - window->barHeight.load()}; }

void ShowClientSurface(Window window) {
  // Cleared before the copy, so a mark set while copying stays for the next ShowChangedSurfaces.
  window->surfaceChanged = false;
  if (window->displayBound) return;
  const std::vector<uint32_t>& pixels = window->surface;
  Size size = window->client;
  int bar = window->barHeight.load();
  window->frames->Publish(size.width, size.height + bar, [&](uint32_t* target, int pitch) {
    // The pitch counts pixels, not bytes, as target points to whole pixels. Rows shift down by the
    // bar: with a bar of 20, surface row 0 lands in frame row 20.
    for (int y = 0; y < size.height; ++y)
      std::memcpy(target + static_cast<size_t>(y + bar) * pitch, &pixels[static_cast<size_t>(y) * size.width],
                  size.width * sizeof(uint32_t));
    if (bar > 0) DrawMenus(window, {target, size.width, size.height + bar, pitch});
  });
}

void MarkSurfaceChanged(Window window) { window->surfaceChanged = true; }

void ShowChangedSurfaces() {
  std::vector<Window> due;
  {
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    // Windows are gathered under the lock and shown after it is released. Those of other threads
    // keep their mark until their own thread makes this call.
    for (Window window : TheRegistry().live)
      if (window->surfaceChanged.load() && window->thread == std::this_thread::get_id()) due.push_back(window);
  }
  for (Window window : due) ShowClientSurface(window);
}

void ResetWindows() {
  std::vector<Window> all;
  {
    std::lock_guard<std::mutex> guard(TheRegistry().mutex);
    all = TheRegistry().live;
  }
  // Newest first over a copy, because DestroyWindow edits the live list. A window already gone
  // with its owner fails the live check there.
  for (auto it = all.rbegin(); it != all.rend(); ++it) DestroyWindow(*it);
  std::lock_guard<std::mutex> guard(TheRegistry().mutex);
  TheRegistry().classes.clear();
  TheRegistry().focus = nullptr;
}

}  // namespace detail

}  // namespace plat
