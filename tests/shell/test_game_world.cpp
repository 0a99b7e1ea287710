// The real start on the sample world, headless: the real managers built, then game frames that
// show the island at the leader's start point, scroll by one cell, follow the clock's light,
// the debug view, a capture and the way out with code 0.
#include <gtest/gtest.h>

#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "core/twilight.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "render/fog_map.h"
#include "render/light_manager.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"
#include "sample/sample_map.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/profiling.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "tests/support/golden.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

class GameWorld : public testsupport::GameTest {
 protected:
  void Start() {
    plat::SetClockSource(&clock_);
    StartGame();
  }
  // One game frame after the clock moved on; the picture drawn.
  testsupport::TPictureHash Frame(int ms = 10) {
    clock_.Advance(ms);
    GameFrame();
    EXPECT_TRUE(gVideoMem->Lock());
    testsupport::TPictureHash picture = testsupport::HashSurface16(
        gVideoMem->GetBuffer(), gScreenWidth, gScreenHeight, gVideoMem->GetPitch());
    gVideoMem->Unlock();
    return picture;
  }
  void Press(int vk) {
    plat::headless::PressKey(vk, gMainWindow.load());
    Pump();
  }
  plat::VirtualClock clock_{100000};
};

TEST_F(GameWorld, TheRealStartBuildsTheManagersAndShowsTheIslandAtTheStartPoint) {
  PutSampleWorld();
  Start();
  // The real classes, not their stand-ins, were built by the loading rows.
  EXPECT_TRUE(
      InOrder({"CTwilight(gradsmal.tga)", "CTimeManager(0)", "CTimeManager::SetRates(1800,10,10)",
               "CPlayerController(1,0)", "StartSinglePlayer"}));
  ASSERT_TRUE(gTwilight && gTwilight->HasRamp());
  // The view is centred on the party's leader, the hero standing at "start".
  const CNpc* hero = gNpcManager->GetNpc(0);
  const int startViewX = hero->x - gScreenWidth / 2, startViewY = hero->y - gScreenHeight / 2;
  EXPECT_EQ(gPlayer->viewX, startViewX);
  EXPECT_EQ(gPlayer->viewY, startViewY);
  ASSERT_TRUE(gMap->IsWindowLoaded());
  EXPECT_GT(gObjectManager->GetObjectCount(), 0);
  // The view lies inside the loaded window, with room to scroll.
  EXPECT_GE(gPlayer->viewX - gMap->GetWindowX(), 0);
  EXPECT_LT(gPlayer->viewX - gMap->GetWindowX() + gScreenWidth, gMap->GetWindowWidth() * 64);

  testsupport::TPictureHash first = Frame();

  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "first frame at the start point", first));
  // Something is drawn: the first frame is not one colour.
  ASSERT_TRUE(gVideoMem->Lock());
  const uint16_t* pixels = reinterpret_cast<const uint16_t*>(gVideoMem->GetBuffer());
  int differing = 0;
  for (int i = 1; i < gScreenWidth * 100; ++i) differing += pixels[i] != pixels[0];
  gVideoMem->Unlock();
  EXPECT_GT(differing, 1000);

  // Right arrow: one cell on; the window stays, the picture changes.
  const int windowX = gMap->GetWindowX();
  Press(plat::kVkRight);
  EXPECT_EQ(gPlayer->viewX, startViewX + 64);
  EXPECT_EQ(gMap->GetWindowX(), windowX);
  testsupport::TPictureHash scrolled = Frame();
  EXPECT_NE(scrolled.Text(), first.Text());
  EXPECT_TRUE(testsupport::MatchesGolden(__FILE__, "scrolled one cell right", scrolled));
  Press(plat::kVkLeft);
  EXPECT_EQ(gPlayer->viewX, startViewX);
}

TEST_F(GameWorld, TheViewMovesTheWindowOnlyWhenItLeavesIt) {
  PutSampleWorld();
  Start();
  const int windowX = gMap->GetWindowX(), windowY = gMap->GetWindowY();
  const int spanX = gMap->GetWindowWidth() * 64 - gScreenWidth;
  // Just inside the window's right end: the window stays.
  const int inside = windowX + spanX - 1;
  gPlayer->SetViewPosition(inside, gPlayer->viewY);
  EXPECT_EQ(gMap->GetWindowX(), windowX);
  // One pixel further: the window is centred on the view again.
  gPlayer->SetViewPosition(inside + 1, gPlayer->viewY);
  EXPECT_EQ(gMap->GetWindowX(), (inside + 1 - spanX / 2) / 64 * 64);
  EXPECT_EQ(gMap->GetWindowY(), windowY);
  // The view is held on the plane.
  gPlayer->SetViewPosition(-500, -500);
  EXPECT_EQ(gPlayer->viewX, 0);
  EXPECT_EQ(gPlayer->viewY, 0);
  EXPECT_EQ(gMap->GetWindowX(), 0);
  gPlayer->SetViewPosition(1 << 20, 1 << 20);
  EXPECT_EQ(gPlayer->viewX, 32768 - 64);
  EXPECT_EQ(gPlayer->viewY, 65536 - 64);
  Frame();
}

// The clock's hours and the ambient light the twilight gives at them.
TEST_F(GameWorld, TheHoursPassWithTheirLight) {
  PutSampleWorld();
  Start();
  ASSERT_EQ(gTimeManager->GetHour(), 7);
  CLightManager* lights = gSpriteEngine->GetLightManager();
  // With 1800 ticks an hour a step of the dawn and dusk ramps lasts 164 ticks: the ramp's
  // first entry of an hour is taken only once the index moves off the one held before it.
  struct Step {
    int skips;  // hours skipped with F9 before the check
    int ticks;  // further ticks of the clock
    int hour;
    int state;
    int mode;
    int index;
  } steps[] = {
      {0, 0, 7, 2, kAmbientObject, 0},        // night
      {1, 0, 8, 1, kAmbientObject, 0},        // dawn's first tick: the night's light holds
      {0, 900, 8, 1, kAmbientColour, 145},    // half through dawn: 320 x 5 / 11
      {1, 0, 9, 1, kAmbientColour, 320},      // the day's first tick is the ramp's end
      {0, 10, 9, 0, kAmbientFull, 320},       // day
      {11, 900, 20, 1, kAmbientColour, 465},  // half through dusk
      {2, 0, 22, 2, kAmbientObject, 0},       // night
  };
  for (const Step& s : steps) {
    for (int i = 0; i < s.skips; ++i) {
      Press(plat::kVkF9);
      Frame(60);  // the tick that ends the hour
    }
    Frame(60);  // a tick inside the new hour lights it
    for (int i = 0; i < s.ticks; ++i) gTimeManager->Tick();
    EXPECT_EQ(gTimeManager->GetHour(), s.hour);
    EXPECT_EQ(gTwilight->GetRampIndex(), s.index) << s.hour;
    EXPECT_EQ(gTwilight->GetState(), s.state) << s.hour;
    EXPECT_EQ(lights->GetAmbientMode(), s.mode) << s.hour;
  }
  // The schedule's notices came on the way.
  int lunch = 0, bed = 0;
  for (const auto& box : plat::ShownBoxes()) {
    lunch += box.text == "All right, lunch time !!!";
    bed += box.text == "Everybody to their beds, NOW !";
  }
  EXPECT_EQ(lunch, 1);
  EXPECT_EQ(bed, 1);
}

// The options record's lights 0 holds the ambient at full light whatever the hour; shroud 0
// reveals the whole fog map. One start a test.
class GameOptions : public GameWorld, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GameOptions, LightsAndShroudFromTheOptions) {
  const auto [lightsOn, shroud] = GetParam();
  PutSampleWorld();
  std::vector<int32_t> fields = OptionsFields();
  fields[2] = lightsOn;
  fields[5] = shroud;
  PutOptions(fields);
  Start();
  Frame(60);
  CLightManager* lights = gSpriteEngine->GetLightManager();
  EXPECT_EQ(lights->GetLighting(), lightsOn);
  // 7 o'clock is night: only with the lights does the night's mode hold.
  EXPECT_EQ(lights->GetAmbientMode(), lightsOn ? kAmbientObject : kAmbientFull);
  EXPECT_EQ(gSpriteEngine->GetFogMap()->GetCell(100, 100) != 0, shroud != 0);
  plat::headless::PressKey(plat::kVkEscape, gMainWindow.load());
  EXPECT_EQ(MainLoop(), 0);
}
INSTANTIATE_TEST_SUITE_P(Options, GameOptions,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 1}, std::pair{0, 1}));

TEST_F(GameWorld, DebugViewCaptureAndEscape) {
  PutSampleWorld();
  Start();
  Frame();
  ClearRecordedCalls();
  Press(plat::kVkF3);
  Frame();
  EXPECT_EQ(gDebugView, 1);
  EXPECT_FALSE(Calls({"CMap::DrawObjectBoxes"}).empty());
  Press(plat::kVkF3);
  EXPECT_EQ(gDebugView, 0);
  Press(plat::kVkF12);
  Frame();
  EXPECT_EQ(gCaptureRequested, 0);
  EXPECT_TRUE(plat::FileExists(CaptureName(0))) << CaptureName(0);
  Press(plat::kVkEscape);
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().back().caption, "Message");
  EXPECT_EQ(MainLoop(), 0);
}

}  // namespace
