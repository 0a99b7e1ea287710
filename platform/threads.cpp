// Threads, recursive locks and events.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>

#include <chrono>

namespace plat {

// Builds events on a mutex and a condition variable, and threads whose body is held behind such an
// event until resumed. Start makes the thread at once and it waits on resume_, which is manual
// reset, so a Resume that comes before the wait is not lost.
Event::Event(Kind kind, bool signalled) : kind_(kind), signalled_(signalled) {}

void Event::Set() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    signalled_ = true;
  }
  if (kind_ == Kind::AutoReset) changed_.notify_one();
  else changed_.notify_all();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  signalled_ = false;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto ready = [this] { return signalled_ || stopped_; };
  if (timeoutMs == kInfinite) {
    changed_.wait(lock, ready);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return false;
  }
  // Stop wins over a pending signal, which is then left unconsumed.
  if (stopped_) return false;
  // Cleared under the same lock that saw it, so one Set lets one auto-reset waiter through.
  if (kind_ == Kind::AutoReset) signalled_ = false;
  return true;
}

void Event::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

bool Event::Stopped() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return stopped_;
}

Thread::~Thread() {
  // A thread still suspended would never end, so it is let go first and its body runs before the
  // join.
  Resume();
  Join();
}

void Thread::Start(std::function<void()> body, bool suspended) {
  // A second Start waits for the earlier body, since both use the same flag and event.
  Join();
  finished_ = false;
  resume_.Reset();
  if (!suspended) resume_.Set();
  thread_ = std::thread([this, body = std::move(body)] {
    resume_.Wait();
    body();
    finished_ = true;
  });
}

void Thread::Resume() { resume_.Set(); }

void Thread::SetPriority(ThreadPriority priority) {
  if (!thread_.joinable()) return;
  sched_param param{};
  int policy = SCHED_OTHER;
  if (priority == ThreadPriority::Highest) {
    // Real-time scheduling needs privileges; a refusal leaves the normal priority.
    policy = SCHED_RR;
    param.sched_priority = sched_get_priority_min(SCHED_RR);
  }
  pthread_setschedparam(thread_.native_handle(), policy, &param);
}

void Thread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace plat
