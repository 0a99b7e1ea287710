// The sample world's NPC list read by the real managers: its classes and characters, NPC 0's
// composed clothing animations with the foot point the set's cube gives, and a second clothed
// character made from its class.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/conversation_manager.h"
#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system.h"
#include "sample/sample_characters.h"
#include "sample/sample_world.h"
#include "tests/support/character_managers.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/location_list.h"

namespace {

// Builds the managers over a copy of the sample world in a temporary folder, without reading the
// NPC list. Each test calls LoadNpcData itself, so a test may first put its own npclist.dat in
// place, as the last one does.
class SampleCharacters : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetBackend(plat::Backend::Headless);
    ASSERT_TRUE(testsupport::PutSampleWorld());
    // The record of shown boxes lives outside the fixture. Emptied here, it holds just the notices
    // of this test, so the first test can demand that it is empty.
    plat::ClearShownBoxes();
    // gOptions is global, so the copy is taken before the change and TearDown puts it back for the
    // tests that follow.
    savedOptions_ = gOptions;
    gOptions.rgb565 = 1;
    managers_.Open("static\\invent");
    // The places and the conversation the scripts name.
    locations_ = std::make_unique<CLocationList>("location.000", managers_.cells.get());
    conversations_ = std::make_unique<CConversationManager>("convlist.dat");
    gConversationManager = conversations_.get();
    managers_.MakeNpcManager(locations_.get());
  }
  void TearDown() override {
    // The NPC manager was handed a plain pointer to locations_, so the managers close while that
    // list still lives. The global pointer is cleared before the fixture destroys the conversation
    // manager it points to.
    managers_.Close();
    gConversationManager = nullptr;
    gOptions = savedOptions_;
  }
  testsupport::TempFolder folder_;
  OptionsRecord savedOptions_{};
  testsupport::TCharacterManagers managers_;
  std::unique_ptr<CLocationList> locations_;
  std::unique_ptr<CConversationManager> conversations_;
  // References to the unique_ptr members themselves, not to the managers they hold, so they can be
  // bound before SetUp fills them. They must be declared after managers_.
  std::unique_ptr<CAnimationManager>& animations_ = managers_.animations;
  std::unique_ptr<CNpcManager>& npcs_ = managers_.npcs;
};

TEST_F(SampleCharacters, TheListMakesTheHeroesGuardsVillagersAndThePoacher) {
  ASSERT_EQ(npcs_->LoadNpcData(), sample::kSampleListCharacters);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(npcs_->GetClassCount(), 4);
  // The position in this array is the character's number: 0 to 7 are heroes, 8 and 9 guards, and
  // the others villagers except the poacher.
  const char* names[] = {"The vessa", "The orlin", "The brask", "Hero 3",    "Hero 4",      "Hero 5", "Hero 6", "Hero 7",
                         "guard1",    "guard2",    "villager1", "villager2", "lamplighter", "keeper", "poacher"};
  const int poacher = sample::kSamplePoacher;
  for (int i = 0; i < sample::kSampleListCharacters; ++i) {
    const CNpc* npc = npcs_->GetNpc(i);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->name, names[i]);
    const bool fighter = (i >= 8 && i < 10) || i == poacher;
    EXPECT_EQ(npc->GetClass()->name, i < 8 ? "hero" : i < 10 ? "guard" : i == poacher ? "poacher" : "villager");
    EXPECT_EQ(npc->stats.alignment, i == poacher ? 2 : 1);
    EXPECT_EQ(npc->stats.sight.current, fighter ? 6 : i == sample::kSampleKeeper ? 8 : 10);
    EXPECT_GT(npc->programLength, 0) << "every character has its script";
    EXPECT_EQ(npc->walkSpeed, 8);
    // Inventory numbers run one ahead of character numbers: NPC 0 has inventory 1, and guard1, NPC
    // 8, has inventory 9.
    EXPECT_EQ(npc->inventory, i + 1);
    EXPECT_EQ(npc->GetSpriteSet() != nullptr, i == 0) << i;
  }
  const CNpcClass* hero = npcs_->GetNpc(1)->GetClass();
  for (int action : {kActionStill, kActionSecondStill, kActionWalk, kActionRun})
    for (int d = 0; d < kNpcDirections; ++d) EXPECT_GE(hero->Animation(action, d), 0) << action;
  // -1 is the answer for an action the class has no animation for: the guards have no run, the
  // heroes do.
  EXPECT_EQ(npcs_->GetNpc(8)->GetClass()->Animation(kActionRun, 0), -1);
  // The fighters: their actions, values and sounds; their blows fall at the third frame.
  for (int fighter : {8, sample::kSamplePoacher}) {
    const CNpc* npc = npcs_->GetNpc(fighter);
    for (int action : {kActionFight, kActionHit, kActionDie, kActionFightStill, kActionFightWalk})
      for (int d = 0; d < kNpcDirections; ++d) EXPECT_GE(npc->GetClass()->Animation(action, d), 0) << action;
    EXPECT_EQ(npc->stats.aiClass, 6);
    EXPECT_EQ(npc->stats.hitpoints, fighter == 8 ? 20 : 12);
    EXPECT_EQ(npc->stats.attack.current, 10);
    EXPECT_EQ(npc->stats.hearing.current, 10);
    EXPECT_EQ(npc->stats.weaponDamage.current, 2);
    EXPECT_EQ(npc->stats.weaponDice.current, 1);
    EXPECT_EQ(npc->stats.armor.current, 1);
    EXPECT_EQ(npc->stats.blood, sample::kSampleRemainsAnimation);
    EXPECT_EQ(npc->GetAnimation(kActionFight, 0)->strike, 1);
  }
  std::vector<int> guardSounds;
  for (const TClassSound& sound : npcs_->GetNpc(8)->GetClass()->sounds) guardSounds.push_back(sound.kind);
  EXPECT_EQ(guardSounds, (std::vector<int>{20, 22}));
  EXPECT_TRUE(npcs_->GetNpc(sample::kSamplePoacher)->GetClass()->sounds.empty());
}

TEST_F(SampleCharacters, NpcZeroWearsItsComposedAnimations) {
  npcs_->LoadNpcData();
  const CNpc* vessa = npcs_->GetNpc(0);
  EXPECT_EQ(vessa->animationList, 3);
  // Every action the hero class has but the second still: still, walk, fight, hit, die, fight
  // still, fight walk, run and fight run, five directions each.
  const struct {
    int action, frames;
  } worn[] = {{kActionStill, 1}, {kActionWalk, 4},       {kActionFight, 4},     {kActionHit, 2},     {kActionDie, 4},
              {kActionFightStill, 1}, {kActionFightWalk, 4}, {kActionRun, 4}, {kActionFightRun, 4}};
  // Nine rows times five directions makes 45 animations in list 3. The count is taken from the
  // table, so a row added above raises the expected total by five.
  EXPECT_EQ(animations_->GetAnimationCount(3), 5 * static_cast<int>(std::size(worn)));
  int composed = 0;
  for (int action = 0; action < kNpcActions; ++action) {
    const TAnimationSlot& slot = vessa->slots[action];
    const auto* found = std::find_if(std::begin(worn), std::end(worn), [&](const auto& w) { return w.action == action; });
    const bool isWorn = found != std::end(worn);
    EXPECT_EQ((slot.flags & kSlotAnimated) != 0, isWorn) << "the second still is never composed";
    // For an action outside the table, found is the end pointer, so the loop must move on before
    // found->frames is read below.
    if (!isWorn) continue;
    EXPECT_EQ(slot.picturesLocked, 1);
    for (int d = 0; d < kNpcDirections; ++d) {
      const TAnimationDescriptor* animation = vessa->GetAnimation(action, d);
      ASSERT_NE(animation, nullptr);
      EXPECT_EQ(animation->pictureList, 8);
      EXPECT_EQ(animation->frameCount, found->frames) << action;
      ++composed;
    }
  }
  EXPECT_EQ(composed, 45);
  // The set's cube puts the foot point where the parts' feet stand.
  EXPECT_EQ(vessa->footOffsetX, sample::kVessaFootX);
  EXPECT_EQ(vessa->footOffsetY, sample::kVessaFootY);
  // The class figures' cube puts it between their feet.
  EXPECT_EQ(npcs_->GetNpc(1)->footOffsetX, 24);
  EXPECT_EQ(npcs_->GetNpc(1)->footOffsetY, 72);
}

TEST_F(SampleCharacters, ASecondClothedCharacterIsMadeFromItsClass) {
  // The new entry goes after the whole sample list, so the existing characters keep their numbers
  // and Twin gets the next one, kSampleListCharacters, as numbers start at 0.
  const std::string list = sample::SampleNpcList() + "new cloth npc Twin from hero using clothing vessa\nwander 2\nend npc\n";
  ASSERT_TRUE(testsupport::Put("npclist.dat", list));
  ASSERT_EQ(npcs_->LoadNpcData(), sample::kSampleListCharacters + 1);
  // An ASSERT, because the next line reads element 0, which does not exist when no notice was
  // shown.
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Only one clothed npc: Twin");
  EXPECT_EQ(npcs_->GetSpriteSetCount(), 1);
  const CNpc* twin = npcs_->GetNpc(sample::kSampleListCharacters);
  EXPECT_EQ(twin->name, "Twin");
  EXPECT_EQ(twin->GetSpriteSet(), nullptr);
  EXPECT_EQ(twin->animationList, 0);
  // The second still tells the two origins apart: NPC 0's composed set lacks it, so finding it
  // here shows that Twin uses the hero class's own animations.
  EXPECT_TRUE(twin->slots[kActionSecondStill].flags & kSlotAnimated);
}

}  // namespace
