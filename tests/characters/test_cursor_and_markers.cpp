// The mouse cursor on a virtual clock (presses, clicks, the held press, clamping, the pointer's
// direction) and the party's head markers (growth past 500 places, reuse, values read by
// index), and the egg check's distance estimate.
#include <gtest/gtest.h>

#include "characters/head_markers.h"
#include "characters/mouse_cursor.h"
#include "core/options_record.h"
#include "net/net_players.h"
#include "platform/clock.h"
#include "render/rle_blit.h"
#include "render/rle_sprite.h"
#include "render/screen_size.h"

namespace {

// Runs the cursor on a clock that starts at 1000 and moves only when a test advances it, with a
// 640 x 480 screen, no panel and a hold time of 200. The options and screen size are globals, so
// they are saved before being changed and put back afterwards; otherwise later tests would inherit
// them.
class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetClockSource(&clock_);
    saved_ = gOptions;
    gOptions.panelHeight = 0;
    width_ = gScreenWidth;
    height_ = gScreenHeight;
    gScreenWidth = 640;
    gScreenHeight = 480;
    cursor_.holdTime = 200;
  }
  void TearDown() override {
    // The clock is a member of the fixture, so the global source must let go of it before the
    // fixture is destroyed.
    plat::SetClockSource(nullptr);
    gOptions = saved_;
    gScreenWidth = width_;
    gScreenHeight = height_;
  }
  void Send(uint32_t message, int x, int y) { cursor_.OnMouseMessage(message, 0, plat::MakeLParam(x, y)); }
  plat::VirtualClock clock_{1000};
  OptionsRecord saved_{};
  int width_ = 0, height_ = 0;
  CMouseCursor cursor_;
};

TEST_F(Cursor, ASecondPressChangesNothingAndADoubleClickIsTwoClicks) {
  Send(plat::kMsgLButtonDown, 10, 20);
  clock_.Advance(50);
  Send(plat::kMsgLButtonDown, 30, 40);
  // Still the time of the first press, although the second came at 1050.
  EXPECT_EQ(cursor_.pressTime, 1000u);
  EXPECT_EQ(cursor_.pressX, 10);
  EXPECT_EQ(cursor_.pressY, 20);
  EXPECT_EQ(cursor_.x, 30);  // the position follows every message
  Send(plat::kMsgLButtonUp, 30, 40);
  EXPECT_EQ(cursor_.leftClick, 1);
  // Cleared by hand so that a 1 seen later can only come from a later release.
  cursor_.leftClick = 0;
  // Press, release, double click, release: two clicks, no new press for the second.
  Send(plat::kMsgLButtonDown, 5, 5);
  Send(plat::kMsgLButtonUp, 5, 5);
  cursor_.leftClick = 0;
  clock_.Advance(10);
  // The double click leaves the button up and not held, yet the release after it still counts as a
  // click.
  Send(plat::kMsgLButtonDblClk, 5, 5);
  EXPECT_EQ(cursor_.leftDown, 0);
  EXPECT_EQ(cursor_.held, 0);
  Send(plat::kMsgLButtonUp, 5, 5);
  EXPECT_EQ(cursor_.leftClick, 1);
  Send(plat::kMsgRButtonDown, 5, 5);
  EXPECT_EQ(cursor_.rightDown, 1);
  Send(plat::kMsgRButtonUp, 5, 5);
  EXPECT_EQ(cursor_.rightDown, 0);
  EXPECT_EQ(cursor_.rightClick, 1);
}

TEST_F(Cursor, APressIsHeldAtTheFirstUpdateAfterTheHoldTime) {
  cursor_.holdTime = 0;
  Send(plat::kMsgLButtonDown, 1, 1);
  cursor_.UpdateHold();
  EXPECT_EQ(cursor_.held, 1);
  Send(plat::kMsgLButtonUp, 1, 1);
  EXPECT_EQ(cursor_.held, 0);
  cursor_.holdTime = 200;
  Send(plat::kMsgLButtonDown, 1, 1);
  // The limit is inclusive: 199 after the press is too early, 200 is enough.
  clock_.Advance(199);
  cursor_.UpdateHold();
  EXPECT_EQ(cursor_.held, 0);
  clock_.Advance(1);
  cursor_.UpdateHold();
  EXPECT_EQ(cursor_.held, 1);
}

TEST_F(Cursor, ThePointerIsClampedToThePlayAreaEndsIncluded) {
  // The far ends are the width and height themselves, so x may be 640 and y 480, one past the last
  // pixel.
  const struct {
    int x, y, expectedX, expectedY;
  } cases[] = {{-5, -9, 0, 0}, {700, 500, 640, 480}, {640, 480, 640, 480}, {320, 100, 320, 100}};
  for (auto c : cases) {
    Send(plat::kMsgMouseMove, c.x, c.y);
    EXPECT_EQ(cursor_.x, c.expectedX) << c.x;
    EXPECT_EQ(cursor_.y, c.expectedY) << c.y;
  }
  // Half the panel's height comes off y.
  gOptions.panelHeight = 40;
  Send(plat::kMsgMouseMove, 10, 100);
  // 100 - 40 / 2 = 80.
  EXPECT_EQ(cursor_.y, 80);
}

TEST_F(Cursor, TheDirectionsFromTheCentre) {
  // Eight directions around (320, 240), counted anticlockwise from the right. Screen y grows
  // downwards, so (400, 160) is up and to the right, direction 1. The centre itself gives 0.
  const struct {
    int x, y, direction;
  } cases[] = {{420, 240, 0}, {400, 160, 1}, {320, 100, 2}, {240, 160, 3}, {200, 240, 4},
               {240, 320, 5}, {320, 400, 6}, {400, 320, 7}, {320, 240, 0}};
  for (auto c : cases) {
    // Set directly rather than through a message, so neither clamping nor the panel offset takes
    // part.
    cursor_.x = c.x;
    cursor_.y = c.y;
    EXPECT_EQ(cursor_.Direction(), c.direction) << c.x << "," << c.y;
  }
}

TEST_F(Cursor, DroppingWithoutAPictureOnlySetsModeZero) {
  cursor_.mode = kCursorSelectObject;
  cursor_.DropObject();
  EXPECT_EQ(cursor_.mode, kCursorNormal);
  cursor_.CarryObject(3, TObjectSemantics{});
  EXPECT_EQ(cursor_.mode, kCursorCarrying);
  EXPECT_EQ(cursor_.carriedType, 3);
  EXPECT_EQ(cursor_.carriedPicture, -1);  // no picture manager
}

TEST(HeadMarkers, TheFiveHundredAndFirstGrowsThePlacesAndTheBarsReadByIndex) {
  CHeadMarkers markers(nullptr, nullptr);
  int first = -1;
  for (int i = 0; i < 501; ++i) {
    const int index = markers.Add(0);
    EXPECT_EQ(index, i);
    if (i == 0) first = index;
    // The remainder keeps the values within 0 to 100: marker 100 gets 100 and marker 101 starts
    // again at 0.
    markers.SetValue(index, i % 101);
  }
  EXPECT_EQ(markers.GetCapacity(), 1000);
  for (int i = 0; i < 501; ++i) EXPECT_EQ(markers.GetValue(i), i % 101) << i;
  // A removed place is used again; -1 and places outside change nothing.
  markers.Remove(7);
  // The freed place is preferred to a new one at 501.
  EXPECT_EQ(markers.Add(1), 7);
  markers.SetValue(-1, 50);
  markers.SetValue(5000, 50);
  markers.SetPosition(-1, 1, 1);
  // Place 0 still has its value from the loop, so the write to -1 did not land there.
  EXPECT_EQ(markers.GetValue(first), 0);
}

TEST(EnergyBar, TheBarRightOfTheValueIsDarkened) {
  std::vector<uint16_t> pixels(56 * 10, 0xFFFF);
  TRleSpritePtr bar(EncodeRleSprite(pixels.data(), 56, 10));
  int value = 50;
  TEnergyBarBlock block;
  // The value is read through the owner pointer, so changing the local variable below alters the
  // next picture without another Init.
  block.reader = [](const void* owner, int) { return *static_cast<const int*>(owner); };
  block.owner = &value;
  block.right = 56;
  block.top = 2;
  block.bottom = 10;
  CEnergyBarTransformation transformation;
  transformation.Init(bar.get(), -1, 1, block);
  auto at = [&](int x, int y) {
    int changed = 1;
    const TRleSprite* shown = transformation.Apply(bar.get(), &changed);
    std::vector<uint16_t> out(56 * 10, 0);
    DrawRleSprite(out.data(), shown, 56, 10, 0, 0, 0);
    transformation.Update(1);
    return out[static_cast<size_t>(y * 56 + x)];
  };
  // At 50 of 100 the 56 columns split at 28: column 27 is the last filled one, column 28 the first
  // darkened.
  EXPECT_EQ(at(27, 5), 0xFFFF);  // filled
  // White in 5-6-5 is 31, 63, 31; each channel is quartered with the fraction dropped, giving 7,
  // 15, 7.
  EXPECT_EQ(at(28, 5), (31 / 4) << 11 | (63 / 4) << 5 | 31 / 4);
  EXPECT_EQ(at(28, 1), 0xFFFF);  // above the bar's rows
  value = 0;
  // At 0 even the first column is dark.
  EXPECT_NE(at(0, 5), 0xFFFF);
  value = 150;  // counts as 100
  EXPECT_EQ(at(55, 5), 0xFFFF);
  transformation.Release();
}

TEST(EggCheck, TheDistanceEstimate) {
  // The estimate falls short of the true distance: 800 along one axis gives 769, and 512 along
  // both gives 696 where the straight line is about 724. The neighbours 797 and 798 pin down the
  // integer rounding, at 767 and 768.
  const struct {
    int dx, dy, estimate;
  } cases[] = {{798, 0, 768}, {797, 0, 767}, {800, 0, 769}, {790, 0, 760}, {512, 512, 696}, {0, 0, 0}};
  for (auto c : cases) EXPECT_EQ(EggDistanceEstimate(c.dx, c.dy), c.estimate) << c.dx << "," << c.dy;
}

}  // namespace
