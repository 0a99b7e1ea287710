// The speed test's full-screen display over the layer's display.
#include "tools/velbench/bench_display.h"

#include "render/direct_draw_display.h"

namespace velbench {

using plat::DisplayResult;

// Sets up a full-screen display step by step, each step needing the one before, and returns a
// different code for each step that fails. A repeated call first drops the old display; a failed
// one leaves what it made so far for Destroy. Drawing then goes through Lock, Unlock and Flip on
// the back buffer, which the primary surface owns.
int CBenchDisplay::Create(plat::Window window, int width, int height, int bitsPerPixel) {
  Destroy();
  width_ = width;
  height_ = height;
  bitsPerPixel_ = bitsPerPixel;
  bytesPerPixel_ = bitsPerPixel / 8;
  if (plat::Display::Create(plat::PixelFormat::Rgb565, &display_) != DisplayResult::Ok) return -1;
  if (display_->SetCooperativeLevel(window, true) != DisplayResult::Ok) return 1;
  if (display_->SetDisplayMode(width, height, bitsPerPixel) != DisplayResult::Ok) return 2;
  if (display_->CreatePrimary(1, &primary_) != DisplayResult::Ok) return 4;
  backBuffer_ = primary_->AttachedBackBuffer();
  if (!backBuffer_) return 5;
  // The layer's clipper is made for the window at once, so it cannot fail apart from it.
  if (display_->CreateClipper(window) != DisplayResult::Ok) return 6;
  return 0;
}

int CBenchDisplay::Flip(int wait) {
  // Without a primary this answers the layer's failure code instead of touching a null surface.
  if (!primary_) return static_cast<int>(DisplayResult::Failed);
  return static_cast<int>(primary_->Flip(wait != 0));
}

// The caller owns the surface.
std::unique_ptr<plat::Surface> CBenchDisplay::CreatePlainSurface(int width, int height) {
  std::unique_ptr<plat::Surface> surface;
  if (!display_ ||
      display_->CreateSurface(width, height, plat::SurfaceKind::Offscreen, &surface) !=
          DisplayResult::Ok)
    return nullptr;
  return surface;
}

uint8_t* CBenchDisplay::Lock() {
  if (!backBuffer_) return nullptr;
  plat::LockedSurface locked;
  if (LockWithRetry(*backBuffer_, &locked) != DisplayResult::Ok) return nullptr;
  // GetPitch keeps this value after Unlock, until the next successful Lock replaces it.
  pitch_ = locked.pitch;
  return locked.pixels;
}

void CBenchDisplay::Unlock() {
  if (backBuffer_) backBuffer_->Unlock();
}

int CBenchDisplay::Is565() const {
  return display_ && display_->Format() == plat::PixelFormat::Rgb565 ? 1 : 0;
}

void CBenchDisplay::Destroy() {
  // The borrowed pointer goes first, then its owner, then the display that made the surfaces.
  backBuffer_ = nullptr;
  primary_.reset();
  display_.reset();
}

}  // namespace velbench
