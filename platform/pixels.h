// Pixel formats of the 16-bit surfaces (RGB565, RGB555) and their conversion to 32-bit pixels.
#pragma once

#include <cstdint>

namespace plat {

// RGB565: red bits 11-15, green 5-10, blue 0-4. RGB555: red 10-14, green 5-9, blue 0-4.
enum class PixelFormat : uint8_t { Rgb565, Rgb555 };

// 32-bit pixels of window surfaces and presented frames: 0x00RRGGBB.
constexpr uint32_t Xrgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r & 255) << 16) | (static_cast<uint32_t>(g & 255) << 8) |
         static_cast<uint32_t>(b & 255);
}

// Packs 8-bit channels into the format by dropping the low bits.
constexpr uint16_t PackPixel(PixelFormat format, int r, int g, int b) {
  if (format == PixelFormat::Rgb565)
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xF8) >> 3));
  return static_cast<uint16_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | ((b & 0xF8) >> 3));
}

// Widens a 16-bit pixel to 0x00RRGGBB, repeating the top bits into the low ones so that
// full channels stay full (31 -> 255) and black stays black.
constexpr uint32_t ExpandPixel(PixelFormat format, uint16_t pixel) {
  int r5 = format == PixelFormat::Rgb565 ? (pixel >> 11) & 31 : (pixel >> 10) & 31;
  int b5 = pixel & 31;
  int g8;
  if (format == PixelFormat::Rgb565) {
    int g6 = (pixel >> 5) & 63;
    g8 = (g6 << 2) | (g6 >> 4);
  } else {
    int g5 = (pixel >> 5) & 31;
    g8 = (g5 << 3) | (g5 >> 2);
  }
  return Xrgb((r5 << 3) | (r5 >> 2), g8, (b5 << 3) | (b5 >> 2));
}

// Converts a block of 16-bit rows (pitches in bytes) into 32-bit rows (pitch in pixels).
void ConvertTo32(const void* source, int sourcePitch, PixelFormat format, uint32_t* target,
                 int targetPitch, int width, int height);

}  // namespace plat
