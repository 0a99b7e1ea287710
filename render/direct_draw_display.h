// CDirectDrawDisplay: the game's connection to the screen (display, primary surface, copy
// surface, the memory back buffer), and loading BMP pictures into display surfaces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/display.h"
#include "platform/types.h"

class CVideoMem;
class CSpriteEngine;

// Set-up codes of Create.
enum : int {
  kDisplayCreateFailed = -1,
  kDisplayCooperativeLevelFailed = 1,  // full screen
  kDisplayModeFailed = 2,
  kDisplayPrimaryFailed = 4,
  kDisplayBackBufferFailed = 5,
  kDisplayClipperFailed = 6,            // windowed, back-buffer mode 0
  kDisplayCopySurfaceFailed = 7,        // windowed, back-buffer mode 0
  kDisplayFlipClipperFailed = 8,        // windowed, page flipping
  kDisplayFlipCopySurfaceFailed = 9,    // windowed, page flipping
  kDisplayWindowedLevelFailed = 11,
};

// Back-buffer modes: -1 memory only (no display at all), 0 primary plus a back buffer in
// memory, any other value page flipping with one attached back buffer.
class CDirectDrawDisplay {
 public:
  // The display's surfaces hold pixels of this format (the options' pixel format).
  explicit CDirectDrawDisplay(plat::PixelFormat format = plat::PixelFormat::Rgb565);
  ~CDirectDrawDisplay();
  CDirectDrawDisplay(const CDirectDrawDisplay&) = delete;
  CDirectDrawDisplay& operator=(const CDirectDrawDisplay&) = delete;

  // Sets the display up for the window; 0 or one of the codes above.
  int Create(plat::Window window, int width, int height, int bitsPerPixel, int backBufferMode,
             int windowed);
  // The frame's last step: draws the overlay into the back buffer (unless a dissolve, the
  // automap or the cluebook is up), releases the lock the caller holds and shows the back
  // buffer in the window's client area.
  void Present(int interlace, CVideoMem* backBuffer, CSpriteEngine* engine, int centreX,
               int centreZ, plat::Window window);
  // Rests before the next frame (see plat::Display::PaceFrames): until the last frame was
  // taken, at most one refresh, and as the frame cap asks; never past the deadline given.
  // Nothing in mode -1 or without a display.
  void PaceFrames(std::optional<uint32_t> deadlineMs);
  // Windowed: shows the last presented frame again through the copy surface; 0 or an error.
  int Repaint(CVideoMem* backBuffer, CSpriteEngine* engine, int unused, plat::Window window);
  // The pixels to draw into: the flipping primary, else the memory back buffer. 0 or an
  // error (the out value is then left as it was).
  int Lock(uint8_t** pixels);
  void Unlock();
  // Page flipping: flips and returns the flip toggle (or an error). Mode 0: copies the memory
  // back buffer into the primary, with double lines the first height / 2 - 1 rows twice each.
  int Flip(int doubleLines);

  plat::Display* GetDirectDraw() const { return display_.get(); }
  plat::Surface* GetPrimary() const { return primary_.get(); }
  plat::Surface* GetCopySurface() const { return copy_.get(); }
  uint8_t* GetMemoryBackBuffer() { return memory_.empty() ? nullptr : memory_.data(); }
  plat::PixelFormat GetFormat() const { return format_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBackBufferMode() const { return mode_; }
  int IsWindowed() const { return windowed_; }
  int GetFlipToggle() const { return flipToggle_; }
  int GetPitch() const { return pitch_; }
  int GetRowSkip() const { return rowSkip_; }
  int GetBytesPerPixel() const { return bytesPerPixel_; }

 private:
  int CreateSurfaces(plat::Window window, int width, int height, int bitsPerPixel);

  plat::PixelFormat format_;
  std::unique_ptr<plat::Display> display_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> memory_;
  uint8_t* locked_ = nullptr;
  int mode_ = 0;
  int windowed_ = 0;
  int flipToggle_ = 1;
  int pitch_ = 0;
  int rowSkip_ = 0;
  int bytesPerPixel_ = 2;
  std::unique_ptr<plat::Surface> primary_;
  std::unique_ptr<plat::Surface> copy_;
  int failedBlits_ = 0;  // presents whose blit failed since the last one that worked
};

// The display, made by the start-up's display set-up.
extern CDirectDrawDisplay* gDisplay;

// Locks a display surface, retrying while it is still drawing (each retry first calls onWait,
// when given) and restoring it once when it was lost; a second loss gives up.
plat::DisplayResult LockWithRetry(plat::Surface& surface, plat::LockedSurface* out,
                                  void (*onWait)() = nullptr);

// Loads a BMP file into a new offscreen surface of the display; width and height 0 keep the
// picture's size, others scale it. Null when the file does not load or no surface can be had.
std::unique_ptr<plat::Surface> LoadBitmapToSurface(plat::Display* display, std::string_view name,
                                                   int width, int height);
// Stretches the source rectangle of the picture (width and height 0: all of it) over the whole
// surface. Failed when either is missing, else the result of locking the surface.
plat::DisplayResult CopyBitmapToSurface(plat::Surface* surface, const plat::Bitmap16* bitmap,
                                        int sourceX, int sourceY, int sourceWidth, int sourceHeight);
// Loads the BMP file and stretches it over an existing surface.
plat::DisplayResult ReloadBitmap(plat::Surface* surface, std::string_view name);
// The surface's pixel word for a colour 0x00BBGGRR (kInvalidColour: the word already at
// (0, 0)), found by writing it at (0, 0) and reading it back; kInvalidColour when the surface
// cannot be locked. The pixel is restored.
constexpr uint32_t kInvalidColour = 0xFFFFFFFFu;
uint32_t MatchColour(plat::Surface* surface, uint32_t colour);
