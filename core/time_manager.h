// CTimeManager: the game clock. It counts logic ticks into hours and days, posts the day
// schedule's alerts to the message board and drives the twilight.
#pragma once

class CTimeManager {
 public:
  // Every counter starts at 0; the start value is kept but not used.
  explicit CTimeManager(int startValue);
  // Ticks per hour, and the twilight's evening and morning steps less one.
  void SetRates(int ticksPerHour, int eveningSteps, int morningSteps);
  // One logic tick: lights the time of day, then counts the tick.
  void Tick();
  // Ends the current hour at the next tick (a developer key).
  void SkipHour();

  int GetHour() const { return hour_; }
  void SetHour(int hour) { hour_ = hour; }
  int GetDay() const { return day_; }
  void SetDay(int day) { day_ = day; }
  int GetTicksLeft() const { return ticksLeft_; }
  void SetTicksLeft(int ticks) { ticksLeft_ = ticks; }
  int GetTicksPerHour() const { return ticksPerHour_; }
  int GetTotalTicks() const { return totalTicks_; }

 private:
  // The schedule's notice and alert when an hour begins.
  void StartHour();

  int ticksLeft_ = 0;
  int day_ = 0;
  int hour_ = 0;
  int ticksPerHour_ = 0;
  int totalTicks_ = 0;
  int startValue_ = 0;
};

// The game clock, made by the loading sequence (null until then).
extern CTimeManager* gTimeManager;
