// The location list stand-in.
#include "world/location_list.h"

#include "core/call_log.h"

CLocationList* gLocations = nullptr;

CLocationList::CLocationList(const char* fileName, CCellManager*) { RecordCall("CLocationList(%s)", fileName); }
void CLocationList::DrawNames(int viewX, int viewY) { RecordCall("CLocationList::DrawNames(%d,%d)", viewX, viewY); }
