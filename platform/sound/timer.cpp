// The timer thread: one thread runs every periodic timer's callback when it falls due.
#include "platform/sound/timer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

// Runs periodic callbacks, either on one background thread that sleeps until the earliest due time
// or, for tests, on the thread that advances a hand-driven clock. The free functions go to the
// service in gInstalled, or to the thread service when that is null. Both services keep their
// timers in a map under a mutex and release it while a callback runs, so the callback can itself
// call Start. running_ holds the id of the callback in progress, and a Kill from another thread
// waits on idle_ until it changes.
class ThreadTimerService : public TimerService {
 public:
  uint32_t Start(uint32_t periodMs, TimerCallback callback) override {
    if (periodMs == 0 || !callback) return 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // The first timer makes the thread. Run locks mutex_ before anything else, so it cannot look
    // at the map until this call has added its entry.
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    uint32_t id = nextId_++;
    // Zero means failure to callers and no callback in running_, so the counter skips it when it
    // wraps.
    if (nextId_ == 0) nextId_ = 1;
    timers_[id] = {periodMs, Clock::now() + std::chrono::milliseconds(periodMs),
                   std::make_shared<TimerCallback>(std::move(callback))};
    changed_.notify_all();
    return id;
  }

  void Kill(uint32_t id) override {
    std::unique_lock<std::mutex> lock(mutex_);
    timers_.erase(id);
    changed_.notify_all();
    // Waiting here would be waiting for the callback that is making this call.
    if (std::this_thread::get_id() == thread_.get_id()) return;  // from inside a callback
    idle_.wait(lock, [&] { return running_ != id; });
  }

  void Stop() {
    std::thread thread;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
      stop_ = true;
      timers_.clear();
      changed_.notify_all();
      thread.swap(thread_);
    }
    // Joined with the mutex released, because Run must take it again to see stop_.
    thread.join();
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    uint32_t period;
    Clock::time_point due;
    std::shared_ptr<TimerCallback> callback;
  };

  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      auto next = timers_.end();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (next == timers_.end() || it->second.due < next->second.due) next = it;
      if (next == timers_.end()) {
        changed_.wait(lock);
        continue;
      }
      // The due time is copied: a Kill during the wait erases the entry it belongs to.
      Clock::time_point due = next->second.due;
      if (Clock::now() < due) {
        changed_.wait_until(lock, due);
        continue;
      }
      uint32_t id = next->first;
      Entry& entry = next->second;
      // Stepping from the due time, not from now, avoids drift. With a 50 ms period, a tick due at
      // 100 and run at 103 is next due at 150; run at 170, it is next due at 220.
      entry.due += std::chrono::milliseconds(entry.period);
      // A tick that fell behind is not made up for: the next one is a period from now.
      if (entry.due < Clock::now())
        entry.due = Clock::now() + std::chrono::milliseconds(entry.period);
      // The shared copy keeps the function alive if the callback kills its own timer and so erases
      // the entry.
      std::shared_ptr<TimerCallback> callback = entry.callback;
      running_ = id;
      lock.unlock();
      (*callback)();
      lock.lock();
      running_ = 0;
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable idle_;
  std::map<uint32_t, Entry> timers_;
  uint32_t nextId_ = 1;
  uint32_t running_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

ThreadTimerService& TimerThread() {
  // Never destroyed: its thread is ended by StopTimerThread (at exit at the latest).
  static ThreadTimerService* service = [] {
    auto* made = new ThreadTimerService;
    std::atexit(StopTimerThread);
    return made;
  }();
  return *service;
}

std::atomic<TimerService*> gInstalled{nullptr};

TimerService& Active() {
  TimerService* installed = gInstalled.load();
  return installed ? *installed : TimerThread();
}

}  // namespace

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback) {
  return Active().Start(periodMs, std::move(callback));
}

// Ids mean something only to the service that gave them, so kill a timer while that service is
// still the active one.
void KillPeriodicTimer(uint32_t id) {
  if (id) Active().Kill(id);
}

void SetTimerService(TimerService* service) { gInstalled = service; }

void StopTimerThread() { TimerThread().Stop(); }

uint32_t ManualTimerService::Start(uint32_t periodMs, TimerCallback callback) {
  if (periodMs == 0 || !callback) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t id = nextId_++;
  timers_[id] = {periodMs, now_ + periodMs, std::make_shared<TimerCallback>(std::move(callback))};
  return id;
}

void ManualTimerService::Kill(uint32_t id) {
  std::unique_lock<std::mutex> lock(mutex_);
  timers_.erase(id);
  if (std::this_thread::get_id() == runner_) return;
  idle_.wait(lock, [&] { return running_ != id; });
}

// The earliest due timer is picked afresh after each callback: from time 0, Advance(100) runs
// timers of 30 and 50 ms at 30, 50, 60, 90 and 100. Equal due times go by lower id. A timer
// started by a callback also runs in this call if it falls due by the target.
void ManualTimerService::Advance(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  uint64_t target = now_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
        next = it;
    if (next == timers_.end()) break;
    now_ = next->second.due;
    next->second.due += next->second.period;
    uint32_t id = next->first;
    std::shared_ptr<TimerCallback> callback = next->second.callback;
    running_ = id;
    runner_ = std::this_thread::get_id();
    lock.unlock();
    (*callback)();
    lock.lock();
    running_ = 0;
    runner_ = {};
    idle_.notify_all();
  }
  now_ = target;
}

size_t ManualTimerService::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return timers_.size();
}

uint64_t ManualTimerService::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return now_;
}

}  // namespace plat
