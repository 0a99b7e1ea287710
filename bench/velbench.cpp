// The renderer speed test's own figures, on the headless backend with no frame cap: its frame
// with the software board against the same frame without a board (BM_Frame/1 over BM_Frame/0:
// the board's share); one frame's 640 triangles against a plain copy of a 640 x 480 RGB565
// frame (BM_FrameTriangles over BM_PlainFrameCopy); the texture traffic per frame over the
// first 200 frames (BM_ArenaSettling's counters); and the frame split into its phases as shares
// of the whole (BM_FramePhases' counters).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/targa.h"
#include "platform/files.h"
#include "platform/raster/raster.h"
#include "platform/system.h"
#include "render/sprite_cache.h"
#include "render/sprite_engine.h"
#include "sample/book_page.h"
#include "tools/velbench/speed_test.h"

namespace {

namespace raster = plat::raster;
using Clock = std::chrono::steady_clock;

// A folder holding the generator's book.tga, current while the benchmarks run.
struct TBookFolder {
  TBookFolder() {
    plat::SetBackend(plat::Backend::Headless);
    std::string pattern = "/tmp/velbench-bench-XXXXXX";
    path = mkdtemp(pattern.data()) ? pattern : std::string(".");
    plat::SetCurrentFolder(path);
    const std::vector<uint8_t> page = sample::DrawBookPage();
    SaveTarga(page.data(), sample::kBookPageWidth, sample::kBookPageHeight, "book.tga");
  }
  std::string path;
};
const TBookFolder& BookFolder() {
  static TBookFolder folder;
  return folder;
}

// The speed test set up as its run sets it up, with a board or without.
std::unique_ptr<velbench::CSpeedTest> Started(bool board) {
  BookFolder();
  raster::Reset();
  raster::SetBoard({board, 0, 2u << 20});
  auto test = std::make_unique<velbench::CSpeedTest>();
  test->SetUp();
  test->CreateMainWindow(plat::ShowMode::Normal);
  raster::SetOutputWindow(test->GetWindow());
  test->InitRaster();
  return test;
}

// Past the arena's settling (some 80 frames).
constexpr int kSettleFrames = 300;

void BM_Frame(benchmark::State& state) {
  auto test = Started(state.range(0) != 0);
  for (int i = 0; i < kSettleFrames; ++i) test->BenchFrame();
  for (auto _ : state) test->BenchFrame();
  state.SetLabel(state.range(0) ? "with the board" : "without a board");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> a(640 * 480, 0x1234), b(640 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFrameCopy)->Unit(benchmark::kMicrosecond);

// The texture selections and triangles of one settled frame, as recorded.
std::vector<raster::Call> FrameTriangles(velbench::CSpeedTest& test) {
  raster::SetRecording(true);
  test.DrawBenchFrame();
  std::vector<raster::Call> calls;
  for (const raster::Call& call : raster::RecordedCalls())
    if (call.op == raster::Op::TextureSource || call.op == raster::Op::DrawTriangle)
      calls.push_back(call);
  raster::SetRecording(false);
  return calls;
}

void Replay(const std::vector<raster::Call>& calls) {
  for (const raster::Call& call : calls) {
    if (call.op == raster::Op::DrawTriangle) {
      raster::DrawTriangle(call.vertices[0], call.vertices[1], call.vertices[2]);
    } else {
      raster::TextureInfo info;
      info.data = call.data;
      raster::TextureSource(0, static_cast<uint32_t>(call.args[1]), raster::kMipMapBoth, info);
    }
  }
}

void BM_FrameTriangles(benchmark::State& state) {
  auto test = Started(true);
  for (int i = 0; i < kSettleFrames; ++i) test->BenchFrame();
  const std::vector<raster::Call> calls = FrameTriangles(*test);
  raster::ResetCounters();
  for (auto _ : state) Replay(calls);
  const raster::Counters counters = raster::GetCounters();
  state.counters["triangles"] = benchmark::Counter(double(counters.triangles), benchmark::Counter::kAvgIterations);
  state.counters["pixels"] = benchmark::Counter(double(counters.pixels), benchmark::Counter::kAvgIterations);
  state.counters["pixels/s"] = benchmark::Counter(double(counters.pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameTriangles)->Unit(benchmark::kMicrosecond);

// Uploads a frame, averaged over frames 1-10, 11-50, 51-100 and 101-200 of a fresh run.
void BM_ArenaSettling(benchmark::State& state) {
  for (auto _ : state) {
    auto test = Started(true);
    const int ends[] = {10, 50, 100, 200};
    const char* names[] = {"uploads_1_10", "uploads_11_50", "uploads_51_100", "uploads_101_200"};
    int frame = 0, before = 0;
    for (int k = 0; k < 4; ++k) {
      for (; frame < ends[k]; ++frame) test->BenchFrame();
      const int uploads = test->GetTextures()->GetUploads();
      state.counters[names[k]] = double(uploads - before) / (ends[k] - (k ? ends[k - 1] : 0));
      before = uploads;
    }
    state.counters["requests_per_frame"] = double(test->GetTextures()->GetRequests()) / frame;
    state.counters["tile_blocks"] = test->GetTextures()->GetArena().Zone(2).BlockCount();
  }
}
BENCHMARK(BM_ArenaSettling)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each phase of settled frames timed on its own, as shares of their sum: the scene (fog, tiles,
// light grid, noise light, sprite requests), the tiles' lighting, the sprite cache, the arena
// and uploads (the drawing less its triangles), and the triangles (replayed from the frame).
void BM_FramePhases(benchmark::State& state) {
  auto test = Started(true);
  for (int i = 0; i < kSettleFrames; ++i) test->BenchFrame();
  double spent[5] = {0, 0, 0, 0, 0};
  for (auto _ : state) {
    raster::SetRecording(true);
    const Clock::time_point t0 = Clock::now();
    test->BuildScene();
    const Clock::time_point t1 = Clock::now();
    test->GetEngine()->GetTileRenderer()->Update();
    const Clock::time_point t2 = Clock::now();
    test->GetEngine()->GetSpriteCache()->Update();
    const Clock::time_point t3 = Clock::now();
    test->DrawScene();
    const Clock::time_point t4 = Clock::now();
    std::vector<raster::Call> calls;
    for (const raster::Call& call : raster::RecordedCalls())
      if (call.op == raster::Op::TextureSource || call.op == raster::Op::DrawTriangle) calls.push_back(call);
    raster::SetRecording(false);
    const Clock::time_point t5 = Clock::now();
    Replay(calls);
    const Clock::time_point t6 = Clock::now();
    raster::BufferSwap(0);
    auto us = [](Clock::time_point a, Clock::time_point b) {
      return std::chrono::duration<double, std::micro>(b - a).count();
    };
    const double triangles = us(t5, t6);
    spent[0] += us(t0, t1);
    spent[1] += us(t1, t2);
    spent[2] += us(t2, t3);
    spent[3] += std::max(0.0, us(t3, t4) - triangles);
    spent[4] += triangles;
  }
  double whole = 0;
  for (double s : spent) whole += s;
  const char* names[] = {"scene", "tile_lighting", "sprite_cache", "arena_uploads", "triangles"};
  for (int k = 0; k < 5; ++k) state.counters[names[k]] = whole > 0 ? spent[k] / whole : 0;
}
BENCHMARK(BM_FramePhases)->Unit(benchmark::kMillisecond);

}  // namespace
