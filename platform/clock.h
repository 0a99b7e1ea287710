// Clocks: the millisecond clock, the performance counter and sleeping, all injectable.
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start; unsigned 32-bit and wrapping, so take differences
// as unsigned: (now - then).
uint32_t TimeMs();
// A 64-bit counter and its ticks per second.
uint64_t PerfCounter();
uint64_t PerfFrequency();
void SleepMs(uint32_t ms);

// A source of time that tests can put in place of the system's.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual uint32_t TimeMs() = 0;
  virtual uint64_t PerfCounter() = 0;
  virtual uint64_t PerfFrequency() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};
// Installs a clock for every later call; null restores the system clock.
void SetClockSource(ClockSource* source);

// A clock that moves only when told to; sleeping advances it. Thread-safe.
class VirtualClock : public ClockSource {
 public:
  explicit VirtualClock(uint32_t startMs = 0) : ms_(startMs) {}
  uint32_t TimeMs() override { return static_cast<uint32_t>(ms_.load()); }
  uint64_t PerfCounter() override { return ms_.load() * 1000; }
  uint64_t PerfFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override { Advance(ms); }
  void Advance(uint32_t ms) { ms_ += ms; }
  void Set(uint64_t ms) { ms_ = ms; }

 private:
  std::atomic<uint64_t> ms_;
};

}  // namespace plat
