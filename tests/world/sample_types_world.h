// A fixture for tests of objects in the world: the sample world's object types, cubes and
// attribute file, a world file of the test's own cells written beside them, and the map,
// object manager and walk grid opened on it as the loading rows make them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/dialogs/msgbox.h"
#include "sample/sample_objects.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

namespace testsupport {

class SampleTypesWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PutSampleWorld());
    plat::ClearShownBoxes();
    cubes_ = std::make_unique<CCubeManager>("static\\collide", 9, nullptr, 1u << 7 | 1u << 8, 12);
    objects_ =
        std::make_unique<CObjectManager>("static\\objects.000", nullptr, cubes_.get(), nullptr);
    grid_ = std::make_unique<CCellManager>(cubes_.get(), objects_.get());
  }
  void TearDown() override {
    if (objects_) objects_->SetMap(nullptr);
    map_.reset();
  }

  // A map entry of the type at (x, y) inside its cell, height z, with a new record of the
  // type's semantics changed by `change`.
  template <typename F>
  TMapObject Entry(int type, int x, int y, int z, F change) {
    TObjectSemantics s = objects_->GetType(type)->semantics;
    change(s);
    const int record = objects_->AllocRecord();
    objects_->WriteRecord(record, s);
    return {PackPositionWord(x, y, record), PackShapeWord(z, type, ShapeFlagsFromMask(s.mask))};
  }
  TMapObject Entry(int type, int x, int y, int z = 0) {
    return Entry(type, x, y, z, [](TObjectSemantics&) {});
  }
  static TMapCell Cell(std::initializer_list<TMapObject> entries) {
    TMapCell cell = EmptyMapCell();
    cell.floor = 1;
    for (const TMapObject& e : entries) cell.objects[cell.count++] = e;
    return cell;
  }
  // Writes "world.000" (every other cell empty with floor 1) and opens the map on it.
  using Cells = std::vector<std::pair<std::pair<int, int>, TMapCell>>;
  void OpenWorld(const Cells& cells) {
    {
      CWorldFileWriter writer("world.000");
      std::vector<TMapCell> row(kMapColumns);
      for (int r = 0; r < kMapRows; ++r) {
        for (int c = 0; c < kMapColumns; ++c) {
          row[size_t(c)] = EmptyMapCell();
          row[size_t(c)].floor = 1;
        }
        for (const auto& [at, cell] : cells)
          if (at.second == r) row[size_t(at.first)] = cell;
        ASSERT_TRUE(writer.AddRow(row.data()));
      }
      ASSERT_TRUE(writer.Commit());
    }
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects_.get(),
                                  cubes_.get(), nullptr, nullptr, grid_.get());
    objects_->SetMap(map_.get());
  }
  TMapCell CellAt(int column, int row) {
    TMapCell cell;
    map_->ReadCell(column, row, &cell);
    return cell;
  }

  TempFolder folder_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CMap> map_;
};

}  // namespace testsupport
