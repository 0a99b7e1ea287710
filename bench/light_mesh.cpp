// Light mesh: lattice points lit per second against 1, 8 and 32 point lights, against the same
// lattice with no lights and against a plain loop over the points calling the light manager.
#include "render/light_mesh.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/light_grid.h"
#include "render/light_manager.h"

namespace {

// A 320 x 320 upright picture: 11 x 11 lattice points.
constexpr int kSize = 320;
constexpr int kX = 160, kY = 80, kPlane = 0, kOwner = 1;

struct Scene {
  CLightManager lights;
  CLightGrid grid{640, 480};
  CFogMap fog{640, 480};
  CLightMesh mesh{kSize, kSize, &lights, &grid, &fog};

  // Coloured lights spread over the picture, none bright enough to fill a sample, so every
  // light is asked at every point (no early stop).
  explicit Scene(int count) {
    gViewCentreX = 320;
    gViewCentreY = 240;
    lights.SetBlendMode(0);
    fog.RevealAll();
    for (int k = 0; k < count; ++k) {
      TLightPoint at =
          mesh.LatticePoint(kX, kY, kSurfaceUpright, kPlane, 0, (k * 7) % 11, (k * 5) % 11);
      TLightInfo info;
      info.x = at.x;
      info.y = at.y;
      info.z = at.z + 40;
      info.innerRadius = 20 + k % 5 * 10;
      info.outerRadius = 150 + k % 7 * 20;
      info.red = 0.3f + 0.02f * (k % 10);
      info.green = 0.2f;
      info.blue = 0.4f - 0.01f * (k % 10);
      lights.AddLight(info);
    }
  }
};

void ComputeMesh(benchmark::State& state, int fogFlag) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.mesh.ComputeLights(kX, kY, kSurfaceUpright, kPlane, kOwner, fogFlag, 0, nullptr, nullptr);
    benchmark::DoNotOptimize(scene.mesh.GetSamples());
    benchmark::ClobberMemory();
  }
  const int points = scene.mesh.GetColumns() * scene.mesh.GetRows();
  state.SetItemsProcessed(state.iterations() * points);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                  benchmark::Counter::kIsRate);
}

// The mesh's ComputeLights with 0 (the baseline), 1, 8 and 32 lights.
void BM_MeshComputeLights(benchmark::State& state) { ComputeMesh(state, 0); }
BENCHMARK(BM_MeshComputeLights)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

// The same with fog dimming on (a fog lookup per point).
void BM_MeshComputeLightsFog(benchmark::State& state) { ComputeMesh(state, 1); }
BENCHMARK(BM_MeshComputeLightsFog)->Arg(8);

// Reference: the same points, precomputed, each lit by the manager in a plain loop.
void BM_PlainPointLoop(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  std::vector<TLightPoint> points;
  for (int r = 0; r < scene.mesh.GetRows(); ++r)
    for (int c = 0; c < scene.mesh.GetColumns(); ++c)
      points.push_back(scene.mesh.LatticePoint(kX, kY, kSurfaceUpright, kPlane, 0, c, r));
  std::vector<TLightSample> samples(points.size());
  for (auto _ : state) {
    for (size_t k = 0; k < points.size(); ++k)
      scene.lights.ApplyLights(points[k], kOwner, samples[k], 0);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
  state.counters["points/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * points.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainPointLoop)->Arg(0)->Arg(1)->Arg(8)->Arg(32);

}  // namespace
