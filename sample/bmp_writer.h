// BMP files of the sample world: a canvas written as a picture of any of the kinds paint
// programs save (the world itself uses uncompressed 24-bit pictures; the others serve tests).
#pragma once

#include <cstdint>
#include <vector>

#include "sample/canvas.h"

namespace sample {

enum class TBmpKind : uint8_t {
  kPalette1,  // plain rows of colour indices, 1, 4 or 8 bits each
  kPalette4,
  kPalette8,
  kRunLength4,  // the same run-length packed, 4 or 8 bits
  kRunLength8,
  kRgb555,        // 16-bit pixels in the plain layout, no masks
  kRgb555Fields,  // 16-bit pixels with their bit-field masks, 555 or 565
  kRgb565Fields,
  kRgb24,
  kRgb32,  // 32-bit pixels: plain, with bit-field masks, with an alpha mask as well
  kRgb32Fields,
  kArgb32Fields,
};

struct TBmpLayout {
  TBmpKind kind = TBmpKind::kRgb24;
  int infoHeader = 40;   // the info header's bytes: 40, or 108 and 124 (its fourth and fifth forms)
  bool topDown = false;  // rows stored top row first (not with run-length packing)
};

// The whole file: headers, masks, colour table and rows. Colours are taken over black by their
// opacity (the alpha kind keeps the opacity too). Empty when a palette kind would need more
// colours than it holds.
std::vector<uint8_t> EncodeBmp(const TCanvas& canvas, const TBmpLayout& layout);
// Uncompressed 24-bit pixels, bottom row first.
std::vector<uint8_t> EncodeBmp24(const TCanvas& canvas);

}  // namespace sample
