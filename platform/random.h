// The project's random generator: 15-bit results (0 to 32767), deterministic from its seed.
#pragma once

#include <cstdint>

namespace plat {

constexpr int kRandomMax = 32767;

// Seeds the generator; the game seeds it with 1 at start, as does the first use.
void SeedRandom(uint32_t seed);
// The next number, 0 to kRandomMax.
int Random();

// Tests may put a sequence of their own in place of the generator; null restores it.
using RandomHook = int (*)();
void SetRandomHook(RandomHook hook);

}  // namespace plat
