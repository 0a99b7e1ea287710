// The SDL backend: one display thread owns SDL. It makes the OS windows, turns SDL's input
// into the layer's messages, and shows each window's newest frame, presenting with vsync (the
// display thread is the only one that blocks on the screen).
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/system.h"
#include "platform/threads.h"

namespace plat {

namespace {

// The display thread's record of one OS window.
struct OsWindow {
  Window window = nullptr;
  SDL_Window* sdl = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  std::shared_ptr<FrameSlot> frames;
  bool dirty = true;  // shown again at the next refresh
};

// How long the display thread sleeps when nothing asks for it; input, requests and new
// frames wake it earlier.
constexpr int kIdleWaitMs = 250;

// SDL's drivers that show nothing to anybody.
bool ShowsNothing(const char* video) {
  return video && (std::strcmp(video, "dummy") == 0 || std::strcmp(video, "offscreen") == 0);
}

// Whether SDL_VIDEODRIVER (a list of names, separated by commas) names the driver.
bool NamedBySetting(const char* video) {
  std::optional<std::string> setting = GetSetting("SDL_VIDEODRIVER");
  if (!setting || !video) return false;
  std::string list = *setting + ",";
  std::string name;
  for (char c : list) {
    if (c != ',') {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    if (name == video) return true;
    name.clear();
  }
  return false;
}

class SdlWindowDriver : public WindowDriver {
 public:
  SdlWindowDriver() {
    thread_ = std::thread([this] { Run(); });
    started_.Wait();
    // No display opened: the thread has ended already and is joined here, since nothing else
    // would (a fatal end skips the program's end hooks).
    if (!available_.load()) thread_.join();
  }

  bool Available() override { return available_.load(); }
  bool Interactive() override { return available_.load() && interactive_; }

  bool CreateOsWindow(Window window) override {
    bool made = false;
    Call([&] { made = Make(window); });
    return made;
  }

  void DestroyOsWindow(Window window) override {
    Call([&] {
      auto* os = static_cast<OsWindow*>(window->backendData);
      if (!os) return;
      os->frames->SetWaker(nullptr);
      byId_.erase(SDL_GetWindowID(os->sdl));
      Close(os);
      delete os;
      window->backendData = nullptr;
    });
  }

  void ShowOsWindow(Window window, ShowMode mode) override {
    Call([&] {
      OsWindow* os = Os(window);
      if (!os) return;
      if (mode == ShowMode::Hide) {
        SDL_HideWindow(os->sdl);
        return;
      }
      SDL_ShowWindow(os->sdl);
      if (mode == ShowMode::Maximized) SDL_MaximizeWindow(os->sdl);
      SDL_RaiseWindow(os->sdl);
      os->dirty = true;
    });
  }

  void SetOsTitle(Window window, const std::string& title) override {
    Call([&] {
      if (OsWindow* os = Os(window)) SDL_SetWindowTitle(os->sdl, title.c_str());
    });
  }

  void SetOsClientSize(Window window, Size size) override {
    Call([&] {
      if (OsWindow* os = Os(window)) SDL_SetWindowSize(os->sdl, size.width, size.height);
    });
  }

  bool SetOsFullScreen(Window window, bool fullScreen) override {
    bool done = false;
    Call([&] {
      OsWindow* os = Os(window);
      if (!os) return;
      // The window first covers the desktop by itself, borderless: without a window
      // manager that is all full screen can be. A window manager then makes it full screen.
      SDL_Rect bounds;
      if (fullScreen && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(os->sdl)), &bounds) == 0) {
        SDL_SetWindowBordered(os->sdl, SDL_FALSE);
        SDL_SetWindowPosition(os->sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(os->sdl, bounds.w, bounds.h);
      }
      done = SDL_SetWindowFullscreen(os->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
      if (!fullScreen) {
        SDL_SetWindowBordered(os->sdl, (window->style & kStylePopup) ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowSize(os->sdl, window->client.width, window->client.height);
      }
      int w, h;
      SDL_GetWindowSize(os->sdl, &w, &h);
      {
        std::lock_guard<std::mutex> guard(WindowLock());
        window->real = {w, h};
      }
      os->dirty = true;
    });
    return done;
  }

  void FocusOsWindow(Window window) override {
    Call([&] {
      OsWindow* os = Os(window);
      // Without a window manager nobody gives the keyboard back once a dialog over the window
      // is gone; an unmapped window cannot take it.
      if (!os || !Visible(os)) return;
      SDL_RaiseWindow(os->sdl);
      SDL_SetWindowInputFocus(os->sdl);
    });
  }

  Size Desktop() override { return desktop_; }
  Size WorkArea() override { return workArea_; }
  int RefreshRate() override { return refresh_; }
  bool TakesFrames() override { return available_.load(); }

  // Runs the call on the display thread and waits for it (the sound output opens there).
  void CallThere(const std::function<void()>& call) { Call(call); }

  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    Wake();
    thread_.join();
  }

 private:
  static OsWindow* Os(Window window) { return static_cast<OsWindow*>(window->backendData); }
  static bool Visible(const OsWindow* os) {
    return (SDL_GetWindowFlags(os->sdl) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) == SDL_WINDOW_SHOWN;
  }

  // Destroys the SDL side of the OS window.
  static void Close(OsWindow* os) {
    if (os->texture) SDL_DestroyTexture(os->texture);
    SDL_DestroyRenderer(os->renderer);
    SDL_DestroyWindow(os->sdl);
  }

  // Runs the call on the display thread and waits for it.
  void Call(const std::function<void()>& call) {
    if (std::this_thread::get_id() == thread_.get_id()) {
      call();
      return;
    }
    if (!available_.load() || stop_.load()) return;
    auto done = std::make_shared<Event>(Event::Kind::ManualReset);
    {
      std::lock_guard<std::mutex> guard(requestMutex_);
      requests_.push_back([&call, done] {
        call();
        done->Set();
      });
    }
    Wake();
    done->Wait();
  }

  // From any thread; never once the display thread has begun to shut SDL down (its event
  // queue goes then).
  void Wake() {
    std::lock_guard<std::mutex> guard(wakeMutex_);
    if (!available_.load()) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

  void RunRequests() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard<std::mutex> guard(requestMutex_);
      calls.swap(requests_);
    }
    for (auto& call : calls) call();
  }

  bool Make(Window window) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (window->style & kStylePopup) flags |= SDL_WINDOW_BORDERLESS;
    if (window->style & kStyleTopmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (window->style & kStyleResizable) flags |= SDL_WINDOW_RESIZABLE;
    Point at = window->requestedPosition;
    int x = at.x == kDefault ? SDL_WINDOWPOS_UNDEFINED : at.x;
    int y = at.y == kDefault ? SDL_WINDOWPOS_UNDEFINED : at.y;
    SDL_Window* sdl = SDL_CreateWindow(window->title.c_str(), x, y, window->client.width,
                                       window->client.height, flags);
    if (!sdl) return false;
    // Presents wait for the vertical blank: no tearing, and each refresh shows one frame.
    SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(sdl, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
      SDL_DestroyWindow(sdl);
      return false;
    }
    auto* os = new OsWindow;
    os->window = window;
    os->sdl = sdl;
    os->renderer = renderer;
    os->frames = window->frames;
    SDL_GetWindowPosition(sdl, &window->origin.x, &window->origin.y);
    // A window manager keeps an owned window (a dialog, a box) above its owner.
    if (window->owner)
      if (OsWindow* owner = Os(window->owner)) SDL_SetWindowModalFor(sdl, owner->sdl);
    window->backendData = os;
    byId_[SDL_GetWindowID(sdl)] = os;
    os->frames->SetWaker([this] { Wake(); });
    return true;
  }

  Window ById(Uint32 id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second->window;
  }

  void HandleWindowEvent(const SDL_WindowEvent& e) {
    auto it = byId_.find(e.windowID);
    if (it == byId_.end()) return;
    OsWindow* os = it->second;
    switch (e.event) {
      case SDL_WINDOWEVENT_CLOSE:
        events::CloseRequest(os->window);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        os->dirty = true;  // the last frame is shown again
        events::Expose(os->window);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        os->dirty = true;
        events::RealSize(os->window, {e.data1, e.data2});
        break;
      case SDL_WINDOWEVENT_MOVED:
        events::Origin(os->window, {e.data1, e.data2});
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusArrived_ = true;
        focusTime_ = e.timestamp;
        events::Focus(os->window, true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        events::Focus(os->window, false);
        break;
      default:
        break;
    }
  }

  // SDL reports the modifiers still held from another window as pressed the moment the
  // keyboard arrives (the Alt of the Alt+D that closed a popup, say). Such a press never
  // happened here and must not open the menu bar: a modifier's press in the same instant as
  // the focus is passed over.
  bool HeldOnArrival(const SDL_KeyboardEvent& key) const {
    bool modifier = key.keysym.scancode >= SDL_SCANCODE_LCTRL && key.keysym.scancode <= SDL_SCANCODE_RGUI;
    return modifier && key.type == SDL_KEYDOWN && focusArrived_ && key.timestamp - focusTime_ <= kArrivalMs;
  }

  static events::Button ButtonOf(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? events::Button::Left
           : button == SDL_BUTTON_RIGHT ? events::Button::Right
                                        : events::Button::Middle;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (HeldOnArrival(e.key)) break;
        Window window = ById(e.key.windowID);
        if (!window) window = FocusWindow();
        // SDL's scan codes are the USB usages; its key codes are the layout's characters.
        SDL_Keycode sym = e.key.keysym.sym;
        int vk = VirtualKeyFromUsbUsage(e.key.keysym.scancode, sym >= 0 && sym < 128 ? static_cast<int>(sym) : 0);
        if (window && vk) events::Key(window, vk, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      }
      case SDL_MOUSEMOTION:
        if (Window window = ById(e.motion.windowID)) events::MouseMove(window, {e.motion.x, e.motion.y});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (Window window = ById(e.button.windowID)) {
          if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT ||
              e.button.button == SDL_BUTTON_MIDDLE)
            events::MouseButton(window, ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                {e.button.x, e.button.y});
        }
        break;
      default:
        break;
    }
  }

  // Whether the window has something to show: a new frame, or a change of its own.
  static bool Pending(const OsWindow* os) { return os->frames->HasUntaken() || (os->dirty && Visible(os)); }

  // Shows what changed: new frames, and windows uncovered or resized. A hidden window takes
  // its frames (so nobody waits for it) and is shown when it appears.
  void Render(OsWindow* os) {
    bool unchanged = false;
    const Frame* frame = os->frames->TakeNewest(&unchanged);
    // A frame like the one on the screen is not shown again (an idle game draws many).
    if (frame && !(unchanged && os->texture)) {
      if (!os->texture || os->textureWidth != frame->width || os->textureHeight != frame->height) {
        if (os->texture) SDL_DestroyTexture(os->texture);
        os->texture = SDL_CreateTexture(os->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                        frame->width, frame->height);
        os->textureWidth = frame->width;
        os->textureHeight = frame->height;
      }
      if (os->texture) SDL_UpdateTexture(os->texture, nullptr, frame->pixels.data(), frame->width * 4);
      os->dirty = true;
    }
    if (!os->dirty || !Visible(os)) return;
    os->dirty = false;
    int w, h;
    SDL_GetRendererOutputSize(os->renderer, &w, &h);
    Rect shown = os->texture ? FitPicture({os->textureWidth, os->textureHeight}, {w, h}) : Rect{};
    // Bars beside a picture that does not fill the window are black.
    if (shown.Width() != w || shown.Height() != h) {
      SDL_SetRenderDrawColor(os->renderer, 0, 0, 0, 255);
      SDL_RenderClear(os->renderer);
    }
    if (os->texture) {
      bool whole = shown.Width() % os->textureWidth == 0 && shown.Height() % os->textureHeight == 0;
      SDL_SetTextureScaleMode(os->texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      SDL_Rect target{shown.left, shown.top, shown.Width(), shown.Height()};
      SDL_RenderCopy(os->renderer, os->texture, nullptr, &target);
    }
    SDL_RenderPresent(os->renderer);
  }

  // The screensaver stays off while a display shows its picture in a shown window (the
  // game); the tools' windows leave it alone.
  void KeepScreenAwake() {
    bool awake = false;
    for (auto& [id, os] : byId_)
      if (os->window->displayBound.load() && Visible(os)) awake = true;
    if (awake == screenKeptAwake_) return;
    screenKeptAwake_ = awake;
    if (awake)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  // Opens SDL; false when there is no display. SDL's drivers that show nothing (its fallback
  // without a display) count as none unless SDL_VIDEODRIVER asks for them.
  bool Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "No display: %s\n", SDL_GetError());
      return false;
    }
    const char* video = SDL_GetCurrentVideoDriver();
    if (ShowsNothing(video) && !NamedBySetting(video)) {
      std::fprintf(stderr, "No display: only SDL's \"%s\" video driver could be opened\n", video);
      SDL_Quit();
      return false;
    }
    // Without a real display nobody sees a window: the layer answers its boxes itself.
    interactive_ = !ShowsNothing(video);
    return true;
  }

  void Run() {
    if (!Open()) {
      started_.Set();
      return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    SDL_StopTextInput();
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      desktop_ = {mode.w, mode.h};
      refresh_ = std::max(mode.refresh_rate, 0);
    }
    workArea_ = desktop_;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) workArea_ = {usable.w, usable.h};
    available_ = true;
    started_.Set();
    while (!stop_.load()) {
      RunRequests();
      bool pending = false;
      for (auto& [id, os] : byId_) pending = pending || Pending(os);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, pending ? 0 : kIdleWaitMs)) {
        Handle(event);
        while (SDL_PollEvent(&event)) Handle(event);
      }
      RunRequests();
      // Each present waits for the vertical blank, which paces this loop to the refresh.
      for (auto& [id, os] : byId_) Render(os);
      KeepScreenAwake();
    }
    RunRequests();
    for (auto& [id, os] : byId_) {
      os->frames->SetWaker(nullptr);
      Close(os);
    }
    byId_.clear();
    {
      std::lock_guard<std::mutex> guard(wakeMutex_);
      available_ = false;
    }
    SDL_Quit();
  }

  std::thread thread_;
  Event started_{Event::Kind::ManualReset};
  std::atomic<bool> available_{false};
  std::atomic<bool> stop_{false};
  bool interactive_ = true;  // these four are written before available_ is set
  Size desktop_{1024, 768};
  Size workArea_{1024, 768};
  int refresh_ = 0;
  bool screenKeptAwake_ = false;  // display thread only
  Uint32 wakeEvent_ = 0;
  std::mutex wakeMutex_;
  std::mutex requestMutex_;
  std::deque<std::function<void()>> requests_;
  std::unordered_map<Uint32, OsWindow*> byId_;  // display thread only
  // When the keyboard last came to one of the windows (SDL's milliseconds); display thread only.
  static constexpr Uint32 kArrivalMs = 5;
  bool focusArrived_ = false;
  Uint32 focusTime_ = 0;
};

SdlWindowDriver* gDriver = nullptr;

void StopAtExit() {
  if (gDriver) gDriver->Stop();
}

}  // namespace

void CallOnDisplayThread(const std::function<void()>& call) {
  ActiveWindowDriver();
  if (gDriver && gDriver->Available())
    gDriver->CallThere(call);
  else
    call();
}

WindowDriver* MakeSdlWindowDriver() {
  gDriver = new SdlWindowDriver;
  std::atexit(StopAtExit);
  return gDriver;
}

}  // namespace plat
