// The twilight stand-in.
#include "shell/twilight.h"

#include "core/call_log.h"

// Only records the calls; neither the file name nor the tick is kept.
CTwilight::CTwilight(const char* fileName) { RecordCall("CTwilight(%s)", fileName); }
void CTwilight::SetTimeOfDay(int tick) { RecordCall("CTwilight::SetTimeOfDay(%d)", tick); }
