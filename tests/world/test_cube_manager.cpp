// Collision cubes: footprint overlap and containment, the drawing-order test, the live-cube
// pool, and the template lists read from (and made on) disk.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/image_manager.h"
#include "platform/files.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "world/cube_manager.h"

namespace {

// A placed box: footprint back-left corner (x, y), length, depth, base z and height.
TLiveCube Box(int x, int y, int length, int depth, int z = 0, int height = 0) {
  TLiveCube c{};
  c.cube.length = static_cast<int16_t>(length);
  c.cube.depth = static_cast<int16_t>(depth);
  c.cube.z = static_cast<int16_t>(z);
  c.cube.height = static_cast<int16_t>(height);
  c.cube.flags = kCubeUsed;
  c.placedX = static_cast<int16_t>(x);
  c.placedY = static_cast<int16_t>(y);
  c.placedZ = static_cast<int16_t>(z);
  return c;
}

struct OverlapCase {
  const char* what;
  TLiveCube a, b;
  int withHeight;
  int expected;
};

TEST(CubeGeometry, OverlapTable) {
  // A: corners (100,100) (140,100) (120,120) (80,120).
  const TLiveCube a = Box(100, 100, 40, 40);
  const OverlapCase cases[] = {
      {"same footprint", a, a, 0, 1},
      {"apart along x", a, Box(200, 100, 40, 40), 0, 0},
      {"apart along y", a, Box(100, 200, 40, 40), 0, 0},
      {"sharing the right slanted edge", a, Box(140, 100, 40, 40), 0, 1},
      {"sharing the front edge", a, Box(80, 120, 40, 40), 0, 1},
      {"touching at one corner", a, Box(40, 120, 40, 40), 0, 1},
      {"wholly inside", a, Box(105, 105, 10, 10), 0, 1},
      {"wholly around", Box(105, 105, 10, 10), a, 0, 1},
      // The ranges meet but the sheared corners miss: B's back-left corner lies just right of A's
      // slanted edge from (140,100) to (120,120).
      {"ranges meet, shear misses", a, Box(131, 111, 40, 0), 0, 0},
      {"one pixel further in", a, Box(129, 111, 40, 0), 0, 1},
      // With height the footprints move up by their heights: 40 apart in y, the same boxes part.
      {"stacked, without height", Box(100, 100, 40, 20, 0, 0), Box(100, 100, 40, 20, 0, 40), 0, 1},
      {"stacked, with height", Box(100, 100, 40, 20, 0, 0), Box(100, 100, 40, 20, 0, 40), 1, 0},
      {"raised onto the other", Box(100, 100, 40, 20, 0, 0), Box(100, 140, 40, 20, 0, 40), 1, 1},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(CubesOverlap(c.a, c.b, c.withHeight), c.expected) << c.what;
    EXPECT_EQ(CubesOverlap(c.b, c.a, c.withHeight), c.expected) << c.what << " (swapped)";
  }
}

TEST(CubeGeometry, ContainsPointTable) {
  const TLiveCube a = Box(100, 100, 40, 40, 0, 30);
  struct {
    int x, y, withHeight, expected;
  } cases[] = {
      {100, 100, 0, 1}, {140, 100, 0, 1}, {80, 120, 0, 1}, {120, 120, 0, 1},  // corners
      {90, 110, 0, 1},   // on the left slanted edge
      {130, 110, 0, 1},  // on the right slanted edge
      {89, 110, 0, 0},  {131, 110, 0, 0}, {110, 99, 0, 0}, {110, 121, 0, 0},  // just outside
      {81, 101, 0, 0},                     // in the x and y ranges, outside the shear
      {110, 75, 1, 1},  {110, 110, 1, 0},  // the top face, 30 higher
  };
  for (const auto& c : cases)
    EXPECT_EQ(CubeContainsPoint(a, c.withHeight, c.x, c.y), c.expected)
        << c.x << "," << c.y << " h" << c.withHeight;
}

struct DepthCase {
  const char* step;
  TLiveCube a, b;
  int expected;
};

TEST(CubeGeometry, CompareDepthTakesEachStep) {
  const DepthCase cases[] = {
      {"1: a's top below b's base", Box(0, 10, 10, 10, 0, 10), Box(0, 10, 10, 10, 11, 10), 0},
      {"1: a's top touching b's base goes on", Box(5, 10, 10, 10, 0, 10), Box(0, 5, 10, 10, 10, 10),
       1},
      {"1: a's base at b's top", Box(0, 10, 10, 10, 30, 10), Box(50, 50, 10, 10, 0, 30), 1},
      {"2: a right of and in front of b", Box(100, 100, 10, 10, 0, 10), Box(50, 50, 10, 10, 0, 10),
       1},
      {"3: b reaches in front of a", Box(50, 100, 10, 10, 0, 10), Box(100, 90, 20, 40, 0, 10), 0},
      {"3: b behind and right of a", Box(10, 200, 20, 10, 0, 10), Box(300, 100, 20, 40, 0, 10), -1},
      {"3: b behind, a long", Box(150, 200, 100, 10, 0, 10), Box(300, 100, 20, 40, 0, 10), 1},
      {"4: a far right, in front short of b", Box(500, 50, 10, 20, 0, 10),
       Box(100, 200, 20, 10, 0, 10), -1},
      {"4: a far right, deep to b", Box(500, 50, 10, 400, 0, 10), Box(100, 200, 20, 10, 0, 10), 1},
      // b at placed y 0: steps 2 and 3 compare a with b by x alone. By sums a would come after
      // b (105 >= 100); by x it does not (95 < 100), and b's depth reaches in front of a.
      {"y 0 on the right: by x alone", Box(95, 10, 10, 0, 0, 10), Box(100, 0, 10, 40, 0, 10), 0},
      {"b one pixel off 0: by sums a comes after", Box(95, 10, 10, 0, 0, 10),
       Box(100, 1, 10, 40, 0, 10), 1},
  };
  for (const DepthCase& c : cases) EXPECT_EQ(CompareCubeDepth(c.a, c.b), c.expected) << c.step;
}

TEST(CubeGeometry, StoredTemplateIsLittleEndianFieldByField) {
  const TCube cube{-2, 3, 4, 300, -5, 6, 2, kCubeUsed | kCubeLookThrough, 0};
  uint8_t bytes[kCubeTemplateBytes];
  EncodeCube(cube, bytes);
  const uint8_t expected[kCubeTemplateBytes] = {0xFE, 0xFF, 3, 0, 4, 0, 0x2C, 1,
                                                0xFB, 0xFF, 6, 0, 2, 0, 9,    0};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(expected, expected + 16));
  TCube back = DecodeCube(bytes);
  EXPECT_EQ(std::memcmp(&back, &cube, sizeof cube), 0);
  std::vector<TCube> list;
  EXPECT_FALSE(ReadCubeList(bytes, 15, &list));
  EXPECT_TRUE(ReadCubeList(bytes, 16, &list));
  EXPECT_EQ(list.size(), 1u);
}

// Picture lists 0 (3 pictures) and 1 (2 pictures) on disk, lists 2 and 3 empty; cube lists
// read from "collide.N".
class CubeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int counts[] = {3, 2, 0, 0};
    for (int n = 0; n < 4; ++n) {
      auto pictures = testsupport::NewPair("Packedb", "Packedi", n, kPictureRecordBytes, 0);
      for (int i = 0; i < counts[n]; ++i) {
        auto sprite = testsupport::MakeSprite(4, 4, i);
        CImageManager::AppendPicture(*pictures, sprite.get());
      }
      pictures->Close();
    }
    images_ = std::make_unique<CImageManager>("Packedb", "Packedi", 4, 0);
  }
  static void PutCubes(const char* name, const std::vector<TCube>& cubes) {
    std::vector<uint8_t> bytes(cubes.size() * kCubeTemplateBytes);
    for (size_t i = 0; i < cubes.size(); ++i)
      EncodeCube(cubes[i], bytes.data() + i * kCubeTemplateBytes);
    ASSERT_TRUE(plat::WriteWholeFile(name, bytes.data(), bytes.size()));
  }
  static size_t FileBytes(const char* name) {
    std::vector<uint8_t> bytes;
    return plat::ReadWholeFile(name, bytes) ? bytes.size() : 0;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<CImageManager> images_;
};

TEST_F(CubeManagerTest, ListsAreReadMadeAndPaddedPerPicture) {
  PutCubes("collide.0", {TCube{1, 2, 3, 40, 50, 60, 1, 0, 0}});
  // List 1 is missing, list 2 is skipped, list 3 lives in memory.
  CCubeManager cubes("collide", 4, images_.get(), 1u << 3, 1u << 2);
  EXPECT_EQ(cubes.GetTemplateCount(0), 3);
  EXPECT_EQ(cubes.GetTemplate(0, 0)->length, 40);
  EXPECT_EQ(cubes.GetTemplate(0, 2)->length, 0);
  EXPECT_EQ(FileBytes("collide.0"), 3u * kCubeTemplateBytes) << "padded on disk";
  EXPECT_EQ(cubes.GetTemplateCount(1), 2);
  EXPECT_EQ(FileBytes("collide.1"), 2u * kCubeTemplateBytes)
      << "made with one zeroed template per picture";
  EXPECT_FALSE(plat::FileExists("collide.2"));
  EXPECT_FALSE(plat::FileExists("collide.3"));
  EXPECT_EQ(cubes.GetPoolSize(), 5) << "as many zeroed cubes as the lists have templates";
  EXPECT_EQ(cubes.GetTemplate(0, 3), nullptr);

  const TCube extra{0, 0, 0, 9, 9, 9, 0, 0, 0};
  EXPECT_EQ(cubes.AddTemplate(&extra, 3), 0);
  EXPECT_EQ(cubes.AddTemplate(&extra, 3), 1);
  EXPECT_EQ(cubes.AddTemplate(&extra, 0), -1) << "a list read from a file";
  EXPECT_EQ(cubes.AddTemplate(&extra, 2), -1) << "a skipped list";
}

TEST_F(CubeManagerTest, DamagedListEndsTheProgram) {
  ASSERT_TRUE(testsupport::Put("collide.0", std::string(17, '\0')));
  testsupport::CatchEnd end;
  EXPECT_NE(testsupport::FatalText([&] {
              CCubeManager cubes("collide", 1, images_.get(), 0, 0);
            }).find("collide.0"),
            std::string::npos);
}

TEST_F(CubeManagerTest, PoolHandsOutFreesAndGrows) {
  PutCubes("collide.0", {TCube{0, 0, 0, 20, 10, 20, 0, 0, 0}, TCube{}, TCube{}});
  CCubeManager cubes("collide", 1, images_.get(), 0, 0);
  ASSERT_EQ(cubes.GetPoolSize(), 3);
  std::vector<int> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(cubes.NewCube(0, 0));
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cubes.GetCube(1)->cube.flags, kCubeUsed | kCubeNotPlaced);
  EXPECT_EQ(cubes.GetCube(1)->cube.length, 20) << "the template copied";

  // All taken: the pool grows by 256 and the first new cube is searched at once.
  const int grown = cubes.NewCube(0, 0);
  EXPECT_EQ(grown, 3);
  EXPECT_EQ(cubes.GetPoolSize(), 3 + CCubeManager::kGrowthStep);
  EXPECT_EQ(cubes.GetCube(grown)->cube.flags, kCubeUsed);
  EXPECT_EQ(cubes.GetFirstFreeHint(), 4);

  // A not-yet-placed cube is passed over; the grown one (in use only) is found.
  EXPECT_EQ(cubes.MoveCube(0, 5, 5, 0), grown) << "cube 3 sits at (0, 0) and is searched";
  EXPECT_EQ(cubes.MoveCube(grown, 5, 5, 0), -1) << "cubes 0 to 2 are not placed";
  cubes.GetCube(1)->cube.flags = kCubeUsed;
  EXPECT_EQ(cubes.MoveCube(grown, 5, 5, 0), 1);
  // Heights: closed ranges meet when they touch.
  cubes.GetCube(1)->cube.z = 10;
  EXPECT_EQ(cubes.MoveCube(grown, 5, 5, 0), 1) << "0..10 touches 10..20";
  cubes.GetCube(1)->cube.z = 11;
  EXPECT_EQ(cubes.MoveCube(grown, 5, 5, 0), -1);

  // Freeing lowers the hint; the next cube is the freed one.
  for (int i = 4; i < 12; ++i) cubes.NewCube(0, 0);
  cubes.FreeCube(9);
  cubes.FreeCube(5);
  EXPECT_EQ(cubes.GetCube(5)->cube.flags, 0);
  EXPECT_EQ(cubes.NewCube(0, 0), 5);
  EXPECT_EQ(cubes.NewCube(0, 0), 9);
  EXPECT_EQ(cubes.NewCube(0, 0), 12);

  // A template that does not exist gives an empty box, not a read past the list.
  const int empty = cubes.NewCube(7, 0);
  EXPECT_EQ(cubes.GetCube(empty)->cube.length, 0);
  EXPECT_EQ(cubes.Overlap(empty, 99999, 0), 0);
  EXPECT_EQ(cubes.CompareDepth(-1, empty), -1);
}


TEST(CubeGeometry, SegmentCrossesTheFootprintTable) {
  // Footprint (0, 0), (40, 0), (30, 10), (-10, 10).
  const TLiveCube box = Box(0, 0, 40, 20);
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    int expected;
  };
  const Case cases[] = {
      {"through the middle", -20, 5, 60, 5, 1},
      {"wholly inside", 5, 2, 20, 8, 1},
      {"from inside out", 10, 5, 10, 50, 1},
      {"touching the back edge", 10, -5, 10, 0, 1},
      {"above it", -20, -1, 60, -1, 0},
      {"beside the slanted edge", -10, 0, -15, 9, 0},
      {"past the front edge", -20, 11, 60, 11, 0},
      {"a point inside", 15, 5, 15, 5, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentCrossesCube(box, c.x1, c.y1, c.x2, c.y2), c.expected) << c.what;
}

TEST_F(CubeManagerTest, SegmentTestSkipsTheGivenCubesMaskedWallsAndUnplacedOnes) {
  PutCubes("collide.0", {TCube{0, 0, 0, 20, 10, 20, 0, 0, 0}, TCube{0, 0, 0, 20, 10, 20, 2, 0, 0},
                         TCube{}});
  CCubeManager cubes("collide", 1, images_.get(), 0, 0);
  const int a = cubes.NewCube(0, 0), b = cubes.NewCube(0, 0), wall = cubes.NewCube(1, 0);
  // A segment along y = 5 from x = -50 to 200 passes the cubes at x 0, 60 and 120.
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, -1, -1, 0), -1) << "none placed yet";
  cubes.MoveCube(a, 0, 0, 0);
  cubes.MoveCube(b, 60, 0, 0);
  cubes.MoveCube(wall, 120, 0, 0);
  for (int cube : {a, b, wall}) cubes.GetCube(cube)->cube.flags = kCubeUsed;
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, -1, -1, 0), a);
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, a, -1, 0), b);
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, a, b, 0), wall);
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, a, b, 2), -1) << "wall mode 2 masked";
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 30, 200, 30, -1, -1, 0), -1) << "in front of all";
  cubes.FreeCube(a);
  EXPECT_EQ(cubes.SegmentHitsCubes(-50, 5, 200, 5, -1, -1, 0), b) << "a freed cube";
}

}  // namespace
