// Movement on the walk grid: steps and their speeds, the door countdown, facing, the busy next
// cell and its replanning, steering around cubes, the party in the way, a client's steering.
#include <gtest/gtest.h>

#include "core/little_endian.h"
#include "net/game_messages.h"
#include "tests/characters/character_fixture.h"

namespace {

using testsupport::CellCentreX;
using testsupport::CellCentreY;
using testsupport::CharacterTest;
using testsupport::FigureClass;

class NpcMovement : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    figure_ = AddClasses(FigureClass("figure"));
  }
  // One server tick of every character, without programs (so nobody wanders on their own).
  void TickAll(int ticks = 1) {
    for (int t = 0; t < ticks; ++t) {
      cells_->ResetSearchSteps();
      npcs_->RefreshPartyCharacters();
      for (int i = 0; i < npcs_->GetCount(); ++i) {
        CNpc* npc = npcs_->GetNpc(i);
        if (!npc) continue;
        npc->TickCounters();
        if (npc->PauseTick()) npc->Tick();
        npc->AdvanceAnimation();
        npc->UpdateCube(0, 0);
      }
    }
  }
  // A character standing on the centre of grid cell (k, r), marking it busy.
  CNpc* MakeOnCell(int k, int r) {
    CNpc* npc = MakeAt(figure_, CellCentreX(k, r), CellCentreY(r));
    cells_->CellAt(k, r)->flags |= kCellBusy;
    return npc;
  }
  // A search behind a wall across the plane (row 500): it runs out of the tick's rounds and
  // parks, or first out of a smaller budget and fails.
  std::unique_ptr<TPathStep[]> FarSearch(int owner, int budget) {
    for (int k = 500; k <= 1012; ++k) Block(k, 500);
    cells_->SetSearchBudget(budget);
    int count = 0;
    return cells_->FindPath(60, 10, 1100, 900, &count, kMoveMask, owner);
  }
  static int K(const CNpc* npc) { return (npc->FootX() + npc->FootY()) / 64; }
  static int R(const CNpc* npc) { return npc->FootY() / 64; }
  static int CellsOff(const CNpc* a, const CNpc* b) { return std::max(std::abs(K(a) - K(b)), std::abs(R(a) - R(b))); }
  int figure_ = -1;
};

TEST_F(NpcMovement, StepsOfSpeedsThatDivideSixtyFourOrNot) {
  struct Case {
    int speed, ticks, pixels;
  };
  for (const Case c : {Case{8, 8, 64}, Case{12, 5, 60}, Case{1, 64, 64}, Case{32, 2, 64}}) {
    CNpc* npc = MakeOnCell(40, 20);
    npc->walkSpeed = static_cast<uint8_t>(c.speed);
    npc->SetDirection(0x82);
    npc->StartStep();
    EXPECT_EQ(npc->stepTicks, c.ticks) << c.speed;
    EXPECT_EQ(npc->stepTicks * npc->stepDx, c.pixels) << c.speed;
    EXPECT_EQ(npc->stepDy, 0);
  }
  // A walk along a path ends on the goal's cell centre whatever the speed.
  for (int speed : {8, 12}) {
    const int row = speed == 8 ? 30 : 40;
    CNpc* npc = MakeOnCell(row + 30, row);
    npc->walkSpeed = static_cast<uint8_t>(speed);
    npc->WalkTo(CellCentreX(row + 34, row) - npc->footOffsetX, CellCentreY(row) - npc->footOffsetY);
    int ticks = 0;
    do {
      TickAll();
    } while (++ticks < 200 && (npc->HasPath() || npc->InStep() || npc->slideTargetX != -1 || npc->walkTargetX != -1));
    EXPECT_EQ(npc->FootX(), CellCentreX(row + 34, row)) << speed;
    EXPECT_EQ(npc->FootY(), CellCentreY(row));
    EXPECT_TRUE(cells_->FlagsAt(row + 34, row) & kCellBusy);
    EXPECT_FALSE(cells_->FlagsAt(row + 30, row) & kCellBusy) << "the busy mark moves with the character";
    EXPECT_EQ(ticks, speed == 8 ? 4 * 8 + 2 : 4 * (5 + 1) + 2) << speed;
  }
}

TEST_F(NpcMovement, TheDoorIsUsedAgainFifteenTicksLaterOnceItsCellIsFree) {
  CNetQueue out(0);
  gOutQueue = &out;
  CNpc* npc = MakeOnCell(40, 20);
  auto uses = [&] {
    int n = 0;
    for (int i = 0; i < out.GetCount(); ++i) n += out.GetMessage(i).type == kMsgUseObject;
    return n;
  };
  for (int speed : {8, 12}) {
    ClearNetQueue(&out);
    // As a step into the door cell (41, 20) leaves it.
    npc->walkSpeed = static_cast<uint8_t>(speed);
    npc->doorX = 2000;
    npc->doorY = 1300;
    npc->doorSlot = 1;
    npc->doorColumn = 41;
    npc->doorRow = 20;
    npc->doorCountdown = (64 / speed) * 2 - 1;
    const int due = npc->doorCountdown;
    cells_->CellAt(41, 20)->flags |= kCellBusy;
    int ticks = 0;
    while (uses() == 0 && ticks < 60) {
      TickAll();
      ++ticks;
      if (ticks == due + 3) cells_->CellAt(41, 20)->flags &= static_cast<uint16_t>(~kCellBusy);
    }
    // It waits while somebody stands in the doorway, then goes once.
    EXPECT_EQ(ticks, due + 4) << speed;
    ASSERT_EQ(uses(), 1);
    const NetMessage& m = out.GetMessage(0);
    EXPECT_EQ(m.flags, kNetRequest | kNetGuaranteed);
    EXPECT_EQ(LoadLe32(m.payload), 2000u);
    EXPECT_EQ(LoadLe32(m.payload + 12), static_cast<uint32_t>(npc->GetNumber()));
    EXPECT_EQ(npc->doorCountdown, -1);
  }
  // Without the countdown's first wait: 15 ticks for speed 8.
  ClearNetQueue(&out);
  npc->walkSpeed = 8;
  npc->doorCountdown = 15;
  TickAll(14);
  EXPECT_EQ(uses(), 0);
  TickAll();
  EXPECT_EQ(uses(), 1);
  gOutQueue = nullptr;
}

TEST(NpcFacing, OctantsAndTheNarrowedSectorsOfAiming) {
  struct Case {
    int dx, dy;
    int plain, narrowed;
  };
  const Case cases[] = {
      {0, -100, 0, 0},     {-100, -100, 1, 1}, {-100, 0, 2, 2},   {-100, -30, 2, 1}, {-100, 40, 2, 3},
      {-100, 100, 3, 3},   {0, 100, 4, 4},     {100, 100, 5, 5},  {100, 0, 6, 6},    {100, -30, 6, 7},
      {100, 30, 6, 5},     {100, -100, 7, 7},  {100, -20, 6, 6},  {100, 20, 6, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CNpc::OctantBetween(500, 500, 500 + c.dx, 500 + c.dy, false), c.plain) << c.dx << "," << c.dy;
    EXPECT_EQ(CNpc::OctantBetween(500, 500, 500 + c.dx, 500 + c.dy, true), c.narrowed) << c.dx << "," << c.dy;
  }
  EXPECT_EQ(CNpc::OctantBetween(5, 5, 5, 5, false), -1);
  CNpc npc(0);
  npc.x = 500;
  npc.y = 500;
  npc.FaceSpot(600, 470);
  EXPECT_EQ(npc.direction, 0x82);
  npc.FacePoint(600, 470);
  EXPECT_EQ(npc.direction, 0x81);
  npc.FacePoint(500, 500);
  EXPECT_EQ(npc.direction, 0x81) << "the same point keeps the direction";
  // From the foot point at the end of the step.
  npc.stepTicks = 4;
  npc.stepDx = 50;
  npc.FaceSpot(750, 500);
  EXPECT_EQ(npc.direction, 0x82);
  npc.FaceSpot(650, 500);
  EXPECT_EQ(npc.direction, 0x02);
}

TEST_F(NpcMovement, FaceStepTakesTheGridsNeighboursAndReportsOthers) {
  CNpc* npc = MakeOnCell(40, 20);
  struct Case {
    int dk, dr, byte;
  };
  for (const Case c : {Case{-1, 0, 0x02}, Case{1, 0, 0x82}, Case{-2, -1, 0x01}, Case{1, 1, 0x04}, Case{0, 1, 0x03},
                       Case{0, -1, 0x81}, Case{2, 1, 0x83}, Case{-1, -1, 0x00}}) {
    npc->FaceStep(40, 20, 40 + c.dk, 20 + c.dr);
    EXPECT_EQ(npc->direction, c.byte) << c.dk << "," << c.dr;
  }
  npc->FaceStep(40, 20, 42, 20);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Wrong direction (40,20)-(42,20)");
}

class BusyNextCell : public NpcMovement {
 protected:
  // A character on (40, 20) walking to (44, 20), its next cell (41, 20) taken.
  CNpc* Walker() {
    CNpc* npc = MakeOnCell(40, 20);
    npc->WalkTo(CellCentreX(44, 20) - npc->footOffsetX, CellCentreY(20) - npc->footOffsetY);
    npc->Tick();  // plans
    EXPECT_TRUE(npc->HasPath());
    EXPECT_EQ(npc->path[1].k, 41);
    cells_->CellAt(41, 20)->flags |= kCellBusy;
    return npc;
  }
};

TEST_F(BusyNextCell, WaitsWhileASearchIsParked) {
  CNpc* npc = Walker();
  // Another's search runs out of the tick's rounds and parks.
  EXPECT_EQ(FarSearch(77, 100000), nullptr);
  ASSERT_EQ(cells_->GetParkedSearchOwner(), 77);
  npc->Tick();
  EXPECT_TRUE(npc->HasPath()) << "the path is kept";
  EXPECT_GE(npc->pauseCountdown, 8);
  EXPECT_LE(npc->pauseCountdown, 15);
  EXPECT_EQ(npc->action, kActionStill);
}

TEST_F(BusyNextCell, FindsAWayAroundAndStepsAtOnce) {
  CNpc* npc = Walker();
  npc->Tick();
  ASSERT_TRUE(npc->HasPath());
  EXPECT_TRUE(npc->InStep());
  EXPECT_EQ(npc->pathMask, kPathReplanMask);
  EXPECT_NE(npc->path[1].k == 41 && npc->path[1].r == 20, true);
  EXPECT_EQ(npc->action, kActionWalk);
}

TEST_F(BusyNextCell, DropsTheOldPathWhenItsOwnSearchParks) {
  CNpc* npc = Walker();
  // The tick's rounds are nearly used up by a search that fails on its budget.
  EXPECT_EQ(FarSearch(77, 2040), nullptr);
  ASSERT_EQ(cells_->GetParkedSearchOwner(), -1);
  // The way round is long: a wall with a gap far below.
  for (int r = 5; r < 300; ++r) Block(42 + (r - 20), r);
  npc->Tick();
  EXPECT_EQ(cells_->GetParkedSearchOwner(), npc->GetNumber());
  EXPECT_FALSE(npc->HasPath());
  EXPECT_NE(npc->walkTargetX, -1) << "it asks again on the next tick";
}

TEST_F(BusyNextCell, WithoutAWayItPausesAndKeepsThePathThenGivesUp) {
  CNpc* npc = Walker();
  // Walls round its cell but the busy one.
  for (int d = 0; d < 8; ++d) {
    const TCellDirection cell(d);
    if (cell.Dk() == 1 && cell.Dr() == 0) continue;
    Block(40 + cell.Dk(), 20 + cell.Dr());
  }
  npc->Tick();
  EXPECT_TRUE(npc->HasPath());
  EXPECT_EQ(npc->walkTargetX, -1);
  EXPECT_GE(npc->pauseCountdown, 8);
  // After more than five stacked pauses it gives the walk up.
  npc->pauseDepth = 6;
  npc->pauseCountdown = 0;
  npc->Tick();
  EXPECT_FALSE(npc->HasPath());
  EXPECT_EQ(npc->pauseCountdown, 0);
}

TEST_F(NpcMovement, AParkedSearchIsAbandonedByANewWalkOfItsOwner) {
  CNpc* npc = MakeOnCell(40, 20);
  FarSearch(npc->GetNumber(), 100000);
  ASSERT_EQ(cells_->GetParkedSearchOwner(), npc->GetNumber());
  npc->WalkTo(3000, 1500);
  EXPECT_EQ(cells_->GetParkedSearchOwner(), -1);
  EXPECT_EQ(npc->pathMask, 1);
}

// --- Steering

class Steering : public NpcMovement {
 protected:
  void SetUp() override {
    NpcMovement::SetUp();
    npc_ = MakeOnCell(40, 20);
    live_ = *cubes_->GetCube(npc_->currentCube);
  }
  // A small box inside the footprint the cube would have after one tick's step (dx, dy).
  void BlockStep(int dx, int dy) {
    const int cube = cubes_->NewCube(0, 4);
    TLiveCube* box = cubes_->GetCube(cube);
    box->cube = TCube{0, 0, 0, 2, 10, 2, 0, kCubeUsed, 0};
    const int x = live_.placedX + 8 * dx, y = live_.placedY + 8 * dy;
    box->placedX = static_cast<int16_t>(x + 11);
    box->placedY = static_cast<int16_t>(y + 3);
  }
  CNpc* npc_ = nullptr;
  TLiveCube live_{};
};

TEST_F(Steering, AFreeWayIsTakenForOneTick) {
  const int fx = npc_->FootX(), fy = npc_->FootY();
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy), 1);
  EXPECT_EQ(npc_->direction, 0x82);
  EXPECT_EQ(npc_->stepTicks, 1);
  EXPECT_EQ(npc_->stepDx, 8);
  EXPECT_EQ(npc_->action, kActionWalk);
  EXPECT_EQ(npc_->walkTargetX, -1);
  // The test put the cube back where it was.
  EXPECT_EQ(cubes_->GetCube(npc_->currentCube)->placedX, live_.placedX);
  // In a step nothing changes.
  EXPECT_EQ(npc_->SteerToward(fx - 300, fy), 1);
  EXPECT_EQ(npc_->direction, 0x82);
}

TEST_F(Steering, IntoACubeItTakesTheNearerFreeDiagonal) {
  BlockStep(1, 0);
  const int fx = npc_->FootX(), fy = npc_->FootY();
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy + 40), 1);
  EXPECT_EQ(npc_->direction, 0x83);
  npc_->stepTicks = 0;
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy - 40), 1);
  EXPECT_EQ(npc_->direction, 0x81);
  EXPECT_EQ(npc_->stepDy, -8);
}

TEST_F(Steering, BlockedDiagonalsTurnItTwoOctantsThenItStops) {
  BlockStep(1, 0);
  BlockStep(1, -1);
  BlockStep(1, 1);
  const int fx = npc_->FootX(), fy = npc_->FootY();
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy), 1);
  EXPECT_EQ(npc_->direction, 0x00) << "k + 2 first";
  npc_->stepTicks = 0;
  BlockStep(0, -1);
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy), 1);
  EXPECT_EQ(npc_->direction, 0x04);
  npc_->stepTicks = 0;
  BlockStep(0, 1);
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy), 0);
  EXPECT_FALSE(npc_->InStep());
  EXPECT_EQ(npc_->action, kActionStill);
}

TEST_F(Steering, BackOntoARecentFootPointAfterACollisionIsStuck) {
  BlockStep(1, 0);
  const int fx = npc_->FootX(), fy = npc_->FootY();
  npc_->recentFootX[2] = fx + 8;
  npc_->recentFootY[2] = fy + 8;
  EXPECT_EQ(npc_->SteerToward(fx + 300, fy + 40), 0);
  EXPECT_FALSE(npc_->InStep());
  // Without a collision the same point is no reason to stop.
  CNpc* other = MakeOnCell(60, 40);
  other->recentFootX[1] = other->FootX() + 8;
  other->recentFootY[1] = other->FootY();
  EXPECT_EQ(other->SteerToward(other->FootX() + 300, other->FootY()), 1);
}

TEST_F(Steering, AClientAsksTheServerForItsStepsAndStops) {
  CNetQueue out(2);
  gOutQueue = &out;
  const int fx = npc_->FootX(), fy = npc_->FootY();
  ASSERT_EQ(npc_->SteerToward(fx + 300, fy), 1);
  ASSERT_EQ(out.GetCount(), 1);
  const NetMessage& step = out.GetMessage(0);
  EXPECT_EQ(step.type, kMsgNpcStep);
  EXPECT_EQ(step.size, 4);
  EXPECT_EQ(step.sender, 2);
  EXPECT_EQ(step.receivers, 1);
  EXPECT_EQ(step.flags, kNetRequest);
  EXPECT_EQ(LoadLe16(step.payload), npc_->GetNumber());
  EXPECT_EQ(step.payload[2], 0x82);
  npc_->stepTicks = 0;
  for (int dx : {-1, 0, 1})
    for (int dy : {-1, 0, 1})
      if (dx || dy) BlockStep(dx, dy);
  ASSERT_EQ(npc_->SteerToward(fx + 300, fy), 0);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out.GetMessage(1).type, kMsgNpcStop);
  EXPECT_EQ(LoadLe32(out.GetMessage(1).payload), static_cast<uint32_t>(npc_->GetNumber()));
  // The server steps and stops its character as 38 and 39 ask.
  npc_->StepInDirection(0x83);
  EXPECT_EQ(npc_->stepTicks, 1);
  EXPECT_EQ(npc_->stepDx, 8);
  EXPECT_EQ(npc_->stepDy, 8);
  npc_->StepInDirection(0x85);
  EXPECT_EQ(npc_->direction, 0x83) << "a bad direction byte is not stored";
  npc_->Stop();
  EXPECT_EQ(npc_->stepDx, 0);
  // The machine that owns the world sends nothing.
  CNetPlayers players(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  gPlayers = &players;
  ClearNetQueue(&out);
  npc_->stepTicks = 0;
  npc_->SteerToward(fx - 300, fy);
  EXPECT_EQ(out.GetCount(), 0);
  gPlayers = nullptr;
  gOutQueue = nullptr;
}

TEST_F(NpcMovement, AWalkerGivesWayToThePartyAndTheMembersMarkNoCells) {
  CNpc* member = MakeOnCell(41, 20);
  cells_->CellAt(41, 20)->flags &= static_cast<uint16_t>(~kCellBusy);
  member->flags |= kNpcPartyMember | kNpcMarksNoCells;
  CNpc* walker = MakeOnCell(40, 20);
  walker->SetDirection(0x82);
  walker->SetAction(kActionWalk);
  walker->StartStep();
  cells_->CellAt(41, 20)->flags |= kCellBusy;  // its step's end
  const int startX = walker->FootX();
  for (int t = 0; t < 8 && walker->stepDx == 8; ++t) TickAll();
  EXPECT_LT(walker->FootX(), startX + 64) << "the step ended when the cubes met";
  EXPECT_NE(walker->stepDx, 8);
  EXPECT_TRUE(cells_->FlagsAt((walker->StepEndFootX() + walker->StepEndFootY()) / 64, walker->StepEndFootY() / 64) & kCellBusy)
      << "and the walker marks the cell it stands (or steps) in";
  // A member's own wander steps mark nothing: no cell around it is busy afterwards that was
  // free before, but the walker's own.
  const int k0 = K(member), r0 = R(member);
  std::vector<bool> busyBefore;
  for (int dk = -3; dk <= 3; ++dk)
    for (int dr = -2; dr <= 2; ++dr) busyBefore.push_back(cells_->FlagsAt(k0 + dk, r0 + dr) & kCellBusy);
  member->WanderStep();
  TickAll(8);
  int i = 0;
  for (int dk = -3; dk <= 3; ++dk)
    for (int dr = -2; dr <= 2; ++dr, ++i) {
      if (busyBefore[static_cast<size_t>(i)] || (k0 + dk == K(walker) && r0 + dr == R(walker))) continue;
      EXPECT_FALSE(cells_->FlagsAt(k0 + dk, r0 + dr) & kCellBusy) << dk << "," << dr;
    }
}

TEST_F(NpcMovement, AWalkerOnAMembersCellStepsOffItAndStaysOff) {
  // The member stands on the walker's cell (it marks none); the walker walks on the spot.
  CNpc* member = MakeOnCell(40, 20);
  member->flags |= kNpcPartyMember | kNpcMarksNoCells;
  CNpc* walker = MakeOnCell(40, 20);
  walker->SetAction(kActionWalk);
  for (int t = 0; t < 40 && K(walker) == 40 && R(walker) == 20; ++t) TickAll();
  EXPECT_FALSE(K(walker) == 40 && R(walker) == 20) << "it gave way to a neighbour";
  EXPECT_EQ(CellsOff(walker, member), 1);
  TickAll(40);
  EXPECT_GE(CellsOff(walker, member), 1) << "and was not drawn back onto the member";
}

TEST_F(NpcMovement, WanderStepsNeverEnterABusyOrBlockedCell) {
  CNpc* npc = MakeOnCell(40, 20);
  // Everything round it taken but the cell up (40 - 1, 20 - 1).
  for (int d = 0; d < 8; ++d) {
    const TCellDirection cell(d);
    if (d == 7) continue;
    Block(40 + cell.Dk(), 20 + cell.Dr(), d % 2 ? kCellBusy : kCellBlocked);
  }
  for (int i = 0; i < 5; ++i) {
    npc->stepTicks = 0;
    npc->WanderStep();
    EXPECT_EQ(npc->direction, 0x00);
  }
  EXPECT_TRUE(cells_->FlagsAt(39, 19) & kCellBusy);
  EXPECT_FALSE(cells_->FlagsAt(40, 20) & kCellBusy);
  EXPECT_EQ(npc->IsCellFree(CellCentreX(39, 19), CellCentreY(19)), 0);
  EXPECT_EQ(npc->IsCellFree(CellCentreX(45, 25), CellCentreY(25)), 1);
  // A point on the border between two cells needs both free.
  Block(50, 30);
  EXPECT_EQ(npc->IsCellFree(64 * 51 - (64 * 30 + 10), 64 * 30 + 10), 0);
  EXPECT_EQ(npc->IsCellFree(64 * 51 - (64 * 30 + 10) + 1, 64 * 30 + 10), 1);
}

}  // namespace

namespace {

TEST_F(NpcMovement, ACharacterNotYetPlacedStaysWhereItWasMade) {
  CNpc* npc = npcs_->GetNpc(npcs_->AddNpc(nullptr, figure_, 0, 0, nullptr));
  ASSERT_EQ(npc->action, kActionWalk) << "made walking";
  TickAll(3);
  EXPECT_EQ(npc->x, kUnplacedX);
  EXPECT_EQ(npc->y, kUnplacedY);
  EXPECT_FALSE(npc->IsPlaced());
  // Placed anywhere off its cell's centre, it slides there between steps.
  npc->SetTarget(CellCentreX(40, 20) + 5, CellCentreY(20));
  npc->SetAction(kActionWalk);
  TickAll();
  EXPECT_EQ(npc->FootX(), CellCentreX(40, 20));
}

}  // namespace
