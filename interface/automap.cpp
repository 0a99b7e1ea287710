// The automap stand-in: takes no keys and never closes by itself.
#include "interface/automap.h"

#include "core/call_log.h"

// Logs calls with their coordinates, keys or sizes through RecordCall and keeps no state, so
// results are the same whatever the input. The pixel buffer and cursor given to Draw are left
// untouched.
CAutoMap* gAutomap = nullptr;

CAutoMap::CAutoMap(int is565) { RecordCall("CAutoMap(%d)", is565); }
CAutoMap::~CAutoMap() { RecordCall("~CAutoMap"); }
int CAutoMap::KeyDown(int key) {
  RecordCall("CAutoMap::KeyDown(%d)", key);
  return 0;
}
int CAutoMap::KeyUp(int key) {
  RecordCall("CAutoMap::KeyUp(%d)", key);
  return 0;
}
void CAutoMap::Draw(uint8_t*, int width, int height, CMouseCursor*) { RecordCall("CAutoMap::Draw(%d,%d)", width, height); }
void CAutoMap::Tick() { RecordCall("CAutoMap::Tick"); }
// Never gives 2, so no click tells the caller to close the automap.
int CAutoMap::Click(int x, int y, int release) {
  RecordCall("CAutoMap::Click(%d,%d,%d)", x, y, release);
  return 0;
}
void CAutoMap::MouseMove(int x, int y) { RecordCall("CAutoMap::MouseMove(%d,%d)", x, y); }
