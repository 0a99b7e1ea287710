// Characters that react and fight, in the real game, headless on the sample world: the egg's
// guards hatched by H hear the poacher, raise their group's alarm and fight him until he falls
// or flees (a golden frame of the fight); the wall's slit shoots down the lane every 21st tick,
// the gate's lever used twice locks the gate and silences the slit, then undoes both; the
// stone sends its user to "start".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "characters/trap_manager.h"
#include "core/call_log.h"
#include "core/message_box.h"
#include "effects/path_object_list.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/screen_size.h"
#include "render/video_mem.h"
#include "sample/sample_characters.h"
#include "sample/sample_map.h"
#include "sample/sample_objects.h"
#include "sample/sample_world.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "tests/support/golden.h"
#include "world/cell_manager.h"
#include "world/location_list.h"
#include "world/map.h"

namespace {

class GameBehaviour : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PutSampleWorld();
    plat::SetClockSource(&clock_);
    StartGame();
  }
  int Ticks(int n, const std::function<bool()>& each = nullptr) { return RunGameFrames(clock_, n, each); }
  // The view with the named point in its middle.
  static void ViewOn(const char* name) {
    const sample::TSampleNamedPoint* point = sample::FindSampleNamedPoint(name);
    ASSERT_NE(point, nullptr) << name;
    gPlayer->SetViewPosition(point->X() - gScreenWidth / 2, point->Y() - gScreenHeight / 2);
  }
  // The map address of the first object of the type on the island.
  static bool AddressOf(int type, int* x, int* y, int* slot) {
    const std::vector<TObjectAddress> found = IslandObjectsOf(type);
    if (found.empty()) return false;
    *x = found[0].x;
    *y = found[0].y;
    *slot = found[0].slot;
    return true;
  }
  static bool GateLocked() {
    for (uint16_t state : gMap->GetKeyStates())
      if ((state & 0x7FFF) == sample::kSampleGateKey) return !(state & kKeyUnlocked);
    return false;
  }
  plat::VirtualClock clock_{100000};
};

// One posted alert as it was first seen on the board.
struct TPost {
  int kind, sender, tick;
};

TEST_F(GameBehaviour, TheEggsGuardsHearThePoacherRaiseTheAlarmAndFightHimToTheEnd) {
  const int poacherNumber = gNpcManager->FindNpcByName("poacher");
  ASSERT_GE(poacherNumber, 0);
  PressGameKey('H');
  std::vector<int> guards;
  for (int i = 0; i < gNpcManager->GetCount(); ++i)
    if (const CNpc* npc = gNpcManager->GetNpc(i); (npc->flags & kNpcSpawned) && npc->GetClass()->name == "guard")
      guards.push_back(i);
  ASSERT_EQ(guards.size(), 2u);
  const int group = gNpcManager->GetNpc(guards[0])->group;
  ASSERT_NE(group, -1);
  EXPECT_EQ(gNpcManager->GetNpc(guards[1])->group, group);

  std::vector<TPost> posts;
  std::set<std::tuple<int, int, int>> seen;
  int tick = 0, alarmTick = -1, raiser = -1, comes = -1, firstBlow = -1, end = -1;
  bool walkingHome = false, areaKept = false, remains = false;
  testsupport::TPictureHash fight;
  Ticks(3000, [&] {
    ++tick;
    for (int i = 0; i < gMessageBoard->GetCount(); ++i) {
      const TAlert& a = gMessageBoard->GetAlert(i);
      if (seen.insert({a.kind, a.sender, a.time}).second) posts.push_back({a.kind, a.sender, tick});
    }
    const CNpc* poacher = gNpcManager->GetNpc(poacherNumber);
    if (alarmTick < 0)
      for (const TPost& p : posts)
        if (p.kind == kAlertHelp) {
          alarmTick = tick;
          raiser = p.sender;
          const CNpc* npc = gNpcManager->GetNpc(raiser);
          // Home: walking there, or in its cell already.
          const int hx = npc->lockedX + npc->footOffsetX, hy = npc->lockedY + npc->footOffsetY;
          const bool home = npc->walkTargetX == npc->lockedX || (npc->HasPath() && npc->finalTargetX == npc->lockedX) ||
                            ((npc->FootX() + npc->FootY()) / 64 == (hx + hy) / 64 && npc->FootY() / 64 == hy / 64);
          walkingHome = (npc->flags & kNpcAlarmRaised) && home;
          areaKept = gAreaMemories->GetMemory(group)->Contains(npc->FootX(), npc->FootY());
        }
    for (int g : guards)
      if (comes < 0 && alarmTick >= 0 && g != raiser && gNpcManager->GetNpc(g)->attackTarget == poacherNumber) comes = tick;
    if (firstBlow < 0 && poacher->stats.hitpoints < 12) {
      firstBlow = tick;
      gPlayer->SetViewPosition(poacher->x + 24 - gScreenWidth / 2, poacher->y + 40 - gScreenHeight / 2);
      clock_.Advance(10);
      GameFrame();
      fight = Picture();
    }
    if (!poacher->IsAlive() && (poacher->flags & kNpcDead)) {
      for (int i = 0; i < gSpranim->GetCount(); ++i)
        if (const CPathObject* o = gSpranim->At(i); o && o->GetAnimation() == sample::kSampleRemainsAnimation) remains = true;
      end = tick;
      return false;
    }
    if (poacher->flags & kNpcWalkingAway && poacher->stats.hitpoints <= 3) {
      end = tick;
      return false;
    }
    return true;
  });
  // Heard: the noise and the investigation, by one of the guards.
  ASSERT_GE(posts.size(), 4u);
  EXPECT_EQ(posts[0].kind, kAlertNoise);
  EXPECT_EQ(posts[1].kind, kAlertInvestigating);
  EXPECT_EQ(posts[1].sender, posts[0].sender);
  // Seen: the alarm, help and attack, from the same guard, who walks home; the area is kept.
  ASSERT_GE(alarmTick, 0);
  EXPECT_EQ(raiser, posts[0].sender);
  std::vector<int> alarm;
  for (const TPost& p : posts)
    if (p.sender == raiser && (p.kind == kAlertHelp || p.kind == kAlertAttack)) alarm.push_back(p.kind);
  EXPECT_EQ(alarm, (std::vector<int>{kAlertHelp, kAlertAttack})) << "raised once";
  EXPECT_TRUE(walkingHome);
  EXPECT_TRUE(areaKept);
  // The other comes, blows land, and the poacher falls (leaving remains) or flees.
  ASSERT_GE(comes, 0) << "the other guard takes the poacher on";
  ASSERT_GE(firstBlow, 0);
  ASSERT_GE(end, 0) << "the poacher neither fell nor fled";
  EXPECT_LE(posts[0].tick, alarmTick);
  EXPECT_LE(alarmTick, comes);
  EXPECT_LE(firstBlow, end);
  const CNpc* poacher = gNpcManager->GetNpc(poacherNumber);
  if (poacher->flags & kNpcDead) {
    EXPECT_TRUE(remains) << "the remains lie where he fell";
  }
  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "the first blow on the poacher", fight));
}

TEST_F(GameBehaviour, TheSlitShootsDownTheLaneAndTheLeverStopsItAndLocksTheGate) {
  ViewOn("lane");
  CNpc* villager = gNpcManager->GetNpc(gNpcManager->FindNpcByName("villager2"));
  ASSERT_NE(villager, nullptr);
  // It walks from the lane to the well, greets villager1 there and comes back to stand in the
  // lane.
  const sample::TSampleNamedPoint* lane = sample::FindSampleNamedPoint("lane");
  auto inLane = [&] {
    return !villager->InStep() && !villager->HasPath() && villager->FootY() / 64 == lane->Y() / 64 &&
           std::abs(villager->FootX() - lane->X()) < 64;
  };
  Ticks(600, [&] { return inLane(); });
  ASSERT_FALSE(inLane()) << "off to the well";
  Ticks(4000, [&] { return !inLane(); });
  ASSERT_TRUE(inLane());
  EXPECT_EQ(villager->stats.maxHitpoints, 40) << "a villager of 40 points";
  EXPECT_EQ((40 - villager->stats.hitpoints) % 7, 0) << "shots on its way in";
  // Healed for what follows: the shots it met on its ways would leave too few points for them.
  villager->stats.hitpoints = villager->stats.maxHitpoints;
  // Every 21st tick a shot: 7 points each.
  std::vector<int> hits;
  int tick = 0, last = villager->stats.hitpoints;
  auto watch = [&] {
    ++tick;
    if (villager->stats.hitpoints != last) {
      EXPECT_EQ(last - villager->stats.hitpoints, 7);
      hits.push_back(tick);
      last = villager->stats.hitpoints;
    }
    return true;
  };
  // (A shot another passer-by takes on the lane's line misses it: a gap of 42.)
  Ticks(105, watch);
  ASSERT_GE(hits.size(), 3u);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ((hits[i] - hits[i - 1]) % 21, 0) << hits[i] - hits[i - 1];
  // The lever thrown: the gate locked, the slit silent (the shots in flight go on).
  int lx, ly, slot;
  ASSERT_TRUE(AddressOf(sample::kTypeLever, &lx, &ly, &slot));
  CNpc* user = gNpcManager->GetNpc(gNpcManager->FindNpcByName("villager1"));
  EXPECT_FALSE(GateLocked());
  EXPECT_EQ(gMap->UseObjectAt(user, lx, ly, slot), 1);
  EXPECT_TRUE(GateLocked());
  EXPECT_EQ(gTraps->GetTrap(sample::kSampleSlitTrap)->frame, 1);
  Ticks(30);
  hits.clear();
  last = villager->stats.hitpoints;
  Ticks(63, watch);
  EXPECT_TRUE(hits.empty()) << "the slit is silent";
  // Thrown back: both undone.
  EXPECT_EQ(gMap->UseObjectAt(user, lx, ly, slot), 1);
  EXPECT_FALSE(GateLocked());
  Ticks(63, watch);
  EXPECT_FALSE(hits.empty()) << "the slit shoots again";
}

TEST_F(GameBehaviour, TheStoneSendsItsUserToTheStart) {
  ViewOn("start");
  int sx, sy, slot;
  ASSERT_TRUE(AddressOf(sample::kTypeStone, &sx, &sy, &slot));
  CNpc* user = gNpcManager->GetNpc(gNpcManager->FindNpcByName("villager1"));
  gPlayer->requestedHighlight = 0;
  EXPECT_EQ(gMap->UseObjectAt(user, sx, sy, slot), 1);
  int fx = 0, fy = 0;
  gLocations->GetCellPosition(fx, fy, 0, 0, gLocations->FindByName("start"));
  EXPECT_EQ(user->FootX(), fx);
  EXPECT_EQ(user->FootY(), fy);
  EXPECT_EQ(gPlayer->requestedHighlight, -1) << "the highlight goes";
  EXPECT_EQ(gPlayer->shownHighlight, -1);
  EXPECT_EQ(gPlayer->viewJump, user->GetNumber()) << "the view goes to it at the next frame";
}

}  // namespace
