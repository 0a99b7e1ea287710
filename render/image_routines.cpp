// Image routines for 16-bit pictures: pixel format, grey images, cross-fade and gamma table.
#include "render/image_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/call_log.h"
#include "render/rle_sprite.h"

int gPixelFormat565 = 0;
int gGreenMax = 31;
float gGreenReciprocal = 1.0f / 31;

namespace {

// The gamma table: 65,536 (565) or 32,768 (555) entries, empty until built.
std::vector<uint16_t> gGammaTable;

// Red and blue run 0..31; green runs 0..63 in 565 and 0..31 in 555. Signed ints let Fade take
// negative differences.
struct TChannels {
  int r, g, b;
};

// In 555 bit 15 belongs to no channel and is dropped, so 0x8000 splits into three zeros.
TChannels Split(uint16_t p, int is565) {
  if (is565) return {(p >> 11) & 31, (p >> 5) & 63, p & 31};
  return {(p >> 10) & 31, (p >> 5) & 31, p & 31};
}

// Nothing is masked here: a channel above its range would spill into its neighbour. Fade stays
// between its two inputs and CurveLevel clamps, which keeps that from happening.
uint16_t Pack(TChannels c, int is565) {
  if (is565) return static_cast<uint16_t>((c.r << 11) | (c.g << 5) | c.b);
  return static_cast<uint16_t>((c.r << 10) | (c.g << 5) | c.b);
}

// The source rows are packed tight and only the destination rows carry the extra pixels, which are
// left untouched.
void CopyRows(const uint16_t* source, uint16_t* destination, int width, int height, int extra) {
  if (extra == 0) {
    std::memcpy(destination, source, static_cast<size_t>(width) * height * 2);
    return;
  }
  for (int y = 0; y < height; ++y)
    std::memcpy(destination + static_cast<size_t>(y) * (width + extra),
                source + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 2);
}

// One channel of the cross-fade: (scale x a + step x alpha x (b - a) + 128) / scale.
inline int Fade(int a, int b, int alpha, int scale, int step) {
  // step / scale is 1 / 256 in both uses. From 10 to 20 at alpha 128 with scale 2048: (20480 +
  // 10240 + 128) / 2048 = 15.
  return (scale * a + step * alpha * (b - a) + 128) / scale;
}

// A curve's level, trunc(v x max + 0.5) kept to 0..max before it becomes an integer: brightness
// above 1 gives negative exponents (0 to such a power is infinite), and brightness 0 or below
// gives no number at all.
int CurveLevel(double v, int max) {
  const double level = v * max + 0.5;
  // The negated test also catches a NaN, which fails every comparison; infinity is caught by the
  // next line, before the cast that could not represent it.
  if (!(level >= 0.0)) return 0;
  if (level >= max) return max;
  return static_cast<int>(level);
}

void ApplyToImage(TRleSprite* image) {
  if (image->TotalBytes() <= image->HeaderBytes()) return;  // a shape without pixels
  TRleRow row = image->FirstRow();
  for (int y = 0; y < image->Height(); ++y, row = row.Next()) {
    // A row's runs hold their pixels back to back from PixelOffset, so the summed lengths are
    // enough to visit them all.
    int pixels = 0;
    for (int k = 0; k < row.RunCount(); ++k) pixels += row.Run(k).length;
    uint8_t* at = image->PixelArea() + row.PixelOffset();
    for (int i = 0; i < pixels; ++i) {
      uint16_t p = LoadLe16(at + 2 * i);
      // A 555 table has 32,768 entries, so a pixel with bit 15 set has none and keeps its value.
      if (p < gGammaTable.size()) StoreLe16(at + 2 * i, gGammaTable[p]);
    }
  }
}

}  // namespace

void SetPixelFormat(int is565) {
  RecordCall("SetPixelFormat(%d)", is565);
  gPixelFormat565 = is565 ? 1 : 0;
  gGreenMax = is565 ? 63 : 31;
  gGreenReciprocal = 1.0f / static_cast<float>(gGreenMax);
}

void MakeGreyImage(const uint16_t* image, uint16_t*& out, int width, int height) {
  if (width <= 0 || height <= 0) return;
  size_t count = static_cast<size_t>(width) * height;
  if (!out) out = new uint16_t[count];
  int is565 = gPixelFormat565;
  for (size_t i = 0; i < count; ++i) {
    TChannels c = Split(image[i], is565);
    // Halving brings 6-bit green to the 0..31 scale of red and blue before the weights apply.
    int green = is565 ? c.g >> 1 : c.g;
    int level = static_cast<int>(0.299 * c.r + 0.587 * green + 0.114 * c.b);
    // Truncation would turn dim colours black: blue 8 alone gives 0.912, so 0, and is lifted to 1.
    if (level == 0 && image[i] != 0) level = 1;
    // 2113 is 2048 + 64 + 1, which puts the level in red, twice the level in green and the level
    // in blue; 1057 is 1024 + 32 + 1 for three equal 5-bit channels.
    out[i] = static_cast<uint16_t>(level * (is565 ? 2113 : 1057));
  }
}

void BlendImages(const uint16_t* a, const uint16_t* b, uint16_t* destination, int width, int height,
                 int extraPixels, int alpha, int is565) {
  if (width <= 0 || height <= 0) return;
  if (alpha <= 0) return CopyRows(a, destination, width, height, extraPixels);
  // The formula would stop short of b here: from 0 to 31 at alpha 255 it gives 63368 / 2048, which
  // is 30.
  if (alpha >= 255) return CopyRows(b, destination, width, height, extraPixels);
  for (int y = 0; y < height; ++y) {
    const uint16_t* rowA = a + static_cast<size_t>(y) * width;
    const uint16_t* rowB = b + static_cast<size_t>(y) * width;
    uint16_t* rowD = destination + static_cast<size_t>(y) * (width + extraPixels);
    for (int x = 0; x < width; ++x) {
      TChannels ca = Split(rowA[x], is565), cb = Split(rowB[x], is565);
      TChannels mixed;
      mixed.r = Fade(ca.r, cb.r, alpha, 2048, 8);
      mixed.b = Fade(ca.b, cb.b, alpha, 2048, 8);
      mixed.g = is565 ? Fade(ca.g, cb.g, alpha, 1024, 4) : Fade(ca.g, cb.g, alpha, 2048, 8);
      rowD[x] = Pack(mixed, is565);
    }
  }
}

void BuildGammaTable(int is565, int, int, int, float brightness) {
  RecordCall("BuildGammaTable(%d,%g)", is565, brightness);
  // Brightness 0.25 gives exponent 2, so level 16 of 31 falls to 8. Brightness 1 gives exponent 0,
  // and as pow(0, 0) is 1 even level 0 goes to the maximum.
  double k = std::log(static_cast<double>(brightness)) / std::log(0.5);
  int curve32[32], curve64[64];
  for (int i = 0; i < 32; ++i) curve32[i] = CurveLevel(std::pow(i / 31.0, k), 31);
  for (int i = 0; i < 64; ++i) curve64[i] = CurveLevel(std::pow(i / 63.0, k), 63);
  gGammaTable.assign(is565 ? 65536 : 32768, 0);
  // The counter must be wider than 16 bits, or it would wrap before reaching 65,536.
  for (size_t p = 0; p < gGammaTable.size(); ++p) {
    TChannels c = Split(static_cast<uint16_t>(p), is565);
    c.r = curve32[c.r];
    c.b = curve32[c.b];
    c.g = is565 ? curve64[c.g] : curve32[c.g];
    gGammaTable[p] = Pack(c, is565);
  }
}

// Pixels are rewritten in place, so a second call on the same sprite puts them through the curve
// twice.
void ApplyGammaTable(TRleSprite* sprite) {
  if (!sprite || gGammaTable.empty()) return;
  if (!sprite->IsGroup()) return ApplyToImage(sprite);
  for (int i = 0; i < sprite->MemberCount(); ++i) ApplyToImage(sprite->Member(i));
}
