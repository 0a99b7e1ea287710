// The walk grid kept up to date by every kind of edit, against a grid rebuilt from the world
// file and the extra objects: random creations and removals in and out of a moving window,
// uses of doors and transformations that move objects into other cells (live and on disk),
// heights, keys and the extra-object file read back; every flag bit of every cell compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/world/grid_check.h"
#include "tests/world/sample_types_world.h"

namespace {

using namespace sample;

// The edits play in a square of cells; the window's origin moves about it.
constexpr int kFirstCell = 100, kCells = 24;

struct TAddress {
  int x, y, slot;
  TMapObject entry;
};

class GridEdits : public testsupport::SampleTypesWorld {
 protected:
  void SetUp() override {
    SampleTypesWorld::SetUp();
    // A few walls of the map's own (blocking words) among the edits.
    Cells cells;
    for (int i = 0; i < 6; ++i) {
      TMapCell wall = EmptyMapCell();
      wall.floor = 1;
      wall.blocking = 1;
      cells.push_back({{kFirstCell + 3 + 3 * i, kFirstCell + 5 + 2 * i}, wall});
    }
    OpenWorld(cells);
    gCellManager = grid_.get();
    MoveWindow();
  }
  void TearDown() override {
    gCellManager = nullptr;
    SampleTypesWorld::TearDown();
  }

  int Next(int n) {
    seed_ = seed_ * 1103515245u + 12345u;
    return static_cast<int>((seed_ >> 16) % static_cast<uint32_t>(n));
  }
  // Pixels of the square, some in the window, some outside it.
  int RandomX() { return (kFirstCell + Next(kCells)) * 64 + Next(64); }
  int RandomY() { return (kFirstCell + Next(kCells)) * 64 + Next(64); }

  // The window's view somewhere about the square: the square in the window, part of it (the
  // rest left of or above the loaded cells) or none of it (the window further east); the
  // square's rows stay in the rows held in memory.
  void MoveWindow() {
    const int column = Next(3) == 0 ? 300 : kFirstCell - 40 + Next(kCells + 35);
    map_->SetView(column * 64, (kFirstCell - 40 + Next(kCells + 35)) * 64);
  }

  // Every standing entry of the square and the extra objects, with its address.
  std::vector<TAddress> Standing() {
    std::vector<TAddress> all;
    for (int r = kFirstCell - 2; r < kFirstCell + kCells + 2; ++r)
      for (int c = kFirstCell - 2; c < kFirstCell + kCells + 2; ++c) {
        const TMapCell cell = CellAt(c, r);
        for (int i = 0; i < cell.count; ++i)
          if (!cell.objects[i].IsRemoved())
            all.push_back(
                {c * 64 + cell.objects[i].X(), r * 64 + cell.objects[i].Y(), i, cell.objects[i]});
      }
    const std::vector<TMapExtraObject>& extras = map_->GetExtraObjects();
    for (size_t i = 0; i < extras.size(); ++i)
      if (extras[i].cell >= 0) {
        const TMapObject entry{extras[i].position, extras[i].shape};
        all.push_back({extras[i].cell % kMapColumns * 64 + entry.X(),
                       extras[i].cell / kMapColumns * 64 + entry.Y(),
                       static_cast<int>(kExtraSlot | uint32_t(i)), entry});
      }
    return all;
  }

  // An object of a random type; now and then one whose use turns it into another type whose
  // cube sits elsewhere (so that it moves, often into another cell).
  void Create() {
    static constexpr int kTypes[] = {kTypeWall,  kTypeDoor, kTypeTorch, kTypeFood,
                                     kTypeTable, kTypeRock, kTypeTree,  kTypeBarrel};
    const int type = kTypes[Next(int(std::size(kTypes)))];
    TObjectSemantics s = objects_->GetType(type)->semantics;
    if (type == kTypeDoor && Next(2)) SetAttribute(s, kAttrLocked, 0);
    if (type != kTypeDoor && Next(3) == 0) {
      SetAttribute(s, kAttrUse, 0);
      SetAttribute(s, kAttrTransform, kTypes[Next(int(std::size(kTypes)))]);
    }
    static constexpr int kHeights[] = {0, 0, 0, 20, 63, 64, 90};
    const int x = RandomX(), y = RandomY(), z = kHeights[Next(int(std::size(kHeights)))];
    objects_->CreateObject(type, x, y, z, s.mask, s.values);
  }
  void Remove(const TAddress& at) { objects_->RemoveObjectAt(at.x, at.y, at.slot); }
  // Counts the transformations of live objects and of objects on disk.
  void Use(const TAddress& at) {
    const bool live = objects_->FindObjectAt(at.x, at.y, at.slot) != nullptr;
    if (objects_->ReadRecordMask(at.entry.Record()) & (1u << kAttrTransform))
      ++(live ? liveTransforms_ : diskTransforms_);
    map_->UseObjectAt(nullptr, at.x, at.y, at.slot);
  }
  void Lift(const TAddress& at) {
    objects_->SetObjectHeightAt(at.x, at.y, at.slot, Next(2) ? 0 : 40 + Next(60));
    for (int tick = 0; tick < 40; ++tick) objects_->Update();  // what falls lands
  }
  // The extra objects written out, objects made (most go to the extra list), the file read
  // back while no window is loaded: the new extra objects are gone again.
  void ReadExtrasBack() {
    map_->WriteModifyFile();
    for (int i = 0; i < 3; ++i) Create();
    map_->FreeWindow();
    map_->ReadModifyFile();
    MoveWindow();
  }

  uint32_t seed_ = 2024;
  int liveTransforms_ = 0, diskTransforms_ = 0;
};

TEST_F(GridEdits, EveryKindOfEditKeepsTheGridARebuildGives) {
  int uses = 0, removals = 0, heights = 0, keys = 0;
  for (int step = 1; step <= 600; ++step) {
    const std::vector<TAddress> all = Standing();
    const int kind = all.empty() ? 0 : Next(100);
    const TAddress& at = all.empty() ? TAddress{} : all[size_t(Next(int(all.size())))];
    if (kind < 35) {
      Create();
    } else if (kind < 55) {
      Use(at);
      ++uses;
    } else if (kind < 70) {
      Remove(at);
      ++removals;
    } else if (kind < 78) {
      Lift(at);
      ++heights;
    } else if (kind < 86) {
      if (Next(2))
        map_->LockKey(kSampleDoorKey);
      else
        map_->UnlockKey(kSampleDoorKey);
      ++keys;
    } else if (kind < 97) {
      MoveWindow();
    } else {
      ReadExtrasBack();
    }
    if (step % 25 == 0)
      ASSERT_TRUE(testsupport::GridMatchesRebuild(*map_, *grid_)) << "step " << step;
  }
  EXPECT_GT(uses, 60);
  EXPECT_GT(liveTransforms_, 5);
  EXPECT_GT(diskTransforms_, 5);
  EXPECT_GT(removals, 40);
  EXPECT_GT(heights, 20);
  EXPECT_GT(keys, 20);
  EXPECT_GT(Standing().size(), 40u);
  EXPECT_GT(map_->GetExtraObjects().size(), 0u);
}

}  // namespace
