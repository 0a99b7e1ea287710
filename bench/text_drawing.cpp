// Text drawing per character: a font's glyphs printed into a 16-bit buffer and through the
// overlay, against the layer's own text drawing of the same line (the reference).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/dialogs/font.h"
#include "render/image_routines.h"
#include "render/ryn_font.h"
#include "render/software_overlay.h"
#include "render/sprite_engine.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
const std::string kLine = "The quick brown fox jumps over the lazy dog: 0123456789 FPS, mem.";

// The glyphs of the layer's face, as the glyph maker makes them.
CRynFont& Font() {
  static CRynFont* font = [] {
    auto* f = new CRynFont("face", 14, 0, 0, 0, 0);
    f->MakeAllGlyphs();
    return f;
  }();
  return *font;
}

void BM_PrintToBuffer(benchmark::State& state) {
  std::vector<uint16_t> buffer(kWidth * kHeight, 0);
  CRynFont& font = Font();
  int y = 0;
  for (auto _ : state) {
    font.PrintToBuffer(buffer.data(), kWidth, kHeight, 0, 10, 10 + y, "%s", kLine.c_str());
    y = (y + 14) % 360;
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_PrintToBuffer);

// Queued on the overlay, then drawn by it, as the game's debug texts are.
void BM_PrintThroughOverlay(benchmark::State& state) {
  std::vector<uint16_t> buffer(kWidth * kHeight, 0);
  SetPixelFormat(1);  // the engine's format
  CSpriteEngine engine(kWidth, kHeight, 1, 0);
  CRynFont& font = Font();
  font.SetOverlayTarget(&engine);
  for (auto _ : state) {
    font.Print(10, 10, 0, 0, "%s", kLine.c_str());
    engine.GetOverlay()->Draw(buffer.data(), 0);
    engine.GetOverlay()->Clear();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_PrintThroughOverlay);

// The reference: the layer's own text drawing of the same line into the same buffer.
void BM_LayerDrawText(benchmark::State& state) {
  std::vector<uint16_t> buffer(kWidth * kHeight, 0);
  plat::PixelBuffer target{buffer.data(), kWidth, kHeight, kWidth * 2, plat::BufferFormat::Rgb565};
  plat::Rect clip{0, 0, kWidth, kHeight};
  int y = 0;
  for (auto _ : state) {
    plat::DrawText(target, clip, 10, 10 + y, kLine, 0xFFFFFFFF);
    y = (y + 14) % 360;
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
}
BENCHMARK(BM_LayerDrawText);

}  // namespace
