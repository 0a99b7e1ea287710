// Run-length blitters: each family against a naive per-pixel reference over placements that
// cross every clipping edge, in both pixel formats with extra pixels per row; and exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "render/cpu_features.h"
#include "render/light_blend.h"
#include "render/rle_blit.h"
#include "render/rle_sprite.h"

namespace {

// The blitters take the visible width and the extra pixels per row as separate arguments, while
// the reference code indexes rows with kPitch = 45. Columns 40 to 44 of a row are therefore the
// extra pixels. Whole buffers are compared, so a write into those columns fails a test just as a
// wrong visible pixel does.
constexpr int kW = 40, kH = 30, kE = 5, kPitch = kW + kE;

// A dense picture: 0 is transparent (32-bit: alpha 0).
struct TPicture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  // Row-major and without a bounds check: callers keep c below w and r below h. A zero return is
  // what the run walk takes as a gap, so a visible pixel must never be stored as 0.
  uint32_t At(int c, int r) const { return px[static_cast<size_t>(r) * w + c]; }
};

// Runs of every length 1 to 6 and longer, odd and even, rows wholly transparent, opaque first
// and last columns.
TPicture MakePicture(int w, int h, uint32_t seed, bool wide) {
  // Restarting the shared generator here makes the picture depend on its arguments alone.
  // RandomBuffer restarts it as well, so the order in which pictures and buffers are made does not
  // change their contents.
  plat::SeedRandom(seed);
  TPicture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0)};
  for (int r = 0; r < h; ++r) {
    // Rows 2, 6, 10 and so on stay zero from the initial fill, which makes a blitter step over
    // lines that have no run at all.
    if (r % 4 == 2) continue;
    for (int c = 0; c < w; ++c) {
      // Gaps can occur only at every fifth column, and about half of those stay filled. In row 0
      // the candidates are columns 3, 8 and so on: if 3 is filled and 8 is not, the first run is 8
      // pixels long. The random number is drawn only at a candidate column.
      if ((c + r) % 5 == 3 && plat::Random() % 2) continue;
      // Both forms are never 0, so a pixel meant to be visible cannot turn into a gap. The wide
      // form sets bit 24, which gives an alpha of at least 1; the 16-bit form doubles and adds 1,
      // so its lowest bit is set before the value is cut to 16 bits.
      uint32_t v = wide ? (static_cast<uint32_t>(plat::Random()) << 17 ^ plat::Random() << 2 ^
                           plat::Random()) |
                              0x01000000u
                        : static_cast<uint32_t>(plat::Random() * 2 + 1) & 0xFFFF;
      if (wide && (c + r) % 3 == 0) v = (v & 0x00FFFFFF) | 0xFF000000u;  // fully opaque
      p.px[static_cast<size_t>(r) * w + c] = v;
    }
  }
  return p;
}

// The 16-bit picture as the encoder got it (555 pixels kept below bit 15).
TPicture As16(TPicture p, int is565) {
  // For 555 bit 15 is cleared, and a value such as 0x8000, which would become 0 and thus
  // transparent, is replaced by 1. Gaps and visible pixels therefore stay the same in both
  // formats. For 565 the picture passes through unchanged.
  for (uint32_t& v : p.px)
    if (v && !is565) v = (v & 0x7FFF) ? v & 0x7FFF : 1;
  return p;
}
TRleSpritePtr Encode16(const TPicture& p, int is565) {
  // The same conversion is applied here as in the tests that call As16 for their reference
  // picture. If only one side were converted, 555 cases would differ in bit 15 even with a correct
  // blitter.
  TPicture q = As16(p, is565);
  std::vector<uint16_t> v(q.px.begin(), q.px.end());
  return TRleSpritePtr(EncodeRleSprite(v.data(), p.w, p.h));
}
TRleSpritePtr Encode32(const TPicture& p) {
  // Four bytes per pixel, copied in the machine's own byte order. On a little-endian processor
  // that puts blue first and alpha last, matching the shifts in AlphaPixel.
  std::vector<uint8_t> v(p.px.size() * 4);
  std::memcpy(v.data(), p.px.data(), v.size());
  return TRleSpritePtr(EncodeRleSprite32(v.data(), p.w, p.h));
}

// The default size is 45 x 30 = 1350 values, extra pixels included. Equal seeds give equal
// contents, and different seeds keep the destination from resembling the picture by accident.
std::vector<uint16_t> RandomBuffer(uint32_t seed, int size = kPitch * kH) {
  plat::SeedRandom(seed);
  std::vector<uint16_t> b(static_cast<size_t>(size));
  for (uint16_t& v : b) v = static_cast<uint16_t>(plat::Random() * 2 + (plat::Random() & 1));
  return b;
}

// Half-open: columns L to R - 1 and rows T to B - 1 are inside, so a rectangle with L equal to R
// holds nothing. Some blitter calls pass -1 for R and B instead; this struct always holds the real
// edges, because the reference compares against them directly.
struct TClip {
  int L, T, R, B;
};

// Where the reference puts things.
struct TPlace {
  int x, y;
  bool mirrored, flipped, squashed;
};

// One visible pixel of a drawn run piece, in source order.
struct TDot {
  // The source value is carried unblended and X, Y are buffer coordinates already inside the clip,
  // so a consumer can index the buffer without checking again.
  uint32_t s;
  int X, Y;
};

// Every drawn row's runs, cut to the clip, each piece in the order of its source pixels.
void ForEachPiece(const TPicture& p, TPlace pl, TClip c,
                  const std::function<void(const std::vector<TDot>&)>& piece) {
  // Squashed drawing halves the height with integer division: 11 rows give 5, and a single row
  // gives none.
  int rows = pl.squashed ? p.h / 2 : p.h;
  for (int j = 0; j < rows; ++j) {
    // Squashed pictures take every second source row, counted from the end where drawing starts.
    // With 11 rows that is 0, 2, 4, 6, 8 as stored and 10, 8, 6, 4, 2 flipped, so the two
    // orientations start from different ends but still cover the same number of lines.
    int r = pl.squashed ? (pl.flipped ? p.h - 1 - 2 * j : 2 * j) : (pl.flipped ? p.h - 1 - j : j);
    int Y = (pl.squashed ? pl.y + p.h / 2 : pl.y) + j;
    // The shift to the right shrinks by one every two drawn lines and stops at 0. For 11 rows it
    // is 2, 2, 1, 1, 0. It is added after mirroring, so a mirrored picture leans the same way as a
    // stored one.
    int skew = pl.squashed ? std::max(0, p.h / 4 - j / 2) : 0;
    for (int c0 = 0; c0 < p.w;) {
      if (!p.At(c0, r)) {
        ++c0;
        continue;
      }
      // The run is found in the unclipped source row first and cut afterwards. Clipping can
      // therefore shorten a run but never join two runs, which matters to the pairing in
      // ReferenceHalf.
      int c1 = c0;
      while (c1 < p.w && p.At(c1, r)) ++c1;
      std::vector<TDot> dots;
      for (int col = c0; col < c1; ++col) {
        // Mirrored, source column 0 lands at x + w - 1 and X falls as col rises. The dots still
        // follow the source order, so the first dot of a mirrored piece is its rightmost visible
        // pixel.
        int X = pl.x + skew + (pl.mirrored ? p.w - 1 - col : col);
        if (X >= c.L && X < c.R && Y >= c.T && Y < c.B) dots.push_back({p.At(col, r), X, Y});
      }
      // A run that the clip removes completely is not reported, so the callback can rely on at
      // least one dot.
      if (!dots.empty()) piece(dots);
      c0 = c1;
    }
  }
}

using TPixelFn = std::function<uint16_t(uint32_t s, uint16_t d, int X, int Y)>;
// T is uint16_t for pixels and int16_t for coordinates. The function always sees and returns the
// 16-bit pattern, and the cast back restores the sign: -1234 travels as 0xFB2E and is stored as
// -1234 again.
template <class T>
void ReferencePerPixel(std::vector<T>& buffer, const TPicture& p, TPlace pl, TClip c,
                       const TPixelFn& fn) {
  ForEachPiece(p, pl, c, [&](const std::vector<TDot>& dots) {
    for (const TDot& d : dots) {
      // The row length is fixed to kPitch, so this works only on buffers of that layout and with
      // clips inside kW x kH. Tests with other buffer sizes compute their expected pixels
      // themselves.
      T& at = buffer[static_cast<size_t>(d.Y) * kPitch + d.X];
      at = static_cast<T>(fn(d.s, static_cast<uint16_t>(at), d.X, d.Y));
    }
  });
}

// Placements: inside, over each edge, the corners, and just outside each side.
struct TSpot {
  const char* name;
  int x, y;
};
// For a 13 x 9 picture the right edge spot is x = 28 and loses one column, the bottom edge spot is
// y = 23 and loses two rows, and the far left spot at x = -12 shows one column. The names fit
// small pictures: one 37 wide at the inside spot ends at column 46 and is cut on the right.
std::vector<TSpot> Spots(int w, int h) {
  return {{"inside", 9, 8},
          {"left edge", -3, 6},
          {"right edge", kW - w + 1, 7},
          {"top edge", 11, -3},
          {"bottom edge", 12, kH - h + 2},
          {"top left", -5, -4},
          {"bottom right", kW - 4, kH - 3},
          {"out left", -w, 4},
          {"out right", kW, 4},
          {"out top", 4, -h},
          {"out bottom", 4, kH},
          {"far left", -w + 1, 3}};
}

constexpr TClip kWhole{0, 0, kW, kH};
// Lies clear of all four buffer edges, so a blitter that clips only to the buffer and ignores the
// rectangle draws too much and is caught.
constexpr TClip kInner{7, 6, 27, 21};

struct TOrientation {
  const char* name;
  bool mirrored, flipped;
};
// The order is a contract with the tests: the arrays of member functions follow it, and index bits
// are used directly as flags, with o & 1 for mirrored and o & 2 for flipped. Reordering the
// entries would compare one orientation's blitter with another's reference.
constexpr TOrientation kOrientations[] = {{"as stored", false, false},
                                          {"mirrored", true, false},
                                          {"flipped", false, true},
                                          {"both", true, true}};

std::string Where(const char* family, const TOrientation& o, const TSpot& s, int is565,
                  const char* more = "") {
  return std::string(family) + ", " + o.name + ", " + s.name + (is565 ? ", 565" : ", 555") + more;
}

// Equal buffers, or the first pixel that differs.
template <class T>
::testing::AssertionResult Same(const std::vector<T>& got, const std::vector<T>& want) {
  // The loop below indexes both vectors up to the size of the first one, so unequal sizes have to
  // be turned away before it. In the message a column of 40 or more, for a buffer of kPitch
  // columns, points at the extra pixels.
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      return ::testing::AssertionFailure()
             << "pixel (" << i % kPitch << ", " << i / kPitch << "): got " << std::hex
             << static_cast<uint16_t>(got[i]) << ", want " << static_cast<uint16_t>(want[i])
             << std::dec;
  return ::testing::AssertionSuccess();
}

struct TMasks {
  uint16_t half, quarter;
};
// After a shift by one or two, the mask clears the bits that fell from one channel into the
// channel below. In 565, 0xFFFF >> 1 is 0x7FFF, and 0x7BEF removes the strays to leave 15, 31, 15.
// Two masked halves add up without a carry between channels: 0x7BEF + 0x7BEF = 0xF7DE.
TMasks MasksOf(int is565) { return is565 ? TMasks{0x7BEF, 0x39E7} : TMasks{0x3DEF, 0x1CE7}; }

class MmxFlag {
 public:
  // The old value is saved before the new one is written, and the destructor puts it back. That
  // also covers a failed ASSERT, which returns from the test in the middle of its loops, so later
  // tests do not inherit the forced path.
  explicit MmxFlag(int on) : saved_(gMmxFlag) { gMmxFlag = on; }
  ~MmxFlag() { gMmxFlag = saved_; }

 private:
  int saved_;
};

// --- copies

TEST(RleBlitters, CopiesMatchTheReference) {
  using TCopy = void (*)(uint16_t*, const TRleSprite*, int, int, int, int, int);
  const TCopy members[] = {DrawRleSprite, DrawRleSpriteMirrored, DrawRleSpriteFlipped,
                           DrawRleSpriteMirroredFlipped};
  TPicture p = MakePicture(13, 9, 3, false);
  for (int mmx = 0; mmx < 2; ++mmx) {
    MmxFlag flag(mmx);
    for (int is565 = 0; is565 < 2; ++is565) {
      TPicture q = As16(p, is565);
      TRleSpritePtr sprite = Encode16(p, is565);
      for (int o = 0; o < 4; ++o)
        for (const TSpot& spot : Spots(p.w, p.h)) {
          // Both buffers start from the same random contents, so the comparison also proves that
          // pixels under gaps, outside the clip and in the extra columns were left alone.
          std::vector<uint16_t> got = RandomBuffer(11), want = got;
          members[o](got.data(), sprite.get(), kW, kH, spot.x, spot.y, kE);
          ReferencePerPixel(
              want, q, {spot.x, spot.y, kOrientations[o].mirrored, kOrientations[o].flipped, false},
              kWhole, [](uint32_t s, uint16_t, int, int) { return uint16_t(s); });
          ASSERT_TRUE(Same(got, want))
              << Where("copy", kOrientations[o], spot, is565, mmx ? ", MMX" : ", plain");
        }
    }
  }
}

// --- 50 % blends clipped to the buffer, with the kept-pair rule

// The reference: odd first pixel singly, then pairs in source order; as stored a pair equal to
// the destination is kept, mirrored a pair whose halves equal the destination's halves.
void ReferenceHalf(std::vector<uint16_t>& buffer, const TPicture& p, TPlace pl, int is565) {
  TMasks m = MasksOf(is565);
  // Drops each channel's lowest bit, so values that differ only there have equal halves: 0x1234
  // and 0x1235 both give 0x091A. That is why the mirrored rule keeps more pairs than the exact
  // comparison does.
  auto half = [&](uint32_t v) { return static_cast<uint16_t>((v >> 1) & m.half); };
  ForEachPiece(p, pl, kWhole, [&](const std::vector<TDot>& dots) {
    auto at = [&](const TDot& d) -> uint16_t& {
      return buffer[static_cast<size_t>(d.Y) * kPitch + d.X];
    };
    // The decision covers the whole group: it is kept only if every pixel in it agrees, and one
    // differing pixel causes all of them to be blended. Keeping is visible in the result, because
    // blending 0xFFFF with an equal 0xFFFF would lower it to 0xF7DE.
    auto group = [&](size_t from, size_t count) {
      bool keep = true;
      for (size_t i = from; i < from + count; ++i)
        keep =
            keep && (pl.mirrored ? half(dots[i].s) == half(at(dots[i])) : dots[i].s == at(dots[i]));
      if (keep) return;
      for (size_t i = from; i < from + count; ++i)
        at(dots[i]) = static_cast<uint16_t>(half(dots[i].s) + half(at(dots[i])));
    };
    size_t i = 0;
    // The count is taken after clipping, so the same run can pair differently at a buffer edge.
    // Five visible dots form the groups 0, 1-2 and 3-4; a single dot is one group and the pair
    // loop does not run.
    if (dots.size() % 2) group(i++, 1);
    for (; i < dots.size(); i += 2) group(i, 2);
  });
}

TEST(RleBlitters, HalfBlendsMatchTheReference) {
  using THalf = void (*)(uint16_t*, const TRleSprite*, int, int, int, int, int, int);
  const THalf members[] = {DrawRleSpriteHalf, DrawRleSpriteHalfMirrored, DrawRleSpriteHalfFlipped,
                           DrawRleSpriteHalfMirroredFlipped};
  using TCopy = void (*)(uint16_t*, const TRleSprite*, int, int, int, int, int);
  const TCopy copies[] = {DrawRleSprite, DrawRleSpriteMirrored, DrawRleSpriteFlipped,
                          DrawRleSpriteMirroredFlipped};
  TPicture p = MakePicture(13, 9, 5, false);
  for (int is565 = 0; is565 < 2; ++is565) {
    TPicture q = As16(p, is565);
    TRleSpritePtr sprite = Encode16(p, is565);
    for (int o = 0; o < 4; ++o)
      for (const TSpot& spot : Spots(p.w, p.h)) {
        // The sprite itself under it, every third pixel changed (in its low bits only, every
        // sixth), so equal, half-equal and different pairs all occur.
        std::vector<uint16_t> got = RandomBuffer(13);
        copies[o](got.data(), sprite.get(), kW, kH, spot.x, spot.y, kE);
        // The step of 3 alternates between even and odd indexes. Odd ones flip bits 0, 5 and 11,
        // the lowest bit of each 565 channel, so in 565 the halves stay equal while the values
        // differ: the mirrored members see a match there and the others do not. Even ones get an
        // unrelated value.
        for (size_t i = 0; i < got.size(); i += 3)
          got[i] = static_cast<uint16_t>(i % 2 ? got[i] ^ 0x0821 : got[i] * 7 + 1);
        // Copied only after the destination is fully prepared and before the blitter runs, so both
        // sides start from the same mixture of equal and changed pixels.
        std::vector<uint16_t> want = got;
        members[o](got.data(), sprite.get(), kW, kH, is565, spot.x, spot.y, kE);
        ReferenceHalf(want, q,
                      {spot.x, spot.y, kOrientations[o].mirrored, kOrientations[o].flipped, false},
                      is565);
        ASSERT_TRUE(Same(got, want)) << Where("half", kOrientations[o], spot, is565);
      }
  }
}

// --- translucent members clipped to a rectangle, through the level selector

uint16_t BlendPixel(int percent, uint32_t s, uint16_t d, int is565) {
  // The percentage is the share of the source. No channel overflows or borrows, since a masked
  // quarter is never larger than its own channel and the two shares add up to at most the
  // channel's maximum. For 0xFFFF over 0, 25 gives 0x39E7 and 75 gives 0xFFFF - 0x39E7 = 0xC618.
  TMasks m = MasksOf(is565);
  if (percent == 50) return static_cast<uint16_t>(((s >> 1) & m.half) + ((d >> 1) & m.half));
  if (percent == 25)
    return static_cast<uint16_t>(((s >> 2) & m.quarter) + d - ((d >> 2) & m.quarter));
  return static_cast<uint16_t>(s - ((s >> 2) & m.quarter) + ((d >> 2) & m.quarter));
}

TEST(RleBlitters, TranslucentMembersMatchTheReference) {
  struct TLevel {
    int level, percent;
  };
  // Both ends of each band are listed: 32 to 95 blends 25 percent of the source, 96 to 159 blends
  // 50, and 160 to 255 blends 75. An edge moved by one level would pick a member whose pixels do
  // not match.
  const TLevel levels[] = {{32, 25}, {95, 25}, {96, 50}, {159, 50}, {160, 75}, {255, 75}};
  TPicture p = MakePicture(13, 9, 7, false);
  for (int is565 = 0; is565 < 2; ++is565) {
    TPicture q = As16(p, is565);
    TRleSpritePtr sprite = Encode16(p, is565);
    for (const TLevel& level : levels)
      for (int o = 0; o < 4; ++o)
        for (TClip clip : {kWhole, kInner})
          for (const TSpot& spot : Spots(p.w, p.h)) {
            // The selector settles only the level and the mirroring. Flipping is an argument of
            // the chosen member, so one function serves two of the four orientations.
            TTranslucentBlitter blit =
                GetTranslucentBlitter(level.level, kOrientations[o].mirrored);
            ASSERT_NE(blit, nullptr);
            std::vector<uint16_t> got = RandomBuffer(17), want = got;
            // A left edge of 0 identifies kWhole, as kInner starts at 7. That case is passed as 0,
            // 0, -1, -1 and must give the same result as the real edges 0, 0, 40, 30 that the
            // reference uses.
            bool whole = clip.L == 0;
            blit(got.data(), sprite.get(), kW, kH, is565, spot.x, spot.y, kE,
                 kOrientations[o].flipped, whole ? 0 : clip.L, whole ? 0 : clip.T,
                 whole ? -1 : clip.R, whole ? -1 : clip.B);
            ReferencePerPixel(
                want, q,
                {spot.x, spot.y, kOrientations[o].mirrored, kOrientations[o].flipped, false}, clip,
                [&](uint32_t s, uint16_t d, int, int) {
                  return BlendPixel(level.percent, s, d, is565);
                });
            ASSERT_TRUE(Same(got, want)) << Where("translucent", kOrientations[o], spot, is565,
                                                  whole ? ", whole buffer" : ", inner rectangle")
                                         << " level " << level.level;
          }
  }
}

TEST(RleBlitters, TranslucencyLevelsPickTheirMember) {
  // Below level 32 there is no member and the result is null, so a caller has to check before
  // calling through it.
  EXPECT_EQ(GetTranslucentBlitter(0, 0), nullptr);
  EXPECT_EQ(GetTranslucentBlitter(31, 1), nullptr);
  EXPECT_EQ(GetTranslucentBlitter(32, 0), &DrawRleSpriteBlend25);
  EXPECT_EQ(GetTranslucentBlitter(32, 1), &DrawRleSpriteBlend25Mirrored);
  EXPECT_EQ(GetTranslucentBlitter(96, 0), &DrawRleSpriteBlend50);
  EXPECT_EQ(GetTranslucentBlitter(159, 1), &DrawRleSpriteBlend50Mirrored);
  EXPECT_EQ(GetTranslucentBlitter(160, 0), &DrawRleSpriteBlend75);
  EXPECT_EQ(GetTranslucentBlitter(255, 1), &DrawRleSpriteBlend75Mirrored);
}

// --- alpha blend of 32-bit images

uint16_t AlphaPixel(uint32_t s, uint16_t d, int is565, bool mmx) {
  // Channels are widened to 8 bits by shifting alone, so 31 becomes 248 and not 255. Weights are
  // out of 256 while alpha ends at 255, so an opaque pixel is not an exact copy at 8 bits: 255
  // over 0 gives 254, which still shifts down to 31.
  int a = static_cast<int>(s >> 24);
  auto mix = [&](int c, int src) {
    // The MMX form adds 128 and so rounds to the nearest value. In the plain form src - c may be
    // negative, and the right shift then rounds down: from 248 towards 0 at alpha 1 it is -248 >>
    // 8 = -1, giving 247.
    return mmx ? (c * (256 - a) + src * a + 128) >> 8 : c + (((src - c) * a) >> 8);
  };
  int sb = s & 0xFF, sg = (s >> 8) & 0xFF, sr = (s >> 16) & 0xFF;
  if (is565) {
    int r = mix((d >> 11) << 3, sr) >> 3, g = mix(((d >> 5) & 63) << 2, sg) >> 2;
    int b = mix((d & 31) << 3, sb) >> 3;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
  }
  // Red needs the mask here because bit 15 of a 555 destination is not part of it. The result
  // always has bit 15 clear.
  int r = mix(((d >> 10) & 31) << 3, sr) >> 3, g = mix(((d >> 5) & 31) << 3, sg) >> 3;
  int b = mix((d & 31) << 3, sb) >> 3;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

TEST(RleBlitters, AlphaBlendsMatchTheReference) {
  TPicture p = MakePicture(13, 9, 9, true);
  TRleSpritePtr sprite = Encode32(p);
  ASSERT_NE(sprite, nullptr);
  TOrientation asStored = kOrientations[0];
  for (int mmx = 0; mmx < 2; ++mmx) {
    MmxFlag flag(mmx);
    for (int is565 = 0; is565 < 2; ++is565)
      for (const TSpot& spot : Spots(p.w, p.h)) {
        std::vector<uint16_t> got = RandomBuffer(19), want = got;
        // Bit 15 is cleared in the 555 destination because the reference result never has it set.
        // The copy to want has to be repeated after this, or the pixels nobody draws would differ.
        if (!is565)
          for (uint16_t& v : got) v &= 0x7FFF;
        want = got;
        DrawRleSpriteAlpha(got.data(), sprite.get(), kW, kH, is565, spot.x, spot.y, kE);
        ReferencePerPixel(
            want, p, {spot.x, spot.y, false, false, false}, kWhole,
            [&](uint32_t s, uint16_t d, int, int) { return AlphaPixel(s, d, is565, mmx != 0); });
        ASSERT_TRUE(Same(got, want))
            << Where("alpha", asStored, spot, is565, mmx ? ", MMX" : ", plain");
      }
  }
}

TEST(RleBlitters, AlphaRoundingDiffersByPath) {
  // White at alpha 128 over black: the MMX path rounds, the plain one rounds down.
  const uint32_t pixel = 0x80FFFFFFu;  // alpha 128, white
  TRleSpritePtr sprite(EncodeRleSprite32(reinterpret_cast<const uint8_t*>(&pixel), 1, 1));
  uint16_t mmx = 0, plain = 0;
  {
    MmxFlag flag(1);
    DrawRleSpriteAlpha(&mmx, sprite.get(), 1, 1, 1, 0, 0, 0);
  }
  {
    MmxFlag flag(0);
    DrawRleSpriteAlpha(&plain, sprite.get(), 1, 1, 1, 0, 0, 0);
  }
  // MMX: (255 x 128 + 128) >> 8 = 128 -> red 16, green 32, blue 16.
  EXPECT_EQ(mmx, (16 << 11) | (32 << 5) | 16);
  // Plain: (255 x 128) >> 8 = 127 -> red 15, green 31, blue 15.
  EXPECT_EQ(plain, (15 << 11) | (31 << 5) | 15);
}

// --- shape members: silhouette and lighten, also over a shape-only image

uint16_t LightenPixel(uint16_t d, int is565) {
  // Each channel is raised and limited separately, so a full channel cannot carry into the one
  // above. Green gets 7 in 565, where it has 6 bits, and 3 in 555. Black becomes 3 << 11 | 7 << 5
  // | 3 = 0x18E3 in 565.
  if (is565)
    return static_cast<uint16_t>(std::min((d >> 11) + 3, 31) << 11 |
                                 std::min(((d >> 5) & 63) + 7, 63) << 5 |
                                 std::min((d & 31) + 3, 31));
  return static_cast<uint16_t>(std::min(((d >> 10) & 31) + 3, 31) << 10 |
                               std::min(((d >> 5) & 31) + 3, 31) << 5 | std::min((d & 31) + 3, 31));
}

TEST(RleBlitters, ShapeMembersMatchTheReference) {
  TPicture p = MakePicture(13, 9, 21, false);
  // One encoding serves both formats, because the silhouette and lighten members use which pixels
  // are covered and not their values.
  TRleSpritePtr sprite = Encode16(p, 1);
  TPicture full{7, 5, std::vector<uint32_t>(35, 1)};
  TRleSpritePtr shapeOnly(NewRleSprite(nullptr, 7, 5, 0));
  struct TShape {
    const char* name;
    const TPicture* picture;
    const TRleSprite* sprite;
  };
  const TShape shapes[] = {{"encoded", &p, sprite.get()}, {"shape only", &full, shapeOnly.get()}};
  for (int mmx = 0; mmx < 2; ++mmx) {
    MmxFlag flag(mmx);
    for (const TShape& shape : shapes)
      for (int is565 = 0; is565 < 2; ++is565)
        for (const TSpot& spot : Spots(shape.picture->w, shape.picture->h)) {
          std::vector<uint16_t> got = RandomBuffer(23), want = got;
          DrawRleSilhouette(got.data(), shape.sprite, kW, kH, spot.x, spot.y, kE);
          ReferencePerPixel(want, *shape.picture, {spot.x, spot.y, false, false, false}, kWhole,
                            [](uint32_t, uint16_t, int, int) { return uint16_t{0}; });
          ASSERT_TRUE(Same(got, want))
              << Where("silhouette", kOrientations[0], spot, is565) << ", " << shape.name;
          got = RandomBuffer(29);
          if (!is565)
            for (uint16_t& v : got) v &= 0x7FFF;
          want = got;
          (is565 ? LightenRleSprite565 : LightenRleSprite555)(got.data(), shape.sprite, kW, kH,
                                                              spot.x, spot.y, kE);
          ReferencePerPixel(want, *shape.picture, {spot.x, spot.y, false, false, false}, kWhole,
                            [&](uint32_t, uint16_t d, int, int) { return LightenPixel(d, is565); });
          ASSERT_TRUE(Same(got, want))
              << Where("lighten", kOrientations[0], spot, is565) << ", " << shape.name;
        }
  }
}

TEST(RleBlitters, PixelMembersDrawNothingOfAShapeOnlyImage) {
  TRleSpritePtr shapeOnly(NewRleSprite(nullptr, 7, 5, 0));
  std::vector<uint16_t> got = RandomBuffer(31), want = got;
  // At 3, 3 the 7 x 5 image lies wholly inside the buffer, so an unchanged buffer can only come
  // from the missing pixels and not from clipping.
  DrawRleSprite(got.data(), shapeOnly.get(), kW, kH, 3, 3, kE);
  DrawRleSpriteMirrored(got.data(), shapeOnly.get(), kW, kH, 3, 3, kE);
  DrawRleSpriteHalf(got.data(), shapeOnly.get(), kW, kH, 1, 3, 3, kE);
  DrawRleSpriteBlend75(got.data(), shapeOnly.get(), kW, kH, 1, 3, 3, kE, 0, 0, 0, -1, -1);
  EXPECT_EQ(got, want);
}

// --- members against a background cell, with the squashed option

constexpr int kBgX = 6, kBgY = 3;  // the cell's top-left in the buffer (kW x kH is inside it)

TEST(RleBlitters, BackgroundMembersMatchTheReference) {
  using TOver = void (*)(uint16_t*, const TRleSprite*, int, int, const uint16_t*, int, int, int,
                         int, int, int, int, int, int, int, int);
  using TShadow = void (*)(uint16_t*, const TRleSprite*, int, int, const uint16_t*, int, int, int,
                           int, int, int, int, int, int, int, int, int);
  const TOver overs[] = {DrawRleSpriteOverBackground, DrawRleSpriteOverBackgroundMirrored,
                         DrawRleSpriteOverBackgroundFlipped,
                         DrawRleSpriteOverBackgroundMirroredFlipped};
  const TShadow shadows[] = {DrawRleShadow, DrawRleShadowMirrored, DrawRleShadowFlipped,
                             DrawRleShadowMirroredFlipped};
  TPicture p = MakePicture(13, 11, 37, false);
  std::vector<uint16_t> cell = RandomBuffer(41, 64 * 64);
  // The cell covers buffer columns 6-69 and rows 3-66: clipping at L = 6 and T = 3 comes from it.
  const TClip cellClip{kBgX, kBgY, kW, kH};
  const TClip inner{9, 7, 30, 24};
  for (int mmx = 0; mmx < 2; ++mmx) {
    MmxFlag flag(mmx);
    for (int is565 = 0; is565 < 2; ++is565) {
      TPicture q = As16(p, is565);
      TRleSpritePtr sprite = Encode16(p, is565);
      TMasks m = MasksOf(is565);
      for (int squashed = 0; squashed < 2; ++squashed)
        for (int o = 0; o < 4; ++o)
          for (TClip clip : {cellClip, inner})
            for (const TSpot& spot : Spots(p.w, p.h)) {
              TPlace place{spot.x, spot.y, kOrientations[o].mirrored, kOrientations[o].flipped,
                           squashed != 0};
              std::string more = std::string(squashed ? ", squashed" : "") +
                                 (clip.L == kBgX ? ", cell" : ", inner") +
                                 (mmx ? ", MMX" : ", plain");
              // Looks up the 64 x 64 cell by buffer coordinates; buffer pixel (6, 3) is entry 0.
              // It has no check, so it is valid only where X is at least 6 and Y at least 3, which
              // both clips ensure.
              auto under = [&](int X, int Y) { return cell[(Y - kBgY) * 64 + (X - kBgX)]; };
              // For the cell clip the members receive 0, 0, -1, -1 and have to work out the limits
              // 6 and 3 from the cell's position themselves. Passing the real edges would hide a
              // member that does not.
              bool whole = clip.L == kBgX;
              int L = whole ? 0 : clip.L, T = whole ? 0 : clip.T, R = whole ? -1 : clip.R,
                  B = whole ? -1 : clip.B;

              std::vector<uint16_t> got = RandomBuffer(43), want = got;
              overs[o](got.data(), sprite.get(), kW, kH, cell.data(), kBgX, kBgY, is565, squashed,
                       spot.x, spot.y, kE, L, T, R, B);
              // The mix is taken from the picture and the cell, not from what the buffer held. The
              // random buffer contents make a member that blends with the destination by mistake
              // show up.
              ReferencePerPixel(want, q, place, clip, [&](uint32_t s, uint16_t, int X, int Y) {
                return static_cast<uint16_t>(((s >> 1) & m.half) + ((under(X, Y) >> 1) & m.half));
              });
              ASSERT_TRUE(Same(got, want))
                  << Where("over background", kOrientations[o], spot, is565, more.c_str());

              for (int dark = 0; dark < 2; ++dark) {
                // The buffer is filled afresh for each shade, since the previous drawing has
                // already changed it. A shadow depends on the cell and the picture's outline only:
                // a quarter of the background when dark, otherwise half.
                got = RandomBuffer(47);
                want = got;
                shadows[o](got.data(), sprite.get(), kW, kH, cell.data(), kBgX, kBgY, is565,
                           squashed, dark, spot.x, spot.y, kE, L, T, R, B);
                ReferencePerPixel(want, q, place, clip, [&](uint32_t, uint16_t, int X, int Y) {
                  uint16_t b = under(X, Y);
                  return static_cast<uint16_t>(dark ? (b >> 2) & m.quarter : (b >> 1) & m.half);
                });
                ASSERT_TRUE(Same(got, want))
                    << Where("shadow", kOrientations[o], spot, is565, more.c_str())
                    << (dark ? ", dark" : "");
              }
            }
    }
  }
}

TEST(RleBlitters, BackgroundMembersStayInsideTheCell) {
  // A clip rectangle wider than the cell: nothing outside the cell's 64 x 64 is drawn or read.
  TPicture p{20, 20, std::vector<uint32_t>(400, 0x1234)};
  TRleSpritePtr sprite = Encode16(p, 1);
  const int w = 200, h = 200;
  std::vector<uint16_t> cell(64 * 64, 0x7BEF), got(w * h, 0x1111);
  DrawRleShadow(got.data(), sprite.get(), w, h, cell.data(), 100, 100, 1, 0, 0, 90, 150, 0, 0, 0,
                -1, -1);
  for (int Y = 0; Y < h; ++Y)
    for (int X = 0; X < w; ++X) {
      // The picture covers columns 90 to 109 and rows 150 to 169, the cell columns 100 to 163 and
      // rows 100 to 163. The overlap is 10 columns by 14 rows. Drawn pixels are half of 0x7BEF,
      // which is 0x39E7 after masking.
      bool drawn = X >= 100 && X < 110 && Y >= 150 && Y < 164;
      ASSERT_EQ(got[Y * w + X], drawn ? 0x39E7 : 0x1111) << X << "," << Y;
    }
}

TEST(RleBlitters, SquashedShadowGeometry) {
  // Eight full rows of width 5: four rows from y + 4, skews 2, 2, 1, 1, so 7 columns in all.
  TPicture p{5, 8, std::vector<uint32_t>(40, 0x1111)};
  TRleSpritePtr sprite = Encode16(p, 1);
  std::vector<uint16_t> cell(64 * 64, 0xFFFF), got(64 * 64, 1);
  DrawRleShadow(got.data(), sprite.get(), 64, 64, cell.data(), 0, 0, 1, 1, 0, 10, 20, 0, 0, 0, -1,
                -1);
  const int skews[] = {2, 2, 1, 1};
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) {
      int j = Y - 24;
      // The range test on j must come first: the short circuit keeps skews[j] from being read
      // outside its four entries.
      bool drawn = j >= 0 && j < 4 && X >= 10 + skews[j] && X < 15 + skews[j];
      ASSERT_EQ(got[Y * 64 + X], drawn ? 0x7BEF : 1) << X << "," << Y;
    }
  // Placed against the right clip edge, the skewed rows are cut there, never written into the
  // row's extra pixels beyond it (in every orientation: the rows are full).
  using TShadow = void (*)(uint16_t*, const TRleSprite*, int, int, const uint16_t*, int, int, int,
                           int, int, int, int, int, int, int, int, int);
  for (TShadow shadow :
       {DrawRleShadow, DrawRleShadowMirrored, DrawRleShadowFlipped, DrawRleShadowMirroredFlipped}) {
    constexpr int kNarrow = 34, kExtra = 4;
    std::vector<uint16_t> narrow(static_cast<size_t>((kNarrow + kExtra) * 64), 1);
    // At x = 29 the unskewed picture would end exactly at the visible width of 34, so only the
    // skew pushes it over. With skew 2 columns 31 to 33 are drawn, with skew 1 columns 30 to 33,
    // and columns 34 to 37 must keep their 1.
    shadow(narrow.data(), sprite.get(), kNarrow, 64, cell.data(), 0, 0, 1, 1, 0, kNarrow - 5, 20,
           kExtra, 0, 0, -1, -1);
    for (int Y = 0; Y < 64; ++Y)
      for (int X = 0; X < kNarrow + kExtra; ++X) {
        const int j = Y - 24;
        const bool drawn = j >= 0 && j < 4 && X >= kNarrow - 5 + skews[j] && X < kNarrow;
        ASSERT_EQ(narrow[static_cast<size_t>(Y * (kNarrow + kExtra) + X)], drawn ? 0x7BEF : 1)
            << X << "," << Y;
      }
  }
  // One row draws nothing.
  TPicture one{5, 1, std::vector<uint32_t>(5, 0x1111)};
  TRleSpritePtr flat = Encode16(one, 1);
  std::vector<uint16_t> untouched(64 * 64, 1);
  got = untouched;
  DrawRleShadow(got.data(), flat.get(), 64, 64, cell.data(), 0, 0, 1, 1, 0, 10, 20, 0, 0, 0, -1,
                -1);
  EXPECT_EQ(got, untouched);
}

// --- coordinates

TEST(RleBlitters, CoordinateWritersMatchTheReference) {
  using TWriter =
      void (*)(int16_t*, const TRleSprite*, int, int, int, int, int, int, int, int, int, int, int);
  const TWriter writers[] = {WriteRleCoordinates, WriteRleCoordinatesMirrored,
                             WriteRleCoordinatesFlipped, WriteRleCoordinatesMirroredFlipped};
  TPicture p = MakePicture(13, 9, 53, false);
  TRleSpritePtr sprite = Encode16(p, 1);
  for (int mode = 0; mode < 3; ++mode)
    for (int o = 0; o < 4; ++o)
      for (TClip clip : {kWhole, kInner})
        for (const TSpot& spot : Spots(p.w, p.h)) {
          // The constant mode gets a negative number so that the sign is checked on its way into
          // the 16-bit buffer. The other two modes subtract the value from a position.
          const int value = mode == 2 ? -1234 : 7;
          std::vector<uint16_t> seed = RandomBuffer(59);
          std::vector<int16_t> got(seed.begin(), seed.end()), want = got;
          writers[o](got.data(), sprite.get(), kW, kH, spot.x, spot.y, mode, value, kE, clip.L,
                     clip.T, clip.R, clip.B);
          ReferencePerPixel(
              want, p, {spot.x, spot.y, kOrientations[o].mirrored, kOrientations[o].flipped, false},
              clip, [&](uint32_t, uint16_t, int X, int Y) {
                // Positions are measured from the middle of the buffer and doubled, with Y growing
                // upwards. With value 7, X = 9 gives (9 - 20 - 7) x 2 = -36 in mode 0, and Y = 8
                // gives (15 - 8 - 7) x 2 = 0 in mode 1.
                int v = mode == 0   ? (X - kW / 2 - value) * 2
                        : mode == 1 ? (kH / 2 - Y - value) * 2
                                    : value;
                return static_cast<uint16_t>(v);
              });
          ASSERT_TRUE(Same(got, want))
              << Where("coordinates", kOrientations[o], spot, 1) << " mode " << mode;
        }
}

TEST(RleBlitters, TheCopyWithDepthEqualsTheCopyThenTheCoordinateWriter) {
  using TCopy = void (*)(uint16_t*, const TRleSprite*, int, int, int, int, int);
  using TWriter =
      void (*)(int16_t*, const TRleSprite*, int, int, int, int, int, int, int, int, int, int, int);
  const TCopy copies[] = {DrawRleSprite, DrawRleSpriteMirrored, DrawRleSpriteFlipped,
                          DrawRleSpriteMirroredFlipped};
  const TWriter writers[] = {WriteRleCoordinates, WriteRleCoordinatesMirrored,
                             WriteRleCoordinatesFlipped, WriteRleCoordinatesMirroredFlipped};
  TPicture holes = MakePicture(13, 9, 61, false), solid = MakePicture(37, 11, 67, false);
  // Setting the lowest bit also fills the gaps and the empty rows, since 0 becomes 1. Each row is
  // then a single run of 37 pixels before clipping.
  for (uint32_t& v : solid.px) v |= 1;  // runs of the whole width: the eight-value stores
  const int mmx = gMmxFlag;
  for (int flag : {0, 1})
    for (const TPicture* p : {&holes, &solid}) {
      gMmxFlag = flag;
      TRleSpritePtr sprite = Encode16(*p, 1);
      for (int mode = 0; mode < 3; ++mode)
        for (int o = 0; o < 4; ++o)
          for (const TSpot& spot : Spots(p->w, p->h)) {
            std::vector<uint16_t> want = RandomBuffer(71), got = want;
            // The depth buffer has its own random start, so the test also shows that depth under
            // gaps and outside the buffer's visible part is not written.
            std::vector<uint16_t> seed = RandomBuffer(73);
            std::vector<int16_t> wantDepth(seed.begin(), seed.end()), gotDepth = wantDepth;
            copies[o](want.data(), sprite.get(), kW, kH, spot.x, spot.y, kE);
            writers[o](wantDepth.data(), sprite.get(), kW, kH, spot.x, spot.y, mode, 9, kE, 0, 0,
                       -1, -1);
            // One call has to reproduce both separate passes: the colours of the copy and the
            // depths of the writer, with the same placement and orientation. The return value is
            // checked as well, because false means that nothing was drawn.
            ASSERT_TRUE(DrawRleSpriteWithDepth(got.data(), sprite.get(), kW, kH, spot.x, spot.y, kE,
                                               o & 1, o & 2, gotDepth.data(), mode, 9, kE));
            ASSERT_EQ(got, want) << Where("copy", kOrientations[o], spot, 1);
            ASSERT_EQ(gotDepth, wantDepth)
                << Where("depth", kOrientations[o], spot, 1) << " mode " << mode;
          }
    }
  gMmxFlag = mmx;
  // A shape-only image has no pixels to copy: nothing is drawn and the caller is told.
  TRleSpritePtr shape(NewRleSprite(nullptr, 4, 4, 0));
  std::vector<uint16_t> b(kPitch * kH, 5);
  std::vector<int16_t> d(kPitch * kH, 5);
  EXPECT_FALSE(
      DrawRleSpriteWithDepth(b.data(), shape.get(), kW, kH, 0, 0, kE, 0, 0, d.data(), 2, 1, kE));
  EXPECT_EQ(d, std::vector<int16_t>(kPitch * kH, 5));
}

// The span table's copy over several bands of rows and runs of every size class (1 to 150
// pixels, the class edges among them) at every start column's alignment, in every orientation
// and depth mode, with 16-byte moves (SSE2), 32-byte moves (AVX2) and the plain code: what the
// walk of the plain code draws, pixels and depth.
TEST(RleBlitters, TheSpanTableCopyOfEverySizeClassEqualsThePlainWalk) {
  constexpr int kBigW = 200, kBigH = 90, kBigE = 7, kBigPitch = kBigW + kBigE;
  const int lengths[] = {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 129, 150};
  constexpr int kLengths = sizeof lengths / sizeof lengths[0];
  TPicture p{160, 75, std::vector<uint32_t>(160 * 75, 0)};
  for (int r = 0; r < p.h; ++r) {
    if (r % 11 == 5) continue;  // an empty row
    // The row number picks the first length and the start column, so each row begins elsewhere in
    // the table. Gaps are at least one pixel, which keeps neighbours from merging. Row 0 starts
    // with runs of 1 at column 0, 2 at column 2 and 3 at column 6. Pixel values stay between 1 and
    // 50292, so none is cut to 0 when encoded.
    for (int c = r % 4, k = r; c < p.w; c += lengths[k % kLengths] + 1 + k % 3, ++k)
      for (int i = 0; i < lengths[k % kLengths] && c + i < p.w; ++i)
        p.px[static_cast<size_t>(r) * p.w + c + i] = static_cast<uint32_t>(1 + r * 613 + c * 31 + i * 7);
  }
  TRleSpritePtr sprite = Encode16(p, 1);
  TRleSpanTable table;
  table.Build(sprite.get());
  ASSERT_FALSE(table.Empty());
  struct Cpu {
    bool sse2, avx2;
    const char* name;
  };
  const Cpu cpus[] = {{false, false, "plain"}, {true, false, "sse2"}, {true, true, "avx2"}};
  // Mode -1 asks for the copy without depth. The positions touch the top left corner, the bottom
  // right corner at (40, 15), and columns 1 and 39, which shift the alignment of every run.
  for (const Cpu& cpu : cpus)
    for (int mode = -1; mode < 3; ++mode)
      for (int o = 0; o < 4; ++o)
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 3}, std::pair{kBigW - p.w, kBigH - p.h},
                                   std::pair{kBigW - p.w - 1, 2}}) {
          const std::vector<uint16_t> seed = RandomBuffer(79, kBigPitch * kBigH);
          std::vector<uint16_t> want = RandomBuffer(83, kBigPitch * kBigH), got = want;
          std::vector<int16_t> wantDepth(seed.begin(), seed.end()), gotDepth = wantDepth;
          // The expected picture is drawn with the processor features limited first, and the
          // tested set is chosen only afterwards. Swapping the two calls would make the reference
          // depend on the code path being tested.
          LimitCpuFeatures(false);
          ASSERT_TRUE(DrawRleSpriteWithDepth(want.data(), sprite.get(), kBigW, kBigH, x, y, kBigE,
                                             o & 1, o & 2, wantDepth.data(), std::max(mode, 0), 9,
                                             kBigE));
          // The walk always writes depth, so without a depth mode its output is replaced by the
          // untouched start values. This has to happen before DrawRleSpans runs, while gotDepth
          // still holds them.
          if (mode < 0) wantDepth = gotDepth;
          LimitCpuFeatures(cpu.sse2, cpu.avx2);
          ASSERT_TRUE(DrawRleSpans(got.data(), sprite.get(), table, kBigW, kBigH, x, y, kBigE,
                                   o & 1, o & 2, mode >= 0 ? gotDepth.data() : nullptr, mode, 9,
                                   kBigE));
          const std::string where = std::string(kOrientations[o].name) + " at " +
                                    std::to_string(x) + "," + std::to_string(y) + " mode " +
                                    std::to_string(mode) + " " + cpu.name;
          ASSERT_TRUE(Same(got, want)) << where;
          ASSERT_TRUE(Same(gotDepth, wantDepth)) << where;
        }
  LimitCpuFeatures(true);
}

// The copy through a span table draws what the copy with depth draws, with or without the
// processor's vector instructions, for an image wholly inside the buffer (its edges on the buffer's
// edges too); one a pixel past an edge is left to the walk (false, nothing drawn).
TEST(RleBlitters, TheSpanTableCopyEqualsTheCopyWithDepth) {
  TPicture holes = MakePicture(13, 9, 61, false), solid = MakePicture(37, 11, 67, false);
  for (uint32_t& v : solid.px) v |= 1;  // runs of the whole width: the widest moves
  for (const TPicture* p : {&holes, &solid}) {
    TRleSpritePtr sprite = Encode16(*p, 1);
    TRleSpanTable table;
    table.Build(sprite.get());
    ASSERT_FALSE(table.Empty());
    // The largest x and y at which the picture still fits: 27 and 21 for the 13 x 9 picture, 3 and
    // 19 for the 37 x 11 one. One more in either direction has to be refused, not clipped.
    const int right = kW - p->w, bottom = kH - p->h;
    const std::pair<int, int> inside[] = {{0, 0}, {right, bottom}, {1, 2}, {right, 0}, {0, bottom}};
    const std::pair<int, int> past[] = {{-1, 0}, {0, -1}, {right + 1, 0}, {0, bottom + 1}};
    for (bool sse2 : {true, false}) {
      LimitCpuFeatures(sse2);
      for (int mode = -1; mode < 3; ++mode)
        for (int o = 0; o < 4; ++o) {
          for (const auto& [x, y] : inside) {
            std::vector<uint16_t> want = RandomBuffer(71), got = want;
            std::vector<uint16_t> seed = RandomBuffer(73);
            std::vector<int16_t> wantDepth(seed.begin(), seed.end()), gotDepth = wantDepth;
            int16_t* depth = mode >= 0 ? gotDepth.data() : nullptr;
            ASSERT_TRUE(DrawRleSpriteWithDepth(want.data(), sprite.get(), kW, kH, x, y, kE, o & 1,
                                               o & 2, wantDepth.data(), std::max(mode, 0), 9, kE));
            if (mode < 0) wantDepth = gotDepth;
            ASSERT_TRUE(DrawRleSpans(got.data(), sprite.get(), table, kW, kH, x, y, kE, o & 1,
                                     o & 2, depth, mode, 9, kE));
            const std::string where = std::string(kOrientations[o].name) + " at " +
                                      std::to_string(x) + "," + std::to_string(y) + " mode " +
                                      std::to_string(mode) + (sse2 ? " sse2" : "");
            ASSERT_TRUE(Same(got, want)) << where;
            ASSERT_TRUE(Same(gotDepth, wantDepth)) << where;
          }
          for (const auto& [x, y] : past) {
            std::vector<uint16_t> b(kPitch * kH, 5);
            std::vector<int16_t> d(kPitch * kH, 5);
            EXPECT_FALSE(DrawRleSpans(b.data(), sprite.get(), table, kW, kH, x, y, kE, o & 1, o & 2,
                                      d.data(), 0, 9, kE));
            EXPECT_EQ(b, std::vector<uint16_t>(kPitch * kH, 5));
          }
        }
    }
  }
  LimitCpuFeatures(true);
  // A table of another size does not fit.
  TRleSpritePtr a = Encode16(holes, 1), b = Encode16(solid, 1);
  TRleSpanTable table;
  // The table is built from the 13 x 9 sprite and then offered with the 37 x 11 one. A table
  // belongs to the sprite it was built from, and the mismatch has to be refused before anything is
  // drawn.
  table.Build(a.get());
  std::vector<uint16_t> buffer(kPitch * kH, 5);
  EXPECT_FALSE(
      DrawRleSpans(buffer.data(), b.get(), table, kW, kH, 0, 0, kE, 0, 0, nullptr, 0, 0, 0));
}

// --- exact values and edges named by the design

uint16_t OnePixelOver(void (*blit)(uint16_t*, const TRleSprite*, int, int, int, int, int, int),
                      uint16_t s, uint16_t d, int is565) {
  // The one-pixel image and the one-pixel buffer reduce a blitter to its arithmetic. s must not be
  // 0, which is transparent and would hand d back unchanged.
  TRleSpritePtr sprite(EncodeRleSprite(&s, 1, 1));
  blit(&d, sprite.get(), 1, 1, is565, 0, 0, 0);
  return d;
}
uint16_t OnePixelBlend(int level, uint16_t s, uint16_t d, int is565) {
  TRleSpritePtr sprite(EncodeRleSprite(&s, 1, 1));
  // The selector's result is called without a check, so the level has to be at least 32.
  GetTranslucentBlitter(level, 0)(&d, sprite.get(), 1, 1, is565, 0, 0, 0, 0, 0, 0, -1, -1);
  return d;
}

TEST(RleBlitters, ExactBlendValues) {
  EXPECT_EQ(OnePixelOver(DrawRleSpriteHalf, 0xFFFF, 0x0000, 1), 0x7BEF);
  EXPECT_EQ(OnePixelOver(DrawRleSpriteHalf, 0xFFFF, 0xFFFF, 1), 0xFFFF);  // equal: kept
  EXPECT_EQ(OnePixelOver(DrawRleSpriteHalf, 0x7FFF, 0x0000, 0), 0x3DEF);
  EXPECT_EQ(OnePixelBlend(32, 0xFFFF, 0x0000, 1), 0x39E7);
  EXPECT_EQ(OnePixelBlend(160, 0xFFFF, 0x0000, 1), 0xC618);
  // The sum of two halves is 0x7BEF x 2 = 0xF7DE: each channel loses its lowest bit although
  // source and destination are equal.
  EXPECT_EQ(OnePixelBlend(96, 0xFFFF, 0xFFFF, 1), 0xF7DE);  // the translucent one writes always
  uint16_t black = 0, white = 0xFFFF, one = 1;
  TRleSpritePtr dot(EncodeRleSprite(&one, 1, 1));
  LightenRleSprite565(&black, dot.get(), 1, 1, 0, 0, 0);
  EXPECT_EQ(black, 0x18E3);
  LightenRleSprite565(&white, dot.get(), 1, 1, 0, 0, 0);
  EXPECT_EQ(white, 0xFFFF);
  black = 0;
  LightenRleSprite555(&black, dot.get(), 1, 1, 0, 0, 0);
  EXPECT_EQ(black, 0x0C63);
}

TEST(RleBlitters, HalfBlendPairsFromTheRunStart) {
  // A run of three over a destination equal to its last two pixels: the first pixel goes
  // singly and is blended, the pair is kept. A run of two whose first pixel alone is equal:
  // the pair differs, so both are blended.
  const uint16_t s3[3] = {0xFFFF, 0x1234, 0x4321};
  TRleSpritePtr three(EncodeRleSprite(s3, 3, 1));
  uint16_t d3[3] = {0x0000, 0x1234, 0x4321};
  DrawRleSpriteHalf(d3, three.get(), 3, 1, 1, 0, 0, 0);
  EXPECT_EQ(d3[0], 0x7BEF);
  EXPECT_EQ(d3[1], 0x1234);
  EXPECT_EQ(d3[2], 0x4321);
  const uint16_t s2[2] = {0xFFFF, 0xFFFF};
  TRleSpritePtr two(EncodeRleSprite(s2, 2, 1));
  uint16_t d2[2] = {0xFFFF, 0x0000};
  DrawRleSpriteHalf(d2, two.get(), 2, 1, 1, 0, 0, 0);
  EXPECT_EQ(d2[0], 0xF7DE);
  EXPECT_EQ(d2[1], 0x7BEF);
  // A run of four clipped to its last three at the left edge pairs what is drawn: the first
  // drawn pixel singly (equal: kept), then a pair that differs in its second pixel.
  const uint16_t s4[4] = {0x0001, 0x1234, 0x4321, 0xFFFF};
  TRleSpritePtr four(EncodeRleSprite(s4, 4, 1));
  uint16_t c3[3] = {0x1234, 0x4321, 0x0000};
  DrawRleSpriteHalf(c3, four.get(), 3, 1, 1, -1, 0, 0);
  EXPECT_EQ(c3[0], 0x1234);
  // Source and destination are both 0x4321 here, yet the pixel changes, because its partner
  // differs and the pair is blended as a whole: 0x4321 >> 1 masked is 0x2180, and doubled 0x4300.
  EXPECT_EQ(c3[1], (0x4321 >> 1 & 0x7BEF) * 2);
  EXPECT_EQ(c3[2], 0x7BEF);
}

TEST(RleBlitters, ClippingEdges) {
  // A row of one run over columns 0-9.
  uint16_t row[10];
  for (int i = 0; i < 10; ++i) row[i] = static_cast<uint16_t>(100 + i);
  TRleSpritePtr sprite(EncodeRleSprite(row, 10, 1));
  std::vector<uint16_t> buffer(20 + 3, 0);
  // Source columns 0 to 2 fall off the left, so the value 103 moves to index 0 and 109 to index 6.
  // Index 7 shows that the run was shortened and not just shifted.
  DrawRleSprite(buffer.data(), sprite.get(), 20, 1, -3, 0, 3);  // loses exactly 3 pixels
  EXPECT_EQ(buffer[0], 103);
  EXPECT_EQ(buffer[6], 109);
  EXPECT_EQ(buffer[7], 0);
  std::fill(buffer.begin(), buffer.end(), 0);
  // Nine of the ten pixels fit. The value 109 would land on index 20, the first extra pixel, which
  // is checked to be still 0.
  DrawRleSprite(buffer.data(), sprite.get(), 20, 1, 11, 0, 3);  // x + width = W + 1
  EXPECT_EQ(buffer[11], 100);
  EXPECT_EQ(buffer[19], 108);
  EXPECT_EQ(buffer[20], 0);  // the extra pixels stay
  std::fill(buffer.begin(), buffer.end(), 0);
  DrawRleSpriteMirrored(buffer.data(), sprite.get(), 20, 1, 2, 0, 3);
  EXPECT_EQ(buffer[2 + 10 - 1], 100);  // image column 0 at x + w - 1
  EXPECT_EQ(buffer[2], 109);
}

TEST(RleBlitters, RunCopiersAgreeForEveryLengthAndAlignment) {
  std::vector<uint8_t> source(200);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 1);
  for (size_t bytes = 0; bytes <= 140; ++bytes)
    for (size_t offset = 0; offset < 32; ++offset) {
      // The 32-byte alignment makes offset the true misalignment of the destination. The largest
      // case ends at 31 + 140 = 171, so 200 bytes leave room on both sides to notice a stray
      // write.
      alignas(32) uint8_t mmx[200] = {}, plain[200] = {}, zero[200];
      // A nonzero background is needed for the zero fill; on an array of zeros, a fill that does
      // too much or too little would go unnoticed.
      std::memset(zero, 0xAB, sizeof zero);
      CopyRunMmx(mmx + offset, source.data() + 3, bytes);
      CopyRunPlain(plain + offset, source.data() + 3, bytes);
      FillZeroMmx(zero + offset, bytes);
      for (size_t i = 0; i < sizeof mmx; ++i) {
        // Every byte of the arrays is checked, not just the copied range, so a wide move that runs
        // past either end fails. For a length of 0 no byte is inside and nothing may change.
        bool inside = i >= offset && i < offset + bytes;
        ASSERT_EQ(mmx[i], inside ? source[3 + i - offset] : 0) << bytes << " at " << offset;
        ASSERT_EQ(plain[i], mmx[i]) << bytes << " at " << offset;
        ASSERT_EQ(zero[i], inside ? 0 : 0xAB) << bytes << " at " << offset;
      }
    }
}

TEST(RleBlitters, BadArgumentsDrawNothing) {
  TPicture p = MakePicture(5, 5, 61, false);
  TRleSpritePtr sprite = Encode16(p, 1);
  TRleSpritePtr group(FlattenRleGroup(std::vector<const TRleSprite*>{sprite.get()}));
  std::vector<uint16_t> got = RandomBuffer(67), want = got;
  // All the calls share one buffer that is compared once at the end, so a failure does not tell
  // which call drew. Covered are a group in place of a picture, negative extra pixels, zero width,
  // a null sprite and a null buffer.
  DrawRleSprite(got.data(), group.get(), kW, kH, 0, 0, kE);
  DrawRleSprite(got.data(), sprite.get(), kW, kH, 0, 0, -1);
  DrawRleSprite(got.data(), sprite.get(), 0, kH, 0, 0, kE);
  DrawRleSprite(got.data(), nullptr, kW, kH, 0, 0, kE);
  DrawRleSprite(nullptr, sprite.get(), kW, kH, 0, 0, kE);
  // Here x plus the width of 5 does not fit in an int, so the position has to be turned away
  // without relying on that sum. The next call does the same at the negative end in both
  // directions.
  DrawRleSprite(got.data(), sprite.get(), kW, kH, 2147483647 - 2, 0, kE);
  DrawRleSpriteMirrored(got.data(), sprite.get(), kW, kH, -2147483647, -2147483647, kE);
  // The rectangle has its left and right edges both at 10, so it contains no columns even though
  // it is 10 rows high.
  DrawRleSpriteBlend50(got.data(), sprite.get(), kW, kH, 1, 0, 0, kE, 0, 10, 10, 10, 20);
  EXPECT_EQ(got, want);
}

}  // namespace
