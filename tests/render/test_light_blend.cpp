// Light-blend spans: exact pixels against a per-pixel reference for every slot, format, mode,
// run length, cell offset and source alignment; the table fill, the level picker, the mist and
// grey spans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/random.h"
#include "render/cpu_features.h"
#include "render/light_blend.h"

namespace {

// The two pixel formats differ in just two facts the references need: how wide green is and where
// red starts. Blue sits at bit 0 with 5 bits and green starts at bit 5 in both, so those positions
// are written as constants below.
struct Layout {
  bool is565;
  uint16_t blue, green, red;
  int greenBits, redShift;
};
constexpr Layout k565 = {true, 0x001F, 0x07E0, 0xF800, 6, 11};
constexpr Layout k555 = {false, 0x001F, 0x03E0, 0x7C00, 5, 10};

// One channel lit at an integer level: ((channel expanded to 8 bits) x level + 128) in 16
// bits, back to the field width.
unsigned Lit(unsigned channel, int bits, unsigned level) {
  // Level 64 is full strength. Widening a 5-bit channel multiplies it by 8, and 8 x 64 = 512,
  // hence the shift by 9; a 6-bit one gets 4 x 64 = 256 and a shift by 8. Channel 31 at 64: 248 x
  // 64 + 128 = 16000, and 16000 >> 9 = 31. The 128 is half a unit for 6 bits but a quarter unit
  // for 5 bits, so 5-bit channels round up only from three quarters.
  unsigned product = ((channel << (8 - bits)) * level + 128) & 0xFFFF;
  return (product >> (bits == 6 ? 8 : 9)) & ((1u << bits) - 1);
}

uint16_t LitPixel(const Layout& f, uint16_t p, unsigned b, unsigned g, unsigned r) {
  // The pixel is rebuilt from its three fields alone, so in the 555 format bit 15 of the source
  // never reaches the result.
  return static_cast<uint16_t>(Lit(p & f.blue, 5, b) |
                               Lit((p & f.green) >> 5, f.greenBits, g) << 5 |
                               Lit((p & f.red) >> f.redShift, 5, r) << f.redShift);
}

// The arguments follow the sample's own field order, blue first. Values are 8.8 fixed point: full
// level 64 is written as 64 * 256.
TLightSample Sample(int blue, int green, int red) {
  return {static_cast<int16_t>(blue), static_cast<int16_t>(green), static_cast<int16_t>(red), 0};
}

// The reference colour span, pixel by pixel. Channels of the neutral mask: within the aligned
// body (pixels head .. head + 4k, head = pixels to the source's next 8-byte boundary, runs under
// 8 have no body) they are (p >> shift) masked; elsewhere they are lit at the left sample.
std::vector<uint16_t> Reference(const Layout& f, const uint16_t* src, TLightSample left,
                                TLightSample right, int count, int offset, int mask, int mode) {
  // The neutral shortcut is a plain shift: mode 0 halves a channel and mode 1 quarters it, which
  // corresponds to neutral levels 32 and 16 out of 64.
  const int shift = mode ? 2 : 1;
  int16_t lv[3] = {left.blue, left.green, left.red};
  int16_t rv[3] = {right.blue, right.green, right.red};
  int step[3];
  // Mask bit 0 stands for blue, bit 1 for green and bit 2 for red. A neutral channel gets step 0,
  // so wherever it is still lit it stays at the left sample's level. The other steps are 1/32 of
  // the difference with the remainder dropped: from 1000 to 1050 the step is 1, and ten pixels in
  // the level is 1010.
  for (int c = 0; c < 3; ++c) step[c] = (mask >> c & 1) ? 0 : (rv[c] - lv[c]) / 32;
  int head = count, bodyEnd = count;
  // With head and bodyEnd both left at count, a short run has an empty body. For a longer one,
  // take a source 6 bytes past a boundary and 8 pixels: head is ((8 - 6) & 7) / 2 = 1, the body
  // takes one group of four, pixels 1 to 4, and pixels 5 to 7 are the tail.
  if (count >= 8) {
    int misalign = static_cast<int>(reinterpret_cast<uintptr_t>(src) & 7);
    head = ((8 - misalign) & 7) / 2;
    bodyEnd = head + ((count - head) / 4) * 4;
  }
  const uint16_t fields[3] = {f.blue, f.green, f.red};
  std::vector<uint16_t> out(count);
  for (int i = 0; i < count; ++i) {
    unsigned level[3];
    // The level is taken at the pixel's column in the 32-pixel cell, offset + i, not at its place
    // in the run. The sum is wrapped to 16 bits and made unsigned before the shift, so the top
    // byte is read without sign extension.
    for (int c = 0; c < 3; ++c)
      level[c] = static_cast<uint16_t>(static_cast<int16_t>(lv[c] + step[c] * (offset + i))) >> 8;
    uint16_t p = src[i];
    uint16_t lit = LitPixel(f, p, level[0], level[1], level[2]);
    // With all three channels neutral no sample is used: head, tail and short runs are shifted
    // just like the body. Starting from 0 leaves nothing of the lit pixel in the result.
    if (mask == 7) lit = 0;
    bool body = i >= head && i < bodyEnd;
    for (int c = 0; c < 3; ++c) {
      if (!(mask >> c & 1)) continue;
      // The shifted pixel is masked twice: by the shifted field, which drops bits arriving from
      // the neighbour above, and by the field itself, which drops bits that slid out below. For
      // 565 green in mode 1, 0x07E0 >> 2 is 0x01F8, and with 0x07E0 that leaves 0x01E0.
      if (body || mask == 7)
        lit = static_cast<uint16_t>((lit & ~fields[c]) |
                                    ((p >> shift) & (fields[c] >> shift) & fields[c]));
    }
    out[i] = lit;
  }
  return out;
}

// For 555 bit 15 is cleared, so that a span giving back its source unchanged can be compared with
// the source directly.
std::vector<uint16_t> RandomPixels(int count, bool is565) {
  std::vector<uint16_t> pixels(count);
  for (uint16_t& p : pixels)
    p = static_cast<uint16_t>((plat::Random() << 1 ^ plat::Random()) & (is565 ? 0xFFFF : 0x7FFF));
  return pixels;
}

// A level in 8.8 between 0 and 64.
int16_t RandomLevel() { return static_cast<int16_t>(plat::Random() % (64 * 256 + 1)); }

TEST(LightSpans, EverySlotMatchesThePerPixelReference) {
  plat::SeedRandom(3);
  for (const Layout& f : {k565, k555})
    for (int mode = 0; mode < 2; ++mode) {
      // Filling the table replaces the spans in the shared gLightBlendTable, so it has to come
      // before any lookup for this mode and format.
      FillLightBlendTable(mode, f.is565, 1);
      EXPECT_EQ(gLightBlendTable.neutralLevel, mode ? 16 : 32);
      // The slot number is itself the mask of neutral channels, which is why it is handed to
      // Reference as the mask argument.
      for (int slot = 0; slot < 8; ++slot)
        for (int count = 1; count <= 32; ++count)
          for (int misalign = 0; misalign < 4; ++misalign) {
            // The array is aligned to 8 bytes so that misalign, counted in pixels, sets the source
            // 0, 2, 4 or 6 bytes past a boundary. The furthest read is 3 + 32 = 35 pixels, within
            // the 36 filled.
            alignas(8) uint16_t src[40];
            std::vector<uint16_t> pixels = RandomPixels(36, f.is565);
            std::copy(pixels.begin(), pixels.end(), src);
            const uint16_t* from = src + misalign;
            // The offset is at most 32 - count, which keeps the run inside its 32-pixel cell; a
            // run of 32 can only start at 0.
            int offset = plat::Random() % (33 - count);
            TLightSample left = Sample(RandomLevel(), RandomLevel(), RandomLevel());
            TLightSample right = Sample(RandomLevel(), RandomLevel(), RandomLevel());
            // The extra last pixel is a guard. It is appended to the expected run too, so a span
            // that writes one pixel past its count fails the comparison.
            std::vector<uint16_t> dst(count + 1, 0xABCD);
            gLightBlendTable.spans[slot](dst.data(), from, &left, &right, count, offset);
            std::vector<uint16_t> expected =
                Reference(f, from, left, right, count, offset, slot, mode);
            expected.push_back(0xABCD);
            ASSERT_EQ(dst, expected)
                << "565 " << f.is565 << " mode " << mode << " slot " << slot << " count " << count
                << " source +" << misalign * 2 << " bytes";
          }
    }
}

TEST(LightSpans, FullLevelKeepsEveryPixelAndZeroGivesBlack) {
  for (const Layout& f : {k565, k555}) {
    // Equal samples at both ends make the step 0, so one level holds over the whole run. At level
    // 0 just the rounding term 128 is left, and it shifts out to 0 for both channel widths.
    TLightSample full = Sample(64 * 256, 64 * 256, 64 * 256), black = Sample(0, 0, 0);
    LightSpanFn rgb = f.is565 ? LightSpanRgb565 : LightSpanRgb555;
    // The loop goes through each pixel value of the format in runs of 32: 2048 runs for 565 and
    // 1024 for 555.
    int pixels = f.is565 ? 65536 : 32768;
    alignas(8) uint16_t src[32], dst[32];
    for (int first = 0; first < pixels; first += 32) {
      for (int i = 0; i < 32; ++i) src[i] = static_cast<uint16_t>(first + i);
      rgb(dst, src, &full, &full, 32, 0);
      for (int i = 0; i < 32; ++i) ASSERT_EQ(dst[i], src[i]);
      rgb(dst, src, &black, &black, 32, 0);
      for (int i = 0; i < 32; ++i) ASSERT_EQ(dst[i], 0);
    }
  }
}

TEST(LightSpans, GreenOfRgb565AtHalfLevelRoundsUpFromOneHalf) {
  TLightSample half = Sample(64 * 256, 32 * 256, 64 * 256);
  // Green 63 at level 32 is 252 x 32 + 128 = 8192, and 8192 >> 8 = 32, so 31.5 goes up. Green 1 is
  // 4 x 32 + 128 = 256, which gives 1 from one half.
  uint16_t src[2] = {63 << 5, 1 << 5}, dst[2];
  LightSpanRgb565(dst, src, &half, &half, 2, 0);
  EXPECT_EQ(dst[0], 32 << 5);
  EXPECT_EQ(dst[1], 1 << 5);
}

TEST(LightSpans, OffsetAdvancesByTheStepRoundedTowardZero) {
  // Blue falls by 33/256 over the cell: the step is -1 (toward zero), not -2, so ten steps in
  // the level is still 16 (4110 - 10 = 4100), which lights blue 31 to 8 (15 would give 7).
  TLightSample left = Sample(4110, 0, 0), right = Sample(4110 - 33, 0, 0);
  alignas(8) uint16_t src[24];
  std::fill(src, src + 24, 0x001F);
  uint16_t dst[22];
  // Offset 10 and 22 pixels end exactly at the cell's edge. The level falls below 16 inside the
  // run: at pixel 5 it is 4110 - 15 = 4095, level 15, so blue drops from 8 to 7 there.
  LightSpanRgb565(dst, src, &left, &right, 22, 10);
  EXPECT_EQ(dst[0], 8);
  EXPECT_EQ(std::vector<uint16_t>(dst, dst + 22), Reference(k565, src, left, right, 22, 10, 0, 0));
}

TEST(LightSpans, RunsOfSevenAndEightAndAThreePixelHeadAgree) {
  // Slot 0 has no neutral channel: every path gives the per-pixel result.
  alignas(8) uint16_t src[16];
  plat::SeedRandom(5);
  std::vector<uint16_t> pixels = RandomPixels(16, true);
  std::copy(pixels.begin(), pixels.end(), src);
  TLightSample left = Sample(10 * 256, 40 * 256, 63 * 256),
               right = Sample(50 * 256, 5 * 256, 20 * 256);
  // An aligned source of 8 pixels is two groups of four with no head or tail. One pixel further
  // on, the same count splits into a head of 3, one group of four and a tail of 1. Runs of 7 have
  // no body in either case.
  for (int misalign : {0, 1})
    for (int count : {7, 8}) {
      uint16_t dst[8];
      LightSpanRgb565(dst, src + misalign, &left, &right, count, 0);
      for (int i = 0; i < count; ++i)
        EXPECT_EQ(dst[i], Reference(k565, src + misalign, left, right, count, 0, 0, 0)[i]);
    }
}

TEST(LightSpans, NeutralSlotOfMode0Is565HalfOfEveryPixel) {
  FillLightBlendTable(0, 1, 1);
  alignas(8) uint16_t src[32], dst[32];
  // These samples are arbitrary: the neutral slot's result must depend on the source pixel alone.
  // The mask 0x7BEF clears bits 15, 10 and 4, the top bit of each field after the shift, where the
  // neighbour's lowest bit would land.
  TLightSample any = Sample(5, 6, 7);
  for (int first = 0; first < 65536; first += 32) {
    for (int i = 0; i < 32; ++i) src[i] = static_cast<uint16_t>(first + i);
    gLightBlendTable.spans[7](dst, src, &any, &any, 32, 0);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(dst[i], (src[i] >> 1) & 0x7BEF);
  }
}

TEST(LightSpans, Slot3OfMode1KeepsBlueAndGreenInTheBodyOnly) {
  FillLightBlendTable(1, 1, 1);
  // Source 2 bytes past an 8-byte boundary: three head pixels, a body of 12, one tail pixel.
  alignas(8) uint16_t src[20];
  std::fill(src, src + 20, 0xFFFF);
  // Slot 3 has mask bits 0 and 1 set, blue and green. Red climbs by 64 * 256 / 32 = 512 per pixel,
  // two whole levels, so pixel i is lit at level 2i. Blue and green would fall if they followed
  // the samples; they hold the left sample's 64 outside the body instead.
  TLightSample left = Sample(64 * 256, 64 * 256, 0), right = Sample(0, 0, 64 * 256);
  uint16_t dst[16];
  gLightBlendTable.spans[3](dst, src + 1, &left, &right, 16, 0);
  for (int i = 0; i < 16; ++i) {
    unsigned red = dst[i] >> 11, green = (dst[i] >> 5) & 63, blue = dst[i] & 31;
    EXPECT_EQ(red, Lit(31, 5, (i * (64 * 256 / 32)) >> 8)) << i;  // follows the samples
    bool body = i >= 3 && i < 15;
    EXPECT_EQ(green, body ? 15u : 63u) << i;  // (0xFFFF >> 2) & 0x01E0, or the left sample's 64
    EXPECT_EQ(blue, body ? 7u : 31u) << i;
  }
}

TEST(LightSpans, TableFillWithoutMmxTakesTheGreySpans) {
  for (int is565 = 0; is565 < 2; ++is565)
    for (int mode = 0; mode < 2; ++mode) {
      FillLightBlendTable(mode, is565, 0);
      // The loop stops before slot 7, which keeps a plain shift even without MMX. Its span is
      // called below with null samples, so it must not read them.
      for (int slot = 0; slot < 7; ++slot)
        EXPECT_EQ(gLightBlendTable.spans[slot], is565 ? LightSpanGrey565 : LightSpanGrey555);
      alignas(8) uint16_t src[4] = {0xFFFF, 0x1234, 0x7FFF, 0x0421}, dst[4];
      gLightBlendTable.spans[7](dst, src, nullptr, nullptr, 4, 0);
      for (int i = 0; i < 4; ++i) {
        uint16_t expected = mode ? (src[i] >> 2) & (is565 ? 0x39E7 : 0x1CE7)
                                 : (src[i] >> 1) & (is565 ? 0x7BEF : 0x3DEF);
        EXPECT_EQ(dst[i], expected);
      }
    }
  FillLightBlendTable(0, 1, 1);
  EXPECT_EQ(gLightBlendTable.spans[0], LightSpanRgb565);
  EXPECT_EQ(gLightBlendTable.spans[7], LightSpanNeutral565<0>);
  FillLightBlendTable(1, 0, 1);
  EXPECT_EQ(gLightBlendTable.spans[0], LightSpanRgb555);
  // Slot 5 is binary 101, blue and red neutral with green lit. The template argument is the blend
  // mode and selects the shift.
  EXPECT_EQ(gLightBlendTable.spans[5], LightSpanKeepBR555<1>);
}

TEST(LightSpans, GreySpansTakeHalfTheBlueLevelOverThirtyTwoPixels) {
  plat::SeedRandom(11);
  for (const Layout& f : {k565, k555}) {
    LightSpanFn grey = f.is565 ? LightSpanGrey565 : LightSpanGrey555;
    for (int trial = 0; trial < 200; ++trial) {
      int count = 1 + plat::Random() % 32, offset = plat::Random() % (33 - count);
      TLightSample left = Sample(RandomLevel(), 0, 0), right = Sample(RandomLevel(), 0, 0);
      std::vector<uint16_t> src = RandomPixels(count, f.is565), dst(count);
      grey(dst.data(), src.data(), &left, &right, count, offset);
      // The grey level runs from 0 to 32 in 16.16 fixed point: halving the 8.8 blue sample and
      // multiplying by 256 gives the start, and 256 / 32 = 8 scales the step. Blue from 8192 to
      // 16384 starts at 1048576, level 16, and steps by 32768, so the level reaches 17 after two
      // pixels. Halving comes before scaling; the other order could keep a bit that the span
      // drops.
      int32_t step = ((right.blue - left.blue) / 2) * 8;
      for (int i = 0; i < count; ++i) {
        unsigned level = static_cast<unsigned>((left.blue / 2) * 256 + step * (offset + i)) >> 16;
        uint16_t p = src[i];
        // Level 32 is full strength here, hence the shift by 5. There is no rounding term, and all
        // three channels use the one level taken from blue.
        unsigned b = ((p & f.blue) * level) >> 5, g = (((p & f.green) >> 5) * level) >> 5,
                 r = (((p & f.red) >> f.redShift) * level) >> 5;
        ASSERT_EQ(dst[i], b | g << 5 | r << f.redShift) << trial << " " << i;
      }
    }
  }
  // Level 64 over the whole run: every channel unchanged.
  TLightSample full = Sample(64 * 256, 0, 0);
  uint16_t src[3] = {0xFFFF, 0x8421, 0x1234}, dst[3];
  LightSpanGrey565(dst, src, &full, &full, 3, 0);
  EXPECT_EQ(std::vector<uint16_t>(dst, dst + 3), std::vector<uint16_t>(src, src + 3));
}

TEST(LightSpans, PickScaleSpanByLevel) {
  struct Case {
    int level, eighths;  // -1: null
  };
  // The expected choice is the nearest eighth of 64, with a tie going down: (level + 3) / 8. Level
  // 12 gives 15 / 8 = 1 and 13 gives 16 / 8 = 2. Levels from 61 up are nearest to the full eight
  // eighths and give null, so a caller has to check before calling the span.
  const Case cases[] = {{-3, 0}, {4, 0},  {5, 1},  {12, 1}, {13, 2},  {20, 2},
                        {21, 3}, {28, 3}, {29, 4}, {36, 4}, {37, 5},  {44, 5},
                        {45, 6}, {52, 6}, {53, 7}, {60, 7}, {61, -1}, {64, -1}};
  for (int is565 = 0; is565 < 2; ++is565) {
    // PickScaleSpan is given a level but no format, so the table must be filled for the wanted
    // format first.
    FillLightBlendTable(0, is565, 1);
    const unsigned h = is565 ? 0x7BEF : 0x3DEF, q = is565 ? 0x39E7 : 0x1CE7,
                   e = is565 ? 0x18E3 : 0x0C63;
    for (const Case& c : cases) {
      LightSpanFn span = PickScaleSpan(c.level);
      if (c.eighths < 0) {
        EXPECT_EQ(span, nullptr) << c.level;
        continue;
      }
      ASSERT_NE(span, nullptr) << c.level;
      plat::SeedRandom(static_cast<uint32_t>(c.level + 40));
      std::vector<uint16_t> src = RandomPixels(13, is565);
      alignas(8) uint16_t dst[14];
      span(dst + 1, src.data(), nullptr, nullptr, 13, 0);  // a destination off its 8-byte boundary
      for (int i = 0; i < 13; ++i) {
        unsigned p = src[i];
        // Each eighth has its own rounding, because the shifted parts are cut off separately. For
        // channel 31, three eighths is 7 + 3 = 10, but six eighths is 31 - 7 = 24, not 15 + 7 =
        // 22. The subtractions cannot borrow across fields, since each field takes away a part of
        // itself.
        const unsigned expected[8] = {0,
                                      (p >> 3) & e,
                                      (p >> 2) & q,
                                      ((p >> 2) & q) + ((p >> 3) & e),
                                      (p >> 1) & h,
                                      ((p >> 1) & h) + ((p >> 3) & e),
                                      p - ((p >> 2) & q),
                                      p - ((p >> 3) & e)};
        ASSERT_EQ(dst[1 + i], expected[c.eighths]) << "level " << c.level << " pixel " << i;
      }
    }
    uint16_t white = is565 ? 0xFFFF : 0x7FFF, out;
    PickScaleSpan(32)(&out, &white, nullptr, nullptr, 1, 0);
    EXPECT_EQ(out, is565 ? 0x7BEF : 0x3DEF);
  }
}

// The reference mist span: one level for all channels, value = (expanded - mist) x level + 64 x
// mist in 16 bits, no rounding term.
uint16_t MistPixel(const Layout& f, uint16_t p, unsigned level, const TMistColour& mist) {
  // The formula equals value x level + mist x (64 - level), so level 64 gives the pixel back and
  // level 0 the mist colour. For a 5-bit 31 (248), mist 40 and level 32: 208 x 32 + 2560 = 9216,
  // and 9216 >> 9 = 18, the middle of the two.
  auto channel = [&](unsigned value, int bits, unsigned target) {
    unsigned mixed =
        static_cast<uint16_t>((static_cast<int>(value << (8 - bits)) - static_cast<int>(target)) *
                                  static_cast<int>(level) +
                              64 * static_cast<int>(target));
    return (mixed >> (bits == 6 ? 8 : 9)) & ((1u << bits) - 1);
  };
  return static_cast<uint16_t>(channel(p & f.blue, 5, mist.blue) |
                               channel((p & f.green) >> 5, f.greenBits, mist.green) << 5 |
                               channel((p & f.red) >> f.redShift, 5, mist.red) << f.redShift);
}

TEST(MistSpans, MatchTheReferenceAndTheirEnds) {
  // The spans read the mist colour from a global, so it is saved here and put back at the end to
  // keep later tests independent of this one.
  const TMistColour saved = gMistColour;
  plat::SeedRandom(13);
  for (const Layout& f : {k565, k555}) {
    MistSpanFn mist = f.is565 ? MistSpan565 : MistSpan555;
    MistSpanFn fill = f.is565 ? MistFillSpan565 : MistFillSpan555;
    for (const TMistColour colour : {TMistColour{255, 255, 255, 0}, TMistColour{40, 200, 120, 0}}) {
      gMistColour = colour;
      for (int trial = 0; trial < 300; ++trial) {
        int count = 1 + plat::Random() % 32, offset = plat::Random() % (33 - count);
        int misalign = plat::Random() % 4;
        int left = RandomLevel(), right = RandomLevel();
        alignas(8) uint16_t src[36];
        std::vector<uint16_t> pixels = RandomPixels(36, f.is565);
        std::copy(pixels.begin(), pixels.end(), src);
        std::vector<uint16_t> dst(count), filled(count);
        mist(dst.data(), src + misalign, left, right, count, offset);
        // The fill span takes no source: its pixels must equal misted black, which is why the
        // reference below is called with pixel 0.
        fill(filled.data(), nullptr, left, right, count, offset);
        int step = (right - left) / 32;
        for (int i = 0; i < count; ++i) {
          unsigned level = static_cast<uint16_t>(left + step * (offset + i)) >> 8;
          ASSERT_EQ(dst[i], MistPixel(f, src[misalign + i], level, colour)) << trial << " " << i;
          ASSERT_EQ(filled[i], MistPixel(f, 0, level, colour)) << trial << " " << i;
        }
      }
    }
    // The default mist colour is expected to act as white: at level 0, 255 x 64 = 16320 fills a
    // 5-bit field with 31 and a 6-bit one with 63.
    gMistColour = TMistColour{};
    uint16_t src[3] = {0x0000, 0x1234, 0x4321}, dst[3];
    mist(dst, src, 0, 0, 3, 0);
    for (uint16_t p : dst) EXPECT_EQ(p, f.is565 ? 0xFFFF : 0x7FFF);
    mist(dst, src, 64 * 256, 64 * 256, 3, 0);
    EXPECT_EQ(std::vector<uint16_t>(dst, dst + 3), std::vector<uint16_t>(src, src + 3));
    fill(dst, nullptr, 64 * 256, 64 * 256, 3, 0);
    for (uint16_t p : dst) EXPECT_EQ(p, 0);
    fill(dst, nullptr, 0, 0, 3, 0);
    for (uint16_t p : dst) EXPECT_EQ(p, f.is565 ? 0xFFFF : 0x7FFF);
  }
  gMistColour = saved;
}

// The spans' SSE2 lanes against the plain code, over every 16-bit sample, every slot, format,
// mode, run length, offset and source alignment (offsets past the cell's end too, where the
// level steps saturate), and the mist spans.
TEST(LightSpans, VectorPathsMatchThePlainCode) {
  plat::SeedRandom(29);
  auto level = [] { return static_cast<int16_t>(plat::Random() * 2 - 32768 + plat::Random() % 2); };
  // The same work runs twice on the same inputs, first with the vector code switched off and then
  // on. The random inputs must therefore be drawn before the lambda is passed in, not inside it.
  // The features are left switched on afterwards.
  auto both = [](auto span) {
    LimitCpuFeatures(false);
    std::vector<uint16_t> plain = span();
    LimitCpuFeatures(true);
    return std::make_pair(plain, span());
  };
  for (const Layout& f : {k565, k555})
    for (int mode = 0; mode < 2; ++mode) {
      FillLightBlendTable(mode, f.is565, 1);
      for (int slot = 0; slot < 7; ++slot)
        for (int count = 1; count <= 32; ++count)
          for (int misalign = 0; misalign < 4; ++misalign) {
            alignas(8) uint16_t src[40];
            std::vector<uint16_t> pixels = RandomPixels(36, f.is565);
            std::copy(pixels.begin(), pixels.end(), src);
            // The offset is not tied to the count here, so a run may reach column 31 + 31 = 62.
            // The samples span the full signed range as well, so no reference formula is used: the
            // plain code defines the result.
            const int offset = plat::Random() % 32;
            const TLightSample left = Sample(level(), level(), level());
            const TLightSample right = Sample(level(), level(), level());
            auto [plain, vector] = both([&] {
              std::vector<uint16_t> dst(count, 0xABCD);
              gLightBlendTable.spans[slot](dst.data(), src + misalign, &left, &right, count,
                                           offset);
              return dst;
            });
            ASSERT_EQ(vector, plain) << "565 " << f.is565 << " mode " << mode << " slot " << slot
                                     << " count " << count << " source +" << misalign * 2;
          }
      MistSpanFn mist = f.is565 ? MistSpan565 : MistSpan555;
      MistSpanFn fill = f.is565 ? MistFillSpan565 : MistFillSpan555;
      for (int trial = 0; trial < 500; ++trial) {
        const int count = 1 + plat::Random() % 32, offset = plat::Random() % 32;
        const int left = level(), right = level();
        std::vector<uint16_t> src = RandomPixels(count, f.is565);
        auto [plain, vector] = both([&] {
          std::vector<uint16_t> dst(count), filled(count);
          mist(dst.data(), src.data(), left, right, count, offset);
          fill(filled.data(), nullptr, left, right, count, offset);
          // The filled run is appended to the misted one, so a single comparison covers both
          // spans.
          dst.insert(dst.end(), filled.begin(), filled.end());
          return dst;
        });
        ASSERT_EQ(vector, plain) << "565 " << f.is565 << " trial " << trial;
      }
    }
  LimitCpuFeatures(true);
}


// A cell row's pixels lit in one go (the colour span of slot 0, and the mist span) against the
// plain span of each pixel at its column in the cell: every count of a row's pixels, rows whose
// pixels start at any column or skip columns (a row of several runs), sources at every 2-byte
// alignment, samples over the whole 16-bit range, with SSE2 alone and with AVX2; without SSE2
// false, nothing written.
TEST(LightSpans, CellRowsLitInOneGoMatchThePlainSpans) {
  plat::SeedRandom(31);
  auto level = [] { return static_cast<int16_t>(plat::Random() * 2 - 32768 + plat::Random() % 2); };
  const TMistColour saved = gMistColour;
  gMistColour = {40, 200, 120};
  struct Cpu {
    bool sse2, avx2;
    const char* name;
  };
  const Cpu cpus[] = {{true, false, "sse2"}, {true, true, "avx2"}};
  for (const Layout& f : {k565, k555}) {
    FillLightBlendTable(0, f.is565, 1);
    for (bool mist : {false, true})
      for (int count = 1; count <= 32; ++count)
        for (int misalign = 0; misalign < 4; ++misalign)
          for (int gaps = 0; gaps < 3; ++gaps) {
            // Columns rising from a start; with gaps, some columns skipped between pieces.
            std::vector<uint8_t> columns;
            // Without gaps the row is contiguous and ends at column 31, the cell's last. With gaps
            // it starts early enough that count columns still fit.
            const int start = gaps == 0 ? 32 - count : plat::Random() % (33 - count);
            // About one column in four is skipped, until the columns left are just enough for the
            // pixels still needed; from there each one is taken. With 10 wanted and 7 chosen at
            // column 29, the 3 remaining columns are all used, so the row always gets its exact
            // count.
            for (int c = start; c < 32 && static_cast<int>(columns.size()) < count; ++c)
              if (gaps == 0 || plat::Random() % 4 != 0 ||
                  32 - c <= count - static_cast<int>(columns.size()))
                columns.push_back(static_cast<uint8_t>(c));
            ASSERT_EQ(static_cast<int>(columns.size()), count);
            alignas(8) uint16_t src[40];
            std::vector<uint16_t> pixels = RandomPixels(36, f.is565);
            std::copy(pixels.begin(), pixels.end(), src);
            const uint16_t* from = src + misalign;
            const TLightSample left = Sample(level(), level(), level());
            const TLightSample right = Sample(level(), level(), level());
            LimitCpuFeatures(false);
            std::vector<uint16_t> want(count);
            // Each pixel is lit as a run of one, with its column as the offset. That is a valid
            // reference because slot 0 has no neutral channel, so splitting a run does not change
            // its pixels.
            for (int i = 0; i < count; ++i) {
              if (mist)
                (f.is565 ? MistSpan565 : MistSpan555)(&want[i], from + i, left.blue, right.blue, 1,
                                                      columns[i]);
              else
                gLightBlendTable.spans[0](&want[i], from + i, &left, &right, 1, columns[i]);
            }
            for (const Cpu& cpu : cpus) {
              LimitCpuFeatures(cpu.sse2, cpu.avx2);
              std::vector<uint16_t> got(count, 0xABCD);
              // The mist functions take just the blue levels of the two samples, as the mist spans
              // above do, while the colour functions take whole samples.
              const bool done =
                  mist ? (f.is565 ? MistCellPixels565 : MistCellPixels555)(
                             got.data(), from, columns.data(), count, left.blue, right.blue)
                       : (f.is565 ? LightCellPixels565 : LightCellPixels555)(
                             got.data(), from, columns.data(), count, left, right);
              const std::string where = std::string(cpu.name) + " 565 " +
                                        std::to_string(f.is565) + " mist " +
                                        std::to_string(mist) + " count " + std::to_string(count) +
                                        " source +" + std::to_string(misalign * 2) + " gaps " +
                                        std::to_string(gaps);
              ASSERT_TRUE(done) << where;
              ASSERT_EQ(got, want) << where;
            }
          }
  }
  // Without SSE2 a row is never lit in one go.
  LimitCpuFeatures(false);
  uint16_t one = 0x1234, out = 0;
  const uint8_t column = 0;
  EXPECT_FALSE(LightCellPixels565(&out, &one, &column, 1, Sample(0, 0, 0), Sample(0, 0, 0)));
  EXPECT_FALSE(MistCellPixels565(&out, &one, &column, 1, 0, 0));
  EXPECT_EQ(out, 0);
  LimitCpuFeatures(true);
  gMistColour = saved;
}

// A whole cell's rows lit in one go against each row's pixels lit by the plain span at their
// columns, between the row samples its corners give: cells of 1 to 32 rows, rows of no pixels to
// 32 (some skipping columns), corner levels 0-63 and beyond, colour and mist, both formats,
// SSE2 alone and with AVX2; without SSE2 false, nothing written.
TEST(LightSpans, CellsLitInOneGoMatchThePlainSpans) {
  plat::SeedRandom(37);
  const TMistColour saved = gMistColour;
  gMistColour = {250, 8, 99};
  struct Cpu {
    bool sse2, avx2;
    const char* name;
  };
  const Cpu cpus[] = {{false, false, "plain"}, {true, false, "sse2"}, {true, true, "avx2"}};
  for (const Layout& f : {k565, k555}) {
    FillLightBlendTable(0, f.is565, 1);
    for (bool mist : {false, true})
      for (int trial = 0; trial < 60; ++trial) {
        // The first 32 trials go through the row counts 1 to 32 in order; the other 28 draw one at
        // random.
        const int rowCount = trial < 32 ? trial + 1 : 1 + plat::Random() % 32;
        const int most = trial % 3 == 0 ? 63 : 127;
        TLightSample corners[4];
        for (TLightSample& c : corners)
          c = Sample(plat::Random() % (most + 1), plat::Random() % (most + 1),
                     plat::Random() % (most + 1));
        const TLightSample* const at[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
        // Each row's pixels: their columns (rising, some skipped) and their source.
        std::vector<std::vector<uint8_t>> columns(static_cast<size_t>(rowCount));
        std::vector<std::vector<uint16_t>> sources;
        for (auto& row : columns) {
          // One row in three keeps each column from its start on; the others drop about one column
          // in five. One row in eight is then emptied, so a cell also contains rows without
          // pixels.
          const int skip = plat::Random() % 3;  // 0: every column
          for (int c = plat::Random() % 4 == 0 ? plat::Random() % 32 : 0; c < 32; ++c)
            if (skip == 0 || plat::Random() % 5 != 0) row.push_back(static_cast<uint8_t>(c));
          if (plat::Random() % 8 == 0) row.clear();
          // The source has one pixel more than the row because reading starts at its second pixel.
          sources.push_back(RandomPixels(static_cast<int>(row.size()) + 1, f.is565));
        }
        std::vector<std::vector<uint16_t>> want;
        LimitCpuFeatures(false);
        for (int j = 0; j < rowCount; ++j) {
          // Corners 0 and 2 give the left sample of a row and corners 1 and 3 the right one: first
          // down the cell's two sides by row, then across by column. The cell functions must
          // reproduce this order, since the rounding at each stage affects the pixels.
          const TLightSample left = BlockRowSample(corners[0], corners[2], j);
          const TLightSample right = BlockRowSample(corners[1], corners[3], j);
          std::vector<uint16_t> out(columns[j].size());
          for (size_t i = 0; i < out.size(); ++i) {
            const uint16_t* from = sources[j].data() + 1 + i;  // odd alignment
            if (mist)
              (f.is565 ? MistSpan565 : MistSpan555)(&out[i], from, left.blue, right.blue, 1,
                                                    columns[j][i]);
            else
              gLightBlendTable.spans[0](&out[i], from, &left, &right, 1, columns[j][i]);
          }
          want.push_back(out);
        }
        for (const Cpu& cpu : cpus) {
          LimitCpuFeatures(cpu.sse2, cpu.avx2);
          std::vector<std::vector<uint16_t>> got;
          std::vector<TCellRow> rows;
          for (int j = 0; j < rowCount; ++j) got.emplace_back(columns[j].size(), 0xABCD);
          // The rows hold bare pointers into got, sources and columns, so those vectors must stay
          // alive and unresized until the call returns.
          for (int j = 0; j < rowCount; ++j)
            rows.push_back({got[j].data(), sources[j].data() + 1, columns[j].data(),
                            static_cast<int>(columns[j].size())});
          const bool done = (f.is565 ? LightCellRows565 : LightCellRows555)(rows.data(), rowCount,
                                                                           at, mist);
          const std::string where = std::string(cpu.name) + " 565 " + std::to_string(f.is565) +
                                    " mist " + std::to_string(mist) + " trial " +
                                    std::to_string(trial);
          // The result tells whether the cell was lit at all. On false the caller still has to
          // light the rows itself, and the destination must be untouched, which the 0xABCD fill
          // shows.
          ASSERT_EQ(done, cpu.sse2) << where;
          for (int j = 0; j < rowCount; ++j)
            ASSERT_EQ(got[j], cpu.sse2 ? want[j] : std::vector<uint16_t>(columns[j].size(), 0xABCD))
                << where << " row " << j;
        }
      }
  }
  LimitCpuFeatures(true);
  gMistColour = saved;
}

}  // namespace
