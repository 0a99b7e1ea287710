// Periodic timers: callbacks every period on one timer thread of the layer. Kill returns once no
// callback of that timer will start, waiting for a running one unless called from inside it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace plat {

using TimerCallback = std::function<void()>;

class TimerService {
 public:
  virtual ~TimerService() = default;
  // A timer id (nonzero), or 0 when none can be had.
  virtual uint32_t Start(uint32_t periodMs, TimerCallback callback) = 0;
  virtual void Kill(uint32_t id) = 0;
};

// Through the installed service (the layer's timer thread unless a test installed another).
uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback);
void KillPeriodicTimer(uint32_t id);
// Null puts the timer thread back.
void SetTimerService(TimerService* service);
// Ends the timer thread, waiting for a running callback; timers still started are dropped.
void StopTimerThread();

// A service for tests: time moves only by Advance, which runs every callback that falls due,
// in order, on the calling thread.
class ManualTimerService : public TimerService {
 public:
  uint32_t Start(uint32_t periodMs, TimerCallback callback) override;
  void Kill(uint32_t id) override;
  void Advance(uint32_t ms);
  size_t Count();
  uint64_t Now();

 private:
  struct Entry {
    uint32_t period;
    uint64_t due;
    std::shared_ptr<TimerCallback> callback;
  };
  std::mutex mutex_;
  std::condition_variable idle_;
  std::map<uint32_t, Entry> timers_;
  uint32_t nextId_ = 1;
  uint64_t now_ = 0;
  uint32_t running_ = 0;
  std::thread::id runner_;
};

}  // namespace plat
