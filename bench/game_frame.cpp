// The game's frame on the sample world, headless: the real start timed once up to the first
// game frame (BM_StartToFirstFrame), then frames over a scripted scroll across the island, one
// cell a frame along its rows (BM_GameFrameScroll), against a plain copy of the 640 x 480
// frame (the baseline BM_PlainFrameCopy: divide the times for the ratio).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "characters/player_controller.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "sample/sample_map.h"
#include "sample/sample_world.h"
#include "shell/frames.h"
#include "shell/winmain.h"

namespace {

constexpr int kW = 640, kH = 480;

bool gStarted = false;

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
    plat::SetBackend(plat::Backend::Headless);
    plat::headless::Reset();
    state.ResumeTiming();
    StartGame();
    GameFrame();
    gStarted = true;
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameFrameScroll(benchmark::State& state) {
  if (!gStarted) {
    state.SkipWithError("the game did not start");
    return;
  }
  // Along the island's rows, a cell a frame, a row of cells further at each row's end.
  const int left = sample::kIslandColumn * 64 - kW / 2,
            right = (sample::kIslandColumn + sample::kIslandCells) * 64;
  const int top = sample::kIslandRow * 64 - kH / 2,
            bottom = (sample::kIslandRow + sample::kIslandCells) * 64;
  int x = left, y = top;
  for (auto _ : state) {
    gPlayer->SetViewPosition(x, y);
    GameFrame();
    x += 64;
    if (x > right) {
      x = left;
      y += 64;
      if (y > bottom) y = top;
    }
  }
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
