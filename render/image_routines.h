// Image routines for 16-bit pictures: the pixel format, grey images, the cross-fade of whole
// images and the gamma table of loaded pictures.
#pragma once

#include <cstdint>

struct TRleSprite;

// 1 for RGB565, 0 for RGB555; set by SetPixelFormat at start-up.
extern int gPixelFormat565;
// The green maximum of the format (63 or 31) and its reciprocal.
extern int gGreenMax;
extern float gGreenReciprocal;

// Stores the format flag, the green maximum and its reciprocal.
void SetPixelFormat(int is565);

// Grey levels of width x height pixels in the current format: L = trunc(0.299 red + 0.587 green
// + 0.114 blue) with RGB565 green halved, 1 for a non-black pixel whose L is 0; out gets L x 2113
// (565) or L x 1057 (555). A null `out` is allocated (new[] of width x height pixels).
void MakeGreyImage(const uint16_t* image, uint16_t*& out, int width, int height);

// Cross-fade of two width x height images into a destination whose rows have `extraPixels`
// more: alpha 0 or less copies a, 255 or more copies b, between them each channel moves from a
// toward b by alpha / 256 (rounded as the fixed-point formula of the dissolve).
void BlendImages(const uint16_t* a, const uint16_t* b, uint16_t* destination, int width, int height,
                 int extraPixels, int alpha, int is565);

// The pixel table of picture loading: every pixel through curves of exponent ln p / ln 0.5
// (p = 0.5 gives the identity). The three integers are ignored.
void BuildGammaTable(int is565, int ignored1, int ignored2, int ignored3, float brightness);
// Replaces every run pixel of an image, or of each image of a group, through the table (none
// built: the pixels stay).
void ApplyGammaTable(TRleSprite* sprite);
