// Regions: drawing and closing polygons, slots and names, point in region, the region file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "sample/sample_map.h"
#include "tests/support/fatal_end.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "world/region_manager.h"

namespace {

int Close(CRegionManager& regions, std::vector<TRegionPoint> points) {
  for (const TRegionPoint& p : points) regions.AddPoint(p.x, p.y);
  return regions.ClosePolygon();
}

// A "U" open at the top: the notch between the arms is outside.
const std::vector<TRegionPoint> kU = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                      {20, 10}, {10, 10}, {10, 30}, {0, 30}};

std::vector<TRegionVertex> Ring(const std::vector<TRegionPoint>& points) {
  std::vector<TRegionVertex> ring;
  for (const TRegionPoint& p : points) ring.push_back({double(p.x), double(p.y)});
  return ring;
}

TEST(PointInPolygon, AConcavePolygonEitherWayRound) {
  struct Case {
    double x, y;
    int want;  // 0 inside, 1 outside
  } cases[] = {
      {5, 5, 0},   {5, 25, 0},   {25, 25, 0}, {15, 5, 0},   // the base and both arms
      {15, 20, 1}, {15, 29, 1},                             // the notch
      {-1, 5, 1},  {31, 5, 1},   {15, -1, 1}, {15, 31, 1},  // around it
      {40, 40, 1}, {-40, 15, 1},
  };
  std::vector<TRegionVertex> ring = Ring(kU);
  std::vector<TRegionVertex> reversed(ring.rbegin(), ring.rend());
  for (const Case& c : cases) {
    EXPECT_EQ(PointInPolygon(ring, c.x, c.y), c.want) << c.x << "," << c.y;
    EXPECT_EQ(PointInPolygon(reversed, c.x, c.y), c.want) << c.x << "," << c.y << " reversed";
  }
  // An edge that jumps two quadrants at once (a triangle whose vertices each lie in one).
  std::vector<TRegionVertex> triangle = {{10, 10}, {-10, 10}, {0, -10}};
  EXPECT_EQ(PointInPolygon(triangle, 0, 0), 0);
  EXPECT_EQ(PointInPolygon(triangle, 6, -4), 1);
  EXPECT_EQ(PointInPolygon({}, 0, 0), 1);
}

TEST(Regions, ClosingSlotsAndNames) {
  CRegionManager regions;
  // One point is not kept and ends the drawing.
  regions.AddPoint(5, 5);
  EXPECT_TRUE(regions.IsDrawing());
  EXPECT_EQ(regions.ClosePolygon(), -1);
  EXPECT_FALSE(regions.IsDrawing());
  EXPECT_EQ(regions.GetRegionCount(), 0);

  EXPECT_EQ(Close(regions, kU), 0);
  EXPECT_EQ(Close(regions, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}), 1);
  EXPECT_EQ(Close(regions, {{200, 200}, {300, 200}, {300, 300}}), 2);
  // A new slot is named after the new count.
  EXPECT_EQ(regions.GetRegion(0)->name, "Region 1");
  EXPECT_EQ(regions.GetRegion(2)->name, "Region 3");
  // Overlapping regions answer with the lower index; a point on none gives -1.
  EXPECT_EQ(regions.FindRegionAt(5, 5), 0);
  EXPECT_EQ(regions.FindRegionAt(15, 20), 1);
  EXPECT_EQ(regions.FindRegionAt(150, 150), -1);
  EXPECT_EQ(regions.FindRegionAt(250, 210), 2);
  EXPECT_EQ(regions.Contains(1, 5, 5), 1);
  EXPECT_EQ(regions.Contains(7, 5, 5), 0);

  // A deleted slot no longer answers; the next polygon takes it, named after the slot.
  regions.DeleteRegion(0);
  EXPECT_EQ(regions.FindRegionAt(5, 5), 1);
  EXPECT_EQ(regions.Contains(0, 5, 5), 0);
  EXPECT_EQ(Close(regions, {{0, 0}, {1, 1}}), 0);
  EXPECT_EQ(regions.GetRegion(0)->name, "Region 0");
  EXPECT_EQ(regions.GetRegionCount(), 3);

  regions.RenameRegion(1, "Harbour Music");
  EXPECT_EQ(regions.FindByName("harbour MUSIC"), 1);
  EXPECT_EQ(regions.FindByName("Harbour"), -1);
  regions.DeleteRegion(1);
  EXPECT_EQ(regions.FindByName("Harbour Music"), -1);
}

TEST(Regions, DrawingQueuesTheEdges) {
  CRegionManager regions;
  Close(regions, {{0, 0}, {100, 0}, {100, 100}});
  regions.AddPoint(10, 10);
  regions.AddPoint(20, 10);
  int before = gGraphicItems.GetCount();
  regions.DrawRegions(0, 0);
  EXPECT_EQ(gGraphicItems.GetCount() - before, 3);
  regions.DrawNewPolygon(0, 0);  // closed back to its first point
  EXPECT_EQ(gGraphicItems.GetCount() - before, 5);
}

class RegionFile : public ::testing::Test {
 protected:
  void SetUp() override { plat::ClearShownBoxes(); }
  testsupport::TempFolder folder_;
};

TEST_F(RegionFile, ARoundTripKeepsNamesFreeSlotsAndCyclicOrder) {
  CRegionManager saved;
  Close(saved, kU);
  Close(saved, {{1, 2}, {3, 4}});
  Close(saved, {{-5, -5}, {50, -5}, {50, 50}});
  saved.DeleteRegion(1);
  saved.RenameRegion(2, "The Bay");
  saved.Save("region.000");
  EXPECT_TRUE(plat::ShownBoxes().empty());

  // Count, then the first region: record, name "Region 1" with its zero and a spare byte,
  // vertex count, and the vertices starting with the ring's last one.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("region.000", bytes));
  EXPECT_EQ(LoadLe32(bytes.data()), 3u);
  EXPECT_EQ(LoadLe32(bytes.data() + 12), 0u);  // used
  EXPECT_EQ(LoadLe32(bytes.data() + 16), 9u);  // strlen + 1
  EXPECT_EQ(std::memcmp(bytes.data() + 20, "Region 1\0\0", 10), 0);
  EXPECT_EQ(LoadLe32(bytes.data() + 30), uint32_t(kU.size()));
  double firstX;
  std::memcpy(&firstX, bytes.data() + 34, 8);
  EXPECT_EQ(firstX, kU.back().x);
  size_t second = 34 + 24 * kU.size();
  EXPECT_EQ(LoadLe32(bytes.data() + second + 8), 1u);  // the free slot: its record alone
  EXPECT_EQ(bytes.size(), second + 12 + 12 + 4 + 9 + 4 + 3 * 24);

  CRegionManager loaded;
  loaded.Load("region.000");
  ASSERT_EQ(loaded.GetRegionCount(), 3);
  EXPECT_TRUE(loaded.GetRegion(1)->free);
  for (int index : {0, 2}) {
    const TRegion* a = saved.GetRegion(index);
    const TRegion* b = loaded.GetRegion(index);
    EXPECT_EQ(a->name, b->name);
    ASSERT_EQ(a->ring.size(), b->ring.size());
    // The same ring from some starting vertex.
    size_t n = a->ring.size();
    size_t shift = 0;
    while (shift < n && (b->ring[shift].x != a->ring[0].x || b->ring[shift].y != a->ring[0].y))
      ++shift;
    ASSERT_LT(shift, n);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(b->ring[(i + shift) % n].x, a->ring[i].x);
      EXPECT_EQ(b->ring[(i + shift) % n].y, a->ring[i].y);
    }
  }
  EXPECT_EQ(loaded.FindByName("the bay"), 2);
  EXPECT_EQ(loaded.FindRegionAt(40, 10), 2);
  EXPECT_EQ(loaded.FindRegionAt(15, 20), -1);
  EXPECT_EQ(loaded.FindRegionAt(5, 25), 0);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(RegionFile, MissingFileIsANoticeAndKeepsTheRegions) {
  CRegionManager regions;
  Close(regions, kU);
  regions.Load("region.000");
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Can't open region.000 for reading");
  EXPECT_EQ(regions.GetRegionCount(), 1);
  // A file that cannot be made: a notice, nothing written.
  regions.Save("nofolder/region.000");
  EXPECT_EQ(plat::ShownBoxes().back().text, "Can't open nofolder/region.000 for writing");
}

TEST_F(RegionFile, BrokenFilesAreRefusedWhole) {
  CRegionManager saved;
  Close(saved, kU);
  Close(saved, {{1, 2}, {3, 4}});
  const std::vector<uint8_t> good = saved.Encode();
  struct Case {
    const char* name;
    bool cut;  // the file ends at `at`; else the 32-bit field there is replaced
    size_t at;
    int32_t value;
  } cases[] = {
      {"cut in the count", true, 2, 0},
      {"cut in a name", true, 24, 0},
      {"cut in the vertices", true, good.size() - 5, 0},
      {"negative count", false, 0, -1},
      {"count past the file", false, 0, 1000},
      {"name length 0", false, 16, 0},
      {"name length past the limit", false, 16, kMaxRegionNameBytes + 1},
      {"name past the file", false, 16, 4000},
      {"negative vertex count", false, 30, -2},
      {"vertices past the file", false, 30, 1 << 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    if (c.cut) {
      bytes.resize(c.at);
    } else {
      StoreLe32(bytes.data() + c.at, static_cast<uint32_t>(c.value));
    }
    CRegionManager regions;
    Close(regions, {{0, 0}, {9, 9}});
    EXPECT_FALSE(regions.Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(regions.GetRegionCount(), 1);
    ASSERT_TRUE(plat::WriteWholeFile("region.000", bytes.data(), bytes.size()));
    testsupport::CatchEnd end;
    EXPECT_EQ(testsupport::FatalText([&] { regions.Load("region.000"); }), "Error reading regions");
  }
  // An empty region list is a whole file.
  const uint8_t none[4] = {};
  CRegionManager regions;
  EXPECT_TRUE(regions.Decode(none, sizeof none));
  EXPECT_EQ(regions.GetRegionCount(), 0);
}

TEST_F(RegionFile, TheSampleWorldHasItsIslandRegion) {
  ASSERT_TRUE(testsupport::PutSampleWorld());
  CRegionManager regions;
  regions.Load("region.000");
  EXPECT_TRUE(plat::ShownBoxes().empty());
  ASSERT_EQ(regions.GetRegionCount(), 1);
  EXPECT_EQ(regions.FindByName(sample::kSampleIslandRegion), 0);
  EXPECT_EQ(regions.FindRegionAt(sample::kSampleStart.x, sample::kSampleStart.y), 0);
  // The island's square holds its cut corner outside.
  EXPECT_EQ(regions.FindRegionAt(sample::kIslandColumn * 64, sample::kIslandRow * 64), -1);
  EXPECT_EQ(regions.FindRegionAt(100, sample::kSampleStart.y), -1);
}

}  // namespace
