// The sample world's object pictures: things that stand on the floor, drawn as the game's view
// sees them (upright, the ground's depth running down to the left), lit from the upper left.
#include <algorithm>
#include <cmath>

#include "sample/sample_world.h"

namespace sample {

namespace {

// A box standing on the ground: its footprint's back edge runs from (x, top) for `length`
// pixels, its depth goes down-left by depth / 2 in each direction, its height up. The visible
// faces are the top, the front and the right side; each face's shader gets the face's own
// coordinates (u along its width, v down its height, both 0 to 1).
struct TBox {
  float x, top, length, depth, height;
};
using TFaceShader = std::function<TColour(float u, float v)>;

void DrawBox(TCanvas& canvas, const TBox& b, const TFaceShader& topFace, const TFaceShader& front,
             const TFaceShader& side) {
  float d = b.depth / 2;
  float x0 = b.x, y0 = b.top;
  // Top: (x0, y0) (x0 + L, y0) (x0 + L - d, y0 + d) (x0 - d, y0 + d).
  canvas.FillPolygon({x0, y0, x0 + b.length, y0, x0 + b.length - d, y0 + d, x0 - d, y0 + d},
                     [&](float x, float y) {
                       float v = (y - y0) / d;
                       float u = (x - x0 + v * d) / b.length;
                       return Shade(topFace(u, v), TVector{0, -1, 0.35f});
                     });
  canvas.FillPolygon({x0 - d, y0 + d, x0 + b.length - d, y0 + d, x0 + b.length - d, y0 + d + b.height,
                      x0 - d, y0 + d + b.height},
                     [&](float x, float y) {
                       return Shade(front((x - x0 + d) / b.length, (y - y0 - d) / b.height),
                                    TVector{0, 0, 1});
                     });
  canvas.FillPolygon({x0 + b.length - d, y0 + d, x0 + b.length, y0, x0 + b.length, y0 + b.height,
                      x0 + b.length - d, y0 + d + b.height},
                     [&](float x, float y) {
                       float u = (x - x0 - b.length + d) / d;
                       float v = (y - y0 - d + u * d) / b.height;
                       return Shade(side(u, v), TVector{1, 0, 0.45f});
                     });
}

// Wood: a base tone with grain along u.
TColour Wood(const TNoise& noise, TColour base, float u, float v, float lines) {
  float n = noise.At(u * 64, v * 64, 8);
  float grain = 0.5f + 0.5f * std::sin(2 * kPi * v * lines + 5 * n);
  return Scale(base, 0.82f + 0.22f * grain);
}

// A tree: a trunk with flared roots under a crown of leafy clumps.
TCanvas Tree() {
  TCanvas c(96, 128);
  TNoise noise(1101);
  const TColour bark = Rgb(104, 72, 46);
  c.FillPolygon({41, 70, 55, 70, 57, 112, 63, 124, 52, 121, 48, 125, 43, 121, 33, 124, 39, 112},
                [&](float x, float y) {
                  float half = 7.0f + std::max(0.0f, (y - 105) / 3);
                  float nx = std::clamp((x - 48) / half, -1.0f, 1.0f);
                  float streak = noise.At(x * 4, y * 0.5f, 16);
                  return Shade(Scale(bark, 0.8f + 0.35f * streak), TVector{nx, 0, Dome(nx, 0) + 0.1f});
                });
  struct Clump {
    float x, y, r;
  } clumps[] = {{28, 58, 20}, {68, 56, 21}, {48, 44, 25}, {24, 40, 17}, {72, 38, 17},
                {48, 66, 19}, {36, 24, 17}, {60, 22, 18}, {48, 14, 13}};
  for (const Clump& k : clumps) {
    c.FillEllipse(k.x, k.y, k.r, k.r * 0.92f, [&](float nx, float ny, float x, float y) {
      float leaf = noise.At(x * 2, y * 2, 32);
      TColour green = Mix(Rgb(44, 96, 36), Rgb(96, 150, 58), leaf);
      if (leaf < 0.28f) green = Scale(green, 0.7f);
      return Shade(green, TVector{nx, ny, Dome(nx, ny) + 0.15f}, 0.15f);
    });
  }
  return c;
}

// A rock: a lumpy grey boulder with a flat base and moss on top.
TCanvas Rock() {
  TCanvas c(64, 44);
  TNoise noise(1201);
  const float cx = 32, cy = 27, rx = 28, ry = 18;
  c.FillEllipse(cx, cy, rx * 1.15f, ry * 1.15f, [&](float nx, float ny, float x, float y) {
    float angle = std::atan2(ny, nx);
    float edge = 0.82f + 0.3f * noise.At((angle / (2 * kPi) + 0.5f) * 64, 3, 8);
    float ex = nx * 1.15f / edge, ey = ny * 1.15f / edge;
    if (ex * ex + ey * ey > 1 || y > cy + ry * 0.8f) return TColour{};
    float n = noise.Fractal(x, y, 8, 3);
    TColour stone = Scale(Mix(Rgb(112, 108, 102), Rgb(156, 150, 140), n), 1.0f);
    if (ey < -0.35f && noise.At(x * 3, y * 3, 16) > 0.62f) stone = Mix(stone, Rgb(88, 118, 58), 0.7f);
    float bump = noise.At(x * 2, y * 2, 16) - 0.5f;
    return Shade(stone, TVector{ex + bump, ey + bump, Dome(ex, ey) + 0.25f}, 0.2f);
  });
  return c;
}

// A barrel: bulging staves, two iron hoops and a lid.
TCanvas Barrel() {
  TCanvas c(36, 50);
  TNoise noise(1301);
  const float cx = 18, top = 8, bottom = 42, radius = 15, lidRy = 5;
  auto radiusAt = [&](float t) { return radius * (0.88f + 0.12f * std::sin(kPi * t)); };
  for (float h = top; h <= bottom; h += 0.25f) {
    float t = (h - top) / (bottom - top);
    float r = radiusAt(t);
    for (float x = cx - r + 0.125f; x < cx + r; x += 0.25f) {
      float nx = (x - cx) / r;
      float y = h + lidRy * (r / radius) * Dome(nx, 0);
      float stave = (std::asin(std::clamp(nx, -1.0f, 1.0f)) / kPi + 0.5f) * 9;
      bool seam = stave - std::floor(stave) < 0.1f;
      bool hoop = std::fabs(t - 0.16f) < 0.05f || std::fabs(t - 0.84f) < 0.05f;
      TColour base = hoop ? Rgb(72, 72, 78) : Scale(Rgb(150, 100, 56), 0.85f + 0.25f * noise.At(x * 4, h, 16));
      if (seam && !hoop) base = Scale(base, 0.6f);
      float bulge = std::cos(kPi * t) * 0.25f;
      c.Plot(static_cast<int>(x), static_cast<int>(y), Shade(base, TVector{nx, -bulge, Dome(nx, 0) + 0.1f}, hoop ? 0.8f : 0.1f));
    }
  }
  float lidR = radiusAt(0);
  c.FillEllipse(cx, top, lidR, lidRy, [&](float nx, float ny, float x, float y) {
    float ring = std::sqrt(nx * nx + ny * ny);
    TColour wood = Wood(noise, Rgb(176, 128, 80), x / 36, y / 50, 3);
    if (ring > 0.82f) wood = Scale(wood, 0.7f);
    return Shade(wood, TVector{0, -1, 0.5f});
  });
  return c;
}

// A chest: a wooden body with a lighter lid, iron bands and a brass lock.
TCanvas Chest() {
  TCanvas c(52, 46);
  TNoise noise(1401);
  const TColour wood = Rgb(132, 84, 44), lid = Rgb(158, 104, 56), iron = Rgb(78, 76, 82);
  auto banded = [&](TColour base, float u, float v, float lines) {
    if (std::fabs(u - 0.22f) < 0.05f || std::fabs(u - 0.78f) < 0.05f) return iron;
    return Wood(noise, base, u, v, lines);
  };
  TBox body{10, 20, 38, 16, 18};
  DrawBox(c, body, [&](float u, float v) { return banded(wood, u, v, 2); },
          [&](float u, float v) {
            TColour col = banded(wood, u, v, 4);
            if (v < 0.08f) col = Scale(col, 0.6f);  // the seam under the lid
            return col;
          },
          [&](float u, float v) { return Wood(noise, wood, u, v, 4); });
  TBox cover{10, 12, 38, 16, 8};
  DrawBox(c, cover, [&](float u, float v) { return banded(lid, u, v, 2); },
          [&](float u, float v) { return banded(lid, u, v, 2); },
          [&](float u, float v) { return Wood(noise, lid, u, v, 2); });
  c.FillPolygon({22, 26, 28, 26, 28, 33, 22, 33}, [&](float, float y) {
    return Shade(Rgb(206, 168, 64), TVector{0, (y - 29) / 6, 1}, 0.9f);
  });
  c.FillEllipse(25, 30.5f, 1.2f, 1.5f, [](float, float, float, float) { return Rgb(40, 30, 20); });
  return c;
}

// A crate: planks in a frame with a diagonal brace.
TCanvas Crate() {
  TCanvas c(44, 50);
  TNoise noise(1501);
  const TColour pine = Rgb(186, 146, 92);
  auto framed = [&](float u, float v, bool brace) {
    bool edge = u < 0.13f || u > 0.87f || v < 0.13f || v > 0.87f;
    bool diagonal = brace && std::fabs(u - v) < 0.09f;
    if (edge) return Scale(Wood(noise, pine, v, u, 2), 0.78f);
    if (diagonal) return Scale(Wood(noise, pine, u + v, u - v, 2), 0.9f);
    TColour col = Wood(noise, pine, u, v, 5);
    if (std::fmod(v * 4, 1.0f) < 0.08f) col = Scale(col, 0.55f);  // gaps between planks
    if (brace && std::fabs(u - v) < 0.13f) col = Scale(col, 0.7f);  // the brace's shadow edge
    return col;
  };
  TBox box{14, 8, 28, 18, 28};
  DrawBox(c, box, [&](float u, float v) { return framed(u, v, false); },
          [&](float u, float v) { return framed(u, v, true); },
          [&](float u, float v) { return framed(u, v, true); });
  return c;
}

// A signpost: a round post with an arrow-shaped board.
TCanvas Signpost() {
  TCanvas c(48, 76);
  TNoise noise(1601);
  c.FillPolygon({21, 14, 27, 14, 27, 74, 21, 74}, [&](float x, float y) {
    float nx = (x - 24) / 3;
    return Shade(Scale(Rgb(112, 80, 50), 0.85f + 0.25f * noise.At(x * 4, y, 16)),
                 TVector{nx, 0, Dome(nx, 0) + 0.1f});
  });
  c.FillEllipse(24, 14, 3, 1.4f, [](float, float, float, float) {
    return Shade(Rgb(130, 96, 60), TVector{0, -1, 0.4f});
  });
  // The board, pointing right, with a thin lit top edge.
  c.FillPolygon({4, 22, 38, 22, 46, 29, 38, 36, 4, 36}, [&](float x, float y) {
    TColour wood = Wood(noise, Rgb(178, 134, 82), x / 48, y / 76, 6);
    if (y < 23) wood = Scale(wood, 1.2f);
    if (y > 35) wood = Scale(wood, 0.7f);
    return Shade(wood, TVector{0, 0, 1});
  });
  for (float lx : {9.0f, 18.0f, 27.0f}) c.Line(lx, 29, lx + 6, 29, 1.6f, Rgb(52, 36, 24));
  return c;
}

// A bush: a mound of small leafy balls with a few red berries.
TCanvas Bush() {
  TCanvas c(60, 40);
  TNoise noise(1701);
  struct Ball {
    float x, y, r;
  } balls[] = {{14, 26, 11}, {46, 26, 11}, {30, 20, 14}, {20, 14, 9}, {40, 14, 9}, {22, 30, 10}, {38, 30, 10}};
  for (const Ball& b : balls) {
    c.FillEllipse(b.x, b.y, b.r, b.r * 0.85f, [&](float nx, float ny, float x, float y) {
      float leaf = noise.At(x * 2, y * 2, 32);
      TColour green = Mix(Rgb(40, 86, 40), Rgb(84, 134, 60), leaf);
      if (leaf < 0.3f) green = Scale(green, 0.72f);
      return Shade(green, TVector{nx, ny, Dome(nx, ny) + 0.15f});
    });
  }
  TDice dice(1702);
  for (int i = 0; i < 9; ++i) {
    float x = 12 + dice.Unit() * 36, y = 16 + dice.Unit() * 16;
    c.FillEllipse(x, y, 1.4f, 1.4f, [](float nx, float ny, float, float) {
      return Shade(Rgb(196, 36, 40), TVector{nx, ny, Dome(nx, ny)}, 0.9f);
    });
  }
  return c;
}

// A wall piece: a stone wall a cell long and high enough to block sight.
TCanvas Wall() {
  TCanvas c(80, 140);
  TNoise noise(1801);
  auto stones = [&](float u, float v, float rows, float columns) {
    float row = std::floor(v * rows);
    float shift = std::fmod(row, 2.0f) * 0.5f;
    float column = u * columns + shift;
    bool joint = v * rows - row < 0.08f || column - std::floor(column) < 0.05f;
    TColour stone =
        Scale(Rgb(132, 126, 116), 0.8f + 0.3f * noise.At(std::floor(column) * 13, row * 7, 8));
    return joint ? Scale(stone, 0.55f) : stone;
  };
  TBox wall{12, 4, 64, 16, 120};
  DrawBox(
      c, wall, [&](float u, float v) { return stones(u, v, 1, 5); },
      [&](float u, float v) { return stones(u, v, 10, 5); },
      [&](float u, float v) { return stones(u, v, 10, 1); });
  return c;
}

// A door: planks in a dark frame, with an iron ring.
TCanvas Door() {
  TCanvas c(72, 116);
  TNoise noise(1901);
  const TColour oak = Rgb(120, 78, 42), frame = Rgb(70, 50, 34);
  auto planks = [&](float u, float v) {
    if (u < 0.08f || u > 0.92f || v < 0.05f) return Wood(noise, frame, v, u, 2);
    TColour col = Wood(noise, oak, u, v, 3);
    if (std::fmod(u * 6, 1.0f) < 0.06f) col = Scale(col, 0.55f);
    return col;
  };
  TBox door{8, 4, 56, 8, 100};
  DrawBox(c, door, planks, planks, [&](float u, float v) { return Wood(noise, frame, u, v, 2); });
  c.FillEllipse(46, 62, 3, 3.5f, [](float nx, float ny, float, float) {
    float ring = std::sqrt(nx * nx + ny * ny);
    return ring > 0.55f ? Shade(Rgb(80, 80, 86), TVector{nx, ny, 0.6f}, 0.8f) : Rgb(60, 40, 26);
  });
  return c;
}

// A wall piece with a narrow slit: the stones of the wall, a dark opening up its middle.
TCanvas WallSlit() {
  TCanvas c = Wall();
  const float d = 8;  // half the wall's depth: the front face starts that far down
  c.FillPolygon({12 + 30 - d, 4 + d + 26, 12 + 34 - d, 4 + d + 26, 12 + 34 - d, 4 + d + 86, 12 + 30 - d, 4 + d + 86},
                [](float, float y) { return Scale(Rgb(40, 36, 32), 0.8f + 0.002f * y); });
  return c;
}

// A torch: a wooden pole with a burning head, or (put out) a charred one.
TCanvas Torch(bool burning = true) {
  TCanvas c(24, 72);
  TNoise noise(2001);
  c.FillPolygon({10, 22, 14, 22, 14, 70, 10, 70}, [&](float x, float y) {
    float nx = (x - 12) / 2;
    return Shade(Scale(Rgb(104, 72, 44), 0.85f + 0.25f * noise.At(x * 4, y, 16)),
                 TVector{nx, 0, Dome(nx, 0) + 0.1f});
  });
  c.FillEllipse(12, 22, 4, 3, [](float nx, float ny, float, float) {
    return Shade(Rgb(60, 44, 30), TVector{nx, ny, Dome(nx, ny)});
  });
  if (!burning) {
    // The charred head where the flame was, a wisp of smoke above it.
    c.FillEllipse(12, 17, 5, 6, [&](float nx, float ny, float x, float y) {
      return Shade(Scale(Rgb(46, 40, 36), 0.8f + 0.3f * noise.At(x * 3, y * 3, 16)), TVector{nx, ny, Dome(nx, ny)});
    });
    c.FillEllipse(13, 6, 4, 6, [&](float nx, float ny, float, float) {
      TColour smoke = Rgb(150, 150, 156);
      smoke.a = std::clamp(0.8f - 0.6f * std::sqrt(nx * nx + ny * ny), 0.0f, 1.0f);
      return smoke;
    });
    return c;
  }
  c.FillEllipse(12, 13, 6, 10, [&](float nx, float ny, float x, float y) {
    float heat = 1 - std::sqrt(nx * nx + ny * ny) + 0.2f * noise.At(x * 3, y * 3, 16);
    return Mix(Rgb(204, 60, 20), Rgb(255, 236, 140), std::clamp(heat, 0.0f, 1.0f));
  });
  return c;
}

// Food: a round loaf of bread.
TCanvas Food() {
  TCanvas c(32, 24);
  TNoise noise(2101);
  c.FillEllipse(16, 13, 13, 8, [&](float nx, float ny, float x, float y) {
    TColour crust =
        Mix(Rgb(150, 92, 40), Rgb(212, 160, 90), 0.5f + 0.5f * noise.At(x * 3, y * 3, 16));
    if (std::fabs(nx - 0.3f * ny) < 0.06f) crust = Rgb(236, 208, 150);  // the cut
    return Shade(crust, TVector{nx, ny, Dome(nx, ny) + 0.1f}, 0.2f);
  });
  return c;
}

// A table: a plank top on four legs, at the height others are put on.
TCanvas Table() {
  TCanvas c(64, 72);
  TNoise noise(2201);
  const TColour wood = Rgb(150, 104, 62);
  // The legs under the top's corners, the back ones first.
  const float legs[4][2] = {{17, 22}, {55, 22}, {5, 30}, {43, 30}};
  for (const auto& leg : legs) c.Line(leg[0], leg[1], leg[0], leg[1] + 38, 3, Scale(wood, 0.7f));
  TBox top{14, 20, 44, 24, 5};
  DrawBox(
      c, top, [&](float u, float v) { return Wood(noise, wood, u, v, 6); },
      [&](float u, float v) { return Scale(Wood(noise, wood, u, v, 2), 0.85f); },
      [&](float u, float v) { return Scale(Wood(noise, wood, u, v, 2), 0.85f); });
  return c;
}

// A jug: a round clay body with a narrow neck.
TCanvas Jug() {
  TCanvas c(24, 32);
  const TColour clay = Rgb(176, 100, 64);
  c.FillPolygon({9, 4, 15, 4, 14, 14, 10, 14}, [&](float x, float) {
    float nx = (x - 12) / 3;
    return Shade(clay, TVector{nx, 0, Dome(nx, 0) + 0.1f}, 0.3f);
  });
  c.FillEllipse(12, 21, 9, 9, [&](float nx, float ny, float, float) {
    return Shade(clay, TVector{nx, ny, Dome(nx, ny) + 0.1f}, 0.3f);
  });
  c.FillEllipse(12, 4, 3, 1.2f, [](float, float, float, float) { return Rgb(60, 30, 20); });
  return c;
}

// A sword lying on the ground, its blade to the upper right.
TCanvas Sword() {
  TCanvas c(28, 14);
  c.Line(9, 10, 26, 2, 4, Rgb(200, 205, 215));
  c.Line(10, 9, 25, 2, 1.5f, Rgb(245, 248, 255));
  c.Line(6, 6, 11, 13, 4, Rgb(150, 120, 40));  // the cross-guard
  c.Line(2, 13, 7, 10, 4, Rgb(90, 60, 36));    // the grip
  return c;
}

// A round shield with a boss, leaning against nothing.
TCanvas Shield() {
  TCanvas c(32, 32);
  c.FillEllipse(16, 16, 14, 14, [](float nx, float ny, float, float) {
    const float r = std::sqrt(nx * nx + ny * ny);
    const TColour face = r > 0.85f ? Rgb(160, 150, 140) : Rgb(150, 40, 36);
    return Shade(face, TVector{nx, ny, Dome(nx, ny) + 0.3f}, 0.3f);
  });
  c.FillEllipse(16, 16, 3.5f, 3.5f, [](float nx, float ny, float, float) {
    return Shade(Rgb(200, 180, 100), TVector{nx, ny, Dome(nx, ny)}, 0.6f);
  });
  return c;
}

// A teleport stone: a standing stone with a glowing blue rune ring.
TCanvas Stone() {
  TCanvas c(48, 76);
  TNoise noise(2401);
  c.FillPolygon({10, 72, 14, 16, 24, 6, 34, 14, 38, 72}, [&](float x, float y) {
    const float nx = (x - 24) / 14;
    TColour stone = Mix(Rgb(98, 100, 108), Rgb(150, 152, 160), noise.Fractal(x, y, 8, 3));
    const float rx = (x - 24) / 8, ry = (y - 34) / 10, ring = std::sqrt(rx * rx + ry * ry);
    if (std::fabs(ring - 1) < 0.18f) stone = Mix(stone, Rgb(90, 170, 255), 0.85f);
    return Shade(stone, TVector{nx, -0.2f, Dome(nx, 0) + 0.3f}, 0.2f);
  });
  c.FillEllipse(24, 72, 15, 3, [](float nx, float ny, float, float) {
    return Shade(Rgb(80, 82, 88), TVector{nx, ny, 0.5f});
  });
  return c;
}

// A gold coin.
TCanvas Coin() {
  TCanvas c(12, 10);
  c.FillEllipse(6, 5, 5, 3.5f, [](float nx, float ny, float, float) {
    return Shade(Rgb(230, 190, 60), TVector{nx, ny, Dome(nx, ny) + 0.4f}, 0.7f);
  });
  return c;
}

// An iron key.
TCanvas Key() {
  TCanvas c(18, 10);
  const TColour iron = Rgb(110, 110, 120);
  c.FillEllipse(4.5f, 5, 4, 4, [&](float nx, float ny, float, float) { return Shade(iron, TVector{nx, ny, 1}, 0.4f); });
  c.Line(8, 5, 17, 5, 3, iron);
  c.Line(14, 5, 14, 9, 3, iron);
  return c;
}

}  // namespace

TCanvas DrawGate(int open) {
  // The yard's gate: upright boards with two iron bands and a latch, lower than the wall; open,
  // the leaf swung on its right post towards the yard, its boards on its side.
  TCanvas c(72, open ? 124 : 108);
  TNoise noise(1951);
  const TColour pine = Rgb(150, 112, 64), iron = Rgb(62, 62, 70);
  auto boards = [&](float u, float v) {
    if (std::fabs(v - 0.22f) < 0.04f || std::fabs(v - 0.78f) < 0.04f) return iron;
    TColour col = Wood(noise, pine, v, u, 4);
    if (std::fmod(u * 8, 1.0f) < 0.08f) col = Scale(col, 0.5f);
    return col;
  };
  auto grain = [&](float u, float v) { return Wood(noise, pine, u, v, 2); };
  if (open) {
    DrawBox(c, TBox{56, 4, 8, 56, 90}, grain, grain, boards);
    return c;
  }
  DrawBox(c, TBox{8, 4, 56, 8, 90}, boards, boards, grain);
  c.FillEllipse(44, 60, 2.5f, 2.5f, [](float nx, float ny, float, float) {
    return Shade(Rgb(90, 90, 96), TVector{nx, ny, 0.7f}, 0.9f);
  });
  return c;
}

TCanvas DrawLever(int thrown) {
  // A stone block with an iron slot; the wooden handle leans left at rest, right thrown.
  TCanvas c(40, 56);
  TNoise noise(2301);
  TBox block{14, 34, 18, 12, 14};
  auto stone = [&](float u, float v) { return Mix(Rgb(110, 106, 100), Rgb(150, 146, 138), noise.At(u * 40, v * 40, 8)); };
  DrawBox(c, block, stone, stone, stone);
  const float baseX = 20, baseY = 39, tipX = thrown ? 31 : 9, tipY = 10;
  c.Line(baseX, baseY, tipX, tipY, 3.2f, Rgb(120, 84, 50));
  c.FillEllipse(tipX, tipY, 3.5f, 3.5f, [](float nx, float ny, float, float) {
    return Shade(Rgb(170, 40, 30), TVector{nx, ny, Dome(nx, ny) + 0.2f}, 0.5f);
  });
  c.FillEllipse(baseX, baseY, 2.5f, 1.5f, [](float, float, float, float) { return Rgb(50, 50, 56); });
  return c;
}

std::vector<TDrawnPicture> DrawObjectPictures() {
  std::vector<TDrawnPicture> objects;
  objects.push_back({"tree", Tree()});
  objects.push_back({"rock", Rock()});
  objects.push_back({"barrel", Barrel()});
  objects.push_back({"chest", Chest()});
  objects.push_back({"crate", Crate()});
  objects.push_back({"signpost", Signpost()});
  objects.push_back({"bush", Bush()});
  objects.push_back({"wall", Wall()});
  objects.push_back({"door", Door()});
  objects.push_back({"torch", Torch()});
  objects.push_back({"food", Food()});
  objects.push_back({"table", Table()});
  objects.push_back({"jug", Jug()});
  objects.push_back({"gate", DrawGate(0)});
  objects.push_back({"wall slit", WallSlit()});
  objects.push_back({"torch (out)", Torch(false)});
  objects.push_back({"lever", DrawLever(0)});
  objects.push_back({"stone", Stone()});
  objects.push_back({"sword", Sword()});
  objects.push_back({"shield", Shield()});
  objects.push_back({"coin", Coin()});
  objects.push_back({"key", Key()});
  return objects;
}

}  // namespace sample
