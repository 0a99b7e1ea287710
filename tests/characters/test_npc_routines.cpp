// Inserted routines: the go-to-bed routine run through and gone word for word, the kitchen
// routine only away from the kitchen, the party watched, the retouch routines; the light
// tour gathered from the lights near the bed (none, two, five by the search) and rotated.
#include <gtest/gtest.h>

#include <algorithm>

#include "characters/ga_manager.h"
#include "core/debug_log.h"
#include "tests/characters/script_fixture.h"
#include "world/object_semantics.h"

namespace {

using testsupport::CellCentreX;
using testsupport::CellCentreY;
using Words = std::vector<uint16_t>;

class NpcRoutines : public testsupport::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    savedGa_ = gGeneticAlgorithms;
    gGeneticAlgorithms = &ga_;
    npcs_->enabled = 1;
  }
  void TearDown() override {
    gGeneticAlgorithms = savedGa_;
    ScriptTest::TearDown();
  }
  // Ticks of the world until the program is back to its length (at most `limit`).
  int TicksUntilLength(CNpc* npc, int length, int limit, bool* slept = nullptr) {
    for (int t = 1; t <= limit; ++t) {
      npcs_->Update(0, 0);
      if (slept && (npc->flags & kNpcSleeping)) *slept = true;
      if (npc->programLength == length) return t;
    }
    return -1;
  }
  // A light-giving spot on the grid.
  void Light(int x, int y) { cells_->StampObject(x, y, 0, 0, 1u << kAttrLight); }
  // A character whose bed is at cell (k, r).
  CNpc* Sleeper(int k, int r) {
    CNpc* npc = Scripted("wait 30 frames\nset mood confused\nend npc\n");
    npc->sleepType = 0;
    npc->sleepColumn = k;
    npc->sleepRow = r;
    npc->sleepX = CellCentreX(k, r) - npc->footOffsetX;
    npc->sleepY = CellCentreY(r) - npc->footOffsetY;
    npc->sleepZ = 0;
    return npc;
  }
  CGaManager ga_;
  CGaManager* savedGa_ = nullptr;
};

TEST_F(NpcRoutines, GoingToBedRunsThroughAndLeavesTheProgramWordForWord) {
  CNpc* npc = Sleeper(66, 30);
  for (int t = 0; t < 10; ++t) npcs_->Update(0, 0);
  const Words before = ProgramOf(npc);
  const int x = npc->x, y = npc->y, pc = npc->programCounter;
  ASSERT_EQ(npc->GoToBed(25), 1);
  EXPECT_EQ(npc->programLength, int(before.size()) + 5 * 2 + 3 + 1 + 3 + 1 + 3);
  bool slept = false;
  EXPECT_GT(TicksUntilLength(npc, int(before.size()), 2000, &slept), 25);
  EXPECT_TRUE(slept);
  EXPECT_FALSE(npc->flags & kNpcSleeping);
  EXPECT_EQ(ProgramOf(npc), before);
  EXPECT_EQ(npc->programCounter, pc);
  // The walk back brought it home.
  for (int t = 0; t < 200 && (npc->HasPath() || npc->InStep() || npc->walkTargetX != -1 || npc->slideTargetX != -1); ++t) npcs_->Update(0, 0);
  EXPECT_EQ(npc->x, x);
  EXPECT_EQ(npc->y, y);
}

TEST_F(NpcRoutines, TheKitchenRoutineOnlyAwayFromTheKitchen) {
  CNpc* npc = Scripted("wait 30 frames\nend npc\n");
  EXPECT_EQ(npc->GoToKitchen(), 0) << "no kitchen";
  // Standing on the kitchen's point: nothing to walk to.
  npc->kitchenColumn = 60;
  npc->kitchenRow = 30;
  npc->x = 64 * 30 - npc->footOffsetX;
  npc->y = 64 * 30 - npc->footOffsetY;
  EXPECT_EQ(npc->GoToKitchen(), 0);
  // Away from it: to the kitchen, look for food there, and back.
  npc->kitchenColumn = 70;
  ASSERT_EQ(npc->GoToKitchen(), 1);
  const uint16_t kx = uint16_t(64 * 40 - npc->footOffsetX), ky = uint16_t(64 * 30 - npc->footOffsetY);
  EXPECT_EQ(ProgramOf(npc), (Words{10, kx, ky, 16, 0, 61, 16, 5, 10, uint16_t(npc->x), uint16_t(npc->y), 16, 8, 4, 30, 30}));
  // Without a map there is no food to look for.
  EXPECT_EQ(npc->LookForFood(), 0);
}

TEST_F(NpcRoutines, TheAwareWatchThePartyThatComesInSight) {
  CNpc* npc = Scripted("be aware of player\nset mood confused\nend npc\n");
  CNpc* member = MakeAt(figure_, CellCentreX(64, 30), CellCentreY(30));
  member->flags |= kNpcPartyMember;
  // Nothing sets the flag: without it nobody notices the party.
  EXPECT_EQ(npc->NoticeParty(-1, -1), 0);
  npc->flags |= kNpcAwareOfPlayer;
  ASSERT_EQ(npc->NoticeParty(100, 200), 1);
  EXPECT_EQ(ProgramOf(npc), (Words{60, 0, 0, 16, 0, 10, uint16_t(100 - npc->footOffsetX), uint16_t(200 - npc->footOffsetY),
                                   16, 5, 60, 0, 0, 31}));
  // "be aware of player" holds while the member is in sight (32 x sight pixels), facing it.
  npc->SetProgram(std::vector<uint16_t>{60, 0, 0, 31}.data(), 4);
  RunNpcProgram(npc);
  EXPECT_EQ(npc->programCounter, 0);
  EXPECT_EQ(npc->direction, 0x82) << "the member is to its right";
  member->x += 64 * 10;
  RunNpcProgram(npc);
  EXPECT_EQ(npc->programCounter, 3);
  // A member out of sight behind a wall is not watched either.
  member->x -= 64 * 10;
  cells_->CellAt(62, 30)->flags |= kCellNoLook;
  EXPECT_EQ(npc->WatchPartyStep(), 0);
}

TEST_F(NpcRoutines, RetouchRoutinesWalkToTheirJobAndBack) {
  CNpc* npc = Scripted("wait 30 frames\nend npc\n");
  TRetouch job{};
  job.kind = kRetouchCreate;
  job.character = npc->GetNumber();
  job.x = 3000;
  job.y = 2000;
  const int16_t height = 40;
  std::memcpy(job.script, &height, 2);
  const int index = retoucher_->Add(&job);
  GoRetouchCreateObject(npc, index);
  EXPECT_EQ(ProgramOf(npc), (Words{10, uint16_t(3000 - npc->footOffsetX), uint16_t(2040 - npc->footOffsetY), 16, 0, 48,
                                   uint16_t(index), 16, 5, 10, uint16_t(npc->x), uint16_t(npc->y), 16, 9, 4, 30, 30}));
  CNpc* user = Scripted("wait 30 frames\nend npc\n", 62, 30);
  goretouchuseobject(user, index);
  EXPECT_EQ(user->program[5], 49);
  // The retoucher removes nothing when the job's character runs it: the line frees the job.
  RunNpcProgram(user);
  user->FreePath();
  user->walkTargetX = -1;
  for (int t = 0; t < 3; ++t) RunNpcProgram(user);
  EXPECT_TRUE(retoucher_->GetRetouch(index)->free);
}

// --- Light tours

TEST_F(NpcRoutines, NoLightsNearTheBedMakeNoTourAndTheKillLineEndsAtOnce) {
  Light(CellCentreX(66, 30) + 2000, CellCentreY(30));  // beyond 128 x sight
  CNpc* npc = Sleeper(66, 30);
  npc->StartLightTourSearch();
  EXPECT_TRUE(npc->lightTour.empty());
  EXPECT_EQ(npc->lightTourTarget, -1);
  npc->SetProgram(std::vector<uint16_t>{54, 29}.data(), 2);
  RunNpcProgram(npc);
  EXPECT_EQ(npc->programCounter, 1);
}

TEST_F(NpcRoutines, TwoLightsAreTheTourAsFoundStartingNearest) {
  CNpc* npc = Sleeper(66, 30);
  const int far = CellCentreX(75, 30), near = CellCentreX(63, 30);
  Light(far, CellCentreY(30));
  Light(near, CellCentreY(30));
  npc->StartLightTourSearch();
  ASSERT_EQ(npc->lightTour.size(), 2u);
  EXPECT_EQ(npc->lightTour[0].x, far);
  EXPECT_EQ(npc->lightTourTarget, -1) << "no search for two";
  // Without a map no lamp is found at either: both are passed over in the one tick.
  ClearDebugLogLines();
  EXPECT_EQ(npc->KillLightsStep(), 0);
  EXPECT_EQ(npc->lightTour[0].x, near) << "rotated to start nearest";
  const std::vector<std::string> lines = DebugLogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(" skipped light 0")), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(" skipped light 1")), 1);
  EXPECT_EQ(npc->lightTourCurrent, 2);
}

TEST_F(NpcRoutines, FiveLightsAreOrderedByTheSearch) {
  CNpc* npc = Sleeper(66, 30);
  const int ks[5] = {60, 72, 63, 69, 66};
  for (int k : ks) Light(CellCentreX(k, 34), CellCentreY(34));
  npc->StartLightTourSearch();
  ASSERT_EQ(npc->lightTour.size(), 5u);
  ASSERT_NE(npc->lightTourTarget, -1);
  const TGaPopulation& run = *ga_.GetRun(npc->lightTourTarget)->population;
  EXPECT_EQ(run.size, 30) << "max(3 x 5, 30)";
  EXPECT_EQ(run.crossover, kCrossEdges);
  // Starting again while it runs frees the old run first.
  plat::ClearShownBoxes();
  npc->StartLightTourSearch();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Light tour search started, but old one was busy. Killing old search"}));
  EXPECT_EQ(ga_.GetRunCount(), 1);
  EXPECT_EQ(ga_.GetRun(0)->free, 0) << "the freed slot is the new run's";
  // Collected (forced): the best order of the same lamps, the run freed.
  npc->CollectLightTour(1);
  EXPECT_EQ(npc->lightTourTarget, -1);
  std::vector<int> xs;
  for (const TTourLight& light : npc->lightTour) xs.push_back(light.x);
  std::vector<int> expected;
  for (int k : ks) expected.push_back(CellCentreX(k, 34));
  std::sort(xs.begin(), xs.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(xs, expected);
  EXPECT_EQ(npc->lightTourCurrent, 0);
  npc->RotateLightTour(CellCentreX(60, 34), CellCentreY(34));
  EXPECT_EQ(npc->lightTour[0].x, CellCentreX(60, 34));
  // Waking starts a new search.
  npc->flags |= kNpcSleeping;
  npc->WakeUp();
  EXPECT_NE(npc->lightTourTarget, -1);
}

}  // namespace
