// The loading screen's pictures of the sample world: "tscherm.bmp", a dusk landscape with a
// tower on a hill, and "setup\0.bmp" to "setup\9.bmp", a bronze medallion whose star turns a
// little in each, so that the ten in turn make one smooth round.
#include <algorithm>
#include <cmath>
#include <string>

#include "sample/bmp_writer.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kCornerSide = 128;
constexpr int kCornerPictures = 10;
constexpr int kStarPoints = 8;

// A ridge line across the picture: its height at x from a few waves and noise.
float Ridge(const TNoise& noise, float x, float base, float amplitude, float seed) {
  return base - amplitude * (0.55f * std::sin(x * 0.011f + seed) + 0.3f * std::sin(x * 0.027f + 2 * seed) +
                             0.5f * noise.Fractal(x + 97 * seed, seed * 50, 4, 3, 640.0f));
}

void Sky(TCanvas& canvas, const TNoise& noise) {
  for (int y = 0; y < canvas.Height(); ++y) {
    float t = y / static_cast<float>(canvas.Height());
    TColour high = Rgb(18, 22, 58), middle = Rgb(92, 58, 104), low = Rgb(236, 140, 74);
    TColour sky = t < 0.55f ? Mix(high, middle, t / 0.55f) : Mix(middle, low, std::min(1.0f, (t - 0.55f) / 0.3f));
    for (int x = 0; x < canvas.Width(); ++x) {
      float cloud = noise.Fractal(x * 0.6f, y * 1.8f, 4, 4, 640.0f);
      float band = std::clamp((cloud - 0.55f) * 3.0f, 0.0f, 1.0f) * (t < 0.7f ? 0.35f : 0.0f);
      canvas.At(x, y) = Mix(sky, Rgb(246, 176, 120), band);
    }
  }
  TDice dice(9001);
  for (int i = 0; i < 140; ++i) {
    float x = dice.Unit() * canvas.Width(), y = dice.Unit() * canvas.Height() * 0.45f;
    float glow = 0.35f + 0.65f * dice.Unit();
    canvas.FillEllipse(x, y, 1.1f, 1.1f, [&](float nx, float ny, float, float) {
      TColour star = Rgb(255, 250, 230);
      star.a = glow * (1 - (nx * nx + ny * ny));
      return star;
    });
  }
}

void Moon(TCanvas& canvas) {
  canvas.FillEllipse(470, 120, 70, 70, [](float nx, float ny, float, float) {
    TColour halo = Rgb(255, 230, 200);
    halo.a = 0.18f * (1 - (nx * nx + ny * ny));
    return halo;
  });
  canvas.FillEllipse(470, 120, 38, 38, [](float nx, float ny, float, float) {
    float z = Dome(nx, ny);
    return Shade(Rgb(250, 226, 180), TVector{nx, ny, z + 0.6f});
  });
}

// A layer of hills from the ridge down to the bottom, darker and cooler the nearer it is.
void Hills(TCanvas& canvas, const TNoise& noise, float base, float amplitude, float seed, TColour colour) {
  std::vector<float> outline;
  for (int x = 0; x <= canvas.Width(); x += 4) {
    outline.push_back(static_cast<float>(x));
    outline.push_back(Ridge(noise, static_cast<float>(x), base, amplitude, seed));
  }
  outline.push_back(static_cast<float>(canvas.Width()));
  outline.push_back(static_cast<float>(canvas.Height()));
  outline.push_back(0);
  outline.push_back(static_cast<float>(canvas.Height()));
  canvas.FillPolygon(outline, [&](float x, float y) {
    float shade = noise.Fractal(x, y, 8, 2, 640.0f);
    return Scale(colour, 0.85f + 0.3f * shade);
  });
}

// A round tower with a pointed roof and two lit windows, standing at (x, ground).
void Tower(TCanvas& canvas, float x, float ground) {
  TColour wall = Rgb(34, 26, 40), roof = Rgb(24, 18, 30), lamp = Rgb(255, 196, 96);
  canvas.FillPolygon({x - 18, ground + 6, x - 14, ground - 110, x + 14, ground - 110, x + 18, ground + 6}, TCanvas::TShader(
      [&](float px, float) { return Scale(wall, 0.8f + 0.4f * (px - x + 18) / 36.0f); }));
  canvas.FillPolygon({x - 24, ground - 108, x, ground - 160, x + 24, ground - 108}, TCanvas::TShader([&](float, float) { return roof; }));
  for (float wy : {ground - 86.0f, ground - 48.0f})
    canvas.FillPolygon({x - 4, wy, x - 4, wy - 12, x + 4, wy - 12, x + 4, wy}, TCanvas::TShader([&](float, float) { return lamp; }));
  canvas.FillEllipse(x, ground - 80, 26, 26, [&](float nx, float ny, float, float) {
    TColour glow = lamp;
    glow.a = 0.12f * (1 - (nx * nx + ny * ny));
    return glow;
  });
}

TCanvas TitlePicture() {
  TCanvas canvas(kScreenWidth, kScreenHeight);
  TNoise noise(9000);
  Sky(canvas, noise);
  Moon(canvas);
  Hills(canvas, noise, 330, 40, 1.0f, Rgb(76, 60, 92));
  float hill = Ridge(noise, 180, 372, 50, 2.0f);
  Hills(canvas, noise, 372, 50, 2.0f, Rgb(46, 38, 62));
  Tower(canvas, 180, hill);
  Hills(canvas, noise, 430, 26, 3.0f, Rgb(24, 22, 34));
  return canvas;
}

// The medallion: a bronze ring, a dark field, and an eight-pointed star turned by `turn`.
TCanvas CornerPicture(float turn) {
  TCanvas canvas(kCornerSide, kCornerSide);
  for (int y = 0; y < kCornerSide; ++y)
    for (int x = 0; x < kCornerSide; ++x) canvas.At(x, y) = Rgb(10, 12, 30);
  const float c = kCornerSide / 2.0f;
  canvas.FillEllipse(c, c, 60, 60, [](float nx, float ny, float, float) {
    float z = Dome(nx, ny);
    return Shade(Rgb(176, 120, 56), TVector{nx, ny, z + 0.3f}, 0.5f);
  });
  canvas.FillEllipse(c, c, 50, 50, [](float nx, float ny, float, float) {
    return Mix(Rgb(40, 30, 46), Rgb(20, 16, 28), std::sqrt(nx * nx + ny * ny));
  });
  std::vector<float> star;
  for (int i = 0; i < 2 * kStarPoints; ++i) {
    float angle = turn + i * kPi / kStarPoints;
    float radius = i % 2 == 0 ? 44.0f : 16.0f;
    star.push_back(c + radius * std::sin(angle));
    star.push_back(c - radius * std::cos(angle));
  }
  canvas.FillPolygon(star, TCanvas::TShader([&](float x, float y) {
    // Each point lit on one side: the facet's normal leans with its angle.
    float angle = std::atan2(x - c, c - y) - turn;
    float facet = std::fmod(angle + 4 * kPi, 2 * kPi / kStarPoints) / (2 * kPi / kStarPoints);
    TVector normal{std::sin(angle + (facet < 0.5f ? -1 : 1)), -std::cos(angle + (facet < 0.5f ? -1 : 1)), 1.6f};
    return Shade(Rgb(236, 200, 110), normal, 0.6f);
  }));
  canvas.FillEllipse(c, c, 7, 7, [](float nx, float ny, float, float) {
    float z = Dome(nx, ny);
    return Shade(Rgb(150, 40, 36), TVector{nx, ny, z}, 0.8f);
  });
  return canvas;
}

}  // namespace

void AddLoadingScreen(CSampleOutput& output) {
  output.Add("tscherm.bmp", EncodeBmp24(TitlePicture()));
  // Ten turns that together make one period of the star.
  for (int i = 0; i < kCornerPictures; ++i) {
    float turn = i * (2 * kPi / kStarPoints) / kCornerPictures;
    output.Add("setup\\" + std::to_string(i) + ".bmp", EncodeBmp24(CornerPicture(turn)));
  }
}

}  // namespace sample
