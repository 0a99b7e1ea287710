// A character's animation: the action's variants, the frame step, the foot point from the
// cube, the clothing keys, and drawing at the screen's edges.
#include <gtest/gtest.h>

#include "render/screen_size.h"
#include "render/sprite_sorter.h"
#include "tests/characters/character_fixture.h"

namespace {

using testsupport::CharacterTest;
using testsupport::FigureClass;
using testsupport::TFixtureAnimations;

// Each test starts with two registered classes: figure_, with the full set the tests draw on, and
// plain_, which lists a still and a walk and nothing else. A test places a character with MakeAt,
// sets its flags, action, frame or step by hand, and then calls one animation or cube step
// directly. Because no game tick runs in between, every expected frame, offset and cube flag
// follows from the values set just before the call.
class NpcAnimation : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    figure_ = AddClasses(FigureClass("figure"));
    plain_ = AddClasses("new class plain\nstill 0,1,2,3,4\nwalk 5,6,7,8,9\nend class\n");
  }
  int figure_ = -1, plain_ = -1;
};

TEST_F(NpcAnimation, SetActionTakesTheFightAndRunningVariantsOfAWalk) {
  struct Case {
    bool plainClass;
    uint32_t flags;
    int asked, stored;
  };
  // Only the fight walk falls back when the class lacks it: the plain class keeps its walk in
  // fight mode, yet running still stores kActionRun although that class lists no run either. The
  // last row shows that the flags change walking actions and leave a still alone.
  const Case cases[] = {
      {false, 0, kActionWalk, kActionWalk},
      {false, kNpcFightMode, kActionWalk, kActionFightWalk},
      {true, kNpcFightMode, kActionWalk, kActionWalk},  // no fight walk animation
      {false, kNpcRunning, kActionWalk, kActionRun},
      {true, kNpcRunning, kActionWalk, kActionRun},
      {false, kNpcFightMode | kNpcRunning, kActionWalk, kActionFightRun},
      {false, kNpcRunning, kActionFightWalk, kActionFightRun},
      {false, kNpcFightMode | kNpcRunning, kActionStill, kActionStill},
  };
  for (const Case& c : cases) {
    CNpc* npc = MakeAt(c.plainClass ? plain_ : figure_, 2000, 2000);
    // The case's flags are added to those MakeAt gave. Ended and Backwards are set only so that
    // the check below can show SetAction clearing them; left standing, they would carry the
    // previous action's end or direction into the new one.
    npc->flags |= c.flags | kNpcEnded | kNpcBackwards;
    npc->SetAction(c.asked);
    EXPECT_EQ(npc->action, c.stored) << c.asked << " with flags " << c.flags;
    EXPECT_FALSE(npc->flags & (kNpcEnded | kNpcBackwards));
    EXPECT_EQ(npc->pictureSlot, -1);
  }
}

TEST_F(NpcAnimation, FramesWrapStopOnADeathEndOnlyWithoutAStepAndRunBackwards) {
  CNpc* npc = MakeAt(figure_, 2000, 2000);
  // Returns the frame shown on each tick. AdvanceAnimation shows the current frame first and steps
  // afterwards, so a list begins with the frame set before the call: from frame 2 of the
  // four-frame walk it gives 2, 3 and then 0.
  auto frames = [&](int ticks) {
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
      npc->AdvanceAnimation();
      shown.push_back(npc->shownFrame);
    }
    return shown;
  };
  // Walking, with a step: round and round, never ended.
  npc->SetAction(kActionWalk);
  npc->frame = 0;
  npc->stepDx = 8;
  EXPECT_EQ(frames(6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_FALSE(npc->flags & kNpcEnded);
  // Without a step the end of the animation ends it: the frame stays.
  npc->stepDx = 0;
  npc->frame = 2;
  EXPECT_EQ(frames(4), (std::vector<int>{2, 3, 0, 0}));
  EXPECT_TRUE(npc->flags & kNpcEnded);
  // Dying stays on the last frame, and while a step pushes it, it never ends.
  npc->SetAction(kActionDie);
  npc->flags |= kNpcDying;
  npc->frame = 0;
  npc->stepDy = 4;
  EXPECT_EQ(frames(5), (std::vector<int>{0, 1, 2, 2, 2}));
  EXPECT_FALSE(npc->flags & kNpcEnded);
  // Backwards from 0 to the last frame.
  npc->flags &= ~kNpcDying;
  npc->SetAction(kActionWalk);
  // Must follow SetAction, which clears this flag. stepDy is still 4 from the death above, so the
  // wrap from 0 back to 3 goes on without ending the animation.
  npc->flags |= kNpcBackwards;
  npc->frame = 1;
  EXPECT_EQ(frames(4), (std::vector<int>{1, 0, 3, 2}));
  // A frame beyond the animation starts it again.
  npc->SetAction(kActionStill);
  // Frame 3 exists in the walk but lies past the end of the still, as can happen when an action
  // changes in mid-cycle.
  npc->frame = 3;
  EXPECT_EQ(frames(1), (std::vector<int>{0}));
}

TEST_F(NpcAnimation, TheDrawingPositionComesFromTheFrameAndMirrorsByTheRightMargin) {
  CNpc* npc = MakeAt(figure_, 2000, 2000);
  npc->SetAction(kActionWalk);
  npc->stepDx = 8;
  // Bit 0x80 mirrors the picture and the low bits choose the direction slot. Both bytes therefore
  // use slot 2 and its cube, and differ only in whether the frame's left or right margin is added
  // to x.
  for (int byte : {0x02, 0x82}) {
    npc->SetDirection(byte);
    npc->frame = 2;
    npc->AdvanceAnimation();
    const int offset = (byte & 0x80) ? TFixtureAnimations::Right(2) : TFixtureAnimations::Left(2);
    EXPECT_EQ(npc->drawX, npc->x + offset) << byte;
    EXPECT_EQ(npc->drawY, npc->y + TFixtureAnimations::kTop);
    EXPECT_EQ(npc->currentCube, npc->slots[kActionWalk].cubes[2]) << "mirrored directions use their low bits' slot";
  }
  // A slot without animation shows the walk's first frame.
  npc->SetAction(kActionMagic);
  // The direction is still 0x82 from the loop, hence the right margin below. The frame is forced
  // to 0 and stays there, since there is no animation to step through.
  npc->frame = 3;
  npc->AdvanceAnimation();
  EXPECT_EQ(npc->frame, 0);
  EXPECT_EQ(npc->drawX, npc->x + TFixtureAnimations::Right(0));
}

TEST_F(NpcAnimation, TheFootPointLiesInTheCurrentCube) {
  // First row worked through: g = 8 + 10 = 18 and l = 16 + 10 = 26, so (-8 * 44 - 1) / -16 = 22 in
  // whole numbers; h = 48 - 8 = 40, and 40 + 8 / 2 = 44. The second row needs its own branch
  // because g - l would be a zero divisor.
  struct Case {
    int offsetX, offsetY, depth, length;
    int footX, footY;
  };
  // g = depth / 2 + offset x, l = length + offset x: g = l gives g, else
  // ((g - l)(g + l) - 1) / (2 (g - l)); h = offset y - depth / 2: h + (offset y - h) / 2.
  const Case cases[] = {
      {10, 48, 16, 16, 22, 44},  // the figure's cube
      {10, 48, 32, 16, 26, 40},  // g = l
      {-20, 10, 20, 30, 0, 5},
      {0, 0, 0, 8, 4, 0},
  };
  CNpc* npc = MakeAt(figure_, 2000, 2000);
  for (const Case& c : cases) {
    TLiveCube* live = cubes_->GetCube(npc->currentCube);
    ASSERT_NE(live, nullptr);
    live->cube.depth = static_cast<int16_t>(c.depth);
    live->cube.length = static_cast<int16_t>(c.length);
    npc->cubeOffsetX = static_cast<int16_t>(c.offsetX);
    npc->cubeOffsetY = static_cast<int16_t>(c.offsetY);
    // The two arguments are subtracted from the cube's place. Half the depth is added to x but
    // taken from y: the first row lands at x + 10 + 8 - 100 and y + 48 - 8 - 200.
    npc->UpdateCube(100, 200);
    EXPECT_EQ(npc->footOffsetX, c.footX) << c.offsetX << "," << c.offsetY << " depth " << c.depth;
    EXPECT_EQ(npc->footOffsetY, c.footY);
    EXPECT_EQ(live->placedX, c.offsetX + npc->x + c.depth / 2 - 100);
    EXPECT_EQ(live->placedY, c.offsetY + npc->y - c.depth / 2 - 200);
  }
}

TEST_F(NpcAnimation, OnlyTheCurrentCubeOfALivingCharacterCollides) {
  CNpc* npc = MakeAt(figure_, 2000, 2000);
  auto flagsOf = [&](int cube) { return cubes_->GetCube(cube)->cube.flags; };
  int inside = 0, leftOut = 0;
  for (const TAnimationSlot& slot : npc->slots)
    for (int cube : slot.cubes) {
      // Negative entries are directions without a cube and must not be looked up. The remaining 30
      // cubes all belong to this one character; if more than one were placed, it would collide in
      // several poses at once.
      if (cube < 0) continue;
      EXPECT_TRUE(flagsOf(cube) & kCubeCharacter);
      if (flagsOf(cube) & kCubeNotPlaced)
        ++leftOut;
      else
        ++inside;
      EXPECT_EQ(cubes_->GetCube(cube)->cube.wallMode, 2);
    }
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(leftOut, 29);
  npc->flags |= kNpcDead;
  npc->UpdateCube(0, 0);
  EXPECT_TRUE(flagsOf(npc->currentCube) & kCubeNotPlaced);
  // A second rebuild leaves no cube behind in the pool.
  const int before = cubes_->GetFirstFreeHint();
  // A rebuild has to give back the old cubes before or while taking new ones. If it kept any,
  // their places would stay taken and the first free hint would move.
  npc->RebuildCubes();
  EXPECT_EQ(cubes_->GetFirstFreeHint(), before);
}

TEST(NpcClothing, KeysFromTheEquippedCodes) {
  struct Case {
    int action;
    std::string codes[5];  // slots 0 (head), 2 (clothes), 3 (weapon), 4 (shield), 7 (body)
    std::vector<std::string> keys;
  };
  // A key is K, a letter for the pose, a letter for the layer (A body, B clothes, C weapon, D
  // head, E shield) and the item's letter in upper case. An empty body, clothes or head gives 0,
  // while an empty weapon or shield gives no key. The weapon counts by its third letter, so sax
  // ends in X, and holding one can change the pose letter: KQ unarmed becomes KS in a fight.
  const Case cases[] = {
      {kActionStill, {"", "", "", "", ""}, {"KBA0", "KBB0", "KBD0"}},
      {kActionWalk, {"h", "t", "", "", "m"}, {"KAAM", "KABT", "KADH"}},
      {kActionRun, {"", "", "", "", ""}, {"KCA0", "KCB0", "KCD0"}},
      {kActionFight, {"", "", "", "", ""}, {"KQA0", "KQB0", "KQD0"}},
      {kActionFight, {"", "", "sax", "", ""}, {"KSA0", "KSB0", "KSCX", "KSD0"}},
      {kActionFightStill, {"", "", "", "", ""}, {"KPA0", "KPB0", "KPD0"}},
      {kActionFightStill, {"", "", "SAX", "R", ""}, {"KAA0", "KAB0", "KACX", "KAD0", "KAER"}},
      // A weapon whose third letter is E leaves the shield out; fight run shows it as C.
      {kActionFightRun, {"", "", "SAE", "R", ""}, {"KCA0", "KCB0", "KCCE", "KCD0"}},
      {kActionFightRun, {"", "", "SAX", "R", ""}, {"KCA0", "KCB0", "KZCX", "KCD0", "KZER"}},
      {kActionFightWalk, {"H", "T", "SAH", "R", "M"}, {"KAAM", "KFBT", "KGCH", "KGDH"}},
      {kActionFightWalk, {"", "", "", "R", ""}, {"KAA0", "KGB0", "KGD0", "KGER"}},
      {kActionShootStill, {"", "", "SAX", "R", ""}, {"KVA0", "KVB0", "KVD0"}},
      {kActionShoot, {"", "", "SAX", "R", ""}, {"KWA0", "KWB0", "KWD0"}},
      {kActionDie, {"", "", "SAX", "R", ""}, {"KEA0", "KEB0", "KED0"}},
      {kActionHit, {"", "", "", "", ""}, {"KDA0", "KDB0", "KDD0"}},
  };
  for (const Case& c : cases) {
    std::string keys[5];
    int count = 0;
    ASSERT_EQ(CNpc::BuildClothingKeysFromCodes(c.action, c.codes, keys, &count), 1) << c.action;
    // Only the first count keys are filled, so the comparison stops there. Their order matters
    // too: it is by layer letter, not by slot number.
    EXPECT_EQ(std::vector<std::string>(keys, keys + count), c.keys) << "action " << c.action << " weapon " << c.codes[2];
  }
  for (int never : {kActionMagic, kActionSecondStill, kActionSleep}) {
    std::string keys[5], none[5];
    int count = -1;
    EXPECT_EQ(CNpc::BuildClothingKeysFromCodes(never, none, keys, &count), 0) << never;
  }
}

TEST_F(NpcAnimation, AFrameJustOffTheScreenLocksNothingAndIsNotSorted) {
  CSpriteSorter sorter(nullptr, cubes_.get());
  CNpc* npc = MakeAt(figure_, 2000, 2000);
  npc->SetAction(kActionStill);
  npc->AdvanceAnimation();
  ASSERT_EQ(npc->pictureSlot, -1);
  struct Case {
    int dx, dy;
    bool drawn;
  };
  const int w = TFixtureAnimations::kWidth, h = TFixtureAnimations::kHeight;
  // dx and dy are where the picture's top left corner falls on the screen. At -w its last column
  // lies just left of the screen; at 1 - w one column shows. The right and bottom edges work the
  // same way with the screen's size.
  const Case cases[] = {
      {-w, 100, false}, {1 - w, 100, true},  {gScreenWidth, 100, false}, {gScreenWidth - 1, 100, true},
      {100, -h, false}, {100, 1 - h, true},  {100, gScreenHeight, false}, {100, gScreenHeight - 1, true},
      {-300, 100, false},
  };
  for (const Case& c : cases) {
    // Gives back the picture a drawn case locked, so that each case counts its locks from zero.
    // The sorter is not emptied, which is why its count is compared before and after.
    npc->ReleaseFramePictures();
    npc->AdvanceAnimation();
    const int before = sorter.GetMainCount();
    npc->Draw(npc->drawX - c.dx, npc->drawY - c.dy, &sorter, nullptr, nullptr);
    EXPECT_EQ(sorter.GetMainCount() - before, c.drawn ? 1 : 0) << c.dx << "," << c.dy;
    EXPECT_EQ(npc->slots[kActionStill].picturesLocked, c.drawn ? 1 : 0) << c.dx << "," << c.dy;
  }
  EXPECT_NE(npc->GetPicture(), nullptr);
}

TEST_F(NpcAnimation, TheIdlePoseTurnsToTheSecondStillAfterFiveHundredTicks) {
  const int idler = AddClasses("new class idler\nstill 0,1,2,3,4\nsecond still 5,6,7,8,9\nwalk 5,6,7,8,9\nend class\n");
  CNpc* npc = MakeAt(idler, 2000, 2000);
  struct Case {
    int counter, action, counterAfter;
  };
  // GoIdle reads the counter without raising it: 499 and 500 come back unchanged. At 1001 the
  // second still is shown once more and the counter starts again from 0.
  for (const Case c : {Case{499, kActionStill, 499}, Case{500, kActionSecondStill, 500},
                       Case{1001, kActionSecondStill, 0}}) {
    npc->idleCounter = c.counter;
    npc->GoIdle();
    EXPECT_EQ(npc->action, c.action) << c.counter;
    EXPECT_EQ(npc->idleCounter, c.counterAfter);
  }
  // Without a still pose the character stands in its walk, held.
  const int walker = AddClasses("new class walkonly\nwalk 5,6,7,8,9\nend class\n");
  CNpc* other = MakeAt(walker, 2200, 2200);
  other->GoIdle();
  EXPECT_EQ(other->action, kActionWalk);
  EXPECT_TRUE(other->flags & kNpcEnded);
  // Pauses remember the action of the first and give it back when they end.
  npc->SetAction(kActionWalk);
  npc->Pause(2);
  EXPECT_EQ(npc->PauseTick(), 0);
  EXPECT_EQ(npc->PauseTick(), 1);
  EXPECT_EQ(npc->action, kActionWalk);
  EXPECT_EQ(npc->pauseDepth, 1);
  npc->SetRunning(1);
  // A second call in the same state must not double the speed again: it stays at 16 instead of
  // reaching 32, and switching off gives back 8.
  npc->SetRunning(1);
  EXPECT_EQ(npc->walkSpeed, 16);
  npc->SetRunning(0);
  EXPECT_EQ(npc->walkSpeed, 8);
}

}  // namespace
