// Light mesh: lattice size, points per surface kind and lattice direction, samples under one and
// several lights, fog dimming, full-bright surfaces, neighbour seams and the mist lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/random.h"
#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/lattice_noise.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/light_mesh.h"

namespace {

constexpr int kOwner = 1;  // a sprite's surface: lit from the object base

class LightMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCentre_[0] = gViewCentreX;
    savedCentre_[1] = gViewCentreY;
    gViewCentreX = 320;
    gViewCentreY = 240;
    lights.SetBlendMode(0);  // base 0.5, scale 0.5, object base 32
  }
  void TearDown() override {
    gViewCentreX = savedCentre_[0];
    gViewCentreY = savedCentre_[1];
  }

  static TLightInfo WhiteLight(const TLightPoint& at, int inner, int outer) {
    TLightInfo info;
    info.x = at.x;
    info.y = at.y;
    info.z = at.z;
    info.innerRadius = inner;
    info.outerRadius = outer;
    return info;
  }
  static bool Equal(const TLightSample& a, int blue, int green, int red) {
    return a.blue == blue && a.green == green && a.red == red;
  }

  CLightManager lights;
  CLightGrid grid{640, 480};
  CFogMap fog{640, 480};

 private:
  int savedCentre_[2] = {};
};

TEST_F(LightMeshTest, LatticeSizeAndMemory) {
  struct Case {
    int width, height, columns, rows;
  };
  const Case cases[] = {
      {1, 1, 2, 2}, {33, 33, 3, 3}, {64, 64, 3, 3}, {65, 32, 4, 2}, {340, 340, 12, 12}};
  for (const Case& c : cases) {
    CLightMesh mesh(c.width, c.height, &lights, &grid, &fog);
    EXPECT_EQ(mesh.GetColumns(), c.columns) << c.width;
    EXPECT_EQ(mesh.GetRows(), c.rows) << c.height;
    EXPECT_EQ(mesh.GetSize(), c.columns * 8 * c.rows * 2 + 36);
    EXPECT_TRUE(Equal(mesh.Sample(c.columns - 1, c.rows - 1), 0, 0, 0));
  }
}

TEST_F(LightMeshTest, PointsLieOnThePlaneUnderTheirPixels) {
  // A 100 x 70 picture: 5 x 4 points. Each point of space must be drawn at its lattice pixel
  // (from the right or bottom edge with the flags) and lie in the picture's plane.
  CLightMesh mesh(100, 70, &lights, &grid, &fog);
  const int x = 200, y = 150;
  for (int kind : {kSurfacePlaneX, kSurfaceGround, kSurfaceUpright, 3})
    for (int plane : {37, -37, 0})
      for (int flags : {0, kMeshFromRight, kMeshFromBottom, kMeshFromRight | kMeshFromBottom})
        for (int r = 0; r < mesh.GetRows(); ++r)
          for (int c = 0; c < mesh.GetColumns(); ++c) {
            TLightPoint p = mesh.LatticePoint(x, y, kind, plane, flags, c, r);
            int px = (flags & kMeshFromRight) ? x + 32 * (4 - c) : x + 32 * c;
            int py = (flags & kMeshFromBottom) ? y + 32 * (3 - r) : y + 32 * r;
            SCOPED_TRACE(testing::Message() << "kind " << kind << " plane " << plane << " flags "
                                            << flags << " point " << c << "," << r);
            EXPECT_EQ(p.x + p.z / 2 + gViewCentreX, px);
            EXPECT_EQ(gViewCentreY - p.y - p.z / 2, py);
            const int onPlane = kind == kSurfacePlaneX ? p.x : kind == kSurfaceGround ? p.y : p.z;
            EXPECT_EQ(onPlane, plane);
          }
}

TEST_F(LightMeshTest, PointsByKind) {
  CLightMesh mesh(100, 70, &lights, &grid, &fog);  // 5 x 4
  struct Case {
    int kind, plane, flags, column, row;
    TLightPoint expected;
  };
  const Case cases[] = {
      {kSurfaceGround, 0, 0, 0, 0, {-210, 0, 180}},              // h = 240 - 150 = 90
      {kSurfaceGround, 10, 0, 1, 1, {-136, 10, 96}},             // h = 240 - 32 - 10 - 150 = 48
      {kSurfacePlaneX, 5, 0, 0, 0, {5, 215, -250}},              // h = 200 - 320 - 5 = -125
      {kSurfacePlaneX, 5, 0, 2, 0, {5, 151, -122}},              // Y - 32, Z + 64 per column
      {kSurfaceUpright, 7, 0, 0, 2, {-123, 23, 7}},              // Y = 240 - 64 - 3 - 150
      {kSurfaceUpright, 7, kMeshFromRight, 1, 0, {-27, 87, 7}},  // x from 328, leftwards
      {kSurfaceMist, 0, 0, 0, 1, {-146, 0, 52}},                 // h = 240 - 32 - 150 - 32 = 26
      {kSurfaceMist, 0, 0, 1, 1, {-114, 0, 52}},
      {kSurfaceMist, 0, kMeshFromBottom, 0, 1, {-130, 0, 20}},  // h = 240 + 32 - 246 - 16
      {kSurfaceMist, 0, kMeshFromRight, 1, 0, {-66, 0, 84}},    // h = 240 - 150 - 48 = 42
  };
  for (const Case& c : cases) {
    TLightPoint p = mesh.LatticePoint(200, 150, c.kind, c.plane, c.flags, c.column, c.row);
    EXPECT_EQ(p.x, c.expected.x) << c.kind << " " << c.column << "," << c.row;
    EXPECT_EQ(p.y, c.expected.y) << c.kind << " " << c.column << "," << c.row;
    EXPECT_EQ(p.z, c.expected.z) << c.kind << " " << c.column << "," << c.row;
  }
}

TEST_F(LightMeshTest, SamplesUnderOneLight) {
  CLightMesh mesh(100, 70, &lights, &grid, &fog);
  const int x = 200, y = 150;
  const TLightPoint centre = mesh.LatticePoint(x, y, kSurfaceGround, 0, 0, 1, 1);
  lights.AddLight(WhiteLight(centre, 10, 100));
  mesh.ComputeLights(x, y, kSurfaceGround, 0, kOwner, 0, 0, nullptr, nullptr);

  EXPECT_TRUE(Equal(mesh.Sample(1, 1), 63, 63, 63));  // at the light
  EXPECT_TRUE(Equal(mesh.Sample(2, 1), 56, 56, 56));  // d = 30: (70 / 90 x 0.5 + 0.5) x 63
  EXPECT_TRUE(Equal(mesh.Sample(4, 3), 32, 32, 32));  // beyond the outer radius: object base
  // Every sample is what the manager gives its point alone.
  for (int r = 0; r < mesh.GetRows(); ++r)
    for (int c = 0; c < mesh.GetColumns(); ++c) {
      TLightSample expected;
      lights.ApplyLights(mesh.LatticePoint(x, y, kSurfaceGround, 0, 0, c, r), kOwner, expected, 0);
      EXPECT_EQ(mesh.Sample(c, r), expected) << c << "," << r;
    }
}

TEST_F(LightMeshTest, SeveralLightsGiveTheBrightestOfEach) {
  const int x = 150, y = 120, plane = 40;
  CLightMesh mesh(200, 150, &lights, &grid, &fog);
  struct Light {
    int column, row, inner, outer;
    float red, green, blue;
  };
  const Light table[] = {{0, 0, 20, 150, 1.0f, 0.2f, 0.0f},   {6, 0, 0, 120, 0.0f, 0.0f, 1.0f},
                         {3, 2, 30, 90, 0.3f, 1.0f, 0.3f},    {6, 5, 10, 200, 0.8f, 0.8f, 0.1f},
                         {1, 5, 40, 60, 1.0f, 1.0f, 1.0f},    {4, 4, 0, 70, 0.1f, 0.5f, 0.9f},
                         {2, 3, 5, 250, 0.05f, 0.05f, 0.05f}, {5, 1, 60, 61, 0.6f, 0.0f, 0.6f}};
  std::vector<TLightInfo> infos;
  for (const Light& l : table) {
    TLightInfo info = WhiteLight(
        mesh.LatticePoint(x, y, kSurfaceUpright, plane, 0, l.column, l.row), l.inner, l.outer);
    info.z += 25;  // a little in front of the picture
    info.red = l.red;
    info.green = l.green;
    info.blue = l.blue;
    infos.push_back(info);
    lights.AddLight(info);
  }
  mesh.ComputeLights(x, y, kSurfaceUpright, plane, kOwner, 0, 0, nullptr, nullptr);

  // Each channel is the brightest that any light alone gives it.
  std::vector<TLightSample> expected(mesh.GetColumns() * mesh.GetRows(),
                                     TLightSample{32, 32, 32, 0});
  for (const TLightInfo& info : infos) {
    CLightManager single;
    single.SetBlendMode(0);
    single.AddLight(info);
    CLightMesh alone(200, 150, &single, &grid, &fog);
    alone.ComputeLights(x, y, kSurfaceUpright, plane, kOwner, 0, 0, nullptr, nullptr);
    for (size_t k = 0; k < expected.size(); ++k) {
      expected[k].blue = std::max(expected[k].blue, alone.GetSamples()[k].blue);
      expected[k].green = std::max(expected[k].green, alone.GetSamples()[k].green);
      expected[k].red = std::max(expected[k].red, alone.GetSamples()[k].red);
    }
  }
  int lit = 0;
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(mesh.GetSamples()[k], expected[k]) << k;
    lit += !(expected[k] == TLightSample{32, 32, 32, 0});
  }
  EXPECT_GT(lit, 20);  // the lights reach most of the lattice
}

TEST_F(LightMeshTest, FogDimsBelowNinetyFivePercent) {
  // A 1 x 1 ground picture at (48, 0): its points lie at (48, 0), (80, 0), (48, 32), (80, 32) on
  // the screen (view origin (0, 0)), three quarters of the way into (or a quarter out of) cell 1.
  fog.RevealAll();
  fog.SetCell(1, 0, 1);
  fog.SetCell(1, 1, 1);
  CLightMesh mesh(1, 1, &lights, &grid, &fog);
  ASSERT_EQ(fog.VisibilityAt(48 - 320, 240, 0), 0.95f);  // 0.25 + 0.75 x 14 / 15
  mesh.ComputeLights(48, 0, kSurfaceGround, 0, kOwner, 1, 0, nullptr, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Equal(mesh.GetSamples()[k], 32, 32, 32)) << k;

  fog.SetCell(1, 0, 15);
  fog.SetCell(1, 1, 15);  // visibility 0.25 at every point
  mesh.ComputeLights(48, 0, kSurfaceGround, 0, kOwner, 1, 0, nullptr, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Equal(mesh.GetSamples()[k], 8, 8, 8)) << k;  // 32 x 0.25

  mesh.ComputeLights(48, 0, kSurfaceGround, 0, kOwner, 0, 0, nullptr, nullptr);  // fog flag off
  EXPECT_TRUE(Equal(mesh.Sample(0, 0), 32, 32, 32));
  fog.SetFogOn(0);
  mesh.ComputeLights(48, 0, kSurfaceGround, 0, kOwner, 1, 0, nullptr, nullptr);
  EXPECT_TRUE(Equal(mesh.Sample(0, 0), 32, 32, 32));
}

TEST_F(LightMeshTest, FullBrightKindIgnoresLightsAndFog) {
  CLightMesh mesh(64, 64, &lights, &grid, &fog);
  mesh.ComputeLights(0, 0, kSurfaceFullBright, 0, kOwner, 1, 0, nullptr, nullptr);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(Equal(mesh.GetSamples()[k], 63, 63, 63)) << k;
}

TEST_F(LightMeshTest, NeighboursGiveTheSeams) {
  CLightMesh left(64, 64, &lights, &grid, &fog), upper(64, 64, &lights, &grid, &fog);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      int16_t a = static_cast<int16_t>(10 + r), b = static_cast<int16_t>(20 + c);
      left.GetSamples()[r * 3 + c] = {a, a, a, 0};
      upper.GetSamples()[r * 3 + c] = {b, b, b, 0};
    }
  CLightMesh mesh(64, 64, &lights, &grid, &fog);
  mesh.ComputeLights(64, 64, kSurfaceGround, 0, kOwner, 0, 0, &left, &upper);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(Equal(mesh.Sample(c, 0), 20 + c, 20 + c, 20 + c)) << c;
  for (int r = 1; r < 3; ++r) {
    EXPECT_TRUE(Equal(mesh.Sample(0, r), 10 + r, 10 + r, 10 + r)) << r;
    for (int c = 1; c < 3; ++c) EXPECT_TRUE(Equal(mesh.Sample(c, r), 32, 32, 32)) << c << "," << r;
  }

  // The computed points are those of the picture itself: a light gives the same samples with
  // and without the neighbours.
  lights.AddLight(WhiteLight(mesh.LatticePoint(64, 64, kSurfaceGround, 0, 0, 1, 1), 5, 80));
  CLightMesh alone(64, 64, &lights, &grid, &fog);
  alone.ComputeLights(64, 64, kSurfaceGround, 0, kOwner, 0, 0, nullptr, nullptr);
  mesh.ComputeLights(64, 64, kSurfaceGround, 0, kOwner, 0, 0, &left, nullptr);
  EXPECT_TRUE(Equal(mesh.Sample(0, 0), 10, 10, 10));
  for (int r = 0; r < 3; ++r)
    for (int c = 1; c < 3; ++c) EXPECT_EQ(mesh.Sample(c, r), alone.Sample(c, r)) << c << "," << r;

  // A neighbour of another lattice size has no matching edge: it is not used.
  CLightMesh wide(100, 64, &lights, &grid, &fog);
  for (int k = 0; k < 15; ++k) wide.GetSamples()[k] = {1, 1, 1, 0};
  mesh.ComputeLights(64, 64, kSurfaceGround, 0, kOwner, 0, 0, nullptr, &wide);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh.Sample(c, 0), alone.Sample(c, 0)) << c;
}

TEST_F(LightMeshTest, SwapKeepsThePreviousSamples) {
  CLightMesh mesh(64, 64, &lights, &grid, &fog);
  mesh.ComputeLights(0, 0, kSurfaceFullBright, 0, kOwner, 0, 0, nullptr, nullptr);
  mesh.SwapSamples();
  mesh.ComputeLights(0, 0, kSurfaceGround, 0, kOwner, 0, 0, nullptr, nullptr);
  EXPECT_TRUE(Equal(mesh.GetPreviousSamples()[4], 63, 63, 63));
  EXPECT_TRUE(Equal(mesh.Sample(1, 1), 32, 32, 32));
}

// Mist with every noise value at 1 (a generator that always gives 0).
class LightMeshMistTest : public LightMeshTest {
 protected:
  static int Zero() { return 0; }
  void SetUp() override {
    LightMeshTest::SetUp();
    plat::SetRandomHook(&Zero);
    ResetLatticeNoise();
  }
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    ResetLatticeNoise();
    LightMeshTest::TearDown();
  }
  void FillGrid(float value) {
    grid.Scroll(10, 0);
    for (int k = 0; k < grid.GetColumns() * grid.GetRows(); ++k) grid.PushCell(value);
    grid.Scroll(0, 0);
  }
};

TEST_F(LightMeshMistTest, MistLevelsInEveryChannel) {
  CLightMesh mesh(64, 64, &lights, &grid, &fog);
  fog.RevealAll();
  FillGrid(0.5f);
  // Ground plane at height 20: u = 0.5 x 1.463 = 0.731, level 63 - 46 = 17.
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 1, 0, nullptr, nullptr), 1);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(mesh.GetSamples()[k], (TLightSample{17, 17, 17, 0})) << k;

  // Wholly fogged: no mist is seen (unless the fog flag is off).
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) fog.SetCell(c, r, 15);
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(mesh.Sample(0, 0).blue, 63);
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(mesh.Sample(0, 0).blue, 17);

  // No mist in the grid: every sample 63 and nothing to blend.
  FillGrid(0.0f);
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(mesh.Sample(2, 2), (TLightSample{63, 63, 63, 0}));
}

TEST_F(LightMeshMistTest, FogScalesTheMistAmount) {
  CLightMesh mesh(1, 1, &lights, &grid, &fog);
  FillGrid(0.5f);
  fog.RevealAll();
  fog.SetCell(1, 0, 15);
  fog.SetCell(1, 1, 15);  // visibility 0.25 at the four points (see the light test)
  EXPECT_EQ(mesh.ComputeMist(48, 0, kSurfaceGround, 20, 0, 1, 0, nullptr, nullptr), 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.GetSamples()[k].red, 52) << k;  // 63 - trunc(11.5)
}

TEST_F(LightMeshMistTest, NotLitAndCopiedSamples) {
  CLightMesh mesh(64, 64, &lights, &grid, &fog);
  FillGrid(0.5f);
  for (int k = 0; k < 9; ++k) mesh.GetSamples()[k] = {5, 5, 5, 0};
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 1, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(mesh.Sample(1, 1), (TLightSample{5, 5, 5, 0}));

  // A copied neighbour sample below 63 is mist even where the grid has none.
  FillGrid(0.0f);
  CLightMesh upper(64, 64, &lights, &grid, &fog);
  for (int k = 0; k < 9; ++k) upper.GetSamples()[k] = {63, 63, 63, 0};
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 0, 0, nullptr, &upper), 0);
  upper.GetSamples()[7] = {40, 40, 40, 0};
  EXPECT_EQ(mesh.ComputeMist(100, 100, kSurfaceGround, 20, 0, 0, 0, nullptr, &upper), 1);
  EXPECT_EQ(mesh.Sample(1, 0), (TLightSample{40, 40, 40, 0}));
}

}  // namespace
