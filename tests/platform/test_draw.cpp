// Drawing contexts on pixel maps and window surfaces, each operation against a per-pixel
// reference: blits and stretches, lines of every octant, clipped outlines, text, and one shown
// frame for drawing outside paint.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/dialogs/font.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_map.h"
#include "platform/headless/headless.h"
#include "platform/messages.h"
#include "platform/pixels.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using Rows = PixelMap16::Rows;

// Has its top bit clear while Numbered sets that bit in each pixel, so an untouched pixel cannot
// pass for a copied one.
constexpr uint16_t kBack = 0x1234;

// A map whose every pixel says where it is.
PixelMap16 Numbered(int w, int h, Rows rows) {
  // Pixel (2, 3) holds 0x8302: the top bit, then y, then x. The values are unique only while x
  // stays below 256 and y below 128.
  PixelMap16 map(w, h, rows);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) map.Row(y)[x] = static_cast<uint16_t>(0x8000 | (y << 8) | x);
  return map;
}

PixelMap16 Filled(int w, int h, Rows rows = Rows::TopDown, uint16_t pixel = kBack) {
  PixelMap16 map(w, h, rows);
  // Goes through Row, so the row order and any padding at the row ends do not matter.
  for (int y = 0; y < h; ++y) std::fill(map.Row(y), map.Row(y) + w, pixel);
  return map;
}

// Compares every pixel of the map with the reference's.
void ExpectPixels(const PixelMap16& map, const std::function<uint16_t(int, int)>& reference) {
  // Counts the differing pixels to report only the first five; the test has failed by then and
  // more lines would bury the cause.
  int wrong = 0;
  for (int y = 0; y < map.Height(); ++y)
    for (int x = 0; x < map.Width(); ++x)
      if (map.At(x, y) != reference(x, y) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << map.At(x, y) << ", wanted " << reference(x, y);
}

TEST(PixelMap16, SizesRowsAndPadding) {
  PixelMap16 odd(5, 3, Rows::BottomUp);
  // Rows are padded to an even number of pixels, that is to a multiple of 4 bytes, and Pitch
  // counts pixels: 5 becomes 6, while a width of 4 stays 4.
  EXPECT_EQ(odd.Pitch(), 6);
  EXPECT_EQ(odd.ByteSize(), 6u * 3 * 2);
  EXPECT_EQ(odd.Row(0), odd.Bits() + 12);  // the top row is the last in memory
  EXPECT_EQ(odd.Row(2), odd.Bits());
  EXPECT_EQ(PixelMap16(4, 2).Pitch(), 4);
  // Zero, negative and over 16384 in either direction are refused, and the map stays empty; 16384
  // itself is the last size accepted.
  for (auto [w, h] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {16385, 1}, {1, 16385}}) {
    PixelMap16 map;
    EXPECT_FALSE(map.Create(w, h));
    EXPECT_TRUE(map.Empty());
  }
  PixelMap16 big;
  EXPECT_TRUE(big.Create(16384, 1));
  // The lowest byte of the argument is red and the result has red on top, so the outer two bytes
  // change places.
  EXPECT_EQ(ColorFromBgr(0x0000FF), 0xFF0000u);
  EXPECT_EQ(ColorFromBgr(0x123456), 0x563412u);
}

TEST(DrawContext, BlitsOfBothOrdersAndWidthsAreClippedAtEveryEdge) {
  struct Place {
    int dx, dy, w, h, sx, sy;
  };
  // Off each edge of the target, off each edge of the source, and inside.
  const Place places[] = {{-2, 1, 5, 3, 0, 0}, {7, 2, 6, 4, 0, 0}, {1, -3, 4, 5, 1, 0}, {2, 6, 4, 4, 0, 1},
                          {3, 3, 9, 9, -2, -1}, {0, 0, 4, 2, 3, 3},  {1, 1, 3, 2, 1, 1}, {-20, 0, 5, 5, 0, 0}};
  // Width 5 has a padding pixel at the end of each row and width 6 has none, so a copy that takes
  // the width for the pitch shows up. Both row orders on both sides catch a flipped picture.
  for (Rows sourceRows : {Rows::TopDown, Rows::BottomUp})
    for (Rows targetRows : {Rows::TopDown, Rows::BottomUp})
      for (int width : {5, 6})
        for (const Place& p : places) {
          SCOPED_TRACE(testing::Message() << "width " << width << " at " << p.dx << "," << p.dy << " from " << p.sx
                                          << "," << p.sy << (sourceRows == Rows::BottomUp ? " bottom-up" : "")
                                          << (targetRows == Rows::BottomUp ? " onto bottom-up" : ""));
          PixelMap16 source = Numbered(width, 4, sourceRows);
          PixelMap16 target = Filled(9, 8, targetRows);
          DrawContext(target).Blit(p.dx, p.dy, p.w, p.h, source, p.sx, p.sy);
          ExpectPixels(target, [&](int x, int y) -> uint16_t {
            // Clipping at the target's left or top must move the start in the source as well. For
            // the first place, target (0, 1) gives u = 2 and v = 0, so it shows source (2, 0),
            // which is 0x8002.
            int u = x - p.dx, v = y - p.dy;
            int sx = p.sx + u, sy = p.sy + v;
            bool inside = u >= 0 && v >= 0 && u < p.w && v < p.h && sx >= 0 && sy >= 0 && sx < width && sy < 4;
            return inside ? static_cast<uint16_t>(0x8000 | (sy << 8) | sx) : kBack;
          });
        }
}

TEST(DrawContext, StretchTakesTheNearestSourcePixelTruncated) {
  struct Case {
    int sw, sh, tw, th;
    Rect target;
  };
  const Case cases[] = {
      {3, 5, 64, 64, {0, 0, 64, 64}}, {200, 40, 140, 115, {0, 0, 140, 115}}, {17, 9, 17, 9, {0, 0, 17, 9}},
      // Partly outside the target: the mapping is that of the whole rectangle.
      {3, 5, 64, 64, {-10, -20, 54, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th);
    PixelMap16 source = Numbered(c.sw, c.sh, Rows::BottomUp);
    PixelMap16 target = Filled(c.tw, c.th);
    DrawContext(target).Stretch(c.target, source, {0, 0, c.sw, c.sh});
    ExpectPixels(target, [&](int x, int y) -> uint16_t {
      // In the last case target (0, 0) is u = 10, v = 20, so sx = 10 * 3 / 64 = 0 and sy = 20 * 5
      // / 64 = 1. Neither offset can be negative, as no target here starts right of or below 0.
      int u = x - c.target.left, v = y - c.target.top;
      if (u >= c.target.Width() || v >= c.target.Height()) return kBack;
      int sx = u * c.sw / c.target.Width(), sy = v * c.sh / c.target.Height();
      return static_cast<uint16_t>(0x8000 | (sy << 8) | sx);
    });
  }
  // Three columns over 64: column 21 still shows the first, 22 the second, 43 the third.
  PixelMap16 source = Numbered(3, 5, Rows::TopDown);
  PixelMap16 target = Filled(64, 64);
  DrawContext(target).Stretch({0, 0, 64, 64}, source, {0, 0, 3, 5});
  // The column is x * 3 / 64 cut to a whole number: 63 / 64 is 0, 66 / 64 is 1 and 129 / 64 is 2.
  EXPECT_EQ(target.At(21, 0) & 0xFF, 0);
  EXPECT_EQ(target.At(22, 0) & 0xFF, 1);
  EXPECT_EQ(target.At(43, 0) & 0xFF, 2);
  // A part reaching past the source leaves those target pixels alone.
  PixelMap16 partly = Filled(8, 2);
  // Source columns 1 to 4 are asked for and only 0 to 2 exist. Each covers two target columns: x 3
  // gives 1 + 3 * 4 / 8 = 2, and x 4 gives 3, which is past the source.
  DrawContext(partly).Stretch({0, 0, 8, 2}, source, {1, 0, 5, 1});
  EXPECT_EQ(partly.At(3, 0) & 0xFF, 2);
  EXPECT_EQ(partly.At(4, 0), kBack);
}

TEST(DrawContext, LinesOfEveryOctantLeaveOutTheirEndPoint) {
  const Point ends[] = {{13, 5},  {5, 13},  {-5, 13}, {-13, 5}, {-13, -5}, {-5, -13}, {5, -13}, {13, -5},
                        {12, 0},  {0, 12},  {-12, 0}, {0, -12}, {9, 9},    {-9, 9},   {-9, -9}, {9, -9},
                        {7, 2},   {-3, -8}, {1, 0},   {0, 0}};
  for (Point e : ends) {
    SCOPED_TRACE(testing::Message() << "to " << e.x << "," << e.y);
    PixelMap16 map = Filled(40, 40);
    DrawContext dc(map);
    dc.SetPen(0xFFFFFF);
    dc.MoveTo(20, 20);
    dc.LineTo(20 + e.x, 20 + e.y);
    // One pixel per step along the longer axis, from 0 to n - 1, so the end point is left out and
    // the line to (0, 0) draws nothing.
    int n = std::max(std::abs(e.x), std::abs(e.y));
    std::vector<Point> drawn;
    for (int i = 0; i < n; ++i) {
      double t = static_cast<double>(i) / n;
      // Rounding is done on the offset, before 20 is added, and lround takes halves away from
      // zero. To (-3, -8), step 4 has x offset -1.5, which becomes -2: pixel (18, 16).
      drawn.push_back({20 + static_cast<int>(std::lround(t * e.x)), 20 + static_cast<int>(std::lround(t * e.y))});
    }
    ExpectPixels(map, [&](int x, int y) -> uint16_t {
      for (Point p : drawn)
        if (p.x == x && p.y == y) return 0xFFFF;
      return kBack;
    });
  }
}

TEST(DrawContext, FarCoordinatesDrawOnlyWhatFallsInside) {
  PixelMap16 map = Filled(40, 40);
  DrawContext dc(map);
  PixelMap16 source = Numbered(4, 4, Rows::TopDown);
  // The rectangle is 4294967294 wide, more than an int holds, so the width must be worked out in
  // 64 bits.
  dc.Stretch({-2147483647, 0, 2147483647, 40}, source, {0, 0, 4, 4});
  // Neither of these two blits may leave a pixel: this one starts far right and its right edge
  // overflows an int, the next ends far left and above row 0.
  dc.Blit(2147483647, 0, 2147483647, 4, source, -2147483647, 0);
  dc.Blit(-2147483647, -5, 4, 4, source, 0, 0);
  dc.SetPen(0xFFFFFF);
  // Both lines are billions of steps long with at most 40 pixels inside, and clipping must not
  // shift them: the diagonal still has to meet every (x, x).
  dc.MoveTo(-1000000000, -1000000000);
  dc.LineTo(1000000000, 1000000000);
  dc.MoveTo(-2147483647, 39);
  dc.LineTo(2147483647, 39);
  ExpectPixels(map, [&](int x, int y) -> uint16_t {
    if (x == y || y == 39) return 0xFFFF;
    // The offset of x is widened before it is multiplied by 4. For x from 0 to 39 the quotient is
    // 2, so all columns show source column 2, and each source row covers ten target rows.
    return source.At(static_cast<int>((int64_t{x} + 2147483647) * 4 / (int64_t{2147483647} * 2)), y * 4 / 40);
  });
}

TEST(DrawContext, OutlinesDrawEachCornerOnceAndKeepToTheClip) {
  PixelMap16 map = Filled(40, 30);
  DrawContext dc(map);
  dc.SetPen(0x00FF00);
  dc.SetClip({10, 8, 30, 25});
  dc.Frame({5, 5, 26, 20});  // border pixels x 5..25, y 5..19
  const uint16_t green = PackPixel(PixelFormat::Rgb565, 0, 255, 0);
  ExpectPixels(map, [&](int x, int y) -> uint16_t {
    bool border = (x >= 5 && x <= 25 && (y == 5 || y == 19)) || (y >= 5 && y <= 19 && (x == 5 || x == 25));
    // The top edge at y 5 and the left edge at x 5 fall outside the clip. What remains is the
    // right edge from y 8 and the bottom edge from x 10.
    bool inClip = x >= 10 && x < 30 && y >= 8 && y < 25;
    return border && inClip ? green : kBack;
  });
  // A polygon closed back to its first point: the corners of an XOR-free outline once each.
  PixelMap16 tri = Filled(20, 20);
  DrawContext t(tri);
  t.SetPen(0xFFFFFF);
  Point corners[] = {{2, 2}, {15, 2}, {2, 12}};
  t.Outline(corners, 3);
  // LineTo leaves out its end point, so a corner could go missing where two sides meet; hence all
  // three are checked. (3, 3) lies within the triangle and shows that it is not filled.
  EXPECT_EQ(tri.At(2, 2), 0xFFFF);
  EXPECT_EQ(tri.At(15, 2), 0xFFFF);
  EXPECT_EQ(tri.At(2, 12), 0xFFFF);
  EXPECT_EQ(tri.At(3, 3), kBack);
}

TEST(DrawContext, TextOpaqueAndTransparent) {
  const std::string text = "Ag1";
  for (bool opaque : {true, false})
    for (Rows rows : {Rows::TopDown, Rows::BottomUp}) {
      SCOPED_TRACE(opaque ? "opaque" : "transparent");
      PixelMap16 map = Filled(40, 20, rows);
      DrawContext dc(map);
      dc.SetTextOpaque(opaque);
      dc.SetClip({0, 0, 12, 20});  // cuts the text after its first letters
      int end = dc.Text(3, 2, text);
      // The returned position counts the whole text, although the clip cuts it at x 12.
      EXPECT_EQ(end, 3 + TextWidth(text));
      ExpectPixels(map, [&](int x, int y) -> uint16_t {
        if (x >= 12 || y < 2 || y >= 2 + kFontLineHeight || x < 3 || x >= end) return kBack;
        // Walks the letters by their advance until the cell holding x is found. No colours were
        // set, so glyph pixels are black, and the rest of a cell is white when opaque and
        // untouched when transparent.
        int cell = 3;
        for (char c : text) {
          if (x < cell + GlyphAdvance(c)) return GlyphPixel(c, x - cell, y - 2) ? 0 : opaque ? 0xFFFF : kBack;
          cell += GlyphAdvance(c);
        }
        return kBack;
      });
    }
}

class WindowDrawing : public testsupport::HeadlessTest {};

TEST_F(WindowDrawing, ThreeDrawsOutsidePaintShowOneFrameHoldingAllThree) {
  Window w = MakeWindow("Draw", 0, kStyleOverlapped, 120, 80);
  ShowWindow(w, ShowMode::Normal);
  // Lets the frames caused by showing the window pass before the count is taken.
  Pump();
  uint64_t before = headless::FrameCount(w);
  PixelMap16 picture = Numbered(6, 5, Rows::BottomUp);
  DrawContext dc(w);
  dc.Fill({0, 0, 120, 80}, 0x102030);
  dc.Blit(10, 10, 6, 5, picture, 0, 0);
  dc.SetPen(0xFF0000);
  dc.MoveTo(0, 40);
  dc.LineTo(120, 40);
  EXPECT_EQ(headless::FrameCount(w), before);
  Message m;
  // Finding no message is the moment when the collected drawing is shown, as one frame.
  EXPECT_FALSE(PeekMessage(&m));
  EXPECT_EQ(headless::FrameCount(w), before + 1);
  Frame f;
  ASSERT_TRUE(headless::LastFrame(w, &f));
  EXPECT_EQ(f.At(100, 5), 0x102030u);
  // The picture was put at (10, 10), so this is its pixel (2, 3), widened from 16 bits. The fill
  // colour above comes back exactly as given.
  EXPECT_EQ(f.At(12, 13), ExpandPixel(PixelFormat::Rgb565, picture.At(2, 3)));
  // The line to x 120 leaves that point out, which makes 119 its last pixel and the last column of
  // the window.
  EXPECT_EQ(f.At(119, 40), 0xFF0000u);
  // Nothing new drawn: nothing more shown.
  PeekMessage(&m);
  EXPECT_EQ(headless::FrameCount(w), before + 1);
  // In paint, EndPaint shows at once.
  PaintInfo info;
  BeginPaint(w, &info);
  DrawContext(w).Fill({0, 0, 4, 4}, 0xFFFFFF);
  EndPaint(w, info);
  PeekMessage(&m);
  // One frame more, from EndPaint; the PeekMessage after it had nothing left to show.
  EXPECT_EQ(headless::FrameCount(w), before + 2);
  // A window that is gone draws nothing.
  DestroyWindow(w);
  DrawContext(w).Fill({0, 0, 4, 4}, 0);
  EXPECT_EQ(DrawContext(w).TargetSize().width, 0);
}

}  // namespace
