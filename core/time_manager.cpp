// The game clock stand-in: keeps its rates and the hour it is given.
#include "core/time_manager.h"

#include "core/call_log.h"

CTimeManager* gTimeManager = nullptr;

CTimeManager::CTimeManager(int startValue) { RecordCall("CTimeManager(%d)", startValue); }

void CTimeManager::SetRates(int ticksPerHour, int eveningSteps, int morningSteps) {
  RecordCall("CTimeManager::SetRates(%d,%d,%d)", ticksPerHour, eveningSteps, morningSteps);
  ticksPerHour_ = ticksPerHour;
  ticksLeft_ = ticksPerHour;
}

void CTimeManager::Tick() { RecordCall("CTimeManager::Tick(%d)", hour_); }
void CTimeManager::SkipHour() { RecordCall("CTimeManager::SkipHour"); }
