// Light grid: its size, zeroed cells, scrolling and the push order, bilinear samples, the mist
// test of rectangles, mist levels by height and amount, and the mist colour.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "render/lattice_noise.h"
#include "render/light_blend.h"
#include "render/light_grid.h"

namespace {

// Fills every cell with value(column, row): a scroll whose offset passes the right margin makes
// the pushes cover every column; the grid then goes back to the origin (0, 0).
template <class Value>
void Fill(CLightGrid& grid, Value value) {
  grid.Scroll(10, 0);
  for (int r = 0; r < grid.GetRows(); ++r)
    for (int c = 0; c < grid.GetColumns(); ++c) grid.PushCell(value(c, r));
  grid.Scroll(0, 0);
}

TEST(LightGridTest, SizeFromTheScreen) {
  struct Case {
    int width, height, columns, rows;
  };
  const Case cases[] = {{640, 416, 12, 9}, {640, 480, 12, 10}, {1, 1, 3, 3}, {64, 65, 3, 4}};
  for (const Case& c : cases) {
    CLightGrid grid(c.width, c.height);
    EXPECT_EQ(grid.GetColumns(), c.columns) << c.width;
    EXPECT_EQ(grid.GetRows(), c.rows) << c.height;
  }
}

TEST(LightGridTest, CellsStartZeroed) {
  CLightGrid grid(640, 480);
  for (int r = 0; r < grid.GetRows(); ++r)
    for (int c = 0; c < grid.GetColumns(); ++c) ASSERT_EQ(grid.GetCell(c, r), 0.0f);
  EXPECT_EQ(grid.AnyMist(-100, -100, 800, 600), 0);
  EXPECT_EQ(grid.MistLevel({0, 20, 0}), 63);
}

TEST(LightGridTest, ScrollSetsTheExtraFlags) {
  CLightGrid grid(640, 480);  // right margin 0, bottom margin 32
  struct Case {
    int x, y, column, row;
  };
  const Case cases[] = {{0, 0, 1, 1}, {10, 40, 0, 0}, {64, 96, 1, 1}, {1, 32, 0, 1}, {0, 33, 1, 0}};
  for (const Case& c : cases) {
    grid.Scroll(c.x, c.y);
    EXPECT_EQ(grid.GetExtraColumnFlag(), c.column) << c.x;
    EXPECT_EQ(grid.GetExtraRowFlag(), c.row) << c.y;
    EXPECT_EQ(grid.GetCursor(), 0);
  }
}

TEST(LightGridTest, PushesFollowTheViewRows) {
  CLightGrid grid(640, 480);
  // Aligned view: 11 pushes a row (x = 0 .. 640), the 12th column skipped.
  grid.Scroll(0, 0);
  for (int i = 1; i <= 22; ++i) grid.PushCell(static_cast<float>(i));
  EXPECT_EQ(grid.GetCell(0, 0), 1.0f);
  EXPECT_EQ(grid.GetCell(10, 0), 11.0f);
  EXPECT_EQ(grid.GetCell(11, 0), 0.0f);
  EXPECT_EQ(grid.GetCell(0, 1), 12.0f);
  EXPECT_EQ(grid.GetCursor(), 24);
  // Offset view: 12 pushes a row, no skip.
  grid.Scroll(10, 0);
  for (int i = 1; i <= 13; ++i) grid.PushCell(-static_cast<float>(i));
  EXPECT_EQ(grid.GetCell(11, 0), -12.0f);
  EXPECT_EQ(grid.GetCell(0, 1), -13.0f);
}

TEST(LightGridTest, PushesPastTheLastCellAreDropped) {
  CLightGrid grid(640, 480);
  grid.Scroll(10, 0);
  for (int i = 0; i < 1000; ++i) grid.PushCell(static_cast<float>(i));
  EXPECT_EQ(grid.GetCursor(), 120);
  EXPECT_EQ(grid.GetCell(11, 9), 119.0f);
}

TEST(LightGridTest, SampleBlendsBetweenCellsAndClampsOutside) {
  CLightGrid grid(640, 480);
  Fill(grid, [](int c, int r) { return static_cast<float>(c + 10 * r); });
  // Ground position on screen: (x + z / 2 + 320, 240 - z / 2).
  struct Case {
    int x, z;
    float expected;
  };
  const Case cases[] = {
      {-304, 96, 31.0f},     // (64, 192): the corner of cell (1, 3)
      {-256, 96, 31.75f},    // (112, 192): a quarter of column 1, three quarters of column 2
      {-320, 0, 37.5f},      // (0, 240): a quarter of row 3, three quarters of row 4
      {-1000, 0, 30.0f},     // left of the grid: column 0 of the row, no blend
      {-330, 0, 30.0f},      // just left of the grid (-10): outside too
      {2000, 0, 41.0f},      // right of the grid: the last column
      {1000, -2000, 95.0f},  // below the grid: the last row
      {-320, 600, 4.0f},     // above the grid: row 0
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(grid.Sample(c.x, c.z), c.expected) << c.x << "," << c.z;
  // The view's offset inside its cell moves the ground position.
  grid.Scroll(48, 0);
  EXPECT_FLOAT_EQ(grid.Sample(-304, 96), 31.75f);
}

TEST(LightGridTest, AnyMistLooksUnderTheRectangle) {
  CLightGrid grid(640, 480);
  Fill(grid, [](int c, int r) { return c == 0 && r == 2 ? 0.5f : -0.0f; });
  EXPECT_EQ(grid.AnyMist(0, 128, 10, 130), 1);
  EXPECT_EQ(grid.AnyMist(200, 0, 600, 400), 0);      // -0 counts as zero
  EXPECT_EQ(grid.AnyMist(-100, 128, -100, 130), 1);  // last column 0: column 0 is still looked at
  EXPECT_EQ(grid.AnyMist(-300, 128, -200, 130), 0);  // last column below -1: left of the screen
  EXPECT_EQ(grid.AnyMist(0, 0, 10, 60), 0);          // rows 0 .. 0 + 1
  EXPECT_EQ(grid.AnyMist(0, 0, 10, 64), 1);          // rows 0 .. 1 + 1
  EXPECT_EQ(grid.AnyMist(12 * 64, 128, 2000, 130), 0);  // starts past the grid
}

// Mist levels with every noise value at 1 (a generator that always gives 0), so that the
// fractal noise of two octaves is 1 + 0.46296295 everywhere.
class MistLevelTest : public ::testing::Test {
 protected:
  static int Zero() { return 0; }
  void SetUp() override {
    plat::SetRandomHook(&Zero);
    ResetLatticeNoise();
  }
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    ResetLatticeNoise();
  }
  CLightGrid grid{640, 480};
};

TEST_F(MistLevelTest, AmountBelowThresholdHasNoMist) {
  Fill(grid, [](int, int) { return 0.01f; });
  EXPECT_EQ(grid.MistLevel({0, 20, 0}), 62);  // 63 - trunc(0.0146 x 63 + 0.5)
  Fill(grid, [](int, int) { return 0.0099f; });
  EXPECT_EQ(grid.MistLevel({0, 20, 0}), 63);
  Fill(grid, [](int, int) { return -1.0f; });
  EXPECT_EQ(grid.MistLevel({0, 20, 0}), 63);
}

TEST_F(MistLevelTest, HeightBand) {
  Fill(grid, [](int, int) { return 0.5f; });
  struct Case {
    int height, expected;
  };
  const Case cases[] = {
      {-50, 17},  // below the floor counts as the floor
      {20, 17},   // u = 0.5 x 1.463 = 0.731
      {51, 62},   // u = 1 / 32 x 0.731
      {52, 63},   // the top of the band: no mist left
      {53, 63},   // above the band
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid.MistLevel({100, c.height, -40}), c.expected) << c.height;
  Fill(grid, [](int, int) { return 1.0f; });
  EXPECT_EQ(grid.MistLevel({100, 20, -40}), 0);  // u clamped to 1
}

TEST(MistColourTest, LanesFromFractions) {
  gMistColour = {1, 2, 3, 4};
  CLightGrid grid(640, 480);
  EXPECT_EQ(gMistColour.blue, 255);
  EXPECT_EQ(gMistColour.green, 255);
  EXPECT_EQ(gMistColour.red, 255);
  EXPECT_EQ(gMistColour.spare, 0);
  SetMistColour(0.5f, 0.25f, 0.0f);
  EXPECT_EQ(gMistColour.red, 128);
  EXPECT_EQ(gMistColour.green, 64);
  EXPECT_EQ(gMistColour.blue, 0);
  SetMistColour(2.0f, -1.0f, 0.999f);
  EXPECT_EQ(gMistColour.red, 255);
  EXPECT_EQ(gMistColour.green, 0);
  EXPECT_EQ(gMistColour.blue, 255);
  SetMistColour(1.0f, 1.0f, 1.0f);
}

}  // namespace
