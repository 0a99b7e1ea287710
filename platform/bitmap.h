// BMP pictures: 8-bit palettised and 24-bit files with checked headers, converted to a
// 16-bit pixel format and optionally scaled (nearest neighbour).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixels.h"

namespace plat {

// A picture of 16-bit pixels, top row first, rows packed.
struct Bitmap16 {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Rgb565;
  std::vector<uint16_t> pixels;
  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

enum class BmpError {
  None,
  CannotOpen,    // the file could not be read
  NotBmp,        // no "BM" signature, or shorter than the headers
  BadHeader,     // sizes, offsets or fields that do not fit the file
  Unsupported,   // compressed, or a depth other than 8 and 24 bits
  Truncated,     // the pixel rows run past the end of the file
  TooLarge,      // more pixels than the loader accepts
};
const char* BmpErrorText(BmpError error);

// Largest side accepted, in pixels (of the file and of the scaled picture).
constexpr int kMaxBitmapSide = 16384;

// Decodes a BMP held in memory. A width or height of 0 keeps the picture's own; other
// values scale it to that size by nearest neighbour (source = target * size / target size).
BmpError DecodeBmp(const uint8_t* data, size_t size, PixelFormat format, int width, int height,
                   Bitmap16* out);
// Reads a BMP file by its game name (see MapPath) and decodes it.
BmpError LoadBmp(std::string_view name, PixelFormat format, int width, int height, Bitmap16* out);

// Scales a picture by nearest neighbour.
Bitmap16 ScaleBitmap(const Bitmap16& source, int width, int height);
// Scales the part of a picture (cut to the picture) to the size; empty when nothing is left.
Bitmap16 ScaleBitmap(const Bitmap16& source, const Rect& part, int width, int height);

}  // namespace plat
