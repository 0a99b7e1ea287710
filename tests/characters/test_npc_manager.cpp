// The NPC manager: the gates of a character's tick and their order, the frame pictures given
// back far from the view, the snapshot records and the snapshot file.
#include <gtest/gtest.h>

#include "core/time_manager.h"
#include "render/screen_size.h"
#include "net/net_players.h"
#include "tests/characters/character_fixture.h"

namespace {

using testsupport::CellCentreX;
using testsupport::CellCentreY;
using testsupport::CharacterTest;
using testsupport::FigureClass;

// Each test gets a fresh manager from the base fixture, plus one class of character whose number
// is kept in figure_.
class NpcManagerTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    figure_ = AddClasses(FigureClass("figure"));
  }
  // WalkTo takes the character's own position, not its foot point, so the foot offsets come off
  // the goal cell's centre. The call only leaves a target; the path is planned by a later tick,
  // which is why a test can tell from HasPath whether movement ran at all.
  CNpc* Walker(int k, int r) {
    CNpc* npc = MakeAt(figure_, CellCentreX(k, r), CellCentreY(r));
    npc->idleCounter = 1;  // far from a wander step of the stand-in program
    npc->WalkTo(CellCentreX(k + 3, r) - npc->footOffsetX, CellCentreY(r) - npc->footOffsetY);
    return npc;
  }
  int figure_ = -1;
};

TEST_F(NpcManagerTest, NothingMovesBeforeTheGameStarts) {
  CNpc* npc = Walker(40, 20);
  const int x = npc->x;
  // The manager starts with enabled unset, and that gate comes before the counters as well as the
  // movement, so idleCounter must still be 1.
  for (int i = 0; i < 5; ++i) npcs_->Update(0, 0);
  EXPECT_EQ(npc->x, x);
  EXPECT_FALSE(npc->HasPath());
  EXPECT_EQ(npc->idleCounter, 1);
  npcs_->enabled = 1;
  // More than one update is needed: the first tick plans the path, and x changes once a step is
  // under way.
  for (int i = 0; i < 3; ++i) npcs_->Update(0, 0);
  EXPECT_GT(npc->x, x);
}

TEST_F(NpcManagerTest, AFrozenCharacterKeepsItsFrameButItsCubeFollows) {
  npcs_->enabled = 1;
  CNpc* npc = Walker(40, 20);
  for (int i = 0; i < 4; ++i) npcs_->Update(0, 0);
  // The freeze has to land inside a step. With stepTicks already at 0, an unchanged value would
  // prove nothing.
  ASSERT_TRUE(npc->InStep());
  const int frame = npc->frame, counter = npc->idleCounter, steps = npc->stepTicks;
  npc->stats.statusByte |= kStatusFrozen;
  // Moving x by hand makes the cube's old place wrong, so the check on placedX passes only if the
  // cube was updated on the frozen tick.
  npc->x += 100;
  npcs_->Update(0, 0);
  EXPECT_EQ(npc->frame, frame);
  EXPECT_EQ(npc->idleCounter, counter) << "no counters";
  EXPECT_EQ(npc->stepTicks, steps) << "no movement";
  const TLiveCube* cube = cubes_->GetCube(npc->currentCube);
  EXPECT_EQ(cube->placedX, npc->cubeOffsetX + npc->x + cube->cube.depth / 2);
}

TEST_F(NpcManagerTest, APauseHoldsTheCharacterAndGivesItsActionBack) {
  npcs_->enabled = 1;
  CNpc* npc = Walker(40, 20);
  npc->SetAction(kActionWalk);
  // The countdown goes 3, 2, 1 over the first two updates and reaches 0 in the third, which also
  // plans the walk left waiting since Walker.
  npc->Pause(3);
  const int x = npc->x;
  npcs_->Update(0, 0);
  npcs_->Update(0, 0);
  EXPECT_EQ(npc->pauseCountdown, 1);
  EXPECT_FALSE(npc->HasPath()) << "no movement while the countdown is above 1";
  EXPECT_EQ(npc->x, x);
  npcs_->Update(0, 0);
  EXPECT_EQ(npc->pauseCountdown, 0);
  EXPECT_TRUE(npc->HasPath()) << "the tick the pause ends, the character acts";
  // A dying character's pause is dropped at once.
  npc->Pause(9);
  npc->flags |= kNpcDying;
  // An ordinary update would take the countdown from 9 to 8; with kNpcDying set it goes straight
  // to 0.
  npcs_->Update(0, 0);
  EXPECT_EQ(npc->pauseCountdown, 0);
}

TEST_F(NpcManagerTest, TheProgramRunsBeforeTheMovementAndTheAnimationAfterIt) {
  npcs_->enabled = 1;
  CNpc* npc = MakeAt(figure_, CellCentreX(40, 20), CellCentreY(20));
  // A standing character holds its own cell busy and hands the mark on as it steps, so the test
  // sets that state by hand.
  cells_->CellAt(40, 20)->flags |= kCellBusy;
  npc->idleCounter = 31;  // the stand-in program's wander step comes at 32
  const int x = npc->x, y = npc->y;
  npcs_->Update(0, 0);
  // The wander step began and took its first tick in the same update, and the walk's frame
  // was shown at the new place.
  EXPECT_TRUE(npc->InStep());
  // A step of 64 pixels at 8 a tick lasts 8 ticks, and one is already used. Had the movement run
  // before the program, 8 would be left.
  EXPECT_EQ(npc->stepTicks, 7);
  // The wander direction is not fixed, so both axes are folded into one number. A move of 8 on x
  // changes it by 8000, which a move of 8 on y cannot cancel.
  EXPECT_NE(npc->x * 1000 + npc->y, x * 1000 + y);
  EXPECT_EQ(npc->currentCube, npc->slots[kActionWalk].cubes[npc->Direction().AnimationIndex()]);
  EXPECT_EQ(npc->drawY, npc->y + testsupport::TFixtureAnimations::kTop);
  EXPECT_EQ(cubes_->GetCube(npc->currentCube)->placedY, npc->cubeOffsetY + npc->y - 8);
}

TEST_F(NpcManagerTest, FarCharactersGiveTheirFramePicturesBack) {
  CNpc* near = MakeAt(figure_, 3000, 3000);
  CNpc* member = MakeAt(figure_, 3000, 3000);
  member->flags |= kNpcPartyMember;
  // viewX and viewY are the view's top left corner; half a screen less puts both characters at its
  // centre.
  npcs_->viewX = near->x - gScreenWidth / 2;
  npcs_->viewY = near->y - gScreenHeight / 2;
  npcs_->Draw(nullptr, nullptr, nullptr);
  EXPECT_EQ(near->slots[near->action].picturesLocked, 1);
  EXPECT_EQ(member->slots[member->action].picturesLocked, 1);
  // 2049 pixels from the view's centre: given back, but a party member keeps them.
  npcs_->viewX += 2049;
  npcs_->Draw(nullptr, nullptr, nullptr);
  EXPECT_EQ(near->slots[near->action].picturesLocked, 0);
  EXPECT_EQ(near->pictureSlot, -1);
  EXPECT_EQ(member->slots[member->action].picturesLocked, 1);
  npcs_->viewX -= 1;
  near->SetAction(kActionStill);
  npcs_->PrepareFrames();
  EXPECT_EQ(near->slots[near->action].picturesLocked, 0) << "2048 away keeps them, but off the screen locks none";
}

TEST(NpcSnapshotRecord, TheTwentyEightBytesAsTheySail) {
  CTimeManager clock(0);
  clock.SetRates(1800, 10, 10);
  // The clock is a local object, so the global pointer must be put back before the test returns.
  // The checks up to there are EXPECTs, since a failing ASSERT would leave early and skip the
  // restore.
  CTimeManager* saved = gTimeManager;
  gTimeManager = &clock;
  for (int i = 0; i < 777; ++i) clock.Tick();
  CNpc npc(3);
  npc.x = 1000;
  npc.y = 2000;
  npc.z = 5;
  npc.action = kActionWalk;
  npc.frame = 2;
  npc.direction = 0x82;
  npc.stepTicks = 4;
  npc.flags = 0x40;
  NpcSnapshot snapshot;
  TakeNpcSnapshot(&npc, &snapshot);
  uint8_t bytes[NpcSnapshot::kBytes];
  snapshot.Encode(bytes);
  // Little-endian fields: number 3, stamp 777 (0x309) at byte 4, x 1000 (0x3E8) at 8, y 2000
  // (0x7D0) at 12 and z at 16. Single bytes for action, frame, direction and step ticks follow
  // from 18, and the flags start at 24.
  const uint8_t expected[] = {0x03, 0x00, 0x00, 0x00, 0x09, 0x03, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xD0, 0x07,
                              0x00, 0x00, 0x05, 0x00, 0x01, 0x02, 0x82, 0x04, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes), std::vector<uint8_t>(expected, expected + sizeof expected));
  const NpcSnapshot back = NpcSnapshot::Decode(bytes);
  EXPECT_EQ(back.stamp, 777);
  EXPECT_EQ(back.direction, 0x82);
  // It still matches while the steps count down with the clock; then no more.
  EXPECT_EQ(NpcSnapshotMatches(&npc, snapshot), 1);
  clock.Tick();
  EXPECT_EQ(NpcSnapshotMatches(&npc, snapshot), 0);
  // One tick after the stamp, 4 step ticks should have become 3.
  npc.stepTicks = 3;
  EXPECT_EQ(NpcSnapshotMatches(&npc, snapshot), 1);
  for (int i = 0; i < 10; ++i) clock.Tick();
  npc.stepTicks = 0;
  // Eleven ticks have passed against 4 step ticks; the expected remainder stops at 0 and does not
  // go to -7.
  EXPECT_EQ(NpcSnapshotMatches(&npc, snapshot), 1);
  gTimeManager = saved;
  // The rectangle takes in 256 pixels more on the left and the top, in either order.
  struct Case {
    int x1, y1, x2, y2, inside;
  };
  // The character is at (1000, 2000). A left edge of 1256 reaches back to exactly 1000 and counts
  // as inside, while 1257 reaches only 1001. The right and bottom edges are inclusive too, without
  // the extra 256. The last case swaps the corners.
  for (const Case c : {Case{1256, 2256, 2000, 3000, 1}, Case{1257, 2256, 2000, 3000, 0}, Case{900, 1900, 1000, 2000, 1},
                       Case{900, 1900, 999, 2000, 0}, Case{2000, 3000, 1256, 2256, 1}})
    EXPECT_EQ(NpcInRectangle(&npc, c.x1, c.y1, c.x2, c.y2), c.inside) << c.x1 << "," << c.y1;
}

TEST_F(NpcManagerTest, TheSnapshotFilePassesOverDamagedRecordsAndStopsAtItsEnd) {
  for (int i = 0; i < 6; ++i) MakeAt(figure_, 1000 + 100 * i, 1000);
  // Removal frees slot 2 without renumbering, so characters 3 to 5 keep their numbers.
  npcs_->RemoveNpc(2);
  auto record = [](int npc, int x, int y, int z, int action, int frame, int direction) {
    NpcSnapshot s;
    s.npc = static_cast<int16_t>(npc);
    s.stamp = 40;
    s.x = x, s.y = y, s.z = static_cast<int16_t>(z);
    s.action = static_cast<uint8_t>(action);
    s.frame = static_cast<uint8_t>(frame);
    s.direction = static_cast<uint8_t>(direction);
    s.flags = 0x40;
    std::vector<uint8_t> bytes(NpcSnapshot::kBytes);
    s.Encode(bytes.data());
    return bytes;
  };
  std::vector<uint8_t> file;
  for (const auto& r : {record(0, 5000, 6000, 0, kActionWalk, 9, 0x83),  // frame beyond: 0
                        record(1, 5000, 6000, 0, 14, 0, 0),               // no such action
                        record(2, 5000, 6000, 0, 0, 0, 0),                // a free slot's record
                        record(3, 40000, 6000, 0, 0, 0, 0),               // off the plane
                        record(4, 5000, 6000, 0, 0, 0, 0x85)}) {          // no such direction
    file.insert(file.end(), r.begin(), r.end());
  }
  // Ten bytes are less than a record's 28. Read as a whole record, the zeros would address
  // character 0, which the first record has just set.
  file.resize(file.size() + 10, 0);  // a short last record
  ASSERT_TRUE(plat::WriteWholeFile("predict.tmp", file.data(), file.size()));
  npcs_->LoadNpcStates("predict.tmp");
  CNpc* first = npcs_->GetNpc(0);
  EXPECT_EQ(first->x, 5000);
  EXPECT_EQ(first->direction, 0x83);
  // A frame out of range does not reject the record: its place and direction are taken and only
  // the frame falls back to 0.
  EXPECT_EQ(first->frame, 0);
  EXPECT_EQ(first->lastCorrection, 40);
  EXPECT_EQ(first->flags, 0x40u);
  for (int untouched : {1, 3, 4, 5}) EXPECT_EQ(npcs_->GetNpc(untouched)->y, 1000 - npcs_->GetNpc(untouched)->footOffsetY) << untouched;
  // A missing file is fatal.
  testsupport::CatchEnd catching;
  EXPECT_THROW(npcs_->LoadNpcStates("nothing.tmp"), testsupport::Ended);
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().back().text, "Couldn't open nothing.tmp for reading");
}

TEST_F(NpcManagerTest, AdjacentEnemiesInTheCurrentDirectionComeFirst) {
  const int enemy = AddClasses("new class enemy\nset allignment 2\nend class\n");
  CNpc* self = MakeAt(figure_, 5000, 5000);
  auto place = [&](int x, int y) {
    CNpc* npc = npcs_->GetNpc(npcs_->AddNpc(nullptr, enemy, 0, 0, nullptr));
    npc->SetTarget(x, y);
    return npc->GetNumber();
  };
  const int left = place(5000 - 60, 5000), right = place(5000 + 60, 5000);
  place(5000 + 65, 5000 + 65);  // too far on both axes
  // 0x02 faces left, so the left enemy wins although the right one was added later.
  self->SetDirection(0x02);
  EXPECT_EQ(npcs_->FindAdjacentEnemy(self->GetNumber()), left);
  // 0x81 faces up and to the right, where neither enemy stands.
  self->SetDirection(0x81);
  EXPECT_EQ(npcs_->FindAdjacentEnemy(self->GetNumber()), right) << "none ahead: the last found";
  // The limit on x is exclusive: 639 is within it and 640 is not. Without a character the same
  // distance passes.
  EXPECT_EQ(npcs_->CanSeeWithin(0, 0, 639, 0, self), 1);
  EXPECT_EQ(npcs_->CanSeeWithin(0, 0, 640, 0, self), 0);
  EXPECT_EQ(npcs_->CanSeeWithin(0, 0, 640, 0, nullptr), 1);
}

}  // namespace
