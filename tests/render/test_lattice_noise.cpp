// Lattice noise: corner values by the hash, the fixed entry of the corner that hashes to 0,
// floors of negative coordinates, range, fractal sums and reproducibility.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/random.h"
#include "render/lattice_noise.h"

namespace {

int gCalls = 0;
// A known generator: the k-th number is k x 97 mod 32768.
int Counting() { return (gCalls++ * 97) % 32768; }

float Entry(int k) { return 1.0f - static_cast<float>((k * 97) % 32768) / 32767.0f * 2.0f; }

struct LatticeNoise : ::testing::Test {
  void SetUp() override {
    gCalls = 0;
    plat::SetRandomHook(Counting);
    ResetLatticeNoise();
  }
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    ResetLatticeNoise();
  }
};

TEST_F(LatticeNoise, IntegerPointsGiveTheirCornerValue) {
  // 3-D hash (0, 0, 0) = 218 selects entry 217; 4-D hash (0, 0, 0, 0) = 78 selects entry 77.
  EXPECT_EQ(Noise3(0, 0, 0), Entry(217));
  gCalls = 0;
  EXPECT_EQ(Noise4(0, 0, 0, 0), Entry(77));
  // 2-D (22, 0) hashes to 0, which would select the entry before the table: it takes entry 255,
  // which no other hash selects. So does the 3-D corner (168, 0, 0).
  gCalls = 0;
  EXPECT_EQ(Noise2(22, 0), Entry(255));
  EXPECT_EQ(Noise3(168, 0, 0), Entry(255));
  // Whole lattice periods of 256 give the same corners.
  EXPECT_EQ(Noise2(22 + 256, -256), Entry(255));
}

TEST_F(LatticeNoise, EachDimensionDrawsTheTableOnItsFirstCall) {
  Noise3(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(gCalls, 256);
  Noise3(1.5f, 0.5f, 0.5f);
  EXPECT_EQ(gCalls, 256);
  Noise2(0.5f, 0.5f);
  EXPECT_EQ(gCalls, 512);
  Noise4(0, 0, 0, 0);
  EXPECT_EQ(gCalls, 768);
  FractalNoise4(1, 2, 3, 4, 2);
  EXPECT_EQ(gCalls, 768);
}

TEST_F(LatticeNoise, NegativeCoordinatesUseTheFloor) {
  // -0.25 lies in the cell from -1 with fraction 0.75.
  float low = Noise2(-1, 5), high = Noise2(0, 5);
  EXPECT_EQ(Noise2(-0.25f, 5), low * 0.25f + high * 0.75f);
  float lowZ = Noise3(2, 3, -3), highZ = Noise3(2, 3, -2);
  EXPECT_EQ(Noise3(2, 3, -2.5f), lowZ * 0.5f + highZ * 0.5f);
}

TEST_F(LatticeNoise, FractalSumsAddOctavesOfAbsoluteNoise) {
  const float k = 0.46296295f;
  float x = 3.7f, y = -1.2f;
  EXPECT_EQ(FractalNoise2(x, y, 2), std::fabs(Noise2(x, y)) + std::fabs(Noise2(x * k, y * k)) * k);
  EXPECT_EQ(FractalNoise3(x, y, 9.5f, 1), std::fabs(Noise3(x, y, 9.5f)));
  EXPECT_EQ(
      FractalNoise4(x, y, 2.5f, 0.25f, 2),
      std::fabs(Noise4(x, y, 2.5f, 0.25f)) + std::fabs(Noise4(x * k, y * k, 2.5f, 0.25f)) * k);
  EXPECT_EQ(FractalNoise3(x, y, 1, 0), 0.0f);
}

TEST(LatticeNoiseValues, InRangeNeverNegativeSumsAndReproducible) {
  auto sweep = [] {
    std::vector<float> values;
    for (int i = 0; i < 400; ++i) {
      float x = -50.0f + i * 0.37f, y = 20.0f - i * 0.53f, z = i * 0.11f, w = -i * 0.07f;
      float n2 = Noise2(x, y), n3 = Noise3(x, y, z), n4 = Noise4(x, y, z, w);
      for (float n : {n2, n3, n4}) {
        EXPECT_GE(n, -1.0f);
        EXPECT_LE(n, 1.0f);
      }
      for (float f :
           {FractalNoise2(x, y, 2), FractalNoise3(x, y, z, 2), FractalNoise4(x, y, z, w, 3)})
        EXPECT_GE(f, 0.0f);
      values.insert(values.end(), {n2, n3, n4});
    }
    return values;
  };
  plat::SeedRandom(1);
  ResetLatticeNoise();
  std::vector<float> first = sweep();
  plat::SeedRandom(1);
  ResetLatticeNoise();
  EXPECT_EQ(sweep(), first);
  // Points too far out to split into a cell count as 0; the value stays in range.
  float far = Noise3(3e9f, -3e9f, NAN);
  EXPECT_GE(far, -1.0f);
  EXPECT_LE(far, 1.0f);
}


TEST_F(LatticeNoise, TheDoubleSumAndTheClamp) {
  for (float x : {0.3f, 5.7f, -12.25f})
    for (int octaves : {1, 2, 4})
      EXPECT_NEAR(FractalNoise2Double(x, x * 0.5f, octaves), FractalNoise2(x, x * 0.5f, octaves),
                  1e-5f);
  EXPECT_EQ(FractalNoise2Double(1.5f, 2.5f, 0), 0.0f);
  struct Case {
    float value, low, high, want;
  };
  for (const Case& c : {Case{-2.0f, -1.0f, 1.0f, -1.0f}, Case{2.0f, -1.0f, 1.0f, 1.0f},
                        Case{0.25f, -1.0f, 1.0f, 0.25f}, Case{1.0f, -1.0f, 1.0f, 1.0f}})
    EXPECT_EQ(ClampNoise(c.value, c.low, c.high), c.want) << c.value;
}

}  // namespace
