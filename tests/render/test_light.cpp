// Light classes: the distance approximation, each kind's light at chosen points, raising the
// sample, owners and occluders, and the rectangle and segment tests.
#include <gtest/gtest.h>

#include "render/light.h"

namespace {

// Blend mode 0 as the manager hands it to the lights: base 0.5, scale 0.5.
TLightContext Mode0(int owner = 1) {
  TLightContext context;
  context.owner = owner;
  context.ambientMode = 2;
  context.base = 0.5f;
  context.scale = 0.5f;
  return context;
}

TLightSample Grey(int level) {
  return {static_cast<int16_t>(level), static_cast<int16_t>(level), static_cast<int16_t>(level), 0};
}

TLightInfo WhiteLight(int inner, int outer) {
  TLightInfo info;
  info.innerRadius = inner;
  info.outerRadius = outer;
  return info;
}

TEST(LightDistance, ApproximatesByOrderedDifferences) {
  EXPECT_EQ(LightDistance(100, 0, 0), 93);
  EXPECT_EQ(LightDistance(0, -100, 0), 93);
  EXPECT_EQ(LightDistance(100, 100, 100), 162);
  EXPECT_EQ(LightDistance(3, 4, 0), 4);
  EXPECT_EQ(LightDistance(0, -4, 3), 4);
  // Renderer-space differences reach about 98,000: the sum passes 2^31 and is kept in 64 bits.
  EXPECT_EQ(LightDistance(98000, 98000, 98000), 159525);
  EXPECT_EQ(LightDistance(-98000, 0, 0), 92100);
}

TEST(NormalLight, LevelsAtChosenDistances) {
  struct Case {
    int dx;
    int level;  // -1: no light
  };
  // Inner 140, outer 190: d = 93 is inside; 149 gives d = 140 (falloff branch, strength 1);
  // 176 gives d = 165 (strength 0.5, (0.25 + 0.5) x 63 + 0.5 = 47.75); 203 gives d = 190.
  const Case cases[] = {{100, 63}, {149, 63}, {176, 47}, {203, -1}, {-176, 47}};
  for (const Case& c : cases) {
    CNormalLight light(nullptr);
    light.Setup(WhiteLight(140, 190));
    TLightSample sample = Grey(0);
    TLightPoint point = {-c.dx, 0, 0};
    int full = light.ApplyToPoint(point, Mode0(), sample);
    if (c.level < 0) {
      EXPECT_EQ(full, 0);
      EXPECT_EQ(sample, Grey(0)) << c.dx;
    } else {
      EXPECT_EQ(sample, Grey(c.level)) << c.dx;
      EXPECT_EQ(full, c.level == 63 ? 1 : 0) << c.dx;
    }
  }
}

TEST(NormalLight, RaisesOnlyChannelsBelowItsLevels) {
  CNormalLight light(nullptr);
  TLightInfo info = WhiteLight(140, 190);
  info.red = 1.0f, info.green = 0.0f, info.blue = 0.0f;
  light.Setup(info);
  TLightPoint point = {-176, 0, 0};  // red 47, green and blue 32 (the base alone)
  TLightSample sample = {40, 32, 50, 0};
  EXPECT_EQ(light.ApplyToPoint(point, Mode0(), sample), 0);
  EXPECT_EQ(sample, (TLightSample{40, 32, 50, 0}));  // nothing rose
  sample = {40, 10, 20, 0};
  EXPECT_EQ(light.ApplyToPoint(point, Mode0(), sample), 0);
  EXPECT_EQ(sample, (TLightSample{40, 32, 47, 0}));
  // All three at 63: the caller stops asking.
  light.Setup(WhiteLight(140, 190));
  sample = Grey(0);
  EXPECT_EQ(light.ApplyToPoint({0, 0, 0}, Mode0(), sample), 1);
  EXPECT_EQ(sample, Grey(63));
}

TEST(NormalLight, FarPointsGetNoLight) {
  // A point 98,000 away on each axis: a 32-bit sum would wrap and could land inside the radius.
  CNormalLight light(nullptr);
  light.Setup(WhiteLight(140, 190));
  for (TLightPoint point : {TLightPoint{98000, 98000, 98000}, TLightPoint{-98000, 98000, -98000},
                            TLightPoint{40000, 40000, 40000}}) {
    TLightSample sample = Grey(0);
    EXPECT_EQ(light.ApplyToPoint(point, Mode0(), sample), 0);
    EXPECT_EQ(sample, Grey(0));
  }
}

TEST(NormalLight, BrightColoursAreClampedToFullLevel) {
  // Colour 2.0 would give trunc((0.5 x 2 + 0.5) x 63 + 0.5) = 95: above the channel's range,
  // which would wrap the pixel's channel bits in the spans. It is kept at 63.
  CNormalLight light(nullptr);
  TLightInfo info = WhiteLight(140, 190);
  info.red = info.green = info.blue = 2.0f;
  light.Setup(info);
  TLightSample sample = Grey(0);
  EXPECT_EQ(light.ApplyToPoint({0, 0, 0}, Mode0(), sample), 1);
  EXPECT_EQ(sample, Grey(63));
  // Ground lit by a bright ambient colour (ambient mode 1): (0 + 0.5 + 1.5) x 63 + 0.5 = 126,
  // also kept at 63.
  info.red = info.green = info.blue = 0.0f;
  light.Setup(info);
  TLightContext ground = Mode0(0);
  ground.ambientMode = 1;
  ground.ambientRed = ground.ambientGreen = ground.ambientBlue = 1.5f;
  sample = Grey(0);
  light.ApplyToPoint({0, 0, 0}, ground, sample);
  EXPECT_EQ(sample, Grey(63));
}

TEST(NormalLight, GroundUnderColouredAmbientBlendsFromTheAmbient) {
  CNormalLight light(nullptr);
  light.Setup(WhiteLight(140, 190));
  TLightContext ground = Mode0(0);
  ground.ambientMode = 1;
  ground.ambientRed = 0.25f;  // ambient 0.5 x scale 0.5
  TLightSample sample = Grey(0);
  // d = 165: s = 0.25; red (0.25 x (0.5 - 0.25) + 0.5 + 0.25) x 63 + 0.5 = 51.69; green and
  // blue (0.25 x 0.5 + 0.5) x 63 + 0.5 = 39.875.
  light.ApplyToPoint({-176, 0, 0}, ground, sample);
  EXPECT_EQ(sample, (TLightSample{39, 39, 51, 0}));
}

TEST(NormalLight, ColourModesGreyAndWhite) {
  CNormalLight light(nullptr);
  TLightInfo info = WhiteLight(140, 190);
  info.red = 1.0f, info.green = 0.0f, info.blue = 0.0f;
  info.colourMode = kLightGrey;
  light.Setup(info);
  EXPECT_FLOAT_EQ(light.GetInfo().green, 0.299f);
  EXPECT_FLOAT_EQ(light.GetInfo().blue, 0.299f);
  info.colourMode = kLightWhite;
  light.Setup(info);
  EXPECT_EQ(light.GetInfo().green, 1.0f);
  EXPECT_FLOAT_EQ(light.GetInfo().falloff, -0.02f);
}

TEST(NormalLight, OwnedLightsObeyTheOccluderLists) {
  TLightOccluders lists;
  CNormalLight light(&lists);
  TLightInfo info = WhiteLight(140, 190);
  info.owner = 7;
  info.shadeOwner = 1;
  light.Setup(info);
  const TLightPoint point = {-100, 0, 0};
  auto lit = [&](int owner) {
    TLightSample sample = Grey(0);
    light.ApplyToPoint(point, Mode0(owner), sample);
    return sample.red;
  };
  EXPECT_EQ(lit(7), 63);                                 // no box between
  EXPECT_EQ(lit(3), 0);                                  // another surface: light-others clear
  lists.AddOwnerOccluder({-60, -10, -10, -40, 10, 10});  // on the segment to the light
  EXPECT_EQ(lit(7), 0);
  lists.AddOwnerOccluder({-60, 50, -10, -40, 60, 10});  // the last box first: still shaded
  EXPECT_EQ(lit(7), 0);
  info.lightOthers = 1;
  light.Setup(info);
  EXPECT_EQ(lit(3), 0);  // no opening
  lists.AddOpening({-30, -5, -5, -20, 5, 5});
  EXPECT_EQ(lit(3), 63);
  // An owner of -1 ignores the lists and the switches.
  info.owner = kNoLightOwner;
  light.Setup(info);
  EXPECT_EQ(lit(7), 63);
  // The lists grow by four boxes.
  for (int i = 0; i < 3; ++i) lists.AddOpening({});
  EXPECT_EQ(lists.openings.capacity(), 4u);
  lists.AddOpening({});
  EXPECT_EQ(lists.openings.capacity(), 8u);
}

TShockwaveInfo Wave() {
  TShockwaveInfo info;
  info.halfWidth = 20;
  info.speed = 10;
  info.time = 10;  // radius 100, ring 80 .. 120
  info.fullTime = 10;
  info.fadeTime = 5;
  return info;
}

TEST(ShockwaveLight, TentPeaksAtTheRadius) {
  CShockwaveLight light(nullptr);
  light.Setup(Wave());
  EXPECT_EQ(light.GetInfo().radius, 100);
  struct Case {
    int x, level;
  };
  // LightDistance(x, 0, 0) = x x 61591 / 65536: 107 -> 100 (peak), 96 -> 90 (tent 0.5),
  // 85 -> 79 (outside the ring), 128 -> 120 (the outer edge itself: outside).
  const Case cases[] = {{107, 63}, {96, 47}, {85, -1}, {128, -1}};
  for (const Case& c : cases) {
    TLightSample sample = Grey(0);
    int full = light.ApplyToPoint({c.x, 0, 0}, Mode0(), sample);
    EXPECT_EQ(sample, Grey(c.level < 0 ? 0 : c.level)) << c.x;
    EXPECT_EQ(full, c.level == 63 ? 1 : 0) << c.x;
  }
}

TEST(ShockwaveLight, FadesAndEnds) {
  CShockwaveLight light(nullptr);
  TShockwaveInfo info = Wave();
  info.time = 15;  // full + fade: colour factor 0, the base level alone
  info.speed = 7;  // radius 105
  light.Setup(info);
  EXPECT_EQ(light.IsEnabled(), 1);
  TLightSample sample = Grey(0);
  light.ApplyToPoint({112, 0, 0}, Mode0(), sample);  // d = 105
  EXPECT_EQ(sample, Grey(32));
  info.time = 16;
  light.Setup(info);
  EXPECT_EQ(light.IsEnabled(), 0);
  EXPECT_EQ(light.GetInfo().radius, -1);
  sample = Grey(0);
  EXPECT_EQ(light.ApplyToPoint({112, 0, 0}, Mode0(), sample), 0);
  EXPECT_EQ(sample, Grey(0));
  EXPECT_EQ(light.ReachesRect({-500, -500, -500, 500, 500, 500}, 2, 0), 0);
}

TEST(NoiseLight, NoiseIsClampedAndReplaceOverwrites) {
  CNoiseLight light(nullptr);
  TNoiseLightInfo info;
  info.radius = 200;
  info.periodX = info.periodY = info.periodZ = 16;
  info.timePeriod = 10;
  light.Setup(info);
  for (int x = -150; x <= 150; x += 7) {
    TLightSample sample = Grey(0);
    light.ApplyToPoint({x, 0, x / 2}, Mode0(), sample);
    EXPECT_GE(sample.red, 32);  // the base at least, at most base + scale
    EXPECT_LE(sample.red, 63);
  }
  TLightSample sample = Grey(0);
  EXPECT_EQ(light.ApplyToPoint({300, 0, 0}, Mode0(), sample), 0);  // outside the radius
  // With replace the levels are written over a brighter sample, and further lights are not asked.
  TLightSample raised = Grey(0);
  light.ApplyToPoint({3, 0, 9}, Mode0(), raised);
  info.replace = 1;
  light.Setup(info);
  sample = {63, 63, 63, 5};
  EXPECT_EQ(light.ApplyToPoint({3, 0, 9}, Mode0(), sample), 1);
  EXPECT_EQ(sample, (TLightSample{raised.blue, raised.green, raised.red, 5}));
  // Periods of 0 are kept as a factor of 0, never a division by zero.
  info.periodX = info.periodY = info.periodZ = info.timePeriod = 0;
  light.Setup(info);
  EXPECT_EQ(light.GetInfo().inversePeriodX, 0.0f);
  EXPECT_EQ(light.GetInfo().timePhase, 0.0f);
  sample = Grey(0);
  light.ApplyToPoint({5, 5, 5}, Mode0(), sample);
  EXPECT_GE(sample.red, 32);
  EXPECT_LE(sample.red, 63);
}

TEST(LightReachesRect, CasesOnThePlane) {
  CNormalLight light(nullptr);
  TLightInfo info = WhiteLight(50, 100);
  light.Setup(info);  // at the origin
  struct Case {
    TLightBox box;
    int axis, plane, reached;
  };
  const Case cases[] = {
      {{-10, -10, -10, 10, 10, 10}, 2, 0, 1},   // over the rectangle
      {{100, 0, 0, 150, 10, 0}, 2, 0, 1},       // outside along U by exactly R (c = 0)
      {{101, 0, 0, 150, 10, 0}, 2, 0, 0},       // one further
      {{0, 100, 0, 10, 150, 0}, 2, 0, 1},       // outside along V by exactly R
      {{-10, -10, 0, 10, 10, 0}, 2, 101, 0},    // plane beyond the radius
      {{-10, -10, 0, 10, 10, 0}, 2, 100, 1},    // plane at the radius, light over the box
      {{70, 70, 0, 90, 90, 0}, 2, 0, 1},        // corner at 99.0 < 100
      {{71, 71, 0, 90, 90, 0}, 2, 0, 0},        // corner at 100.4
      {{-10, -10, -10, 10, 10, 10}, 0, 60, 1},  // plane X = 60
      {{0, 0, 81, 10, 10, 90}, 0, 60, 0},       // circle radius 80 there
      {{0, 0, 80, 10, 10, 90}, 0, 60, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(light.ReachesRect(c.box, c.axis, c.plane), c.reached)
        << c.box.minX << " " << c.box.minZ;
  EXPECT_EQ(light.ReachesRect({200, 0, 0, 300, 0, 0}, 2, 0), 0);
  EXPECT_EQ(light.IsEnabled(), 0);
  TLightSample sample = Grey(0);
  EXPECT_EQ(light.ApplyToPoint({0, 0, 0}, Mode0(), sample), 0);  // disabled by the test
  // Large planes and boxes far out: squares are taken in 64 bits.
  info.outerRadius = 90000;
  light.Setup(info);
  EXPECT_EQ(light.ReachesRect({60000, 60000, 0, 70000, 70000, 0}, 2, 0), 1);
  EXPECT_EQ(light.ReachesRect({65000, 65000, 0, 70000, 70000, 0}, 2, 0), 0);
}

TEST(SegmentHitsBox, SlabsAndZeroDeltas) {
  const TLightBox box = {0, 0, 0, 10, 10, 10};
  struct Case {
    TLightPoint point, delta;
    int hit;
  };
  const Case cases[] = {
      {{-5, 5, 5}, {20, 0, 0}, 1},    // through, zero deltas inside the slabs
      {{-5, 10, 5}, {20, 0, 0}, 1},   // on the slab's edge (inclusive)
      {{-5, 11, 5}, {20, 0, 0}, 0},   // zero delta outside the slab
      {{-5, 5, 5}, {4, 0, 0}, 0},     // ends before the box
      {{20, 5, 5}, {5, 0, 0}, 0},     // box behind the start
      {{5, 5, 5}, {100, 0, 0}, 1},    // starts inside
      {{-5, -5, 5}, {20, 20, 0}, 1},  // diagonal through
      {{-5, 6, 5}, {6, 20, 0}, 0},    // passes beside the corner
      {{5, 5, 5}, {0, 0, 0}, 1},      // a point inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentHitsBox(box, c.point, c.delta), c.hit) << c.point.x << "," << c.point.y;
}

}  // namespace

namespace {

TEST(LightReachesRect, ShockwaveRingAndNoiseRadius) {
  CShockwaveLight wave(nullptr);
  wave.Setup(Wave());  // ring 80 .. 120 around the origin
  const TLightBox overLight = {-10, -10, 0, 10, 10, 0};
  EXPECT_EQ(wave.ReachesRect(overLight, 2, 0), 0);   // plane inside the inner edge
  EXPECT_EQ(wave.ReachesRect(overLight, 2, 90), 1);  // plane cuts the ring
  EXPECT_EQ(wave.ReachesRect(overLight, 2, 120), 1);
  EXPECT_EQ(wave.ReachesRect(overLight, 2, 121), 0);
  // At plane 90 the outer sphere's circle has radius trunc(sqrt(120^2 - 90^2)) = 79.
  EXPECT_EQ(wave.ReachesRect({79, 0, 0, 90, 5, 0}, 2, 90), 1);
  EXPECT_EQ(wave.ReachesRect({80, 0, 0, 90, 5, 0}, 2, 90), 0);

  CNoiseLight noise(nullptr);
  TNoiseLightInfo info;
  info.radius = 200;
  noise.Setup(info);
  EXPECT_EQ(noise.ReachesRect({200, 0, 0, 300, 5, 0}, 2, 0), 1);
  EXPECT_EQ(noise.ReachesRect({201, 0, 0, 300, 5, 0}, 2, 0), 0);
  EXPECT_EQ(noise.ReachesRect({0, 0, 0, 5, 5, 5}, 1, -201), 0);
}

}  // namespace
