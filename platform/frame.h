// Presented frames: 32-bit pictures handed from any thread to the display, newest first, and
// the pacing of a producer that should not draw faster than the display shows.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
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
  // nothing new was published since the last call. 'unchanged' tells whether the frame has
  // the size and the pixels of the one taken before it (the screen need not change).
  const Frame* TakeNewest(bool* unchanged = nullptr);
  // A copy of the newest frame published (taken or not); false before the first.
  bool CopyNewest(Frame* out) const;
  uint64_t Published() const;
  // Size of the newest frame, or {0, 0} before the first.
  Size NewestSize() const;
  // Whether a frame waits that the display has not taken yet.
  bool HasUntaken() const;
  // Waits until the display has taken the newest frame, for at most the time given; true when
  // no frame is left untaken.
  bool WaitTaken(uint32_t timeoutMs);
  // The display's wake-up: called (outside the slot's locks) when a frame is published while
  // none was waiting. Null removes it.
  void SetWaker(std::function<void()> waker);

 private:
  std::mutex produce_;
  mutable std::mutex swap_;
  std::condition_variable taken_;
  Frame spare_;
  Frame pending_;
  Frame shown_;
  bool hasNew_ = false;
  bool takenOnce_ = false;  // shown_ holds a frame the display took
  uint64_t sequence_ = 0;
  Size newestSize_{};
  std::function<void()> waker_;
};

// How a pacing wait ended.
enum class PaceWait {
  None,      // nothing was waited for (a backend that takes no frames)
  Taken,     // the display had taken the last frame
  TimedOut,  // one refresh, or the deadline, passed first
};

// Paces a producer of frames to the display. Before each frame it waits until the display has
// taken the last one, for at most one refresh, then as long as the frame cap asks (a schedule
// of 1 / cap seconds a frame, which starts afresh after a stall). No wait runs past the
// deadline a caller gives (a millisecond clock time, TimeMs), and a deadline that comes within
// the next refresh is waited for: the frame after it is the one the display shows next, in
// the place of the frame it comes before. A pacer without a cap, or one that does not wait
// (a backend without a display thread), returns at once.
class FramePacer {
 public:
  // refreshHz <= 0 is taken as 60; cap 0: no cap.
  void Configure(int refreshHz, int cap, bool waits);
  PaceWait Pace(FrameSlot& slot, std::optional<uint32_t> deadlineMs = std::nullopt);

  int RefreshHz() const { return refreshHz_; }
  int Cap() const { return cap_; }
  bool Waits() const { return waits_; }

 private:
  int refreshHz_ = 60;
  int cap_ = 0;
  bool waits_ = false;
  bool scheduled_ = false;
  uint64_t next_ = 0;  // performance-counter time the next frame may start
};

// The frame cap a setting asks for: its value when it is a whole number of at least 0, else
// the display's refresh rate (60 when that is unknown).
int FrameCapFrom(std::optional<long> setting, int refreshHz);

}  // namespace plat
