// The game clock: hours of ticks, days of hours, the day schedule.
#include "core/time_manager.h"

#include "characters/alert_board.h"
#include "core/call_log.h"
#include "core/message_box.h"
#include "core/twilight.h"

CTimeManager* gTimeManager = nullptr;

namespace {
constexpr int kLastHour = 23;
constexpr int kLastDay = 365;
// Alert kinds of the day schedule.
constexpr int kAlertLunch = 8;
constexpr int kAlertBedtime = 5;
constexpr int kAlertSleep = 6;
constexpr int kEverybody = -1;
}  // namespace

CTimeManager::CTimeManager(int startValue) : startValue_(startValue) {
  RecordCall("CTimeManager(%d)", startValue);
}

void CTimeManager::SetRates(int ticksPerHour, int eveningSteps, int morningSteps) {
  RecordCall("CTimeManager::SetRates(%d,%d,%d)", ticksPerHour, eveningSteps, morningSteps);
  ticksPerHour_ = ticksPerHour;
  ticksLeft_ = ticksPerHour;
  if (gTwilight) gTwilight->SetRates(ticksPerHour, eveningSteps, morningSteps);
}

void CTimeManager::Tick() {
  RecordCall("CTimeManager::Tick(%d)", hour_);
  if (gTwilight) gTwilight->SetTimeOfDay(hour_ * ticksPerHour_ + ticksPerHour_ - ticksLeft_);
  ++totalTicks_;
  if (--ticksLeft_ > 0) return;
  ticksLeft_ = ticksPerHour_;
  if (++hour_ > kLastHour) {
    hour_ = 0;
    if (++day_ > kLastDay) {
      NoticeBox("Happy newyear !!!");
      day_ = 0;
    }
  }
  StartHour();
}

void CTimeManager::StartHour() {
  switch (hour_) {
    case 12:
      NoticeBox("All right, lunch time !!!");
      if (gMessageBoard) gMessageBoard->Post(kAlertLunch, kEverybody, kEverybody, ticksPerHour_ - 1, 0, 0);
      break;
    case 21:
      NoticeBox("It's bedtime people. Kill those lights !!!");
      if (gMessageBoard) gMessageBoard->Post(kAlertBedtime, kEverybody, kEverybody, ticksPerHour_ - 1, 0, 0);
      break;
    case 22:
      NoticeBox("Everybody to their beds, NOW !");
      if (gMessageBoard) {
        gMessageBoard->Post(kAlertSleep, kEverybody, kEverybody, 8 * ticksPerHour_, 8 * ticksPerHour_, day_);
      }
      break;
    default:
      break;
  }
}

void CTimeManager::SkipHour() {
  RecordCall("CTimeManager::SkipHour");
  if (ticksLeft_ <= 1) return;
  if (gMessageBoard) gMessageBoard->Age(ticksLeft_ - 1);
  ticksLeft_ = 1;
}
