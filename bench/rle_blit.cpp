// Run-length blitter throughput per family, in pixels a second, beside a plain copy of the same
// pixel bytes (BM_PlainCopy, the baseline: one memcpy into the frame) and the same bytes copied
// row by row to the rows the sprite covers (BM_RowsCopy: what the frame's row layout allows a
// plain copy); Arg = the run length in pixels. The opaque copies (the walk over the record,
// BM_Copy, and the copy through a span table, BM_CopySpans) also give their speed against
// both baselines timed in the same run ("of_contiguous", "of_rows_copy").
#include "render/rle_blit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "render/light_blend.h"
#include "render/rle_sprite.h"

namespace {

constexpr int kW = 640, kH = 480, kE = 64, kPitch = kW + kE;
constexpr int kSpriteW = 64, kSpriteH = 96;

// A 64-wide sprite whose rows hold runs of exactly `run` pixels with gaps of 4, each row's
// first run starting 0-3 pixels in.
std::vector<uint8_t> Pixels(int run, int bytesPerPixel, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(kSpriteW) * height * bytesPerPixel, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < kSpriteW; ++x) {
      int from = x - y % 4;
      if (from < 0 || from % (run + 4) >= run) continue;
      if (from - from % (run + 4) + run > kSpriteW) continue;  // no cut runs at the right
      uint8_t* p = &px[(static_cast<size_t>(y) * kSpriteW + x) * bytesPerPixel];
      for (int b = 0; b < bytesPerPixel; ++b) p[b] = static_cast<uint8_t>(0x21 + x + y * 3 + b);
      if (bytesPerPixel == 4) p[3] = static_cast<uint8_t>(1 + (x * 7) % 255);
    }
  return px;
}

struct TFixture {
  TRleSpritePtr sprite;
  std::vector<uint16_t> buffer = std::vector<uint16_t>(static_cast<size_t>(kPitch) * kH, 0x4208);
  std::vector<uint16_t> cell = std::vector<uint16_t>(64 * 64, 0x7BEF);
  int64_t pixels = 0;  // opaque pixels of the sprite

  TFixture(int run, bool wide, int height) {
    std::vector<uint8_t> px = Pixels(run, wide ? 4 : 2, height);
    sprite.reset(
        wide ? EncodeRleSprite32(px.data(), kSpriteW, height)
             : EncodeRleSprite(reinterpret_cast<const uint16_t*>(px.data()), kSpriteW, height));
    pixels = (sprite->TotalBytes() - sprite->HeaderBytes()) / (wide ? 4 : 2);
  }
};

// Sprites are 64 x 96; those of the background members 64 x 64, the size of their cell.
template <class Draw>
void Run(benchmark::State& state, bool wide, Draw draw, int height = kSpriteH) {
  gMmxFlag = 1;
  TFixture f(static_cast<int>(state.range(0)), wide, height);
  for (auto _ : state) {
    draw(f);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.pixels);
}

// The baseline: one plain copy of the sprite's pixel bytes into the frame.
void PlainCopy(TFixture& f) {
  std::memcpy(f.buffer.data(), f.sprite->PixelArea(), static_cast<size_t>(f.pixels) * 2);
  benchmark::ClobberMemory();
}
void BM_PlainCopy(benchmark::State& state) { Run(state, false, PlainCopy); }

// The same bytes, one memcpy a row, into the rows the sprite covers.
void RowsCopy(TFixture& f) {
  const uint8_t* s = f.sprite->PixelArea();
  size_t perRow = static_cast<size_t>(f.pixels) * 2 / kSpriteH;
  for (int r = 0; r < kSpriteH; ++r, s += perRow)
    std::memcpy(f.buffer.data() + static_cast<ptrdiff_t>(77 + r) * kPitch + 101, s, perRow);
  benchmark::ClobberMemory();
}
void BM_RowsCopy(benchmark::State& state) { Run(state, false, RowsCopy); }

// An opaque copy, timed against both baselines in the same run.
template <class Draw>
void RunAgainstCopies(benchmark::State& state, Draw draw) {
  gMmxFlag = 1;
  TFixture f(static_cast<int>(state.range(0)), false, kSpriteH);
  const double plain = benchbase::MedianSeconds([&] { PlainCopy(f); }, 31, 64);
  const double rows = benchbase::MedianSeconds([&] { RowsCopy(f); }, 31, 64);
  const double own = benchbase::TimedLoop(state, [&] {
    draw(f);
    benchmark::ClobberMemory();
  });
  state.SetItemsProcessed(state.iterations() * f.pixels);
  state.counters["of_contiguous"] = plain / own;
  state.counters["of_rows_copy"] = rows / own;
}

void BM_Copy(benchmark::State& state) {
  RunAgainstCopies(state, [](TFixture& f) {
    DrawRleSprite(f.buffer.data(), f.sprite.get(), kW, kH, 101, 77, kE);
  });
}
// The sprite cache's copy of a lit sprite: through the span table it keeps with it.
void BM_CopySpans(benchmark::State& state) {
  TRleSpanTable table;
  RunAgainstCopies(state, [&](TFixture& f) {
    if (table.Empty()) table.Build(f.sprite.get());
    DrawRleSpans(f.buffer.data(), f.sprite.get(), table, kW, kH, 101, 77, kE, 0, 0, nullptr, 0, 0,
                 0);
  });
}
void BM_CopyClipped(benchmark::State& state) {
  Run(state, false,
      [](TFixture& f) { DrawRleSprite(f.buffer.data(), f.sprite.get(), kW, kH, -7, 77, kE); });
}
void BM_CopyMirrored(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    DrawRleSpriteMirrored(f.buffer.data(), f.sprite.get(), kW, kH, 101, 77, kE);
  });
}
void BM_Half(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    DrawRleSpriteHalf(f.buffer.data(), f.sprite.get(), kW, kH, 1, 101, 77, kE);
  });
}
void BM_Blend25(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    DrawRleSpriteBlend25(f.buffer.data(), f.sprite.get(), kW, kH, 1, 101, 77, kE, 0, 0, 0, -1, -1);
  });
}
void BM_Blend75Mirrored(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    DrawRleSpriteBlend75Mirrored(f.buffer.data(), f.sprite.get(), kW, kH, 1, 101, 77, kE, 1, 0, 0,
                                 -1, -1);
  });
}
void BM_Alpha(benchmark::State& state) {
  Run(state, true, [](TFixture& f) {
    DrawRleSpriteAlpha(f.buffer.data(), f.sprite.get(), kW, kH, 1, 101, 77, kE);
  });
}
void BM_Silhouette(benchmark::State& state) {
  Run(state, false,
      [](TFixture& f) { DrawRleSilhouette(f.buffer.data(), f.sprite.get(), kW, kH, 101, 77, kE); });
}
void BM_Lighten(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    LightenRleSprite565(f.buffer.data(), f.sprite.get(), kW, kH, 101, 77, kE);
  });
}
void BM_OverBackground(benchmark::State& state) {
  Run(
      state, false,
      [](TFixture& f) {
        DrawRleSpriteOverBackground(f.buffer.data(), f.sprite.get(), kW, kH, f.cell.data(), 101, 77,
                                    1, 0, 101, 77, kE, 0, 0, -1, -1);
      },
      64);
}
void BM_Shadow(benchmark::State& state) {
  Run(
      state, false,
      [](TFixture& f) {
        DrawRleShadow(f.buffer.data(), f.sprite.get(), kW, kH, f.cell.data(), 101, 77, 1, 0, 0, 101,
                      77, kE, 0, 0, -1, -1);
      },
      64);
}
void BM_Coordinates(benchmark::State& state) {
  Run(state, false, [](TFixture& f) {
    WriteRleCoordinates(reinterpret_cast<int16_t*>(f.buffer.data()), f.sprite.get(), kW, kH, 101,
                        77, 0, 5, kE, 0, 0, kW, kH);
  });
}

#define RUN_LENGTHS Arg(4)->Arg(16)->Arg(32)->Arg(60)
BENCHMARK(BM_PlainCopy)->RUN_LENGTHS;
BENCHMARK(BM_RowsCopy)->RUN_LENGTHS;
BENCHMARK(BM_Copy)->RUN_LENGTHS;
BENCHMARK(BM_CopySpans)->RUN_LENGTHS;
BENCHMARK(BM_CopyClipped)->RUN_LENGTHS;
BENCHMARK(BM_CopyMirrored)->RUN_LENGTHS;
BENCHMARK(BM_Half)->RUN_LENGTHS;
BENCHMARK(BM_Blend25)->RUN_LENGTHS;
BENCHMARK(BM_Blend75Mirrored)->RUN_LENGTHS;
BENCHMARK(BM_Alpha)->RUN_LENGTHS;
BENCHMARK(BM_Silhouette)->RUN_LENGTHS;
BENCHMARK(BM_Lighten)->RUN_LENGTHS;
BENCHMARK(BM_OverBackground)->RUN_LENGTHS;
BENCHMARK(BM_Shadow)->RUN_LENGTHS;
BENCHMARK(BM_Coordinates)->RUN_LENGTHS;

}  // namespace
