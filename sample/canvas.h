// The sample world's drawing kit: a colour canvas, shaded shapes, tileable noise and the
// conversion to the game's 16-bit pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pixels.h"

namespace sample {

constexpr float kPi = 3.14159265f;

// A colour with opacity, each 0 to 1.
struct TColour {
  float r = 0, g = 0, b = 0, a = 0;
};

TColour Rgb(int r, int g, int b);
TColour Mix(TColour a, TColour b, float t);
TColour Scale(TColour c, float k);

// The light of every drawing: from the upper left, in front. Directions are screen-space:
// x right, y down, z towards the viewer.
struct TVector {
  float x, y, z;
};
TVector Normalise(TVector v);
// The base colour lit on a surface with that normal: ambient, diffuse and a small highlight.
TColour Shade(TColour base, TVector normal, float shine = 0.0f);
// The height of a unit dome over the point (nx, ny) of the unit disc (0 outside it): the z of
// a rounded surface's normal there.
float Dome(float nx, float ny);

class TCanvas {
 public:
  TCanvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TColour& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const TColour& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Draws c over the pixel with c's opacity (outside the canvas: nothing).
  void Plot(int x, int y, TColour c);

  // Shapes call the shader for every pixel centre they cover.
  using TShader = std::function<TColour(float x, float y)>;
  void FillPolygon(const std::vector<float>& xy, const TShader& shader);
  // The shader gets the pixel's place on the unit disc (nx, ny from -1 to 1) and the pixel.
  using TDiscShader = std::function<TColour(float nx, float ny, float x, float y)>;
  void FillEllipse(float cx, float cy, float rx, float ry, const TDiscShader& shader);
  // A line of the given width with round ends.
  void Line(float x0, float y0, float x1, float y1, float width, TColour c);

  // Game pixels, rows top first: RGB565, or RGB555 with the flag; ordered dithering keeps
  // gradients smooth. Pixels under half opacity are 0 (transparent); opaque ones are never 0.
  std::vector<uint16_t> ToPixels16(plat::PixelFormat format) const;

 private:
  int width_;
  int height_;
  std::vector<TColour> pixels_;
};

// Value noise on a lattice that wraps, so 64-pixel tiles made from it join without seams.
// Its table is drawn from the project's random generator with the given seed.
class TNoise {
 public:
  explicit TNoise(uint32_t seed);
  // 0 to 1 at (x, y) on a lattice of `period` cells over `span` pixels.
  float At(float x, float y, int period, float span = 64.0f) const;
  // Octaves of At, from `period` doubling, each half as strong. 0 to 1.
  float Fractal(float x, float y, int period, int octaves, float span = 64.0f) const;
  // A value 0 to 1 for a lattice point (for scattering things).
  float Point(int i, int j) const;

 private:
  uint8_t perm_[512];
};

// Numbers from the project's random generator, reseeded for each drawing so every drawing is
// the same whatever was drawn before it.
class TDice {
 public:
  explicit TDice(uint32_t seed);
  // 0 to 1.
  float Unit();
  // low to high inclusive.
  int Range(int low, int high);
};

}  // namespace sample
