// The sample world's objects as the game loads them: one type per object picture with the
// attributes its kind needs, cube templates that block sight and carry what is put on them,
// and an attribute file with a free list that needs no repair.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/image_manager.h"
#include "platform/dialogs/msgbox.h"
#include "sample/sample_map.h"
#include "sample/sample_objects.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"

namespace {

class SampleObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    typesBefore_ = testsupport::Slurp("static/objects.000");
    cubesBefore_ = testsupport::Slurp("static/collide.0");
    plat::ClearShownBoxes();
    // As the loading rows make them.
    images_ =
        std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
    cubes_ =
        std::make_unique<CCubeManager>("static\\collide", 9, images_.get(), 1u << 7 | 1u << 8, 12);
    objects_ = std::make_unique<CObjectManager>("static\\objects.000", images_.get(), cubes_.get(),
                                                nullptr);
  }

  testsupport::TempFolder folder_;
  std::string typesBefore_, cubesBefore_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CObjectManager> objects_;
};

TEST_F(SampleObjects, EveryPictureHasItsTypeAndCubeAsShipped) {
  EXPECT_EQ(images_->GetPictureCount(0), sample::kSampleTypeCount);
  EXPECT_EQ(objects_->GetTypeCount(), sample::kSampleTypeCount);
  EXPECT_EQ(cubes_->GetTemplateCount(0), sample::kSampleTypeCount);
  EXPECT_EQ(testsupport::Slurp("static/objects.000"), typesBefore_) << "no padding needed";
  EXPECT_EQ(testsupport::Slurp("static/collide.0"), cubesBefore_);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  for (int type = 0; type < sample::kSampleTypeCount; ++type) {
    // The lever shows its trap's frames and the gate its closed and open frames: their
    // animations of list 1.
    const int animation = type == sample::kTypeLever  ? sample::kSampleLeverAnimation
                          : type == sample::kTypeGate ? sample::kSampleGateAnimation
                                                      : kNoAnimation;
    EXPECT_EQ(objects_->GetType(type)->animation, animation) << type;
    EXPECT_GT(cubes_->GetTemplate(0, type)->length, 0) << type;
  }
  EXPECT_STREQ(objects_->GetType(sample::kTypeJug)->name, "Jug");
}

TEST_F(SampleObjects, TypesCarryTheAttributesTheirKindsUse) {
  struct {
    int type;
    std::vector<int> attributes;
  } kinds[] = {
      {sample::kTypeDoor, {kAttrDoor, kAttrClosed, kAttrUse}},
      {sample::kTypeChest, {kAttrChest, kAttrInventory, kAttrUse}},
      {sample::kTypeTorch, {kAttrLight, kAttrTransform, kAttrUse}},
      {sample::kTypeTorchOut, {kAttrTransform, kAttrUse}},
      {sample::kTypeFood, {kAttrFood, kAttrUse}},
      {sample::kTypeTable, {kAttrPutOn}},
      {sample::kTypeJug, {kAttrMove, kAttrDrink, kAttrUse}},
      {sample::kTypeWall, {}},
      // The things to carry lie on the ground without blocking the way.
      {sample::kTypeSword, {kAttrSlot, kAttrValue, kAttrMove, kAttrWalkThrough, kAttrWeapon}},
      {sample::kTypeShield, {kAttrSlot, kAttrValue, kAttrMove, kAttrWalkThrough, kAttrArmor}},
      {sample::kTypeCoin, {kAttrValue, kAttrMove, kAttrWalkThrough}},
      {sample::kTypeKey, {kAttrKey, kAttrMove, kAttrWalkThrough}},
  };
  for (const auto& kind : kinds) {
    uint32_t mask = 0;
    for (int attribute : kind.attributes) mask |= 1u << attribute;
    EXPECT_EQ(objects_->GetType(kind.type)->semantics.mask, mask)
        << objects_->GetType(kind.type)->name;
  }
  const TObjectSemantics& door = objects_->GetType(sample::kTypeDoor)->semantics;
  EXPECT_EQ(GetAttribute(door, kAttrDoor), sample::kSampleDoorKey);
  // Bit 0 of the light value makes it shine.
  EXPECT_EQ(GetAttribute(objects_->GetType(sample::kTypeTorch)->semantics, kAttrLight) & 1, 1);
  // A torch used goes out, and a torch put out burns again when used.
  EXPECT_EQ(GetAttribute(objects_->GetType(sample::kTypeTorch)->semantics, kAttrTransform), sample::kTypeTorchOut);
  EXPECT_EQ(GetAttribute(objects_->GetType(sample::kTypeTorchOut)->semantics, kAttrTransform), sample::kTypeTorch);
  EXPECT_GT(GetAttribute(objects_->GetType(sample::kTypeFood)->semantics, kAttrFood), 0);
}

TEST_F(SampleObjects, WallsBlockSightDoorsDoNotAndTablesCarry) {
  EXPECT_GE(cubes_->GetTemplate(0, sample::kTypeWall)->height, 100);
  // Less than a cell long: a wall's footprint covers one grid cell.
  EXPECT_EQ(cubes_->GetTemplate(0, sample::kTypeWall)->length, 62);
  EXPECT_LT(cubes_->GetTemplate(0, sample::kTypeDoor)->height, 100);
  EXPECT_EQ(cubes_->GetTemplate(0, sample::kTypeTable)->height, 40);
  EXPECT_LT(cubes_->GetTemplate(0, sample::kTypeJug)->height, 40);
  EXPECT_TRUE(objects_->GetType(sample::kTypeWall)->flags & kTypeNoLookThrough);
  EXPECT_EQ(objects_->GetType(sample::kTypeWall)->drawFlags & kTypeDrawBackWall, kTypeDrawBackWall);
}

TEST_F(SampleObjects, AttributeFileNeedsNoRepair) {
  objects_->CheckExternalInfo();
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(objects_->GetRecordCount(), sample::CSampleMap().ObjectCount());
  EXPECT_TRUE(objects_->GetFreeList().empty());
}

}  // namespace
