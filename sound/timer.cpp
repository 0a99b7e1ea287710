// Timer over the layer's periodic timers.
#include "sound/timer.h"

#include "platform/sound/timer.h"

// Any running timer is ended first, so a null callback or a failed start returns 0 and leaves none
// running.
int Timer::Create(uint32_t periodMs, uint32_t, void* user, Callback callback) {
  Kill();
  if (!callback) return 0;
  uint32_t id = plat::StartPeriodicTimer(periodMs, [user, callback] { callback(user); });
  id_ = id;
  return id ? 1 : 0;
}

void Timer::Kill() {
  // Swapping in 0 lets one of two overlapping calls kill the id.
  uint32_t id = id_.exchange(0);
  if (id) plat::KillPeriodicTimer(id);
}

void Timer::KillFromCallback() {
  if (uint32_t id = id_.load()) plat::KillPeriodicTimer(id);
}
