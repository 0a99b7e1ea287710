// The game's view of the sample world, headless, as the game frame draws it: the map's tiles
// and objects for the view, sorted, lit and drawn into a 640 x 480 frame.
// BM_StartToFirstFrame: the world's managers opened on the generated sample world, the window
// placed at the start point and the first frame drawn. BM_GameFrameSteady: frames of the view
// at the start point. BM_GameFrameScroll: frames over a scripted scroll across the island, one
// cell a frame along its rows. The frames report their time in plain copies of the 640 x 480
// frame timed in the same run ("frame_copies"; BM_PlainFrameCopy is that copy on its own).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_copy.h"
#include "core/image_manager.h"
#include "core/time_manager.h"
#include "effects/effect_processor.h"
#include "platform/files.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_manager.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "sample/sample_map.h"
#include "sample/sample_world.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

constexpr int kW = 640, kH = 480;

struct TWorld {
  std::unique_ptr<CImageManager> images;
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CCellManager> cells;
  std::unique_ptr<CSpriteEngine> engine;
  std::unique_ptr<CSpriteSorter> sorter;
  std::unique_ptr<CMap> map;
  std::unique_ptr<CTimeManager> clock;
  CEffectProcessor effects;
  std::vector<uint16_t> frame = std::vector<uint16_t>(kW * kH);
  int windowX = -1, windowY = -1;

  void Open() {
    // The sample world is drawn in RGB565, and so is the engine with its light spans.
    SetPixelFormat(1);
    images =
        std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
    cubes =
        std::make_unique<CCubeManager>("static\\collide", 9, images.get(), 1u << 7 | 1u << 8, 12);
    objects =
        std::make_unique<CObjectManager>("static\\objects.000", images.get(), cubes.get(), nullptr);
    cells = std::make_unique<CCellManager>(cubes.get(), objects.get());
    engine = std::make_unique<CSpriteEngine>(kW, kH, 1, nullptr);
    engine->GetLightManager()->SetBlendMode(0);
    engine->GetSpriteCache()->SetRefreshPeriod(1);
    // The sample's options: no shroud.
    engine->GetFogMap()->RevealAll();
    sorter = std::make_unique<CSpriteSorter>(engine.get(), cubes.get());
    map = std::make_unique<CMap>("world.000", 64, 64, images.get(), engine.get(), objects.get(),
                                 cubes.get(), sorter.get(), nullptr, cells.get());
    objects->SetMap(map.get());
    clock = std::make_unique<CTimeManager>(0);
    clock->SetRates(1800, 10, 10);
    clock->SetHour(12);
    gTimeManager = clock.get();
  }
  // One frame with the view's top-left at world (x, y); the window moves as the player's
  // controller moves it.
  void Frame(int x, int y) {
    const int spanX = 64 * 64 - kW, spanY = 64 * 64 - kH;
    if (windowX < 0 || x - windowX < 0 || x - windowX >= spanX || y - windowY < 0 ||
        y - windowY >= spanY) {
      map->SetView(std::max(0, x - spanX / 2), std::max(0, y - spanY / 2));
      windowX = map->GetWindowX();
      windowY = map->GetWindowY();
    }
    sorter->SetViewPosition(x, y);
    map->DrawTiles(x - windowX, y - windowY);
    map->DrawObjects(x - windowX, y - windowY, &effects);
    sortspr(sorter.get());
    engine->Update();
    uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
    engine->Draw(&pixels, kW * 2);
    objects->Update();
  }
};

TWorld* gWorld = nullptr;

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    char folder[] = "/tmp/ryn-bench-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    sample::TSampleOptions options;
    options.folder = folder;
    sample::CSampleOutput output;
    sample::GenerateSampleWorld(output, options);
    int written = 0;
    if (!output.WriteChanged(folder, &written) || !plat::SetCurrentFolder(folder)) {
      state.SkipWithError("cannot write the sample world");
      return;
    }
    state.ResumeTiming();
    gWorld = new TWorld;
    gWorld->Open();
    gWorld->Frame(sample::kSampleStart.x - kW / 2, sample::kSampleStart.y - kH / 2);
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same view every frame: the cached tiles and objects drawn again, as while the party stands.
void BM_GameFrameSteady(benchmark::State& state) {
  if (!gWorld) {
    state.SkipWithError("the world did not open");
    return;
  }
  const int x = sample::kSampleStart.x - kW / 2, y = sample::kSampleStart.y - kH / 2;
  gWorld->Frame(x, y);
  state.counters["frame_copies"] = benchbase::InFrameCopies([&] {
    return benchbase::TimedLoop(state, [&] {
      gWorld->Frame(x, y);
      benchmark::DoNotOptimize(gWorld->frame.data());
    });
  });
}
BENCHMARK(BM_GameFrameSteady)->Unit(benchmark::kMicrosecond);

void BM_GameFrameScroll(benchmark::State& state) {
  if (!gWorld) {
    state.SkipWithError("the world did not open");
    return;
  }
  // Along the island's rows, a cell a frame, a row of cells further at each row's end.
  const int left = sample::kIslandColumn * 64 - kW / 2,
            right = (sample::kIslandColumn + sample::kIslandCells) * 64;
  const int top = sample::kIslandRow * 64 - kH / 2,
            bottom = (sample::kIslandRow + sample::kIslandCells) * 64;
  int x = left, y = top;
  state.counters["frame_copies"] = benchbase::InFrameCopies([&] {
    return benchbase::TimedLoop(state, [&] {
      gWorld->Frame(x, y);
      benchmark::DoNotOptimize(gWorld->frame.data());
      x += 64;
      if (x > right) {
        x = left;
        y += 64;
        if (y > bottom) y = top;
      }
    });
  });
}
BENCHMARK(BM_GameFrameScroll)->Unit(benchmark::kMicrosecond);

void BM_PlainFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> from(kW * kH, 0x1234), to(kW * kH);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
