// Software lighting: light-blend spans over a 64 x 64 picture in runs of one lattice cell (pixels
// per second, against a plain copy of the same runs), and lattice points lit per second against
// 1, 8 and 32 lights (against no lights: the base sample alone).
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/random.h"
#include "render/light_blend.h"
#include "render/light_manager.h"

namespace {

constexpr int kSide = 64;

struct Picture {
  alignas(32) uint16_t src[kSide * kSide + 8];
  alignas(32) uint16_t dst[kSide * kSide + 8];
  Picture() {
    plat::SeedRandom(2);
    for (uint16_t& p : src) p = static_cast<uint16_t>(plat::Random() * 2 + 1);
  }
};

// Runs of `run` pixels from each 32-pixel cell of every row (aligned at the cell, or shifted by
// `shift` pixels), the samples changing from cell to cell.
template <class Span>
void Walk(benchmark::State& state, Picture& picture, int run, int shift, Span span) {
  const TLightSample samples[3] = {{40 * 256, 20 * 256, 63 * 256, 0},
                                   {10 * 256, 50 * 256, 30 * 256, 0},
                                   {60 * 256, 60 * 256, 5 * 256, 0}};
  for (auto _ : state) {
    for (int y = 0; y < kSide; ++y)
      for (int cell = 0; cell < kSide / 32; ++cell) {
        int at = y * kSide + cell * 32 + shift;
        span(picture.dst + at, picture.src + at, &samples[cell], &samples[cell + 1], run, shift);
      }
    benchmark::DoNotOptimize(picture.dst);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSide * (kSide / 32) * run);
}

// Arguments: run length, shift of the run in its cell (pixels).
void BM_CopyRuns(benchmark::State& state) {
  Picture picture;
  Walk(state, picture, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
       [](uint16_t* d, const uint16_t* s, const TLightSample*, const TLightSample*, int n, int) {
         std::memcpy(d, s, static_cast<size_t>(n) * 2);
       });
}

// Arguments: slot, run length, shift.
void BM_ColourSpan(benchmark::State& state) {
  Picture picture;
  FillLightBlendTable(0, 1, 1);
  LightSpanFn span = gLightBlendTable.spans[state.range(0)];
  Walk(state, picture, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), span);
}

void BM_GreySpan(benchmark::State& state) {
  Picture picture;
  Walk(state, picture, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
       LightSpanGrey565);
}

// Argument: the flat level.
void BM_ScaleSpan(benchmark::State& state) {
  Picture picture;
  FillLightBlendTable(0, 1, 1);
  Walk(state, picture, 32, 0, PickScaleSpan(static_cast<int>(state.range(0))));
}

void BM_MistSpan(benchmark::State& state) {
  Picture picture;
  Walk(state, picture, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
       [](uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r, int n,
          int o) { MistSpan565(d, s, l->blue, r->blue, n, o); });
}

void SpanShapes(benchmark::internal::Benchmark* b, bool withSlot) {
  for (int slot : withSlot ? std::vector<int>{0, 1, 3, 6, 7} : std::vector<int>{-1})
    for (auto [run, shift] :
         {std::pair{32, 0}, std::pair{31, 1}, std::pair{16, 0}, std::pair{7, 0}}) {
      if (withSlot)
        b->Args({slot, run, shift});
      else
        b->Args({run, shift});
    }
}

BENCHMARK(BM_CopyRuns)->Apply([](benchmark::internal::Benchmark* b) { SpanShapes(b, false); });
BENCHMARK(BM_ColourSpan)->Apply([](benchmark::internal::Benchmark* b) { SpanShapes(b, true); });
BENCHMARK(BM_GreySpan)->Apply([](benchmark::internal::Benchmark* b) { SpanShapes(b, false); });
BENCHMARK(BM_MistSpan)->Apply([](benchmark::internal::Benchmark* b) { SpanShapes(b, false); });
BENCHMARK(BM_ScaleSpan)->Arg(20)->Arg(32)->Arg(56);

// Lattice points of a 640 x 480 view, 32 pixels apart, on the ground plane (Y = 0), lit by
// `lights` carried-light-sized normal lights spread over the view; blend mode 0, the ambient
// taken from the lights as on a dark map.
void BM_LatticePoints(benchmark::State& state) {
  const int lights = static_cast<int>(state.range(0));
  CLightManager manager;
  manager.SetBlendMode(0);
  manager.SetAmbientMode(kAmbientObject);
  plat::SeedRandom(9);
  for (int i = 0; i < lights; ++i) {
    TLightInfo info;
    info.x = plat::Random() % 640 - 320;
    info.z = (plat::Random() % 960 - 480);
    info.y = 40;
    info.innerRadius = 140;
    info.outerRadius = 190;
    info.red = 1.0f, info.green = 0.8f, info.blue = 0.6f;
    manager.AddLight(info);
  }
  std::vector<TLightPoint> points;
  for (int sy = 0; sy <= 480; sy += 32)
    for (int sx = 0; sx <= 640; sx += 32) {
      // Ground under screen (sx, sy) with the view centre at (320, 240): Z = 2h, X = sx - cx - h.
      int h = 240 - sy;
      points.push_back({sx - 320 - h, 0, 2 * h});
    }
  std::vector<TLightSample> samples(points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) manager.ApplyLights(points[i], 0, samples[i], 0);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_LatticePoints)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
