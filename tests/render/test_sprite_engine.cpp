// Sprite engine: what AddSprite and SetTile hand on, the depth the dirty rectangles let through,
// the outline switch, null buffers and the texture manager, a golden frame of a small lit
// scene, and frames of moving lights and mist drawn alike by the vector paths and the plain code.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "render/cpu_features.h"
#include "render/dirty_rect_list.h"
#include "render/light_grid.h"
#include "render/software_overlay.h"
#include "tests/render/scene_support.h"
#include "tests/support/golden.h"

namespace {

using scenetest::Box;
using scenetest::TEngineScene;

// Flag 0x200 sends a picture to the overlay instead of the sprite cache, and there an id of 0 is
// accepted. The flag itself is taken off on the way: 0x240 goes in and the item's kind is 0x40.
// The value that orders sprites in the cache, here 77, becomes the item's depth.
TEST(SpriteEngine, OverlaySpritesNeedNoIdAndOthersAreRefusedWithoutOne) {
  TEngineScene s(320, 240);
  ResetLogsForTest();
  TRleSpritePtr a = Box(8, 8, 0xFFFF);
  s.engine->BeginFrame(0, 0);
  s.engine->AddSprite(a.get(), 5, 6, 77, 0, 0x200 | 0x40, 0, 0, 0, TLightBox{}, 0, 255);
  ASSERT_EQ(s.engine->GetOverlay()->GetCount(), 1);
  const TOverlayItem& item = s.engine->GetOverlay()->GetItem(0);
  EXPECT_EQ(item.x, 5);
  EXPECT_EQ(item.depth, 77);
  EXPECT_EQ(item.kind, 0x40);
  EXPECT_EQ(s.engine->GetSpriteCache()->GetRequestCount(), 0);
  // The same call without 0x200 is a sprite for the cache, which needs an id to build its key.
  // With id 0 the engine logs one line and makes no request, and the log was emptied above so that
  // this line stands alone.
  s.engine->AddSprite(a.get(), 5, 6, 77, 0, 0, 0, 0, 0, TLightBox{}, 0, 255);
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"ObjectID == 0"});
  EXPECT_EQ(s.engine->GetSpriteCache()->GetRequestCount(), 0);
}

TEST(SpriteEngine, TheRequestTakesItsPlaneFromTheBoxAndHalfTranslucencyFromFlag2) {
  TEngineScene s(320, 240);
  TRleSpritePtr a = Box(8, 8, 0xFFFF);
  // Six different numbers, so the plane found in a request tells which member of the box it came
  // from: the fourth for box kind 0, the fifth for kind 1 and the third for kind 2.
  const TLightBox box{1, 2, 3, 4, 5, 6};
  struct TCase {
    int boxKind, flags, translucency, plane, wantTranslucency, wantFlags;
  };
  // In the last case the flag wins over the number passed: 40 is asked for, but with kSpriteHalf
  // the request holds 128. Without the flag 200 and 255 arrive unchanged.
  const TCase cases[] = {
      {0, 0, 200, 4, 200, 0}, {1, 0, 255, 5, 255, 0}, {2, kSpriteHalf, 40, 3, 128, kSpriteHalf}};
  s.engine->BeginFrame(0, 0);
  for (const TCase& c : cases)
    s.engine->AddSprite(a.get(), 10, 10, 30, c.boxKind, c.flags, 9, 42, 0, box, 0, c.translucency);
  // The last argument but one forces a render. It reaches the cache as a flag of the request,
  // although the flags passed here are 0.
  s.engine->AddSprite(a.get(), 10, 10, 30, 2, 0, 9, 43, 0, box, 1, 255);  // force
  CSpriteCache* cache = s.engine->GetSpriteCache();
  ASSERT_EQ(cache->GetRequestCount(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cache->GetRequest(i).plane, cases[i].plane) << i;
    EXPECT_EQ(cache->GetRequest(i).translucency, cases[i].wantTranslucency) << i;
    EXPECT_EQ(cache->GetRequest(i).flags, cases[i].wantFlags) << i;
    EXPECT_EQ(cache->GetRequest(i).passThrough, 9);
    EXPECT_EQ(cache->GetRequestKey(i), (TSpriteKey{-3, 42, 0, 0}));
  }
  EXPECT_EQ(cache->GetRequest(3).flags, kSpriteForceRender);
}

TEST(SpriteEngine, SecondPicturesGetAKeyEachAndNoneUnderWholeFog) {
  TEngineScene s(320, 240);
  auto tiles = scenetest::MakeTiles();
  TRleSpritePtr second = Box(64, 32, 0x07E0);
  // Two rounds show that BeginFrame empties the requests and starts the running number at -1
  // again. Were either carried over, there would be four requests or the keys would not be -1 and
  // -2, and a second picture would not find its cached item in the next frame.
  for (int round = 0; round < 2; ++round) {
    s.engine->BeginFrame(0, 0);
    EXPECT_EQ(s.engine->GetRunningTileNumber(), -1);
    s.engine->SetTile(tiles[0].data(), nullptr, second.get(), 1, 0, 0, 1);
    s.engine->SetTile(tiles[1].data(), nullptr, second.get(), 1, 0, 0, 1);
    // A cell without a second picture makes no request but still uses up a number, so the numbers
    // of later cells depend on their place in the scan alone.
    s.engine->SetTile(tiles[1].data(), nullptr, nullptr, 1, 0, 0, 1);
  }
  CSpriteCache* cache = s.engine->GetSpriteCache();
  ASSERT_EQ(cache->GetRequestCount(), 2);
  EXPECT_EQ(cache->GetRequestKey(0), (TSpriteKey{-2, -1, 0, 0}));
  EXPECT_EQ(cache->GetRequestKey(1), (TSpriteKey{-2, -2, 0, 0}));
  EXPECT_EQ(cache->GetRequest(1).x, 64);
  EXPECT_EQ(cache->GetRequest(1).flags, kTilePictureFlags);
  EXPECT_EQ(cache->GetRequest(1).drawOrder, kTileDrawOrder);
  // The reused request's cleared box kind and light box.
  EXPECT_EQ(cache->GetRequest(1).boxKind, kSurfacePlaneX);
  EXPECT_EQ(cache->GetRequest(1).plane, 0);
  EXPECT_EQ(cache->GetRequestBox(1), TLightBox{});
  // The fourth cell lies under whole fog (with the cells that blend into it).
  for (int c = 3; c < 5; ++c)
    for (int r = 0; r < 2; ++r) s.engine->GetFogMap()->SetCell(c, r, CFogMap::kUnseen);
  s.engine->SetTile(tiles[1].data(), nullptr, second.get(), 1, 0, 0, 1);
  EXPECT_EQ(cache->GetRequestCount(), 2);
  // Four cells have been set since BeginFrame, counting the one without a second picture and the
  // fogged one: -1 went down by one for each, to -5.
  EXPECT_EQ(s.engine->GetRunningTileNumber(), -5);
}

// One light at (x, 40, 0) of the given radii and colour.
void AddLight(TEngineScene& s, int x, int outer, int inner, float red, float green, float blue) {
  TLightInfo light;
  light.x = x;
  light.y = 40;
  light.z = 0;
  light.outerRadius = outer;
  light.innerRadius = inner;
  light.red = red;
  light.green = green;
  light.blue = blue;
  s.engine->GetLightManager()->AddLight(light);
}

// The light box of an upright sprite standing at (x, y) of the scene's view.
TLightBox Upright(const TEngineScene& s, const TRleSprite* image, int x, int y) {
  const int w = s.engine->GetWidth(), h = s.engine->GetHeight();
  // The sprite stands on its bottom edge, and one row of the screen is two units of z. In a 320 x
  // 240 view a 40 x 90 picture at (60, 40) ends at row 130, so z = 2 x (120 - 130) = -20.
  const int z = 2 * (h / 2 - (y + image->Height()));
  // Both z values are the same, so the box is a flat upright plane. Half of z is taken off x to
  // undo the slant of the view: in the example x runs from 60 - 160 + 10 = -90 to -50.
  return TLightBox{x - w / 2 - z / 2, 0, z, x - w / 2 - z / 2 + image->Width(), image->Height(), z};
}

// The engine's update and draw into a frame of rows `extra` pixels longer than the view's.
std::vector<uint16_t> UpdateAndDraw(TEngineScene& s, int extra) {
  const int w = s.engine->GetWidth(), h = s.engine->GetHeight();
  // Update has to come before Draw, since it renders the sprite items that Draw then copies.
  s.engine->Update();
  // The fill is not 0, so a pixel that nothing draws differs from one drawn black.
  std::vector<uint16_t> frame(static_cast<size_t>((w + extra) * h), 0x5555);
  uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
  // The pitch is in bytes, two for each pixel, and counts the extra pixels at the end of a row.
  s.engine->Draw(&pixels, (w + extra) * 2);
  return frame;
}

// One frame of a small scene: tiles (the lower-right cells unlit), three sprites, one light.
std::vector<uint16_t> DrawScene(TEngineScene& s, int viewX, int viewY, int extra, int lightX) {
  // The pictures are static so that every frame passes the same addresses. The sprite cache
  // renders an item again in full when its image is another one, so pictures made anew each time
  // would hide what a steady frame does.
  static auto tiles = scenetest::MakeTiles();
  static TRleSpritePtr tall = Box(40, 90, 0xC618), wide = Box(100, 30, 0x7BEF, true),
                       small = Box(16, 16, 0xFFE0);
  CTileRenderer* tilesR = s.engine->GetTileRenderer();
  s.engine->BeginFrame(viewX, viewY);
  // PushCell and SetTile take no position: each call fills the next cell of the scan, so the cells
  // must come row by row, with one call of each for every cell.
  for (int r = 0; r < tilesR->GetScanRows(); ++r)
    for (int c = 0; c < tilesR->GetScanColumns(); ++c) {
      s.engine->GetLightGrid()->PushCell(0.0f);
      s.engine->SetTile(tiles[(c + 2 * r) % 3].data(), nullptr, nullptr, 1, 0, 0, r < 3 || c < 3);
    }
  // The light is added after BeginFrame, which frees the slots of the frame before. Added earlier,
  // it would be gone by the time of Update.
  AddLight(s, lightX, 150, 40, 1.0f, 0.8f, 0.5f);
  s.engine->AddSprite(tall.get(), 60, 40, 30, 2, 0, 0, 1, 0, Upright(s, tall.get(), 60, 40), 0,
                      255);
  s.engine->AddSprite(wide.get(), 120, 110, 22, 2, 0, 0, 2, 0, Upright(s, wide.get(), 120, 110),
                      0, 255);
  s.engine->AddSprite(small.get(), 200, 60, 14, 2, kSpriteHalf, 0, 3, 0,
                      Upright(s, small.get(), 200, 60), 0, 255);
  return UpdateAndDraw(s, extra);
}

TEST(SpriteEngine, AGoldenFrameOfTilesLitSpritesAndOneLight) {
  TEngineScene s(320, 240);
  s.engine->GetLightManager()->SetAmbientMode(kAmbientObject);
  DrawScene(s, 0, 0, 0, -60);
  std::vector<uint16_t> frame = DrawScene(s, 0, 0, 0, -60);
  EXPECT_GOLDEN("lit scene", testsupport::HashSurface16(frame.data(), 320, 240, 640));
  // A steady second frame draws the same; the rows' extra pixels change nothing.
  EXPECT_EQ(DrawScene(s, 0, 0, 0, -60), frame);
  TEngineScene wide(320, 240);
  wide.engine->GetLightManager()->SetAmbientMode(kAmbientObject);
  // The hash is given the pitch of 672 bytes, (320 + 16) x 2, so it skips the padding, and both
  // engines must match the one golden value. This is the first frame of a fresh engine, so it also
  // has to equal the second frame of the other.
  std::vector<uint16_t> padded = DrawScene(wide, 0, 0, 16, -60);
  EXPECT_GOLDEN("lit scene", testsupport::HashSurface16(padded.data(), 320, 240, 672));
  // The light moved: another picture.
  EXPECT_NE(DrawScene(s, 0, 0, 0, 20), frame);
}

// Frames of a scene whose light moves (or, under full ambient light, whose mist comes and goes),
// with sprites of runs of every length class, overlapping dirty rectangles and mist copies:
// each frame's pixels and depth values.
std::vector<std::vector<uint16_t>> MovingFrames(bool mist) {
  TEngineScene s(320, 240);
  s.engine->GetLightManager()->SetAmbientMode(mist ? kAmbientFull : kAmbientObject);
  static auto tiles = scenetest::MakeTiles();
  // Rows of runs 1 to 90 pixels long with gaps of 1 to 3, at odd and even columns.
  std::vector<uint16_t> px(100 * 60, 0);
  // A row starts at column y % 3 with a run of 1 + y * 3 / 2 pixels. In row 10 the first run
  // covers columns 1 to 16, two columns stay 0 as a gap, and the next run has 16 + 7 = 23 pixels,
  // columns 19 to 41. The colours start at 0x8421 and stay below 0x10000, so no pixel of a run
  // becomes 0 and turns into a gap.
  for (int y = 0; y < 60; ++y)
    for (int x = y % 3, len = 1 + y * 3 / 2; x < 100; x += len + 1 + y % 3, len = len % 90 + 7)
      for (int k = 0; k < len && x + k < 100; ++k)
        px[static_cast<size_t>(y * 100 + x + k)] = static_cast<uint16_t>(0x8421 + x * 37 + y * 5 + k);
  static TRleSpritePtr runs(EncodeRleSprite(px.data(), 100, 60));
  static TRleSpritePtr tall = Box(40, 90, 0xC618, true);
  std::vector<std::vector<uint16_t>> frames;
  for (int f = 0; f < 6; ++f) {
    CTileRenderer* t = s.engine->GetTileRenderer();
    s.engine->BeginFrame(0, 0);
    for (int r = 0; r < t->GetScanRows(); ++r)
      for (int c = 0; c < t->GetScanColumns(); ++c) {
        // The pattern of mist moves one column to the left with each frame, so the cells under the
        // sprites change and their light has to be worked out again.
        s.engine->GetLightGrid()->PushCell(mist && (c + r + f) % 3 == 0 ? 0.6f : 0.0f);
        s.engine->SetTile(tiles[(c + 2 * r) % 3].data(), nullptr, nullptr, c % 3, 2 * r, 0, 1);
      }
    AddLight(s, -150 + 40 * f, 160, 50, 1.0f, 0.7f, 0.4f);
    // Two pictures go to each place, ten sprites in all. Adding the id to x gives odd and even
    // columns, and taking it from the draw order puts later sprites on top. Ids 3, 6 and 9 are
    // mirrored, 4 and 8 flipped.
    const int places[][2] = {{13, 21}, {57, 40}, {150, 101}, {171, 130}, {40, 150}};
    int id = 1;
    for (const auto& [x, y] : places)
      for (const TRleSprite* image : {runs.get(), tall.get()}) {
        const int flags = (id % 3 == 0 ? kSpriteMirrored : 0) | (id % 4 == 0 ? kSpriteFlipped : 0) |
                          (mist ? kSpriteMayMist : 0);
        s.engine->AddSprite(image, x + id, y, 100 - id, id % 3, flags, 0, id, 0,
                            Upright(s, image, x, y), 0, 255);
        ++id;
      }
    std::vector<uint16_t> frame = UpdateAndDraw(s, 0);
    const int16_t* depth = s.engine->GetDepthBuffer();
    // The depth values follow the pixels in the same vector, so one comparison covers both. The
    // conversion to unsigned keeps different values different: -1 becomes 0xFFFF.
    frame.insert(frame.end(), depth, depth + 320 * 240);
    frames.push_back(std::move(frame));
  }
  return frames;
}

TEST(SpriteEngine, MovingLightsAndMistDrawAsThePlainCodeDraws) {
  for (bool mist : {false, true}) {
    // The limit is set before MovingFrames builds its engine, so the whole run uses one kind of
    // code. The last of the three calls lifts the limit again before anything is asserted, so a
    // failure here does not leave later tests on the plain code.
    LimitCpuFeatures(false);
    const auto plain = MovingFrames(mist);
    LimitCpuFeatures(true, false);  // SSE2 without AVX2
    const auto sse2 = MovingFrames(mist);
    LimitCpuFeatures(true);
    const auto vector = MovingFrames(mist);
    ASSERT_EQ(plain.size(), vector.size());
    for (size_t f = 0; f < plain.size(); ++f) {
      EXPECT_TRUE(sse2[f] == plain[f]) << "mist " << mist << " frame " << f << " (SSE2)";
      EXPECT_TRUE(vector[f] == plain[f]) << "mist " << mist << " frame " << f;
    }
    // The light moved, or the mist did: the frames differ.
    EXPECT_NE(plain[0], plain[1]);
  }
}

TEST(SpriteEngine, DepthIsWrittenOnlyInsideTheDirtyRectangles) {
  TEngineScene s(320, 240);
  int16_t* depth = s.engine->GetDepthBuffer();
  // No drawing here gives -7: the floor's depths are even and the sprite's plane is 77. Where -7
  // is still found, nothing was written.
  std::fill(depth, depth + 320 * 240, int16_t{-7});
  TRleSpritePtr a = Box(40, 40, 0xFFFF, true);
  s.engine->BeginFrame(0, 0);
  auto tiles = scenetest::MakeTiles();
  CTileRenderer* t = s.engine->GetTileRenderer();
  for (int i = 0; i < t->GetScanRows() * t->GetScanColumns(); ++i)
    s.engine->SetTile(tiles[0].data(), nullptr, nullptr, 1, 0, 0, 1);
  // The box's z of 77 becomes the sprite's plane and so the depth written under its pixels.
  s.engine->AddSprite(a.get(), 100, 100, 30, 2, 0, 0, 1, 0, TLightBox{0, 0, 77, 40, 40, 77}, 0,
                      255);
  s.engine->Update();
  std::vector<uint16_t> frame(320 * 240);
  uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
  s.engine->Draw(&pixels, 640);
  EXPECT_EQ(depth[10 * 320 + 10], -7);    // no rectangle there
  EXPECT_EQ(depth[101 * 320 + 101], 77);  // the sprite's shape
  // Inside the sprite's rectangle but in its hole: the floor's depth (mode 1: 2 x (h/2 - y)).
  EXPECT_EQ(depth[120 * 320 + 120], 2 * (120 - 120));
  EXPECT_EQ(depth[110 * 320 + 120], 2 * (120 - 110));
  // Outlines only when switched on.
  EXPECT_NE(frame[100 * 320 + 100], 0xF523);
  s.engine->SetOutlineSwitch(1);
  // Drawing again without a new frame uses the same rectangles. The outline lies on the
  // rectangle's own edge pixels, so the corners are 100 and 100 + 40 - 1 = 139.
  s.engine->Draw(&pixels, 640);
  EXPECT_EQ(frame[100 * 320 + 100], 0xF523);
  EXPECT_EQ(frame[139 * 320 + 139], 0xF523);
}

TEST(SpriteEngine, ANullBufferGetsNothingButTheTextureManagerDrawsTheTiles) {
  // Counts the calls that the engine makes to a texture manager. It is declared before the scene,
  // as is the option that points to it, so both outlive the engine.
  struct TCounter : CTileTextureManager {
    int calls = 0;
    void DrawTiles(const CTileRenderer&) override { ++calls; }
  } textures;
  TTileOption option{&textures};
  TEngineScene s(320, 240, &option);
  TRleSpritePtr a = Box(8, 8, 0xFFFF);
  s.engine->BeginFrame(0, 0);
  s.engine->AddSprite(a.get(), 1, 1, 30, 2, 0, 0, 1, 0, TLightBox{}, 0, 255);
  s.engine->AddOverlayItem(a.get(), 1, 1, 0, 0);
  s.engine->Update();
  // Both forms of no buffer are tried, a null pointer and a pointer to a null one. Each Draw still
  // calls the texture manager once, and DrawOverlay does not call it, which makes two calls.
  s.engine->Draw(nullptr, 640);
  uint8_t* none = nullptr;
  s.engine->Draw(&none, 640);
  s.engine->DrawOverlay(&none, 640);
  EXPECT_EQ(textures.calls, 2);
  EXPECT_EQ(s.engine->GetMemoryUsed(), s.engine->GetSpriteCache()->GetMemoryUsed());
  // 132 is what a sprite cache without items reports, so the sprite was stored although no buffer
  // was there to draw into.
  EXPECT_GT(s.engine->GetMemoryUsed(), 132);
}

}  // namespace

namespace {

TEST(SpriteEngine, WithoutTheLightsOptionNoLightIsAddedAndTheAmbientStaysFull) {
  TEngineScene s(320, 240);
  s.engine->SetLightsOption(0);
  s.engine->SetAmbient(kAmbientObject, 0.2f, 0.2f, 0.2f);
  EXPECT_EQ(s.engine->GetLightManager()->GetAmbientMode(), kAmbientFull);
  // The light is handed to the manager itself, not through the engine, and is still refused: the
  // option reaches down to the manager, and no slot is made.
  s.engine->GetLightManager()->AddLight(TLightInfo{});
  EXPECT_EQ(s.engine->GetLightManager()->GetSlotCount(), 0);
  s.engine->SetLightsOption(1);
  // The mode is asked for again after the option is back on. While it was off, the same call left
  // the manager at full ambient light.
  s.engine->SetAmbient(kAmbientObject, 0.2f, 0.2f, 0.2f);
  EXPECT_EQ(s.engine->GetLightManager()->GetAmbientMode(), kAmbientObject);
}

}  // namespace

namespace {

TEST(SpriteEngine, AnOverlayPresentedWithoutANewFrameIsNotDrawnAgainWithTheNext) {
  TEngineScene s(64, 32);
  TRleSpritePtr a = Box(4, 4, 0xFFFF);
  std::vector<uint16_t> frame(64 * 32);
  uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
  // DrawOverlay keeps the items and the next AddOverlayItem drops them, so the list can be drawn
  // repeatedly but does not grow across frames that had no BeginFrame.
  s.engine->AddOverlayItem(a.get(), 1, 1, 0, 0);
  s.engine->DrawOverlay(&pixels, 128);
  s.engine->DrawOverlay(&pixels, 128);  // a capture of the same frame sees the same items
  EXPECT_EQ(s.engine->GetOverlay()->GetCount(), 1);
  s.engine->AddOverlayItem(a.get(), 8, 1, 0, 0);  // no BeginFrame came: a new overlay
  EXPECT_EQ(s.engine->GetOverlay()->GetCount(), 1);
  EXPECT_EQ(s.engine->GetOverlay()->GetItem(0).x, 8);
}

}  // namespace

namespace {

TEST(SpriteEngine, LightSlotsAreFreedAtBeginFrameWhileTheirUseFlagsAreKept) {
  TEngineScene s(128, 128);
  CLightManager* lights = s.engine->GetLightManager();
  auto tiles = scenetest::MakeTiles();
  lights->AddLight(TLightInfo{});
  ASSERT_EQ(lights->IsSlotUsed(0), 1);
  s.engine->BeginFrame(0, 0);
  EXPECT_EQ(lights->IsSlotUsed(0), 0);
  // Use flags not kept: BeginFrame leaves the slots alone.
  lights->AddLight(TLightInfo{});
  lights->SetKeepUseFlags(0);
  s.engine->BeginFrame(0, 0);
  EXPECT_EQ(lights->IsSlotUsed(0), 1);
  // The tile renderer's finished scan tells the manager to keep them again.
  CTileRenderer* t = s.engine->GetTileRenderer();
  // The count has to be the whole scan, rows times columns, since it is the finished scan that
  // switches the flag back on.
  for (int i = 0; i < t->GetScanRows() * t->GetScanColumns(); ++i)
    s.engine->SetTile(tiles[0].data(), nullptr, nullptr, 1, 0, 0, 1);
  EXPECT_EQ(lights->GetKeepUseFlags(), 1);
  s.engine->BeginFrame(0, 0);
  EXPECT_EQ(lights->IsSlotUsed(0), 0);
  // The count is that of the slots the manager holds, not of the lights in use: slot 0 has just
  // been freed and the count is still 4.
  EXPECT_EQ(lights->GetSlotCount(), 4);
}

}  // namespace

namespace {

TEST(SpriteEngine, SpritesBlendHalfIntoTheCellsThatHoldLightData) {
  // One way of adding the two sprites, and whether the pass for each cell should blend them. An
  // unlit sprite and one with a pass-through value of 36 are left out of that pass.
  struct TCase {
    int flags, passThrough;
    bool blended;
  };
  for (const TCase& c : {TCase{0, 0, true}, TCase{kSpriteMirrored | kSpriteFlipped, 0, true},
                         TCase{kSpriteUnlit, 0, false}, TCase{0, 36, false}}) {
    TEngineScene s(192, 192);
    auto tiles = scenetest::MakeTiles();
    std::vector<uint16_t> mark(8 * 8, 0x001F);
    TRleSpritePtr lightData(EncodeRleSprite(mark.data(), 8, 8));
    // A two-coloured sprite, so that mirrored and flipped blends differ.
    std::vector<uint16_t> pixels(40 * 40, 0x07E0);
    for (int i = 0; i < 20 * 40; ++i) pixels[static_cast<size_t>(i)] = 0xF800;
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 40, 40));
    s.engine->BeginFrame(0, 0);
    CTileRenderer* t = s.engine->GetTileRenderer();
    for (int r = 0; r < t->GetScanRows(); ++r)
      for (int col = 0; col < t->GetScanColumns(); ++col) {
        s.engine->GetLightGrid()->PushCell(0.0f);
        // Only cell (1, 1) holds light data.
        s.engine->SetTile(tiles[0].data(), r == 1 && col == 1 ? lightData.get() : nullptr, nullptr,
                          1, 0, 0, 1);
      }
    // One sprite across cells (1, 1) and (2, 1), one in cell (0, 0).
    s.engine->AddSprite(sprite.get(), 100, 80, 30, 2, c.flags, c.passThrough, 1, 0, TLightBox{}, 0,
                        255);
    s.engine->AddSprite(sprite.get(), 8, 8, 20, 2, c.flags, c.passThrough, 2, 0, TLightBox{}, 0,
                        255);
    s.engine->Update();
    CSpriteCache* cache = s.engine->GetSpriteCache();
    // Draws the same updated frame with the main sprite pass and the pass for each cell switched
    // on or off, so that each can be looked at alone.
    auto draw = [&](int main, int perCell) {
      cache->SetDrawSwitches(1, 1, main, perCell);
      std::vector<uint16_t> frame(192 * 192, 0x5555);
      uint8_t* p = reinterpret_cast<uint8_t*>(frame.data());
      s.engine->Draw(&p, 192 * 2);
      return frame;
    };
    const std::vector<uint16_t> floor = draw(0, 0), sprites = draw(1, 0), blended = draw(0, 1);
    // Halving a pixel as one number moves the lowest bit of a channel into the channel below, and
    // the mask removes those bits. In 565, 0xFFFF becomes 0x7FFF and then 0x7BEF, and two such
    // halves add up to 0xF7DE without a carry between channels.
    const uint16_t half = gPixelFormat565 ? 0x7BEF : 0x3DEF;
    int inCell = 0;
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 192; ++x) {
        const size_t i = static_cast<size_t>(y * 192 + x);
        // Cell (1, 1) covers pixels 64 to 127 both ways. The first sprite covers columns 100 to
        // 139 and rows 80 to 119, so 28 of its columns lie in the cell. The rest of it, and the
        // whole second sprite, must leave the floor as it was.
        const bool under = c.blended && x >= 100 && x < 128 && y >= 80 && y < 120;
        const uint16_t want =
            under ? static_cast<uint16_t>(((sprites[i] >> 1) & half) + ((floor[i] >> 1) & half))
                  : floor[i];
        ASSERT_EQ(blended[i], want) << x << "," << y << " flags " << c.flags;
        inCell += under;
      }
    EXPECT_EQ(inCell, c.blended ? 28 * 40 : 0);
  }
}

}  // namespace
