// Senses, combat and goals: the moods' shares of idling and wandering, hearing and sweeping
// with and without a group, the answers to an attack; the blow on scripted draws, armour, shots
// near and far, the cast step's spells, fleeing, death and its remains, a party member's fight
// mode, the attacker counts; the choice of an enemy, the alarm, following, the delayed action.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/defense_grid.h"
#include "effects/magic.h"
#include "effects/teleport_magic.h"
#include "tests/characters/behaviour_fixture.h"

namespace {

using testsupport::BehaviourTest;
using testsupport::CellCentreX;
using testsupport::CellCentreY;
using testsupport::TScriptedDraws;

// Guards and poachers, two classes that treat each other as enemies, are put on map cells and
// driven either by one direct call to a behaviour step or by whole ticks. The outcome is read from
// the character's own fields, the alert board, the group memories, the attacker counts and the
// recorded calls. Calls are compared only after recording is switched on, and tests clear them
// between steps so that earlier ones don't count. Where chance decides, the draws are scripted or
// seeded, which makes the expected numbers exact.
class Behaviour : public BehaviourTest {
 protected:
  // The recorded calls that start with the prefix.
  static std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : RecordedCalls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  // A character of the class that cannot fight (no fight animation).
  int Coward() {
    return AddClasses("new class coward\nstill 0,1,2,3,4\nwalk 5,6,7,8,9\ndie 20,21,22,23,24\nset allignment 1\n"
                      "set sight 10\nset hearing 6\nend class\n");
  }
  // The idle share in whole percent, rounded down. moodTotal must not be zero.
  static int Share(const CNpc* npc) { return npc->moodIdle * 100 / npc->moodTotal; }
};

// --- Moods

TEST_F(Behaviour, ABoredCharacterIdlesAboutHalfItsMoodAndAConfusedOneAlmostAlways) {
  // The two stand 30 cells apart, and both are driven by their scripts through the ticks instead
  // of by direct calls.
  CNpc* bored = Scripted("set mood bored\nbe moody 100\nend npc\n", 60, 30);
  CNpc* confused = Scripted("set mood confused\nbe moody 100\nend npc\n", 90, 30);
  Tick(3000);
  EXPECT_GT(bored->moodActivities, 60) << "it wandered";
  EXPECT_GE(Share(bored), 48);
  EXPECT_LE(Share(bored), 52);
  EXPECT_EQ(confused->moodActivities, 50) << "below 98 percent it only idles";
  // Past 97 percent a confused character wanders.
  confused->moodIdle = 99;
  confused->moodTotal = 100;
  // An idle spell started during the ticks may still be counting down. With it cleared, BeMoody
  // decides at once from the share set above: 99 percent, so it wanders.
  confused->pauseCountdown = 0;
  confused->BeMoody();
  EXPECT_EQ(confused->moodActivities, 51);
  // Exactly 97 percent still idles: the idle count rises to 98 and the activities stay at 51.
  confused->moodIdle = 97;
  confused->moodTotal = 100;
  confused->BeMoody();
  EXPECT_EQ(confused->moodActivities, 51);
  EXPECT_EQ(confused->moodIdle, 98);
}

TEST_F(Behaviour, ASleepyCharacterDoesNothingAndARabbitRunsFromABusyCellNearIt) {
  CNpc* sleepy = OnCell(guard_, 60, 30);
  sleepy->SetMood(kMoodSleepy);
  const int x = sleepy->x, total = sleepy->moodTotal;
  for (int i = 0; i < 20; ++i) sleepy->BeMoody();
  EXPECT_EQ(sleepy->x, x);
  EXPECT_EQ(sleepy->moodTotal, total);
  EXPECT_FALSE(sleepy->InStep());
  // Alone, a rabbit counts and idles; a character two cells off sends it off at once.
  CNpc* rabbit = OnCell(guard_, 80, 30);
  rabbit->SetMood(kMoodRabbit);
  rabbit->BeMoody();
  EXPECT_EQ(rabbit->moodTotal, 101);
  EXPECT_FALSE(rabbit->InStep());
  rabbit->pauseCountdown = 0;
  // The newcomer is another guard, so it is the occupied cell that scares the rabbit and not an
  // enemy's class.
  OnCell(guard_, 82, 30);
  rabbit->BeMoody();
  EXPECT_TRUE(rabbit->InStep()) << "a wander step";
  EXPECT_EQ(rabbit->moodTotal, 101) << "and nothing counted";
}

// --- Hearing and sweeping

TEST_F(Behaviour, HearingWithAGroupPostsSaysAndPlaysThenWalksInvestigating) {
  CNpc* guard = OnCell(guard_, 60, 30);
  guard->group = memories_.NewMemory();
  CNpc* poacher = OnCell(poacher_, 66, 30);
  SetCallRecording(true);
  guard->Hear(poacher->GetNumber());
  // The order on the board matters to the checks that follow: the noise for the group is posted
  // first, then the guard's own investigating alert.
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertNoise, kAlertInvestigating}));
  EXPECT_EQ(board_.GetAlert(0).group, guard->group);
  EXPECT_EQ(board_.GetAlert(0).value1, poacher->GetNumber());
  EXPECT_EQ(board_.GetAlert(1).target, guard->GetNumber());
  EXPECT_EQ(Calls("CNpc::Say"), std::vector<std::string>{"CNpc::Say(0,50,I hear something)"});
  // The prefix catches the sounds whose number begins with 2. Only the first is compared, so
  // further ones don't fail the test.
  const std::vector<std::string> sounds = Calls("CNpc::PlaySound(0,2");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0], "CNpc::PlaySound(0,20,0)");
  EXPECT_EQ(guard->walkTargetX, poacher->FootX());
  EXPECT_TRUE(guard->flags & kNpcInvestigating);
  // The group already on it: a second member walks there, but posts no second noise.
  CNpc* second = OnCell(guard_, 62, 32);
  second->group = guard->group;
  ClearRecordedCalls();
  // Sharing the group is enough to hold the second member back: it gets no walk target of its own,
  // says nothing, and the board keeps the first guard's two alerts.
  second->Hear(poacher->GetNumber());
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertNoise, kAlertInvestigating}));
  EXPECT_EQ(second->walkTargetX, -1);
  EXPECT_TRUE(Calls("CNpc::Say").empty());
}

TEST_F(Behaviour, HearingWithoutAGroupOnlyWalksAndASweptSpotIsIgnored) {
  CNpc* loner = OnCell(guard_, 60, 30);
  CNpc* poacher = OnCell(poacher_, 66, 30);
  SetCallRecording(true);
  loner->Hear(poacher->GetNumber());
  EXPECT_EQ(Kinds(), std::vector<int>{kAlertInvestigating});
  EXPECT_TRUE(Calls("CNpc::Say").empty());
  EXPECT_TRUE(Calls("CNpc::PlaySound").empty());
  EXPECT_EQ(loner->walkTargetX, poacher->FootX());
  // A member of a group that swept the spot does nothing at all.
  CNpc* member = OnCell(guard_, 90, 30);
  member->group = memories_.NewMemory();
  TAreaEntry swept;
  swept.kind = kAreaSearched;
  swept.countdown = -1;
  // An area of a single point. Its bounds are inclusive, so with from equal to to it still
  // contains the poacher's foot.
  swept.xFrom = swept.xTo = poacher->FootX();
  swept.yFrom = swept.yTo = poacher->FootY();
  memories_.GetMemory(member->group)->Add(swept);
  member->Hear(poacher->GetNumber());
  // The one alert is still the loner's from above; the member has added none.
  EXPECT_EQ(Kinds(), std::vector<int>{kAlertInvestigating});
  EXPECT_EQ(member->walkTargetX, -1);
  EXPECT_FALSE(member->flags & kNpcInvestigating);
}

TEST_F(Behaviour, ASweepGoesHomeRemembersTheSpotAndEndsTheInvestigation) {
  CNpc* guard = OnCell(guard_, 60, 30);
  guard->group = memories_.NewMemory();
  CNpc* poacher = OnCell(poacher_, 66, 30);
  // Heard before recording starts, so the guard's first words are missing from the calls compared
  // below.
  guard->Hear(poacher->GetNumber());
  SetCallRecording(true);
  // At the spot, with nobody seen or heard.
  guard->SetTarget(poacher->FootX() + 64, poacher->FootY());
  poacher->flags |= kNpcDead;
  guard->Sweep();
  EXPECT_EQ(Calls("CNpc::Say"), std::vector<std::string>{"CNpc::Say(0,50,I could've sworn I heard something)"});
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertNoise, kAlertReturning}));
  EXPECT_EQ(guard->walkTargetX, guard->lockedX);
  const TAreaMemory* memory = memories_.GetMemory(guard->group);
  // The swept square reaches 1920 pixels, or 30 cells of 64, to each side of the guard's foot, and
  // its corner still counts as inside. The sweep also turns the investigating alert into a
  // returning one while the noise stays.
  EXPECT_EQ(memory->Contains(guard->FootX() + 1920, guard->FootY() + 1920), 1);
  EXPECT_EQ(memory->GetEntry(0).countdown, 1800);
  // Home again, the next sweep ends it.
  ClearRecordedCalls();
  guard->Sweep();
  EXPECT_EQ(Calls("CNpc::Say"), std::vector<std::string>{"CNpc::Say(0,50,That noise turned out to be nothing)"});
  EXPECT_TRUE(Kinds().empty());
  EXPECT_FALSE(guard->flags & kNpcInvestigating);
  // With somebody still heard, the sweep follows it instead (a noise outside the swept square).
  CNpc* other = OnCell(poacher_, 100, 30);
  guard->Hear(other->GetNumber());
  guard->nearestHeard = other->GetNumber();
  // Hear has already set a walk target. Clearing it shows that the target checked below comes from
  // the sweep.
  guard->walkTargetX = -1;
  guard->Sweep();
  EXPECT_EQ(guard->walkTargetX, other->FootX());
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertNoise, kAlertInvestigating}));
}

// --- Answers to an attack

TEST_F(Behaviour, AnAttackIsAnsweredByTheRules) {
  CNpc* npc = OnCell(guard_, 60, 30);
  CNpc* far = OnCell(poacher_, 70, 30);
  CNpc* near = OnCell(poacher_, 61, 30);
  CNpc* target = OnCell(poacher_, 80, 30);
  // On an order it goes on.
  npc->flags |= kNpcOnOrder;
  npc->ReactToAttack(far);
  EXPECT_EQ(npc->attackTarget, -1);
  npc->flags &= ~kNpcOnOrder;
  // Without a target it fights back.
  npc->ReactToAttack(far);
  EXPECT_EQ(npc->attackTarget, far->GetNumber());
  EXPECT_TRUE(npc->flags & kNpcFightMode);
  // Its target fought by fewer than the attacker: kept.
  OnCell(guard_, 90, 30)->SetAttackTarget(near->GetNumber(), 0);
  OnCell(guard_, 92, 30)->SetAttackTarget(near->GetNumber(), 0);
  npc->ReactToAttack(near);
  EXPECT_EQ(npc->attackTarget, far->GetNumber());
  // By as many or more: a far attacker is taken on, a near one sidestepped.
  npc->ChangeAttackTarget(target->GetNumber());
  // The target now has two attackers, this character included, and the far poacher has none, so
  // turning to the far one is allowed.
  OnCell(guard_, 94, 30)->SetAttackTarget(target->GetNumber(), 0);
  npc->ReactToAttack(far);
  EXPECT_EQ(npc->attackTarget, far->GetNumber());
  npc->ChangeAttackTarget(target->GetNumber());
  // Three attackers on the target against two on the near poacher: the rule would allow a change,
  // but an attacker one cell away is answered with a step aside and the target stays.
  OnCell(guard_, 96, 30)->SetAttackTarget(target->GetNumber(), 0);
  npc->ReactToAttack(near);
  EXPECT_EQ(npc->attackTarget, target->GetNumber());
  EXPECT_TRUE(npc->flags & kNpcWalkingAway) << "a shuffle";
  // The attacker that is its target changes nothing.
  npc->ReactToAttack(target);
  EXPECT_EQ(npc->attackTarget, target->GetNumber());
}

TEST_F(Behaviour, ACharacterWithoutAFightAnimationFleesAndCallsForHelp) {
  CNpc* coward = OnCell(Coward(), 60, 30);
  CNpc* enemy = OnCell(poacher_, 62, 30);
  // Puts one attacker on the enemy's count, so that the zero below proves fleeing takes it back
  // along with the target.
  coward->ChangeAttackTarget(enemy->GetNumber());
  coward->flags |= kNpcFightMode;
  coward->ReactToAttack(enemy);
  EXPECT_NE(coward->walkTargetX, -1);
  EXPECT_TRUE(coward->flags & kNpcWalkingAway);
  EXPECT_FALSE(coward->flags & kNpcFightMode);
  EXPECT_EQ(coward->attackTarget, -1);
  EXPECT_EQ(npcs_->GetAttackerCount(enemy->GetNumber()), 0);
  ASSERT_EQ(Kinds(), std::vector<int>{kAlertHelp});
  EXPECT_EQ(board_.GetAlert(0).timeToLive, 512);
  EXPECT_EQ(board_.GetAlert(0).alignment, 1);
  EXPECT_EQ(board_.GetAlert(0).value1, enemy->GetNumber());
}

TEST_F(Behaviour, AnInvestigatorStruckCallsItsGroupToTheSpot) {
  CNpc* guard = OnCell(guard_, 60, 30);
  guard->group = memories_.NewMemory();
  CNpc* poacher = OnCell(poacher_, 62, 30);
  // Leaves a noise and an investigating alert on the board. The blow removes both, and only the
  // call to a meeting remains.
  guard->Hear(poacher->GetNumber());
  guard->ReactToAttack(poacher);
  EXPECT_EQ(Kinds(), std::vector<int>{kAlertMeeting});
  EXPECT_EQ(board_.GetAlert(0).timeToLive, 1800);
  EXPECT_EQ(board_.GetAlert(0).value1, 100);
  EXPECT_EQ(board_.GetAlert(0).value2, guard->FootX());
  EXPECT_FALSE(guard->flags & kNpcInvestigating);
  EXPECT_EQ(guard->attackTarget, poacher->GetNumber());
}

// --- Combat

TEST_F(Behaviour, ABlowRollsItsDiceAgainstTheSkillAndDealsItsDamage) {
  struct Case {
    std::initializer_list<int> draws;  // the dice, the skill's chance, then the rolls
    int battle, damage, dice, result, hitpoints;
  };
  // First row: chance 10 gives skill 20, the die 5 holds, and damage 2 plus a roll of 3 + 1 makes
  // 6, less armour 1 is 5, so 20 falls to 15. Fourth row: a die of 19 adds a second roll, 2 + 1 +
  // 6 - 1 = 8. Chances of 80 and more give skill 10 in these rows.
  const Case cases[] = {
      {{5, 10, 3}, 100, 2, 1, 5, 15},      // skill 20: 2 + 4, less armour 1
      {{19, 85}, 100, 2, 1, 19, 20},       // skill 10 below 19: a miss
      {{12, 99}, 100, 2, 1, 12, 20},       // skill 10 below 12: a miss
      {{19, 10, 0, 5}, 100, 2, 1, 8, 12},  // skill 20, above 16: one extra roll
      {{10, 80, 2}, 100, 2, 1, 4, 16},     // skill 10 holds 10
      {{3, 10}, 100, 0, 0, 0, 20},         // 0 becomes 1, swallowed by the armour
      {{3, 10}, 150, 0, 0, 1, 19},         // a longer battle: 1
      {{17, 10, 0}, 100, 0, 0, 0, 20},     // no dice, above 16: one roll of 1, swallowed
  };
  CNpc* attacker = OnCell(guard_, 60, 30);
  CNpc* victim = OnCell(poacher_, 61, 30);
  attacker->ChangeAttackTarget(victim->GetNumber());
  for (const Case& c : cases) {
    gOptions.firstPercentage = c.battle;
    victim->stats.hitpoints = 20;
    // A blow can leave the victim in its hit action or in mid-step. Both are reset so that each
    // case starts alike.
    victim->GoIdle();
    victim->stepTicks = 0;
    TScriptedDraws draws;
    draws.Add(c.draws);
    attacker->stats.weaponDamage.current = static_cast<uint8_t>(c.damage);
    attacker->stats.weaponDice.current = static_cast<uint8_t>(c.dice);
    // On a miss the result is the die itself, 19 or 12, and on a hit it is the damage. The result
    // alone can't tell the two apart, so the hit points are checked as well.
    EXPECT_EQ(attacker->MeleeBlow(), c.result) << *c.draws.begin() << " at " << c.battle;
    EXPECT_EQ(victim->stats.hitpoints, c.hitpoints) << *c.draws.begin() << " at " << c.battle;
    // Every scripted draw must have been used: a missing roll would otherwise go unnoticed when
    // the damage happens to agree.
    EXPECT_EQ(draws.Left(), 0u);
  }
}

TEST_F(Behaviour, ABlowNeedsATargetInReach) {
  CNpc* attacker = OnCell(guard_, 60, 30);
  CNpc* victim = OnCell(poacher_, 64, 30);
  EXPECT_EQ(attacker->MeleeBlow(), -1);
  attacker->ChangeAttackTarget(victim->GetNumber());
  EXPECT_EQ(attacker->MeleeBlow(), 0) << "four cells off";
}

TEST_F(Behaviour, AHardBlowShowsTheHitAndALowOneMakesItFleeAfterwards) {
  CNpc* attacker = OnCell(guard_, 60, 30);
  CNpc* victim = OnCell(poacher_, 61, 30);
  victim->stats.hitpoints = 10;
  // A delayed action with nine ticks to go. Being struck must not leave it pending, or it would
  // later replace the hit or the fight.
  victim->delayedCountdown = 9;
  victim->delayedAction = kActionWalk;
  // Armour takes 1 of the 7, so 6 of 10 points go and 4 are left, just above the range in which
  // the hit's end makes it flee.
  EXPECT_EQ(victim->TakeDamage(attacker, 7), 6);
  EXPECT_EQ(victim->action, kActionHit);
  EXPECT_TRUE(victim->flags & kNpcHit);
  EXPECT_EQ(victim->delayedCountdown, 0) << "the delayed action fired first";
  EXPECT_EQ(victim->attackTarget, attacker->GetNumber()) << "and it fights back";
  // The hit's end: with 1 to 3 points left it flees, else it stays.
  for (auto [left, flees] : {std::pair{4, false}, {3, true}, {1, true}}) {
    victim->stats.hitpoints = static_cast<int16_t>(left);
    // The hit is set by hand, and the traces of the last flight are removed, so each count of
    // points is judged by itself.
    victim->flags |= kNpcHit;
    victim->flags &= ~kNpcWalkingAway;
    victim->walkTargetX = -1;
    victim->EndHit();
    EXPECT_EQ((victim->flags & kNpcWalkingAway) != 0, flees) << left;
  }
  // A party member never flees; at 0 points the hit's end starts the death.
  victim->flags |= kNpcPartyMember;
  victim->flags &= ~kNpcWalkingAway;
  victim->EndHit();
  EXPECT_FALSE(victim->flags & kNpcWalkingAway);
  victim->stats.hitpoints = 0;
  victim->EndHit();
  EXPECT_TRUE(victim->flags & kNpcDying);
  // A protected character is only marked.
  attacker->stats.statusByte |= kStatusProtected;
  EXPECT_EQ(attacker->TakeDamage(victim, 9), 0);
  EXPECT_TRUE(attacker->flags & kNpcHitWhileProtected);
  EXPECT_EQ(attacker->stats.hitpoints, 20);
}

TEST_F(Behaviour, ADeathLeavesRemainsAndGivesBackAllButItsOwnCubes) {
  // The class differs from a plain fighter by its blood line, whose 0 is the animation the remains
  // show further down.
  const int bloody = AddClasses(testsupport::FighterClass("bloody", 2, "set blood 0\n"));
  CNpc* killer = OnCell(guard_, 60, 30);
  CNpc* victim = OnCell(bloody, 61, 30);
  // An attack target and an alert of its own give the death something to clean up: the killer's
  // attacker count and the board are both checked afterwards.
  victim->ChangeAttackTarget(killer->GetNumber());
  TAlert help = victim->NewAlert(kAlertHelp);
  board_.Post(help);
  victim->TakeDamage(killer, 50);
  EXPECT_TRUE(victim->flags & kNpcDying);
  EXPECT_EQ(victim->action, kActionDie);
  while (victim->flags & kNpcDying) Tick();
  EXPECT_TRUE(victim->flags & kNpcDead);
  EXPECT_EQ(npcs_->GetAttackerCount(killer->GetNumber()), 0);
  EXPECT_TRUE(Kinds().empty()) << "its alerts are gone";
  EXPECT_FALSE(cells_->FlagsAt(61, 30) & kCellBusy);
  // The death pose keeps its cubes since the body goes on being shown; those of all other actions
  // go back to the pool and are marked -1.
  for (int a = 0; a < kNpcActions; ++a)
    for (int d = 0; d < kNpcDirections; ++d)
      if (a != kActionDie) {
        EXPECT_EQ(victim->slots[a].cubes[d], -1) << a << "," << d;
      }
  EXPECT_NE(victim->currentCube, -1);
  EXPECT_TRUE(plat::ShownBoxes().empty()) << "no Basterd signalled";
  // The remains: its blood animation, held still for 512 ticks.
  const CPathObject* remains = GetPathObject(&paths_, 0);
  ASSERT_NE(remains, nullptr);
  EXPECT_EQ(remains->GetAnimation(), 0);
  EXPECT_EQ(remains->GetSetup().fixedDepth, 2000);
  // Part of the 512 ticks may already have passed by the time the death is over, hence an upper
  // bound. The 520 ticks that follow outlast it in either case.
  EXPECT_LE(remains->GetLifetime(), 512);
  Tick(520);
  EXPECT_EQ(GetPathObject(&paths_, 0), nullptr);
  // A class without blood leaves none.
  CNpc* other = OnCell(poacher_, 62, 30);
  other->TakeDamage(killer, 50);
  while (other->flags & kNpcDying) Tick();
  EXPECT_EQ(GetPathObject(&paths_, 0), nullptr);
}

TEST_F(Behaviour, AShotCloseByHurtsAtOnceAndAFarOneFlies) {
  CNpc* shooter = OnCell(guard_, 60, 30);
  for (auto [distance, flies] : {std::pair{90, false}, {100, true}}) {
    CNpc* target = MakeAt(poacher_, shooter->FootX() + distance, shooter->FootY());
    shooter->ChangeAttackTarget(target->GetNumber());
    // A flying shot takes a slot and leaves the target's 20 points alone for now; a close one
    // takes no slot and costs 6 points within the call.
    const int slots = weapons_->GetSlotCount();
    shooter->Shoot();
    EXPECT_EQ(weapons_->GetSlotCount() - slots, flies ? 1 : 0) << distance;
    EXPECT_EQ(target->stats.hitpoints, flies ? 20 : 20 - 6) << distance;
  }
}

TEST_F(Behaviour, TheCastStepMakesTheSpellOfItsNumber) {
  CNpc* caster = OnCell(guard_, 60, 30);
  CNpc* target = OnCell(poacher_, 64, 30);
  struct Case {
    int spell;
    const char* call;  // the cast with a target; null: nothing
  };
  const Case cases[] = {
      {0, "CMagicSystem::CastMagic(CElectronMagic,0,0,1,1,0)"}, {1, "CMagicSystem::CastMagic(CAcidMagic,4,0,1,1,0)"},
      {2, "CMagicSystem::CastMagic(CIceMagic,0,0,1,1,0)"},      {9, "CMagicSystem::CastMagic(CShieldMagic,4,0,0,1,0)"},
      {11, "CMagicSystem::CastMagic(CHealingMagic,4,0,1,1,0)"}, {12, "CMagicSystem::CastMagic(CFireballMagic,4,0,1,1,0)"},
      {13, "CMagicSystem::CastMagic(CBliksemMagic,0,0,1,1,0)"}, {10, nullptr},
      {3, nullptr},                                             {14, nullptr},
  };
  SetCallRecording(true);
  for (const Case& c : cases) {
    ClearRecordedCalls();
    caster->stats.magicCountdown = 0;
    caster->stepTicks = 0;  // the last cast's animation is over
    // An order is accepted only when the cooldown is at zero, which is why it is cleared for each
    // case; a refused one returns 0.
    ASSERT_EQ(caster->Attack(target->GetNumber(), c.spell, 100, 200, 0), 1) << c.spell;
    caster->CastStep();
    const std::vector<std::string> casts = Calls("CMagicSystem::CastMagic");
    EXPECT_EQ(casts, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.spell;
    if (c.spell == 2) {
      EXPECT_TRUE(target->stats.statusByte & kStatusFrozen);
    }
    caster->EndCast();
    EXPECT_EQ(caster->stats.magicCountdown, caster->stats.magicSpeed.current) << "the cooldown starts";
    // Ends the spell just cast. That resets the caster's currentSpell to -1 and thaws a frozen
    // target. Numbers that made no cast have no spell to report back, so currentSpell keeps them.
    magic_.Update();
    EXPECT_EQ(caster->currentSpell, c.call ? -1 : c.spell) << "a spell's end tells its caster";
    EXPECT_FALSE(target->stats.statusByte & kStatusFrozen) << "the ice's end thaws";
  }
  // Spells that need a target do nothing without one.
  ClearRecordedCalls();
  caster->stats.magicCountdown = 0;
  caster->stepTicks = 0;
  caster->Attack(-1, 1, 0, 0, 0);
  caster->CastStep();
  EXPECT_TRUE(Calls("CMagicSystem::CastMagic").empty());
}

TEST_F(Behaviour, GridsAndPortalsAreKeptPerCaster) {
  CNpc* caster = OnCell(guard_, 60, 30);
  for (int i = 0; i < 2; ++i) {
    caster->Attack(-1, 14, 100 + i, 200, 0);
    caster->CastStep();
    caster->EndCast();
    // EndCast has started the cooldown, and the cast's step may still run. Without clearing both,
    // the second order would not go through.
    caster->stats.magicCountdown = 0;
    caster->stepTicks = 0;
  }
  const CDefenseGrid* grid = magic_.FindDefenseGrid(caster->GetNumber());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Posts().size(), 2u) << "the second cast adds a post to the same grid";
  EXPECT_EQ(grid->Posts()[1].x, 101);
  EXPECT_EQ(grid->GetLevel(), 4);
  caster->stepTicks = 0;
  // The target is a place here, not a character, so -1 is passed and the portal is still made.
  caster->Attack(-1, 15, 300, 400, 0);
  caster->CastStep();
  ASSERT_NE(magic_.FindPortalSpell(caster->GetNumber()), nullptr);
  EXPECT_EQ(magic_.FindPortalSpell(caster->GetNumber())->Portals().size(), 1u);
  magic_.Update();
  EXPECT_EQ(magic_.FindPortalSpell(caster->GetNumber()), nullptr) << "ended: the next cast makes a new one";
  EXPECT_NE(magic_.FindDefenseGrid(caster->GetNumber()), nullptr) << "grids stay";
  // An order while the cooldown runs is refused.
  caster->EndCast();
  EXPECT_EQ(caster->Attack(-1, 15, 0, 0, 0), 0);
}

TEST_F(Behaviour, APartyMembersFightModeFollowsTheEnemiesNearIt) {
  CNpc* member = OnCell(guard_, 60, 30);
  member->flags |= kNpcPartyMember;
  CNpc* enemy = OnCell(poacher_, 80, 30);  // 1280 px off, sight 10 reaches 640
  EXPECT_EQ(member->EnemyAwareness(), 0);
  // Puts the enemy 600 pixels away, inside the reach of 640.
  enemy->SetTarget(member->FootX() + 600, member->FootY());
  EXPECT_EQ(member->EnemyAwareness(), 1);
  EXPECT_TRUE(member->flags & kNpcFightMode);
  enemy->flags |= kNpcDead;
  EXPECT_EQ(member->EnemyAwareness(), 0);
  EXPECT_FALSE(member->flags & kNpcFightMode);
  // The enemy is still dead, so the fight mode now comes from the height alone.
  member->y = 32769;
  EXPECT_EQ(member->EnemyAwareness(), 1) << "the lower area is always a fight";
  member->flags &= ~kNpcPartyMember;
  member->flags &= ~kNpcFightMode;
  EXPECT_EQ(member->EnemyAwareness(), 0) << "only for party members";
}

TEST_F(Behaviour, TheAttackerCountsAlwaysEqualARecount) {
  std::vector<CNpc*> all;
  for (int i = 0; i < 12; ++i) all.push_back(OnCell(i % 2 ? poacher_ : guard_, 40 + 3 * i, 30 + (i % 3)));
  TScriptedDraws draws;
  uint32_t seed = 7;
  // A small generator with a fixed seed, so a failing step comes back on every run. The product
  // wraps in 32 bits and the upper half is used: from 7 it yields 52332, and 52332 % 12 = 0 picks
  // the first character. n must be above zero.
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  for (int step = 0; step < 400; ++step) {
    CNpc* npc = all[static_cast<size_t>(next(12))];
    CNpc* other = all[static_cast<size_t>(next(12))];
    switch (next(5)) {
      case 0: npc->SetAttackTarget(other->GetNumber(), 0); break;
      case 1: npc->Flee(); break;
      case 2: npc->ReactToAttack(other); break;
      case 3: npc->ChangeAttackTarget(-1); break;
      default:
        // Killing only on every fortieth step allows at most ten deaths here in 400 steps, so the
        // other cases keep living characters to work on. The damage has no attacker, and eight
        // ticks then let the death proceed.
        if (step % 40 == 0 && npc->IsAlive()) {
          npc->TakeDamage(nullptr, 100);
          for (int t = 0; t < 8; ++t) Tick();
        }
        break;
    }
    for (const CNpc* counted : all) {
      // Counts afresh who has this character as target, the dead included. A stored count that
      // misses one change of target differs here at once, and the assertion names the step.
      const int recount = static_cast<int>(std::count_if(all.begin(), all.end(), [&](const CNpc* a) {
        return a->attackTarget == counted->GetNumber();
      }));
      ASSERT_EQ(npcs_->GetAttackerCount(counted->GetNumber()), recount) << "step " << step;
    }
  }
}

// --- Goals

TEST_F(Behaviour, TheEnemyChosenIsTheOneFewestAttack) {
  CNpc* npc = OnCell(guard_, 60, 30);
  CNpc* busy = OnCell(poacher_, 64, 30);
  CNpc* free1 = OnCell(poacher_, 66, 30);
  CNpc* free2 = OnCell(poacher_, 68, 30);
  OnCell(guard_, 90, 30)->SetAttackTarget(busy->GetNumber(), 0);
  OnCell(guard_, 92, 30)->SetAttackTarget(busy->GetNumber(), 0);
  // The neighbours are filled in by hand in place of a sensing pass. The busy poacher comes first
  // and is nearest, yet has two attackers against none for the others.
  npc->neighbourCount = 3;
  npc->neighbours[0] = busy->GetNumber();
  npc->neighbours[1] = free1->GetNumber();
  npc->neighbours[2] = free2->GetNumber();
  EXPECT_EQ(npc->ChooseEnemy(), free1->GetNumber()) << "the first of the equals";
  // The goal tick takes it on.
  npc->nearestVisible = busy->GetNumber();
  npc->GoalTick();
  EXPECT_EQ(npc->attackTarget, free1->GetNumber());
  EXPECT_TRUE(npc->flags & kNpcFightMode);
  EXPECT_EQ(gFightGoingOn, 1);
}

TEST_F(Behaviour, AnInvestigatorWithAGroupRaisesTheAlarmOnce) {
  CNpc* guard = OnCell(guard_, 60, 30);
  guard->group = memories_.NewMemory();
  CNpc* poacher = OnCell(poacher_, 66, 30);
  guard->Hear(poacher->GetNumber());
  guard->walkTargetX = -1;
  // Moves the guard four cells from where it started, so that walking home is a target it can be
  // told apart by.
  guard->SetTarget(CellCentreX(64, 30), CellCentreY(30));
  guard->nearestVisible = poacher->GetNumber();
  guard->neighbourCount = 1;
  guard->neighbours[0] = poacher->GetNumber();
  SetCallRecording(true);
  guard->GoalTick();
  // The noise and investigating alerts from hearing stay; the alarm adds the call for help at
  // index 2 and the guard's own attack alert at index 3. The guard itself takes no target and goes
  // home.
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertNoise, kAlertInvestigating, kAlertHelp, kAlertAttack}));
  EXPECT_EQ(board_.GetAlert(2).value1, poacher->GetNumber());
  EXPECT_EQ(board_.GetAlert(2).alignment, 1);
  EXPECT_EQ(board_.GetAlert(3).target, guard->GetNumber());
  EXPECT_TRUE(guard->flags & kNpcAlarmRaised);
  EXPECT_EQ(guard->walkTargetX, guard->lockedX) << "it walks home";
  EXPECT_EQ(guard->attackTarget, -1);
  EXPECT_EQ(Calls("CNpc::PlaySound(0,22"), std::vector<std::string>{"CNpc::PlaySound(0,22,1)"});
  EXPECT_EQ(memories_.GetMemory(guard->group)->Contains(guard->FootX(), guard->FootY()), 1);
  // The raised-alarm flag is still set, so a second goal tick with the same enemy in view posts
  // nothing.
  guard->GoalTick();
  EXPECT_EQ(board_.GetCount(), 4) << "once";
  // Without a group the investigation just ends and the enemy is chosen.
  CNpc* loner = OnCell(guard_, 80, 30);
  loner->flags |= kNpcInvestigating;
  loner->nearestVisible = poacher->GetNumber();
  loner->neighbourCount = 1;
  loner->neighbours[0] = poacher->GetNumber();
  EXPECT_EQ(loner->ChooseEnemy(), poacher->GetNumber());
  EXPECT_FALSE(loner->flags & kNpcInvestigating);
}

TEST_F(Behaviour, AFollowerWalksOnlyFrom192CellsOff) {
  CNpc* follower = OnCell(guard_, 400, 100);
  CNpc* near = OnCell(guard_, 400, 291);
  CNpc* far = OnCell(guard_, 400, 292);
  follower->FollowStep(near->GetNumber());
  EXPECT_EQ(follower->walkTargetX, -1) << "191 cells";
  follower->FollowStep(far->GetNumber());
  EXPECT_NE(follower->walkTargetX, -1) << "192 cells";
  EXPECT_TRUE(follower->flags & kNpcFollowing);
  EXPECT_EQ(follower->followTarget, far->GetNumber());
  // Turns the foot point at the walk target back into a cell. Rows are 64 pixels high and the
  // columns are slanted, so y is added to x first: a foot at 6912, 18688 gives column 25600 / 64 =
  // 400 and row 292.
  const int k = (follower->walkTargetX + follower->footOffsetX + follower->walkTargetY + follower->footOffsetY) / 64;
  const int r = (follower->walkTargetY + follower->footOffsetY) / 64;
  EXPECT_LE(std::abs(k - 400), 1) << "a free cell by the leader";
  EXPECT_LE(std::abs(r - 292), 1);
}

TEST_F(Behaviour, ADelayedActionStartsWhenItsCountdownRunsOut) {
  CNpc* npc = OnCell(guard_, 60, 30);
  npc->delayedCountdown = 1;
  npc->delayedAction = kActionFight;
  npc->GoalTick();
  EXPECT_EQ(npc->action, kActionFight) << "a 1-tick action starts at the next goal tick";
  npc->GoIdle();
  npc->delayedCountdown = 2;
  // Returns 1 while the action is still waiting and 0 once it has started. delayedAction is not
  // set again here: it keeps its value after the first start.
  EXPECT_EQ(npc->DelayedActionTick(), 1);
  EXPECT_NE(npc->action, kActionFight);
  EXPECT_EQ(npc->DelayedActionTick(), 0);
  EXPECT_EQ(npc->action, kActionFight);
  npc->delayedCountdown = 5;
  npc->flags |= kNpcDying;
  EXPECT_EQ(npc->DelayedActionTick(), 0);
  EXPECT_EQ(npc->delayedCountdown, 0) << "the dying lose it";
}

TEST_F(Behaviour, TwoEnemiesSideBySideFightUntilOneFallsOrFlees) {
  CNpc* guard = OnCell(guard_, 60, 30);
  CNpc* poacher = OnCell(poacher_, 62, 30);
  poacher->stats.hitpoints = 12;
  // The tick limit turns a fight that never gets going into a failed check instead of an endless
  // loop.
  for (int t = 0; t < 2000 && poacher->IsAlive() && !(poacher->flags & kNpcWalkingAway); ++t) Tick();
  EXPECT_TRUE(!poacher->IsAlive() || (poacher->flags & kNpcWalkingAway)) << "it falls or flees";
  EXPECT_LT(poacher->stats.hitpoints, 12) << "blows landed";
  // Only a survivor is looked at: it is then the one fleeing, and the guard must have no attacker
  // left. For a fallen poacher the comparison is 0 with 0.
  EXPECT_EQ(poacher->IsAlive() ? npcs_->GetAttackerCount(guard->GetNumber()) : 0, 0)
      << "a fleeing character drops its target";
}

}  // namespace
