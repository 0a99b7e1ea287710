// The layer's bitmap font: metrics, widths, clipping, opaque cells, pixel formats, a golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/font.h"
#include "tests/support/golden.h"

namespace {

using plat::BufferFormat;
using plat::Rect;

constexpr uint32_t kPaper = 0xDEADBEEF;  // what a canvas holds before drawing

// A canvas of 32- or 16-bit pixels with spare pixels at the end of every row, which nothing
// may touch.
template <typename Pixel>
struct Canvas {
  Canvas(int w, int h, BufferFormat f, int spare = 3)
      : width(w), height(h), stride(w + spare), format(f),
        pixels(static_cast<size_t>(stride) * h, static_cast<Pixel>(kPaper)) {}
  plat::PixelBuffer Buffer() {
    return {pixels.data(), width, height, stride * static_cast<int>(sizeof(Pixel)), format};
  }
  Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * stride + x]; }
  bool SpareUntouched() const {
    for (int y = 0; y < height; ++y)
      for (int x = width; x < stride; ++x)
        if (At(x, y) != static_cast<Pixel>(kPaper)) return false;
    return true;
  }
  Rect All() const { return {0, 0, width, height}; }

  int width, height, stride;
  BufferFormat format;
  std::vector<Pixel> pixels;
};
using Canvas32 = Canvas<uint32_t>;
using Canvas16 = Canvas<uint16_t>;

// The canvas as rows of '#' (ink), '*' (background) and '.' (untouched).
template <typename Pixel>
std::vector<std::string> Picture(const Canvas<Pixel>& c, Pixel ink, Pixel background = 0) {
  std::vector<std::string> rows;
  for (int y = 0; y < c.height; ++y) {
    std::string row;
    for (int x = 0; x < c.width; ++x) {
      Pixel p = c.At(x, y);
      row += p == ink ? '#' : (p == static_cast<Pixel>(kPaper) ? '.' : (p == background ? '*' : '?'));
    }
    rows.push_back(row);
  }
  return rows;
}

// Rows and columns of a glyph that hold ink.
struct Extent {
  int top = INT_MAX, bottom = -1, right = -1;
};
Extent InkOf(char c) {
  Extent e;
  for (int y = 0; y < plat::kFontLineHeight; ++y)
    for (int x = 0; x < plat::GlyphAdvance(c); ++x)
      if (plat::GlyphPixel(c, x, y)) {
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
        e.right = std::max(e.right, x);
      }
  return e;
}

TEST(Font, MetricsOfTheFace) {
  constexpr int kBaseline = plat::kFontAscent - 1;  // the lowest row above the baseline
  // Capitals stand kFontCapHeight tall on the baseline, small letters kFontXHeight.
  for (char c : std::string("HEIMNZ")) {
    EXPECT_EQ(InkOf(c).bottom, kBaseline) << c;
    EXPECT_EQ(InkOf(c).bottom - InkOf(c).top + 1, plat::kFontCapHeight) << c;
  }
  for (char c : std::string("xzmnu")) {
    EXPECT_EQ(InkOf(c).bottom - InkOf(c).top + 1, plat::kFontXHeight) << c;
    EXPECT_EQ(InkOf(c).bottom, kBaseline) << c;
  }
  for (char c : std::string("gjpqy")) EXPECT_EQ(InkOf(c).bottom, plat::kFontLineHeight - 1) << c;
  EXPECT_EQ(plat::kFontAscent + plat::kFontDescent, plat::kFontLineHeight);

  // Every printable glyph but the space has ink, none in the top row, and each keeps its
  // last column blank so that neighbours never touch.
  for (int code = 32; code <= 126; ++code) {
    char c = static_cast<char>(code);
    Extent e = InkOf(c);
    if (c == ' ') {
      EXPECT_EQ(e.bottom, -1);
      continue;
    }
    EXPECT_GE(e.top, 1) << c;
    EXPECT_LT(e.right, plat::GlyphAdvance(c) - 1) << c;
    EXPECT_LE(plat::GlyphAdvance(c), 9) << c;
  }
}

TEST(Font, AdvancesAndWidths) {
  EXPECT_EQ(plat::GlyphAdvance(' '), 4);
  EXPECT_EQ(plat::GlyphAdvance('A'), 7);
  EXPECT_EQ(plat::GlyphAdvance('M'), 8);
  EXPECT_EQ(plat::GlyphAdvance('i'), 2);
  // Digits share one advance, so numbers line up in columns.
  for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(plat::GlyphAdvance(d), plat::GlyphAdvance('0')) << d;
  // Anything outside the printable range is the same box.
  int box = plat::GlyphAdvance('\x7f');
  for (char c : std::string("\x01\n\t\x80\xe9\xff", 6)) {
    EXPECT_EQ(plat::GlyphAdvance(c), box);
    for (int y = 0; y < plat::kFontLineHeight; ++y)
      for (int x = 0; x < box; ++x) EXPECT_EQ(plat::GlyphPixel(c, x, y), plat::GlyphPixel('\x7f', x, y));
  }
  EXPECT_NE(InkOf('\0').bottom, -1);

  EXPECT_EQ(plat::TextWidth(""), 0);
  EXPECT_EQ(plat::TextWidth("Ai"), 9);
  EXPECT_EQ(plat::TextWidth(std::string("a\0b", 3)), 6 + box + 6);
  std::string text = "Can't start external process:";
  int sum = 0;
  for (char c : text) sum += plat::GlyphAdvance(c);
  EXPECT_EQ(plat::TextWidth(text), sum);
  // Pixels outside a cell are never ink.
  EXPECT_FALSE(plat::GlyphPixel('H', -1, 5));
  EXPECT_FALSE(plat::GlyphPixel('H', plat::GlyphAdvance('H'), 5));
  EXPECT_FALSE(plat::GlyphPixel('H', 0, plat::kFontLineHeight));
}

TEST(Font, RendersAKnownPicture) {
  Canvas32 c(19, 14, BufferFormat::Xrgb8888);
  EXPECT_EQ(plat::DrawText(c.Buffer(), c.All(), 0, 0, "Ry7", 0xFFFFFFFF), 19);
  std::vector<std::string> expected = {
      "...................",
      "...................",
      "#####........#####.",
      "#....#...........#.",
      "#....#...........#.",
      "#....#.#...#....#..",
      "#####..#...#....#..",
      "#..#...#...#...#...",
      "#...#..#...#...#...",
      "#....#.#..##...#...",
      "#....#..##.#...#...",
      "...........#.......",
      ".......#...#.......",
      "........###........",
  };
  EXPECT_EQ(Picture(c, 0xFFFFFFFFu), expected);
}

// Every glyph, white on blue as the loading screen draws it: a change to any glyph shows here.
TEST(Font, EveryGlyphMatchesItsStoredHash) {
  Canvas16 c(256, 3 * plat::kFontLineHeight, BufferFormat::Rgb565, 0);
  for (int line = 0; line < 3; ++line) {
    std::string text;
    for (int code = 32 + line * 32; code < 64 + line * 32 && code < 128; ++code) text += static_cast<char>(code);
    ASSERT_LE(plat::TextWidth(text), c.width);
    plat::DrawText(c.Buffer(), c.All(), 0, line * plat::kFontLineHeight, text, 0xFFFFFF, 0x0000FF);
  }
  EXPECT_GOLDEN("every glyph", testsupport::HashSurface16(c.pixels.data(), c.width, c.height,
                                                         c.stride * 2));
}

TEST(Font, ClipsAtEveryEdge) {
  const std::string text = "Wg|";  // 16 pixels wide, ink in the first and the last rows used
  struct Case {
    const char* what;
    int x, y;
    Rect clip;
  } cases[] = {
      {"left edge", 4, 8, {10, 8, 30, 22}},
      {"right edge", 22, 8, {10, 8, 30, 22}},
      {"top edge", 12, 2, {10, 8, 30, 22}},
      {"bottom edge", 12, 14, {10, 8, 30, 22}},
      {"all four edges", 10, 6, {14, 11, 18, 16}},
      {"wholly right of the clip", 30, 8, {10, 8, 30, 22}},
      {"wholly left of the clip", -6, 8, {10, 8, 30, 22}},
      {"wholly below the clip", 12, 22, {10, 8, 30, 22}},
      {"empty clip", 12, 8, {20, 8, 20, 22}},
      {"inverted clip", 12, 8, {30, 22, 10, 8}},
      {"past the buffer's top-left", -3, -4, {-5, -5, 100, 100}},
      {"past the buffer's bottom-right", 30, 20, {-5, -5, 100, 100}},
  };
  for (std::optional<uint32_t> background : {std::optional<uint32_t>(), std::optional<uint32_t>(0x000000FF)}) {
    for (const Case& k : cases) {
      Canvas32 reference(40, 30, BufferFormat::Xrgb8888);
      plat::DrawText(reference.Buffer(), reference.All(), k.x, k.y, text, 0x00FFFFFF, background);
      Canvas32 c(40, 30, BufferFormat::Xrgb8888);
      EXPECT_EQ(plat::DrawText(c.Buffer(), k.clip, k.x, k.y, text, 0x00FFFFFF, background), k.x + 16);
      int differences = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          bool inside = x >= k.clip.left && x < k.clip.right && y >= k.clip.top && y < k.clip.bottom;
          differences += c.At(x, y) != (inside ? reference.At(x, y) : kPaper);
        }
      EXPECT_EQ(differences, 0) << k.what << (background ? ", opaque" : "");
      EXPECT_TRUE(c.SpareUntouched()) << k.what;
    }
  }
}

TEST(Font, OpaqueTextFillsItsCellsAndTransparentTextOnlyInks) {
  const std::string text = "Aj x\x01";
  const int x0 = 3, y0 = 2, width = plat::TextWidth(text);
  for (bool opaque : {false, true}) {
    Canvas32 c(40, 20, BufferFormat::Xrgb8888);
    std::optional<uint32_t> background;
    if (opaque) background = 0x000000FF;
    plat::DrawText(c.Buffer(), c.All(), x0, y0, text, 0x00FFFFFF, background);
    int inks = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        bool inCells = x >= x0 && x < x0 + width && y >= y0 && y < y0 + plat::kFontLineHeight;
        uint32_t p = c.At(x, y);
        if (!inCells) {
          EXPECT_EQ(p, kPaper) << x << "," << y;
        } else {
          inks += p == 0x00FFFFFF;
          EXPECT_TRUE(p == 0x00FFFFFF || p == (opaque ? 0x000000FF : kPaper)) << x << "," << y;
        }
      }
    // The ink is exactly the glyphs' ink, character by character.
    int expected = 0, pen = x0;
    for (char ch : text) {
      for (int y = 0; y < plat::kFontLineHeight; ++y)
        for (int x = 0; x < plat::GlyphAdvance(ch); ++x)
          if (plat::GlyphPixel(ch, x, y)) {
            ++expected;
            EXPECT_EQ(c.At(pen + x, y0 + y), 0x00FFFFFFu) << ch;
          }
      pen += plat::GlyphAdvance(ch);
    }
    EXPECT_EQ(inks, expected);
  }
}

TEST(Font, ColoursInEachPixelFormat) {
  struct Case {
    uint32_t color;
    BufferFormat format;
    uint32_t pixel;
  } cases[] = {
      {0xFFFFFF, BufferFormat::Rgb565, 0xFFFF}, {0xFFFFFF, BufferFormat::Rgb555, 0x7FFF},
      {0xFF0000, BufferFormat::Rgb565, 0xF800}, {0xFF0000, BufferFormat::Rgb555, 0x7C00},
      {0x00FF00, BufferFormat::Rgb565, 0x07E0}, {0x00FF00, BufferFormat::Rgb555, 0x03E0},
      {0x0000FF, BufferFormat::Rgb565, 0x001F}, {0x0000FF, BufferFormat::Rgb555, 0x001F},
      {0xFF808080, BufferFormat::Rgb565, 0x8410}, {0xFF808080, BufferFormat::Rgb555, 0x4210},
      {0x00FF8000, BufferFormat::Xrgb8888, 0x00FF8000}, {0x80112233, BufferFormat::Xrgb8888, 0x80112233},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(plat::ToPixel(k.color, k.format), k.pixel) << std::hex << k.color;
    // Drawn pixels carry the converted colour (32-bit ones the word as given, alpha too).
    if (k.format == BufferFormat::Xrgb8888) {
      Canvas32 c(8, 14, k.format);
      plat::DrawText(c.Buffer(), c.All(), 0, 0, "H", k.color);
      EXPECT_EQ(c.At(0, 2), k.pixel);
    } else {
      Canvas16 c(8, 14, k.format);
      plat::DrawText(c.Buffer(), c.All(), 0, 0, "H", k.color);
      EXPECT_EQ(c.At(0, 2), k.pixel);
    }
  }
}

TEST(Font, SixteenBitBuffersGetTheSamePictureAsThirtyTwoBitOnes) {
  // White on blue, opaque, into an odd width with spare pixels after every row.
  Canvas32 wide(37, 18, BufferFormat::Xrgb8888);
  plat::DrawText(wide.Buffer(), wide.All(), 1, 2, "Ok, go!", 0xFFFFFF, 0x0000FF);
  std::vector<std::string> expected = Picture(wide, 0xFFFFFFu, 0x0000FFu);
  for (BufferFormat format : {BufferFormat::Rgb565, BufferFormat::Rgb555}) {
    Canvas16 c(37, 18, format);
    plat::DrawText(c.Buffer(), c.All(), 1, 2, "Ok, go!", 0xFFFFFF, 0x0000FF);
    uint16_t white = format == BufferFormat::Rgb565 ? 0xFFFF : 0x7FFF;
    EXPECT_EQ(Picture<uint16_t>(c, white, 0x001F), expected);
    EXPECT_TRUE(c.SpareUntouched());
  }
}

TEST(Font, FarAwayPositionsAndLongTextsAreSafe) {
  Canvas32 c(20, 20, BufferFormat::Xrgb8888);
  EXPECT_EQ(plat::DrawText(c.Buffer(), c.All(), INT_MAX - 3, 0, "AB", 0xFFFFFF, 0x0000FF), INT_MAX);
  plat::DrawText(c.Buffer(), c.All(), INT_MIN, 0, "AB", 0xFFFFFF, 0x0000FF);
  plat::DrawText(c.Buffer(), c.All(), 0, INT_MIN, "AB", 0xFFFFFF, 0x0000FF);
  plat::DrawText(c.Buffer(), c.All(), 0, INT_MAX - 5, "AB", 0xFFFFFF, 0x0000FF);
  plat::DrawText(c.Buffer(), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, -5, INT_MAX - 2, "AB", 0xFFFFFF);
  for (uint32_t p : c.pixels) ASSERT_EQ(p, kPaper);

  // A long line starting far to the left covers the buffer with the part that falls in it.
  std::string line(200000, 'W');
  int start = -8 * 100000;
  EXPECT_EQ(plat::DrawText(c.Buffer(), c.All(), start, 0, line, 0xFFFFFF, 0x0000FF), start + 8 * 200000);
  EXPECT_EQ(c.At(0, 0), 0x0000FFu);
  EXPECT_EQ(c.At(0, 2), 0xFFFFFFu);  // the left stem of a W that starts at x = 0
  EXPECT_TRUE(c.SpareUntouched());
  // No pixels at all: only the width comes back.
  EXPECT_EQ(plat::DrawText({}, {0, 0, 10, 10}, 5, 5, "AB", 0xFFFFFF), 5 + plat::TextWidth("AB"));
}

}  // namespace
