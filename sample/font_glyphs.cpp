// The sample world's font pictures: the text font's glyphs (list 6, the font's character table
// twice: a light face, then a golden one) and the number font's (list 3), drawn from the
// layer's own face with a dark shadow so that they read on any ground.
#include <algorithm>

#include "platform/dialogs/font.h"
#include "render/ryn_font.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

// What a character is drawn as: a letter of the layer's face, and umlaut dots above it.
struct TGlyphArt {
  char base;
  bool dots;
};

TGlyphArt ArtOf(unsigned char c) {
  switch (c) {
    case 0xC4:
      return {'A', true};
    case 0xD6:
      return {'O', true};
    case 0xDC:
      return {'U', true};
    case 0xE4:
      return {'a', true};
    case 0xF6:
      return {'o', true};
    case 0xFC:
      return {'u', true};
    case 0xDF:
      return {'B', false};  // sharp s: the B's bowls on a stem that runs below
    default:
      return {static_cast<char>(c), false};
  }
}

bool Ink(unsigned char c, int x, int y) {
  TGlyphArt art = ArtOf(c);
  if (plat::GlyphPixel(art.base, x, y)) return true;
  if (c == 0xDF) {
    // The stem continues under the baseline.
    int stem = 0;
    while (stem < plat::GlyphAdvance('B') && !plat::GlyphPixel('B', stem, plat::kFontAscent - 1))
      ++stem;
    return x == stem && y >= plat::kFontAscent && y < plat::kFontAscent + 2;
  }
  return false;
}

// One glyph as tall as the face's cell, as wide as its ink plus the shadow column.
TCanvas DrawGlyph(unsigned char c, TColour face, TColour shadow) {
  TGlyphArt art = ArtOf(c);
  int cell = plat::GlyphAdvance(art.base);
  int left = cell, right = -1;
  for (int x = 0; x < cell; ++x)
    for (int y = 0; y < plat::kFontLineHeight; ++y)
      if (Ink(c, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (right < 0) left = right = 0;
  int width = right - left + 2;
  TCanvas canvas(width, plat::kFontLineHeight);
  auto ink = [&](int x, int y) {
    if (Ink(c, left + x, y)) return true;
    if (!art.dots) return false;
    // Two dots above the letter: over capitals at the cell's top row, over small letters
    // two rows above the x-height.
    bool capital = art.base >= 'A' && art.base <= 'Z';
    int row = capital ? 0 : plat::kFontAscent - plat::kFontXHeight - 2;
    int inkWidth = right - left + 1;
    return y == row && (x == inkWidth / 4 || x == inkWidth - 1 - inkWidth / 4);
  };
  for (int y = 0; y < plat::kFontLineHeight; ++y)
    for (int x = 0; x < width; ++x) {
      if (ink(x, y))
        canvas.Plot(x, y, face);
      else if (x > 0 && y > 0 && ink(x - 1, y - 1))
        canvas.Plot(x, y, shadow);
    }
  return canvas;
}

}  // namespace

std::vector<TDrawnPicture> DrawTextFontGlyphs() {
  const TColour faces[2] = {Rgb(236, 232, 220), Rgb(244, 200, 96)};
  const TColour shadow = Rgb(24, 20, 16);
  std::vector<TDrawnPicture> glyphs;
  for (const TColour& face : faces)
    for (unsigned char c : kTextFontCharacters)
      glyphs.push_back({std::string("glyph ") + std::to_string(c), DrawGlyph(c, face, shadow)});
  return glyphs;
}

std::vector<TDrawnPicture> DrawNumberFontGlyphs() {
  std::vector<TDrawnPicture> glyphs;
  for (unsigned char c : kNumberFontCharacters)
    glyphs.push_back({std::string("number ") + static_cast<char>(c),
                      DrawGlyph(c, Rgb(255, 236, 120), Rgb(40, 24, 8))});
  return glyphs;
}

}  // namespace sample
