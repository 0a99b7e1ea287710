// The scene renderer: a steady 640 x 480 frame of lit tiles and 100 sprites, and a frame after a
// view jump that lights every tile again, each against a plain copy of the 640 x 480 frame (the
// baseline BM_PlainFrameCopy: divide the times for the ratios).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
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
  std::vector<uint16_t> frame = std::vector<uint16_t>(kW * kH);

  TScene() {
    gViewCentreX = kW / 2;
    gViewCentreY = kH / 2;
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
    // Sprites of 48 x 80 with a rounded outline, a few runs a row.
    std::vector<uint16_t> pixels(48 * 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 48; ++x) {
        const int dx = x - 24, dy = (y - 40) / 2;
        pixels[y * 48 + x] = dx * dx + dy * dy < 500 && (x + y) % 17
                                 ? static_cast<uint16_t>(0x4210 + x * 33 + y)
                                 : 0;
      }
    for (int i = 0; i < kSprites; ++i) {
      sprites.emplace_back(EncodeRleSprite(pixels.data(), 48, 80));
      xs.push_back(plat::Random() % (kW - 48));
      ys.push_back(plat::Random() % (kH - 80));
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
    light.x = -100;
    light.y = 40;
    light.outerRadius = 190;
    light.innerRadius = 140;
    engine->GetLightManager()->AddLight(light);
    for (int i = 0; i < kSprites; ++i) {
      const TRleSprite* s = sprites[static_cast<size_t>(i)].get();
      const int x = xs[static_cast<size_t>(i)], y = ys[static_cast<size_t>(i)];
      const int z = 2 * (kH / 2 - (y + 80));
      const TLightBox box{x - kW / 2 - z / 2, 0, z, x - kW / 2 - z / 2 + 48, 80, z};
      engine->AddSprite(s, x, y, 1000 - i, 2, 0, 0, i + 1, 0, box, 0, 255);
    }
    engine->Update();
    uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
    engine->Draw(&pixels, kW * 2);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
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
  for (auto _ : state) scene.Frame(0, 0);
  // Where the frame's work goes: the dirty rectangles (their areas added, overlaps counted
  // twice, as the tile depth writer fills them) and the sprites' opaque pixels, each copied
  // and given its depth once, run by run.
  CDirtyRectList* rects = scene.engine->GetDirtyRectList();
  double count = 0, area = 0, opaque = 0, runs = 0;
  for (const TRect* r = rects->First(); r; r = rects->Next()) {
    ++count;
    area += double(r->x2 - r->x1) * (r->y2 - r->y1);
  }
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

// Every frame jumps the view by more than half the screen: every tile is lit again.
void BM_ViewJumpFrame(benchmark::State& state) {
  TScene scene;
  int flip = 0;
  for (auto _ : state) {
    flip ^= 1;
    scene.Frame(flip * 1024, flip * 1024);
  }
}
BENCHMARK(BM_ViewJumpFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
