// The image routines the dissolve and the fonts use: grey images, the cross-fade, the pixel
// format switch and the gamma table, checked by exact pixels.
#include <gtest/gtest.h>

#include <vector>

#include "render/image_routines.h"
#include "render/rle_sprite.h"

namespace {

// Puts the global pixel format back when a test ends, also when an ASSERT leaves it early. Going
// through SetPixelFormat brings the green maximum and its reciprocal back in step with the flag.
struct FormatGuard {
  FormatGuard() : saved(gPixelFormat565) {}
  ~FormatGuard() { SetPixelFormat(saved); }
  int saved;
};

// Channels are not masked: red and blue must stay within 0..31 and green within 0..63 (0..31 in
// P555), or they spill into the next field.
uint16_t P565(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }
uint16_t P555(int r, int g, int b) { return static_cast<uint16_t>(r << 10 | g << 5 | b); }

TEST(PixelFormat, KeepsTheGreenMaximumAndItsReciprocal) {
  FormatGuard guard;
  SetPixelFormat(1);
  EXPECT_EQ(gPixelFormat565, 1);
  EXPECT_EQ(gGreenMax, 63);
  EXPECT_FLOAT_EQ(gGreenReciprocal, 1.0f / 63);
  // The second switch has to overwrite what the first one left, so stale green values would show
  // here.
  SetPixelFormat(0);
  EXPECT_EQ(gPixelFormat565, 0);
  EXPECT_EQ(gGreenMax, 31);
  EXPECT_FLOAT_EQ(gGreenReciprocal, 1.0f / 31);
}

TEST(MakeGreyImage, WeighsTheChannelsAndKeepsDarkPixelsVisible) {
  FormatGuard guard;
  struct Case {
    int is565;
    uint16_t in;
    int level;
  };
  // Green is first brought to 0..31, so 20 of 63 counts as 10 and gives 10 x 0.587 = 5.87. The sum
  // is cut, not rounded: 8.86 becomes 8.
  const Case cases[] = {
      {1, P565(31, 63, 31), 31},  // the weights add up to 1: white stays white
      {1, P565(0, 0, 1), 1},      // dark blue: L = 0, but the pixel is not black
      {1, 0, 0},
      {1, P565(10, 20, 0), 8},  // 2.99 + 5.87 = 8.86
      {1, P565(10, 21, 0), 8},  // the odd green bit is dropped
      {0, P555(31, 31, 31), 31},
      {0, P555(0, 0, 1), 1},
      {0, P555(0, 20, 0), 11},  // 11.74
  };
  for (const Case& c : cases) {
    SetPixelFormat(c.is565);
    std::vector<uint16_t> in{c.in};
    // A null pointer, passed by reference, makes the routine allocate the image; the caller then
    // frees it with delete[].
    uint16_t* out = nullptr;
    MakeGreyImage(in.data(), out, 1, 1);
    ASSERT_NE(out, nullptr);
    // 2113 is 2048 + 64 + 1, which puts the level in red, in the upper five green bits and in
    // blue; 1057 is 1024 + 32 + 1 for 5-5-5. The lowest green bit of 5-6-5 stays 0, so white comes
    // out as 0xFFDF.
    EXPECT_EQ(out[0], c.level * (c.is565 ? 2113 : 1057)) << std::hex << c.in;
    delete[] out;
  }
}

TEST(MakeGreyImage, WritesIntoAGivenImage) {
  FormatGuard guard;
  SetPixelFormat(1);
  std::vector<uint16_t> in{P565(31, 63, 31), 0, P565(0, 0, 1)}, out(3, 0xAAAA);
  uint16_t* target = out.data();
  MakeGreyImage(in.data(), target, 3, 1);
  EXPECT_EQ(target, out.data());
  EXPECT_EQ(out, (std::vector<uint16_t>{31 * 2113, 0, 2113}));
}

// The formula per channel, written out for the table below.
int Mix5(int a, int b, int alpha) { return (2048 * a + 8 * alpha * (b - a) + 128) / 2048; }
// Both mixes weigh b by alpha / 256, and the added 128 is less than half the divisor, so results
// lean downward. From 0 to 63 at alpha 128: (32256 + 128) / 1024 = 31.6, cut to 31.
int Mix6(int a, int b, int alpha) { return (1024 * a + 4 * alpha * (b - a) + 128) / 1024; }

TEST(BlendImages, EveryPixelOfEveryRowIsMixedOnWideRowsWithExtraPixels) {
  constexpr int kWidth = 641, kHeight = 3, kExtra = 5;
  std::vector<uint16_t> a(kWidth * kHeight), b(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    a[i] = static_cast<uint16_t>(i * 7919u);
    b[i] = static_cast<uint16_t>(i * 104729u + 12345u);
  }
  for (int is565 : {1, 0}) {
    // The extra pixels belong to the destination rows alone; both sources are packed. The 0xBEEF
    // fill shows whether a row writes past its width.
    std::vector<uint16_t> d((kWidth + kExtra) * kHeight, 0xBEEF);
    BlendImages(a.data(), b.data(), d.data(), kWidth, kHeight, kExtra, 128, is565);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint16_t pa = a[y * kWidth + x], pb = b[y * kWidth + x];
        uint16_t want;
        if (is565) {
          want = P565(Mix5(pa >> 11, pb >> 11, 128), Mix6((pa >> 5) & 63, (pb >> 5) & 63, 128),
                      Mix5(pa & 31, pb & 31, 128));
        } else {
          want = P555(Mix5((pa >> 10) & 31, (pb >> 10) & 31, 128),
                      Mix5((pa >> 5) & 31, (pb >> 5) & 31, 128), Mix5(pa & 31, pb & 31, 128));
        }
        ASSERT_EQ(d[y * (kWidth + kExtra) + x], want) << is565 << " " << x << "," << y;
      }
      for (int x = kWidth; x < kWidth + kExtra; ++x)
        EXPECT_EQ(d[y * (kWidth + kExtra) + x], 0xBEEF);
    }
  }
}

TEST(BlendImages, EndsCopyAndEqualImagesStayTheSame) {
  std::vector<uint16_t> a{P565(1, 2, 3), P565(31, 63, 31), 0, P565(5, 6, 7)};
  std::vector<uint16_t> b{P565(30, 60, 29), 0, P565(31, 63, 31), P565(9, 9, 9)};
  for (int extra : {0, 2}) {
    std::vector<uint16_t> d(2 * (2 + extra), 0x1234);
    for (int alpha : {0, -5}) {
      BlendImages(a.data(), b.data(), d.data(), 2, 2, extra, alpha, 1);
      EXPECT_EQ(d[0], a[0]);
      EXPECT_EQ(d[2 + extra + 1], a[3]);
    }
    // From 255 up the second image is copied. The formula alone would fall short: 0 to 31 at alpha
    // 255 gives 63368 / 2048, cut to 30.
    for (int alpha : {255, 999}) {
      BlendImages(a.data(), b.data(), d.data(), 2, 2, extra, alpha, 1);
      EXPECT_EQ(d[1], b[1]);
      EXPECT_EQ(d[2 + extra], b[2]);
    }
    // Without extra pixels d[2] is the first pixel of the second row, so the padding check applies
    // only when there are some.
    if (extra) {
      EXPECT_EQ(d[2], 0x1234);
    }
  }
  std::vector<uint16_t> d(4);
  BlendImages(a.data(), a.data(), d.data(), 4, 1, 0, 1, 1);
  EXPECT_EQ(d, a);
  std::vector<uint16_t> a555{P555(1, 2, 3), P555(31, 31, 31), 0, P555(5, 6, 7)};
  BlendImages(a555.data(), a555.data(), d.data(), 4, 1, 0, 1, 0);
  EXPECT_EQ(d, a555);
  // Mixing from 0 to full at alpha 1: the rounding leaves 0 (128 / 2048).
  std::vector<uint16_t> black{0}, white{P565(31, 63, 31)}, one{0};
  BlendImages(black.data(), white.data(), one.data(), 1, 1, 0, 1, 1);
  EXPECT_EQ(one[0], 0);
}

// An image of one row of three pixels and a row of none.
TRleSpritePtr SmallSprite(uint16_t p0, uint16_t p1, uint16_t p2) {
  // Zero pixels are not stored by the encoder, which is why the second row is empty and the
  // arguments must not be 0 if three stored pixels are wanted.
  std::vector<uint16_t> pixels{p0, 0, p1, p2, 0, 0, 0, 0};
  return TRleSpritePtr(EncodeRleSprite(pixels.data(), 4, 2));
}

std::vector<uint16_t> RunPixels(const TRleSprite* s) {
  std::vector<uint16_t> out;
  const uint8_t* at = s->PixelArea();
  // Walks the stored pixels two bytes at a time up to the end of the sprite, so skipped pixels do
  // not appear in the result.
  for (const uint8_t* p = at; p < s->Bytes() + s->TotalBytes(); p += 2) out.push_back(LoadLe16(p));
  return out;
}

TEST(GammaTable, HalfBrightnessIsTheIdentityForEveryPixel) {
  for (int is565 : {1, 0}) {
    BuildGammaTable(is565, 0, 0, 0, 0.5f);
    // Every pixel value through a sprite holding it.
    int limit = is565 ? 65536 : 32768;
    // Steps of three with three pixels per sprite reach each value but 0, which would not be
    // stored. In 5-5-5 the last step starts at 32767, and the two values past the limit fall back
    // to 1.
    for (int v = 1; v < limit; v += 3) {
      TRleSpritePtr s =
          SmallSprite(static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1 < limit ? v + 1 : 1),
                      static_cast<uint16_t>(v + 2 < limit ? v + 2 : 1));
      std::vector<uint16_t> before = RunPixels(s.get());
      ApplyGammaTable(s.get());
      ASSERT_EQ(RunPixels(s.get()), before) << v;
    }
  }
}

TEST(GammaTable, BrighterCurvesRaiseEveryImageOfAGroup) {
  BuildGammaTable(1, 0, 0, 0, 0.25f);  // k = 2: (i / 31)^2 x 31, darker
  TRleSpritePtr a = SmallSprite(P565(16, 32, 16), P565(31, 63, 31), P565(1, 1, 1));
  TRleSpritePtr b = SmallSprite(P565(8, 0, 0), P565(0, 0, 0) | 1, P565(31, 0, 0));
  const TRleSprite* members[] = {a.get(), b.get()};
  TRleSpritePtr group(FlattenRleGroup(members));
  ASSERT_TRUE(group && group->IsGroup());
  // One call on the group has to change the pixels of both members. A pixel darkened to 0 keeps
  // its place in the run, so the expected lists still hold three values.
  ApplyGammaTable(group.get());
  // 16 -> trunc(0.2664 x 31 + 0.5) = 8; 32 of 63 -> trunc(0.258 x 63 + 0.5) = 16.
  EXPECT_EQ(RunPixels(group->Member(0)),
            (std::vector<uint16_t>{P565(8, 16, 8), P565(31, 63, 31), 0}));
  // 8 -> trunc(0.0666 x 31 + 0.5) = 2; blue 1 -> 0.
  EXPECT_EQ(RunPixels(group->Member(1)), (std::vector<uint16_t>{P565(2, 0, 0), 0, P565(31, 0, 0)}));
  // The table is shared state that outlives the test, so it is left as the identity.
  BuildGammaTable(1, 0, 0, 0, 0.5f);
}

// Brightness 1 makes the exponent 0 and brightness above 1 negative (0 to that power is
// infinite): every channel, black ones too, goes to its maximum, and none leaves its field.
TEST(GammaTable, BrightnessFromOneUpTakesEveryChannelToItsMaximum) {
  for (float brightness : {1.0f, 2.0f, 1000.0f}) {
    BuildGammaTable(1, 0, 0, 0, brightness);
    TRleSpritePtr s = SmallSprite(P565(0, 32, 16), P565(31, 0, 0), 1);
    ApplyGammaTable(s.get());
    EXPECT_EQ(RunPixels(s.get()), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF})) << brightness;
    // The table is built for one pixel layout, so it is rebuilt before the 5-5-5 sprite. There a
    // full pixel is 0x7FFF, with the top bit clear.
    BuildGammaTable(0, 0, 0, 0, brightness);
    s = SmallSprite(P555(0, 16, 16), P555(31, 0, 0), 1);
    ApplyGammaTable(s.get());
    EXPECT_EQ(RunPixels(s.get()), (std::vector<uint16_t>{0x7FFF, 0x7FFF, 0x7FFF})) << brightness;
  }
  // No brightness at all (0 or below): only full channels stay lit.
  for (float brightness : {0.0f, -1.0f}) {
    // The exponent is then taken as unbounded: a full channel stays 1 to any power, while anything
    // less drops to 0. So (31, 32, 16) keeps only its red and (0, 63, 1) only its green.
    BuildGammaTable(1, 0, 0, 0, brightness);
    TRleSpritePtr s = SmallSprite(P565(31, 32, 16), P565(0, 63, 1), 1);
    ApplyGammaTable(s.get());
    EXPECT_EQ(RunPixels(s.get()), (std::vector<uint16_t>{P565(31, 0, 0), P565(0, 63, 0), 0}))
        << brightness;
  }
  BuildGammaTable(1, 0, 0, 0, 0.5f);
}

}  // namespace
