// Clocks: the millisecond clock, the performance counter and sleeping, all injectable.
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plat {
namespace {

// Serves time and sleep from one shared atomic pointer: each call loads it once and uses the
// source installed there, or the steady system clock and a thread sleep when it is null. The
// pointer is never deleted here, so a source has to outlive its use.
std::atomic<ClockSource*> gSource{nullptr};

uint64_t MonotonicNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

uint32_t TimeMs() {
  if (ClockSource* source = gSource.load()) return source->TimeMs();
  // The cut to 32 bits wraps after 4294967296 ms, about 49.7 days.
  return static_cast<uint32_t>(MonotonicNs() / 1000000);
}

uint64_t PerfCounter() {
  if (ClockSource* source = gSource.load()) return source->PerfCounter();
  return MonotonicNs();
}

uint64_t PerfFrequency() {
  if (ClockSource* source = gSource.load()) return source->PerfFrequency();
  return 1000000000;
}

void SleepMs(uint32_t ms) {
  if (ClockSource* source = gSource.load()) {
    source->Sleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetClockSource(ClockSource* source) { gSource = source; }

}  // namespace plat
