// The small records of the software lighting: a light sample, a box and a point of renderer space.
#pragma once

#include <cstdint>

// Light levels of one lattice point, per channel, in the order the span functions read them
// (blue, green, red, a spare lane). Light samples hold levels 0 (black) to 63 (full); the span
// functions are given them in 8.8 fixed point (level x 256), where 64 leaves a channel unchanged.
struct TLightSample {
  int16_t blue = 0;
  int16_t green = 0;
  int16_t red = 0;
  int16_t spare = 0;

  bool operator==(const TLightSample&) const = default;
};
static_assert(sizeof(TLightSample) == 8, "four 16-bit lanes");

// The 8.8 sample of row j (0-31) of a 32 x 32 block (a lattice cell) between a top and a
// bottom corner sample.
inline TLightSample BlockRowSample(const TLightSample& top, const TLightSample& bottom, int j) {
  auto lane = [j](int t, int b) { return static_cast<int16_t>(t * 256 + (b - t) * 8 * j); };
  return TLightSample{lane(top.blue, bottom.blue), lane(top.green, bottom.green),
                      lane(top.red, bottom.red), 0};
}

// A box of renderer space: minimum X, Y, Z, then maximum X, Y, Z.
struct TLightBox {
  int32_t minX = 0, minY = 0, minZ = 0;
  int32_t maxX = 0, maxY = 0, maxZ = 0;

  bool operator==(const TLightBox&) const = default;
};
static_assert(sizeof(TLightBox) == 24, "six 32-bit corners");

// A point of renderer space relative to the view centre: X to the right, Y the height, Z the
// depth (see MapToSpace).
struct TLightPoint {
  int32_t x = 0, y = 0, z = 0;
};
