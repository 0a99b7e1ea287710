// CBenchDisplay: the speed test's full-screen display with a flipping primary, kept with the
// program though nothing in it creates one.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/display.h"
#include "platform/types.h"

namespace velbench {

class CBenchDisplay {
 public:
  ~CBenchDisplay() { Destroy(); }

  // Full screen at the size: 0, or -1 (no display), 1 (exclusive use refused), 2 (the mode
  // refused), 4 (no flipping primary), 5 (no back buffer), 6 (no clipper for the window).
  int Create(plat::Window window, int width, int height, int bitsPerPixel);
  // Shows the back buffer (with wait: once the display can take it). 0 or the layer's result.
  int Flip(int wait);
  // A plain off-screen surface of the size, or null.
  std::unique_ptr<plat::Surface> CreatePlainSurface(int width, int height);
  // The back buffer's pixels until Unlock (the pitch is kept), waiting while it is still
  // drawing and restoring it once when it was lost; null when it stays lost.
  uint8_t* Lock();
  void Unlock();
  // Whether the display's pixels are RGB565 (green in bits 5-10).
  int Is565() const;
  // Releases the clipper, the surfaces and the display.
  void Destroy();

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBitsPerPixel() const { return bitsPerPixel_; }
  int GetBytesPerPixel() const { return bytesPerPixel_; }
  int GetPitch() const { return pitch_; }
  plat::Surface* GetPrimary() const { return primary_.get(); }
  plat::Surface* GetBackBuffer() const { return backBuffer_; }

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  int bytesPerPixel_ = 0;
  int pitch_ = 0;
  std::unique_ptr<plat::Display> display_;
  std::unique_ptr<plat::Surface> primary_;
  plat::Surface* backBuffer_ = nullptr;  // the primary's
};

}  // namespace velbench
