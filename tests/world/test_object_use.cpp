// Object use with the sample world's door, chest, food and other objects: locked doors and
// their keys, doors that open and close, objects used on others, traps, food and a party
// member's voice, transformations, objects that disappear, and the notices of bad data.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/npc.h"
#include "characters/trap_manager.h"
#include "characters/universal_inventory.h"
#include "core/call_log.h"
#include "interface/plate_base.h"
#include "sound/sound_manager.h"
#include "tests/world/grid_check.h"
#include "tests/world/sample_types_world.h"
#include "world/retoucher.h"

namespace {

using namespace sample;

class ObjectUse : public testsupport::SampleTypesWorld {
 protected:
  void SetUp() override {
    SampleTypesWorld::SetUp();
    // Far outside the first window: a usable door in cell (300, 600) and food that
    // disappears in (301, 600).
    OpenWorld({{{300, 600},
                Cell({Entry(kTypeDoor, 10, 10, 0,
                            [](TObjectSemantics& s) { SetAttribute(s, kAttrUse, 0); })})},
               {{301, 600}, Cell({Entry(kTypeFood, 10, 10, 0, [](TObjectSemantics& s) {
                  SetAttribute(s, kAttrDisappears, 0);
                })})}});
    map_->SetView(0, 0);
    gCellManager = grid_.get();
    sounds_ = std::make_unique<CSoundManager>(0, 0);
    gSoundManager = sounds_.get();
    store_ = std::make_unique<TUniversalInventory>(objects_.get(), "invent", 0);
    gInventories[0] = store_.get();
    user_.name = "The orlin";
    user_.inventory = 3;
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    gInventories[0] = nullptr;
    gSoundManager = nullptr;
    gCellManager = nullptr;
    SampleTypesWorld::TearDown();
  }
  // A live object of the type at (x, y) with the attributes added.
  TObject* Put(int type, int x, int y, std::initializer_list<std::pair<int, int>> attributes) {
    TObjectSemantics s = objects_->GetType(type)->semantics;
    for (auto [attribute, value] : attributes) SetAttribute(s, attribute, value);
    const int index = objects_->CreateObject(type, x, y, 0, s.mask, s.values);
    return objects_->GetObject(index);
  }
  TObject* Use(TObject* object, CNpc* user) {
    ClearRecordedCalls();
    return objects_->UseObject(objects_->WorldX(*object), objects_->WorldY(*object), object, user,
                               -1);
  }
  // The calls of the stand-ins, without the trace points of the world's own classes.
  std::vector<std::string> Calls(const char* prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : RecordedCalls())
      if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    return calls;
  }
  uint16_t FlagsUnder(const TObject* object) {
    const TCell* cell = grid_->CellOfPixel(objects_->WorldX(*object), objects_->WorldY(*object));
    return cell->flags & (kCellBlocked | kCellDoor);
  }

  std::unique_ptr<CSoundManager> sounds_;
  std::unique_ptr<TUniversalInventory> store_;
  CNpc user_{6};
};

using Lines = std::vector<std::string>;

TEST_F(ObjectUse, ALockedDoorOpensOnlyForTheKeysHolder) {
  TObject* door = Put(kTypeDoor, 1000, 1000, {{kAttrUse, 0}, {kAttrLocked, 0}});
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(FlagsUnder(door), kCellBlocked);
  const int key = GetAttribute(door->semantics, kAttrDoor);
  EXPECT_EQ(Use(door, nullptr), door);
  EXPECT_TRUE(HasAttribute(door->semantics, kAttrLocked));
  Use(door, &user_);  // no key in the inventory
  EXPECT_TRUE(HasAttribute(door->semantics, kAttrLocked));
  EXPECT_EQ(Calls("CSoundManager"), Lines{});
  TObjectSemantics wrongKey{}, rightKey{};
  SetAttribute(wrongKey, kAttrKey, key + 1);
  SetAttribute(rightKey, kAttrKey, key);
  TInventory* carried = store_->GetInventory(3);
  carried->AddEntry(0, 0, kTypeJug, wrongKey, -1, 0);
  carried->AddEntry(0, 0, kTypeJug, rightKey, -1, 0);
  ReleaseInventory(carried, 1);
  Use(door, &user_);
  EXPECT_FALSE(HasAttribute(door->semantics, kAttrLocked));
  EXPECT_TRUE(HasAttribute(door->semantics, kAttrClosed));
  const std::string unlock = "CSoundManager::PlayObjectSound(" +
                             std::to_string(door->record + 1000) + "," + std::to_string(kTypeDoor) +
                             ",3,";
  ASSERT_EQ(Calls("CSoundManager").size(), 1u);
  EXPECT_EQ(Calls("CSoundManager")[0].rfind(unlock, 0), 0u) << Calls("CSoundManager")[0];
  EXPECT_EQ(Calls("CNpc::FinishUse"), Lines({"CNpc::FinishUse(6)"}));
  // Unlocked but closed: a door for the walk grid, no more a wall.
  EXPECT_EQ(FlagsUnder(door), kCellDoor);
}

TEST_F(ObjectUse, AnUnlockedDoorOpensAndClosesWithTwoSounds) {
  TObject* door = Put(kTypeDoor, 1000, 1000, {{kAttrUse, 0}});
  ASSERT_TRUE(HasAttribute(door->semantics, kAttrClosed));
  auto action = [&] {
    std::string call = Calls("CSoundManager::PlayObjectSound").at(0);
    return call.substr(call.find(',', call.find(',') + 1) + 1, 1);
  };
  Use(door, nullptr);
  EXPECT_FALSE(HasAttribute(door->semantics, kAttrClosed));
  EXPECT_EQ(action(), "0");  // opened
  EXPECT_EQ(FlagsUnder(door), 0);
  Use(door, nullptr);
  EXPECT_TRUE(HasAttribute(door->semantics, kAttrClosed));
  EXPECT_EQ(action(), "1");  // closed
  EXPECT_EQ(FlagsUnder(door), kCellDoor);
}

TEST_F(ObjectUse, AChestShowsItsContentsWhenItOpens) {
  TUniversalInventory containers(objects_.get(), "oinvent", 1);
  gInventories[1] = &containers;
  TObject* chest = Put(kTypeChest, 1000, 1000, {{kAttrUse, 0}});
  const int contents = GetAttribute(chest->semantics, kAttrInventory);
  ReleaseInventory(containers.GetInventory(contents), 0);  // the fresh store gains the record
  const size_t plates = gPlates->GetPlates().size();
  Use(chest, &user_);  // it was open: it closes
  EXPECT_TRUE(HasAttribute(chest->semantics, kAttrClosed));
  EXPECT_EQ(gPlates->GetPlates().size(), plates);
  Use(chest, &user_);  // it opens: its contents show
  EXPECT_FALSE(HasAttribute(chest->semantics, kAttrClosed));
  EXPECT_EQ(gPlates->GetPlates().size(), plates + 1);
  EXPECT_NE(gPlates->FindInventoryPlate(contents, 1), nullptr);
  Use(chest, &user_);
  Use(chest, &user_);  // open again, but its plate shows already
  EXPECT_EQ(gPlates->GetPlates().size(), plates + 1);
  gInventories[1] = nullptr;
}

TEST_F(ObjectUse, WhatIsNotUsableAndWhatIsCarried) {
  TObject* crate = Put(kTypeCrate, 1000, 1000, {});  // no WT/USE
  Use(crate, &user_);
  EXPECT_EQ(Calls("CNpc::PlaySound"), Lines({"CNpc::PlaySound(6,9,0)"}));
  user_.carriedType = kTypeJug;
  Use(crate, &user_);
  EXPECT_EQ(Calls("CNpc::"),
            Lines({"CNpc::PlaySound(6,10,0)", "CNpc::FinishUse(6)"}));
  EXPECT_EQ(user_.carriedType, -1);
  // Used on: a jug on the barrel is used up, and the barrel no more waits for one.
  TObject* barrel = Put(kTypeBarrel, 1200, 1000, {{kAttrUseOn, kTypeJug}});
  user_.carriedType = kTypeTorch;
  Use(barrel, &user_);
  EXPECT_EQ(Calls("CNpc::"),
            Lines({"CNpc::PlaySound(6,10,0)", "CNpc::FinishUse(6)"}));
  EXPECT_EQ(user_.carriedType, -1);
  EXPECT_TRUE(HasAttribute(barrel->semantics, kAttrUseOn));
  user_.carriedType = kTypeJug;
  SetAttribute(user_.carriedSemantics, kAttrModify, 65536 - 2);
  SetAttribute(user_.carriedSemantics, kAttrValue, 77);
  Use(barrel, &user_);
  EXPECT_EQ(Calls("CNpc::"), Lines({"CNpc::FinishUse(6)"}));
  EXPECT_EQ(user_.carriedType, -1);
  EXPECT_FALSE(HasAttribute(barrel->semantics, kAttrUseOn));
  // A negative modifier: the barrel takes the jug's attributes.
  EXPECT_EQ(GetAttribute(barrel->semantics, kAttrValue), 77);
  // A modifier of 0 is not negative: the barrel keeps its own.
  TObject* other = Put(kTypeBarrel, 1400, 1000, {{kAttrUseOn, kTypeJug}, {kAttrValue, 5}});
  user_.carriedType = kTypeJug;
  SetAttribute(user_.carriedSemantics, kAttrModify, 0);
  Use(other, &user_);
  EXPECT_FALSE(HasAttribute(other->semantics, kAttrUseOn));
  EXPECT_EQ(GetAttribute(other->semantics, kAttrValue), 5);
}

TEST_F(ObjectUse, FoodFeedsTheUser) {
  TObject* food = Put(kTypeFood, 1000, 1000, {});
  const int value = GetAttribute(food->semantics, kAttrFood);
  user_.name = "the ORLIN";
  user_.stats.hitpoints = 10;
  EXPECT_EQ(Use(food, &user_), food);
  EXPECT_EQ(user_.stats.hitpoints, 10 + value);
  CNpc stranger(8);
  stranger.name = "A farmer";
  Use(food, &stranger);
  EXPECT_EQ(stranger.stats.hitpoints, value);
}

TEST_F(ObjectUse, TransformsTrapsAndDisappearing) {
  TObject* barrel = Put(kTypeBarrel, 1000, 1000, {{kAttrUse, 0}, {kAttrTransform, kTypeCrate}});
  const int record = barrel->record;
  TObject* crate = Use(barrel, nullptr);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->type, kTypeCrate);
  EXPECT_EQ(crate->record, record);
  EXPECT_EQ(Calls("CSoundManager::PlayObjectSound").size(), 1u);

  plat::ClearShownBoxes();
  TObject* both = Put(kTypeRock, 1200, 1000,
                      {{kAttrUse, 0}, {kAttrTransform, kTypeCrate}, {kAttrDisappears, 0}});
  const int before = objects_->GetObjectCount();
  EXPECT_EQ(Use(both, nullptr), nullptr);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text,
            "Object is being used that disappears and transforms at the same time !!!");
  EXPECT_EQ(objects_->GetObjectCount(), before - 1);  // removed, not transformed

  plat::ClearShownBoxes();
  TObject* trapped = Put(kTypeCrate, 1400, 1000, {{kAttrUse, 0}, {kAttrTrap, 7}});
  Use(trapped, &user_);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Undefined trap (7) toggled");
  CTrapManager traps(nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 8; ++i) traps.traps.push_back(std::make_unique<CTrap>());
  objects_->SetTrapManager(&traps);
  Use(objects_->GetObject(objects_->GetObjectCount() - 1), &user_);
  EXPECT_EQ(Calls("CTrap::Trigger"), Lines({"CTrap::Trigger(0,6)"}));
  objects_->SetTrapManager(nullptr);
}

TEST_F(ObjectUse, UseAtAnAddressWritesTheOutcomeBack) {
  // A live door: its entry and its record follow the use.
  TObject* door = Put(kTypeDoor, 1000, 1000, {{kAttrUse, 0}});
  const int x = objects_->WorldX(*door), y = objects_->WorldY(*door), slot = door->slot;
  const int record = door->record;
  EXPECT_EQ(map_->UseObjectAt(&user_, x, y, slot), 1);
  EXPECT_FALSE(objects_->ReadRecordMask(record) & (1u << kAttrClosed));
  EXPECT_EQ(objects_->GetObjectCount(), 1);

  // A door outside the window: used through a temporary object, written back to its entry,
  // its record and the grid.
  const int fx = 300 * 64 + 10, fy = 600 * 64 + 10;
  uint32_t position = 0, shape = 0;
  ASSERT_TRUE(map_->GetObjectWords(300, 600, 0, &position, &shape));
  const int farRecord = int(position >> 12);
  EXPECT_EQ(grid_->CellOfPixel(fx, fy)->flags & kCellDoor, kCellDoor);
  EXPECT_EQ(map_->UseObjectAt(&user_, fx, fy, 0), 1);
  EXPECT_FALSE(objects_->ReadRecordMask(farRecord) & (1u << kAttrClosed));
  EXPECT_EQ(grid_->CellOfPixel(fx, fy)->flags & kCellDoor, 0);
  EXPECT_EQ(objects_->GetObjectCount(), 1);  // the temporary object is gone
  EXPECT_EQ(map_->UseObjectAt(&user_, fx, fy, 0), 1);
  EXPECT_TRUE(objects_->ReadRecordMask(farRecord) & (1u << kAttrClosed));

  // Food that disappears outside the window: its entry is removed.
  EXPECT_EQ(map_->UseObjectAt(&user_, 301 * 64 + 10, fy, 0), 0);
  EXPECT_TRUE(CellAt(301, 600).objects[0].IsRemoved());

  plat::ClearShownBoxes();
  EXPECT_EQ(map_->UseObjectAt(&user_, 302 * 64, fy, 0), 0);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "U1:Tried to use non existing object !!!");
}

// A use that moves its object into another cell: a wall whose record makes it transform into a
// torch, whose cube sits 29 or 30 pixels further right, so the torch stands in the cell to the
// west. Far outside the window, and live inside it.
// A second wall shares its footprint.
class UseThatMoves : public testsupport::SampleTypesWorld {
 protected:
  static constexpr int kColumn = 300, kRow = 600;
  void SetUp() override {
    SampleTypesWorld::SetUp();
    auto transforms = [](TObjectSemantics& s) {
      SetAttribute(s, kAttrUse, 0);
      SetAttribute(s, kAttrTransform, kTypeTorch);
    };
    OpenWorld({{{kColumn, kRow},
                Cell({Entry(kTypeWall, 10, 10, 0, transforms), Entry(kTypeWall, 10, 10)})}});
    gCellManager = grid_.get();
    retoucher_ = std::make_unique<CRetoucher>(grid_.get(), nullptr, nullptr, objects_.get(),
                                              map_.get());
    gRetoucher = retoucher_.get();
  }
  void TearDown() override {
    gRetoucher = nullptr;
    gCellManager = nullptr;
    SampleTypesWorld::TearDown();
  }
  // A job that uses the object at the address.
  int FileRetouch(int x, int y, int slot) {
    TRetouch job{};
    job.kind = kRetouchUse;
    job.character = -1;
    job.x = x, job.y = y, job.slot = slot;
    return retoucher_->Add(&job);
  }
  std::unique_ptr<CRetoucher> retoucher_;
};

// The new entry names a record that holds the torch's attributes; the record it had is free and
// listed; the re-pointed job finds the torch.
TEST_F(UseThatMoves, OutsideTheWindowTheRecordAndSlotFollowTheObject) {
  const int x = kColumn * 64 + 10, y = kRow * 64 + 10;
  uint32_t position = 0, shape = 0;
  ASSERT_TRUE(map_->GetObjectWords(kColumn, kRow, 0, &position, &shape));
  const int oldRecord = int(position >> 12);
  objects_->FreeRecord(5);  // the free list is [5]: the new entry takes another record
  const int job = FileRetouch(x, y, 0);
  EXPECT_EQ(map_->UseObjectAt(nullptr, x, y, 0), 1);

  const TRetouch* moved = retoucher_->GetRetouch(job);
  ASSERT_EQ(moved->x / 64, kColumn - 1);
  ASSERT_TRUE(map_->GetObjectWords(moved->x / 64, moved->y / 64, moved->slot, &position, &shape));
  const TMapObject torch{position, shape};
  EXPECT_EQ(torch.Type(), kTypeTorch);
  EXPECT_EQ(torch.Record(), 5);
  TObjectSemantics s{};
  ASSERT_TRUE(objects_->ReadRecord(torch.Record(), &s));
  EXPECT_FALSE(IsFreeSemantics(s));
  EXPECT_EQ(s.mask, objects_->GetType(kTypeTorch)->semantics.mask);
  ASSERT_TRUE(objects_->ReadRecord(oldRecord, &s));
  EXPECT_TRUE(IsFreeSemantics(s));
  const std::vector<int32_t>& free = objects_->GetFreeList();
  EXPECT_EQ(std::count(free.begin(), free.end(), oldRecord), 1);
  EXPECT_EQ(std::count(free.begin(), free.end(), torch.Record()), 0);
  EXPECT_TRUE(CellAt(kColumn, kRow).objects[0].IsRemoved());
  EXPECT_EQ(objects_->GetObjectCount(), 0);  // the temporary object is gone
}

TEST_F(UseThatMoves, InTheWindowTheRecordAndSlotFollowTheObject) {
  map_->SetView((kColumn - 10) * 64, (kRow - 10) * 64);
  TObject* wall = objects_->FindObjectAt(kColumn * 64 + 10, kRow * 64 + 10, 0);
  ASSERT_NE(wall, nullptr);
  const int x = objects_->WorldX(*wall), y = objects_->WorldY(*wall);
  const int oldRecord = wall->record;
  objects_->FreeRecord(5);
  const int job = FileRetouch(x, y, 0);
  EXPECT_EQ(map_->UseObjectAt(nullptr, x, y, 0), 1);

  const TRetouch* moved = retoucher_->GetRetouch(job);
  TObject* torch = objects_->FindObjectAt(moved->x, moved->y, moved->slot);
  ASSERT_NE(torch, nullptr);
  EXPECT_EQ(torch->type, kTypeTorch);
  EXPECT_EQ(moved->x / 64, kColumn - 1);
  uint32_t position = 0, shape = 0;
  ASSERT_TRUE(map_->GetObjectWords(moved->x / 64, moved->y / 64, moved->slot, &position, &shape));
  EXPECT_EQ(int(position >> 12), torch->record);
  EXPECT_EQ(objects_->ReadRecordMask(torch->record), torch->semantics.mask);
  TObjectSemantics s{};
  ASSERT_TRUE(objects_->ReadRecord(oldRecord, &s));
  EXPECT_TRUE(IsFreeSemantics(s));
  const std::vector<int32_t>& free = objects_->GetFreeList();
  EXPECT_EQ(std::count(free.begin(), free.end(), torch->record), 0);
}

// One stamp for each change: the wall's footprint off with its own type and mask, the torch's on;
// the grid is what a rebuild gives, outside the window and in it.
TEST_F(UseThatMoves, TheWalkGridFollowsTheMoveOnce) {
  const int x = kColumn * 64 + 10, y = kRow * 64 + 10;
  ASSERT_TRUE(testsupport::GridMatchesRebuild(*map_, *grid_));
  EXPECT_EQ(CCellManager::CountOf(grid_->CellOfPixel(x, y)->flags), 2);
  EXPECT_EQ(map_->UseObjectAt(nullptr, x, y, 0), 1);
  EXPECT_TRUE(testsupport::GridMatchesRebuild(*map_, *grid_));
  EXPECT_EQ(CCellManager::CountOf(grid_->CellOfPixel(x, y)->flags), 1);
  EXPECT_EQ(grid_->Lights().size(), 1u);

  // The torch back into a wall (its record made to transform), in the window this time.
  map_->SetView((kColumn - 10) * 64, (kRow - 10) * 64);
  TObject* torch = nullptr;
  for (int i = 0; i < objects_->GetObjectCount(); ++i)
    if (objects_->GetObject(i)->type == kTypeTorch) torch = objects_->GetObject(i);
  ASSERT_NE(torch, nullptr);
  TObjectSemantics s = torch->semantics;
  SetAttribute(s, kAttrUse, 0);
  SetAttribute(s, kAttrTransform, kTypeWall);
  objects_->WriteRecord(torch->record, s);
  EXPECT_EQ(map_->UseObjectAt(nullptr, objects_->WorldX(*torch), objects_->WorldY(*torch),
                              torch->slot),
            1);
  EXPECT_TRUE(testsupport::GridMatchesRebuild(*map_, *grid_));
  EXPECT_EQ(grid_->Lights().size(), 0u);
}

}  // namespace
