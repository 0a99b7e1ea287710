// The sample world's NPC list read by the real managers: its classes and characters, NPC 0's
// composed clothing animations with the foot point the set's cube gives, and a second clothed
// character made from its class.
#include <gtest/gtest.h>

#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system.h"
#include "sample/sample_characters.h"
#include "tests/support/character_managers.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/location_list.h"

namespace {

class SampleCharacters : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetBackend(plat::Backend::Headless);
    ASSERT_TRUE(testsupport::PutSampleWorld());
    plat::ClearShownBoxes();
    savedOptions_ = gOptions;
    gOptions.rgb565 = 1;
    images_ = std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
    cubes_ = std::make_unique<CCubeManager>("static\\collide", 9, images_.get(), 1u << 7 | 1u << 8, 12);
    animations_ = std::make_unique<CAnimationManager>("static\\aPackedb", "static\\aPackedi", images_.get(), 4,
                                                      1u << 2 | 1u << 3);
    cells_ = std::make_unique<CCellManager>(cubes_.get(), nullptr);
    const char* bases[kInventoryStores] = {"static\\invent", "static\\oinvent", "static\\minvent"};
    for (int i = 0; i < kInventoryStores; ++i) {
      stores_[i] = std::make_unique<TUniversalInventory>(nullptr, bases[i], i);
      links_[i] = stores_[i].get();
    }
    // The heroes' scripts name their points.
    locations_ = std::make_unique<CLocationList>("location.000", cells_.get());
    npcs_ = std::make_unique<CNpcManager>(images_.get(), cubes_.get(), animations_.get(), cells_.get(),
                                          locations_.get(), links_);
  }
  void TearDown() override {
    npcs_.reset();
    gOptions = savedOptions_;
  }
  testsupport::TempFolder folder_;
  OptionsRecord savedOptions_{};
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CCellManager> cells_;
  std::unique_ptr<CLocationList> locations_;
  std::unique_ptr<TUniversalInventory> stores_[kInventoryStores];
  TUniversalInventory* links_[kInventoryStores] = {};
  std::unique_ptr<CNpcManager> npcs_;
};

TEST_F(SampleCharacters, TheListMakesTheHeroesGuardsAndVillagers) {
  ASSERT_EQ(npcs_->LoadNpcData(), 12);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(npcs_->GetClassCount(), 3);
  const char* names[] = {"The vessa", "The orlin", "The brask", "Hero 3",    "Hero 4",    "Hero 5",
                         "Hero 6",    "Hero 7",    "guard1",    "guard2",    "villager1", "villager2"};
  for (int i = 0; i < 12; ++i) {
    const CNpc* npc = npcs_->GetNpc(i);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->name, names[i]);
    EXPECT_EQ(npc->GetClass()->name, i < 8 ? "hero" : i < 10 ? "guard" : "villager");
    EXPECT_EQ(npc->stats.alignment, 1);
    EXPECT_EQ(npc->stats.sight.current, 10);
    EXPECT_EQ(npc->walkSpeed, 8);
    EXPECT_EQ(npc->inventory, i + 1);
    EXPECT_EQ(npc->GetSpriteSet() != nullptr, i == 0) << i;
  }
  const CNpcClass* hero = npcs_->GetNpc(1)->GetClass();
  for (int action : {kActionStill, kActionSecondStill, kActionWalk, kActionRun})
    for (int d = 0; d < kNpcDirections; ++d) EXPECT_GE(hero->Animation(action, d), 0) << action;
  EXPECT_EQ(npcs_->GetNpc(8)->GetClass()->Animation(kActionRun, 0), -1);
}

TEST_F(SampleCharacters, NpcZeroWearsItsFifteenComposedAnimations) {
  npcs_->LoadNpcData();
  const CNpc* vessa = npcs_->GetNpc(0);
  EXPECT_EQ(vessa->animationList, 3);
  EXPECT_EQ(animations_->GetAnimationCount(3), 15);
  int composed = 0;
  for (int action = 0; action < kNpcActions; ++action) {
    const TAnimationSlot& slot = vessa->slots[action];
    const bool worn = action == kActionStill || action == kActionWalk || action == kActionRun;
    EXPECT_EQ((slot.flags & kSlotAnimated) != 0, worn) << "the second still is never composed";
    if (!worn) continue;
    EXPECT_EQ(slot.picturesLocked, 1);
    for (int d = 0; d < kNpcDirections; ++d) {
      const TAnimationDescriptor* animation = vessa->GetAnimation(action, d);
      ASSERT_NE(animation, nullptr);
      EXPECT_EQ(animation->pictureList, 8);
      EXPECT_EQ(animation->frameCount, action == kActionStill ? 1 : 4);
      ++composed;
    }
  }
  EXPECT_EQ(composed, 15);
  // The set's cube puts the foot point where the parts' feet stand.
  EXPECT_EQ(vessa->footOffsetX, sample::kVessaFootX);
  EXPECT_EQ(vessa->footOffsetY, sample::kVessaFootY);
  // The class figures' cube puts it between their feet.
  EXPECT_EQ(npcs_->GetNpc(1)->footOffsetX, 24);
  EXPECT_EQ(npcs_->GetNpc(1)->footOffsetY, 72);
}

TEST_F(SampleCharacters, ASecondClothedCharacterIsMadeFromItsClass) {
  const std::string list = sample::SampleNpcList() + "new cloth npc Twin from hero using clothing vessa\nwander 2\nend npc\n";
  ASSERT_TRUE(testsupport::Put("npclist.dat", list));
  ASSERT_EQ(npcs_->LoadNpcData(), 13);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Only one clothed npc: Twin");
  EXPECT_EQ(npcs_->GetSpriteSetCount(), 1);
  const CNpc* twin = npcs_->GetNpc(12);
  EXPECT_EQ(twin->name, "Twin");
  EXPECT_EQ(twin->GetSpriteSet(), nullptr);
  EXPECT_EQ(twin->animationList, 0);
  EXPECT_TRUE(twin->slots[kActionSecondStill].flags & kSlotAnimated);
}

}  // namespace
