// Tile renderer: slot geometry, scrolling against a full redraw, rotation that keeps lit tiles,
// fogged and empty cells, refresh turns, dirty runs, re-lighting when the light changes, and the
// texture manager's place in Draw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/random.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/rle_sprite.h"
#include "render/sprite_cache.h"
#include "render/tile_renderer.h"

namespace {

// Four tile pictures with texture, so that lighting and seams show.
std::array<std::vector<uint16_t>, 4> MakeTiles() {
  std::array<std::vector<uint16_t>, 4> tiles;
  for (int t = 0; t < 4; ++t) {
    tiles[t].resize(kTilePixels);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        tiles[t][y * 64 + x] =
            static_cast<uint16_t>(((x * 7 + y * 3 + t * 11) & 31) << 11 |
                                  ((x + 2 * y + t * 5) & 63) << 5 | ((3 * x + y * (t + 1)) & 31));
  }
  return tiles;
}

// A small world of floor cells lit by one light fixed on the ground.
struct TScene {
  int width, height;
  std::array<std::vector<uint16_t>, 4> tiles = MakeTiles();
  CLightManager lights;
  CLightGrid grid;
  CFogMap fog;
  CDirtyRectList rects;
  CTileRenderer renderer;
  int lightX = 300, lightY = 260;  // map pixels

  TScene(int w, int h)
      : width(w),
        height(h),
        grid(w, h),
        fog(w, h),
        rects(w, h),
        renderer(w, h, &lights, &grid, &fog, nullptr) {
    gViewCentreX = w / 2;
    gViewCentreY = h / 2;
    lights.SetBlendMode(0);
    lights.SetAmbientMode(kAmbientObject);
    fog.RevealAll();
    renderer.SetDirtyRectList(&rects);
  }
  ~TScene() {
    gViewCentreX = 320;
    gViewCentreY = 240;
  }

  const uint16_t* TileAt(int column, int row) const {
    // Neighbours differ, and so do cells a whole slot table apart (11 columns, 9 rows).
    return tiles[static_cast<size_t>(((column + 2 * row) % 4 + 4) % 4)].data();
  }

  // One frame at the view origin: every visible cell, the light, update and draw.
  std::vector<uint16_t> Frame(int viewX, int viewY, int extra = 0) {
    renderer.Scroll(viewX, viewY);
    rects.Clear();
    lights.ClearUseFlags();
    // The light sits on the ground at a map point: its place in space follows the view.
    const int sx = lightX - viewX, sy = lightY - viewY;
    TLightInfo info;
    info.x = sx - gViewCentreX - (gViewCentreY - sy);
    info.y = 20;
    info.z = 2 * (gViewCentreY - sy);
    info.outerRadius = 190;
    info.innerRadius = 60;
    lights.AddLight(info);
    const int c0 = viewX >> 6, r0 = viewY >> 6;
    for (int r = 0; r < renderer.GetScanRows(); ++r)
      for (int c = 0; c < renderer.GetScanColumns(); ++c)
        renderer.SetTile(TileAt(c0 + c, r0 + r), nullptr, 1, 0, 0, 0);
    renderer.Update();
    std::vector<uint16_t> frame(static_cast<size_t>((width + extra) * height), 0x1234);
    renderer.Draw(frame.data(), extra);
    return frame;
  }
};

TEST(TileRenderer, SlotsCoverTheViewWithOneSpareCellEachWay) {
  struct TCase {
    int w, h, columns, rows, margin;
  };
  for (const TCase& c :
       {TCase{640, 480, 11, 9, 0}, TCase{640, 416, 11, 8, 0}, TCase{100, 70, 3, 3, 28}}) {
    CTileRenderer r(c.w, c.h, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(r.GetColumns(), c.columns) << c.w;
    EXPECT_EQ(r.GetRows(), c.rows) << c.h;
    EXPECT_EQ(r.GetSlotCount(), c.columns * c.rows);
    EXPECT_EQ(r.GetRightMargin(), c.margin);
  }
  // The spare column is set only when the view's sub-cell offset shows it.
  CTileRenderer r(640, 480, nullptr, nullptr, nullptr, nullptr);
  r.Scroll(0, 0);
  EXPECT_EQ(r.GetScanColumns(), 10);
  EXPECT_EQ(r.GetScanRows(), 8);
  r.Scroll(1, 40);
  EXPECT_EQ(r.GetScanColumns(), 11);
  EXPECT_EQ(r.GetScanRows(), 9);
  EXPECT_EQ(r.GetScanX(), -1);
  EXPECT_EQ(r.GetScanY(), -40);
}

TEST(TileRenderer, ScrolledFramesEqualAFullRedraw) {
  for (int extra : {0, 24}) {
    TScene scrolled(320, 240);
    scrolled.Frame(64, 64, extra);
    // By one pixel, by a whole tile, by both, and back.
    for (auto [x, y] : {std::pair{65, 64}, {129, 64}, {129, 129}, {100, 70}, {36, 6}}) {
      std::vector<uint16_t> got = scrolled.Frame(x, y, extra);
      TScene fresh(320, 240);
      EXPECT_EQ(got, fresh.Frame(x, y, extra)) << x << "," << y << " extra " << extra;
    }
  }
}

TEST(TileRenderer, AWholeTileScrollKeepsTheLitTilesOfTheCellsStillInView) {
  TScene scene(640, 480);
  scene.lightX = -10000;  // far away: the samples do not change with the view
  scene.Frame(0, 0);
  scene.renderer.ResetLightings();
  scene.Frame(64, 0);
  // Only the column that came into view is lit; then the row.
  EXPECT_EQ(scene.renderer.GetLightings(), scene.renderer.GetScanRows());
  scene.renderer.ResetLightings();
  scene.Frame(64, 64);
  EXPECT_EQ(scene.renderer.GetLightings(), scene.renderer.GetScanColumns());
  // Back again: the row and column that return were kept in the spare slots, still lit.
  scene.renderer.ResetLightings();
  scene.Frame(0, 0);
  EXPECT_EQ(scene.renderer.GetLightings(), 0);
  scene.renderer.ResetLightings();
  scene.Frame(64 + 321, 0);  // more than half the width: a jump
  EXPECT_EQ(scene.renderer.GetLightings(),
            scene.renderer.GetScanRows() * scene.renderer.GetScanColumns());
}

TEST(TileRenderer, FoggedAndEmptyCellsDrawBlackAndAskNothingOfTheCache) {
  TScene scene(128, 128);
  CSpriteCache cache(128, 128, &scene.lights, &scene.renderer, &scene.grid, &scene.fog, 0, nullptr);
  scene.renderer.SetSpriteCache(&cache);
  // Cell (0, 0) wholly fogged (its right and lower neighbours blend into it, so they are
  // unseen too); cell (1, 0) without a tile; each of them with an overlay picture.
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) scene.fog.SetCell(c, r, CFogMap::kUnseen);
  std::vector<uint16_t> mark(64 * 64, 0x0F0F);
  TRleSpritePtr overlay(EncodeRleSprite(mark.data(), 64, 64));
  scene.renderer.Scroll(0, 0);
  scene.fog.SetView(0, 0, 0);
  cache.BeginFrame();
  scene.renderer.SetTile(scene.TileAt(0, 0), overlay.get(), 1, 0, 0, 0);
  scene.renderer.SetTile(nullptr, overlay.get(), 1, 0, 0, 0);
  scene.renderer.SetTile(scene.TileAt(0, 1), overlay.get(), 1, 0, 0, 0);
  scene.renderer.SetTile(scene.TileAt(1, 1), nullptr, 1, 0, 0, 0);
  scene.renderer.Update();
  std::vector<uint16_t> frame(128 * 128, 0x1234);
  scene.renderer.Draw(frame.data(), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(frame[y * 128 + x], 0) << x << "," << y;
  EXPECT_NE(frame[126 * 128 + 10], 0);  // lit where the fog thins out below
  // Only the lit cell with a tile handed its overlay to the cache, keyed by its map cell.
  ASSERT_EQ(cache.GetRequestCount(), 1);
  EXPECT_EQ(cache.GetRequestKey(0), (TSpriteKey{-1, 0, 1, 0}));
  EXPECT_EQ(cache.GetRequest(0).drawOrder, kTileDrawOrder);
  EXPECT_EQ(cache.GetRequest(0).flags, kSpriteScenery);
}

TEST(TileRenderer, EachSlotRelightsOnceARefreshPeriod) {
  TScene scene(256, 192);
  scene.lightX = -10000;
  plat::SeedRandom(1);
  scene.renderer.SetRefresh(8, 0);
  for (int f = 0; f < 8; ++f) scene.Frame(0, 0);  // the first period lights everything
  ASSERT_EQ(scene.renderer.GetRefreshCounter(), 0);
  scene.renderer.ResetLightings();
  const int cells = scene.renderer.GetScanColumns() * scene.renderer.GetScanRows();
  for (int f = 0; f < 64; ++f) scene.Frame(0, 0);
  EXPECT_EQ(scene.renderer.GetLightings(), 8 * cells);
  // Periods that are not powers of two are refused.
  scene.renderer.SetRefresh(6, 0);
  EXPECT_EQ(scene.renderer.GetRefreshPeriod(), 8);
}

TEST(TileRenderer, ARunOfLitCellsBecomesOneDirtyRectangleAwayFromTheEdges) {
  TScene scene(640, 480);
  scene.renderer.Scroll(0, 0);
  scene.rects.Clear();
  for (int r = 0; r < scene.renderer.GetScanRows(); ++r)
    for (int c = 0; c < scene.renderer.GetScanColumns(); ++c) {
      // Row 2: cells 3 to 5 lit; row 4: the whole row lit (it touches both side edges).
      const bool lit = (r == 2 && c >= 3 && c <= 5) || r == 4;
      scene.renderer.SetTile(scene.TileAt(c, r), nullptr, 1, 0, 0, lit ? 0 : 1);
    }
  std::vector<TRect> got;
  for (const TRect* r = scene.rects.First(); r; r = scene.rects.Next()) got.push_back(*r);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (TRect{192, 128, 384, 192}));
}

// A move of exactly half the view's width or height still rotates the slots; one pixel more
// is a jump that lights everything again.
TEST(TileRenderer, AMoveOfExactlyHalfTheViewRotatesAndOneMoreJumps) {
  struct TCase {
    int dx, dy;
    bool all;
  };
  for (const TCase& c : {TCase{320, 0, false},
                         {321, 0, true},
                         {-320, 0, false},
                         {0, 240, false},
                         {0, 241, true},
                         {0, -241, true}}) {
    TScene scene(640, 480);
    scene.lightX = -10000;
    scene.Frame(1000, 1000);
    scene.renderer.ResetLightings();
    scene.Frame(1000 + c.dx, 1000 + c.dy);
    const int cells = scene.renderer.GetScanRows() * scene.renderer.GetScanColumns();
    if (c.all)
      EXPECT_EQ(scene.renderer.GetLightings(), cells) << c.dx << "," << c.dy;
    else
      EXPECT_LT(scene.renderer.GetLightings(), cells) << c.dx << "," << c.dy;
  }
}

// A lit cell's dirty rectangle is left out exactly when it reaches a side of the view.
TEST(TileRenderer, ARunOnTheViewsEdgeIsLeftToTheSprites) {
  struct TCase {
    const char* name;
    int viewX, viewY, column, row;
    std::vector<TRect> want;
  };
  const TCase cases[] = {
      {"on the left edge", 0, 32, 0, 2, {}},
      {"a pixel right of it", 63, 32, 1, 2, {{1, 96, 65, 160}}},
      {"on the right edge", 0, 32, 9, 2, {}},
      {"a pixel left of it", 1, 32, 9, 2, {{575, 96, 639, 160}}},
      {"on the top edge", 32, 0, 2, 0, {}},
      {"a pixel below it", 32, 63, 2, 1, {{96, 1, 160, 65}}},
      {"on the bottom edge", 32, 32, 2, 7, {}},
      {"a pixel above it", 32, 33, 2, 7, {{96, 415, 160, 479}}},
  };
  for (const TCase& c : cases) {
    TScene scene(640, 480);
    scene.renderer.Scroll(c.viewX, c.viewY);
    scene.rects.Clear();
    for (int r = 0; r < scene.renderer.GetScanRows(); ++r)
      for (int col = 0; col < scene.renderer.GetScanColumns(); ++col) {
        const bool lit = r == c.row && col == c.column;
        scene.renderer.SetTile(scene.TileAt(col, r), nullptr, 1, 0, 0, lit ? 0 : 1);
      }
    std::vector<TRect> got;
    for (const TRect* r = scene.rects.First(); r; r = scene.rects.Next()) got.push_back(*r);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(TileRenderer, AChangedAmbientOrLightRelightsWhatItReaches) {
  TScene scene(640, 480);
  std::vector<uint16_t> before = scene.Frame(0, 0);
  scene.renderer.ResetLightings();
  scene.Frame(0, 0);
  EXPECT_EQ(scene.renderer.GetLightings(), 0);  // nothing changed
  // The light moves: only the slots it reaches are lit again.
  scene.lightX += 40;
  std::vector<uint16_t> moved = scene.Frame(0, 0);
  const int reached = scene.renderer.GetLightings();
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 40);
  EXPECT_NE(moved, before);
  // The hour changes the ambient: every lit slot follows.
  scene.renderer.ResetLightings();
  scene.lights.SetAmbientMode(kAmbientColour);
  scene.lights.SetAmbient(0.8f, 0.8f, 0.8f);
  scene.Frame(0, 0);
  EXPECT_EQ(scene.renderer.GetLightings(),
            scene.renderer.GetScanColumns() * scene.renderer.GetScanRows());
}

TEST(TileRenderer, UnlitCellsAreDrawnAsStored) {
  TScene scene(128, 128);
  scene.renderer.Scroll(0, 0);
  for (int i = 0; i < 4; ++i) scene.renderer.SetTile(scene.tiles[0].data(), nullptr, 1, 0, 0, 1);
  scene.renderer.Update();
  std::vector<uint16_t> frame(128 * 128);
  scene.renderer.Draw(frame.data(), 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(frame[y * 128 + x], scene.tiles[0][y * 64 + x]);
}

TEST(TileRenderer, ATextureManagerDrawsTheTilesInPlaceOfTheCopy) {
  struct TCounter : CTileTextureManager {
    int calls = 0;
    void DrawTiles(const CTileRenderer&) override { ++calls; }
  } textures;
  TTileOption option{&textures};
  CTileRenderer r(128, 128, nullptr, nullptr, nullptr, &option);
  r.Scroll(0, 0);
  r.Draw(nullptr, 0);
  std::vector<uint16_t> frame(128 * 128, 7);
  r.Draw(frame.data(), 0);
  EXPECT_EQ(textures.calls, 2);
  EXPECT_EQ(frame[0], 7);
}

}  // namespace

namespace {

TEST(TileRenderer, TheRefreshModeLightsItsTurnsWholeAndAloneWithTheSamePicture) {
  // Mode 0 keeps a slot's output on its turn and re-lights only blocks whose samples changed
  // (none here); mode 1 drops the output and lights the slot without its neighbours' edges.
  TScene keep(256, 192), drop(256, 192);
  keep.renderer.SetRefresh(4, 0);
  drop.renderer.SetRefresh(4, 1);
  for (int f = 0; f < 4; ++f) ASSERT_EQ(keep.Frame(0, 0), drop.Frame(0, 0));
  keep.renderer.ResetLightings();
  drop.renderer.ResetLightings();
  for (int f = 0; f < 4; ++f) EXPECT_EQ(keep.Frame(0, 0), drop.Frame(0, 0)) << f;
  const int cells = keep.renderer.GetScanColumns() * keep.renderer.GetScanRows();
  EXPECT_EQ(keep.renderer.GetLightings(), cells);
  EXPECT_EQ(drop.renderer.GetLightings(), cells);
  EXPECT_EQ(keep.renderer.GetLitBlocks(), 0);
  EXPECT_EQ(drop.renderer.GetLitBlocks(), 4 * cells);
}

TEST(TileRenderer, UnderFullAmbientLightTheGridsMistWhitensTheFloor) {
  TScene scene(128, 128);
  scene.lights.SetAmbientMode(kAmbientFull);
  auto frame = [&](float mist) {
    scene.grid.Scroll(0, 0);
    for (int i = 0; i < scene.grid.GetColumns() * scene.grid.GetRows(); ++i)
      scene.grid.PushCell(mist);
    return scene.Frame(0, 0);
  };
  std::vector<uint16_t> raw(128 * 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      raw[y * 128 + x] = scene.TileAt(x / 64, y / 64)[(y % 64) * 64 + x % 64];
  EXPECT_EQ(frame(0.0f), raw);  // no mist: the tiles as stored
  std::vector<uint16_t> misted = frame(1.0f);
  long before = 0, after = 0, changed = 0;
  for (size_t i = 0; i < raw.size(); ++i) {
    before += (raw[i] >> 11) + ((raw[i] >> 5) & 63) / 2 + (raw[i] & 31);
    after += (misted[i] >> 11) + ((misted[i] >> 5) & 63) / 2 + (misted[i] & 31);
    changed += misted[i] != raw[i];
  }
  EXPECT_GT(changed, 128 * 128 / 2);
  EXPECT_GT(after, before);
  // The mist goes again: the stored tiles come back.
  EXPECT_EQ(frame(0.0f), raw);
}

}  // namespace
