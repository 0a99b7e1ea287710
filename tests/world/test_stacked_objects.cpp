// Objects on objects, with the sample world's table, jugs and food: which objects rest on one,
// how they fall and land when it is lifted away, and where a new object can stand.
#include <gtest/gtest.h>

#include "tests/world/sample_types_world.h"
#include "world/stacked_objects.h"

namespace {

using sample::kTypeFood;
using sample::kTypeJug;
using sample::kTypeTable;

class Stacks : public testsupport::SampleTypesWorld {
 protected:
  void SetUp() override {
    SampleTypesWorld::SetUp();
    OpenWorld({});
    map_->SetView(0, 0);
  }
  // A live object at window position (x, y) and height z (made from the ground point that
  // gives that position).
  TObject* Put(int type, int x, int y, int z) {
    const int index =
        objects_->CreateObject(type, x, y - z, z, objects_->GetType(type)->semantics.mask, nullptr);
    return objects_->GetObject(index);
  }
  int Top(int type, int z) { return z + cubes_->GetTemplate(0, type)->height; }
};

TEST_F(Stacks, LiftingTheBottomOfAStackOfThreeLetsTheOthersFall) {
  const int jug1Z = Top(kTypeTable, 0) + 1, jug2Z = Top(kTypeJug, jug1Z) + 1;
  Put(kTypeTable, 1000, 1000, 0);
  Put(kTypeJug, 1000, 1000, jug1Z);
  Put(kTypeJug, 1000, 1000, jug2Z);
  Put(kTypeJug, 1000, 1000, Top(kTypeJug, jug2Z) + 2);  // two units above: not in the stack
  Put(kTypeJug, 1200, 1000, jug1Z);                     // not over the table
  ASSERT_EQ(objects_->GetObjectCount(), 5);
  std::vector<int> stack = objects_->CollectStack(objects_->GetObject(0));
  EXPECT_EQ(stack, std::vector<int>({0, 1, 2}));
  EXPECT_EQ(objects_->GetObject(1)->targetZ, 0);
  EXPECT_EQ(objects_->GetObject(2)->targetZ, Top(kTypeJug, 0) + 1);
  // A jug on top gathers only what rests on it.
  EXPECT_EQ(objects_->CollectStack(objects_->GetObject(2)), std::vector<int>({2}));

  const int record = objects_->GetObject(0)->record;
  objects_->TakeObject(map_->GetWindowX(), map_->GetWindowY(), objects_->GetObject(0));
  ASSERT_EQ(objects_->GetObjectCount(), 4);
  for (int i = 0; i < objects_->GetObjectCount(); ++i)
    EXPECT_NE(objects_->GetObject(i)->record, record);
  // The map's entries hold the heights the jugs fall to; the ticks let them land there.
  TObject* jug1 = objects_->GetObject(0);
  TObject* jug2 = objects_->GetObject(1);
  uint32_t position = 0, shape = 0;
  // (An object's entry is in the cell of its window position.)
  ASSERT_TRUE(map_->GetObjectWords(1000 / 64, 1000 / 64, jug1->slot, &position, &shape));
  EXPECT_EQ(shape & 1023, 0u);
  for (int tick = 0; tick < 100; ++tick) objects_->Update();
  EXPECT_EQ(jug1->z, 0);
  EXPECT_EQ(jug2->z, Top(kTypeJug, 0) + 1);
}

TEST_F(Stacks, PlacementOnTheGroundOrOnTopOfWhatIsThere) {
  int z = -1;
  EXPECT_EQ(objects_->FindPlacement(2000, 2000, kTypeJug, &z), 1);
  EXPECT_EQ(z, 0);
  // Food, flat enough that its top face holds the middle of a jug's footprint beside it.
  Put(kTypeFood, 2000, 2000, 0);
  z = -1;
  EXPECT_EQ(objects_->FindPlacement(2000, 1995, kTypeJug, &z), 1);
  EXPECT_EQ(z, Top(kTypeFood, 0) + 1);
  // The ground under a tall table is taken and nothing's top face is under the jug there.
  Put(kTypeTable, 3000, 2000, 0);
  EXPECT_EQ(objects_->FindPlacement(3000, 2000, kTypeJug, &z), 0);
  // A jug already resting on the food is in the way of another at that height.
  Put(kTypeJug, 2000, 1995, Top(kTypeFood, 0) + 1);
  EXPECT_EQ(objects_->FindPlacement(2000, 1995, kTypeJug, &z), 0);
  // The trial cube is given back.
  const int pool = cubes_->GetPoolSize();
  objects_->FindPlacement(2000, 1995, kTypeJug, &z);
  EXPECT_EQ(cubes_->GetPoolSize(), pool);
  EXPECT_EQ(ObjectFitsAt(nullptr, 0, 0), 1);
}

}  // namespace
