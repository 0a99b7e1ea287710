// The sample world's map as the game meets it: every start expands its packed files to the
// shipped world, the map opens without a notice and reads back as the generator built it, and
// its island holds what the game needs (a hut with a door in its wall, a chest, torches, food,
// a table with a jug on it), with the start point, the egg, the locations and the region on it.
// With RYN_SAMPLE_MAP naming a PNG file, a picture of the island is written there.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/image_manager.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/system.h"
#include "sample/sample_map.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/png_writer.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/region_manager.h"
#include "world/world_unpack.h"

namespace {

using sample::kIslandCells;
using sample::kIslandColumn;
using sample::kIslandRow;
using sample::kIslandWater;

// The island's square with its water and one cell of empty plane around it.
constexpr int kFirstColumn = kIslandColumn - kIslandWater - 1;
constexpr int kFirstRow = kIslandRow - kIslandWater - 1;
constexpr int kSide = kIslandCells + 2 * kIslandWater + 2;

const char* const kWorkingFiles[] = {"world.000", "objects.000", "extfree.000"};

class SampleMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    // The working files come from the packed ones alone.
    for (const char* name : kWorkingFiles) ASSERT_TRUE(plat::RemoveFile(name));
    UnpackWorldFiles();
    plat::ClearShownBoxes();
  }
  void TearDown() override {
    if (objects_) objects_->SetMap(nullptr);
    map_.reset();
  }
  // As the loading rows make them.
  void Open() {
    testsupport::MakeSampleWorldManagers(images_, cubes_, animations_, objects_, grid_);
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects_.get(),
                                  cubes_.get(), nullptr, nullptr, grid_.get());
    objects_->SetMap(map_.get());
  }
  TMapCell CellOf(int column, int row) {
    TMapCell cell;
    map_->ReadCell(column, row, &cell);
    return cell;
  }
  static bool Land(const TMapCell& cell) {
    return cell.floor >= 0 && cell.floor != sample::kFloorWater;
  }

  testsupport::TempFolder folder_;
  testsupport::CatchEnd end_;
  sample::CSampleMap built_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CMap> map_;
};

TEST_F(SampleMap, EveryStartExpandsTheShippedWorldAlike) {
  // The packed files expand to the shipped world, which the delta's base copies hold too.
  EXPECT_EQ(testsupport::Slurp("world.000"), testsupport::Slurp("world.org"));
  EXPECT_EQ(testsupport::Slurp("objects.000"), testsupport::Slurp("objects.org"));
  std::map<std::string, std::string> first;
  for (const char* name : kWorkingFiles) first[name] = testsupport::Slurp(name);
  EXPECT_GT(
      first["world.000"].size(),
      size_t{kRowIndexBytes + kMapRows * (kRowTableBytes + kMapColumns * kCellHeadBytes)} - 1);
  EXPECT_LT(testsupport::Slurp("world.cmp").size(), first["world.000"].size() / 2) << "packed";
  EXPECT_EQ(first["extfree.000"], std::string(4, '\0'));

  // Play changes the working files; the next start puts the shipped ones back.
  ASSERT_TRUE(testsupport::Put("world.000", "changed in play"));
  ASSERT_TRUE(plat::RemoveFile("extfree.000"));
  UnpackWorldFiles();
  for (const char* name : kWorkingFiles) EXPECT_EQ(testsupport::Slurp(name), first[name]) << name;
  UnpackWorldFiles();
  for (const char* name : kWorkingFiles) EXPECT_EQ(testsupport::Slurp(name), first[name]) << name;
}

TEST_F(SampleMap, TheMapOpensAndReadsBackAsBuilt) {
  Open();
  EXPECT_TRUE(plat::ShownBoxes().empty());
  CWorldFile file;
  ASSERT_TRUE(file.Open("world.000", "rb"));
  file.SetLimits({objects_->GetTypeCount(), objects_->GetRecordCount()});
  EXPECT_EQ(file.CheckWorld().count, 0);
  ASSERT_EQ(objects_->GetRecordCount(), built_.ObjectCount());
  objects_->CheckExternalInfo();
  EXPECT_TRUE(plat::ShownBoxes().empty()) << "the records need no repair";

  std::set<int> records;
  for (int row = kFirstRow; row < kFirstRow + kSide; ++row)
    for (int column = kFirstColumn; column < kFirstColumn + kSide; ++column) {
      SCOPED_TRACE(testing::Message() << "cell " << column << ", " << row);
      const TMapCell want = built_.Cell(column, row);
      const TMapCell got = CellOf(column, row);
      EXPECT_EQ(got.floor, want.floor);
      EXPECT_EQ(got.second, want.second);
      EXPECT_EQ(got.blocking, want.blocking);
      EXPECT_EQ(got.flags, want.flags);
      ASSERT_EQ(got.count, want.count);
      for (int i = 0; i < got.count; ++i) {
        EXPECT_EQ(got.objects[i].position, want.objects[i].position);
        EXPECT_EQ(got.objects[i].shape, want.objects[i].shape);
        const int record = got.objects[i].Record();
        EXPECT_TRUE(records.insert(record).second) << "record " << record << " used twice";
        TObjectSemantics semantics{};
        ASSERT_TRUE(objects_->ReadRecord(record, &semantics));
        const TObjectSemantics& wanted = built_.Records().Record(record);
        EXPECT_EQ(semantics.mask, wanted.mask);
        EXPECT_EQ(0, std::memcmp(semantics.values, wanted.values, sizeof semantics.values));
        // Each record starts as its type's defaults (the door closed, not locked), the entry's
        // flags mirroring them; the jug is the keeper's besides, and the lamplighter's loaf is
        // eaten up.
        const int type = got.objects[i].Type();
        const uint32_t extra = semantics.mask & ~objects_->GetType(type)->semantics.mask;
        EXPECT_EQ(semantics.mask & objects_->GetType(type)->semantics.mask, objects_->GetType(type)->semantics.mask);
        EXPECT_TRUE(extra == 0 || (type == sample::kTypeJug && extra == 1u << kAttrProperty) ||
                    (type == sample::kTypeFood && extra == 1u << kAttrDisappears))
            << type;
        EXPECT_EQ(got.objects[i].Flags(), ShapeFlagsFromMask(semantics.mask));
      }
      if (row == kFirstRow || column == kFirstColumn || row == kFirstRow + kSide - 1 ||
          column == kFirstColumn + kSide - 1) {
        EXPECT_EQ(got.floor, -1) << "the plane past the water is empty";
      }
    }
  EXPECT_EQ(static_cast<int>(records.size()), built_.ObjectCount()) << "every record placed once";
}

TEST_F(SampleMap, TheIslandHoldsWhatTheGameNeeds) {
  Open();
  std::map<int, int> types;
  int daylit = 0, landCells = 0, waterCells = 0;
  TMapCell doorCell{};
  int doorColumn = -1, doorRow = -1;
  for (int row = kFirstRow; row < kFirstRow + kSide; ++row)
    for (int column = kFirstColumn; column < kFirstColumn + kSide; ++column) {
      const TMapCell cell = CellOf(column, row);
      if (cell.floor < 0) continue;
      // Upper area of the plane, clear of its edges; floors of the tile list.
      EXPECT_TRUE(column >= 16 && column < kMapColumns - 16 && row >= 16 && row < 512)
          << column << " " << row;
      EXPECT_LT(cell.floor, sample::kSampleFloorCount);
      daylit += (cell.flags & kCellDaylight) != 0;
      if (cell.floor == sample::kFloorWater) {
        ++waterCells;
        EXPECT_NE(cell.blocking, 0) << "water at " << column << ", " << row << " is walked into";
        EXPECT_EQ(cell.count, 0);
      } else {
        ++landCells;
      }
      for (int i = 0; i < cell.count; ++i) {
        const TMapObject& entry = cell.objects[i];
        ++types[entry.Type()];
        if (entry.Type() == sample::kTypeWall) {
          EXPECT_NE(cell.blocking, 0) << "a wall without its blocking word";
        }
        if (entry.Type() == sample::kTypeDoor) {
          doorCell = cell;
          doorColumn = column;
          doorRow = row;
        }
        if (entry.Type() == sample::kTypeJug) {
          // On the table, resting one above its top.
          bool onTable = false;
          for (int j = 0; j < cell.count; ++j)
            onTable = onTable || cell.objects[j].Type() == sample::kTypeTable;
          EXPECT_TRUE(onTable);
          EXPECT_EQ(entry.Z(), cubes_->GetTemplate(0, sample::kTypeTable)->height + 1);
        }
      }
    }
  EXPECT_GE(landCells, 500);
  EXPECT_GT(waterCells, 0);
  EXPECT_GT(daylit, 0);
  EXPECT_LT(daylit, landCells + waterCells) << "indoors is out of the daylight";
  int objects = 0;
  for (auto [type, n] : types) objects += n;
  EXPECT_GE(objects, 20);
  EXPECT_LE(objects, 150);
  for (int type : {sample::kTypeDoor, sample::kTypeGate, sample::kTypeWallSlit, sample::kTypeChest,
                   sample::kTypeTable, sample::kTypeJug})
    EXPECT_EQ(types[type], 1) << "type " << type;
  EXPECT_GE(types[sample::kTypeTorch], 2);
  EXPECT_GE(types[sample::kTypeFood], 1);
  EXPECT_GE(types[sample::kTypeTree], 3);

  // The door stands in a wall: walls left and right of it, its own cell open to walking.
  ASSERT_GE(doorColumn, 0);
  EXPECT_EQ(doorCell.blocking, 0);
  for (int side : {-1, 1}) {
    const TMapCell wall = CellOf(doorColumn + side, doorRow);
    EXPECT_NE(wall.blocking, 0);
    ASSERT_EQ(wall.count, 1);
    EXPECT_EQ(wall.objects[0].Type(), sample::kTypeWall);
  }

  // The named points (the start, the egg and the locations) stand on open land inside the
  // island region; "location.000" holds them all but the egg, in the table's order.
  CRegionManager regions;
  regions.Load("region.000");
  CLocationList locations("location.000", nullptr);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  const std::vector<sample::TSampleNamedPoint>& named = sample::SampleNamedPoints();
  ASSERT_EQ(locations.GetCount(), static_cast<int>(named.size()) - 1);
  EXPECT_EQ(locations.FindByName("hut"), 0);
  EXPECT_EQ(locations.FindByName(sample::kSampleLocationLanding), 1);
  const int start = locations.FindByName(sample::kSampleLocationStart);
  ASSERT_GE(start, 0);
  EXPECT_EQ(locations.Get(start).x, sample::kSampleStart.x);
  EXPECT_EQ(locations.Get(start).y, sample::kSampleStart.y);
  for (const sample::TSampleNamedPoint& p : named) {
    SCOPED_TRACE(p.name);
    const int at = locations.FindByName(p.name);
    if (std::string(p.name) != "egg") {
      ASSERT_GE(at, 0);
      EXPECT_EQ(locations.Get(at).x, p.X());
      EXPECT_EQ(locations.Get(at).y, p.Y());
    }
    const TMapCell cell = CellOf(CellColumnOf(p.X()), CellRowOf(p.Y()));
    EXPECT_TRUE(Land(cell));
    EXPECT_EQ(cell.blocking, 0);
    EXPECT_EQ(regions.FindRegionAt(p.X(), p.Y()), regions.FindByName(sample::kSampleIslandRegion));
  }
  EXPECT_EQ(CellOf(CellColumnOf(sample::kSampleStart.x), CellRowOf(sample::kSampleStart.y)).count,
            0);
  // The region holds the whole island.
  for (int row = kFirstRow; row < kFirstRow + kSide; ++row)
    for (int column = kFirstColumn; column < kFirstColumn + kSide; ++column)
      if (Land(CellOf(column, row))) {
        for (auto [dx, dy] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
          ASSERT_EQ(regions.FindRegionAt(column * 64 + dx, row * 64 + dy), 0)
              << column << ", " << row;
      }
  EXPECT_EQ(regions.FindRegionAt(kFirstColumn * 64, kFirstRow * 64), -1);
}

// Every placed object's footprint covers one walk-grid cell, the one of its map cell (row r,
// column c), so walls keep to their cells and the door's cell is its own.
TEST_F(SampleMap, EveryObjectCoversItsOwnGridCellAlone) {
  Open();
  int objects = 0;
  for (int row = kFirstRow; row < kFirstRow + kSide; ++row)
    for (int column = kFirstColumn; column < kFirstColumn + kSide; ++column) {
      const TMapCell cell = CellOf(column, row);
      for (int i = 0; i < cell.count; ++i) {
        const TMapObject& entry = cell.objects[i];
        const TCube* cube = cubes_->GetTemplate(0, entry.Type());
        const int x = column * 64 + entry.X(), y = row * 64 + entry.Y();
        int covered = 0;
        for (int r = row - 2; r <= row + 2; ++r)
          for (int k = column + r - 3; k <= column + r + 3; ++k)
            covered += grid_->FootprintCovers(cube, x, y, r * 512 + k);
        EXPECT_EQ(covered, 1) << "type " << entry.Type() << " in " << column << ", " << row;
        EXPECT_EQ(grid_->FootprintCovers(cube, x, y, row * 512 + column + row), 1);
        ++objects;
      }
    }
  EXPECT_EQ(objects, built_.ObjectCount());
}

// A picture of the island, one 8 x 8 square per cell: the floor's colour, walls dark, objects
// as a dot in the colour of their type.
TEST_F(SampleMap, PictureOfTheIsland) {
  auto path = plat::GetSetting("RYN_SAMPLE_MAP");
  if (!path) GTEST_SKIP() << "set RYN_SAMPLE_MAP to a PNG file to see the island";
  Open();
  const uint8_t floors[sample::kSampleFloorCount][3] = {
      {120, 90, 60}, {70, 150, 60},  {150, 150, 140}, {220, 200, 140},
      {40, 80, 180}, {160, 110, 60}, {130, 130, 130}};
  constexpr int kScale = 8;
  const int size = kSide * kScale;
  std::vector<uint8_t> rgb(size_t(size) * size * 3, 0);
  auto fill = [&](int x0, int y0, int w, const uint8_t* colour) {
    for (int y = y0; y < y0 + w; ++y)
      for (int x = x0; x < x0 + w; ++x)
        std::copy(colour, colour + 3, &rgb[(size_t(y) * size + x) * 3]);
  };
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const TMapCell cell = CellOf(kFirstColumn + c, kFirstRow + r);
      if (cell.floor < 0) continue;
      fill(c * kScale, r * kScale, kScale, floors[cell.floor]);
      if (cell.blocking && cell.floor != sample::kFloorWater) {
        const uint8_t wall[3] = {40, 30, 20};
        fill(c * kScale, r * kScale, kScale, wall);
      }
      for (int i = 0; i < cell.count; ++i) {
        const int type = cell.objects[i].Type();
        const uint8_t dot[3] = {uint8_t(255 - type * 15), uint8_t(type * 19),
                                uint8_t(60 + type * 12)};
        fill(c * kScale + 1 + 2 * (i % 3), r * kScale + 3, 2, dot);
      }
    }
  EXPECT_TRUE(testsupport::WritePng(*path, size, size, rgb));
}

}  // namespace
