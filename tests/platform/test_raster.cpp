// The software 3-D board: the combine rule per pixel, clamping, the fill rule over shared edges,
// texture memory addressed from its lowest address, refused downloads, the board setting, the
// recording of calls and the swap into the output window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/frame.h"
#include "platform/headless/headless.h"
#include "platform/pixels.h"
#include "platform/raster/raster.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

namespace raster = plat::raster;
using plat::PixelFormat;

constexpr uint32_t kLowest = 0x100000;  // texture memory does not start at 0

// A texture whose texels all differ in some channel, with white at (63, 63).
std::vector<uint16_t> Pattern() {
  std::vector<uint16_t> texels(raster::kTextureSide * raster::kTextureSide);
  for (int v = 0; v < 64; ++v)
    for (int u = 0; u < 64; ++u)
      texels[v * 64 + u] = static_cast<uint16_t>(((u * 5 + v * 3) & 31) << 11 |
                                                 ((u * 2 + v) & 63) << 5 | ((u + v * 7) & 31));
  texels[63 * 64 + 63] = 0xFFFF;
  return texels;
}

std::vector<uint16_t> Flat(uint16_t texel) {
  return std::vector<uint16_t>(raster::kTextureSide * raster::kTextureSide, texel);
}

// The combine rule: each channel widened as ExpandPixel does, times colour / 255 rounded half
// up, packed as PackPixel does.
uint16_t Lit(uint16_t texel, int colour) {
  const uint32_t e = plat::ExpandPixel(PixelFormat::Rgb565, texel);
  auto times = [colour](uint32_t channel) {
    return static_cast<int>((2 * (channel & 255) * colour + 255) / 510);
  };
  return plat::PackPixel(PixelFormat::Rgb565, times(e >> 16), times(e >> 8), times(e));
}

raster::Vertex At(float x, float y, float colour, float s, float t) {
  raster::Vertex v;
  v.x = x;
  v.y = y;
  v.r = v.g = v.b = colour;
  v.tmu[0].sow = s;
  v.tmu[0].tow = t;
  return v;
}

// A square of side `side` at (x, y) with s and t running from s0, t0 to s1, t1, drawn as the
// speed test draws its quads: A B C, then A C D.
void Quad(float x, float y, float side, float colour, float s0 = 0, float t0 = 0, float s1 = 256,
          float t1 = 256) {
  const raster::Vertex a = At(x, y, colour, s0, t0), b = At(x + side, y, colour, s1, t0),
                       c = At(x + side, y + side, colour, s1, t1), d = At(x, y + side, colour, s0, t1);
  raster::DrawTriangle(a, b, c);
  raster::DrawTriangle(a, c, d);
}

class Raster : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    raster::Reset();
    raster::SetBoard({true, kLowest, 2u << 20});
    raster::Init();
    ASSERT_TRUE(raster::OpenWindow(nullptr, raster::kResolution640x480, 0, 0, 0, 2, 0));
  }
  void TearDown() override {
    raster::Reset();
    HeadlessTest::TearDown();
  }
  static void Load(uint32_t address, const std::vector<uint16_t>& texels) {
    raster::TextureInfo info;
    info.data = texels.data();
    raster::DownloadMipMap(0, address, raster::kMipMapBoth, info);
    raster::TextureSource(0, address, raster::kMipMapBoth, info);
  }
  static uint16_t Back(int x, int y) { return raster::BackBuffer()[y * raster::kWidth + x]; }
};

TEST_F(Raster, EveryPixelOfALitQuadFollowsTheCombineRule) {
  const std::vector<uint16_t> texels = Pattern();
  Load(kLowest, texels);
  for (int colour : {0, 1, 77, 128, 200, 252, 255}) {
    SCOPED_TRACE(colour);
    Quad(100, 50, 64, static_cast<float>(colour));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(Back(100 + x, 50 + y), Lit(texels[y * 64 + x], colour)) << x << "," << y;
  }
  // Colour 0 is black; 252 (level 63) shows white texels as full white.
  Quad(100, 50, 64, 0);
  EXPECT_EQ(Back(163, 113), 0);
  Quad(100, 50, 64, 252);
  EXPECT_EQ(Back(163, 113), 0xFFFF);
}

TEST_F(Raster, ColoursAreInterpolatedBetweenTheVertices) {
  Load(kLowest, Flat(0xFFFF));
  // Red runs from 0 on the left to 256 on the right over 64 pixels: 4 a pixel, so the pixel
  // centre x + 0.5 has 4 x + 2.
  raster::Vertex a = At(0, 0, 0, 0, 0), b = At(64, 0, 0, 256, 0), c = At(64, 64, 0, 256, 256),
                 d = At(0, 64, 0, 0, 256);
  b.r = c.r = 256;
  raster::DrawTriangle(a, b, c);
  raster::DrawTriangle(a, c, d);
  for (int x = 0; x < 64; ++x)
    for (int y : {0, 31, 63}) {
      ASSERT_EQ(Back(x, y), plat::PackPixel(PixelFormat::Rgb565, 4 * x + 2, 0, 0)) << x;
    }
}

TEST_F(Raster, TexelsClampAtTheTextureEdges) {
  const std::vector<uint16_t> texels = Pattern();
  Load(kLowest, texels);
  // s and t run from -64 to 320 over 96 pixels (4 a pixel): texel (x - 16, y - 16), clamped.
  Quad(0, 0, 96, 255, -64, -64, 320, 320);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const int u = std::clamp(x - 16, 0, 63), v = std::clamp(y - 16, 0, 63);
      ASSERT_EQ(Back(x, y), Lit(texels[v * 64 + u], 255)) << x << "," << y;
    }
}

// The quads of the speed test's 8 x 10 tiles of 64 pixels, each 2 x 2 quads of 32.
void TileQuads(float dx, float dy) {
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 10; ++column)
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          Quad(dx + 64 * column + 32 * c, dy + 64 * row + 32 * r, 32, 255, 128 * c, 128 * r,
               128 * (c + 1), 128 * (r + 1));
}

int64_t DrawnPixels() {
  int64_t drawn = 0;
  for (int i = 0; i < raster::kWidth * raster::kHeight; ++i) drawn += raster::BackBuffer()[i] != 0;
  return drawn;
}

// Pixels whose centres lie in [from, from + length) and inside 0..limit, after the position
// snaps to 1/16 pixel.
int64_t CentresIn(float from, float length, int limit) {
  const double snapped = std::round(from * 16.0) / 16.0;
  int64_t n = 0;
  for (int i = 0; i < limit; ++i) n += i + 0.5 >= snapped && i + 0.5 < snapped + length;
  return n;
}

TEST_F(Raster, SharedEdgesDrawEveryPixelOnce) {
  Load(kLowest, Flat(0xFFFF));
  struct Case {
    float dx, dy;
  };
  // On the pixel grid and off it; the bottom row of tiles is cut at 480.
  for (Case shift : {Case{0, 0}, Case{0.37f, 0.61f}, Case{-0.7f, -0.2f}}) {
    SCOPED_TRACE(testing::Message() << shift.dx << "," << shift.dy);
    raster::ResetCounters();
    // Opening the output again starts from cleared buffers.
    ASSERT_TRUE(raster::OpenWindow(nullptr, raster::kResolution640x480, 0, 0, 0, 2, 0));
    TileQuads(shift.dx, shift.dy);
    const int64_t covered = CentresIn(shift.dx, 640, 640) * CentresIn(shift.dy, 512, 480);
    EXPECT_EQ(raster::GetCounters().triangles, 640);
    EXPECT_EQ(raster::GetCounters().pixels, covered);
    EXPECT_EQ(DrawnPixels(), covered);
  }
  EXPECT_EQ(CentresIn(0, 640, 640) * CentresIn(0, 512, 480), 640 * 480);
}

TEST_F(Raster, AFanOfTrianglesLeavesNoGapAndDrawsNoPixelTwice) {
  Load(kLowest, Flat(0xFFFF));
  const float cx = 320.3f, cy = 240.7f, r = 150.0f;
  constexpr int kPoints = 12;
  for (int k = 0; k < kPoints; ++k) {
    const float a0 = 6.2831853f * k / kPoints, a1 = 6.2831853f * (k + 1) / kPoints;
    // Alternate windings: either is drawn.
    const raster::Vertex centre = At(cx, cy, 255, 0, 0);
    const raster::Vertex p = At(cx + r * std::cos(a0), cy + r * std::sin(a0), 255, 0, 0);
    const raster::Vertex q = At(cx + r * std::cos(a1), cy + r * std::sin(a1), 255, 0, 0);
    if (k % 2)
      raster::DrawTriangle(centre, p, q);
    else
      raster::DrawTriangle(centre, q, p);
  }
  EXPECT_EQ(raster::GetCounters().pixels, DrawnPixels());
  // Inside the polygon's inner circle, less a pixel, everything is drawn.
  const float inner = r * std::cos(3.14159265f / kPoints) - 1;
  for (int y = 0; y < raster::kHeight; ++y)
    for (int x = 0; x < raster::kWidth; ++x) {
      const float ex = x + 0.5f - cx, ey = y + 0.5f - cy;
      if (ex * ex + ey * ey < inner * inner) {
        ASSERT_EQ(Back(x, y), 0xFFFF) << x << "," << y;
      }
    }
}

TEST_F(Raster, TrianglesOffTheBufferAreClipped) {
  Load(kLowest, Flat(0xFFFF));
  Quad(-40, -40, 80, 255);
  Quad(600, 440, 80, 255);
  EXPECT_EQ(raster::GetCounters().pixels, 40 * 40 * 2);
  EXPECT_EQ(DrawnPixels(), 40 * 40 * 2);
}

TEST_F(Raster, TwoResidentTexturesShowTheirOwnTexels) {
  const std::vector<uint16_t> red = Flat(0xF800), green = Flat(0x07E0);
  Load(kLowest, red);
  Quad(0, 0, 64, 255);
  Load(kLowest + raster::kTextureBytes, green);
  Quad(64, 0, 64, 255);
  EXPECT_EQ(Back(10, 10), 0xF800);
  EXPECT_EQ(Back(74, 10), 0x07E0);
  // Memory is addressed from the lowest address: the first level sits at offset 0.
  EXPECT_EQ(raster::TextureMemory()[1], 0xF8);
  EXPECT_EQ(raster::GetCounters().downloads, 2);
  EXPECT_EQ(raster::GetCounters().bytes, 2 * raster::kTextureBytes);
}

TEST_F(Raster, DownloadsOutsideTheMemoryOrOfAnotherKindAreRefused) {
  const std::vector<uint16_t> texels = Flat(0x1234);
  struct Case {
    const char* what;
    uint32_t address;
    raster::TextureInfo info;
  };
  raster::TextureInfo good;
  good.data = texels.data();
  auto with = [&](auto change) {
    raster::TextureInfo info = good;
    change(info);
    return info;
  };
  const Case cases[] = {
      {"below the lowest address", kLowest - 8, good},
      {"address 0", 0, good},
      {"past the end", kLowest + (2u << 20) - raster::kTextureBytes + 8, good},
      {"no texels", kLowest, with([](raster::TextureInfo& i) { i.data = nullptr; })},
      {"another level", kLowest, with([](raster::TextureInfo& i) { i.largeLod = 0; })},
      {"another aspect", kLowest, with([](raster::TextureInfo& i) { i.aspectRatio = 2; })},
      {"another format", kLowest, with([](raster::TextureInfo& i) { i.format = 12; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raster::DownloadMipMap(0, c.address, raster::kMipMapBoth, c.info);
    EXPECT_EQ(raster::GetCounters().downloads, 0);
  }
  // The last level that fits is taken.
  raster::DownloadMipMap(0, kLowest + (2u << 20) - raster::kTextureBytes, raster::kMipMapBoth, good);
  EXPECT_EQ(raster::GetCounters().downloads, 1);
  // A source outside the memory selects nothing: triangles draw nothing.
  raster::TextureSource(0, 0, raster::kMipMapBoth, good);
  Quad(0, 0, 64, 255);
  EXPECT_EQ(raster::GetCounters().triangles, 2);
  EXPECT_EQ(raster::GetCounters().pixels, 0);
}

TEST_F(Raster, TheBoardComesFromTheSettingOrTheTest) {
  raster::Reset();
  unsetenv("RYN_RASTER");
  raster::Hardware hardware;
  raster::Init();
  EXPECT_TRUE(raster::QueryHardware(&hardware));
  EXPECT_EQ(hardware.boards, 1);
  EXPECT_EQ(hardware.textureBytes, 2u << 20);
  EXPECT_EQ(raster::TextureMinAddress(0), 0u);
  EXPECT_EQ(raster::TextureMaxAddress(0), 2u << 20);

  setenv("RYN_RASTER", "none", 1);
  raster::Init();
  EXPECT_FALSE(raster::QueryHardware(&hardware));
  EXPECT_EQ(hardware.boards, 0);
  EXPECT_FALSE(raster::OpenWindow(nullptr, raster::kResolution640x480, 0, 0, 0, 2, 0));
  EXPECT_EQ(raster::BackBuffer(), nullptr);
  unsetenv("RYN_RASTER");

  raster::SetBoard({true, kLowest, 256 << 10});
  raster::Init();
  EXPECT_TRUE(raster::QueryHardware(&hardware));
  EXPECT_EQ(raster::TextureMinAddress(0), kLowest);
  EXPECT_EQ(raster::TextureMaxAddress(0), kLowest + (256u << 10));
  EXPECT_FALSE(raster::OpenWindow(nullptr, 8, 0, 0, 0, 2, 0)) << "only 640 x 480";
}

TEST_F(Raster, RecordingKeepsEveryCallWithItsArguments) {
  const std::vector<uint16_t> texels = Flat(1);
  raster::SetRecording(true);
  raster::ColorCombine(3, 1, 0, 1, 0);
  Load(kLowest + 64, texels);
  Quad(1, 2, 32, 12);
  raster::BufferSwap(1);
  const std::vector<raster::Call>& calls = raster::RecordedCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].op, raster::Op::ColorCombine);
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{3, 1, 0, 1, 0}));
  EXPECT_EQ(calls[1].op, raster::Op::DownloadMipMap);
  EXPECT_EQ(calls[1].args, (std::vector<int64_t>{0, kLowest + 64, 3, raster::kLod64, raster::kLod64,
                                                 raster::kAspect1x1, raster::kFormatRgb565}));
  EXPECT_EQ(calls[1].data, texels.data());
  EXPECT_EQ(calls[2].op, raster::Op::TextureSource);
  EXPECT_EQ(calls[3].op, raster::Op::DrawTriangle);
  EXPECT_EQ(calls[3].vertices[2].x, 33.0f);
  EXPECT_EQ(calls[3].vertices[2].y, 34.0f);
  EXPECT_EQ(calls[3].vertices[2].r, 12.0f);
  EXPECT_EQ(calls[5].op, raster::Op::BufferSwap);
  EXPECT_EQ(calls[5].args, (std::vector<int64_t>{1}));
  raster::SetRecording(false);
  EXPECT_TRUE(raster::RecordedCalls().empty());
}

TEST_F(Raster, TheSwapShowsTheFrontBufferAtopTheOutputWindow) {
  plat::Window window = MakeWindow("Board", 0, plat::kStyleOverlapped, 640, 640);
  plat::ShowWindow(window, plat::ShowMode::Normal);
  raster::SetOutputWindow(window);
  Load(kLowest, Flat(0xF800));
  Quad(0, 0, 64, 255);
  const uint16_t* drawn = raster::BackBuffer();
  raster::BufferSwap(0);
  EXPECT_EQ(raster::FrontBuffer(), drawn);
  EXPECT_NE(raster::BackBuffer(), drawn);
  plat::Frame frame;
  ASSERT_TRUE(plat::headless::LastFrame(window, &frame));
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 640);
  EXPECT_EQ(frame.At(10, 10), plat::ExpandPixel(PixelFormat::Rgb565, 0xF800));
  EXPECT_EQ(frame.At(100, 10), 0u);
  // Below the picture the window keeps what it had.
  const plat::PixelView surface = plat::WindowSurface(window);
  EXPECT_EQ(frame.At(10, 500), surface.pixels[500 * surface.pitch + 10]);
}

}  // namespace
