// Windows: classes with procedures, creation and destruction, titles, enabling, painting,
// logical client sizes and the 32-bit client surface that windows without a display show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/types.h"

namespace plat {

using WindowProc = LResult (*)(Window window, uint32_t message, WParam wParam, LParam lParam);

// Class styles.
constexpr uint32_t kClassDoubleClicks = 1;    // a second left press soon after the first is a double click
constexpr uint32_t kClassRedrawOnResize = 2;  // the whole client is repainted after a size change

// What the client is erased with before painting (BeginPaint after InvalidateWindow(erase)).
enum class Background { None, White, Black };

struct WindowClass {
  std::string name;
  WindowProc procedure = nullptr;
  uint32_t style = 0;
  Background background = Background::None;
  std::string menu;  // the menu's name; kept for the menus of the tools
};

// False when the name is empty, already registered, or the class has no procedure.
bool RegisterWindowClass(const WindowClass& windowClass);
// False when no such class exists or a live window still uses it.
bool UnregisterWindowClass(std::string_view name);

// Window styles.
constexpr uint32_t kStyleOverlapped = 0;    // a framed window with a title bar
constexpr uint32_t kStylePopup = 1;         // no frame and no title bar
constexpr uint32_t kStyleDialogFrame = 2;   // a frame that cannot be resized
constexpr uint32_t kStyleTopmost = 4;       // stays above other windows
constexpr uint32_t kStyleResizable = 8;     // the user may resize it
// The client keeps its logical size whatever the real size of the window: the picture is
// scaled to the window with its aspect kept and mouse positions are mapped back. The
// game's window has it; without it the logical size follows the real size (kMsgSize).
constexpr uint32_t kStyleScaled = 16;

constexpr int kDefault = -2147483647 - 1;  // default position or size

// Creates a window with a client area of the logical size. The class's procedure gets
// kMsgCreate (lParam = createParam) before this returns; -1 from it refuses the window.
// The window starts hidden. Null when the class is unknown or no window can be had.
Window CreateWindow(std::string_view className, std::string_view title, uint32_t style, int x,
                    int y, int clientWidth, int clientHeight, Window owner = nullptr,
                    void* createParam = nullptr);
// Sends kMsgDestroy (exactly once, owned windows first) and removes the window; its posted
// messages, timers and paint requests go with it. Owned windows of another thread (a box
// shown from it) are not destroyed but lose their owner. False for a window that is not live.
bool DestroyWindow(Window window);
bool IsWindow(Window window);

enum class ShowMode { Hide, Normal, Maximized };
// Returns whether the window was visible before. The first show posts kMsgSize with the
// client size and asks for a paint (with erase). Maximised, a window that follows its real
// size takes the desktop's size.
bool ShowWindow(Window window, ShowMode mode);
bool IsWindowVisible(Window window);
// Sends kMsgPaint at once when the window needs painting.
void UpdateWindow(Window window);

bool SetWindowTitle(Window window, std::string_view title);
std::string WindowTitle(Window window);

// Enables or disables input to the window; the change sends kMsgEnable. Returns whether
// the window was disabled before. A disabled window gets no key or mouse messages.
bool EnableWindow(Window window, bool enable);
bool IsWindowEnabled(Window window);

// Marks the whole client as needing paint; with erase, BeginPaint first fills it with
// the class background. Callable from any thread.
void InvalidateWindow(Window window, bool erase);
void ValidateWindow(Window window);

// A 32-bit client surface: 0x00RRGGBB pixels, rows 'pitch' pixels apart.
struct PixelView {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

struct PaintInfo {
  Window window = nullptr;
  bool erased = false;  // the background was filled
  Rect area;            // the client area to paint (the whole client)
  PixelView surface;    // the window's client surface
};
// Begins painting: validates the window, erases it when asked, and gives its surface.
PixelView BeginPaint(Window window, PaintInfo* info);
// Ends painting: a window without a display shows its client surface.
void EndPaint(Window window, const PaintInfo& info);

// The logical client size: what the program draws into and what mouse positions use.
Size ClientSize(Window window);
// Changes the logical client size (the surface keeps its pixels where they fit) and
// sends kMsgSize; the real window follows unless it is scaled.
bool SetClientSize(Window window, int width, int height);
// Where the client's top-left corner is on the desktop, in real pixels.
Point ClientOrigin(Window window);
Size DesktopSize();
// The part of the desktop that windows may take (the desktop without its panels).
Size WorkAreaSize();
// The real size of the client on the desktop. A scaled window keeps its logical size and
// shows its picture scaled into the new size; any other window takes it as its client size.
bool SetWindowRealSize(Window window, int width, int height);

// The window's 32-bit client surface; valid until the window is destroyed or resized.
PixelView WindowSurface(Window window);
// Shows the client surface now (from the main thread). A window bound to a display
// shows the display's frames instead and ignores this.
void UpdateWindowSurface(Window window);

Window WindowOwner(Window window);
void SetWindowData(Window window, void* data);
void* WindowData(Window window);
std::string WindowClassName(Window window);

// The window that gets key messages.
Window FocusWindow();
void SetFocusWindow(Window window);
// Raises the window and gives it the keyboard, as a window manager does when the user comes
// back to it: what a program calls once a popup of its own over the window has gone.
void GiveKeyboard(Window window);

}  // namespace plat
