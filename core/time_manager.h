// CTimeManager: the game clock of ticks, hours and days (a stand-in until the clock is built).
#pragma once

class CTimeManager {
 public:
  explicit CTimeManager(int startValue);
  // Ticks per hour and the twilight's evening and morning steps less one.
  void SetRates(int ticksPerHour, int eveningSteps, int morningSteps);
  void Tick();
  void SkipHour();

  int GetHour() const { return hour_; }
  void SetHour(int hour) { hour_ = hour; }
  int GetDay() const { return day_; }
  int GetTicksLeft() const { return ticksLeft_; }
  int GetTicksPerHour() const { return ticksPerHour_; }

 private:
  int ticksLeft_ = 0;
  int day_ = 0;
  int hour_ = 0;
  int ticksPerHour_ = 0;
};

// The game clock, made by the loading sequence (null until then).
extern CTimeManager* gTimeManager;
