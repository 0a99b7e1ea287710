// Object use and stacks on the sample world as the game opens it: the hut's door with its key,
// the way into the hut through it, the chest and its contents, the food, an object that
// transforms, and the table with the jug and the loaf on it lifted away and landing.
#include <gtest/gtest.h>

#include <memory>

#include "characters/npc.h"
#include "characters/universal_inventory.h"
#include "core/image_manager.h"
#include "interface/plate_base.h"
#include "platform/dialogs/msgbox.h"
#include "sample/sample_map.h"
#include "sound/sound_manager.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

using namespace sample;

// The walk grid's directions (dk, dr).
constexpr int kStepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
constexpr int kStepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};

class SampleUse : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    plat::ClearShownBoxes();
    testsupport::MakeSampleWorldManagers(images_, cubes_, animations_, objects_, grid_);
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects_.get(),
                                  cubes_.get(), nullptr, nullptr, grid_.get());
    objects_->SetMap(map_.get());
    map_->SetView(kSampleStart.x - 1728, kSampleStart.y - 1808);
    gCellManager = grid_.get();
    sounds_ = std::make_unique<CSoundManager>(0, 0);
    gSoundManager = sounds_.get();
    carried_ = std::make_unique<TUniversalInventory>(objects_.get(), "invent", 0);
    containers_ = std::make_unique<TUniversalInventory>(objects_.get(), "oinvent", 1);
    gInventories[0] = carried_.get();
    gInventories[1] = containers_.get();
    user_.name = "The vessa";
    user_.inventory = 2;
  }
  void TearDown() override {
    gInventories[0] = gInventories[1] = nullptr;
    gSoundManager = nullptr;
    gCellManager = nullptr;
    if (objects_) objects_->SetMap(nullptr);
    map_.reset();
  }
  // The sample's live object of the type at height z (the first one in the list).
  TObject* Find(int type, int z = 0) {
    for (int i = 0; i < objects_->GetObjectCount(); ++i) {
      TObject* object = objects_->GetObject(i);
      if (object->type == type && object->z == z) return object;
    }
    return nullptr;
  }
  int X(const TObject* o) { return objects_->WorldX(*o); }
  int Y(const TObject* o) { return objects_->WorldY(*o); }
  // Used as a character uses it, through its map address.
  int UseAt(const TObject* o) { return map_->UseObjectAt(&user_, X(o), Y(o), o->slot); }
  uint16_t FlagsUnder(const TObject* o) {
    return grid_->CellOfPixel(X(o), Y(o))->flags & (kCellBlocked | kCellDoor);
  }
  int Count(const TObject* o) {
    return CCellManager::CountOf(grid_->CellOfPixel(X(o), Y(o))->flags);
  }
  void GiveKey(int key) {
    TObjectSemantics item{};
    SetAttribute(item, kAttrKey, key);
    TInventory* carried = carried_->GetInventory(user_.inventory);
    carried->AddEntry(0, 0, kTypeJug, item, -1, 0);
    ReleaseInventory(carried, 1);
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CMap> map_;
  std::unique_ptr<CSoundManager> sounds_;
  std::unique_ptr<TUniversalInventory> carried_, containers_;
  CNpc user_{3};
};

TEST_F(SampleUse, TheHutsDoorStaysLockedUntilItsKeysHolderUsesIt) {
  TObject* door = Find(kTypeDoor);
  ASSERT_NE(door, nullptr);
  const int record = door->record;
  // It stands closed and unlocked; its key locks it.
  ASSERT_FALSE(HasAttribute(door->semantics, kAttrLocked));
  EXPECT_EQ(FlagsUnder(door), kCellDoor);
  map_->LockKey(kSampleDoorKey);
  door = objects_->FindObjectAt(X(door), Y(door), door->slot);
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(HasAttribute(door->semantics, kAttrLocked));
  ASSERT_TRUE(HasAttribute(door->semantics, kAttrClosed));
  EXPECT_EQ(FlagsUnder(door), kCellBlocked);  // locked: a wall for the walk grid

  GiveKey(kSampleChestKey);  // the wrong key
  EXPECT_EQ(UseAt(door), 1);
  EXPECT_TRUE(objects_->ReadRecordMask(record) & (1u << kAttrLocked));
  EXPECT_EQ(FlagsUnder(door), kCellBlocked);

  GiveKey(kSampleDoorKey);
  const int count = Count(door);
  EXPECT_EQ(UseAt(door), 1);
  door = objects_->FindObjectAt(X(door), Y(door), door->slot);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(objects_->ReadRecordMask(record) & (1u << kAttrLocked | 1u << kAttrClosed),
            1u << kAttrClosed);
  // Unlocked, still closed: a door for the walk grid, its own share of the blocking gone.
  EXPECT_EQ(FlagsUnder(door) & kCellDoor, kCellDoor);
  EXPECT_EQ(Count(door), count - 1);
  EXPECT_EQ(UseAt(door), 1);
  EXPECT_FALSE(objects_->ReadRecordMask(record) & (1u << kAttrClosed));
  EXPECT_EQ(FlagsUnder(door) & kCellDoor, 0);
  EXPECT_EQ(UseAt(door), 1);  // closes again, stays unlocked
  EXPECT_EQ(objects_->ReadRecordMask(record) & (1u << kAttrLocked | 1u << kAttrClosed),
            1u << kAttrClosed);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

// The hut's door stands in a wall of single cells; each wall's footprint covers its own grid
// cell alone, so the open door's cell is free.
TEST_F(SampleUse, TheOpenDoorLetsTheWalkGridIntoTheHut) {
  TObject* door = Find(kTypeDoor);
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(FlagsUnder(door), kCellDoor);  // closed, unlocked
  EXPECT_EQ(UseAt(door), 1);               // opens
  EXPECT_EQ(FlagsUnder(door), 0);
  EXPECT_EQ(Count(door), 0);
}

// From the party's start in the yard to a free cell inside the hut, with a walker's mask: the
// path crosses the door's cell while the door is closed (a walker opens it) or open, every
// step one the step test allows; a locked door leaves no way in.
TEST_F(SampleUse, APathLeadsIntoTheHutThroughItsDoorUnlessItIsLocked) {
  TObject* door = Find(kTypeDoor);
  ASSERT_NE(door, nullptr);
  const int doorK = (X(door) + Y(door)) / 64, doorR = Y(door) / 64;
  const int startK = (kSampleStart.x + kSampleStart.y) / 64, startR = kSampleStart.y / 64;
  // Cell (19, 12) of the island, between the table and the east wall.
  const int goalX = (kIslandColumn + 19) * 64 + 16, goalY = (kIslandRow + 12) * 64 + 16;
  const int goalK = (goalX + goalY) / 64, goalR = goalY / 64;
  ASSERT_EQ(grid_->FlagsAt(goalK, goalR) & kCellBlocked, 0);
  auto pathIn = [&] {
    grid_->ResetSearchSteps();
    int count = 0;
    std::unique_ptr<TPathStep[]> path =
        grid_->FindPath(startK, startR, goalK, goalR, &count, kCellBlocked, 1);
    return std::vector<TPathStep>(path.get(), path.get() + count);
  };
  auto expectThroughTheDoor = [&](const std::vector<TPathStep>& path) {
    ASSERT_GE(path.size(), 2u);
    bool door = false;
    for (size_t i = 0; i < path.size(); ++i) {
      door = door || (path[i].k == doorK && path[i].r == doorR);
      if (i == 0) continue;
      int direction = -1;
      for (int d = 0; d < 8; ++d)
        if (path[i].k - path[i - 1].k == kStepK[d] && path[i].r - path[i - 1].r == kStepR[d])
          direction = d;
      ASSERT_GE(direction, 0) << "step " << i;
      EXPECT_EQ(grid_->CanStep(path[i - 1].k, path[i - 1].r, direction, kCellBlocked), 1)
          << "step " << i;
    }
    EXPECT_TRUE(door) << "the path does not pass the door";
  };
  expectThroughTheDoor(pathIn());  // closed
  EXPECT_EQ(UseAt(door), 1);       // open
  expectThroughTheDoor(pathIn());
  map_->LockKey(kSampleDoorKey);  // closed and locked
  EXPECT_EQ(FlagsUnder(door), kCellBlocked);
  EXPECT_TRUE(pathIn().empty());
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
}

TEST_F(SampleUse, TheChestShowsItsContentsWhenItOpens) {
  TObject* chest = Find(kTypeChest);
  ASSERT_NE(chest, nullptr);
  ASSERT_EQ(GetAttribute(chest->semantics, kAttrInventory), kSampleChestInventory);
  // The chest's contents exist in the store (made here when the store is fresh).
  ReleaseInventory(containers_->GetInventory(kSampleChestInventory), 0);
  const size_t plates = gPlates->GetPlates().size();
  const bool open = !HasAttribute(chest->semantics, kAttrClosed);
  EXPECT_EQ(UseAt(chest), 1);
  chest = objects_->FindObjectAt(X(chest), Y(chest), chest->slot);
  if (open) {  // it closes first
    EXPECT_TRUE(HasAttribute(chest->semantics, kAttrClosed));
    EXPECT_EQ(gPlates->GetPlates().size(), plates);
    EXPECT_EQ(UseAt(chest), 1);
  }
  EXPECT_FALSE(HasAttribute(chest->semantics, kAttrClosed));
  EXPECT_EQ(gPlates->GetPlates().size(), plates + 1);
  EXPECT_NE(gPlates->FindInventoryPlate(kSampleChestInventory, 1), nullptr);
}

TEST_F(SampleUse, TheFoodAndTheJugFeedTheUserAndStay) {
  // The hut's loaf (the one by the lamplighter's bed is eaten up).
  TObject *food = nullptr, *jug = nullptr;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    TObject* object = objects_->GetObject(i);
    if (object->type == kTypeJug) jug = object;
    if (object->type == kTypeFood && !HasAttribute(object->semantics, kAttrDisappears)) food = object;
  }
  ASSERT_NE(food, nullptr);
  ASSERT_NE(jug, nullptr);
  const int count = objects_->GetObjectCount();
  user_.stats.hitpoints = 10;
  EXPECT_EQ(UseAt(food), 1);
  EXPECT_EQ(user_.stats.hitpoints, 10 + GetAttribute(food->semantics, kAttrFood));
  EXPECT_EQ(UseAt(jug), 1);
  EXPECT_EQ(user_.stats.hitpoints, 10 + GetAttribute(food->semantics, kAttrFood) +
                                 GetAttribute(jug->semantics, kAttrDrink));
  EXPECT_EQ(objects_->GetObjectCount(), count);
}

TEST_F(SampleUse, ATransformedBarrelKeepsItsPlaceAndRecord) {
  TObject* barrel = Find(kTypeBarrel);
  ASSERT_NE(barrel, nullptr);
  const int x = X(barrel), y = Y(barrel), slot = barrel->slot, record = barrel->record;
  // Its record made to transform (a use reads the record afresh).
  TObjectSemantics s = barrel->semantics;
  SetAttribute(s, kAttrUse, 0);
  SetAttribute(s, kAttrTransform, kTypeCrate);
  objects_->WriteRecord(record, s);
  EXPECT_EQ(map_->UseObjectAt(&user_, x, y, slot), 1);
  TObject* crate = objects_->FindObjectAt(x, y, slot);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->type, kTypeCrate);
  EXPECT_EQ(crate->record, record);
  uint32_t position = 0, shape = 0;
  ASSERT_TRUE(map_->GetObjectWords(x / 64, y / 64, slot, &position, &shape));
  EXPECT_EQ(int(position >> 12), record);
  EXPECT_EQ(TMapObject({position, shape}).Type(), kTypeCrate);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(SampleUse, TheTablesJugAndLoafFallWhenItIsLifted) {
  TObject* table = Find(kTypeTable);
  ASSERT_NE(table, nullptr);
  const int top = cubes_->GetTemplate(0, kTypeTable)->height;
  TObject* jug = nullptr;
  TObject* loaf = nullptr;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    TObject* o = objects_->GetObject(i);
    if (o->type == kTypeJug) jug = o;
    if (o->type == kTypeFood && o->z > 0) loaf = o;
  }
  ASSERT_NE(jug, nullptr);
  ASSERT_NE(loaf, nullptr);
  // They rest one above the table's top, as a placement on it puts them.
  EXPECT_EQ(jug->z, top + 1);
  EXPECT_EQ(loaf->z, top + 1);

  std::vector<int> stack = objects_->CollectStack(table);
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_EQ(stack[0], int(table->index));
  const int jugRecord = jug->record, loafRecord = loaf->record;
  objects_->TakeObject(map_->GetWindowX(), map_->GetWindowY(), table);
  for (int tick = 0; tick < 100; ++tick) objects_->Update();
  jug = loaf = nullptr;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    TObject* o = objects_->GetObject(i);
    EXPECT_NE(o->type, kTypeTable);
    if (o->record == jugRecord) jug = o;
    if (o->record == loafRecord) loaf = o;
  }
  ASSERT_NE(jug, nullptr);
  ASSERT_NE(loaf, nullptr);
  EXPECT_EQ(jug->z, 0);  // landed on the floor
  EXPECT_EQ(loaf->z, 0);
  uint32_t position = 0, shape = 0;
  ASSERT_TRUE(map_->GetObjectWords(X(jug) / 64, Y(jug) / 64, jug->slot, &position, &shape));
  EXPECT_EQ(shape & 1023, 0u);
}

}  // namespace
