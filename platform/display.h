// The display in place of DirectDraw: set-up step by step (each step can fail on its own),
// the primary surface shown in a window, 16-bit surfaces in system memory with lock,
// blit and flip, and the "still drawing" and "lost" answers that callers must handle.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/frame.h"
#include "platform/geometry.h"
#include "platform/pixels.h"
#include "platform/types.h"

namespace plat {

enum class DisplayResult {
  Ok,
  Failed,         // the step or operation could not be done
  StillDrawing,   // the surface is busy with an earlier operation: try again
  SurfaceLost,    // the surface's memory was taken away: Restore it, then try again
  Busy,           // the surface is locked
  InvalidParams,  // sizes, rectangles or formats that cannot be used
  Unsupported,    // e.g. a display mode other than 16 bits per pixel
};

// The steps of setting up a display, each of which may fail (and be made to fail in tests).
enum class DisplayStep { Create, CooperativeLevel, DisplayMode, Primary, BackBuffer, Clipper, Surface };

enum class SurfaceKind {
  Primary,       // the visible picture: what is drawn into it is shown in the window
  BackBuffer,    // the flipping primary's attached back buffer
  Offscreen,     // an offscreen plain surface (pictures, the copy surface)
  SystemMemory,  // a surface in system memory (the game's back buffer)
};

enum class SurfaceOp { Lock, Blt, Flip };

struct LockedSurface {
  uint8_t* pixels = nullptr;  // row 0; rows are 'pitch' bytes apart
  int pitch = 0;
  int width = 0;
  int height = 0;
};

// Blit flags: without kBltWait a busy surface answers StillDrawing.
constexpr uint32_t kBltAsync = 1;
constexpr uint32_t kBltWait = 2;

class Display;

// A 16-bit surface of the display's pixel format. Every operation is safe from any thread.
class Surface {
 public:
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  SurfaceKind Kind() const { return kind_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  PixelFormat Format() const { return format_; }

  // Gives the pixels until Unlock. A second Lock before Unlock answers Busy (nesting is
  // the caller's). With wait, a surface still drawing is waited for.
  DisplayResult Lock(LockedSurface* out, bool wait = false);
  // Ends the lock; unlocking the primary shows it.
  DisplayResult Unlock();
  bool IsLocked() const;
  // Brings a lost surface back; its pixels are kept, though callers may not rely on that.
  DisplayResult Restore();
  bool IsLost() const;

  // Copies the source rectangle (null: all of it) into the target rectangle of this surface
  // (null: all of it), scaled by nearest neighbour when the sizes differ and clipped to both
  // surfaces. Blitting into the primary shows it.
  DisplayResult Blt(const Rect* target, Surface& source, const Rect* sourceRect, uint32_t flags);
  // Fills the rectangle (null: all) with one pixel value.
  DisplayResult Fill(const Rect* target, uint16_t pixel);
  // Flipping primary: exchanges the picture with the back buffer's and shows it.
  DisplayResult Flip(bool wait);
  // The flipping primary's back buffer, or null.
  Surface* AttachedBackBuffer() const { return backBuffer_.get(); }

 private:
  friend class Display;
  Surface(SurfaceKind kind, int width, int height, PixelFormat format);
  DisplayResult Check(SurfaceOp op, bool wait);  // faults, loss and locks; mutex held
  void Show();                                   // a primary hands its picture to the window
  uint8_t* Row(int y) { return memory_.data() + static_cast<size_t>(y) * pitch_; }

  SurfaceKind kind_;
  int width_;
  int height_;
  int pitch_;
  PixelFormat format_;
  std::vector<uint8_t> memory_;
  mutable std::recursive_mutex mutex_;
  bool locked_ = false;
  bool lost_ = false;
  std::unique_ptr<Surface> backBuffer_;
  std::shared_ptr<FrameSlot> frames_;  // a primary's window
};

// One display: the pixel format, the window it shows in, and the surfaces made from it.
// Set-up follows DirectDraw's order: Create, SetCooperativeLevel, SetDisplayMode (full
// screen only), CreatePrimary, AttachedBackBuffer, CreateClipper (windowed), CreateSurface.
class Display {
 public:
  // Opens the display; Failed when no display can be had.
  static DisplayResult Create(PixelFormat format, std::unique_ptr<Display>* out);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Binds the display to the window. Full screen makes the window cover the desktop and
  // show the display's picture scaled with its aspect kept; windowed leaves the window as it is.
  DisplayResult SetCooperativeLevel(Window window, bool fullScreen);
  // Full screen only: the size of the picture (bits must be 16).
  DisplayResult SetDisplayMode(int width, int height, int bitsPerPixel);
  // The primary: the display mode's size in full screen, else the window's client size.
  // With one back buffer it flips.
  DisplayResult CreatePrimary(int backBuffers, std::unique_ptr<Surface>* out);
  // Keeps blits to the primary inside the window (they are always clipped here).
  DisplayResult CreateClipper(Window window);
  // An offscreen or system-memory surface of the size.
  DisplayResult CreateSurface(int width, int height, SurfaceKind kind, std::unique_ptr<Surface>* out);
  // An offscreen surface holding a picture of the display's format (rows packed).
  DisplayResult CreateSurfaceFrom(int width, int height, const uint16_t* pixels,
                                  std::unique_ptr<Surface>* out);

  PixelFormat Format() const { return format_; }

  // Rests between the frames of a program that presents without end (the game): waits until
  // the display has taken the frame presented last, for at most one refresh, then as long as
  // the frame cap asks (RYN_FRAME_CAP; unset, the display's refresh rate); never past the
  // deadline (a TimeMs time) when one is given. The headless backend never waits.
  PaceWait PaceFrames(std::optional<uint32_t> deadlineMs = std::nullopt);
  const FramePacer& Pacer() const { return pacer_; }

 private:
  explicit Display(PixelFormat format) : format_(format) {}
  void Unbind();

  PixelFormat format_;
  Window window_ = nullptr;
  bool fullScreen_ = false;
  Size mode_{};
  std::shared_ptr<FrameSlot> frames_;
  FramePacer pacer_;
};

}  // namespace plat
