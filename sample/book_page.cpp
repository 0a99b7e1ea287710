// "book.tga": two pages of an open book on warm paper, a title and a drop capital, columns of
// print, a harbour landscape, a tower at dusk and a compass rose.
#include "sample/book_page.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "core/targa.h"
#include "platform/dialogs/font.h"

namespace sample {

namespace {

// Paints a two-page spread in two stages and packs it as a Targa picture. Paper, pictures and
// compass are drawn on a colour canvas, which ToXrgb then turns into 32-bit pixels, because the
// platform's font prints only into such a buffer. DrawLarge and DrawColumn write over those same
// pixels, so print comes after the conversion and lies on top of the art. DrawBookPage holds the
// layout as fixed coordinates, and the picture and text areas there are matched to each other by
// hand.
constexpr int kW = kBookPageWidth, kH = kBookPageHeight;
// The first column of the right page; text and pictures keep kMargin away from it on both sides.
constexpr int kGutter = kW / 2;
constexpr int kMargin = 28;
constexpr uint32_t kInk = 0xFF30241C;
constexpr uint32_t kRedInk = 0xFF8C1C14;

// The first letter is missing here because DrawBookPage prints it separately as the large red
// capital.
constexpr std::string_view kLeftText =
    "ominds of the eastern sea carry the boats of the island folk out past the reef at dawn "
    "and home again before the lamps are lit. The harbour lies in a bay of grey stone, sheltered "
    "by a hook of land where the old watchers kept a fire burning through the winter nights. "
    "Travellers who come ashore are given bread and salt, a bed under the eaves, and the "
    "warning never to walk the cliff path after the second bell.";
constexpr std::string_view kRightText =
    "The tower on the hill is older than the village. Its stair turns to the right, so that a "
    "climber's sword arm meets the wall, and its single window looks west, where the sun goes "
    "down into the water. Some say a keeper still lives at the top, trimming a lamp that no ship "
    "has needed for a hundred years; others say the light is only the evening in the glass. "
    "Ask at the inn, and the answer costs a song.";

TColour Paper(const TNoise& noise, int x, int y) {
  TColour c = Rgb(238, 228, 200);
  c = Scale(c, 0.96f + 0.08f * noise.Fractal(static_cast<float>(x), static_cast<float>(y), 16, 3,
                                             static_cast<float>(kW)));
  // The pages darken towards their outer edges and into the gutter.
  const float edge = std::min({x, kW - 1 - x, y, kH - 1 - y}) / 24.0f;
  // The half pixel puts the fold between two columns, so kGutter - 1 and kGutter are equally dark.
  const float gutter = std::abs(x - kGutter + 0.5f) / 18.0f;
  // The factor is 0.86 on the outermost pixels and reaches 1 at 24 pixels in. The gutter's factor
  // multiplies it, so the paper is darkest where the fold meets the top and bottom edges.
  c = Scale(c, 0.86f + 0.14f * std::min(1.0f, edge));
  c = Scale(c, 0.72f + 0.28f * std::min(1.0f, gutter));
  return c;
}

// The two-pixel border lies outside the rectangle, so a picture takes up two more pixels on each
// side than its caller states. The horizontal strokes include the corners, so the vertical ones
// need only run from top to bottom.
void Frame(TCanvas& page, int left, int top, int right, int bottom) {
  const TColour ink = Rgb(48, 36, 28);
  for (int x = left - 2; x < right + 2; ++x)
    for (int k : {top - 2, top - 1, bottom, bottom + 1}) page.Plot(x, k, ink);
  for (int y = top; y < bottom; ++y)
    for (int k : {left - 2, left - 1, right, right + 1}) page.Plot(k, y, ink);
}

// A harbour: morning sky, a sun, green hills over a grey stone quay and the sea.
void DrawHarbour(TCanvas& page, int left, int top, int right, int bottom) {
  // Painted from back to front, each shape covering part of those before it: sky, sun, hills, sea,
  // quay, boats. Changing the order would, for example, put the sun before the hills.
  const float h = static_cast<float>(bottom - top);
  const TNoise waves(77);
  page.FillPolygon({float(left), float(top), float(right), float(top), float(right), float(bottom),
                    float(left), float(bottom)},
                   [&](float, float y) {
                     return Mix(Rgb(120, 170, 220), Rgb(236, 230, 200), (y - top) / (h * 0.6f));
                   });
  page.FillEllipse(right - 48.0f, top + 36.0f, 18, 18, [](float nx, float ny, float, float) {
    return Mix(Rgb(255, 246, 170), Rgb(250, 196, 80), std::sqrt(nx * nx + ny * ny));
  });
  // The waterline, from which hills, quay and boats are all measured. For the area from 262 to 430
  // it lies at about 366.
  const float sea = top + h * 0.62f;
  page.FillPolygon({float(left), sea - 30, left + 60.0f, sea - 58, left + 120.0f, sea - 40,
                    left + 170.0f, sea - 70, float(right), sea - 24, float(right), sea,
                    float(left), sea},
                   [&](float x, float y) {
                     // Brightness climbs from 0.75 at the waterline to 1 at 70 pixels above it,
                     // the highest peak, with a faint ripple across.
                     return Scale(Rgb(92, 140, 64), 0.75f + 0.25f * (sea - y) / 70.0f +
                                                        0.05f * std::sin(x * 0.3f));
                   });
  page.FillPolygon({float(left), sea, float(right), sea, float(right), float(bottom), float(left),
                    float(bottom)},
                   [&](float x, float y) {
                     // Tripling y squeezes the noise vertically, which makes the waves wide and
                     // flat.
                     const float n = waves.Fractal(x, y * 3, 8, 2, 256);
                     // The last factor is 0 at the waterline and 1 at the bottom, so the sea is
                     // plain at the horizon and the waves grow stronger towards the viewer.
                     return Mix(Rgb(40, 84, 140), Rgb(150, 196, 230), n * 0.5f * (y - sea) / (bottom - sea));
                   });
  // The quay and two boats.
  page.FillPolygon({float(left), sea - 6, left + 104.0f, sea - 6, left + 110.0f, sea + 10,
                    float(left), sea + 10},
                   [](float x, float) { return Scale(Rgb(150, 146, 138), 0.9f + 0.1f * std::sin(x)); });
  // The second boat lies 50 pixels to the right and 10 lower; hull, mast and sail all hang on (bx,
  // by), the hull's top left corner.
  for (int b = 0; b < 2; ++b) {
    const float bx = left + 150.0f + 50 * b, by = sea + 22 + 10 * b;
    page.FillPolygon({bx, by, bx + 34, by, bx + 28, by + 8, bx + 6, by + 8},
                     [](float, float) { return Rgb(120, 60, 30); });
    page.Line(bx + 17, by, bx + 17, by - 26, 1.5f, Rgb(70, 50, 30));
    page.FillPolygon({bx + 18, by - 24, bx + 32, by - 4, bx + 18, by - 4},
                     [](float, float) { return Rgb(236, 230, 214); });
  }
  Frame(page, left, top, right, bottom);
}

// A round tower with a red roof on a dark hill under an evening sky, its window lit.
void DrawTower(TCanvas& page, int left, int top, int right, int bottom) {
  const float h = static_cast<float>(bottom - top);
  page.FillPolygon({float(left), float(top), float(right), float(top), float(right), float(bottom),
                    float(left), float(bottom)},
                   [&](float, float y) {
                     // Two ramps share the middle colour at t = 0.5, so no seam shows there; t =
                     // 0.25 is halfway through the first.
                     const float t = (y - top) / h;
                     return t < 0.5f ? Mix(Rgb(70, 60, 120), Rgb(200, 110, 120), t * 2)
                                     : Mix(Rgb(200, 110, 120), Rgb(250, 180, 90), t * 2 - 1);
                   });
  // The hill: the top of an ellipse, cut at the picture's bottom.
  const float cx = (left + right) / 2.0f + 30;
  // The outline starts at the bottom left corner, follows the crest in steps of 4 pixels and
  // closes at the bottom right.
  std::vector<float> hill = {float(left), float(bottom)};
  for (int x = left; x <= right; x += 4) {
    const float d = (x - cx + 20) / 190.0f;
    // The test keeps the square root off negative numbers; outside the ellipse the outline runs
    // along the bottom edge. At the centre, d = 0, the crest is at bottom + 20 - 70, which is 50
    // pixels above the edge.
    const float y = std::abs(d) < 1 ? bottom + 20 - 70 * std::sqrt(1 - d * d) : float(bottom);
    hill.push_back(float(x));
    // Near its ends the ellipse falls below the picture, and this holds it at the bottom edge.
    hill.push_back(std::min(y, float(bottom)));
  }
  hill.push_back(float(right));
  hill.push_back(float(bottom));
  page.FillPolygon(hill, [&](float, float y) {
    return Scale(Rgb(40, 60, 40), 0.6f + 0.4f * (y - (bottom - 50)) / 50.0f);
  });
  // The tower's foot is about 10 pixels below the crest of the hill, so no sky shows under it.
  const float towerTop = top + 46.0f, towerBottom = bottom - 40.0f;
  page.FillPolygon({cx - 22, towerTop, cx + 22, towerTop, cx + 24, towerBottom, cx - 24, towerBottom},
                   [&](float x, float) {
                     // Treats the flat wall as a cylinder: nx runs from -1 to 1 across its base,
                     // and Dome supplies the part of the normal that faces the viewer. The 0.2
                     // turns the normals a little further to the front.
                     const float nx = (x - cx) / 24.0f;
                     return Shade(Rgb(170, 160, 150), Normalise({nx, 0, Dome(nx, 0) + 0.2f}));
                   });
  page.FillPolygon({cx - 30, towerTop + 2, cx, top + 8.0f, cx + 30, towerTop + 2},
                   [&](float x, float) {
                     // The light comes from the left: 1.0 at the left eave, 0.8 under the peak,
                     // 0.6 at the right eave.
                     return Scale(Rgb(170, 50, 40), 0.8f + 0.2f * (cx - x) / 30.0f);
                   });
  page.FillPolygon({cx - 5, towerTop + 24, cx + 5, towerTop + 24, cx + 5, towerTop + 40, cx - 5,
                    towerTop + 40},
                   [](float, float) { return Rgb(255, 220, 110); });
  // Each bird is two strokes meeting at (bx, by); the middle one flies 12 pixels lower.
  for (int b = 0; b < 3; ++b) {
    const float bx = left + 40.0f + 34 * b, by = top + 40.0f + 12 * (b % 2);
    page.Line(bx - 6, by - 3, bx, by, 1.2f, Rgb(40, 30, 40));
    page.Line(bx, by, bx + 6, by - 3, 1.2f, Rgb(40, 30, 40));
  }
  Frame(page, left, top, right, bottom);
}

// A compass rose of eight points in red and dark ink.
void DrawCompass(TCanvas& page, float cx, float cy, float r) {
  page.FillEllipse(cx, cy, r, r, [](float nx, float ny, float, float) {
    // The distance from the centre, 1 at the rim, so the outer tenth becomes a dark ring: 3.4
    // pixels for a radius of 34.
    const float d = std::sqrt(nx * nx + ny * ny);
    return d > 0.9f ? Rgb(60, 44, 30) : Rgb(232, 214, 170);
  });
  for (int k = 0; k < 8; ++k) {
    // Even k gives the four long red points, odd k the short dark ones between them. Angle 0
    // points up, because y grows downwards and the cosine is subtracted, and k runs clockwise.
    const float a = k * kPi / 4, len = k % 2 ? r * 0.55f : r * 0.85f, w = r * 0.14f;
    const float tx = cx + std::sin(a) * len, ty = cy - std::cos(a) * len;
    const float lx = cx + std::sin(a - kPi / 2) * w, ly = cy - std::cos(a - kPi / 2) * w;
    const float rx = cx + std::sin(a + kPi / 2) * w, ry = cy - std::cos(a + kPi / 2) * w;
    const TColour ink = k % 2 ? Rgb(60, 44, 30) : Rgb(150, 30, 24);
    page.FillPolygon({lx, ly, tx, ty, rx, ry}, [ink](float, float) { return ink; });
  }
}

// The canvas as 32-bit pixels 0xAARRGGBB, for the print.
std::vector<uint32_t> ToXrgb(const TCanvas& page) {
  // Sized by the page constants and not by the canvas, so the canvas must be at least kW x kH.
  // Opacity is dropped and the top byte is set to 0xFF.
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const TColour& c = page.At(x, y);
      pixels[static_cast<size_t>(y) * kW + x] = 0xFF000000u | plat::Xrgb(byte(c.r), byte(c.g), byte(c.b));
    }
  return pixels;
}

// Text drawn `scale` times its size: each pixel of the face a scale x scale square.
void DrawLarge(std::vector<uint32_t>& pixels, int x, int y, std::string_view text, int scale,
               uint32_t colour) {
  const int width = plat::TextWidth(text);
  // The text is first drawn at normal size into a blank buffer, where any pixel that is not 0
  // counts as ink.
  std::vector<uint32_t> small(static_cast<size_t>(width) * plat::kFontLineHeight, 0);
  plat::PixelBuffer buffer{small.data(), width, plat::kFontLineHeight, width * 4,
                           plat::BufferFormat::Xrgb8888};
  plat::DrawText(buffer, plat::Rect{0, 0, width, plat::kFontLineHeight}, 0, 0, text, 0xFFFFFFFF);
  for (int sy = 0; sy < plat::kFontLineHeight * scale; ++sy)
    for (int sx = 0; sx < width * scale; ++sx) {
      // Whole-number division repeats each small pixel: at scale 3, columns 3 to 5 all read column
      // 1. Blank pixels are skipped, so the paper shows through.
      if (!small[static_cast<size_t>(sy / scale) * width + sx / scale]) continue;
      const int px = x + sx, py = y + sy;
      if (px >= 0 && px < kW && py >= 0 && py < kH) pixels[static_cast<size_t>(py) * kW + px] = colour;
    }
}

// Words wrapped into the column from (left, top) to (right, bottom), the first `indent` lines
// starting `indentBy` pixels in; -> the y below the last line.
int DrawColumn(const plat::PixelBuffer& buffer, std::string_view text, int left, int top, int right,
               int bottom, int indent = 0, int indentBy = 0) {
  int y = top, line = 0;
  size_t at = 0;
  // A line is drawn only if its full height fits above the bottom; text left over at that point is
  // dropped without a sign.
  while (at < text.size() && y + plat::kFontLineHeight <= bottom) {
    const int x0 = left + (line < indent ? indentBy : 0);
    // Here end is where the next word to try begins, and fit is where the last word that still
    // fitted stops. Each try measures the whole line from at, spaces included.
    size_t end = at, fit = at;
    while (end <= text.size()) {
      size_t next = text.find(' ', end);
      if (next == std::string_view::npos) next = text.size();
      if (x0 + plat::TextWidth(text.substr(at, next - at)) > right) break;
      fit = next;
      end = next + 1;
    }
    // Without this the loop would make no headway on such a word. It is drawn past the right edge
    // instead, and min covers a last word, for which find returns npos.
    if (fit == at) fit = std::min(text.size(), text.find(' ', at));  // a word wider than the column
    plat::DrawText(buffer, plat::Rect{0, 0, kW, kH}, x0, y, text.substr(at, fit - at), kInk);
    // Skips the space at which the line was broken.
    at = fit + 1;
    y += plat::kFontLineHeight + 1;
    ++line;
  }
  return y;
}

}  // namespace

std::vector<uint8_t> DrawBookPage() {
  TCanvas page(kW, kH);
  const TNoise noise(1998);
  // The paper sets every pixel, so it has to come before the pictures.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) page.At(x, y) = Paper(noise, x, y);
  // With its border this picture begins at 260, so the column above it stops at 256; the caption
  // starts at 436, below the border's last row, 431.
  DrawHarbour(page, kMargin, 262, kGutter - kMargin, 430);
  DrawTower(page, kGutter + kMargin, 26, kW - kMargin, 190);
  DrawCompass(page, kW - kMargin - 40.0f, 392, 34);

  // Later drawing on the canvas would no longer reach the result.
  std::vector<uint32_t> pixels = ToXrgb(page);
  // Points into the vector's memory, so pixels must not be resized while the buffer is in use.
  plat::PixelBuffer buffer{pixels.data(), kW, kH, kW * 4, plat::BufferFormat::Xrgb8888};
  DrawLarge(pixels, kMargin, 24, "The Isle", 2, kInk);
  DrawLarge(pixels, kMargin, 62, "W", 3, kRedInk);
  // The first three lines start 40 pixels in to leave room for the red capital.
  DrawColumn(buffer, kLeftText, kMargin, 64, kGutter - kMargin, 256, 3, 40);
  DrawColumn(buffer, "The harbour in the morning.", kMargin, 436, kGutter - kMargin, 452);
  DrawColumn(buffer, "The tower at dusk.", kGutter + kMargin, 196, kW - kMargin, 212);
  // The extra 84 pixels keep the lines clear of the compass: they end at kW - 112, and its rim
  // begins at kW - 102.
  DrawColumn(buffer, kRightText, kGutter + kMargin, 220, kW - kMargin - 84, 448);
  DrawColumn(buffer, "12", kGutter / 2 - 6, 458, kGutter, kH);
  DrawColumn(buffer, "13", kGutter + kGutter / 2 - 6, 458, kW, kH);

  std::vector<uint8_t> bgr(static_cast<size_t>(kW) * kH * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The low byte of 0xAARRGGBB is blue, so the three casts give blue, green, red, and the top
    // byte is left out.
    bgr[i * 3] = static_cast<uint8_t>(pixels[i]);
    bgr[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    bgr[i * 3 + 2] = static_cast<uint8_t>(pixels[i] >> 16);
  }
  return bgr;
}

void AddBookPage(CSampleOutput& output) {
  const std::vector<uint8_t> bgr = DrawBookPage();
  output.Add("book.tga", EncodeTarga(bgr.data(), kW, kH));
}

}  // namespace sample
