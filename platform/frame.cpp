// Presented frames: a three-buffer hand-over from producers to the display, and the pacing
// of a producer by the display's takes and the frame cap.
#include "platform/frame.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/clock.h"

namespace plat {

void FrameSlot::Publish(int width, int height, const std::function<void(uint32_t*, int)>& fill) {
  if (width <= 0 || height <= 0) return;
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> producer(produce_);
    spare_.width = width;
    spare_.height = height;
    spare_.pixels.resize(static_cast<size_t>(width) * height);
    fill(spare_.pixels.data(), width);
    std::lock_guard<std::mutex> guard(swap_);
    std::swap(spare_, pending_);
    pending_.sequence = ++sequence_;
    newestSize_ = {width, height};
    if (!hasNew_) wake = waker_;
    hasNew_ = true;
  }
  if (wake) wake();
}

const Frame* FrameSlot::TakeNewest(bool* unchanged) {
  std::lock_guard<std::mutex> guard(swap_);
  if (!hasNew_) return nullptr;
  std::swap(shown_, pending_);
  hasNew_ = false;
  taken_.notify_all();
  // The frame taken before stays in pending_ until the next publication.
  if (unchanged)
    *unchanged = takenOnce_ && shown_.width == pending_.width && shown_.height == pending_.height &&
                 shown_.pixels == pending_.pixels;
  takenOnce_ = true;
  return &shown_;
}

bool FrameSlot::CopyNewest(Frame* out) const {
  std::lock_guard<std::mutex> guard(swap_);
  if (sequence_ == 0) return false;
  *out = hasNew_ ? pending_ : shown_;
  return true;
}

uint64_t FrameSlot::Published() const {
  std::lock_guard<std::mutex> guard(swap_);
  return sequence_;
}

Size FrameSlot::NewestSize() const {
  std::lock_guard<std::mutex> guard(swap_);
  return newestSize_;
}

bool FrameSlot::HasUntaken() const {
  std::lock_guard<std::mutex> guard(swap_);
  return hasNew_;
}

bool FrameSlot::WaitTaken(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> guard(swap_);
  return taken_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return !hasNew_; });
}

void FrameSlot::SetWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> guard(swap_);
  waker_ = std::move(waker);
}

void FramePacer::Configure(int refreshHz, int cap, bool waits) {
  refreshHz_ = refreshHz > 0 ? refreshHz : 60;
  cap_ = std::max(cap, 0);
  waits_ = waits;
  scheduled_ = false;
}

PaceWait FramePacer::Pace(FrameSlot& slot, std::optional<uint32_t> deadlineMs) {
  // Without a cap the producer runs flat out (speed tests).
  if (!waits_ || cap_ == 0) return PaceWait::None;
  // Milliseconds left before the deadline (none: no limit).
  auto left = [&]() -> int64_t {
    if (!deadlineMs) return INT32_MAX;
    return static_cast<int32_t>(*deadlineMs - TimeMs());
  };
  uint32_t refreshMs = static_cast<uint32_t>((1000 + refreshHz_ - 1) / refreshHz_);
  int64_t before = left();
  bool taken = before > 0 ? slot.WaitTaken(static_cast<uint32_t>(std::min<int64_t>(refreshMs, before)))
                          : !slot.HasUntaken();
  // A deadline that comes before the display takes another frame holds the next frame until
  // then: that frame is still the one shown at the next refresh, and it has what the deadline
  // was for (the logic tick) on time.
  int64_t untilDeadline = left();
  if (taken && untilDeadline > 0 && untilDeadline < refreshMs) SleepMs(static_cast<uint32_t>(untilDeadline));
  uint64_t frequency = PerfFrequency();
  uint64_t interval = std::max<uint64_t>(frequency / static_cast<uint64_t>(cap_), 1);
  uint64_t now = PerfCounter();
  // The first frame, and the first after falling more than a frame behind, start a schedule.
  if (!scheduled_ || now > next_ + interval) next_ = now;
  scheduled_ = true;
  // A frame that the deadline lets start early takes the place of the one it comes before.
  if (now < next_) {
    int64_t sleepMs = std::min(static_cast<int64_t>((next_ - now) * 1000 / frequency), left());
    if (sleepMs > 0) SleepMs(static_cast<uint32_t>(sleepMs));
  }
  next_ += interval;
  return taken ? PaceWait::Taken : PaceWait::TimedOut;
}

int FrameCapFrom(std::optional<long> setting, int refreshHz) {
  if (setting && *setting >= 0) return static_cast<int>(std::min<long>(*setting, 100000));
  return refreshHz > 0 ? refreshHz : 60;
}

}  // namespace plat
