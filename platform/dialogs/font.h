// The layer's own bitmap font: metrics, text widths and drawing into 32-bit and 16-bit pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/geometry.h"
#include "platform/pixels.h"

namespace plat {

// One proportional sans-serif face. Every glyph cell is kFontLineHeight pixels tall; the
// baseline lies kFontAscent pixels below the top of the cell. Capitals are 9 pixels tall,
// small letters 6, descenders reach 3 pixels below the baseline. Digits share one advance,
// so columns of numbers line up.
inline constexpr int kFontLineHeight = 14;
inline constexpr int kFontAscent = 11;
inline constexpr int kFontDescent = kFontLineHeight - kFontAscent;
inline constexpr int kFontCapHeight = 9;
inline constexpr int kFontXHeight = 6;

// How a buffer's pixels are stored: 32-bit words 0xAARRGGBB (0x00RRGGBB alike), or 16-bit
// words in one of the display's formats.
enum class BufferFormat { Xrgb8888, Rgb565, Rgb555 };
constexpr BufferFormat BufferFormatOf(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? BufferFormat::Rgb565 : BufferFormat::Rgb555;
}

// Pixels to draw on: pitch is the distance in bytes from one row to the next (a multiple of
// the pixel size).
struct PixelBuffer {
  void* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  BufferFormat format = BufferFormat::Xrgb8888;
};

// Horizontal distance from one character's origin to the next. Characters outside 32..126
// are drawn as a box and advance as one.
int GlyphAdvance(char c);
// Width in pixels of the string drawn on one line (the sum of its advances).
int TextWidth(std::string_view text);
// Whether pixel (x, y) of the character's cell is ink; false outside the cell.
bool GlyphPixel(char c, int x, int y);

// Draws the string on one line with its cell's top-left corner at (x, y), only inside the
// clip rectangle (itself limited to the buffer). Colours are given as 0xAARRGGBB: 32-bit
// buffers get the word as it is, 16-bit ones its red, green and blue cut to the format's
// bits. With a background colour the whole cell of every character is filled first
// (opaque text); without one only the ink is drawn. Returns the x after the last character.
int DrawText(const PixelBuffer& buffer, const Rect& clip, int x, int y,
             std::string_view text, uint32_t color,
             std::optional<uint32_t> background = std::nullopt);

// A colour 0xAARRGGBB in the buffer's format (for 32 bits, the colour itself).
uint32_t ToPixel(uint32_t color, BufferFormat format);

}  // namespace plat
