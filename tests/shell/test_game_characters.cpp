// The characters in the real game, headless on the sample world: the hero at "start" in the
// first frame, the egg's guards hatched by H on alert and walking cell by cell in their walking
// animation (facing their steps, never two in one cell), and a walk through the gate that
// opens and closes it with the messages of object use.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/message_box.h"
#include "net/game_messages.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/screen_size.h"
#include "sample/sample_characters.h"
#include "sample/sample_map.h"
#include "sample/sample_objects.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "world/cell_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

class GameCharacters : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PutSampleWorld();
    plat::SetClockSource(&clock_);
    StartGame();
  }
  void Press(int vk) { PressGameKey(vk); }
  // Game frames 60 ms apart: one logic tick each.
  void Ticks(int n, const std::function<void()>& each = nullptr) {
    RunGameFrames(clock_, n, [&] {
      if (each) each();
      return true;
    });
  }
  static int CellK(int x, int y) { return (x + y) / 64; }
  // The foot point a location puts a character on.
  static void LocationFoot(const char* name, int* x, int* y) {
    const int at = gLocations->FindByName(name);
    ASSERT_GE(at, 0) << name;
    gLocations->GetCellPosition(*x, *y, 0, 0, at);
  }
  plat::VirtualClock clock_{100000};
};

TEST_F(GameCharacters, TheGameOpensOnTheClothedHeroAtTheStart) {
  const CNpc* hero = gNpcManager->GetNpc(0);
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name, "The vessa");
  EXPECT_NE(hero->GetSpriteSet(), nullptr);
  EXPECT_TRUE(hero->flags & kNpcPartyMember);
  EXPECT_TRUE(hero->flags & kNpcMarksNoCells);
  int fx = 0, fy = 0;
  LocationFoot("start", &fx, &fy);
  EXPECT_EQ(hero->FootX(), fx);
  EXPECT_EQ(hero->FootY(), fy);
  EXPECT_EQ(gPlayer->viewX, hero->x - gScreenWidth / 2);
  EXPECT_EQ(gPlayer->viewY, hero->y - gScreenHeight / 2);
  // Drawn in the first frame: its picture is locked and it has one.
  clock_.Advance(10);
  GameFrame();
  EXPECT_GE(hero->pictureSlot, 0);
  EXPECT_NE(hero->GetPicture(), nullptr);
  EXPECT_EQ(gNpcManager->GetCount(), sample::kSampleListCharacters);
}

// The second player's hero stands on its point in the yard, "hero1".
TEST_F(GameCharacters, TheSecondPlayersHeroStandsOnItsPoint) {
  Ticks(3);
  const CNpc* hero = gNpcManager->GetNpc(1);
  int fx = 0, fy = 0;
  LocationFoot("hero1", &fx, &fy);
  EXPECT_EQ(hero->FootX(), fx);
  EXPECT_EQ(hero->FootY(), fy);
}

TEST_F(GameCharacters, HatchedGuardsKeepTheirAlertMoodAndWalkCellByCellFacingTheirStepsNeverTwoInACell) {
  Press('H');
  // The egg's two guards come after the list's characters.
  const int first = sample::kSampleListCharacters;
  ASSERT_EQ(gNpcManager->GetCount(), first + 2);
  for (int guard : {first, first + 1}) {
    const CNpc* npc = gNpcManager->GetNpc(guard);
    EXPECT_EQ(npc->GetClass()->name, "guard");
    EXPECT_TRUE(npc->flags & kNpcSpawned);
    EXPECT_EQ(npc->group, 0);
    EXPECT_TRUE(npc->IsPlaced());
    EXPECT_TRUE(gCellManager->FlagsAt(CellK(npc->FootX(), npc->FootY()), npc->FootY() / 64) & kCellBusy);
  }
  int steps[2] = {0, 0}, walkingFrames[2] = {0, 0};
  std::set<int> cells[2];
  Ticks(600, [&] {
    std::set<std::pair<int, int>> taken;
    for (int i = 0; i < gNpcManager->GetCount(); ++i) {
      const CNpc* npc = gNpcManager->GetNpc(i);
      // The dead and a sleeper on its bed mark no cell.
      if (!npc->IsPlaced() || (npc->flags & (kNpcMarksNoCells | kNpcDead | kNpcSleeping))) continue;
      // Each stands (or steps) into a cell of its own, marked busy.
      const int k = CellK(npc->StepEndFootX(), npc->StepEndFootY()), r = npc->StepEndFootY() / 64;
      EXPECT_TRUE(taken.insert({k, r}).second) << "two characters in cell " << k << "," << r;
      EXPECT_TRUE(gCellManager->FlagsAt(k, r) & kCellBusy) << i;
    }
    for (int g = 0; g < 2; ++g) {
      const CNpc* npc = gNpcManager->GetNpc(first + g);
      cells[g].insert(CellK(npc->FootX(), npc->FootY()) * 2048 + npc->FootY() / 64);
      if (!npc->InStep() || (npc->action != kActionWalk && npc->action != kActionFightWalk)) continue;
      ++steps[g];
      const TStepIndex step = TStepIndex::Of(npc->Direction());
      EXPECT_EQ(npc->stepDx, step.Dx() * npc->walkSpeed) << "faces its step";
      EXPECT_EQ(npc->stepDy, step.Dy() * npc->walkSpeed);
      walkingFrames[g] += npc->shownFrame != 0;
    }
  });
  // Their lines made them alert; the poacher roaming by the egg sent them out after him.
  for (int g = 0; g < 2; ++g) {
    const CNpc* npc = gNpcManager->GetNpc(first + g);
    EXPECT_EQ(npc->mood, kMoodAlert) << "guard " << g;
    EXPECT_GT(steps[g], 3) << "guard " << g << " walked";
    EXPECT_GT(walkingFrames[g], 1) << "in its walking animation";
    EXPECT_GT(cells[g].size(), 1u) << "through cells";
  }
}

// The sample's doors and the walks through them: from the yard out of the gate, and from the
// yard into the hut.
class DoorWalks : public GameCharacters {
 protected:
  // The walks are the test's alone: the list's characters, but the hero, leave the island (as
  // not yet placed, their cells free), and keep still (their programs emptied).
  void SetUp() override {
    GameCharacters::SetUp();
    for (int i = 0; i < gNpcManager->GetCount(); ++i) {
      CNpc* npc = gNpcManager->GetNpc(i);
      npc->programLength = 0;
      if (i == 0) continue;
      if (TCell* cell = gCellManager->CellAt(CellK(npc->FootX(), npc->FootY()), npc->FootY() / 64))
        cell->flags &= static_cast<uint16_t>(~kCellBusy);
      npc->x = kUnplacedX;
      npc->y = kUnplacedY;
    }
  }
  struct TDoor {
    int type, key;
    int k, r;  // the walk-grid cell of its foot point
  };
  // The grid cell of the one object of the type on the island.
  static TDoor DoorOf(int type, int key) {
    TDoor door{type, key, -1, -1};
    const std::vector<TObjectAddress> found = IslandObjectsOf(type);
    EXPECT_EQ(found.size(), 1u) << "one of type " << type;
    if (!found.empty()) {
      door.k = CellK(found[0].x, found[0].y);
      door.r = found[0].y / 64;
    }
    return door;
  }
  static uint16_t Flags(const TDoor& door) { return gCellManager->FlagsAt(door.k, door.r); }
  // Guard1 standing at the yard's point, sent to a foot point. The hero steps aside to the
  // well first: a walker whose cube meets a party member's gives way.
  CNpc* SendFromTheYard(int fx, int fy) {
    // The heroes' scripts have put them on their points.
    Ticks(1);
    int wx = 0, wy = 0;
    LocationFoot("well", &wx, &wy);
    gNpcManager->GetNpc(0)->SetTarget(wx, wy);
    CNpc* npc = gNpcManager->GetNpc(8);
    EXPECT_EQ(npc->name, "guard1");
    int yx = 0, yy = 0;
    LocationFoot("yard", &yx, &yy);
    npc->SetTarget(yx, yy);
    npc->GoIdle();
    npc->WalkTo(fx - npc->footOffsetX, fy - npc->footOffsetY);
    return npc;
  }
  static bool InCellOf(const CNpc* npc, int fx, int fy) {
    return CellK(npc->FootX(), npc->FootY()) == CellK(fx, fy) && npc->FootY() / 64 == fy / 64;
  }
  // Ticks until the walk has ended in the cell of (fx, fy) and a door it opened has closed
  // again, at most 200; true when it arrived.
  bool WalkEnds(const CNpc* npc, int fx, int fy, const std::function<void()>& each = nullptr) {
    bool arrived = false;
    for (int tick = 0; tick < 200 && !(arrived && npc->doorCountdown == -1); ++tick) {
      Ticks(1, each);
      arrived |= !npc->InStep() && npc->walkTargetX == -1 && !npc->HasPath() && InCellOf(npc, fx, fy);
    }
    return arrived;
  }
  // The foot point at the centre of an island cell.
  static void IslandCell(int column, int row, int* fx, int* fy) {
    *fx = (sample::kIslandColumn + column) * 64 + 32;
    *fy = (sample::kIslandRow + row) * 64 + 32;
  }
};

TEST_F(DoorWalks, ClosedDoorsOpenAsAWalkerPassesAndCloseBehindIt) {
  struct Case {
    const char* door;
    TDoor at;
    int column, row;  // the island cell the walk ends in
  } cases[] = {
      {"gate", DoorOf(sample::kTypeGate, sample::kSampleGateKey), 18, 24},
      {"hut door", DoorOf(sample::kTypeDoor, sample::kSampleDoorKey), 19, 12},
  };
  for (const Case& c : cases) {
    ASSERT_GE(c.at.k, 0) << c.door;
    ASSERT_TRUE(Flags(c.at) & kCellDoor) << c.door << " closed at the start";
    ASSERT_FALSE(Flags(c.at) & kCellBlocked) << c.door;
    int fx, fy;
    IslandCell(c.column, c.row, &fx, &fy);
    CNpc* npc = SendFromTheYard(fx, fy);
    ClearRecordedCalls();
    bool passed = false, openWhilePassing = false;
    EXPECT_TRUE(WalkEnds(npc, fx, fy, [&] {
      if (CellK(npc->FootX(), npc->FootY()) == c.at.k && npc->FootY() / 64 == c.at.r) {
        passed = true;
        openWhilePassing |= !(Flags(c.at) & kCellDoor);
      }
    })) << c.door;
    EXPECT_TRUE(passed) << c.door;
    EXPECT_TRUE(openWhilePassing) << c.door;
    // Opened by one use and closed by the next, each a request 17 through the server.
    EXPECT_EQ(Calls({"RelayClientRequest(17)"}).size(), 2u) << c.door;
    EXPECT_TRUE(Flags(c.at) & kCellDoor) << c.door << " closed again";
  }
}

TEST_F(DoorWalks, ALockedDoorBlocksTheWayUntilItIsUnlocked) {
  struct Case {
    const char* door;
    TDoor at;
    int column, row;
  } cases[] = {
      {"gate", DoorOf(sample::kTypeGate, sample::kSampleGateKey), 18, 24},
      {"hut door", DoorOf(sample::kTypeDoor, sample::kSampleDoorKey), 19, 12},
  };
  for (const Case& c : cases) {
    // Both doors locked: the yard is closed, and a wander step cannot pass the other door.
    for (const Case& d : cases) gMap->LockKey(d.at.key);
    ASSERT_TRUE(Flags(c.at) & kCellBlocked) << c.door;
    ASSERT_FALSE(Flags(c.at) & kCellDoor) << c.door;
    int fx, fy;
    IslandCell(c.column, c.row, &fx, &fy);
    CNpc* npc = SendFromTheYard(fx, fy);
    ClearRecordedCalls();
    Ticks(200, [&] {
      EXPECT_FALSE(CellK(npc->FootX(), npc->FootY()) == c.at.k && npc->FootY() / 64 == c.at.r) << c.door;
    });
    const int column = npc->FootX() / 64 - sample::kIslandColumn, row = npc->FootY() / 64 - sample::kIslandRow;
    EXPECT_TRUE(sample::InSampleYard(column, row)) << c.door << " " << column << "," << row;
    EXPECT_TRUE(Calls({"RelayClientRequest(17)"}).empty()) << c.door;
    // Unlocked, the door lets it through.
    gMap->UnlockKey(c.at.key);
    EXPECT_TRUE(Flags(c.at) & kCellDoor) << c.door;
    npc->WalkTo(fx - npc->footOffsetX, fy - npc->footOffsetY);
    EXPECT_TRUE(WalkEnds(npc, fx, fy)) << c.door;
    for (const Case& d : cases) gMap->UnlockKey(d.at.key);
  }
}

}  // namespace
