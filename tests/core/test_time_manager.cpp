// The game clock and the twilight: hours and days, the day schedule, the developer's hour skip,
// and the ambient light through a day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/alert_board.h"
#include "core/call_log.h"
#include "core/targa.h"
#include "core/time_manager.h"
#include "core/twilight.h"
#include "platform/dialogs/msgbox.h"
#include "render/sprite_engine.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kTicksPerHour = 1800;

std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const auto& box : plat::ShownBoxes()) texts.push_back(box.text);
  return texts;
}

std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  std::vector<std::string> calls;
  for (const auto& call : RecordedCalls()) {
    if (call.rfind(prefix, 0) == 0) calls.push_back(call);
  }
  return calls;
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearShownBoxes();
    gMessageBoard = &board_;
    gTwilight = nullptr;
    clock_.SetRates(kTicksPerHour, 10, 10);
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    gMessageBoard = nullptr;
  }
  // The board's alerts as "kind sender alignment ttl value1 value2", oldest first.
  std::vector<std::string> Alerts() const {
    std::vector<std::string> alerts;
    for (int i = 0; i < board_.GetCount(); ++i) {
      const TAlert& a = board_.GetAlert(i);
      alerts.push_back(std::to_string(a.kind) + " " + std::to_string(a.sender) + " " + std::to_string(a.alignment) + " " +
                       std::to_string(a.timeToLive) + " " + std::to_string(a.value1) + " " + std::to_string(a.value2));
    }
    return alerts;
  }

  CAlertBoard board_;
  CTimeManager clock_{0};
};

TEST_F(ClockTest, TicksMakeHoursAndHoursMakeDays) {
  for (int i = 0; i < kTicksPerHour - 1; ++i) clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 0);
  EXPECT_EQ(clock_.GetTicksLeft(), 1);
  clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 1);
  EXPECT_EQ(clock_.GetTicksLeft(), kTicksPerHour);
  EXPECT_EQ(clock_.GetTotalTicks(), kTicksPerHour);

  clock_.SetHour(23);
  plat::ClearShownBoxes();
  for (int i = 0; i < kTicksPerHour; ++i) clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 0);
  EXPECT_EQ(clock_.GetDay(), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ClockTest, TheLastHourOfTheYearStartsANewYearWithoutAnAlert) {
  // Day 365, hour 23, one tick left.
  for (int day = 0; day < 365; ++day) {
    clock_.SetHour(23);
    for (int i = 0; i < kTicksPerHour; ++i) clock_.Tick();
  }
  ASSERT_EQ(clock_.GetDay(), 365);
  clock_.SetHour(23);
  for (int i = 0; i < kTicksPerHour - 1; ++i) clock_.Tick();
  plat::ClearShownBoxes();
  ClearRecordedCalls();
  clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 0);
  EXPECT_EQ(clock_.GetDay(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Happy newyear !!!"});
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(ClockTest, TheDaySchedulePostsItsAlerts) {
  struct Case {
    int hour;
    const char* notice;
    std::string alert;  // kind, sender, alignment, time to live, values 1 and 2
  };
  const std::vector<Case> cases = {
      {12, "All right, lunch time !!!", "8 -1 0 1799 0 0"},
      {21, "It's bedtime people. Kill those lights !!!", "5 -1 0 1799 0 0"},
      {22, "Everybody to their beds, NOW !", "6 -1 0 14400 14400 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    clock_.SetHour(c.hour - 1);
    while (clock_.GetTicksLeft() > 1) clock_.Tick();  // to the hour's last tick
    plat::ClearShownBoxes();
    board_.RemoveFrom(-1, -1);
    clock_.Tick();
    ASSERT_EQ(clock_.GetHour(), c.hour);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.notice});
    EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
  }
  // Another hour passes in silence.
  plat::ClearShownBoxes();
  board_.RemoveFrom(-1, -1);
  for (int i = 0; i < kTicksPerHour; ++i) clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 23);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(ClockTest, SkipHourAgesTheBoardAndEndsTheHourAtTheNextTick) {
  clock_.SetHour(5);
  for (int i = 0; i < 100; ++i) clock_.Tick();
  // Alerts living 1699 ticks or less go with the rest of the hour; longer ones are aged.
  for (int ttl : {1699, 1700, -1}) {
    TAlert alert;
    alert.timeToLive = ttl;
    board_.Post(alert);
  }
  clock_.SkipHour();
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"0 -1 -1 1 0 0", "0 -1 -1 -1 0 0"}));
  EXPECT_EQ(clock_.GetTicksLeft(), 1);
  clock_.Tick();
  EXPECT_EQ(clock_.GetHour(), 6);

  // With one tick left nothing changes.
  for (int i = 0; i < kTicksPerHour - 1; ++i) clock_.Tick();
  clock_.SkipHour();
  EXPECT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(board_.GetAlert(0).timeToLive, 1);
  EXPECT_EQ(clock_.GetTicksLeft(), 1);
  EXPECT_EQ(clock_.GetHour(), 6);
}

// The twilight over a ramp whose entry i has the blue byte i % 256, green i / 256 and red 7.
class TwilightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> pixels(CTwilight::kRampSize * 3);
    for (int i = 0; i < CTwilight::kRampSize; ++i) {
      pixels[i * 3] = static_cast<uint8_t>(i % 256);
      pixels[i * 3 + 1] = static_cast<uint8_t>(i / 256);
      pixels[i * 3 + 2] = 7;
    }
    ASSERT_EQ(SaveTarga(pixels.data(), CTwilight::kRampSize, 1, "ramp.tga"), 0);
    twilight_ = std::make_unique<CTwilight>("ramp.tga");
    twilight_->SetSpriteEngine(&engine_);
    twilight_->SetRates(kTicksPerHour, 10, 10);
    SetCallRecording(true);
  }
  void TearDown() override { SetCallRecording(false); }

  // The ambient calls made by lighting one tick of the day.
  std::vector<std::string> Light(int tick) {
    ClearRecordedCalls();
    twilight_->SetTimeOfDay(tick);
    return CallsStartingWith("CSpriteEngine::SetAmbient");
  }
  static std::string Ramp(int index) {
    char text[96];
    std::snprintf(text, sizeof text, "CSpriteEngine::SetAmbient(1,%g,%g,%g)", 7 / 256.0f, (index / 256) / 256.0f,
                  (index % 256) / 256.0f);
    return text;
  }

  testsupport::TempFolder folder_;
  CSpriteEngine engine_{640, 480, 1, 0};
  std::unique_ptr<CTwilight> twilight_;
};

TEST_F(TwilightTest, ADayOfLight) {
  const int hour = kTicksPerHour;
  EXPECT_EQ(Light(3 * hour), std::vector<std::string>{"CSpriteEngine::SetAmbient(2,0,0,0)"});
  EXPECT_EQ(twilight_->GetState(), 2);
  EXPECT_TRUE(Light(4 * hour).empty());  // still night: no new call

  // Exactly at dawn start: state 1 at index 0, which the night already holds.
  EXPECT_TRUE(Light(8 * hour).empty());
  EXPECT_EQ(twilight_->GetState(), 1);
  EXPECT_EQ(twilight_->GetRampIndex(), 0);
  // Eleven steps through the hour: step k at 320 k / 11.
  EXPECT_EQ(Light(8 * hour + hour / 2), std::vector<std::string>{Ramp(320 * 5 / 11)});
  EXPECT_TRUE(Light(8 * hour + hour / 2 + 1).empty());  // same step
  // Exactly at day start: still dawn, at the ramp's middle.
  EXPECT_EQ(Light(9 * hour), std::vector<std::string>{Ramp(320)});
  EXPECT_EQ(twilight_->GetState(), 1);
  EXPECT_EQ(Light(9 * hour + 1), std::vector<std::string>{"CSpriteEngine::SetAmbient(0,1,1,1)"});
  EXPECT_EQ(twilight_->GetState(), 0);
  EXPECT_TRUE(Light(15 * hour).empty());

  EXPECT_EQ(Light(20 * hour + hour / 2), std::vector<std::string>{Ramp(320 + 320 * 5 / 11)});
  // The last tick of dusk would take the entry past the ramp; it takes the last one.
  EXPECT_EQ(Light(21 * hour), std::vector<std::string>{Ramp(639)});
  EXPECT_EQ(Light(21 * hour + 1), std::vector<std::string>{"CSpriteEngine::SetAmbient(2,0,0,0)"});
}

TEST_F(TwilightTest, AMissingOrShortRampIsNotReported) {
  plat::ClearShownBoxes();
  std::vector<uint8_t> half(18 + 900, 0);
  ASSERT_TRUE(plat::WriteWholeFile("short.tga", half.data(), half.size()));
  for (const char* name : {"missing.tga", "short.tga"}) {
    CTwilight twilight(name);
    EXPECT_FALSE(twilight.HasRamp()) << name;
  }
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(TwilightTest, RatesWithoutStepsLightNoRamp) {
  // Rates a peer sent: no steps would divide by zero.
  twilight_->SetRates(kTicksPerHour, -1, -1);
  EXPECT_TRUE(Light(8 * kTicksPerHour + 10).empty());
  twilight_->SetRates(0, 10, 10);
  Light(100);
  EXPECT_EQ(twilight_->GetState(), 2);
}

TEST_F(ClockTest, TheClockDrivesTheTwilight) {
  CTwilight twilight("none.tga");
  gTwilight = &twilight;
  clock_.SetRates(kTicksPerHour, 10, 10);  // the twilight takes the clock's rates
  clock_.SetHour(7);
  clock_.Tick();
  EXPECT_EQ(twilight.GetState(), 2);
  // Half past eight: the sixth of the dawn's eleven steps.
  clock_.SetHour(8);
  while (clock_.GetTicksLeft() > kTicksPerHour / 2) clock_.Tick();
  clock_.Tick();
  EXPECT_EQ(twilight.GetState(), 1);
  EXPECT_EQ(twilight.GetRampIndex(), 320 * 5 / 11);
  gTwilight = nullptr;
}

}  // namespace
