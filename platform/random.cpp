// The project's random generator: the portable linear congruential generator with 15-bit results.
#include "platform/random.h"

#include <atomic>

namespace plat {
namespace {

std::atomic<uint32_t> gState{1};
std::atomic<RandomHook> gHook{nullptr};

}  // namespace

void SeedRandom(uint32_t seed) { gState = seed; }

int Random() {
  if (RandomHook hook = gHook.load()) return hook();
  uint32_t next = gState.load(std::memory_order_relaxed) * 1103515245u + 12345u;
  gState.store(next, std::memory_order_relaxed);
  return static_cast<int>((next / 65536u) % 32768u);
}

void SetRandomHook(RandomHook hook) { gHook = hook; }

}  // namespace plat
