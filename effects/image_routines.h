// Image routines for 16-bit pictures: the pixel format and the gamma table (a stand-in until
// the image routines are built).
#pragma once

// 1 for RGB565, 0 for RGB555; set by SetPixelFormat at start-up.
extern int gPixelFormat565;

void SetPixelFormat(int is565);
void BuildGammaTable(int is565, float brightness);
