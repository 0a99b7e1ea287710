// Sprite cache: new items rendered at once, exact matches re-lit only when they must be, ageing,
// partial matches at the limit, memory figures, mist copies, refresh periods, fog, re-lighting of
// the cells a moved light reaches, draw order and the dirty rectangles of drawn sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/light_mesh.h"
#include "render/rle_sprite.h"
#include "render/sprite_cache.h"
#include "render/tile_renderer.h"

namespace {

constexpr int kW = 320, kH = 240;

TRleSpritePtr Box(int w, int h, uint16_t colour) {
  std::vector<uint16_t> pixels(static_cast<size_t>(w * h), colour);
  return TRleSpritePtr(EncodeRleSprite(pixels.data(), w, h));
}

struct TCacheScene {
  CLightManager lights;
  CLightGrid grid{kW, kH};
  CFogMap fog{kW, kH};
  CDirtyRectList rects{kW, kH};
  CSpriteCache cache;

  explicit TCacheScene(int doubleBuffer = 0)
      : cache(kW, kH, &lights, nullptr, &grid, &fog, doubleBuffer, nullptr) {
    gViewCentreX = kW / 2;
    gViewCentreY = kH / 2;
    lights.SetBlendMode(0);
    lights.SetAmbientMode(kAmbientObject);
    fog.RevealAll();
    cache.SetDirtyRectList(&rects);
    cache.SetIs565(gPixelFormat565);
    cache.SetRefreshPeriod(1);
    ResetLogsForTest();
  }
  ~TCacheScene() {
    gViewCentreX = 320;
    gViewCentreY = 240;
  }

  // This frame's one light, at (x, y, z) of space.
  void Light(int x, int y = 40, int z = 0, int outer = 60, int inner = 20) {
    lights.ClearUseFlags();
    TLightInfo info;
    info.x = x;
    info.y = y;
    info.z = z;
    info.outerRadius = outer;
    info.innerRadius = inner;
    lights.AddLight(info);
  }
  void Request(const TRleSprite* image, int id, int x = 50, int y = 40, int flags = 0,
               int order = 10) {
    TSpriteKey key{-3, id, 0, 0};
    TSpriteRequest r;
    r.image = image;
    r.x = x;
    r.y = y;
    r.key = &key;
    r.flags = flags;
    r.boxKind = kSurfaceUpright;
    r.drawOrder = order;
    cache.AddRequest(r, TLightBox{-200, 0, -400, 200, 200, 400});
  }
  // One frame: the requests the callback makes, update and draw.
  template <class F>
  std::vector<uint16_t> Frame(F requests) {
    cache.BeginFrame();
    rects.Clear();
    requests();
    cache.Update();
    std::vector<uint16_t> frame(kW * kH, 0);
    cache.Draw(frame.data(), 0);
    return frame;
  }
  int ItemsWithId(int id) const {
    int n = 0;
    for (int i = 0; i < cache.GetItemCapacity(); ++i)
      if (const TCachedSprite* item = cache.GetItem(i); item && item->key.id == id) ++n;
    return n;
  }
};

TEST(SpriteCache, ANewKeyIsRenderedAtOnceAndAnExactMatchOnlyWhenItMust) {
  TCacheScene s;
  s.cache.SetRefreshPeriod(0);  // no refresh turns
  TRleSpritePtr a = Box(40, 40, 0xFFFF), b = Box(40, 40, 0x07E0);
  s.Frame([&] { s.Request(a.get(), 7); });
  EXPECT_EQ(s.cache.GetFullRenders(), 1);
  EXPECT_EQ(s.cache.GetLiveItemCount(), 1);
  s.cache.ResetCounters();
  s.Frame([&] { s.Request(a.get(), 7); });
  EXPECT_EQ(s.cache.GetFullRenders(), 0);
  EXPECT_EQ(s.cache.GetPartialRenders(), 0);
  // Another image of the same size, or the force flag: a full render of the same item.
  s.Frame([&] { s.Request(b.get(), 7); });
  s.Frame([&] { s.Request(b.get(), 7, 50, 40, kSpriteForceRender); });
  EXPECT_EQ(s.cache.GetFullRenders(), 2);
  EXPECT_EQ(s.cache.GetLiveItemCount(), 1);
}

TEST(SpriteCache, ItemsUnusedForThirtyFramesAreDropped) {
  TCacheScene s;
  TRleSpritePtr a = Box(8, 8, 0xFFFF);
  s.Frame([&] { s.Request(a.get(), 1); });
  for (int f = 0; f < 29; ++f) s.Frame([] {});
  EXPECT_EQ(s.cache.GetLiveItemCount(), 1);
  s.Frame([] {});
  EXPECT_EQ(s.cache.GetLiveItemCount(), 0);
}

TEST(SpriteCache, TheFourthPartialMatchReplacesTheWorstFitOnce) {
  TCacheScene s;
  // Four items of one key in four sizes (each request of a frame takes an item of its own).
  std::vector<TRleSpritePtr> sizes;
  for (int side : {8, 40, 72, 104}) sizes.push_back(Box(side, side, 0xFFFF));
  s.Frame([&] {
    for (auto& image : sizes) s.Request(image.get(), 5);
  });
  ASSERT_EQ(s.ItemsWithId(5), 4);
  // A request bigger than all of them scores against each; at the fourth the item that fits
  // worst (the smallest) makes room, and the walk ends there.
  TRleSpritePtr big = Box(140, 140, 0x001F);
  s.Frame([&] { s.Request(big.get(), 5); });
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"Hip hop yoyo It's me I'm guilty Got ya"});
  EXPECT_EQ(s.ItemsWithId(5), 4);
  int used = 0, smallest = 1 << 30;
  for (int i = 0; i < s.cache.GetItemCapacity(); ++i)
    if (const TCachedSprite* item = s.cache.GetItem(i)) {
      if (item->usedFrame == s.cache.GetFrameNumber()) ++used;
      smallest = std::min(smallest, item->width);
    }
  EXPECT_EQ(used, 1);
  EXPECT_EQ(smallest, 40);
}

TEST(SpriteCache, MemoryFiguresFollowTheStoredSizes) {
  TCacheScene s;
  EXPECT_EQ(s.cache.GetMemoryUsed(), 132);
  TRleSpritePtr a = Box(64, 64, 0xFFFF);
  ASSERT_EQ(a->TotalBytes(), 8972);
  s.Frame([&] { s.Request(a.get(), 1); });
  EXPECT_EQ(s.cache.GetMemoryUsed(), 612 + 8972);
}

TEST(SpriteCache, SpritesUnderMistGetAMistCopy) {
  TCacheScene s;
  s.lights.SetAmbientMode(kAmbientFull);
  s.grid.Scroll(0, 0);
  for (int i = 0; i < s.grid.GetColumns() * s.grid.GetRows(); ++i) s.grid.PushCell(0.5f);
  TRleSpritePtr a = Box(32, 32, 0xFFFF);
  s.cache.BeginFrame();
  s.Request(a.get(), 3, 50, 40, kSpriteMayMist | 0x100, 12);
  ASSERT_EQ(s.cache.GetRequestCount(), 2);
  // First the sprite itself, then its copy.
  EXPECT_EQ(s.cache.GetRequest(0).flags, 0x100);
  EXPECT_EQ(s.cache.GetRequestKey(0), (TSpriteKey{-3, 3, 0, 0}));
  const TSpriteRequest& copy = s.cache.GetRequest(1);
  EXPECT_EQ(copy.flags, kSpriteMistCopy | kSpriteHalf);
  EXPECT_EQ(copy.translucency, 128);
  EXPECT_EQ(copy.drawOrder, kTileDrawOrder);
  EXPECT_EQ(copy.boxKind, kSurfaceGround);
  EXPECT_EQ(s.cache.GetRequestKey(1), (TSpriteKey{-3, 3, 0, -1}));
  // Without mist nothing is added.
  s.grid.Scroll(0, 0);
  for (int i = 0; i < s.grid.GetColumns() * s.grid.GetRows(); ++i) s.grid.PushCell(0.0f);
  s.cache.BeginFrame();
  s.Request(a.get(), 3, 50, 40, kSpriteMayMist, 12);
  EXPECT_EQ(s.cache.GetRequestCount(), 1);
}

TEST(SpriteCache, ARequestForZeroBetweenRefreshesIsIgnored) {
  TCacheScene s;
  s.cache.SetRefreshPeriod(4);
  TRleSpritePtr a = Box(8, 8, 0xFFFF);
  s.Frame([&] { s.Request(a.get(), 1); });  // the counter is 1 now
  s.cache.SetRefreshPeriod(0);
  EXPECT_EQ(s.cache.GetRefreshPeriod(), 4);
  for (int f = 0; f < 3; ++f) s.Frame([&] { s.Request(a.get(), 1); });
  s.cache.SetRefreshPeriod(0);
  EXPECT_EQ(s.cache.GetRefreshPeriod(), 0);
}

TEST(SpriteCache, WhollyFoggedSpritesAreDropped) {
  TCacheScene s;
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) s.fog.SetCell(c, r, CFogMap::kUnseen);
  s.fog.SetView(0, 0, 0);
  TRleSpritePtr a = Box(16, 16, 0xFFFF);
  s.cache.BeginFrame();
  s.Request(a.get(), 1, 10, 10);
  EXPECT_EQ(s.cache.GetRequestCount(), 0);
  s.Request(a.get(), 2, 300, 200);
  EXPECT_EQ(s.cache.GetRequestCount(), 1);
}

TEST(SpriteCache, AMovedLightRelightsOnlyTheCellsItReaches) {
  TCacheScene s;
  TRleSpritePtr a = Box(160, 64, 0xFFFF);  // 5 x 2 lattice cells
  auto frame = [&](int lightX) {
    return s.Frame([&] {
      s.Light(lightX);
      s.Request(a.get(), 9, 0, 80);
    });
  };
  std::vector<uint16_t> first = frame(-140);
  s.cache.ResetCounters();
  EXPECT_EQ(frame(-140), first);
  EXPECT_EQ(s.cache.GetBlendedCells(), 0);
  // The light moves a little at the left end: only cells near it are lit again.
  std::vector<uint16_t> moved = frame(-120);
  EXPECT_GT(s.cache.GetBlendedCells(), 0);
  EXPECT_LT(s.cache.GetBlendedCells(), 10);
  EXPECT_NE(moved, first);
  // The far right end kept its pixels.
  EXPECT_EQ(moved[100 * kW + 150], first[100 * kW + 150]);
  // And the result equals a fresh cache's full render.
  TCacheScene fresh;
  fresh.Light(-120);
  std::vector<uint16_t> full = fresh.Frame([&] { fresh.Request(a.get(), 9, 0, 80); });
  EXPECT_EQ(moved, full);
}

TEST(SpriteCache, LargerDrawOrdersAreDrawnFirstAndDrawnSpritesMarkDirtyRectangles) {
  TCacheScene s;
  s.lights.SetAmbientMode(kAmbientFull);
  TRleSpritePtr red = Box(20, 20, 0xF800), blue = Box(20, 20, 0x001F);
  std::vector<uint16_t> frame = s.Frame([&] {
    s.Request(blue.get(), 1, 10, 10, 0, 100);
    s.Request(red.get(), 2, 15, 15, 0, 200);  // drawn first, under the blue one
  });
  EXPECT_EQ(frame[20 * kW + 20] & 0x001F, frame[20 * kW + 20]);  // blue on top
  EXPECT_NE(frame[20 * kW + 20], 0);
  EXPECT_NE(frame[32 * kW + 32] & 0xF800, 0);  // red outside the blue
  std::vector<TRect> got;
  for (const TRect* r = s.rects.First(); r; r = s.rects.Next()) got.push_back(*r);
  EXPECT_EQ(got, (std::vector<TRect>{{10, 10, 35, 35}}));  // the two merged
  // A null buffer draws nothing and does not fail.
  s.cache.Draw(nullptr, 0);
}

TEST(SpriteCache, DoubleBufferedItemsShowARelightingOnlyWhenThePeriodEnds) {
  // Memory: the back buffer counts; a period of 0 is no period for a double-buffered cache.
  {
    TCacheScene s(1);
    TRleSpritePtr a = Box(64, 64, 0xFFFF);
    s.Frame([&] { s.Request(a.get(), 1); });
    EXPECT_EQ(s.cache.GetMemoryUsed(), 612 + 8972 + 8972 + 32);
    CSpriteCache fresh(kW, kH, &s.lights, nullptr, &s.grid, &s.fog, 1, nullptr);
    EXPECT_EQ(fresh.GetRefreshPeriod(), 1);
    fresh.SetRefreshPeriod(0);
    EXPECT_EQ(fresh.GetRefreshPeriod(), 1);
  }
  TCacheScene s(1);
  s.cache.SetRefreshPeriod(4);
  TRleSpritePtr a = Box(160, 64, 0xFFFF);
  auto frame = [&](int lightX) {
    return s.Frame([&] {
      s.Light(lightX);
      s.Request(a.get(), 9, 0, 80);
    });
  };
  // A new item is shown at once.
  std::vector<uint16_t> old = frame(-140);
  EXPECT_NE(old, std::vector<uint16_t>(kW * kH, 0));
  for (int f = 0; f < 8; ++f) ASSERT_EQ(frame(-140), old) << f;
  // What a single-buffered cache draws with the light moved.
  TCacheScene single;
  single.Light(-120);
  const std::vector<uint16_t> moved = single.Frame([&] { single.Request(a.get(), 9, 0, 80); });
  ASSERT_NE(moved, old);
  // The item re-lights on its turn into the back buffer; the picture switches whole, at the
  // end of the period, and stays.
  int shownAt = -1;
  for (int f = 0; f < 8; ++f) {
    std::vector<uint16_t> got = frame(-120);
    if (shownAt < 0 && got == moved) {
      shownAt = f;
      EXPECT_EQ(s.cache.GetRefreshCounter(), 0) << f;
    }
    if (shownAt < 0)
      EXPECT_EQ(got, old) << f;
    else
      EXPECT_EQ(got, moved) << f;
  }
  EXPECT_GE(shownAt, 0);
  EXPECT_LT(shownAt, 4);
}

// A shape without pixels (NewRleSprite without a source) has nothing to light or copy: the
// item draws nothing, as the blitters draw nothing for it.
TEST(SpriteCache, AShapeOnlyPictureDrawsNothing) {
  TCacheScene s;
  TRleSpritePtr shape(NewRleSprite(nullptr, 40, 36, 0));
  ASSERT_EQ(shape->TotalBytes(), shape->HeaderBytes());
  for (int flags : {0, kSpriteScenery}) {
    const std::vector<uint16_t> frame = s.Frame([&] { s.Request(shape.get(), 4, 50, 40, flags); });
    EXPECT_EQ(frame, std::vector<uint16_t>(kW * kH, 0)) << flags;
    ASSERT_EQ(s.ItemsWithId(4), 1);
    for (int i = 0; i < s.cache.GetItemCapacity(); ++i) {
      const TCachedSprite* item = s.cache.GetItem(i);
      if (item) {
        EXPECT_EQ(item->nothingToDraw, 1);
      }
    }
  }
}

// A picture reloaded at the address of the one an item was made from, with the same size but
// other rows: the item is lit again in full, never partly over the old picture's runs.
TEST(SpriteCache, APictureOfAnotherShapeAtTheSameAddressIsRenderedInFull) {
  // A: rows 0-62 full and row 63 one pixel; B: rows 0-62 of 63 pixels and row 63 full. Both
  // have 64 x 63 + 1 pixels and one run a row, so the same bytes.
  std::vector<uint16_t> a(64 * 64, 0x7BEF), b(64 * 64, 0x39E7);
  for (int x = 1; x < 64; ++x) a[63 * 64 + x] = 0;
  for (int y = 0; y < 63; ++y) b[y * 64 + 63] = 0;
  TRleSpritePtr encodedA(EncodeRleSprite(a.data(), 64, 64));
  TRleSpritePtr encodedB(EncodeRleSprite(b.data(), 64, 64));
  ASSERT_EQ(encodedA->TotalBytes(), encodedB->TotalBytes());
  const size_t bytes = static_cast<size_t>(encodedA->TotalBytes());
  TRleSpritePtr picture(AllocRleSprite(bytes));
  std::memcpy(picture.get(), encodedA.get(), bytes);
  auto frame = [](TCacheScene& scene, const TRleSprite* image, int lightX) {
    return scene.Frame([&] {
      scene.Light(lightX);
      scene.Request(image, 9, 40, 60);
    });
  };
  TCacheScene s;
  frame(s, picture.get(), -160);
  std::memcpy(picture.get(), encodedB.get(), bytes);  // the reload, at the same address
  s.cache.ResetCounters();
  const std::vector<uint16_t> got = frame(s, picture.get(), -100);
  EXPECT_EQ(s.cache.GetFullRenders(), 1);
  EXPECT_EQ(s.cache.GetPartialRenders(), 0);
  TCacheScene fresh;
  EXPECT_EQ(got, frame(fresh, encodedB.get(), -100));
}

// A light that reaches one lattice point of a 64 x 64 sprite (3 x 3 points, 2 x 2 cells) lights
// again exactly the cells that have that point as a corner, whichever corner it is.
TEST(SpriteCache, ALightChangeAtOneLatticePointRelightsTheCellsItIsACornerOf) {
  struct TCase {
    int column, row;
    std::vector<int> cells;  // row-major: 0 top left, 1 top right, 2 bottom left, 3 bottom right
  };
  const TCase cases[] = {{0, 0, {0}},    {2, 0, {1}},          {0, 2, {2}},
                         {2, 2, {3}},    {1, 1, {0, 1, 2, 3}}, {1, 0, {0, 1}},
                         {0, 1, {0, 2}}, {2, 1, {1, 3}},       {1, 2, {2, 3}}};
  TRleSpritePtr a = Box(64, 64, 0xFFFF);
  for (const TCase& c : cases) {
    auto frame = [&](TCacheScene& scene, bool light) {
      return scene.Frame([&] {
        scene.lights.ClearUseFlags();
        if (light) {
          CLightMesh mesh(64, 64, &scene.lights, &scene.grid, &scene.fog);
          const TLightPoint p = mesh.LatticePoint(50, 40, kSurfaceUpright, 0, 0, c.column, c.row);
          scene.Light(p.x, p.y, p.z, 12, 4);
        }
        scene.Request(a.get(), 9, 50, 40);
      });
    };
    TCacheScene s;
    const std::vector<uint16_t> before = frame(s, false);
    s.cache.ResetCounters();
    const std::vector<uint16_t> after = frame(s, true);
    const std::string where = std::to_string(c.column) + "," + std::to_string(c.row);
    EXPECT_EQ(s.cache.GetBlendedCells(), static_cast<int>(c.cells.size())) << where;
    // The cells that changed, and the picture a fresh cache makes.
    std::vector<int> changed;
    for (int cell = 0; cell < 4; ++cell) {
      bool differs = false;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const size_t at =
              static_cast<size_t>((40 + 32 * (cell / 2) + y) * kW + 50 + 32 * (cell % 2) + x);
          differs = differs || after[at] != before[at];
        }
      if (differs) changed.push_back(cell);
    }
    EXPECT_EQ(changed, c.cells) << where;
    TCacheScene fresh;
    EXPECT_EQ(after, frame(fresh, true)) << where;
  }
}

// Partial matches score the lattice's columns and rows: of four items of one key, as wide as
// the request but taller (so no byte difference), the one whose rows differ most makes room,
// the first of equal ones.
TEST(SpriteCache, PartialMatchesScoreTheLatticeRowsAndTheFirstWorstFitGoes) {
  TCacheScene s;
  std::vector<TRleSpritePtr> items;
  for (int height : {136, 72, 136, 104}) items.push_back(Box(32, height, 0xFFFF));
  s.Frame([&] {
    for (auto& image : items) s.Request(image.get(), 5);
  });
  ASSERT_EQ(s.ItemsWithId(5), 4);
  TRleSpritePtr small = Box(32, 40, 0x001F);  // rows 3 against 6, 4, 6 and 5
  ResetLogsForTest();
  s.Frame([&] { s.Request(small.get(), 5); });
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"Hip hop yoyo It's me I'm guilty Got ya"});
  std::vector<int> heights;
  for (int i = 0; i < s.cache.GetItemCapacity(); ++i)
    if (const TCachedSprite* item = s.cache.GetItem(i)) heights.push_back(item->height);
  EXPECT_EQ(heights, (std::vector<int>{40, 72, 136, 104}));
}

// A sprite on the mist's ground (0x80) looks for mist in its wide rectangle (shifted right by a
// quarter of its height, the lower half of its rows), not in its own.
TEST(SpriteCache, AWideMistSpriteFindsMistInItsWideRectangle) {
  TCacheScene s;
  s.lights.SetAmbientMode(kAmbientFull);
  s.grid.Scroll(0, 0);
  // Six cells a row are pushed (the seventh is the spare column); mist only in cell (2, 2).
  for (int i = 0; i < 6 * s.grid.GetRows(); ++i) s.grid.PushCell(i == 2 * 6 + 2 ? 0.5f : 0.0f);
  ASSERT_NE(s.grid.GetCell(2, 2), 0.0f);
  TRleSpritePtr a = Box(40, 100, 0xFFFF);
  // Its own rectangle (10, 40)-(50, 140) reaches columns 0-1; the wide one (10, 90)-(75, 140)
  // columns 0-2.
  s.cache.BeginFrame();
  s.Request(a.get(), 3, 10, 40, kSpriteMayMist);
  EXPECT_EQ(s.cache.GetRequestCount(), 1);
  s.cache.BeginFrame();
  s.Request(a.get(), 3, 10, 40, kSpriteMayMist | kSpriteWideMist);
  ASSERT_EQ(s.cache.GetRequestCount(), 2);
  EXPECT_EQ(s.cache.GetRequest(1).boxKind, kSurfaceMist);
  EXPECT_EQ(s.cache.GetRequest(1).flags & kSpriteKeepSource, kSpriteKeepSource);
}

// Lit by the mist alone (full ambient light), a mist copy on the ground takes the mist at the
// middle of its width, any other sprite at its left edge.
TEST(SpriteCache, MistOnlySamplesOfAMistCopyStartAtTheMiddleOfItsWidth) {
  TCacheScene s;
  s.lights.SetAmbientMode(kAmbientFull);
  TRleSpritePtr a = Box(96, 64, 0xFFFF);
  auto fill = [&] {
    s.grid.Scroll(0, 0);
    for (int i = 0; i < 6 * s.grid.GetRows(); ++i)
      s.grid.PushCell(0.15f * static_cast<float>(i % 6));
  };
  fill();
  s.Frame([&] { s.Request(a.get(), 3, 20, 150, kSpriteMayMist | kSpriteWideMist); });
  const TCachedSprite* sprite = nullptr;
  const TCachedSprite* copy = nullptr;
  for (int i = 0; i < s.cache.GetItemCapacity(); ++i)
    if (const TCachedSprite* item = s.cache.GetItem(i))
      (item->key.word4 == -1 ? copy : sprite) = item;
  ASSERT_TRUE(sprite && copy);
  auto samples = [&](const TCachedSprite* item) {
    const TLightSample* at = item->mesh->GetSamples();
    return std::vector<TLightSample>(at, at + item->columns * item->rows);
  };
  auto mist = [&](int x, int kind, int flags) {
    CLightMesh mesh(96, 64, &s.lights, &s.grid, &s.fog);
    mesh.ComputeMist(x, 150, kind, 0, 0, 0, flags, nullptr, nullptr);
    return std::vector<TLightSample>(mesh.GetSamples(),
                                     mesh.GetSamples() + mesh.GetColumns() * mesh.GetRows());
  };
  EXPECT_EQ(samples(copy), mist(20 + 48, kSurfaceMist, copy->request.flags));
  EXPECT_NE(samples(copy), mist(20, kSurfaceMist, copy->request.flags));  // the two differ here
  EXPECT_EQ(samples(sprite), mist(20, kSurfaceUpright, sprite->request.flags));
}

// While the lights, fog, mist, the view centre and the sprite's place, box and flags stay, a
// re-light is left out; any of them changed lights the sprite again, and every picture is what
// a cache that never left a re-light out draws.
TEST(SpriteCache, ARelightWhoseInputsStayIsLeftOutAndAnyChangeLightsAgain) {
  TRleSpritePtr a = Box(96, 64, 0x7BEF);
  struct TState {
    int lightX = -140, x = 40, flags = 0, minX = -200, fog = 0;
    float ambient = 0.0f, mist = 0.0f;
  };
  auto frame = [&](TCacheScene& scene, const TState& st) {
    scene.lights.SetAmbient(st.ambient, st.ambient, st.ambient);
    scene.fog.SetCell(1, 1, static_cast<uint8_t>(st.fog));
    scene.grid.Scroll(0, 0);
    for (int i = 0; i < 6 * scene.grid.GetRows(); ++i) scene.grid.PushCell(st.mist);
    return scene.Frame([&] {
      scene.Light(st.lightX, 40, 0, 120, 20);
      TSpriteKey key{-3, 9, 0, 0};
      TSpriteRequest r;
      r.image = a.get();
      r.x = st.x;
      r.y = 60;
      r.key = &key;
      r.flags = st.flags;
      r.boxKind = kSurfaceUpright;
      r.drawOrder = 10;
      scene.cache.AddRequest(r, TLightBox{st.minX, 0, -400, 200, 200, 400});
    });
  };
  // A fresh scene's picture (a scene's end puts the view centre back: it is set again).
  auto freshFrame = [&](const TState& st) {
    std::vector<uint16_t> picture;
    {
      TCacheScene fresh;
      picture = frame(fresh, st);
    }
    gViewCentreX = kW / 2;
    gViewCentreY = kH / 2;
    return picture;
  };
  TCacheScene s;
  TState st;
  frame(s, st);
  s.cache.ResetCounters();
  const std::vector<uint16_t> steady = frame(s, st);
  EXPECT_EQ(s.cache.GetSkippedRenders(), 1);
  EXPECT_EQ(s.cache.GetBlendedCells(), 0);
  const std::vector<std::pair<const char*, void (*)(TState&)>> changes = {
      {"the light", [](TState& t) { t.lightX += 8; }},
      {"the ambient light", [](TState& t) { t.ambient = 0.5f; }},
      {"a fog cell", [](TState& t) { t.fog = 3; }},
      {"the mist", [](TState& t) { t.mist = 0.25f; }},
      {"the place", [](TState& t) { t.x += 1; }},
      {"the box", [](TState& t) { t.minX = -150; }},
      {"the flags", [](TState& t) { t.flags = kSpriteMirrored; }},
  };
  for (const auto& [name, change] : changes) {
    change(st);
    s.cache.ResetCounters();
    const std::vector<uint16_t> got = frame(s, st);
    EXPECT_EQ(s.cache.GetSkippedRenders(), 0) << name;
    EXPECT_EQ(got, freshFrame(st)) << name;
    s.cache.ResetCounters();
    EXPECT_EQ(frame(s, st), got) << name;
    EXPECT_EQ(s.cache.GetSkippedRenders(), 1) << name;
  }
  EXPECT_NE(steady, frame(s, st));
}

// The sprites' depth goes to the list's depth target, as the tiles' does: the opaque copy's
// and the translucent one's alike.
TEST(SpriteCache, SpriteDepthGoesToTheDepthTarget) {
  TCacheScene s;
  constexpr int kExtra = 3;
  std::vector<int16_t> target(static_cast<size_t>((kW + kExtra) * kH), -1);
  s.rects.SetDepthTarget(target.data(), kExtra);
  TRleSpritePtr a = Box(20, 10, 0xFFFF), b = Box(20, 10, 0x001F);
  s.Frame([&] {
    for (int translucency : {255, 128}) {
      TSpriteKey key{-3, translucency, 0, 0};
      TSpriteRequest r;
      r.image = translucency == 255 ? a.get() : b.get();
      r.x = translucency == 255 ? 30 : 100;
      r.y = 50;
      r.key = &key;
      r.boxKind = kSurfaceUpright;
      r.plane = 77;
      r.drawOrder = 10;
      r.translucency = translucency;
      s.cache.AddRequest(r, TLightBox{-200, 0, -400, 200, 200, 400});
    }
  });
  for (int x0 : {30, 100})
    for (int y = 50; y < 60; ++y)
      for (int x = x0; x < x0 + 20; ++x)
        ASSERT_EQ(target[static_cast<size_t>(y * (kW + kExtra) + x)], 77) << x << "," << y;
  EXPECT_EQ(target[static_cast<size_t>(49 * (kW + kExtra) + 30)], -1);
  const int16_t* own = s.rects.GetDepthBuffer();
  EXPECT_EQ(std::count(own, own + kW * kH, 0), kW * kH);
}

// With the outline switch, Draw outlines every cell of the tile renderer in green before the
// sprites, which are drawn over it.
TEST(SpriteCache, TheOutlineSwitchOutlinesTheTileCellsUnderTheSprites) {
  TCacheScene s;
  CTileRenderer tiles(kW, kH, &s.lights, &s.grid, &s.fog, nullptr);
  tiles.Scroll(32, 0);  // cells from x = -32, every 64 pixels
  CSpriteCache cache(kW, kH, &s.lights, &tiles, &s.grid, &s.fog, 0, nullptr);
  cache.SetDirtyRectList(&s.rects);
  TRleSpritePtr a = Box(10, 10, 0xFFFF);
  for (int on : {0, 1}) {
    cache.SetOutlineSwitch(on);
    cache.BeginFrame();
    s.rects.Clear();
    TSpriteKey key{-3, 1, 0, 0};
    TSpriteRequest r;
    r.image = a.get();
    r.x = 200;
    r.y = 60;
    r.key = &key;
    r.boxKind = kSurfaceUpright;
    cache.AddRequest(r, TLightBox{-200, 0, -400, 200, 200, 400});
    cache.Update();
    std::vector<uint16_t> frame(kW * kH, 0);
    cache.Draw(frame.data(), 0);
    const int green = static_cast<int>(std::count(frame.begin(), frame.end(), 0x07E0));
    if (!on) {
      EXPECT_EQ(green, 0);
      continue;
    }
    // Columns 31, 95 ... and rows 0, 63, 64, 127 ... are green; the sprite covers its place.
    EXPECT_EQ(frame[100 * kW + 31], 0x07E0);
    EXPECT_EQ(frame[100 * kW + 32], 0x07E0);
    EXPECT_EQ(frame[63 * kW + 100], 0x07E0);
    EXPECT_EQ(frame[64 * kW + 100], 0x07E0);
    EXPECT_EQ(frame[100 * kW + 100], 0);
    EXPECT_NE(frame[64 * kW + 205], 0x07E0);
    EXPECT_NE(frame[64 * kW + 205], 0);
  }
}

}  // namespace
