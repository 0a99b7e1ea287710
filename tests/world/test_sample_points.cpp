// The sample world's named points as the generated files hold them, against the rules the
// character issues rely on: where the start, the heroes, the lamplighter's bed, the egg, the
// poacher and the lane lie, the yard closed by its wall, the torches near the bed; and the
// generator's refusal of a location name written twice.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <set>
#include <stdexcept>
#include <string>

#include "sample/sample_map.h"
#include "sample/sample_world.h"
#include "tests/support/fatal_end.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"
#include "world/cell_manager.h"
#include "world/egg_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

using sample::FindSampleNamedPoint;
using sample::TSampleNamedPoint;

double Distance(int x1, int y1, int x2, int y2) { return std::hypot(double(x1 - x2), double(y1 - y2)); }

class SamplePoints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    testsupport::MakeSampleWorldManagers(images_, cubes_, animations_, objects_, grid_);
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects_.get(), cubes_.get(), nullptr,
                                  nullptr, grid_.get());
    objects_->SetMap(map_.get());
  }
  void TearDown() override {
    objects_->SetMap(nullptr);
    map_.reset();
  }
  // The point of the generated files (a location, or the egg), or with `onCell` the centre of
  // its walk-grid cell, where a character put there stands.
  void PointOf(const char* name, int* x, int* y, bool onCell = true) {
    if (std::string(name) == "egg") {
      CEggManager eggs("eggs.000", nullptr, nullptr, nullptr);
      ASSERT_EQ(eggs.GetCount(), 1);
      *x = eggs.Get(0).x;
      *y = eggs.Get(0).y;
      if (onCell) eggs.GetCellPosition(*x, *y, 0, 0, 0);
      return;
    }
    CLocationList locations("location.000", nullptr);
    const int at = locations.FindByName(name);
    ASSERT_GE(at, 0) << name;
    *x = locations.Get(at).x;
    *y = locations.Get(at).y;
    if (onCell) locations.GetCellPosition(*x, *y, 0, 0, at);
  }
  static int K(int x, int y) { return (x + y) / 64; }
  // The grid cells reachable from a point without passing a wall, a blocking object or a
  // closed door.
  std::set<std::pair<int, int>> Enclosure(int x, int y) {
    std::set<std::pair<int, int>> seen;
    std::queue<std::pair<int, int>> next;
    next.push({K(x, y), y / 64});
    seen.insert(next.front());
    while (!next.empty() && seen.size() < 2000) {
      const auto [k, r] = next.front();
      next.pop();
      for (int d = 0; d < 8; ++d) {
        if (!grid_->CanStep(k, r, d, kCellBlocked | kCellDoor)) continue;
        static constexpr int kDk[8] = {-1, 1, -2, 1, 0, 0, 2, -1}, kDr[8] = {0, 0, -1, 1, 1, -1, 1, -1};
        const std::pair<int, int> cell{k + kDk[d], r + kDr[d]};
        if (seen.insert(cell).second) next.push(cell);
      }
    }
    return seen;
  }

  testsupport::TempFolder folder_;
  testsupport::CatchEnd end_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CMap> map_;
};

TEST_F(SamplePoints, EveryPointStandsOnAWalkableCellOfTheTable) {
  for (const TSampleNamedPoint& p : sample::SampleNamedPoints()) {
    int x = 0, y = 0;
    PointOf(p.name, &x, &y, false);
    EXPECT_EQ(x, p.X()) << p.name;
    EXPECT_EQ(y, p.Y()) << p.name;
    PointOf(p.name, &x, &y);
    EXPECT_FALSE(grid_->FlagsAt(K(x, y), y / 64) & (kCellBlocked | kCellPartlyBlocked)) << p.name;
  }
  const TSampleNamedPoint* start = FindSampleNamedPoint("START");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->X(), sample::kSampleStart.x);
  EXPECT_EQ(start->Y(), sample::kSampleStart.y);
  CEggManager eggs("eggs.000", nullptr, nullptr, nullptr);
  EXPECT_STREQ(eggs.Get(0).name, "guard");
  EXPECT_EQ(eggs.Get(0).count, 2);
  EXPECT_EQ(eggs.Get(0).flags, kEggAlert);
}

TEST_F(SamplePoints, DistancesTheCharactersRelyOn) {
  int sx, sy, bx, by, ex, ey, px, py;
  PointOf("start", &sx, &sy);
  PointOf("bed", &bx, &by);
  PointOf("egg", &ex, &ey);
  PointOf("poach", &px, &py);
  // The lamplighter's bed: beyond the heroes' nearness.
  EXPECT_GT(Distance(bx, by, sx, sy), 640);
  for (int i = 1; i <= 7; ++i) {
    int hx, hy;
    PointOf(("hero" + std::to_string(i)).c_str(), &hx, &hy);
    EXPECT_GT(Distance(bx, by, hx, hy), 640) << i;
  }
  // The egg waits for H or a hero coming near; the poacher within the guards' hearing of it,
  // far from every cell of the yard where the list's guards keep their rounds.
  EXPECT_GT(Distance(ex, ey, sx, sy), 768);
  EXPECT_LE(Distance(px, py, ex, ey), 640);
  for (int row = 0; row < sample::kIslandCells; ++row)
    for (int column = 0; column < sample::kIslandCells; ++column)
      if (sample::InSampleYard(column, row)) {
        const TSampleNamedPoint cell{"", column, row};
        EXPECT_GT(Distance(px, py, cell.X(), cell.Y()), 900) << column << "," << row;
      }
  // Four torches light the way to bed.
  int torches = 0;
  for (int row = 0; row < sample::kIslandCells; ++row)
    for (int column = 0; column < sample::kIslandCells; ++column) {
      TMapCell cell;
      map_->ReadCell(sample::kIslandColumn + column, sample::kIslandRow + row, &cell);
      for (int i = 0; i < cell.count; ++i)
        if (cell.objects[i].Type() == sample::kTypeTorch &&
            Distance(bx, by, (sample::kIslandColumn + column) * 64 + cell.objects[i].X(),
                     (sample::kIslandRow + row) * 64 + cell.objects[i].Y()) <= 1280)
          ++torches;
    }
  EXPECT_GE(torches, 4);
}

TEST_F(SamplePoints, TheYardIsClosedByItsWallAndTheLaneLooksThroughTheSlit) {
  int x, y;
  PointOf("yard", &x, &y);
  const auto yard = Enclosure(x, y);
  EXPECT_LT(yard.size(), 100u) << "the yard's wall, gate and the hut's door close it";
  for (const char* outside : {"egg", "poach", "lane", "bed", "Landing"}) {
    int ox, oy;
    PointOf(outside, &ox, &oy);
    EXPECT_FALSE(yard.count({K(ox, oy), oy / 64})) << outside;
  }
  for (const char* inside : {"start", "well", "hero1", "hero7"}) {
    int ix, iy;
    PointOf(inside, &ix, &iy);
    EXPECT_TRUE(yard.count({K(ix, iy), iy / 64})) << inside;
  }
  // From the lane, sight passes the slit into the yard; a cell further along the wall is
  // behind stone.
  int lx, ly;
  PointOf("lane", &lx, &ly);
  const TSampleNamedPoint inYard{"", 21, FindSampleNamedPoint("lane")->row};
  EXPECT_EQ(grid_->CanSee(lx, ly, inYard.X(), inYard.Y()), 1);
  const TSampleNamedPoint behindWall{"", 21, FindSampleNamedPoint("lane")->row - 2};
  EXPECT_EQ(grid_->CanSee(lx, ly, behindWall.X(), behindWall.Y()), 0);
}

TEST(SampleLocations, ANameWrittenTwiceIsRefused) {
  const std::vector<TSampleNamedPoint> twice = {{"start", 1, 1}, {"Gate", 2, 2}, {"START", 3, 3}};
  EXPECT_THROW(sample::EncodeLocations(twice), std::invalid_argument);
  // Names are compared as stored: cut to 15 characters.
  const std::vector<TSampleNamedPoint> cut = {{"a name of sixteen", 1, 1}, {"a name of sixteen!", 2, 2}};
  EXPECT_THROW(sample::EncodeLocations(cut), std::invalid_argument);
  const std::vector<TSampleNamedPoint> fine = {{"start", 1, 1}, {"gate", 2, 2}};
  EXPECT_EQ(sample::EncodeLocations(fine).size(), 4u + 2 * 24);
}

}  // namespace
