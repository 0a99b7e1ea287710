// The real game, headless on the sample world: it starts with sound (or says "No Sound" and goes
// on when the output is refused), the chest's object sound goes to a 3-D buffer at its point's
// gains, and F12's beep is a tone in the recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/headless/headless_sound.h"
#include "platform/input.h"
#include "shell/game_globals.h"
#include "shell/window_procs.h"
#include "shell/winmain.h"
#include "sound/sound_channels.h"
#include "sound/sound_manager.h"
#include "tests/shell/game_fixture.h"

namespace {

class GameSound : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    plat::headless::ResetSound();
    PutFirstStartWorld();
  }
  void TearDown() override {
    plat::headless::ResetSound();
    GameTest::TearDown();
  }
  bool Shown(const char* text) {
    std::vector<std::string> texts = BoxTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(GameSound, StartsWithSoundAndTheChestAndBeepAreHeard) {
  StartGame();
  EXPECT_FALSE(Shown("No Sound"));
  ASSERT_TRUE(gSoundManager);
  ASSERT_TRUE(gSoundManager->SoundOn());
  // The chest's open sound, as object use plays it: renderer-space point 2 units to the right.
  gSoundManager->SetListener(0, 0, 0);
  plat::headless::ClearSoundCalls();
  gSoundManager->PlayObjectSound(1003, 3, 0, 400, 0, 0);
  std::vector<std::string> calls = plat::headless::SoundCalls();
  EXPECT_NE(
      std::find_if(calls.begin(), calls.end(),
                   [](const std::string& c) { return c.rfind("create flags 0x12 ", 0) == 0; }),
      calls.end());
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& c) {
                           return c.find("position3d") == 0 &&
                                  c.find(" 2 0 0") != std::string::npos;
                         }),
            calls.end());
  // F12: the beep's tone.
  plat::headless::ClearSoundRecording();
  int before = plat::BeepCount();
  MainWndProc(gMainWindow.load(), plat::kMsgKeyDown, plat::kVkF12, 1);
  EXPECT_EQ(plat::BeepCount(), before + 1);
  plat::SleepMs(300);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  int peak = 0;
  for (int16_t v : out) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GE(peak, 8000);
}

TEST_F(GameSound, ARefusedOutputSaysNoSoundAndTheGameGoesOn) {
  plat::headless::RefuseSoundOutput(true);
  StartGame();
  EXPECT_TRUE(Shown("No Sound"));
  ASSERT_TRUE(gSoundManager);
  EXPECT_FALSE(gSoundManager->SoundOn());
  gSoundManager->PlaySampleByName("multi\\sound4.wav");
  gSoundManager->PlayObjectSound(1003, 3, 0, 400, 0, 0);
  EXPECT_TRUE(plat::headless::SoundCalls().empty());
}

}  // namespace
