// The location and egg dialog stand-ins.
#include "editor/location_dialog.h"

#include "core/call_log.h"

void ShowLocationDialog(int x, int y, CLocationList*) { RecordCall("ShowLocationDialog(%d,%d)", x, y); }
void ShowEggDialog(int x, int y, CEggManager*) { RecordCall("ShowEggDialog(%d,%d)", x, y); }
