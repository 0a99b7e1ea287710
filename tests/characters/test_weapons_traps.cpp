// Shots and traps: flight times, the hit test in the cell under a shot (alignments spared, the
// first in the table, cells that stop sight), damage and slot reuse, a shot straight along Z;
// "traps.dat" read line by line, toggling levers, random runs, shooters, broken traps and the
// guards against bad lines; a trap object used toggles to its next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "characters/trap_manager.h"
#include "core/animation_manager.h"
#include "effects/motion_path.h"
#include "render/debug_draw.h"
#include "tests/characters/behaviour_fixture.h"
#include "world/map.h"
#include "world/world_file.h"

namespace {

using testsupport::BehaviourTest;
using testsupport::CellCentreX;
using testsupport::CellCentreY;

// Helpers that place characters relative to a shot already in flight. Slots are numbered in firing
// order while none is free, so the tests name a shot by its slot and move characters under it
// instead of working out where it will fly.
class Weapons : public BehaviourTest {
 protected:
  // The map point under the shot of the slot.
  void ShotPoint(int slot, int* x, int* y) {
    float px = 0, py = 0, pz = 0;
    GetPathObjectPosition(&paths_, weapons_->GetSlot(slot).pathObject, &px, &py, &pz);
    int h = static_cast<int>(pz);
    *x = static_cast<int>(px);
    *y = static_cast<int>(py);
    SpaceToMap(*x, *y, h);
  }
  // Puts the character's foot point into the cell under the shot, marking the cell busy.
  void IntoShotsCell(CNpc* npc, int slot) {
    int x, y;
    ShotPoint(slot, &x, &y);
    // The grid is skewed: the row comes from y alone, the column from x + y. For x 1000 and y 640
    // this gives column 1640 / 64 = 25, rounded down, and row 10.
    const int k = (x + y) / 64, r = y / 64;
    npc->SetTarget(CellCentreX(k, r), CellCentreY(r));
    cells_->CellAt(k, r)->flags |= kCellBusy;
  }
  // A trap shot from a map point, flying along +X.
  void TrapShotAt(int x, int y) {
    int sx = x, sy = y, sz = 0;
    MapToSpace(sx, sy, sz);
    weapons_->FireFromTrap(sx, sy, sz, 32.0f, 0, 0);
  }
};

TEST_F(Weapons, ShotsFlyTheirTimesAndEndWithThem) {
  CNpc* shooter = OnCell(guard_, 60, 30);
  CNpc* target = OnCell(poacher_, 80, 30);
  weapons_->FireAtNpc(shooter, target);
  weapons_->FireFromNpc(shooter, 3000, 2000, 64);
  weapons_->FireBetweenPoints(0, 0, 0, 100, 0, 100);
  ASSERT_EQ(weapons_->GetSlotCount(), 3);
  EXPECT_EQ(weapons_->GetSlot(0).flightTime, 17);
  EXPECT_EQ(weapons_->GetSlot(1).flightTime, 21);
  EXPECT_EQ(weapons_->GetSlot(2).flightTime, 64);
  EXPECT_EQ(weapons_->GetSlot(0).alignment, 1);
  EXPECT_EQ(weapons_->GetSlot(2).alignment, -1);
  EXPECT_EQ(weapons_->GetSlot(2).shooter, -1);
  EXPECT_EQ(GetPathObject(&paths_, weapons_->GetSlot(0).pathObject)->GetAnimation(), 17);
  // The 21-tick shot flies 20 updates and its slot is freed on the 21st.
  for (int t = 0; t < 20; ++t) weapons_->Update();
  EXPECT_TRUE(weapons_->GetSlot(0).free);
  EXPECT_FALSE(weapons_->GetSlot(1).free);
  weapons_->Update();
  EXPECT_TRUE(weapons_->GetSlot(1).free);
  // Slots 0 and 1 are both free now, and the hint stays at 0, the one freed first, rather than
  // moving to the latest.
  EXPECT_EQ(weapons_->GetHint(), 0);
}

TEST_F(Weapons, AShotStraightAlongZFliesTowardTheTargetsSide) {
  // The two ends share their x, so a slope taken as dz / dx would divide by zero. After one step
  // of 16 the first shot must stand at z 5000 + 16 = 5016 and the second, aimed the other way, at
  // 4984.
  weapons_->FireBetweenPoints(1000, 0, 5000, 1000, 0, 6000);
  weapons_->FireBetweenPoints(1000, 0, 5000, 1000, 0, 4000);
  weapons_->FireBetweenPoints(1000, 0, 5000, 1000, 0, 5000);  // the same point: along X
  float x[3], y[3], z[3];
  for (int i = 0; i < 3; ++i) {
    CPath* path = GetPathObject(&paths_, weapons_->GetSlot(i).pathObject)->GetPath();
    path->Step();
    path->GetPosition(&x[i], &y[i], &z[i]);
  }
  EXPECT_FLOAT_EQ(x[0], 1000);
  EXPECT_FLOAT_EQ(z[0], 5016);
  EXPECT_FLOAT_EQ(z[1], 4984);
  EXPECT_FLOAT_EQ(x[2], 1016);
  EXPECT_FLOAT_EQ(z[2], 5000);
  EXPECT_FALSE(std::isnan(x[2]));
}

TEST_F(Weapons, TheHitTestSparesTheShootersAlignmentAndTakesTheFirstInTheTable) {
  CNpc* shooter = OnCell(guard_, 60, 30);
  CNpc* ally = OnCell(guard_, 64, 30);
  // Made before second, so it has the earlier place in the character table. Further down it enters
  // the shot's cell after second, which shows that the table's order decides and not the order of
  // arrival.
  CNpc* first = OnCell(poacher_, 70, 30);
  CNpc* second = OnCell(poacher_, 72, 30);
  weapons_->FireFromNpc(shooter, 9000, 2000, 64);
  EXPECT_EQ(weapons_->HitTest(0), CWeaponManager::kNoHit) << "nobody in its cell";
  IntoShotsCell(ally, 0);
  EXPECT_EQ(weapons_->HitTest(0), CWeaponManager::kNoHit) << "the shooter's alignment is spared";
  IntoShotsCell(second, 0);
  IntoShotsCell(first, 0);
  EXPECT_EQ(weapons_->HitTest(0), first->GetNumber()) << "the first of the table";
  first->flags |= kNpcDead;
  EXPECT_EQ(weapons_->HitTest(0), second->GetNumber()) << "the dead take no hit";
  // A trap's shot spares alignment 255.
  TrapShotAt(CellCentreX(90, 40), CellCentreY(40));
  IntoShotsCell(second, 1);
  // The trap's shot spares by the same rule as a guard's: it carries alignment 255, so a character
  // is passed over while its own is 255 and hit once it is back at 2.
  second->stats.alignment = 255;
  EXPECT_EQ(weapons_->HitTest(1), CWeaponManager::kNoHit);
  second->stats.alignment = 2;
  EXPECT_EQ(weapons_->HitTest(1), second->GetNumber());
}

TEST_F(Weapons, CellsWithoutCharactersStopTheShotOnlyWhenTheyStopSight) {
  TrapShotAt(CellCentreX(90, 40), CellCentreY(40));
  EXPECT_EQ(weapons_->HitTest(0), CWeaponManager::kNoHit);
  cells_->CellAt(90, 40)->flags |= kCellBlocked;
  EXPECT_EQ(weapons_->HitTest(0), CWeaponManager::kNoHit) << "a blocked cell one sees through";
  cells_->CellAt(90, 40)->flags |= kCellNoLook;
  EXPECT_EQ(weapons_->HitTest(0), CWeaponManager::kBlocked);
  // The number is copied before Update frees the slot, so the path object can still be asked for
  // afterwards.
  const int object = weapons_->GetSlot(0).pathObject;
  weapons_->Update();
  EXPECT_TRUE(weapons_->GetSlot(0).free);
  EXPECT_EQ(GetPathObject(&paths_, object), nullptr) << "its path object is gone";
}

TEST_F(Weapons, AHitCostsSevenPointsAndFreesTheSlotForTheNextShot) {
  CNpc* victim = OnCell(poacher_, 70, 30);
  TrapShotAt(CellCentreX(90, 40), CellCentreY(40));
  TrapShotAt(CellCentreX(90, 44), CellCentreY(44));
  IntoShotsCell(victim, 0);
  const int before = victim->stats.hitpoints;
  weapons_->Update();
  EXPECT_EQ(victim->stats.hitpoints, before - (7 - victim->stats.armor.current)) << "7 less the armour";
  EXPECT_TRUE(weapons_->GetSlot(0).free);
  EXPECT_FALSE(weapons_->GetSlot(1).free);
  EXPECT_EQ(weapons_->GetHint(), 0);
  TrapShotAt(CellCentreX(90, 50), CellCentreY(50));
  EXPECT_FALSE(weapons_->GetSlot(0).free) << "the freed slot is the next one taken";
  EXPECT_EQ(weapons_->GetSlotCount(), 2);
  // Slot 0 is taken again and slot 1 still flies, so no slot is free and the hint is -1.
  EXPECT_EQ(weapons_->GetHint(), -1);
}

// --- Traps

class Traps : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    start_ = locations_->AddLocation(CellCentreX(70, 40), CellCentreY(40), "start");
    {
      // The inner block destroys the writer before CMap opens the same file. All kMapRows rows are
      // written from one row of empty cells, and Commit comes after the last.
      CWorldFileWriter writer("world.000");
      std::vector<TMapCell> row(kMapColumns, EmptyMapCell());
      for (int r = 0; r < kMapRows; ++r) ASSERT_TRUE(writer.AddRow(row.data()));
      ASSERT_TRUE(writer.Commit());
    }
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, nullptr, cubes_.get(), nullptr, nullptr,
                                  cells_.get());
  }
  // 1 while the key is locked.
  int Locked(int key) const {
    // The low 15 bits of a state are the key's number, and kKeyUnlocked is tested in the same
    // word. A key without an entry counts as unlocked, so 0 covers both cases.
    for (uint16_t state : map_->GetKeyStates())
      if ((state & 0x7FFF) == key) return (state & kKeyUnlocked) ? 0 : 1;
    return 0;
  }
  std::unique_ptr<CTrapManager> Read(const std::string& text) {
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function with a
    // result does not allow.
    EXPECT_TRUE(testsupport::Put("traps.dat", text));
    return std::make_unique<CTrapManager>(map_.get(), weapons_.get(), locations_.get(), nullptr);
  }
  // The frames a trap takes from repeated toggles.
  static std::vector<int> Toggles(CTrap& trap, int n) {
    std::vector<int> frames;
    for (int i = 0; i < n; ++i) {
      // Toggled names the next frame, and Trigger moves the trap there and runs that frame's
      // actions. A null user is allowed; a teleport then moves nobody.
      trap.Trigger(trap.Toggled(), nullptr);
      frames.push_back(trap.frame);
    }
    return frames;
  }
  std::unique_ptr<CMap> map_;
  int start_ = -1;
};

TEST_F(Traps, TheFileBuildsTrapsByNumberAndKeepsTheFrameAcrossTrapLines) {
  auto traps = Read(
      "frame 5\n"
      "lock door 1\n"  // before any trap: passed over
      "trap 3\n"
      "3 frames\n"
      "trap is lever\n"
      "frame 1\n"
      "unlock door 7\n"
      "trap 4\n"
      "lock door 8\n"  // still frame 1
      "whatever 2\n"
      "trap is shooter\n"
      "broken\n"
      "shoot angle 90 speed 3 damage 7 weapon 2\n"
      "toggle trap 3 random min 2 max 9\n"
      "loop track 6\n"
      "break trap 3\n"
      "toggle trap 3\n"
      "teleport to start\n"
      "teleport to nowhere\n");
  ASSERT_EQ(traps->GetCount(), 5) << "trap 3 makes traps 0 to 3";
  EXPECT_EQ(traps->GetTrap(3)->frameCount, 3);
  EXPECT_EQ(traps->GetTrap(3)->flags, kTrapLever);
  ASSERT_EQ(traps->GetTrap(3)->actions.size(), 1u);
  EXPECT_EQ(traps->GetTrap(3)->actions[0].frame, 1);
  EXPECT_EQ(traps->GetTrap(3)->actions[0].number, 7);
  EXPECT_EQ(traps->GetTrap(3)->actions[0].unlock, 1);
  const CTrap& four = *traps->GetTrap(4);
  EXPECT_EQ(four.flags, kTrapShooter | kTrapBroken);
  std::vector<int> kinds;
  for (const TTrapAction& a : four.actions) {
    kinds.push_back(a.kind);
    // The current frame belongs to the reading, not to a trap, so the frame 1 set under trap 3
    // also marks the actions of trap 4.
    EXPECT_EQ(a.frame, 1);
  }
  // The actions keep the order of their lines. The unknown line and the teleport to an unknown
  // place add nothing, and the random form of a toggle is told apart from the plain one.
  EXPECT_EQ(kinds, (std::vector<int>{kTrapDoor, kTrapShoot, kTrapRandomToggle, kTrapLoopTrack, kTrapBreak, kTrapToggle,
                                     kTrapTeleport}));
  EXPECT_EQ(four.actions[1].angle, 90);
  EXPECT_EQ(four.actions[1].reload, 3);
  // The speed of the line is stored as the reload time, and the countdown starts full at 3 rather
  // than at 0.
  EXPECT_EQ(four.actions[1].reloadCountdown, 3);
  EXPECT_EQ(four.actions[1].damage, 7);
  EXPECT_EQ(four.actions[1].weapon, 2);
  EXPECT_EQ(four.actions[2].minimum, 2);
  EXPECT_EQ(four.actions[2].maximum, 9);
  EXPECT_EQ(four.actions[6].number, start_);
  const std::vector<std::string> lines = DebugLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Unknown location nowhere in traps.dat"), lines.end());
  EXPECT_TRUE(traps->GetTrap(0)->actions.empty());
}

TEST_F(Traps, LeversTurnAtTheirEndsAndShortTrapsStayAtZero) {
  auto traps = Read("trap 0\n3 frames\ntrap 1\n1 frames\ntrap 2\n");
  // Three frames run 0, 1, 2 and then back down; the end frame is not repeated at the turn. With
  // one frame, or no frames line at all, there is nowhere to go and the trap stays at 0.
  EXPECT_EQ(Toggles(*traps->GetTrap(0), 6), (std::vector<int>{1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(Toggles(*traps->GetTrap(1), 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Toggles(*traps->GetTrap(2), 2), (std::vector<int>{0, 0}));
}

TEST_F(Traps, FramesRunTheirDoorTeleportAndBreakActions) {
  CNpc* user = OnCell(guard_, 60, 30);
  auto traps = Read(
      "trap 0\n2 frames\nframe 1\nlock door 7\ntoggle trap 1\nframe 0\nunlock door 7\ntoggle trap 1\n"
      "trap 1\n2 frames\n"
      "trap 2\nframe 0\nteleport to start\n"
      "trap 3\nframe 0\nbreak trap 1\n");
  EXPECT_EQ(Locked(7), 0);
  traps->GetTrap(0)->Trigger(1, user);
  EXPECT_EQ(Locked(7), 1);
  EXPECT_EQ(traps->GetTrap(1)->frame, 1) << "toggled along";
  traps->GetTrap(0)->Trigger(0, user);
  EXPECT_EQ(Locked(7), 0);
  EXPECT_EQ(traps->GetTrap(1)->frame, 0);
  // The teleport moves its user only.
  traps->GetTrap(2)->Trigger(0, nullptr);
  EXPECT_EQ(user->FootY(), CellCentreY(30));
  traps->GetTrap(2)->Trigger(0, user);
  EXPECT_EQ(user->FootX(), CellCentreX(70, 40));
  EXPECT_EQ(user->FootY(), CellCentreY(40));
  // A broken trap takes its frame and runs nothing.
  EXPECT_EQ(traps->TriggerTrap(3, 0), 1);
  EXPECT_TRUE(traps->GetTrap(1)->IsBroken());
  // An action for the frame triggered next, locking door 9. If a broken trap still ran its
  // actions, key 9 would be locked below.
  traps->GetTrap(1)->actions.push_back(TTrapAction{0, kTrapDoor, 9, 0});
  traps->GetTrap(1)->Trigger(0, user);
  EXPECT_EQ(Locked(9), 0);
  EXPECT_EQ(traps->TriggerTrap(9, 0), 0);
}

TEST_F(Traps, ARandomRunAdvancesAFrameATickThenTriggersWhereItStops) {
  testsupport::TScriptedDraws draws;
  auto traps = Read(
      "trap 0\nframe 0\ntoggle trap 2 random min 5 max 5\n"
      "trap 1\nframe 0\ntoggle trap 2 random min 4 max 1\n"  // max below min: min ticks
      "trap 2\n3 frames\nframe 2\nlock door 4\nframe 1\nlock door 5\n");
  CTrap& wheel = *traps->GetTrap(2);
  traps->GetTrap(0)->Trigger(0, nullptr);
  EXPECT_EQ(wheel.countdown, 5);
  std::vector<int> frames;
  for (int t = 0; t < 5; ++t) {
    wheel.Tick(0, 0, 0, 0);
    frames.push_back(wheel.frame);
  }
  // From frame 0 the five ticks pass 1, 2, 0, 1 and stop at 2. Frame 1 is passed twice and yet
  // door 5 stays unlocked: a frame the run passes over does not run its actions.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(Locked(4), 1) << "triggered at frame 2";
  EXPECT_EQ(Locked(5), 0);
  traps->GetTrap(1)->Trigger(0, nullptr);
  EXPECT_EQ(wheel.countdown, 4);
  // A run going backwards wraps below 0 to the last frame.
  wheel.frame = 0;
  wheel.step = -1;
  wheel.Tick(0, 0, 0, 0);
  EXPECT_EQ(wheel.frame, 2);
  // Minimum 2, maximum 9: 2 + draw % 8.
  draws.Add({13});
  traps->GetTrap(0)->actions[0].minimum = 2;
  traps->GetTrap(0)->actions[0].maximum = 9;
  traps->GetTrap(0)->Trigger(0, nullptr);
  EXPECT_EQ(wheel.countdown, 2 + 13 % 8);
}

TEST_F(Traps, ShootersFireFromTheirObjectsPointWhileTheirFrameStands) {
  auto traps = Read("trap 0\n2 frames\nframe 1\nshoot angle 0 speed 0 damage 7 weapon 0\n"
                    "trap 1\n2 frames\nframe 0\nshoot angle 0 speed 3 damage 7 weapon 0\n"
                    "trap 2\nbroken\nframe 0\nshoot angle 0 speed 0 damage 7 weapon 0\n");
  // Counts shots by the growth of the slot table. That works because weapons_->Update is not
  // called here: no slot is freed, so a shot cannot reuse one and go uncounted.
  auto shotsAfter = [&](CTrap& trap, int ticks) {
    const int before = weapons_->GetSlotCount();
    for (int t = 0; t < ticks; ++t) trap.Tick(100, 20, 300, 0);
    return weapons_->GetSlotCount() - before;
  };
  EXPECT_EQ(shotsAfter(*traps->GetTrap(0), 4), 0) << "frame 0: not its frame";
  traps->GetTrap(0)->frame = 1;
  EXPECT_EQ(shotsAfter(*traps->GetTrap(0), 4), 4) << "speed 0: every tick";
  EXPECT_EQ(shotsAfter(*traps->GetTrap(1), 12), 3) << "speed 3: every fourth tick";
  // Its frame is 0 and its speed 0, which would fire at each tick as trap 0 did, so the broken
  // flag alone accounts for the silence.
  EXPECT_EQ(shotsAfter(*traps->GetTrap(2), 4), 0) << "broken";
  // A trap shot: from the point, along +X at 32 a tick, climbing 8, alignment 255, 1000 ticks.
  const TProjectileSlot& shot = weapons_->GetSlot(0);
  EXPECT_EQ(shot.alignment, 255);
  EXPECT_EQ(shot.flightTime, 1000);
  float x, y, z;
  CPath* path = GetPathObject(&paths_, shot.pathObject)->GetPath();
  path->Step();
  path->GetPosition(&x, &y, &z);
  EXPECT_FLOAT_EQ(x, 132);
  EXPECT_FLOAT_EQ(y, 28);
  EXPECT_FLOAT_EQ(z, 300);
}

TEST_F(Traps, BadLinesAndEndlessTogglesAreGuarded) {
  // Trap 0 is opened twice, and the later lines add to it. In the end both traps toggle the other
  // in both of their frames, so the chain never meets a frame without an action.
  auto traps = Read("trap -1\ntrap 4096\ntrap 4095\ntrap 0\n2 frames\nframe 1\ntoggle trap 1\n"
                    "trap 1\n2 frames\nframe 1\ntoggle trap 0\nframe 0\ntoggle trap 0\ntrap 0\nframe 0\ntoggle trap 1\n");
  EXPECT_EQ(traps->GetCount(), 4096) << "-1 and 4096 are passed over";
  const std::vector<std::string> lines = DebugLogLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("passed over (traps are 0 to 4095)") != std::string::npos; }),
            2);
  // Traps 0 and 1 toggle each other for ever: the chain stops 16 deep.
  ClearDebugLogLines();
  traps->GetTrap(0)->Trigger(1, nullptr);
  const std::vector<std::string> after = DebugLogLines();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0].find("nested more than 16 deep"), std::string::npos);
  // A frame that toggles its own trap three times branches (3^16 runs within the depth): one
  // trigger runs 1024 toggles and passes the rest over, each end of the chain logged once.
  auto branching = Read("trap 0\n1 frames\nframe 0\ntoggle trap 0\ntoggle trap 0\ntoggle trap 0\n");
  ClearDebugLogLines();
  // With a single frame Toggled stays at 0, so each toggle runs frame 0 again. Depth alone would
  // allow 3^16 = 43,046,721 runs at the deepest level; the limit on toggles is what ends it early.
  branching->GetTrap(0)->Trigger(0, nullptr);
  const std::vector<std::string> branched = DebugLogLines();
  // The first descent reaches depth 16 long before 1024 toggles are spent, so the depth line comes
  // first.
  ASSERT_EQ(branched.size(), 2u);
  EXPECT_NE(branched[0].find("nested more than 16 deep"), std::string::npos);
  EXPECT_NE(branched[1].find("more than 1024 toggles in one trigger"), std::string::npos);
}

}  // namespace
