// The scene renderer: a steady 640 x 480 frame of lit tiles and 100 sprites, the same with its
// light moving 16 pixels a frame (a carried light while the party walks), a frame after a view
// jump that lights every tile again, and frames of N small sprites. Each reports its time in
// plain copies of the 640 x 480 frame timed in the same run ("frame_copies"; BM_PlainFrameCopy
// is that copy on its own); the small sprites also against the frame of 100 of them
// ("x_100_sprites").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/frame_copy.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/rle_sprite.h"
#include "render/sprite_engine.h"

namespace {

constexpr int kW = 640, kH = 480, kSprites = 100;

struct TScene {
  std::unique_ptr<CSpriteEngine> engine;
  std::vector<std::vector<uint16_t>> tiles;
  std::vector<TRleSpritePtr> sprites;
  std::vector<int> xs, ys;
  int spriteW, spriteH;
  int lightX = -100, lightStep = 16;
  std::vector<uint16_t> frame = std::vector<uint16_t>(kW * kH);

  // `count` sprites of w x h (48 x 80: a rounded outline, a few runs a row; smaller: solid).
  explicit TScene(int count = kSprites, int w = 48, int h = 80) : spriteW(w), spriteH(h) {
    gViewCentreX = kW / 2;
    gViewCentreY = kH / 2;
    // The engine draws RGB565, and so do its light spans.
    SetPixelFormat(1);
    plat::SeedRandom(3);
    engine = std::make_unique<CSpriteEngine>(kW, kH, 1, nullptr);
    engine->GetLightManager()->SetBlendMode(0);
    engine->GetLightManager()->SetAmbientMode(kAmbientObject);
    engine->GetSpriteCache()->SetRefreshPeriod(1);
    engine->GetFogMap()->RevealAll();
    for (int t = 0; t < 4; ++t) {
      std::vector<uint16_t> tile(kTilePixels);
      for (uint16_t& p : tile) p = static_cast<uint16_t>(plat::Random() * 2 + 1);
      tiles.push_back(std::move(tile));
    }
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dx = x - w / 2, dy = (y - h / 2) / 2;
        const bool opaque = w < 48 || (dx * dx + dy * dy < 500 && (x + y) % 17);
        pixels[static_cast<size_t>(y * w + x)] =
            opaque ? static_cast<uint16_t>(0x4210 + x * 33 + y) : 0;
      }
    for (int i = 0; i < count; ++i) {
      sprites.emplace_back(EncodeRleSprite(pixels.data(), w, h));
      xs.push_back(plat::Random() % (kW - w));
      ys.push_back(plat::Random() % (kH - h));
    }
  }
  ~TScene() {
    gViewCentreX = 320;
    gViewCentreY = 240;
  }

  void Frame(int viewX, int viewY) {
    CTileRenderer* t = engine->GetTileRenderer();
    engine->BeginFrame(viewX, viewY);
    for (int r = 0; r < t->GetScanRows(); ++r)
      for (int c = 0; c < t->GetScanColumns(); ++c) {
        engine->GetLightGrid()->PushCell(0.0f);
        engine->SetTile(tiles[static_cast<size_t>((c + r) & 3)].data(), nullptr, nullptr, 1, 0, 0,
                        1);
      }
    TLightInfo light;
    light.x = lightX;
    light.y = 40;
    light.outerRadius = 190;
    light.innerRadius = 140;
    engine->GetLightManager()->AddLight(light);
    for (size_t i = 0; i < sprites.size(); ++i) {
      const TRleSprite* s = sprites[i].get();
      const int x = xs[i], y = ys[i];
      const int z = 2 * (kH / 2 - (y + spriteH));
      const TLightBox box{x - kW / 2 - z / 2, 0, z, x - kW / 2 - z / 2 + spriteW, spriteH, z};
      engine->AddSprite(s, x, y, 1000 - static_cast<int>(i), 2, 0, 0, static_cast<int>(i) + 1, 0,
                        box, 0, 255);
    }
    engine->Update();
    uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
    engine->Draw(&pixels, kW * 2);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  // The light walks across the view and back, 16 pixels a frame.
  void MoveLight() {
    if (lightX + lightStep > 320 || lightX + lightStep < -320) lightStep = -lightStep;
    lightX += lightStep;
  }
};

void BM_PlainFrameCopy(benchmark::State& state) {
  std::vector<uint16_t> a(kW * kH, 0x1234), b(kW * kH);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size() * 2));
}
BENCHMARK(BM_PlainFrameCopy);

// The same view and lights every frame: the cached tiles and sprites are drawn, the sprites'
// samples checked (refresh period 1, as in play).
void BM_SteadyFrame(benchmark::State& state) {
  TScene scene;
  scene.Frame(0, 0);
  state.counters["frame_copies"] = benchbase::InFrameCopies(
      [&] { return benchbase::TimedLoop(state, [&] { scene.Frame(0, 0); }); });
  // Where the frame's work goes: the dirty rectangles (their areas added, overlaps counted
  // twice, as the tile depth writer fills them) and the sprites' opaque pixels, each copied
  // and given its depth once, run by run.
  CDirtyRectList* rects = scene.engine->GetDirtyRectList();
  double count = 0, area = 0, opaque = 0, runs = 0;
  std::vector<char> covered(kW * kH, 0);
  for (const TRect* r = rects->First(); r; r = rects->Next()) {
    ++count;
    area += double(r->x2 - r->x1) * (r->y2 - r->y1);
    for (int y = r->y1; y < r->y2; ++y) std::fill(&covered[y * kW + r->x1], &covered[y * kW + r->x2], 1);
  }
  state.counters["rect_union_px"] = static_cast<double>(std::count(covered.begin(), covered.end(), 1));
  for (const TRleSpritePtr& sprite : scene.sprites) {
    for (TRleRow row = sprite->FirstRow(); row.Entry() < sprite->RowTableEnd(); row = row.Next())
      for (int k = 0; k < row.RunCount(); ++k, ++runs) opaque += row.Run(k).length;
  }
  state.counters["dirty_rects"] = count;
  state.counters["rect_px"] = area;
  state.counters["sprite_px"] = opaque;
  state.counters["sprite_runs"] = runs;
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

// The steady scene with its one light moving 16 pixels a frame: the tiles and sprites it
// reaches are lit again where their samples changed.
void BM_MovingLightFrame(benchmark::State& state) {
  TScene scene;
  scene.Frame(0, 0);
  state.counters["frame_copies"] = benchbase::InFrameCopies([&] {
    return benchbase::TimedLoop(state, [&] {
      scene.MoveLight();
      scene.Frame(0, 0);
    });
  });
}
BENCHMARK(BM_MovingLightFrame)->Unit(benchmark::kMicrosecond);

// Every frame jumps the view by more than half the screen: every tile is lit again.
void BM_ViewJumpFrame(benchmark::State& state) {
  TScene scene;
  int flip = 0;
  state.counters["frame_copies"] = benchbase::InFrameCopies([&] {
    return benchbase::TimedLoop(state, [&] {
      flip ^= 1;
      scene.Frame(flip * 1024, flip * 1024);
    });
  });
}
BENCHMARK(BM_ViewJumpFrame)->Unit(benchmark::kMicrosecond);

// Steady frames of N solid 4 x 4 sprites spread over the view (particles reach such counts):
// the cost of a frame should grow with N, not with N squared. "x_100_sprites" is the frame's
// time over the frame of 100 of them, timed in the same run (the arguments run in order).
double gHundredSprites = 0;
void BM_SmallSprites(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TScene scene(n, 4, 4);
  scene.Frame(0, 0);
  if (n == 100) gHundredSprites = benchbase::MedianSeconds([&] { scene.Frame(0, 0); }, 15, 4);
  double frame = 0;
  state.counters["frame_copies"] = benchbase::InFrameCopies(
      [&] { return frame = benchbase::TimedLoop(state, [&] { scene.Frame(0, 0); }); });
  if (gHundredSprites > 0) state.counters["x_100_sprites"] = frame / gHundredSprites;
  double count = 0;
  CDirtyRectList* rects = scene.engine->GetDirtyRectList();
  for (const TRect* r = rects->First(); r; r = rects->Next()) ++count;
  state.counters["dirty_rects"] = count;
}
BENCHMARK(BM_SmallSprites)->Arg(100)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
