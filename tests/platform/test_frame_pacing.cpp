// Pacing a producer of frames: the wait for the display to take the last frame and its bound,
// the frame cap's schedule and deadlines, the display's wake-up, the cap setting, and the
// headless backend, which never waits.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/frame.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using namespace std::chrono_literals;

void PublishOne(FrameSlot& slot) {
  slot.Publish(2, 2, [](uint32_t* pixels, int) { std::fill(pixels, pixels + 4, 0u); });
}

// A display thread that takes the slot's frame a moment after it starts.
std::thread TakeSoon(FrameSlot& slot) {
  return std::thread([&slot] {
    std::this_thread::sleep_for(20ms);
    slot.TakeNewest();
  });
}

// The clock moves only when the pacer sleeps or a test says so.
class FramePacing : public ::testing::Test {
 protected:
  void SetUp() override { SetClockSource(&clock_); }
  void TearDown() override { SetClockSource(nullptr); }
  VirtualClock clock_{1000};
};

TEST_F(FramePacing, WaitsForTheDisplayToTakeTheLastFrameForAtMostOneRefresh) {
  FrameSlot slot;
  FramePacer pacer;
  pacer.Configure(1000, 1000, true);
  EXPECT_EQ(pacer.Pace(slot), PaceWait::Taken);  // nothing waits to be taken
  PublishOne(slot);
  // Nobody takes it: one refresh (1 ms here), then the producer goes on.
  EXPECT_EQ(pacer.Pace(slot), PaceWait::TimedOut);
  EXPECT_TRUE(slot.HasUntaken());

  // The take ends the wait, long before a refresh of a whole second is over.
  pacer.Configure(1, 1000, true);
  std::thread display = TakeSoon(slot);
  EXPECT_EQ(pacer.Pace(slot), PaceWait::Taken);
  display.join();

  // A deadline that has come is not waited past: the take that follows is not waited for.
  PublishOne(slot);
  std::thread late = TakeSoon(slot);
  EXPECT_EQ(pacer.Pace(slot, clock_.TimeMs()), PaceWait::TimedOut);
  late.join();
}

TEST_F(FramePacing, TheCapKeepsItsScheduleStartsAfreshAfterAStallAndLetsADeadlineTakeAFramesPlace) {
  FrameSlot slot;  // the display has always taken everything
  FramePacer pacer;
  pacer.Configure(60, 50, true);  // 20 ms a frame
  struct Step {
    uint32_t workMs;                  // the frame's own time before the pacer is called
    std::optional<uint32_t> deadlineIn;  // ms after the call
    uint32_t startsAt;                // when the next frame starts
  };
  const Step steps[] = {
      {0, {}, 1000},   // the first frame starts the schedule
      {0, {}, 1020},   // a frame that costs nothing waits the cap's 20 ms
      {5, {}, 1040},   // one that costs 5 ms waits 15
      {25, {}, 1065},  // 5 ms late: no wait, the schedule is kept ...
      {0, {}, 1080},   // ... so the next one is back on it
      {100, {}, 1180}, // a stall: the schedule starts again from here
      {0, {}, 1200},
      {0, 5, 1205},    // a tick due before the next refresh: the frame waits for it ...
      {0, {}, 1240},   // ... and takes the place of the one due at 1220
      {0, 30, 1260},   // a tick due after the next refresh holds nothing back
      {0, 10, 1270},   // one due before the frame's place
      {0, {}, 1300},
  };
  for (const Step& step : steps) {
    clock_.Advance(step.workMs);
    std::optional<uint32_t> deadline;
    if (step.deadlineIn) deadline = clock_.TimeMs() + *step.deadlineIn;
    pacer.Pace(slot, deadline);
    EXPECT_EQ(clock_.TimeMs(), step.startsAt) << "after " << step.workMs << " ms of work";
  }
}

TEST_F(FramePacing, SixtyFramesASecondTakeASecondWithoutDrift) {
  FrameSlot slot;
  FramePacer pacer;
  pacer.Configure(60, 60, true);
  for (int frame = 0; frame <= 60; ++frame) pacer.Pace(slot);
  // 60 whole-millisecond periods of 16 ms would take 960 ms.
  EXPECT_GE(clock_.TimeMs(), 1999u);
  EXPECT_LE(clock_.TimeMs(), 2000u);

  pacer.Configure(60, 0, true);  // no cap
  uint32_t before = clock_.TimeMs();
  for (int frame = 0; frame < 10; ++frame) pacer.Pace(slot);
  EXPECT_EQ(clock_.TimeMs(), before);
}

TEST_F(FramePacing, APacerWithoutACapOrThatDoesNotWaitReturnsAtOnce) {
  struct Case {
    int cap;
    bool waits;
  } cases[] = {{1, false}, {0, true}};
  for (const Case& c : cases) {
    FrameSlot slot;
    PublishOne(slot);
    FramePacer pacer;
    pacer.Configure(1, c.cap, c.waits);
    std::thread display = TakeSoon(slot);  // a pacer that waited would see the take
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(pacer.Pace(slot, clock_.TimeMs() + 5), PaceWait::None);
    display.join();
  }
  EXPECT_EQ(clock_.TimeMs(), 1000u);
}

TEST(FrameSlots, WakeTheDisplayOnceForEachFrameItHasToTake) {
  FrameSlot slot;
  int wakes = 0;
  slot.SetWaker([&] { ++wakes; });
  PublishOne(slot);
  PublishOne(slot);  // replaces the first before the display came: no second wake
  EXPECT_EQ(wakes, 1);
  ASSERT_NE(slot.TakeNewest(), nullptr);
  EXPECT_FALSE(slot.HasUntaken());
  PublishOne(slot);
  EXPECT_EQ(wakes, 2);
  slot.SetWaker(nullptr);
  slot.TakeNewest();
  PublishOne(slot);
  EXPECT_EQ(wakes, 2);
}

// The display shows a frame again only when it differs from the one it took before.
TEST(FrameSlots, TellWhetherAFrameEqualsTheOneTakenBeforeIt) {
  FrameSlot slot;
  auto publish = [&](int width, uint32_t pixel) {
    slot.Publish(width, 2, [&](uint32_t* pixels, int) { std::fill(pixels, pixels + width * 2, pixel); });
  };
  struct Case {
    int width;
    uint32_t pixel;
    bool unchanged;
  } cases[] = {
      {2, 0x10, false},  // the first frame
      {2, 0x10, true},   // the same picture again
      {2, 0x20, false},  // other pixels
      {4, 0x20, false},  // another size
      {4, 0x20, true},
  };
  for (const Case& c : cases) {
    publish(c.width, c.pixel);
    bool unchanged = !c.unchanged;
    ASSERT_NE(slot.TakeNewest(&unchanged), nullptr);
    EXPECT_EQ(unchanged, c.unchanged) << c.width << " " << c.pixel;
  }
  EXPECT_EQ(slot.TakeNewest(), nullptr);
}

TEST(FrameCapSetting, IsAWholeNumberOfAtLeastZeroElseTheRefreshRate) {
  struct Case {
    const char* value;  // null: unset
    int refresh;
    int cap;
  } cases[] = {
      {nullptr, 75, 75}, {nullptr, 0, 60}, {"0", 60, 0},  {"30", 60, 30},
      {"-1", 60, 60},    {"abc", 60, 60},  {"25x", 60, 60}, {"", 144, 144},
  };
  for (const Case& c : cases) {
    if (c.value)
      setenv("RYN_FRAME_CAP", c.value, 1);
    else
      unsetenv("RYN_FRAME_CAP");
    EXPECT_EQ(FrameCapFrom(GetNumberSetting("RYN_FRAME_CAP"), c.refresh), c.cap) << (c.value ? c.value : "unset");
  }
  unsetenv("RYN_FRAME_CAP");
}

class HeadlessPacing : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetClockSource(&clock_);
  }
  void TearDown() override {
    SetClockSource(nullptr);
    unsetenv("RYN_FRAME_CAP");
    HeadlessTest::TearDown();
  }
  VirtualClock clock_{1000};
};

// Nothing takes the headless backend's frames, and its tests run on their own clock.
TEST_F(HeadlessPacing, TheHeadlessDisplayNeverWaits) {
  setenv("RYN_FRAME_CAP", "1", 1);
  Window window = MakeWindow("Game", 0, kStylePopup | kStyleScaled, 640, 400);
  std::unique_ptr<Display> display;
  ASSERT_EQ(Display::Create(PixelFormat::Rgb565, &display), DisplayResult::Ok);
  EXPECT_FALSE(display->Pacer().Waits());
  EXPECT_EQ(display->Pacer().Cap(), 1);
  ASSERT_EQ(display->SetCooperativeLevel(window, false), DisplayResult::Ok);
  std::unique_ptr<Surface> primary;
  ASSERT_EQ(display->CreatePrimary(0, &primary), DisplayResult::Ok);
  for (int frame = 0; frame < 3; ++frame) {
    primary->Fill(nullptr, 0x1234);  // a frame that nobody takes
    EXPECT_EQ(display->PaceFrames(clock_.TimeMs() + 1000), PaceWait::None);
  }
  EXPECT_EQ(clock_.TimeMs(), 1000u);
  EXPECT_EQ(headless::FrameCount(window), 3u);
}

}  // namespace
