// BMP pictures as paint programs save them: 1-, 4- and 8-bit palettes (8 and 4 also
// run-length packed), 16-bit 555 or 565 and 32-bit pixels (bit fields or not, alpha ignored),
// 24-bit pixels, the 40-byte info header and its longer versions, either row order. Every field
// is checked against the file; the picture is converted to a 16-bit pixel format and
// optionally scaled (nearest neighbour).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
  CannotOpen,   // the file could not be read
  NotBmp,       // no "BM" signature, or shorter than the headers
  BadHeader,    // sizes, offsets or fields that do not fit the file or one another
  Unsupported,  // a kind of BMP that is not read (old headers, JPEG or PNG inside, 2 bits ...)
  Truncated,    // the pixels run past the end of the file
  TooLarge,     // more pixels than the loader accepts
};
const char* BmpErrorText(BmpError error);

// Largest side accepted, in pixels (of the file and of the scaled picture).
constexpr int kMaxBitmapSide = 16384;
// A run-length picture may hold at most this many pixels for each byte of its packed data:
// a few bytes that announce a huge picture are refused rather than allocated.
constexpr int kMaxRunLengthPixelsPerByte = 1024;

// Decodes a BMP held in memory. A width or height of 0 keeps the picture's own; other
// values scale it to that size by nearest neighbour (source = target * size / target size).
// On a refusal `why`, when given, says what was wrong in a few words.
BmpError DecodeBmp(const uint8_t* data, size_t size, PixelFormat format, int width, int height,
                   Bitmap16* out, std::string* why = nullptr);
// Reads a BMP file by its game name (see MapPath) and decodes it. A refusal is reported to the
// log hook below with the file's name and the reason.
BmpError LoadBmp(std::string_view name, PixelFormat format, int width, int height, Bitmap16* out);

// Where LoadBmp reports the pictures it refuses, one line each; null: nowhere. The game's core
// installs its debug log here.
using BitmapLogHook = void (*)(const char* line);
void SetBitmapLogHook(BitmapLogHook hook);

// Scales a picture by nearest neighbour.
Bitmap16 ScaleBitmap(const Bitmap16& source, int width, int height);
// Scales the part of a picture (cut to the picture) to the size; empty when nothing is left.
Bitmap16 ScaleBitmap(const Bitmap16& source, const Rect& part, int width, int height);

}  // namespace plat
