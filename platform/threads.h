// Threads, recursive locks and events.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/types.h"

namespace plat {

// A critical section: the owning thread may take it again.
class RecursiveLock {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }
  // For std::lock_guard and std::unique_lock.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::recursive_mutex mutex_;
};

// An event that a thread waits on. Auto reset: one waiter is released and the event
// falls back to unsignalled; manual reset: it stays signalled until Reset. Stop ends it:
// every waiter wakes and later waits return false at once.
class Event {
 public:
  enum class Kind { AutoReset, ManualReset };
  explicit Event(Kind kind = Kind::AutoReset, bool signalled = false);

  void Set();
  void Reset();
  // True when the event was signalled; false on time-out or once stopped.
  bool Wait(uint32_t timeoutMs = kInfinite);
  void Stop();
  bool Stopped() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Kind kind_;
  bool signalled_;
  bool stopped_ = false;
};

enum class ThreadPriority { Normal, Highest };

// A thread that may be created suspended and resumed later. Destroying a started thread
// waits for it to end.
class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void Start(std::function<void()> body, bool suspended = false);
  void Resume();
  // A hint to the scheduler; refused priorities are ignored.
  void SetPriority(ThreadPriority priority);
  void Join();
  bool Started() const { return thread_.joinable(); }
  bool Finished() const { return finished_.load(); }

 private:
  std::thread thread_;
  Event resume_{Event::Kind::ManualReset};
  std::atomic<bool> finished_{false};
};

}  // namespace plat
