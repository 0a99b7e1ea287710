// Fog map: falloff and edge tables, the reveal octagon and its map edges, the fog tests of
// rectangles, the visibility factors, the fog switch and the cell file.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "core/little_endian.h"
#include "render/fog_map.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

class FogMapTest : public ::testing::Test {
 protected:
  std::unique_ptr<CFogMap> fog = std::make_unique<CFogMap>(kWidth, kHeight);

  // Cells below the unseen level: (column, row, value).
  struct Lowered {
    int column, row, value;
    bool operator==(const Lowered&) const = default;
  };
  std::vector<Lowered> LoweredCells() const {
    std::vector<Lowered> found;
    for (int r = 0; r < CFogMap::kRows; ++r)
      for (int c = 0; c < CFogMap::kColumns; ++c)
        if (fog->GetCell(c, r) != CFogMap::kUnseen) found.push_back({c, r, fog->GetCell(c, r)});
    return found;
  }
  void FillAll(uint8_t value) {
    for (int r = 0; r < CFogMap::kRows; ++r)
      for (int c = 0; c < CFogMap::kColumns; ++c) fog->SetCell(c, r, value);
  }
};

TEST_F(FogMapTest, FalloffTableCrossesHalfLevel) {
  struct Case {
    int i, j, expected;
  };
  const Case cases[] = {
      {0, 63, 32},   // round(31.5 x 64 / 63)
      {10, 20, 65},  // both below 32
      {0, 40, 50},   // 31.5 / 40 x 64 = 50.4
      {40, 0, 14},   // -8.5 / -40 x 64 = 13.6
      {33, 40, 65},  // both above 32
      {20, 20, 65},  // no ramp
      {32, 10, 1},   // -0.5 / -22 x 64 = 1.45
      {32, 40, 65},  // crossing behind the start: negative
      {31, 32, 32},  // 0.5 / 1 x 64
  };
  for (const Case& c : cases) EXPECT_EQ(fog->Falloff(c.i, c.j), c.expected) << c.i << "," << c.j;
}

TEST_F(FogMapTest, EdgeTableFromFalloff) {
  struct Case {
    int i, j;
    CFogMap::TEdge expected;
  };
  const Case cases[] = {
      {40, 50, {0, 0, 0, 0}},                             // both at 32 or above: zeroed
      {5, 5, {0, 64, 0x4400 - 2560, 0}},                  // equal ends above 2
      {1, 2, {0, 0, 0x4400 - 512, 0}},                    // both below 3
      {2, 2, {0, 0, 0x4400 - 1024, 0}},                   // equal ends not above 2
      {0, 20, {0, 64, 0x4400, -160}},                     // falloff 65: no crossing
      {0, 63, {0, 32, 0x4400, -504}},                     // rising ramp: crossing at 32
      {40, 0, {14, 50, 15 * 320 + 0x4400 - 20480, 320}},  // falling ramp
  };
  for (const Case& c : cases) EXPECT_EQ(fog->Edge(c.i, c.j), c.expected) << c.i << "," << c.j;
}

TEST_F(FogMapTest, StartsUnseenAndRevealAllClearsEveryCell) {
  EXPECT_TRUE(LoweredCells().empty());
  fog->RevealAll();
  for (int r = 0; r < CFogMap::kRows; r += 7)
    for (int c = 0; c < CFogMap::kColumns; c += 3) ASSERT_EQ(fog->GetCell(c, r), 0);
  EXPECT_EQ(fog->GetCell(512, 1024), 0);
  EXPECT_EQ(fog->HasFog(-1000, -1000, 1000, 1000), 0);
}

TEST_F(FogMapTest, RevealLowersAnOctagonOnce) {
  // Radius 6: half-width 128, rows 2 cells up and down; (1000, 2000) is cell (15, 31).
  fog->Reveal(1000, 2000, 123, 456, 6);
  std::vector<Lowered> expected;
  const int widths[] = {1, 2, 2, 2, 1};
  for (int k = 0; k < 5; ++k)
    for (int c = 15 - widths[k]; c <= 15 + widths[k]; ++c) expected.push_back({c, 29 + k, 14});
  EXPECT_EQ(LoweredCells(), expected);

  fog->Reveal(1000, 2000, 0, 0, 6);
  EXPECT_EQ(fog->GetCell(15, 31), 13);
  EXPECT_EQ(fog->GetCell(14, 29), 13);
}

TEST_F(FogMapTest, RevealLowersACellTwiceWhenTwoPointsFallInIt) {
  // Radius 3: points 32 pixels above and below the middle; y = 2016 puts the upper one and the
  // middle one in row 31, the lower one in row 32.
  fog->Reveal(1000, 2016, 0, 0, 3);
  std::vector<Lowered> expected = {{14, 31, 13}, {15, 31, 13}, {16, 31, 13},
                                   {14, 32, 14}, {15, 32, 14}, {16, 32, 14}};
  EXPECT_EQ(LoweredCells(), expected);
}

TEST_F(FogMapTest, RevealNeverGoesBelowZero) {
  fog->RevealAll();
  fog->Reveal(1000, 2000, 0, 0, 6);
  fog->Reveal(1000, 2016, 0, 0, 3);
  EXPECT_EQ(fog->GetCell(15, 31), 0);
  EXPECT_EQ(fog->HasFog(-1000, -1000, 1000, 1000), 0);
}

TEST_F(FogMapTest, RevealSkipsPointsOffTheMap) {
  // Left edge: the points left of x = 0 would land in the last columns of the rows above.
  fog->Reveal(0, 5 * 64, 0, 0, 6);
  std::vector<Lowered> expected;
  const int widths[] = {1, 2, 2, 2, 1};
  for (int k = 0; k < 5; ++k)
    for (int c = 0; c <= widths[k]; ++c) expected.push_back({c, 3 + k, 14});
  EXPECT_EQ(LoweredCells(), expected);

  // Top and bottom right corners: nothing before or after the cells, nothing in the extra
  // column and row.
  fog = std::make_unique<CFogMap>(kWidth, kHeight);
  fog->Reveal(100, 0, 0, 0, 6);
  fog->Reveal(32767, 65535, 0, 0, 6);
  for (const Lowered& cell : LoweredCells()) {
    EXPECT_LT(cell.column, 512);
    EXPECT_LT(cell.row, 1024);
  }
  EXPECT_EQ(fog->GetCell(511, 1023), 14);
  EXPECT_EQ(fog->GetCell(1, 0), 14);
  // On the map: 4 + 4 + 3 cells of the first octagon, 3 + 3 + 2 of the second.
  EXPECT_EQ(LoweredCells().size(), 19u);

  // Far off the map (and near the ends of the integers) nothing changes; nor with a negative
  // radius.
  fog = std::make_unique<CFogMap>(kWidth, kHeight);
  fog->Reveal(INT_MAX - 10, 1000, 0, 0, 100);
  fog->Reveal(1000, INT_MIN + 10, 0, 0, 100);
  fog->Reveal(1000, 1000, 0, 0, -5);
  EXPECT_TRUE(LoweredCells().empty());

  // A huge radius stays bounded and reaches every cell of the map.
  fog = std::make_unique<CFogMap>(kWidth, kHeight);
  fog->Reveal(16000, 32000, 0, 0, 1 << 30);
  EXPECT_LT(fog->GetCell(0, 0), 15);
  EXPECT_LT(fog->GetCell(511, 1023), 15);
}

TEST_F(FogMapTest, IsFoggedNeedsEveryCellAtFourteen) {
  fog->SetCell(1, 1, 14);
  EXPECT_EQ(fog->IsFogged(0, 0, 64, 64), 1);
  fog->SetCell(1, 1, 13);
  // A 64-pixel rectangle takes its right and lower neighbour cells too; one pixel less does not.
  EXPECT_EQ(fog->IsFogged(0, 0, 64, 64), 0);
  EXPECT_EQ(fog->IsFogged(0, 0, 63, 63), 1);
  EXPECT_EQ(fog->HasFog(0, 0, 63, 63), 1);
}

TEST_F(FogMapTest, HasFogFindsAnyCellAboveZero) {
  fog->RevealAll();
  EXPECT_EQ(fog->HasFog(0, 0, kWidth, kHeight), 0);
  EXPECT_EQ(fog->IsFogged(0, 0, kWidth, kHeight), 0);
  fog->SetCell(3, 2, 1);
  EXPECT_EQ(fog->HasFog(192, 128, 200, 130), 1);
  EXPECT_EQ(fog->HasFog(0, 0, 191, 127), 0);  // cells 0..2 x 0..1
  EXPECT_EQ(fog->HasFog(0, 0, 192, 128), 1);  // widened to cells 0..3 x 0..2
  EXPECT_EQ(fog->HasFog(256, 128, 300, 150), 0);
}

TEST_F(FogMapTest, RectanglesFollowTheViewOrigin) {
  fog->RevealAll();
  fog->SetCell(10, 2, 5);
  // Origin (650, 130): screen (-10, -2) is map (640, 128), the corner of cell (10, 2).
  fog->SetView(650, 130, 0);
  EXPECT_EQ(fog->HasFog(-10, -2, -10, -2), 1);
  EXPECT_EQ(fog->HasFog(-11, -2, -11, -2), 0);
  EXPECT_EQ(fog->HasFog(-10, -3, -10, -3), 0);
  fog->SetView(0, 0, 0);
  EXPECT_EQ(fog->HasFog(-10, -2, -10, -2), 0);
}

TEST_F(FogMapTest, RectanglesClampToTheMap) {
  fog->RevealAll();
  fog->SetCell(512, 1023, 15);  // extra column
  fog->SetCell(100, 1024, 15);  // extra row
  fog->SetView(32768 - kWidth, 65536 - kHeight, 0);
  EXPECT_EQ(fog->HasFog(0, 0, kWidth + 500, kHeight + 500), 0);
  fog->SetCell(511, 1023, 1);
  EXPECT_EQ(fog->HasFog(0, 0, kWidth + 500, kHeight + 500), 1);

  // Wholly off the map: neither fog nor wholly fogged.
  fog->SetView(0, 0, 0);
  FillAll(15);
  EXPECT_EQ(fog->HasFog(-200, 0, -100, 64), 0);
  EXPECT_EQ(fog->IsFogged(-200, 0, -100, 64), 0);
  EXPECT_EQ(fog->HasFog(0, -300, 64, -65), 0);
  fog->SetView(32768, 0, 0);
  EXPECT_EQ(fog->IsFogged(0, 0, 64, 64), 0);
  // Partly off the map: the part on it counts.
  fog->SetView(0, 0, 0);
  EXPECT_EQ(fog->IsFogged(-100, -100, 10, 10), 1);
}

TEST_F(FogMapTest, VisibilityBlendsTheFourCellsAround) {
  fog->RevealAll();
  fog->SetCell(1, 1, 15);
  fog->SetCell(0, 1, 6);
  // The view centre is (320, 240); y runs upward. Map (64, 64) is the corner of cell (1, 1).
  struct Case {
    int x, y, size;
    float expected;
  };
  const Case cases[] = {
      {-256, 176, 0, 0.0f},              // the corner: 1 - 15 / 15
      {-224, 176, 0, 0.5f},              // half way to cell (2, 1)
      {-224, 144, 0, 0.75f},             // half way down and across
      {-272, 192, 32, 0.0f},             // a 32-pixel box whose middle is the corner
      {-320, 176, 0, 1.0f - 6 / 15.0f},  // map (0, 64)
      {-420, 176, 0, 1.0f - 6 / 15.0f},  // off the map: the edge cell
      {-256, 240 - 70000, 0, 1.0f},      // below the map: row 1024
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(fog->VisibilityAt(c.x, c.y, c.size), c.expected) << c.x << "," << c.y;

  fog->SetView(64, 64, 0);
  EXPECT_FLOAT_EQ(fog->VisibilityAt(-320, 240, 0), 0.0f);
}

TEST_F(FogMapTest, VisibilityOfBoxTakesItsLeastFoggedCell) {
  fog->SetCell(1, 1, 3);
  EXPECT_FLOAT_EQ(fog->VisibilityOfBox(-320, 240, 128), 0.8f);   // map (0..127, 0..127)
  EXPECT_FLOAT_EQ(fog->VisibilityOfBox(-320, 240, 64), 0.0f);    // cell (0, 0) alone
  EXPECT_FLOAT_EQ(fog->VisibilityOfBox(-5000, 5000, 64), 0.0f);  // off the map: edge cell
}

TEST_F(FogMapTest, FogOffShowsEverything) {
  fog->SetFogOn(0);
  EXPECT_EQ(fog->HasFog(0, 0, 64, 64), 0);
  EXPECT_EQ(fog->IsFogged(0, 0, 64, 64), 0);
  EXPECT_FLOAT_EQ(fog->VisibilityAt(0, 0, 0), 1.0f);
  EXPECT_FLOAT_EQ(fog->VisibilityOfBox(0, 0, 64), 1.0f);
  fog->Reveal(1000, 2000, 0, 0, 6);
  EXPECT_EQ(fog->GetCell(15, 31), 14);  // the cells are still kept
  fog->SetFogOn(1);
  EXPECT_EQ(fog->IsFogged(0, 0, 64, 64), 1);
}

TEST_F(FogMapTest, SetViewCountsTheEdgeCells) {
  // 640 wide: 11 cells at most, 10 while the view is aligned; 480 high likewise 9 and 8.
  EXPECT_EQ(fog->GetViewColumns(), 10);
  EXPECT_EQ(fog->GetViewRows(), 8);
  fog->SetView(1, 32, 0);  // remainders 0 and 32
  EXPECT_EQ(fog->GetEdgeFlagX(), 1);
  EXPECT_EQ(fog->GetEdgeFlagY(), 0);
  EXPECT_EQ(fog->GetViewColumns(), 11);
  EXPECT_EQ(fog->GetViewRows(), 8);
  fog->SetView(1, 33, 0);
  EXPECT_EQ(fog->GetViewRows(), 9);
  CFogMap narrow(600, 400);  // remainders 40 and 48
  narrow.SetView(40, 48, 0);
  EXPECT_EQ(narrow.GetEdgeFlagX(), 0);
  EXPECT_EQ(narrow.GetEdgeFlagY(), 0);
  narrow.SetView(41, 49, 0);
  EXPECT_EQ(narrow.GetEdgeFlagX(), 1);
  EXPECT_EQ(narrow.GetEdgeFlagY(), 1);
}

TEST_F(FogMapTest, SaveCellsWritesTheRawBytes) {
  testsupport::TempFolder folder;
  fog->SetCell(7, 3, 2);
  ASSERT_TRUE(fog->SaveCells("fog.bin"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("fog.bin", bytes));
  ASSERT_EQ(bytes.size(), 525825u);
  EXPECT_EQ(bytes[3 * 513 + 7], 2);
  EXPECT_EQ(bytes[0], 15);
}


TEST(FogDrawing, WorkSpriteHeaderAndColumnBuffers) {
  CFogMap fog(128, 64);
  const std::vector<uint8_t>& sprite = fog.WorkSprite();
  const uint32_t bytes = CFogMap::kWorkHeaderBytes + 2 * 192 * 128;
  ASSERT_EQ(sprite.size(), bytes);
  EXPECT_EQ(LoadLe32(sprite.data()), bytes);
  EXPECT_EQ(LoadLe32(sprite.data() + 4), bytes);
  EXPECT_EQ(LoadLe32(sprite.data() + 8), 192u);
  EXPECT_EQ(LoadLe32(sprite.data() + 12), 128u);
}

TEST(FogDrawing, BlocksAndSmoothFogFromTheCells) {
  struct Case {
    const char* what;
    uint8_t everywhere;
    uint16_t opacity;
  };
  const Case flat[] = {{"all seen", 0, 0}, {"all unseen", 15, CFogMap::kFogOpaque},
                       {"some fog (level 17)", 4, 34}};
  for (const Case& c : flat) {
    CFogMap fog(128, 64);
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 5; ++column) fog.SetCell(column, row, c.everywhere);
    for (int pass = 0; pass < 2; ++pass) {
      pass ? fog.DrawFogSmooth() : fog.DrawFogBlocks();
      for (int y : {0, 63, 64, 127})
        for (int x : {0, 100, 191}) EXPECT_EQ(fog.WorkPixel(x, y), c.opacity) << c.what << pass;
    }
  }
  // One seen cell among unseen ones, the view two cells in: the block pass shows its square
  // alone; the smooth pass ramps from it to the unseen neighbour, opaque past the crossing.
  CFogMap fog(128, 64);
  fog.SetView(128 + 10, 64 + 5, 0);
  fog.SetCell(2, 1, 0);
  fog.DrawFogBlocks();
  EXPECT_EQ(fog.WorkPixel(0, 0), 0);
  EXPECT_EQ(fog.WorkPixel(63, 63), 0);
  EXPECT_EQ(fog.WorkPixel(64, 0), CFogMap::kFogOpaque);
  EXPECT_EQ(fog.WorkPixel(0, 64), CFogMap::kFogOpaque);
  fog.DrawFogSmooth();
  // Row 0 of cell (2, 1): levels 0 then 63, edge entry {0, 32, 0x4400, -504}.
  EXPECT_EQ(fog.WorkPixel(0, 0), 0);
  EXPECT_EQ(fog.WorkPixel(31, 0), 62);  // shade (0x4400 - 31 x 504) >> 8 = 6
  EXPECT_EQ(fog.WorkPixel(32, 0), CFogMap::kFogOpaque);
  for (int x = 1; x < 64; ++x) EXPECT_GE(fog.WorkPixel(x, 0), fog.WorkPixel(x - 1, 0)) << x;
  // Further down the cell the level steps towards the unseen row below.
  EXPECT_GT(fog.WorkPixel(0, 40), fog.WorkPixel(0, 0));
}

}  // namespace
