// The sample world's floor tiles: 64 x 64 grounds that join without seams on every side.
#include <algorithm>
#include <cmath>

#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr int kSide = 64;

// Calls f at (x, y) and at the copies one tile away that a shape of radius r reaches, so
// shapes near an edge continue on the opposite side.
template <typename F>
void Wrapped(float x, float y, float r, F&& f) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      float wx = x + dx * kSide, wy = y + dy * kSide;
      if (wx + r >= 0 && wx - r < kSide && wy + r >= 0 && wy - r < kSide) f(wx, wy);
    }
}

// Fills the tile pixel by pixel.
template <typename F>
void Paint(TCanvas& tile, F&& colour) {
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) tile.At(x, y) = colour(x + 0.5f, y + 0.5f);
}

// A small domed stone.
void Pebble(TCanvas& tile, float x, float y, float rx, float ry, TColour colour) {
  Wrapped(x, y, std::max(rx, ry), [&](float wx, float wy) {
    tile.FillEllipse(wx, wy, rx, ry, [&](float nx, float ny, float, float) {
      return Shade(colour, TVector{nx, ny, Dome(nx, ny) + 0.2f}, 0.3f);
    });
  });
}

// Earth: brown, mottled, with a few pebbles. The fallback floor.
TCanvas Earth() {
  TCanvas tile(kSide, kSide);
  TNoise noise(101);
  Paint(tile, [&](float x, float y) {
    float n = noise.Fractal(x, y, 4, 4);
    float grain = noise.Point(static_cast<int>(x), static_cast<int>(y) * 7);
    return Scale(Mix(Rgb(104, 78, 52), Rgb(140, 108, 72), n), 0.92f + 0.12f * grain);
  });
  TDice dice(102);
  for (int i = 0; i < 16; ++i) {
    float r = 1.2f + 1.4f * dice.Unit();
    float x = dice.Unit() * kSide, y = dice.Unit() * kSide;
    Pebble(tile, x, y, r * 1.3f, r, Mix(Rgb(118, 104, 88), Rgb(160, 146, 124), dice.Unit()));
  }
  return tile;
}

// Grass: a mottled green carpet with blades of several greens.
TCanvas Grass() {
  TCanvas tile(kSide, kSide);
  TNoise noise(201);
  Paint(tile, [&](float x, float y) {
    float n = noise.Fractal(x, y, 4, 4);
    return Mix(Rgb(52, 96, 34), Rgb(86, 136, 50), n);
  });
  TDice dice(202);
  for (int i = 0; i < 260; ++i) {
    float x = dice.Unit() * kSide, y = dice.Unit() * kSide;
    float length = 3 + 3 * dice.Unit();
    float lean = (dice.Unit() - 0.5f) * 2.5f;
    TColour colour = Mix(Rgb(40, 84, 28), Rgb(122, 170, 66), dice.Unit());
    Wrapped(x, y, length + 2, [&](float wx, float wy) {
      tile.Line(wx, wy, wx + lean, wy - length, 1.0f, colour);
    });
  }
  return tile;
}

// Cobbles: rounded stones of several greys in dark grout; the stones lie on a jittered grid
// that wraps.
TCanvas Cobbles() {
  TCanvas tile(kSide, kSide);
  TNoise noise(301);
  TDice dice(302);
  constexpr int kGrid = 4;
  struct Stone {
    float x, y;
    TColour colour;
  };
  std::vector<Stone> stones;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      float x = (i + 0.2f + 0.6f * dice.Unit()) * kSide / kGrid;
      float y = (j + 0.2f + 0.6f * dice.Unit()) * kSide / kGrid;
      TColour colour = Mix(Rgb(120, 116, 110), Rgb(168, 160, 146), dice.Unit());
      colour = Mix(colour, Rgb(150, 130, 110), 0.3f * dice.Unit());
      stones.push_back({x, y, colour});
    }
  Paint(tile, [&](float x, float y) {
    float d1 = 1e9f, d2 = 1e9f;
    float ox = 0, oy = 0;
    const Stone* nearest = nullptr;
    for (const Stone& s : stones) {
      float dx = x - s.x, dy = y - s.y;
      dx -= kSide * std::round(dx / kSide);
      dy -= kSide * std::round(dy / kSide);
      float d = std::sqrt(dx * dx + dy * dy);
      if (d < d1) {
        d2 = d1;
        d1 = d;
        nearest = &s;
        ox = dx;
        oy = dy;
      } else if (d < d2) {
        d2 = d;
      }
    }
    float edge = (d2 - d1) / 2;
    float n = noise.Fractal(x, y, 8, 3);
    if (edge < 1.3f) return Scale(Rgb(62, 58, 52), 0.8f + 0.4f * n);
    float bevel = std::min(1.0f, (edge - 1.3f) / 3.0f);
    TVector normal{ox / 9.0f * (1.2f - bevel), oy / 9.0f * (1.2f - bevel), 1.0f};
    TColour stone = Scale(nearest->colour, 0.86f + 0.22f * n);
    return Shade(stone, normal, 0.25f);
  });
  return tile;
}

// Sand: pale, fine-grained, with soft wind ripples.
TCanvas Sand() {
  TCanvas tile(kSide, kSide);
  TNoise noise(401);
  Paint(tile, [&](float x, float y) {
    float n = noise.Fractal(x, y, 4, 3);
    float ripple = std::sin(2 * kPi * (x + 2 * y) * 3 / kSide + 5 * n);
    float grain = noise.Point(static_cast<int>(x) * 3, static_cast<int>(y) * 5);
    TColour c = Mix(Rgb(200, 174, 124), Rgb(232, 210, 160), 0.5f + 0.35f * ripple * (0.6f + 0.4f * n));
    c = Scale(c, 0.94f + 0.1f * grain);
    if (grain > 0.97f) c = Rgb(150, 128, 96);
    return c;
  });
  return tile;
}

// Water: deep blue with crossing waves and light on their crests.
TCanvas Water() {
  TCanvas tile(kSide, kSide);
  TNoise noise(501);
  Paint(tile, [&](float x, float y) {
    float n = noise.Fractal(x, y, 4, 3);
    float w = 0.6f * std::sin(2 * kPi * (2 * x + y) / kSide + 4 * n) +
              0.4f * std::sin(2 * kPi * (-x + 3 * y) / kSide + 3 * n);
    TColour c = Mix(Rgb(28, 70, 128), Rgb(62, 118, 176), 0.5f + 0.5f * w);
    if (w > 0.78f) c = Mix(c, Rgb(190, 220, 240), (w - 0.78f) / 0.22f * 0.8f);
    return c;
  });
  return tile;
}

// Planks: four boards of wood with grain, dark seams and a joint with nails in each.
TCanvas Planks() {
  TCanvas tile(kSide, kSide);
  TNoise noise(601);
  TDice dice(602);
  constexpr int kBoard = 16;
  float tone[kSide / kBoard], joint[kSide / kBoard];
  for (int b = 0; b < kSide / kBoard; ++b) {
    tone[b] = 0.85f + 0.25f * dice.Unit();
    joint[b] = std::floor(dice.Unit() * kSide);
  }
  Paint(tile, [&](float x, float y) {
    int b = static_cast<int>(y) / kBoard;
    int inBoard = static_cast<int>(y) % kBoard;
    float n = noise.Fractal(x, y, 4, 3);
    float grain = 0.5f + 0.5f * std::sin(2 * kPi * y * 8 / kSide + 6 * n + b);
    TColour c = Scale(Mix(Rgb(130, 88, 52), Rgb(170, 122, 76), grain), tone[b]);
    if (inBoard == 0) c = Scale(c, 1.12f);   // the lit upper edge
    if (inBoard == kBoard - 1) c = Rgb(54, 36, 22);  // the seam
    float dx = std::fabs(x - 0.5f - joint[b]);
    dx = std::min(dx, kSide - dx);
    if (dx < 0.6f) c = Rgb(60, 40, 24);
    if (std::fabs(dx - 2.5f) < 0.8f && (inBoard == 4 || inBoard == 11)) c = Rgb(70, 70, 76);
    return c;
  });
  return tile;
}

// Flagstones: four square slabs in grout, each with its own tone, bevelled edges and a crack
// in one of them.
TCanvas Flagstones() {
  TCanvas tile(kSide, kSide);
  TNoise noise(701);
  TDice dice(702);
  constexpr int kSlab = 32;
  TColour tones[4];
  for (TColour& t : tones) t = Mix(Rgb(150, 146, 136), Rgb(184, 176, 158), dice.Unit());
  Paint(tile, [&](float x, float y) {
    int sx = static_cast<int>(x) % kSlab, sy = static_cast<int>(y) % kSlab;
    int slab = (static_cast<int>(y) / kSlab) * 2 + static_cast<int>(x) / kSlab;
    float n = noise.Fractal(x, y, 8, 3);
    if (sx < 2 || sy < 2) return Scale(Rgb(80, 76, 70), 0.85f + 0.3f * n);
    TColour c = Scale(tones[slab], 0.88f + 0.2f * n);
    if (sx == 2 || sy == 2) c = Scale(c, 1.15f);
    if (sx == kSlab - 1 || sy == kSlab - 1) c = Scale(c, 0.75f);
    return c;
  });
  // The crack wanders across slab 3.
  float cx = 40, cy = 36;
  for (int i = 0; i < 14; ++i) {
    float nx = cx + 1.5f, ny = cy + (dice.Unit() - 0.4f) * 3;
    tile.Line(cx, cy, nx, ny, 0.8f, Rgb(92, 86, 78));
    cx = nx;
    cy = std::clamp(ny, 35.0f, 61.0f);
  }
  return tile;
}

}  // namespace

std::vector<TDrawnPicture> DrawFloorTiles() {
  std::vector<TDrawnPicture> tiles;
  tiles.push_back({"earth", Earth()});  // picture 0: the fallback floor
  tiles.push_back({"grass", Grass()});
  tiles.push_back({"cobbles", Cobbles()});
  tiles.push_back({"sand", Sand()});
  tiles.push_back({"water", Water()});
  tiles.push_back({"planks", Planks()});
  tiles.push_back({"flagstones", Flagstones()});
  for (TDrawnPicture& tile : tiles)
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) tile.canvas.At(x, y).a = 1;
  return tiles;
}

}  // namespace sample
