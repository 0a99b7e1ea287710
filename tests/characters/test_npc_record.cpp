// The character record: the four direction types, the slots AddNpc takes, stat scaling, the
// highlight's colours and key, and the setters that keep bad values out.
#include <gtest/gtest.h>

#include "characters/npc_directions.h"
#include "effects/effect_processor.h"
#include "tests/characters/character_fixture.h"

namespace {

using testsupport::CharacterTest;
using testsupport::FigureClass;

// Pins down the character record piece by piece, from direction conversions to mood counters.
// Tests of plain values build a record directly or call static functions, while those that need
// classes, slots or a map go through the fixture's manager. Several tests change one record step
// by step, so their later expectations rest on the calls before them. Refused or impossible
// requests are checked twice over: the record must keep a valid state, and a message box or log
// line must appear where one is expected.
TEST(NpcDirections, TheFourNumberingsConvertAsTheGridAndTheStepsSay) {
  struct Case {
    int octant;
    // The high bit marks the right-hand mirror of a left-hand direction: 0x02 is left, 0x82 right.
    int byte;
    // Agrees with the octant except at 5 and 7, which swap. For mirrored bytes it is the low bits
    // plus 4, so 0x83 gives 3 + 4 = 7.
    int step;
    int dx, dy;
  };
  // Octants go round: 0 up, 1 up-left ... 5 down-right, 6 right, 7 up-right.
  const Case cases[] = {{0, 0x00, 0, 0, -1}, {1, 0x01, 1, -1, -1}, {2, 0x02, 2, -1, 0}, {3, 0x03, 3, -1, 1},
                        {4, 0x04, 4, 0, 1},  {5, 0x83, 7, 1, 1},   {6, 0x82, 6, 1, 0},  {7, 0x81, 5, 1, -1}};
  for (const Case& c : cases) {
    const TDirection d = TFacingOctant(c.octant).Direction();
    EXPECT_EQ(d.Byte(), c.byte) << c.octant;
    EXPECT_EQ(TStepIndex::Of(d).Index(), c.step) << c.octant;
    EXPECT_EQ(TStepIndex(c.step).Dx(), c.dx);
    EXPECT_EQ(TStepIndex(c.step).Dy(), c.dy);
    EXPECT_EQ(TStepIndex(c.step).Direction().Byte(), c.byte);
  }
  // Every cell direction's step lands in that neighbour: k = (x + y) / 64, r = y / 64.
  for (int d = 0; d < 8; ++d) {
    const TCellDirection cell(d);
    const TStepIndex step = cell.Step();
    // As k is built from x + y, a step changes it by dx + dy: down-left (-1, 1) keeps k and raises
    // r by one.
    EXPECT_EQ(step.Dx() + step.Dy(), cell.Dk()) << d;
    EXPECT_EQ(step.Dy(), cell.Dr()) << d;
    EXPECT_EQ(TCellDirection::Find(cell.Dk(), cell.Dr()), d);
  }
  EXPECT_EQ(TCellDirection::Find(3, 0), -1);
  // Up and down have no mirrored form, so 0x80 and 0x84 are invalid and eight values remain.
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(TDirection::IsValid(byte), byte <= 4 || (byte >= 0x81 && byte <= 0x83)) << byte;
}

TEST_F(CharacterTest, AddNpcAppendsReusesFreeSlotsAndSpawnsIntoTheThirdStore) {
  CNetPlayers players(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The test counts announcements through this object, so it must be in place before the first
  // AddNpc.
  gPlayers = &players;
  const int walker = AddClasses(FigureClass("walker", "set hitpoints 9\nset attack 16\nset defense 1\n"));
  struct Expect {
    int number, inventory, x, y;
    bool told;
  };
  auto check = [&](int number, const Expect& e, int tellsBefore) {
    const CNpc* npc = npcs_->GetNpc(number);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(number, e.number);
    EXPECT_EQ(npc->inventory, e.inventory);
    EXPECT_EQ(npc->x, e.x);
    EXPECT_EQ(npc->y, e.y);
    EXPECT_EQ(players.GetNpcCount(), tellsBefore + (e.told ? 1 : 0));
  };
  for (int i = 0; i < 3; ++i) {
    // Read in a statement of its own: as an argument beside AddNpc it might be evaluated after the
    // character was announced.
    const int before = players.GetNpcCount();
    check(npcs_->AddNpc("a", walker, 0, 0, nullptr), {i, i + 1, 128, 128, true}, before);
  }
  EXPECT_EQ(npcs_->GetNpc(1)->name, "a");
  // Removed slots leave the lowest free for the next character.
  EXPECT_EQ(npcs_->RemoveNpc(2), 2);
  EXPECT_EQ(npcs_->RemoveNpc(1), 1);
  EXPECT_EQ(npcs_->GetNpc(1), nullptr);
  int before = players.GetNpcCount();
  // A reused slot differs from an appended one: it starts at 256, 256 instead of 128, 128, and the
  // players are not told.
  check(npcs_->AddNpc(nullptr, walker, 0, 0, nullptr), {1, 2, 256, 256, false}, before);
  EXPECT_EQ(npcs_->GetFirstFree(), 2);
  // The old count still serves, because the previous reuse announced nothing.
  check(npcs_->AddNpc(nullptr, walker, 0, 0, nullptr), {2, 3, 256, 256, false}, before);
  EXPECT_EQ(npcs_->GetFirstFree(), -1);
  // Spawned: the third store's first free record, the flag, the scaled statistics.
  gOptions.secondPercentage = 50;
  ReleaseInventory(managers_.stores[2]->GetInventory(1), 1);  // record 1 taken
  before = players.GetNpcCount();
  const int spawned = npcs_->AddNpc(nullptr, walker, 0, 1, nullptr);
  // With no free slot left the character is appended as number 3, but its inventory is record 2 of
  // the third store, so number and record no longer go together.
  check(spawned, {3, 2, 128, 128, true}, before);
  const CNpc* npc = npcs_->GetNpc(spawned);
  EXPECT_TRUE(npc->flags & kNpcSpawned);
  EXPECT_EQ(npc->Links().store, managers_.stores[2].get());
  // Half of 9 is rounded down to 4. Attack 16 becomes 8, and defense 1 would become 0 but is held
  // at 1.
  EXPECT_EQ(npc->stats.hitpoints, 4);
  EXPECT_EQ(npc->stats.attack.current, 8);
  EXPECT_EQ(npc->stats.defense.current, 1);
  EXPECT_FALSE(npcs_->GetNpc(0)->flags & kNpcSpawned);
  // Record 2 is in use in both stores, by characters 3 and 1, so a lookup needs the store as well
  // as the record.
  EXPECT_EQ(npcs_->FindNpcByInventory(2, managers_.stores[2].get()), spawned);
  EXPECT_EQ(npcs_->FindNpcByInventory(2, managers_.stores[0].get()), 1);
  // The character was named "a": the search ignores case.
  EXPECT_EQ(npcs_->FindNpcByName("A"), 0);
}

TEST(NpcScaleStats, ScalesHitpointsToAtLeastOneAndByteStatisticsIntoOneToEighteen) {
  struct Case {
    int percent, value, hitpoints;  // the value of the byte statistics and the hitpoints
    int scaledValue, scaledHitpoints;
  };
  // The upper limit of 18 applies to the byte statistics and not to hitpoints: at 100%, 30 drops
  // to 18 while 40 hitpoints stay. Zero rises to 1 in both.
  const Case cases[] = {
      {100, 12, 9, 12, 9}, {100, 30, 40, 18, 40}, {100, 0, 0, 1, 1},  {50, 12, 9, 6, 4},
      {50, 1, 1, 1, 1},    {200, 12, 9, 18, 18},  {150, 8, 30, 12, 45},
  };
  for (const Case& c : cases) {
    CNpc npc(0);
    npc.stats.hitpoints = npc.stats.maxHitpoints = static_cast<int16_t>(c.hitpoints);
    for (TStatPair* pair : {&npc.stats.attack, &npc.stats.defense, &npc.stats.dexterity, &npc.stats.strength,
                            &npc.stats.intelligence, &npc.stats.superstition, &npc.stats.curiosity,
                            &npc.stats.violence, &npc.stats.further})
      pair->Set(c.value);
    // Astral points are stored as 16-bit values like hitpoints, yet follow the 1 to 18 range of
    // the byte statistics.
    npc.stats.astralPoints = npc.stats.maxAstralPoints = static_cast<int16_t>(c.value);
    npc.stats.sight.Set(c.value);
    npc.ScaleStats(c.percent);
    EXPECT_EQ(npc.stats.hitpoints, c.scaledHitpoints) << c.percent << "% of " << c.hitpoints;
    EXPECT_EQ(npc.stats.maxHitpoints, c.scaledHitpoints);
    EXPECT_EQ(npc.stats.attack.current, c.scaledValue) << c.percent << "% of " << c.value;
    EXPECT_EQ(npc.stats.violence.base, c.scaledValue);
    EXPECT_EQ(npc.stats.further.current, c.scaledValue);
    EXPECT_EQ(npc.stats.maxAstralPoints, c.scaledValue);
    EXPECT_EQ(npc.stats.sight.current, c.value) << "sight is not scaled";
  }
}

TEST(NpcHighlight, OutlineColoursByAlignmentInBothPixelFormats) {
  struct Case {
    int alignment;
    uint16_t in565, in555;
    float red, green, blue;
  };
  // Green has six bits in 565 and five in 555, so the same dark red has green 6 in 0x98C3 and 3 in
  // 0x4C63. Alignments other than 1 and 2 here share one grey.
  const Case cases[] = {{1, 0x98C3, 0x4C63, 0.4f, 0.1f, 0.1f},
                        {2, 0x1CC3, 0x0E63, 0.1f, 0.4f, 0.1f},
                        {0, 0x632C, 0x318C, 0.2f, 0.2f, 0.2f},
                        {3, 0x632C, 0x318C, 0.2f, 0.2f, 0.2f}};
  for (const Case& c : cases) {
    EXPECT_EQ(CNpc::HighlightRingFor(c.alignment, 1).outlineColour, c.in565) << c.alignment;
    EXPECT_EQ(CNpc::HighlightRingFor(c.alignment, 0).outlineColour, c.in555) << c.alignment;
    const THighlightRing ring = CNpc::HighlightRingFor(c.alignment, 1);
    EXPECT_FLOAT_EQ(ring.red, c.red);
    EXPECT_FLOAT_EQ(ring.green, c.green);
    EXPECT_FLOAT_EQ(ring.blue, c.blue);
    EXPECT_FLOAT_EQ(ring.period, 100.0f);
    EXPECT_FLOAT_EQ(ring.speed, 9.0f);
    EXPECT_FLOAT_EQ(ring.width, 20.0f);
  }
}

TEST_F(CharacterTest, HighlightFilesOneOutlineUnderTheCharacterKey) {
  CEffectProcessor effects;
  CNpc* npc = MakeAt(AddClasses(FigureClass("walker")), 1000, 1000);
  const TEffectKey key{100, npc->GetNumber() + 1, -1, -1};
  npc->Highlight(&effects, 1);
  // The repeated call must not file a second outline under the key, as the count below shows.
  npc->Highlight(&effects, 1);
  EXPECT_EQ(effects.CountEffects(key), 1);
  EXPECT_TRUE(npc->flags & kNpcHighlighted);
  npc->Unhighlight(&effects);
  EXPECT_EQ(effects.CountEffects(key), 0);
  EXPECT_FALSE(npc->flags & kNpcHighlighted);
  // Unhighlighting an unhighlighted character does nothing; a missing effect is reported.
  npc->Unhighlight(&effects);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  // Setting the flag by hand, with no outline filed, creates the mismatch that is reported. The
  // flag is cleared even so, leaving the record consistent.
  npc->flags |= kNpcHighlighted;
  npc->Unhighlight(&effects);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Problem with unhighlight");
  EXPECT_FALSE(npc->flags & kNpcHighlighted);
}

TEST_F(CharacterTest, AnimationsBeyondTheListAndMissingActionsLeaveTheirDirectionsEmpty) {
  // Two entries are bad, 99 in the fifth direction of still and -3 in the third of walk, yet a
  // single box is expected.
  const int odd = AddClasses("new class odd\nstill 0,1,2,3,99\nwalk 5,6,-3,8,9\nend class\n");
  CNpc* npc = npcs_->GetNpc(npcs_->AddNpc(nullptr, odd, 0, 0, nullptr));
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Out of bounds animation request");
  EXPECT_TRUE(npc->slots[kActionStill].Has(3));
  EXPECT_FALSE(npc->slots[kActionStill].Has(4));
  EXPECT_FALSE(npc->slots[kActionWalk].Has(2));
  // One empty direction does not stop an action from counting as animated; an action the class
  // does not list, such as fight, lacks the flag.
  EXPECT_TRUE(npc->slots[kActionStill].flags & kSlotAnimated);
  EXPECT_FALSE(npc->slots[kActionFight].flags & kSlotAnimated);
}

TEST_F(CharacterTest, BadActionsAndDirectionBytesAreNeverStored) {
  CNpc* npc = MakeAt(AddClasses(FigureClass("walker")), 1000, 1000);
  npc->SetAction(kActionWalk);
  npc->SetAction(14);
  npc->SetAction(-1);
  EXPECT_EQ(npc->action, kActionWalk);
  // Asserted, because the check after the loop means something only if 0x82 was really stored
  // first.
  ASSERT_EQ(npc->SetDirection(0x82), 1);
  for (int bad : {5, 0x80, 0x84, 0xFF, -1}) EXPECT_EQ(npc->SetDirection(bad), 0) << bad;
  EXPECT_EQ(npc->direction, 0x82);
  EXPECT_FALSE(DebugLogLines().empty());
}

TEST_F(CharacterTest, MoodsSetTheirCounters) {
  CNpc npc(0);
  EXPECT_EQ(npc.mood, kMoodBored);
  EXPECT_EQ(npc.moodTotal, 100);
  // Given a value beforehand so that the zero sum below shows bloodlust clearing this counter too.
  npc.moodAggressive = 7;
  npc.SetMood(kMoodBloodlust);
  EXPECT_EQ(npc.moodTotal + npc.moodIdle + npc.moodActivities + npc.moodAggressive, 0);
  // 3 is a value no mood here sets, so finding it unchanged shows that sleepy leaves the total
  // alone.
  npc.moodTotal = 3;
  npc.SetMood(kMoodSleepy);
  EXPECT_EQ(npc.moodTotal, 3);
  EXPECT_EQ(npc.mood, kMoodSleepy);
  for (int mood : {kMoodBored, kMoodConfused, kMoodAlert, kMoodRabbit}) {
    npc.SetMood(mood);
    EXPECT_EQ(npc.moodTotal, 100);
    EXPECT_EQ(npc.moodIdle, 50);
    EXPECT_EQ(npc.moodActivities, 50);
  }
}

}  // namespace
