// The artists' sample folder: its order of work, and the drawings and TGA bytes its parts share.
#include "sample/sample_art.h"

#include <algorithm>
#include <cmath>

#include "core/targa.h"
#include "sample/book_page.h"
#include "tools/lists/list_formats.h"

namespace sample {
namespace {

// Values outside 0 to 1 are clamped first, so the cast can't overflow; the added half rounds to
// nearest, so 0.5 gives 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The hue is counted in whole turns: three cosine waves a third of a turn apart, with red peaking
// at 0, green at 1/3 and blue at 2/3. No part falls below 0, and hue 0 gives (1, 0.25, 0.25).
TColour Hue(float h) {
  auto part = [&](float offset) { return 0.5f + 0.5f * std::cos(2 * kPi * (h + offset)); };
  return TColour{part(0.0f), part(2.0f / 3), part(1.0f / 3), 1.0f};
}

}  // namespace

std::vector<uint8_t> TargaBytes(const TCanvas& canvas, int bitsPerPixel, bool topFirst) {
  TTargaHeader header;
  header.imageType = kTargaTrueColour;
  header.width = static_cast<uint16_t>(canvas.Width());
  header.height = static_cast<uint16_t>(canvas.Height());
  header.bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
  // Bit 0x20 declares the top row first and must agree with the row order chosen in the loop
  // below; the low bits give the number of alpha bits.
  header.descriptor = static_cast<uint8_t>((topFirst ? 0x20 : 0) | (bitsPerPixel == 32 ? 8 : 0));
  uint8_t head[kTargaHeaderSize];
  EncodeTargaHeader(header, head);
  std::vector<uint8_t> bytes(head, head + kTargaHeaderSize);
  for (int j = 0; j < canvas.Height(); ++j) {
    int y = topFirst ? j : canvas.Height() - 1 - j;
    for (int x = 0; x < canvas.Width(); ++x) {
      const TColour& c = canvas.At(x, y);
      if (bitsPerPixel == 16) {
        // Five bits a channel with the top bit left clear, stored low byte first: opaque white
        // becomes 0x7FFF.
        uint16_t p = c.a < 0.5f ? 0 : static_cast<uint16_t>((Byte(c.r) >> 3) << 10 | (Byte(c.g) >> 3) << 5 | Byte(c.b) >> 3);
        bytes.push_back(static_cast<uint8_t>(p));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
        continue;
      }
      // With 32 bits a faint pixel keeps its colour, since its alpha is stored too.
      bool shown = bitsPerPixel == 32 || c.a >= 0.5f;
      bytes.push_back(shown ? Byte(c.b) : 0);
      bytes.push_back(shown ? Byte(c.g) : 0);
      bytes.push_back(shown ? Byte(c.r) : 0);
      if (bitsPerPixel == 32) bytes.push_back(Byte(c.a));
    }
  }
  return bytes;
}

std::vector<uint16_t> Pixels565(const TCanvas& canvas) {
  std::vector<uint16_t> pixels(static_cast<size_t>(canvas.Width()) * canvas.Height(), 0);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const TColour& c = canvas.At(x, y);
      if (c.a < 0.5f) continue;
      uint16_t p = lists::Pack565(Byte(c.r), Byte(c.g), Byte(c.b));
      // 0 is kept for see-through, so a covered pixel that packs to 0 becomes 1, the faintest
      // blue.
      pixels[static_cast<size_t>(y) * canvas.Width() + x] = p ? p : 1;
    }
  }
  return pixels;
}

// The pose modulo 8 is the step in a full cycle: poses 2 and 10 both swing by 7, facing opposite
// ways.
TCanvas DrawKnight(int pose) {
  TCanvas c(kKnightWidth, kKnightHeight);
  const bool left = pose >= 8 && pose < 16;
  const bool standing = pose >= 16;
  const float phase = 2 * kPi * static_cast<float>(pose % 8) / 8.0f;
  const float swing = standing ? 0.0f : 7.0f * std::sin(phase);
  // Walking lifts the body twice a cycle, hence the absolute value; standing, it rises and sinks
  // once.
  const float bob = standing ? 1.5f * std::sin(phase) : std::fabs(2.0f * std::sin(phase));
  const float face = left ? -1.0f : 1.0f;
  const float cx = 24.0f;
  const TColour steel = Rgb(150, 156, 170);
  const TColour dark = Rgb(70, 74, 88);
  // Legs, the far one darker.
  c.Line(cx - 3, 40 - bob, cx - 3 - swing * face, 60, 6, Scale(dark, 0.8f));
  // The feet stay at y 60 while the hips follow the bob.
  c.Line(cx + 3, 40 - bob, cx + 3 + swing * face, 60, 6, dark);
  // Body and head, rounded and lit from the upper left.
  c.FillEllipse(cx, 30 - bob, 10, 13, [&](float nx, float ny, float, float) {
    return Shade(steel, Normalise(TVector{nx, ny, Dome(nx, ny)}), 0.6f);
  });
  c.FillEllipse(cx + face * 2, 13 - bob, 7, 7, [&](float nx, float ny, float, float) {
    return Shade(steel, Normalise(TVector{nx, ny, Dome(nx, ny)}), 0.8f);
  });
  // Visor, plume and a sword held forward.
  c.Line(cx + face * 4, 12 - bob, cx + face * 8, 12 - bob, 2, Rgb(20, 20, 28));
  c.Line(cx - face * 2, 6 - bob, cx - face * 9, 2 - bob + swing * 0.2f, 3, Rgb(200, 40, 40));
  // The tip ends at x 45 or 3, inside the 48-pixel width.
  c.Line(cx + face * 8, 34 - bob, cx + face * 21, 18 - bob - swing * 0.3f, 2, Rgb(220, 220, 230));
  return c;
}

TCanvas DrawGlass(int size, float hue) {
  TCanvas c(size, size);
  const float r = size / 2.0f - 1;
  const TColour tint = Hue(hue);
  c.FillEllipse(size / 2.0f, size / 2.0f, r, r, [&](float nx, float ny, float, float) {
    float edge = std::sqrt(nx * nx + ny * ny);
    TColour lit = Shade(tint, Normalise(TVector{nx, ny, Dome(nx, ny)}), 1.0f);
    // Alpha runs from 0.55 in the middle to 1 at the rim, above the 0.5 cut-off of Pixels565.
    lit.a = 0.55f + 0.45f * edge;
    return lit;
  });
  return c;
}

void GenerateSampleArt(CSampleOutput& output) {
  AddArtLists(output);
  AddArtGrabs(output);
  AddBookPage(output);
}

}  // namespace sample
