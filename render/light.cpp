// The light classes: distance approximation, channel levels, the three kinds' set-up and point
// lighting, and the rectangle and segment tests.
#include "render/light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "render/lattice_noise.h"

namespace {

// Appends a box; a full list grows by 4 boxes.
void AppendBox(std::vector<TLightBox>& list, const TLightBox& box) {
  if (list.size() == list.capacity()) list.reserve(list.capacity() + 4);
  list.push_back(box);
}

// Colour mode 2 turns the colour into its grey (the sum taken at extended precision), 3 into
// white; 1 keeps it.
void ApplyColourMode(int mode, float& red, float& green, float& blue) {
  // Any mode other than grey and white leaves the colour as it came.
  if (mode == kLightGrey) {
    long double grey = static_cast<long double>(0.299f) * red +
                       static_cast<long double>(0.587f) * green +
                       static_cast<long double>(0.114f) * blue;
    red = green = blue = static_cast<float>(grey);
  } else if (mode == kLightWhite) {
    red = green = blue = 1.0f;
  }
}

// A channel's level from a value of 0 to 1 (and a little beyond): trunc(value x 63 + 0.5),
// kept within 0-63 so that a bright colour or ambient never wraps the pixel's channel bits.
int16_t Level(double value) {
  // 0.5 gives trunc(31.5 + 0.5) = 32. The negated test below also sends a NaN to 0.
  double level = std::trunc(value * 63.0 + 0.5);
  if (!(level > 0.0)) return 0;
  return static_cast<int16_t>(std::min(level, 63.0));
}

struct Levels {
  int16_t red, green, blue;
};

// The base is added to every channel whatever the colour, and clamping comes last: strength 0.5,
// red 1 and base 0.1 give 0.6 x 63 + 0.5, so level 38.
Levels ChannelLevels(double strength, double base, float red, float green, float blue) {
  return {Level(strength * red + base), Level(strength * green + base),
          Level(strength * blue + base)};
}

// Raises the levels by the sample: a level not above the sample's takes the sample's. False
// when none was above (the caller then leaves the sample alone).
bool RaiseLevels(const TLightSample& sample, Levels& levels) {
  // The result is a maximum per channel, so overlapping lights do not add up: levels (20, 30, 0)
  // over a sample of (40, 10, 0) become (40, 30, 0). Only `levels` changes here; the sample waits
  // for Store, so a caller can still drop the light afterwards.
  bool above = false;
  auto raise = [&](int16_t& level, int16_t current) {
    if (level > current)
      above = true;
    else
      level = current;
  };
  raise(levels.red, sample.red);
  raise(levels.green, sample.green);
  raise(levels.blue, sample.blue);
  return above;
}

int Store(TLightSample& sample, const Levels& levels) {
  sample.red = levels.red;
  sample.green = levels.green;
  sample.blue = levels.blue;
  // 1 means that all three channels are full and RaiseLevels can lift this sample no further.
  return levels.red == 63 && levels.green == 63 && levels.blue == 63 ? 1 : 0;
}

// 0 comes back both when nothing was raised and when the raised sample is not yet full, so the
// result does not tell whether the sample changed.
int RaiseSample(TLightSample& sample, Levels levels) {
  if (!RaiseLevels(sample, levels)) return 0;
  return Store(sample, levels);
}

// Saturates instead of wrapping, so a huge difference keeps its sign.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int DistanceTo(int32_t x, int32_t y, int32_t z, const TLightPoint& point) {
  // Widened before subtracting, since two 32-bit coordinates can differ by more than 32 bits hold.
  return LightDistance(x - int64_t{point.x}, y - int64_t{point.y}, z - int64_t{point.z});
}

// The rectangle test shared by the kinds: the light at (lx, ly, lz) with radius r against the
// rectangle that the box spans in the plane. Sums are taken in 64 bits.
int LightReachesRect(int64_t lx, int64_t ly, int64_t lz, int64_t r, const TLightBox& box, int axis,
                     int64_t c) {
  // U and V are the two axes that lie in the plane; the box's extent along `axis` itself is not
  // looked at. The light's sphere cuts the plane in a circle, and the rectangle is tested against
  // that circle.
  int64_t lightU, lightV, minU, maxU, minV, maxV;
  if (axis == 0) {
    lightU = lz, lightV = ly, minU = box.minZ, maxU = box.maxZ, minV = box.minY, maxV = box.maxY;
  } else if (axis == 1) {
    lightU = lx, lightV = lz, minU = box.minX, maxU = box.maxX, minV = box.minZ, maxV = box.maxZ;
  } else {
    lightU = lx, lightV = ly, minU = box.minX, maxU = box.maxX, minV = box.minY, maxV = box.maxY;
  }
  // Each value is the gap from the light to one side, positive when the light lies beyond that
  // side.
  const int64_t uLow = minU - lightU, uHigh = lightU - maxU;
  const int64_t vHigh = lightV - maxV, vLow = minV - lightV;
  const bool outsideU = uLow > 0 || uHigh > 0;
  const bool outsideV = vHigh > 0 || vLow > 0;
  if (!outsideU && !outsideV) return 1;
  // The callers turn away c > r beforehand, which keeps this from going negative under the square
  // root. With r = 100 and c = 60 it is 6400, a circle of radius 80.
  const int64_t circle = r * r - c * c;
  const int64_t m = static_cast<int64_t>(std::sqrt(static_cast<double>(circle)));
  if (uLow > m || uHigh > m || vHigh > m || vLow > m) return 0;
  // The light is level with the rectangle along U, so the nearest point lies straight across on V,
  // and that gap was just found to be within m.
  if (!outsideU) return 1;
  if (!outsideV) return uLow >= m && uHigh >= m ? 0 : 1;
  // The far sides of a wide box lie up to 2^33 away: squares in 128 bits.
  auto inside = [&](int64_t u, int64_t v) {
    // Past both ranges the nearest point is a corner, and a gap within m on each axis is not
    // enough. With a circle of 6400, gaps of 48 and 64 give 2304 + 4096 = 6400: the corner lies
    // exactly on the circle and does not count.
    return static_cast<__int128>(u) * u + static_cast<__int128>(v) * v < circle;
  };
  return inside(uHigh, vHigh) || inside(uHigh, vLow) || inside(uLow, vLow) || inside(uLow, vHigh)
             ? 1
             : 0;
}

// |light coordinate on the axis - plane|.
int64_t PlaneDistance(int32_t x, int32_t y, int32_t z, int axis, int plane) {
  // Any axis other than 0 and 1 is taken as z, matching the last branch of LightReachesRect.
  int64_t coordinate = axis == 0 ? x : axis == 1 ? y : z;
  return std::llabs(coordinate - plane);
}

}  // namespace

// For points of the light's own owner: with shadeOwner set, one of these boxes on the way to the
// light is enough to block it.
void TLightOccluders::AddOwnerOccluder(const TLightBox& box) { AppendBox(ownerBoxes, box); }
// For points of other owners: the light gets to them only along a line that crosses at least one
// of these boxes.
void TLightOccluders::AddOpening(const TLightBox& box) { AppendBox(openings, box); }

int LightDistance(int64_t dx, int64_t dy, int64_t dz) {
  // The three swaps order the differences from largest to smallest, because each weight belongs to
  // a rank and not to an axis.
  int64_t a = std::llabs(dx), b = std::llabs(dy), c = std::llabs(dz);
  if (a < b) std::swap(a, b);
  if (b < c) std::swap(b, c);
  if (a < b) std::swap(a, b);
  // The weights are about 0.94, 0.39 and 0.30 in 16-bit fixed point, so the result only
  // approximates the true length: (300, 400, 0) gives 492 and not 500, and 100 along a single axis
  // gives 93.
  return Clamp32((61591 * a + 25513 * b + 19576 * c) / 65536);
}

int SegmentHitsBox(const TLightBox& box, const TLightPoint& point, const TLightPoint& delta) {
  // Positions along the segment run from 0 at the point to 1 at point + delta. Starting exit at 1
  // makes boxes beyond the far end miss.
  float enter = -1e8f, exit = 1.0f;
  const int32_t mins[3] = {box.minX, box.minY, box.minZ};
  const int32_t maxs[3] = {box.maxX, box.maxY, box.maxZ};
  const int32_t starts[3] = {point.x, point.y, point.z};
  const int32_t deltas[3] = {delta.x, delta.y, delta.z};
  for (int axis = 0; axis < 3; ++axis) {
    // The segment does not move along this axis, so there is nothing to divide by: it either stays
    // between the two faces throughout or can never hit.
    if (deltas[axis] == 0) {
      if (starts[axis] < mins[axis] || starts[axis] > maxs[axis]) return 0;
      continue;
    }
    const float inverse = 1.0f / static_cast<float>(deltas[axis]);
    float t1 = static_cast<float>(int64_t{mins[axis]} - starts[axis]) * inverse;
    float t2 = static_cast<float>(int64_t{maxs[axis]} - starts[axis]) * inverse;
    // With a negative delta the max face is met before the min face.
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
    // The box is hit only while the spans of all axes overlap. With delta 100 from 0, a box at
    // 40..60 gives 0.4..0.6, while one at 120..140 enters at 1.2, past the exit of 1. An exit
    // below 0 means the box lies behind the point. Touching a face counts as a hit.
    if (enter > exit || exit < 0.0f) return 0;
  }
  return 1;
}

void CNormalLight::Setup(const TLightInfo& info) {
  info_ = info;
  ApplyColourMode(info_.colourMode, info_.red, info_.green, info_.blue);
  const int64_t width = int64_t{info_.innerRadius} - info_.outerRadius;
  // Negative when the outer radius is the larger, to match the negative d - outerRadius in
  // ApplyToPoint: radii 100 and 200 give -0.01, and distance 150 gives -50 x -0.01 = 0.5. With
  // equal radii the 0 is never used, as every distance inside the outer radius then has full
  // strength.
  info_.falloff = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  enabled_ = 1;
}

int CNormalLight::ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                               TLightSample& sample) {
  if (!enabled_) return 0;
  // Runs from the point to the light, so that SegmentHitsBox looks only at boxes between the two.
  const TLightPoint delta = {Clamp32(int64_t{info_.x} - point.x),
                             Clamp32(int64_t{info_.y} - point.y),
                             Clamp32(int64_t{info_.z} - point.z)};
  const int d = DistanceTo(info_.x, info_.y, info_.z, point);
  if (d >= info_.outerRadius) return 0;
  const double strength =
      d < info_.innerRadius
          ? double{context.scale}
          : static_cast<double>(int64_t{d} - info_.outerRadius) * info_.falloff * context.scale;
  Levels levels;
  // For owner 0 in this mode the light fills the gap between ambient and scale instead of starting
  // from nothing: at scale 1, base 0, ambient 0.25, full colour and strength 0.5, the value is 0.5
  // x 0.75 + 0.25 = 0.625, level 39.
  if (context.owner == 0 && context.ambientMode == 1) {
    auto blend = [&](float colour, float ambient) {
      return Level(strength * colour * (double{context.scale} - ambient) + context.base + ambient);
    };
    levels = {blend(info_.red, context.ambientRed), blend(info_.green, context.ambientGreen),
              blend(info_.blue, context.ambientBlue)};
  } else {
    levels = ChannelLevels(strength, context.base, info_.red, info_.green, info_.blue);
  }
  // Done ahead of the box tests, so that a light which would change nothing skips them. The sample
  // itself stays untouched until Store, because those tests can still reject the light.
  if (!RaiseLevels(sample, levels)) return 0;
  // A light without an owner skips all box tests and shines through everything.
  if (info_.owner != kNoLightOwner) {
    static const TLightOccluders kNone;
    // Without occluder lists the empty ones stand in: the owner's points are then never shaded,
    // and points of others get nothing, as there is no opening to pass.
    const TLightOccluders& lists = occluders_ ? *occluders_ : kNone;
    if (context.owner == info_.owner) {
      if (info_.shadeOwner)
        for (auto box = lists.ownerBoxes.rbegin(); box != lists.ownerBoxes.rend(); ++box)
          if (SegmentHitsBox(*box, point, delta)) return 0;
    } else {
      // Points of another owner need both the flag and an opening on the line to the light.
      if (!info_.lightOthers) return 0;
      bool through = false;
      for (auto box = lists.openings.rbegin(); box != lists.openings.rend() && !through; ++box)
        through = SegmentHitsBox(*box, point, delta) != 0;
      if (!through) return 0;
    }
  }
  return Store(sample, levels);
}

int CNormalLight::ReachesRect(const TLightBox& box, int axis, int plane) {
  const int64_t c = PlaneDistance(info_.x, info_.y, info_.z, axis, plane);
  const int64_t r = info_.outerRadius;
  // The answer is kept in enabled_, which ApplyToPoint obeys, so this belongs before the points of
  // the same rectangle. The old value is not consulted: a light switched off for one rectangle can
  // come back for the next.
  enabled_ = c > r ? 0 : LightReachesRect(info_.x, info_.y, info_.z, r, box, axis, c);
  return enabled_;
}

void CShockwaveLight::Setup(const TShockwaveInfo& info) {
  // Worked out in a copy; info_ takes it over only at the end, when the wave is still running.
  TShockwaveInfo block = info;
  ApplyColourMode(block.colourMode, block.red, block.green, block.blue);
  // The wave is over. The radius of -1 is needed besides enabled_, because ReachesRect sets
  // enabled_ afresh and could otherwise revive it.
  if (int64_t{block.fullTime} + block.fadeTime < block.time) {
    info_.radius = info_.innerEdge = info_.outerEdge = -1;
    enabled_ = 0;
    return;
  }
  block.radius = Clamp32(int64_t{block.speed} * block.time);
  block.innerEdge = Clamp32(int64_t{block.radius} - block.halfWidth);
  block.outerEdge = Clamp32(int64_t{block.radius} + block.halfWidth);
  // With fullTime 1000 and fadeTime 500, time 1250 leaves half the colour and time 1500 none. This
  // has to follow ApplyColourMode, since white mode would set the faded channels back to 1.
  if (block.time > block.fullTime && block.fadeTime != 0) {
    const float fade = 1.0f - static_cast<float>(int64_t{block.time} - block.fullTime) /
                                  static_cast<float>(block.fadeTime);
    block.red *= fade;
    block.green *= fade;
    block.blue *= fade;
  }
  // With no width both edges equal the radius, and the strict ring test in ApplyToPoint then lets
  // no point through, so the 0 is never used.
  block.inverseHalfWidth = block.halfWidth != 0 ? 1.0f / static_cast<float>(block.halfWidth) : 0.0f;
  enabled_ = 1;
  info_ = block;
}

int CShockwaveLight::ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                                  TLightSample& sample) {
  if (info_.owner != kNoLightOwner && !info_.lightOthers && context.owner != info_.owner) return 0;
  if (!enabled_ || info_.radius < 0) return 0;
  const int d = DistanceTo(info_.x, info_.y, info_.z, point);
  // Both edges are excluded; the strength would be 0 there anyway.
  if (!(info_.innerEdge < d && d < info_.outerEdge)) return 0;
  // Strength climbs from 0 at the inner edge to 1 at the radius and falls to 0 at the outer edge:
  // radius 500 with half-width 100 gives 0.5 at distance 450 and again at 550.
  const double tent =
      d < info_.radius ? static_cast<double>(int64_t{d} - info_.innerEdge) * info_.inverseHalfWidth
                       : static_cast<double>(int64_t{info_.outerEdge} - d) * info_.inverseHalfWidth;
  return RaiseSample(sample, ChannelLevels(tent * context.scale, context.base, info_.red,
                                           info_.green, info_.blue));
}

int CShockwaveLight::ReachesRect(const TLightBox& box, int axis, int plane) {
  if (info_.radius < 0) return enabled_ = 0;
  const int64_t c = PlaneDistance(info_.x, info_.y, info_.z, axis, plane);
  if (c < info_.innerEdge || c > info_.outerEdge) return enabled_ = 0;
  enabled_ = LightReachesRect(info_.x, info_.y, info_.z, info_.outerEdge, box, axis, c);
  return enabled_;
}

void CNoiseLight::Setup(const TNoiseLightInfo& info) {
  info_ = info;
  ApplyColourMode(info_.colourMode, info_.red, info_.green, info_.blue);
  // A period of 0 gives 0, which pins that coordinate to 0 so the pattern does not vary along the
  // axis. The time phase below does the same and the pattern stands still.
  auto inverse = [](int32_t period) {
    return period != 0 ? 1.0f / static_cast<float>(period) : 0.0f;
  };
  info_.inversePeriodX = inverse(info_.periodX);
  info_.inversePeriodY = inverse(info_.periodY);
  info_.inversePeriodZ = inverse(info_.periodZ);
  info_.timePhase = info_.timePeriod != 0
                        ? static_cast<float>(info_.time) / static_cast<float>(info_.timePeriod)
                        : 0.0f;
  enabled_ = 1;
}

int CNoiseLight::ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                              TLightSample& sample) {
  if (!enabled_) return 0;
  if (info_.owner != kNoLightOwner && !info_.lightOthers && context.owner != info_.owner) return 0;
  const int d = DistanceTo(info_.x, info_.y, info_.z, point);
  // The radius is a hard cut: inside it the distance has no effect on the strength.
  if (d >= info_.radius) return 0;
  // A period of 64 puts x = 96 with no offset at 1.5, midway between two lattice corners. The time
  // phase is the fourth coordinate, so the pattern changes over time without sliding sideways.
  float noise =
      FractalNoise4(static_cast<float>(int64_t{point.x} + info_.offsetX) * info_.inversePeriodX,
                    static_cast<float>(int64_t{point.y} + info_.offsetY) * info_.inversePeriodY,
                    static_cast<float>(int64_t{point.z} + info_.offsetZ) * info_.inversePeriodZ,
                    info_.timePhase, 2);
  // Two octaves can add up to about 1.46, so the sum has to be cut back to 1.
  noise = std::clamp(noise, 0.0f, 1.0f);
  const Levels levels = ChannelLevels(double{noise} * context.scale, context.base, info_.red,
                                      info_.green, info_.blue);
  // Replacing writes the levels even where they are darker than the sample, and gives 1 whether or
  // not they are full.
  if (info_.replace) {
    Store(sample, levels);
    return 1;
  }
  return RaiseSample(sample, levels);
}

int CNoiseLight::ReachesRect(const TLightBox& box, int axis, int plane) {
  const int64_t c = PlaneDistance(info_.x, info_.y, info_.z, axis, plane);
  const int64_t r = info_.radius;
  // As with CNormalLight, the c > r test also keeps LightReachesRect from taking the root of a
  // negative number, and the result decides whether ApplyToPoint does anything.
  enabled_ = c > r ? 0 : LightReachesRect(info_.x, info_.y, info_.z, r, box, axis, c);
  return enabled_;
}
