// The twilight stand-in.
#include "core/twilight.h"

#include "core/call_log.h"

CTwilight* gTwilight = nullptr;

CTwilight::CTwilight(const char* fileName) { RecordCall("CTwilight(%s)", fileName); }
void CTwilight::SetTimeOfDay(int tick) { RecordCall("CTwilight::SetTimeOfDay(%d)", tick); }
