// Run-length encoding of a 640 x 480 picture, against a plain copy of the same frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/rle_sprite.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Objects on a transparent ground: discs and bars of many widths, about half the pixels opaque.
std::vector<uint16_t> ObjectPicture() {
  std::vector<uint16_t> pixels(kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int dx = x % 80 - 40, dy = y % 60 - 30;
      bool disc = dx * dx + dy * dy < 30 * 30;
      bool bar = (x / 7 + y / 5) % 9 == 0;
      if (disc != bar) pixels[y * kWidth + x] = static_cast<uint16_t>(0x0841 + x * 3 + y);
    }
  return pixels;
}

void BM_EncodeObjects(benchmark::State& state) {
  std::vector<uint16_t> pixels = ObjectPicture();
  for (auto _ : state) {
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), kWidth, kHeight));
    benchmark::DoNotOptimize(sprite.get());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_EncodeObjects);

void BM_EncodeOpaque(benchmark::State& state) {
  std::vector<uint16_t> pixels(kWidth * kHeight, 0xFFFF);
  for (auto _ : state) {
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), kWidth, kHeight));
    benchmark::DoNotOptimize(sprite.get());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_EncodeOpaque);

// The reference: copying the frame into a fresh block.
void BM_CopyFrame(benchmark::State& state) {
  std::vector<uint16_t> pixels = ObjectPicture();
  for (auto _ : state) {
    std::vector<uint16_t> copy(pixels.size());
    std::memcpy(copy.data(), pixels.data(), pixels.size() * 2);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_CopyFrame);

}  // namespace
