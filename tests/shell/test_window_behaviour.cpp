// The game window as a player meets it: the windowed window's opening size and resizing, the
// loading screen published once and whole per redraw, the rows below the play area cleared
// when loading ends, and the main loop's rest, which never runs past the next logic tick.
#include <gtest/gtest.h>

#include <optional>

#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog.h"
#include "platform/frame.h"
#include "platform/headless/headless.h"
#include "platform/pixels.h"
#include "platform/window.h"
#include "render/screen_dissolve.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/loading_screen.h"
#include "shell/options.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "tests/support/bmp_file.h"

namespace {

bool SameSize(plat::Size a, plat::Size b) { return a.width == b.width && a.height == b.height; }

TEST(OpeningSize, IsTheLargestWholeMultipleOfTheScreenThatFitsTheWorkArea) {
  struct Case {
    plat::Size workArea;
    int playHeight;
    plat::Size opening;
  } cases[] = {
      {{1024, 768}, 480, {640, 480}},    {{1280, 1024}, 480, {1280, 960}},
      {{1920, 1050}, 480, {1280, 960}},  // a panel took 30 of the desktop's 1080 rows
      {{2560, 1440}, 480, {1920, 1440}}, {{3840, 2160}, 400, {2560, 1600}},  // an 80-row panel below
      {{1900, 1400}, 480, {1280, 960}},  // too narrow for three times
      {{600, 400}, 480, {640, 480}},     // once, however small
  };
  for (const Case& c : cases) {
    plat::Size got = OpeningClientSize(c.workArea, 640, c.playHeight);
    EXPECT_TRUE(SameSize(got, c.opening)) << c.workArea.width << "x" << c.workArea.height << " gave " << got.width
                                          << "x" << got.height;
  }
}

class WindowBehaviour : public testsupport::GameTest {
 protected:
  // The options record's debug mode (1 windowed, 0 full screen) and panel height, then the
  // start-up's display step with the OPTIONS dialog answered.
  void SetUpDisplay(int windowed, int panelHeight) {
    PutOptions({0, windowed, 0, 1, 0, 0, 0, 0, 0, panelHeight});
    plat::QueueDialogScript("OPTIONS", {{plat::DialogAction::Kind::Press, 1, 0, ""}});
    SetupOptionsAndDisplay(nullptr);
  }
};

TEST_F(WindowBehaviour, TheWindowedGameOpensScaledUpAndKeepsItsLogicalClientWhenResized) {
  plat::headless::SetDesktopSize({1920, 1080});
  SetUpDisplay(1, 80);
  plat::Window window = gMainWindow.load();
  EXPECT_TRUE(SameSize(plat::headless::RealSize(window), {1280, 800}));
  EXPECT_TRUE(SameSize(plat::ClientSize(window), {640, 400}));
  plat::headless::Resize(window, {1000, 700});
  Pump();
  EXPECT_TRUE(SameSize(plat::ClientSize(window), {640, 400}));
  EXPECT_TRUE(SameSize(plat::headless::RealSize(window), {1000, 700}));
}

// The loading pictures: a green screen picture and grey corner pictures.
class LoadingPictures : public WindowBehaviour {
 protected:
  void SetUp() override {
    WindowBehaviour::SetUp();
    ASSERT_TRUE(plat::MakeFolder("setup"));
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(testsupport::PutBmp("setup/" + std::to_string(i) + ".bmp", 16, 16, [](int, int) { return 0x505050u; }));
    ASSERT_TRUE(testsupport::PutBmp("tscherm.bmp", 64, 48, [](int, int) { return 0x00FF00u; }));
  }
  static uint32_t Shown(int r, int g, int b) {
    return plat::ExpandPixel(plat::PixelFormat::Rgb565, plat::PackPixel(plat::PixelFormat::Rgb565, r, g, b));
  }
  static plat::Frame LastFrame() {
    plat::Frame frame;
    EXPECT_TRUE(plat::headless::LastFrame(gMainWindow.load(), &frame));
    return frame;
  }
};

TEST_F(LoadingPictures, EachRedrawIsPublishedOnceAndWhole) {
  SetUpDisplay(1, 0);
  StartLoadingScreen(nullptr);
  plat::Window window = gMainWindow.load();
  for (const char* status : {"Loading map", "Loading traps", "Loading player"}) {
    uint64_t before = plat::headless::FrameCount(window);
    SetLoadingStatus(status);
    RedrawLoadingScreen();
    EXPECT_EQ(plat::headless::FrameCount(window), before + 1) << status;
    // The one frame holds the picture, the corner picture and the status line.
    plat::Frame frame = LastFrame();
    EXPECT_EQ(frame.At(479, 319), Shown(0, 255, 0));
    EXPECT_EQ(frame.At(500, 400), Shown(0x50, 0x50, 0x50));
    EXPECT_EQ(frame.At(0, 380), Shown(0, 0, 255));
  }
}

TEST_F(LoadingPictures, TheRowsBelowThePlayAreaTurnBlackWhenLoadingEnds) {
  SetUpDisplay(0, 80);  // full screen: a 640 x 480 primary over a play area of 400 rows
  StartLoadingScreen(nullptr);
  RedrawLoadingScreen();
  plat::Frame frame = LastFrame();
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(frame.At(10, 450), Shown(0, 255, 0));  // the picture is stretched over the screen
  EndLoadingScreen();
  frame = LastFrame();
  for (int y : {400, 450, 479}) EXPECT_EQ(frame.At(10, y), 0u) << y;
  // The play area keeps the loading picture until the first frame of the game.
  EXPECT_EQ(frame.At(10, 399), Shown(0, 255, 0));
}

// A started game on a clock that moves only when told.
class RestBetweenFrames : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    plat::SetClockSource(&clock_);
    PutSampleWorld();
    StartGame();
  }
  plat::VirtualClock clock_{100000};
};

TEST_F(RestBetweenFrames, TheLoopRestsNoLongerThanUntilTheNextTickIsDue) {
  GameFrame();
  clock_.Advance(60);
  GameFrame();
  ASSERT_TRUE(TickedLastFrame());
  std::optional<uint32_t> due = NextTickDue();
  ASSERT_TRUE(due);
  EXPECT_EQ(*due, clock_.TimeMs() + 51);
  // A frame a millisecond before the due time does not tick; one at it does.
  clock_.Advance(*due - 1 - clock_.TimeMs());
  GameFrame();
  EXPECT_FALSE(TickedLastFrame());
  clock_.Advance(1);
  GameFrame();
  EXPECT_TRUE(TickedLastFrame());

  // Nothing is due while a dissolve runs, nor in the world editor.
  gDissolve = new CScreenDissolve(nullptr, 640, 480, 0);
  EXPECT_FALSE(NextTickDue());
  delete gDissolve;
  gDissolve = nullptr;
  gMode = kModeWorldEditor;
  EXPECT_FALSE(NextTickDue());
  gMode = kModeGame;
}

}  // namespace
