// The tiles drawn through the software board: each slot's quads with the corners, colours and
// texture steps of its light mesh, tiles without pixels left out, light grids too small for a
// quad, the lit pixels themselves, and the dirty rectangles behind the outline switch.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/pixels.h"
#include "platform/raster/raster.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/sprite_engine.h"
#include "tools/velbench/texture_upload.h"

namespace {

namespace raster = plat::raster;
using raster::Op;

constexpr uint32_t kLowest = 0x8000;

// The speed test's scene over a board that records its calls: 8 rows of 10 tiles, lit by a
// coloured point light so that the mesh samples differ from point to point.
class BoardTiles : public ::testing::Test {
 protected:
  void SetUp() override {
    raster::Reset();
    raster::SetBoard({true, kLowest, 2u << 20});
    raster::Init();
    ASSERT_TRUE(raster::OpenWindow(nullptr, raster::kResolution640x480, 0, 0, 0, 2, 0));
    saved565_ = gPixelFormat565;
    gPixelFormat565 = 1;
    upload_ = std::make_unique<velbench::CTextureUpload>();
    option_.textureManager = upload_.get();
    engine_ = std::make_unique<CSpriteEngine>(640, 480, 1, &option_);
    upload_->SetEngine(engine_.get());
    engine_->GetFogMap()->SetFogOn(0);
    tiles_.assign(80, std::vector<uint16_t>(64 * 64, 0x1234));
  }
  void TearDown() override {
    engine_.reset();
    upload_.reset();
    gPixelFormat565 = saved565_;
    raster::Reset();
  }
  // One frame; tiles[k] null leaves slot k without a picture.
  void Frame(int missing = -1) {
    engine_->BeginFrame(0, 0);
    for (int k = 0; k < 80; ++k)
      engine_->SetTile(k == missing ? nullptr : tiles_[k].data(), nullptr, nullptr, 1, 0, 0, 1);
    for (int n = 0; n < 99; ++n) engine_->GetLightGrid()->PushCell(0.0f);
    TLightInfo light;
    light.x = -200;
    light.z = 100;
    light.outerRadius = 400;
    light.innerRadius = 50;
    light.red = 1.0f;
    light.green = 0.5f;
    light.blue = 0.25f;
    engine_->GetLightManager()->AddLight(light);
    engine_->Update();
    upload_->BeginFrame();
    engine_->Draw(nullptr, 0);
    upload_->EndFrame();
  }
  static int Count(Op op) {
    int n = 0;
    for (const raster::Call& call : raster::RecordedCalls()) n += call.op == op;
    return n;
  }

  int saved565_ = 0;
  std::unique_ptr<velbench::CTextureUpload> upload_;
  TTileOption option_;
  std::unique_ptr<CSpriteEngine> engine_;
  std::vector<std::vector<uint16_t>> tiles_;
};

TEST_F(BoardTiles, EachTileIsItsTextureAndTwoTrianglesPerQuadOfItsLightMesh) {
  raster::SetRecording(true);
  Frame();
  const std::vector<raster::Call>& calls = raster::RecordedCalls();
  CTileRenderer& tiles = *engine_->GetTileRenderer();
  size_t at = 0;
  bool someColourDiffers = false;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 10; ++column) {
      SCOPED_TRACE(testing::Message() << "tile " << column << "," << row);
      const TTileSlot& slot = tiles.GetSlot(column, row);
      const TLightSample* s = slot.mesh->GetSamples();
      // The first frame downloads each tile, then selects it.
      ASSERT_LT(at + 9, calls.size());
      if (calls[at].op == Op::DownloadMipMap) ++at;
      ASSERT_EQ(calls[at].op, Op::TextureSource);
      EXPECT_EQ(calls[at].data, tiles_[row * 10 + column].data());
      ++at;
      const int x = 64 * column, y = 64 * row;
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
          // Corners A B C D: (r, c), (r, c + 1), (r + 1, c + 1), (r + 1, c).
          const int corner[4][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
          const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
          for (const auto& triangle : order) {
            ASSERT_EQ(calls[at].op, Op::DrawTriangle);
            for (int v = 0; v < 3; ++v) {
              const int pr = corner[triangle[v]][0], pc = corner[triangle[v]][1];
              const raster::Vertex& vertex = calls[at].vertices[v];
              const TLightSample& p = s[pr * 3 + pc];
              EXPECT_EQ(vertex.x, x + 32 * pc);
              EXPECT_EQ(vertex.y, y + 32 * pr);
              EXPECT_EQ(vertex.r, 4 * p.red);
              EXPECT_EQ(vertex.g, 4 * p.green);
              EXPECT_EQ(vertex.b, 4 * p.blue);
              EXPECT_EQ(vertex.a, 0.0f);
              EXPECT_EQ(vertex.oow, 1.0f);
              EXPECT_EQ(vertex.tmu[0].sow, 128 * pc);
              EXPECT_EQ(vertex.tmu[0].tow, 128 * pr);
              someColourDiffers = someColourDiffers || p.red != p.green;
            }
            ++at;
          }
        }
    }
  EXPECT_EQ(at, calls.size());
  EXPECT_TRUE(someColourDiffers) << "the light should colour the samples";
  EXPECT_EQ(raster::GetCounters().triangles, 640);
  EXPECT_EQ(raster::GetCounters().pixels, 640 * 480);
}

TEST_F(BoardTiles, ATileWithoutPixelsIsLeftOutAndTheRestDrawn) {
  Frame();
  raster::SetRecording(true);
  Frame(13);
  EXPECT_EQ(Count(Op::TextureSource), 79);
  EXPECT_EQ(Count(Op::DrawTriangle), 79 * 8);
  EXPECT_EQ(upload_->GetRequests(), 80 + 79);
}

TEST_F(BoardTiles, TheOutlineSwitchMakesTheTilesDirtyRectangles) {
  Frame();
  CDirtyRectList* rects = engine_->GetDirtyRectList();
  auto bounds = [&] {
    TRect all{640, 480, 0, 0};
    int count = 0;
    for (const TRect* r = rects->First(); r; r = rects->Next(), ++count)
      all = TRect{std::min(all.x1, r->x1), std::min(all.y1, r->y1), std::max(all.x2, r->x2),
                  std::max(all.y2, r->y2)};
    return std::make_pair(count, all);
  };
  // Off: the tiles' own runs only, which leave the view's edges to the sprites.
  const auto off = bounds();
  EXPECT_GT(off.second.x1, 0);
  engine_->SetOutlineSwitch(1);
  Frame();
  const auto on = bounds();
  EXPECT_EQ(on.second.x1, 0);
  EXPECT_EQ(on.second.y1, 0);
  EXPECT_EQ(on.second.x2, 640);
  EXPECT_EQ(on.second.y2, 480);
}

TEST_F(BoardTiles, LightGridsTooSmallForAQuadDrawNothing) {
  const std::vector<TLightSample> samples(9, TLightSample{32, 32, 32, 0});
  struct Case {
    int columns, rows, triangles;
  };
  for (const Case& c : {Case{3, 1, 0}, Case{1, 3, 0}, Case{2, 2, 2}, Case{3, 2, 4}, Case{3, 3, 8}}) {
    raster::ResetCounters();
    velbench::DrawTileQuads(0, 0, samples.data(), c.columns, c.rows, false);
    EXPECT_EQ(raster::GetCounters().triangles, c.triangles) << c.columns << " x " << c.rows;
  }
}

TEST_F(BoardTiles, AUniformTileAtLevel32ShowsTheCombinedColourOnEveryPixel) {
  const std::vector<uint16_t> red(64 * 64, 0xF800);
  upload_->BeginFrame();
  ASSERT_GE(upload_->UploadTileTexture(red.data(), 64), 0);
  const std::vector<TLightSample> samples(9, TLightSample{32, 32, 32, 0});
  velbench::DrawTileQuads(128, 64, samples.data(), 3, 3, false);
  // Red 31 widens to 255; x 128 / 255 rounds to 128; packed, 16 << 11.
  const uint16_t expected = plat::PackPixel(plat::PixelFormat::Rgb565, 128, 0, 0);
  EXPECT_EQ(expected, 0x8000);
  EXPECT_EQ(raster::GetCounters().pixels, 64 * 64);
  for (int y = 64; y < 128; ++y)
    for (int x = 128; x < 192; ++x) ASSERT_EQ(raster::BackBuffer()[y * 640 + x], expected) << x << "," << y;
}

}  // namespace
