// The screen dissolve stand-in.
#include "render/screen_dissolve.h"

#include "core/call_log.h"

CScreenDissolve* gDissolve = nullptr;

CScreenDissolve::CScreenDissolve(const uint8_t*, int width, int height, int extraPixels) {
  RecordCall("CScreenDissolve(%d,%d,%d)", width, height, extraPixels);
}
CScreenDissolve::~CScreenDissolve() { RecordCall("~CScreenDissolve"); }
void CScreenDissolve::Step(uint8_t*) { RecordCall("CScreenDissolve::Step"); }
