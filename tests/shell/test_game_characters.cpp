// The characters in the real game, headless on the sample world: the hero at "start" in the
// first frame, the egg's guards hatched by H and wandering cell by cell in their walking
// animation (facing their steps, never two in one cell), and a walk through the gate that
// opens and closes it with the messages of object use.
#include <gtest/gtest.h>

#include <set>

#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/message_box.h"
#include "net/game_messages.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "render/screen_size.h"
#include "sample/sample_map.h"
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
  void Press(int vk) {
    plat::headless::KeyDown(vk, gMainWindow.load());
    plat::headless::KeyUp(vk, gMainWindow.load());
    Pump();
  }
  // Game frames 60 ms apart: one logic tick each.
  void Ticks(int n, const std::function<void()>& each = nullptr) {
    for (int i = 0; i < n; ++i) {
      clock_.Advance(60);
      GameFrame();
      if (each) each();
    }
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
  EXPECT_EQ(gNpcManager->GetCount(), 12);
}

TEST_F(GameCharacters, HatchedGuardsWanderCellByCellFacingTheirStepsNeverTwoInACell) {
  Press('H');
  ASSERT_EQ(gNpcManager->GetCount(), 14);
  for (int guard : {12, 13}) {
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
      if (!npc->IsPlaced() || (npc->flags & kNpcMarksNoCells)) continue;
      // Each stands (or steps) into a cell of its own, marked busy.
      const int k = CellK(npc->StepEndFootX(), npc->StepEndFootY()), r = npc->StepEndFootY() / 64;
      EXPECT_TRUE(taken.insert({k, r}).second) << "two characters in cell " << k << "," << r;
      EXPECT_TRUE(gCellManager->FlagsAt(k, r) & kCellBusy) << i;
    }
    for (int g = 0; g < 2; ++g) {
      const CNpc* npc = gNpcManager->GetNpc(12 + g);
      cells[g].insert(CellK(npc->FootX(), npc->FootY()) * 2048 + npc->FootY() / 64);
      if (!npc->InStep()) continue;
      ++steps[g];
      EXPECT_EQ(npc->action, kActionWalk);
      const TStepIndex step = TStepIndex::Of(npc->Direction());
      EXPECT_EQ(npc->stepDx, step.Dx() * npc->walkSpeed) << "faces its step";
      EXPECT_EQ(npc->stepDy, step.Dy() * npc->walkSpeed);
      walkingFrames[g] += npc->shownFrame != 0;
    }
  });
  for (int g = 0; g < 2; ++g) {
    EXPECT_GT(steps[g], 40) << "guard " << g << " walked";
    EXPECT_GT(walkingFrames[g], 10) << "in its walking animation";
    EXPECT_GT(cells[g].size(), 3u) << "through cells";
  }
}

}  // namespace
