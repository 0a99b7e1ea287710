// The sample world's drawing kit: shapes, shading, noise and pixel conversion.
#include "sample/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/pixels.h"
#include "platform/random.h"

namespace sample {

// Draws shapes into a canvas of float colours and turns the result into 16-bit pixels. The fill
// routines find the pixels whose centres a shape covers, ask the shader for a colour and pass it
// to Plot, which clips and blends, so later shapes cover earlier ones. ToPixels16 then reads the
// canvas. TNoise and TDice reseed one shared random generator: noise keeps its shuffled table,
// while dice draw from the generator on each call, so constructing either restarts the sequence
// for dice already in use.
TColour Rgb(int r, int g, int b) { return TColour{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

TColour Mix(TColour a, TColour b, float t) {
  return TColour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

TColour Scale(TColour c, float k) { return TColour{c.r * k, c.g * k, c.b * k, c.a}; }

TVector Normalise(TVector v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction; it becomes one facing the viewer, which also avoids dividing
  // by zero.
  if (length <= 0) return TVector{0, 0, 1};
  return TVector{v.x / length, v.y / length, v.z / length};
}

TColour Shade(TColour base, TVector normal, float shine) {
  static const TVector light = Normalise(TVector{-0.55f, -0.65f, 0.55f});
  TVector n = Normalise(normal);
  float diffuse = std::max(0.0f, n.x * light.x + n.y * light.y + n.z * light.z);
  // A surface turned from the light keeps 0.38 of its colour and one facing it gets 1.18, so
  // channels may pass 1 until ToPixels16 clamps them.
  float k = 0.38f + 0.8f * diffuse;
  TColour lit = Scale(base, k);
  if (shine > 0) {
    // Highlight around the mirror direction of the light towards the viewer.
    TVector half = Normalise(TVector{light.x, light.y, light.z + 1.0f});
    // The high power keeps the highlight small: a cosine of 0.9 leaves only about 0.08 of the
    // shine.
    float spec = std::pow(std::max(0.0f, n.x * half.x + n.y * half.y + n.z * half.z), 24.0f) * shine;
    lit = Mix(lit, TColour{1, 1, 0.95f, lit.a}, std::min(1.0f, spec));
  }
  return lit;
}

float Dome(float nx, float ny) { return std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny)); }

TCanvas::TCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

void TCanvas::Plot(int x, int y, TColour c) {
  if (!Inside(x, y) || c.a <= 0) return;
  TColour& p = At(x, y);
  float a = std::min(1.0f, c.a);
  p.r = p.r * (1 - a) + c.r * a;
  p.g = p.g * (1 - a) + c.g * a;
  p.b = p.b * (1 - a) + c.b * a;
  // Opacity keeps the larger value instead of adding up: 0.5 over 0.5 stays 0.5.
  p.a = std::max(p.a, a);
}

void TCanvas::FillPolygon(const std::vector<float>& xy, const TShader& shader) {
  size_t n = xy.size() / 2;
  if (n < 3) return;
  float top = xy[1], bottom = xy[1];
  for (size_t i = 0; i < n; ++i) {
    top = std::min(top, xy[2 * i + 1]);
    bottom = std::max(bottom, xy[2 * i + 1]);
  }
  int y0 = std::max(0, static_cast<int>(std::floor(top)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
  std::vector<float> crossings;
  for (int y = y0; y <= y1; ++y) {
    float cy = y + 0.5f;
    crossings.clear();
    for (size_t i = 0; i < n; ++i) {
      float ax = xy[2 * i], ay = xy[2 * i + 1];
      float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
      // Counting only one end as on the line makes a vertex shared by two edges count once, and
      // skips level edges, so by - ay is never 0 here.
      if ((ay <= cy) != (by <= cy)) crossings.push_back(ax + (cy - ay) / (by - ay) * (bx - ax));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Only pixels with their centre between the crossings are filled: 2.3 to 5.6 gives x 2 to 5,
      // centres 2.5 to 5.5.
      int x0 = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5f)));
      int x1 = std::min(width_ - 1, static_cast<int>(std::floor(crossings[k + 1] - 0.5f)));
      for (int x = x0; x <= x1; ++x) Plot(x, y, shader(x + 0.5f, cy));
    }
  }
}

void TCanvas::FillEllipse(float cx, float cy, float rx, float ry, const TDiscShader& shader) {
  int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
  int x0 = std::max(0, static_cast<int>(std::floor(cx - rx)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(cx + rx)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float nx = (x + 0.5f - cx) / rx;
      float ny = (y + 0.5f - cy) / ry;
      if (nx * nx + ny * ny <= 1.0f) Plot(x, y, shader(nx, ny, x + 0.5f, y + 0.5f));
    }
  }
}

void TCanvas::Line(float x0, float y0, float x1, float y1, float width, TColour c) {
  float r = width / 2;
  int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - r)));
  int right = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(x0, x1) + r)));
  int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - r)));
  int bottom = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(y0, y1) + r)));
  float dx = x1 - x0, dy = y1 - y0;
  float length2 = dx * dx + dy * dy;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // The nearest point of the segment, as a fraction of its length. The clamp makes the round
      // ends, and a line of no length becomes a dot.
      float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
      float ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= r * r) Plot(x, y, c);
    }
  }
}

std::vector<uint16_t> TCanvas::ToPixels16(plat::PixelFormat format) const {
  static const float kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<uint16_t> out(pixels_.size(), 0);
  const int greenBits = format == plat::PixelFormat::Rgb565 ? 6 : 5;
  auto channel = [](float v, int bits, float dither) {
    int top = (1 << bits) - 1;
    // The dither decides which way a value between two levels goes: 0.5 in 5 bits is 15.5, which
    // becomes 16 in half of the 4 x 4 cells and 15 in the rest.
    int q = static_cast<int>(std::floor(std::clamp(v, 0.0f, 1.0f) * top + dither));
    return std::clamp(q, 0, top);
  };
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const TColour& c = At(x, y);
      if (c.a < 0.5f) continue;
      float d = (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
      int r = channel(c.r, 5, d), g = channel(c.g, greenBits, d), b = channel(c.b, 5, d);
      // The shifts bring each channel up to the 8-bit range; green moves by 2 when it has 6 bits
      // and by 3 when it has 5.
      uint16_t p = plat::PackPixel(format, r << 3, g << (8 - greenBits), b << 3);
      // 0 is kept for transparent pixels, so an opaque black is stored as 1.
      out[static_cast<size_t>(y) * width_ + x] = p ? p : 1;
    }
  }
  return out;
}

TNoise::TNoise(uint32_t seed) {
  plat::SeedRandom(seed);
  for (int i = 0; i < 256; ++i) perm_[i] = static_cast<uint8_t>(i);
  // Swapping from the end down keeps each value 0 to 255 exactly once.
  for (int i = 255; i > 0; --i) std::swap(perm_[i], perm_[plat::Random() % (i + 1)]);
  for (int i = 0; i < 256; ++i) perm_[256 + i] = perm_[i];
}

float TNoise::Point(int i, int j) const { return perm_[(perm_[i & 255] + j) & 255] / 255.0f; }

float TNoise::At(float x, float y, int period, float span) const {
  float u = x * period / span, v = y * period / span;
  float fu = std::floor(u), fv = std::floor(v);
  int i = static_cast<int>(fu), j = static_cast<int>(fv);
  float tu = u - fu, tv = v - fv;
  // Easing flattens the slope at lattice points, so cell borders don't show: 0.25 becomes about
  // 0.16.
  tu = tu * tu * (3 - 2 * tu);
  tv = tv * tv * (3 - 2 * tv);
  // The remainder of a negative number is negative, hence the added period: -1 in a period of 4
  // gives 3.
  auto wrap = [period](int k) { return ((k % period) + period) % period; };
  int i0 = wrap(i), i1 = wrap(i + 1), j0 = wrap(j), j1 = wrap(j + 1);
  float a = Point(i0, j0), b = Point(i1, j0), c = Point(i0, j1), d = Point(i1, j1);
  return (a + (b - a) * tu) * (1 - tv) + (c + (d - c) * tu) * tv;
}

float TNoise::Fractal(float x, float y, int period, int octaves, float span) const {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave looks up a different part of the table.
    sum += weight * At(x + 17.0f * o * span / period, y + 31.0f * o * span / period, period, span);
    total += weight;
    weight *= 0.5f;
    // Doubling a whole period keeps it whole over the span, so the finer octaves wrap as well.
    period *= 2;
  }
  // Dividing by the weights keeps the range: three octaves weigh 1.75 together. There must be at
  // least one octave, or the total is 0.
  return sum / total;
}

TDice::TDice(uint32_t seed) { plat::SeedRandom(seed); }

float TDice::Unit() { return plat::Random() / static_cast<float>(plat::kRandomMax); }

// Range(1, 6) adds a remainder of 0 to 5 to 1. high must not be below low: one below makes the
// divisor 0.
int TDice::Range(int low, int high) { return low + plat::Random() % (high - low + 1); }

}  // namespace sample
