// Presented frames: 32-bit pictures handed from any thread to the display, newest first.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/geometry.h"

namespace plat {

// A picture of 0x00RRGGBB pixels, rows packed (pitch = width).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint64_t sequence = 0;  // 1 for the first frame published into a slot, then counting up
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Where a window's frames wait for the display. Any thread publishes; the display takes
// the newest frame when it shows the window, so a producer never waits for the screen and
// frames published between two refreshes are simply replaced. Three buffers circulate, so
// neither side copies or allocates per frame once the size is stable.
class FrameSlot {
 public:
  // Fills a frame of the size (the callback gets the pixels and the pitch in pixels) and
  // makes it the newest. Producers take turns; the display is never waited for.
  void Publish(int width, int height, const std::function<void(uint32_t*, int)>& fill);
  // Display side: makes the newest frame the shown one and returns it, or null when
  // nothing new was published since the last call.
  const Frame* TakeNewest();
  // A copy of the newest frame published (taken or not); false before the first.
  bool CopyNewest(Frame* out) const;
  uint64_t Published() const;
  // Size of the newest frame, or {0, 0} before the first.
  Size NewestSize() const;

 private:
  std::mutex produce_;
  mutable std::mutex swap_;
  Frame spare_;
  Frame pending_;
  Frame shown_;
  bool hasNew_ = false;
  uint64_t sequence_ = 0;
  Size newestSize_{};
};

}  // namespace plat
