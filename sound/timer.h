// Timer: a periodic timer whose callback runs on the layer's timer thread.
#pragma once

#include <atomic>
#include <cstdint>

class Timer {
 public:
  using Callback = int (*)(void* user);
  Timer() = default;
  ~Timer() { Kill(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // 1 when the timer runs: callback(user) every period.
  int Create(uint32_t periodMs, uint32_t resolutionMs, void* user, Callback callback);
  // Once it returns no callback starts; a running one is waited for, except from inside it.
  void Kill();
  // From inside the callback: no later callback starts, but the timer keeps its id, so the
  // owner's Kill still waits for the running callback to end before it frees what that uses.
  void KillFromCallback();

 private:
  std::atomic<uint32_t> id_{0};
};
