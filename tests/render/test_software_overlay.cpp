// Software overlay: items by kind, growth, order, the engine's queue; the opaque-block test.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/rle_blit.h"
#include "render/rle_sprite.h"
#include "render/software_overlay.h"
#include "render/sprite_engine.h"

namespace {

// Left column of the tested block. The block is 64 wide, so it ends at column 75 and fits the
// 80-wide test images.
constexpr int kBlockX = 12;

// The pitch is in pixels: 16 visible and 3 extra, 19 in all.
constexpr int kW = 16, kH = 8, kE = 3, kPitch = kW + kE;

// A 3 x 2 image of pixel value `v` with a hole at its top-right.
TRleSpritePtr Small(uint16_t v) {
  // A zero pixel is encoded as a hole, so the upper row has two pixels and the lower row three.
  std::vector<uint16_t> px = {v, v, 0, v, v, v};
  return TRleSpritePtr(EncodeRleSprite(px.data(), 3, 2));
}

std::vector<uint16_t> Grey() { return std::vector<uint16_t>(kPitch * kH, 0x4208); }

TEST(SoftwareOverlay, DrawsEachKindOverItsShape) {
  TRleSpritePtr image = Small(0x1234);
  struct TCase {
    int kind, is565;
    uint16_t want;
  };
  // Kind 7 must draw just like kind 0. Lightening adds 3 to a five-bit channel and 7 to the
  // six-bit green of 565, so the same grey word gives a different result in each format.
  const TCase cases[] = {
      {0, 1, 0x1234},
      {7, 0, 0x1234},
      {kOverlaySilhouette, 1, 0x0000},
      {kOverlayLighten, 1, 0x5AEB},  // 0x4208 = (8, 16, 8) -> (11, 23, 11)
      {kOverlayLighten, 0, 0x4E6B},  // 555 (16, 16, 8) -> (19, 19, 11)
  };
  for (const TCase& c : cases) {
    CSoftwareOverlay overlay(kW, kH, c.is565);
    overlay.Add(TOverlayItem{image.get(), kW - 2, 5, 0, c.kind});  // cut by the right edge
    std::vector<uint16_t> got = Grey();
    overlay.Draw(got.data(), kE);
    for (int Y = 0; Y < kH; ++Y)
      for (int X = 0; X < kPitch; ++X) {
        // The image starts at x 14, so only columns 14 and 15 are inside. Its hole would fall on x
        // 16, which is cut off, and four solid pixels remain.
        bool covered =
            X >= kW - 2 && X < kW && ((Y == 5 && X == kW - 2) || (Y == 5 && X == kW - 1) || Y == 6);
        ASSERT_EQ(got[Y * kPitch + X], covered ? c.want : 0x4208)
            << "kind " << c.kind << " at " << X << "," << Y;
      }
  }
}

TEST(SoftwareOverlay, ClearKeepsTheArrayAndDrawsNothing) {
  TRleSpritePtr image = Small(0x1234);
  CSoftwareOverlay overlay(kW, kH, 1);
  for (int i = 0; i < 32; ++i) overlay.Add(TOverlayItem{image.get(), i % kW, 0, i, 0});
  // Exactly full: 32 items do not make the array grow, the 33rd doubles it to 64.
  EXPECT_EQ(overlay.GetCapacity(), 32);
  overlay.Add(TOverlayItem{image.get(), 0, 0, 0, 0});
  EXPECT_EQ(overlay.GetCapacity(), 64);
  EXPECT_EQ(overlay.GetCount(), 33);
  overlay.Clear();
  EXPECT_EQ(overlay.GetCount(), 0);
  EXPECT_EQ(overlay.GetCapacity(), 64);
  std::vector<uint16_t> got = Grey();
  overlay.Draw(got.data(), kE);
  EXPECT_EQ(got, Grey());
}

TEST(SoftwareOverlay, DrawsInArrayOrderAndSortsLargerDepthFirst) {
  TRleSpritePtr a = Small(0x1111), b = Small(0x2222);
  CSoftwareOverlay overlay(kW, kH, 1);
  overlay.Add(TOverlayItem{a.get(), 0, 0, -32000, 0});
  overlay.Add(TOverlayItem{b.get(), 0, 0, 5, 0});
  // Placed clear of the other two, which overlap at x 0; it only gives the sort a third depth to
  // order.
  overlay.Add(TOverlayItem{a.get(), 4, 0, 100, 0});
  std::vector<uint16_t> got = Grey();
  overlay.Draw(got.data(), kE);
  EXPECT_EQ(got[0], 0x2222);  // the later item is on top
  overlay.Sort();
  EXPECT_EQ(overlay.GetItem(0).depth, 100);
  EXPECT_EQ(overlay.GetItem(1).depth, 5);
  EXPECT_EQ(overlay.GetItem(2).depth, -32000);
  // Now the item of depth -32000 is drawn last and covers the one of depth 5: the smallest depth
  // ends on top.
  got = Grey();
  overlay.Draw(got.data(), kE);
  EXPECT_EQ(got[0], 0x1111);
}

TEST(SoftwareOverlay, TheEngineQueuesItsItemsUntilTheNextFrame) {
  TRleSpritePtr image = Small(0x1234);
  CSpriteEngine engine(kW, kH, 1, 0);
  engine.AddOverlayItem(image.get(), 2, 1, -32000, 0);
  std::vector<uint16_t> got = Grey();
  uint8_t* pixels = reinterpret_cast<uint8_t*>(got.data());
  // The engine takes the address of the pixel pointer, and the pitch in bytes: 19 pixels are 38
  // bytes.
  engine.DrawOverlay(&pixels, kPitch * 2);
  EXPECT_EQ(got[1 * kPitch + 2], 0x1234);
  // The lower right pixel of the image, at (2 + 2, 1 + 1). The one above it is the hole.
  EXPECT_EQ(got[2 * kPitch + 4], 0x1234);
  engine.BeginFrame(0, 0);
  EXPECT_EQ(engine.GetOverlay()->GetCount(), 0);
  uint8_t* none = nullptr;
  engine.DrawOverlay(&none, kPitch * 2);  // an unlocked buffer is skipped
}

// An image 80 wide and `rows` high whose row r has the runs that `runs(r)` gives.
TRleSpritePtr Rows(int rows, const std::function<std::vector<std::pair<int, int>>(int)>& runs) {
  // Zero pixels separate the runs, so two runs stay apart only with a gap between them. A run must
  // end by column 80, or it would spill into the next row.
  std::vector<uint16_t> px(80 * static_cast<size_t>(rows), 0);
  for (int r = 0; r < rows; ++r)
    for (auto [x, length] : runs(r))
      for (int i = x; i < x + length; ++i) px[r * 80 + i] = 1;
  return TRleSpritePtr(EncodeRleSprite(px.data(), 80, rows));
}

TEST(SoftwareOverlay, OpaqueBlockTest) {
  struct TCase {
    const char* name;
    int rows, firstRow;
    std::function<std::vector<std::pair<int, int>>(int)> runs;
    int want;
  };
  const TCase cases[] = {
      {"covered", 64, 0,
       [](int) {
         return std::vector<std::pair<int, int>>{{kBlockX, 64}};
       },
       1},
      {"from kBlockX - 10 to kBlockX + 60", 64, 0,
       [](int) {
         // Columns 2 to 71: the run starts early enough but leaves 72 to 75 of the block open.
         return std::vector<std::pair<int, int>>{{kBlockX - 10, 70}};
       },
       0},
      {"one row short", 64, 0,
       [](int r) {
         // Row 40 alone lacks column 75, which is enough to refuse the block.
         return std::vector<std::pair<int, int>>{{kBlockX, r == 40 ? 63 : 64}};
       },
       0},
      {"a second run covers", 64, 0,
       [](int) {
         // The first run ends before the block; the second, columns 11 to 76, covers it with one
         // to spare on each side.
         return std::vector<std::pair<int, int>>{{0, 3}, {kBlockX - 1, 66}};
       },
       1},
      {"split at a gap", 64, 0,
       [](int) {
         // Columns 12 to 41 and 43 to 75: only column 42 is missing.
         return std::vector<std::pair<int, int>>{{kBlockX, 30}, {kBlockX + 31, 33}};
       },
       0},
      {"rows skipped", 70, 6,
       [](int r) {
         // The six rows above the block do not cover it and must not count; the block takes rows 6
         // to 69, the last of the image.
         return std::vector<std::pair<int, int>>{{r < 6 ? 40 : kBlockX, r < 6 ? 5 : 64}};
       },
       1},
      {"block past the last row", 70, 7,
       [](int) {
         // Every row covers the block, but from row 7 it would need row 70, and the last is 69.
         return std::vector<std::pair<int, int>>{{kBlockX, 64}};
       },
       0},
  };
  for (const TCase& c : cases) {
    TRleSpritePtr image = Rows(c.rows, c.runs);
    EXPECT_EQ(IsBlockOpaque(image.get(), kBlockX, c.firstRow), c.want) << c.name;
  }
  // No image counts as not opaque.
  EXPECT_EQ(IsBlockOpaque(nullptr, kBlockX, 0), 0);
}

}  // namespace
