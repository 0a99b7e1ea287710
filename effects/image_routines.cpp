// The image routines stand-in: keeps the pixel format.
#include "effects/image_routines.h"

#include "core/call_log.h"

int gPixelFormat565 = 0;

void SetPixelFormat(int is565) {
  RecordCall("SetPixelFormat(%d)", is565);
  gPixelFormat565 = is565 ? 1 : 0;
}

void BuildGammaTable(int is565, float brightness) { RecordCall("BuildGammaTable(%d,%g)", is565, brightness); }
