// The game clock: hours of ticks, days of hours, the day schedule.
#include "core/time_manager.h"

#include "characters/alert_board.h"
#include "core/call_log.h"
#include "core/message_box.h"
#include "core/twilight.h"

// Turns calls of Tick into a calendar: ticksLeft_ counts down from ticksPerHour_, and when it runs
// out the hour moves on, at midnight the day too, and StartHour announces what the new hour
// brings. SetRates has to come first, since it fills the countdown. The twilight and the message
// board are globals that may still be null, so each use tests them.
CTimeManager* gTimeManager = nullptr;

namespace {
constexpr int kLastHour = 23;
constexpr int kLastDay = 365;
constexpr int kSleepHours = 8;

// An alert of the day schedule: for the characters of alignment 0, living the ticks.
void PostScheduleAlert(int kind, int timeToLive, int value1 = 0, int value2 = 0) {
  if (!gMessageBoard) return;
  TAlert alert;
  alert.kind = kind;
  alert.timeToLive = timeToLive;
  alert.alignment = 0;
  alert.value1 = value1;
  alert.value2 = value2;
  gMessageBoard->Post(alert);
}
}  // namespace

CTimeManager::CTimeManager(int startValue) : startValue_(startValue) {
  RecordCall("CTimeManager(%d)", startValue);
}

void CTimeManager::SetRates(int ticksPerHour, int eveningSteps, int morningSteps) {
  RecordCall("CTimeManager::SetRates(%d,%d,%d)", ticksPerHour, eveningSteps, morningSteps);
  ticksPerHour_ = ticksPerHour;
  // Restarts the current hour at full length; hour_ and day_ stay as they are.
  ticksLeft_ = ticksPerHour;
  if (gTwilight) gTwilight->SetRates(ticksPerHour, eveningSteps, morningSteps);
}

void CTimeManager::Tick() {
  RecordCall("CTimeManager::Tick(%d)", hour_);
  // Comes before the countdown, so an hour's first tick has offset 0: at 100 ticks per hour, hour
  // 8 with 100 left gives 800, with 1 left 899.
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
      PostScheduleAlert(kAlertLunch, ticksPerHour_ - 1);
      break;
    case 21:
      NoticeBox("It's bedtime people. Kill those lights !!!");
      PostScheduleAlert(kAlertKillLights, ticksPerHour_ - 1);
      break;
    case 22:
      NoticeBox("Everybody to their beds, NOW !");
      // Eight hours from 22 reach 6 the next morning; value2 keeps the day the night began,
      // although day_ moves on at midnight.
      PostScheduleAlert(kAlertSleep, kSleepHours * ticksPerHour_, kSleepHours * ticksPerHour_, day_);
      break;
    default:
      break;
  }
}

void CTimeManager::SkipHour() {
  RecordCall("CTimeManager::SkipHour");
  if (ticksLeft_ <= 1) return;
  // Ages the alerts by the ticks left out, so they do not outlast their hours: with 40 left they
  // age by 39, and the next Tick counts the last one.
  if (gMessageBoard) gMessageBoard->Age(ticksLeft_ - 1);
  ticksLeft_ = 1;
}
