// The light-blend span functions, their table and the level picker.
// The arithmetic is the MMX code's, lane by lane: 16-bit products, signed saturating level
// steps, and the run split into single head pixels up to an 8-byte boundary, an aligned body
// of whole groups of four pixels and single tail pixels, which matters where a neutral channel
// is computed one way in the body and another in the head and tail. With SSE2 (asked of the
// processor) the colour and mist spans do the same arithmetic in 16-bit lanes, eight pixels of
// a channel a register, with the same result for every pixel.
#include "render/light_blend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/cpu_features.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define RYN_LIGHT_SSE2 1
#endif

TLightBlendTable gLightBlendTable;
TMistColour gMistColour;
int gMmxFlag = 1;

int DetectMmx() { return 1; }

namespace {

// Field layout of a pixel format.
template <bool k565>
struct Format {
  static constexpr uint16_t kBlue = 0x001F;
  static constexpr uint16_t kGreen = k565 ? 0x07E0 : 0x03E0;
  static constexpr uint16_t kRed = k565 ? 0xF800 : 0x7C00;
  static constexpr int kRedShift = k565 ? 11 : 10;
  static constexpr int kGreenBits = k565 ? 6 : 5;
  // Masks of the neutral-channel shift, per channel and for all three.
  static constexpr uint16_t Neutral(int keep, int shift) {
    uint16_t mask = 0;
    if (keep & 1) mask |= (kBlue >> shift) & kBlue;
    if (keep & 2) mask |= (kGreen >> shift) & kGreen;
    if (keep & 4) mask |= (kRed >> shift) & kRed;
    return mask;
  }
  static constexpr uint16_t Fields(int keep) {
    return static_cast<uint16_t>(((keep & 1) ? kBlue : 0) | ((keep & 2) ? kGreen : 0) |
                                 ((keep & 4) ? kRed : 0));
  }
};
static_assert(Format<true>::Neutral(7, 2) == 0x39E7 && Format<true>::Neutral(7, 1) == 0x7BEF);
static_assert(Format<false>::Neutral(7, 2) == 0x1CE7 && Format<false>::Neutral(7, 1) == 0x3DEF);
static_assert(Format<true>::Neutral(3, 2) == 0x01E7 && Format<true>::Neutral(5, 2) == 0x3807 &&
              Format<true>::Neutral(6, 2) == 0x39E0);
static_assert(Format<false>::Neutral(2, 2) == 0x00E0 && Format<false>::Neutral(4, 1) == 0x3C00);

// Pixels done one by one before the aligned body: up to the source's next 8-byte boundary.
int HeadPixels(const void* src, int count) {
  if (count < 8) return count;
  unsigned misalign = static_cast<unsigned>(reinterpret_cast<uintptr_t>(src) & 7);
  return std::min(count, static_cast<int>(((8 - misalign) & 7) / 2));
}

// The end of the aligned body of whole groups of four pixels after the head (runs under 8
// have none).
int BodyEnd(int head, int count) { return count < 8 ? count : head + ((count - head) & ~3); }

// The running level after i steps. Adding a constant step with signed 16-bit saturation, as
// the MMX code does pixel by pixel, is the same as clamping start + i x step once.
inline int RunningLevel(int start, int step, int i) {
  return std::clamp(start + step * i, -32768, 32767);
}

// Start and step of each channel's running 8.8 level.
struct ChannelRamp {
  int startB, stepB, startG, stepG, startR, stepR;
};

#if RYN_LIGHT_SSE2
// Eight running levels from pixel i on: clamp(start + step x (i + k)) in lane k. The steps of
// 16-bit samples are at most 2047 a pixel, so eight of them fit a lane, and adding them with
// signed saturation to levels that saturated the same way gives the clamped sum again.
inline __m128i RampLanes(int start, int step) {
  return _mm_adds_epi16(_mm_set1_epi16(static_cast<int16_t>(start)),
                        _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(step)),
                                        _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
}
// The same levels n pixels on (0 <= n <= 8).
inline __m128i StepLanes(__m128i levels, int step, int n) {
  return _mm_adds_epi16(levels, _mm_set1_epi16(static_cast<int16_t>(step * n)));
}
constexpr int kMaxLaneStep = 2047;

// The three channels of eight pixels, each expanded to 8 bits.
template <bool k565>
struct TExpanded {
  __m128i b, g, r;
  explicit TExpanded(__m128i p) {
    b = _mm_slli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x001F)), 3);
    if constexpr (k565) {
      g = _mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x07E0)), 3);
      r = _mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi16(0x00F8));
    } else {
      g = _mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 2);
      r = _mm_and_si128(_mm_srli_epi16(p, 7), _mm_set1_epi16(0x00F8));
    }
  }
};

// 16-bit sums narrowed back to their fields (>> 9, the 565 green >> 8) and packed.
template <bool k565>
[[gnu::always_inline]] inline __m128i PackSums(__m128i b, __m128i g, __m128i r) {
  const __m128i five = _mm_set1_epi16(31);
  b = _mm_and_si128(_mm_srli_epi16(b, 9), five);
  r = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(r, 9), five), k565 ? 11 : 10);
  if constexpr (k565)
    g = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(g, 8), _mm_set1_epi16(63)), 5);
  else
    g = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(g, 9), five), 5);
  return _mm_or_si128(_mm_or_si128(b, g), r);
}

// Eight pixels lit at their running levels: channel x (level >> 8) + 128 in 16 bits.
template <bool k565>
[[gnu::always_inline]] inline __m128i LitLanes(__m128i p, __m128i lb, __m128i lg, __m128i lr) {
  const TExpanded<k565> e(p);
  const __m128i round = _mm_set1_epi16(128);
  return PackSums<k565>(_mm_add_epi16(_mm_mullo_epi16(e.b, _mm_srli_epi16(lb, 8)), round),
                        _mm_add_epi16(_mm_mullo_epi16(e.g, _mm_srli_epi16(lg, 8)), round),
                        _mm_add_epi16(_mm_mullo_epi16(e.r, _mm_srli_epi16(lr, 8)), round));
}

// Eight pixels towards the mist colour t: (channel - t) x (level >> 8) + 64 t in 16 bits.
template <bool k565, bool kFill>
[[gnu::always_inline]] inline __m128i MistLanes(__m128i p, __m128i level, __m128i tb, __m128i tg,
                                                __m128i tr) {
  const TExpanded<k565> e(kFill ? _mm_setzero_si128() : p);
  const __m128i l = _mm_srli_epi16(level, 8);
  auto mix = [&](__m128i c, __m128i t) {
    return _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, t), l), _mm_slli_epi16(t, 6));
  };
  return PackSums<k565>(mix(e.b, tb), mix(e.g, tg), mix(e.r, tr));
}

// Runs `count` pixels through lanes.Lit(pixels, index of the first) eight at a time,
// lanes.Step(n) moving its levels n pixels on; a last group that does not fill eight ends at the
// run's end, over pixels already done (they get the same values). A run shorter than eight
// takes its first and last pixels in one register, the levels set by lanes.At(pixel indices).
template <class Lanes>
[[gnu::always_inline]] inline void EachEight(uint16_t* dst, const uint16_t* src, int count,
                                             Lanes& lanes) {
  if (count < 8) {
    auto load = [](const uint16_t* at, auto bytes) {
      decltype(bytes) v;
      std::memcpy(&v, at, sizeof v);
      return v;
    };
    if (count >= 4) {
      // Pixels 0-3 and count-4 .. count-1.
      const int k = count - 4;
      lanes.At(_mm_setr_epi16(0, 1, 2, 3, static_cast<int16_t>(k), static_cast<int16_t>(k + 1),
                              static_cast<int16_t>(k + 2), static_cast<int16_t>(k + 3)));
      const __m128i p = _mm_set_epi64x(static_cast<int64_t>(load(src + k, uint64_t{})),
                                       static_cast<int64_t>(load(src, uint64_t{})));
      const __m128i out = lanes.Lit(p, 0);
      const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(out));
      const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(out, out)));
      std::memcpy(dst, &low, 8);
      std::memcpy(dst + k, &high, 8);
    } else if (count >= 2) {
      // Pixels 0-1 and count-2 .. count-1.
      const int k = count - 2;
      lanes.At(
          _mm_setr_epi16(0, 1, static_cast<int16_t>(k), static_cast<int16_t>(k + 1), 0, 0, 0, 0));
      const __m128i p = _mm_setr_epi32(static_cast<int>(load(src, uint32_t{})),
                                       static_cast<int>(load(src + k, uint32_t{})), 0, 0);
      const __m128i out = lanes.Lit(p, 0);
      const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
      const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
      std::memcpy(dst, &low, 4);
      std::memcpy(dst + k, &high, 4);
    } else {
      const __m128i out = lanes.Lit(_mm_cvtsi32_si128(src[0]), 0);
      dst[0] = static_cast<uint16_t>(_mm_cvtsi128_si32(out));
    }
    return;
  }
  int i = 0;
  for (;;) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     lanes.Lit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), i));
    if (i + 16 > count) break;
    lanes.Step(8);
    i += 8;
  }
  if (const int rest = count - (i + 8); rest > 0) {
    lanes.Step(rest);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(dst + i + rest),
        lanes.Lit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + rest)), i + rest));
  }
}

// The levels clamp(start + step x index) of each lane's pixel index (0-7).
inline __m128i LanesAt(int start, int step, __m128i index) {
  return _mm_adds_epi16(_mm_set1_epi16(static_cast<int16_t>(start)),
                        _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(step)), index));
}

// The colour span's levels in lanes, and the neutral channels of kKeep, which pixels of the
// aligned body [head, bodyEnd) take as (pixel >> shift) AND mask.
template <bool k565, int kKeep, int kMode>
struct TColourLanes {
  __m128i lb, lg, lr;
  int sb, sg, sr;
  int head, bodyEnd;
  int b0, g0, r0;  // the levels of pixel 0
  void At(__m128i index) {
    lb = LanesAt(b0, sb, index);
    lg = LanesAt(g0, sg, index);
    lr = LanesAt(r0, sr, index);
  }
  __m128i Lit(__m128i p, int i) const {
    __m128i lit = LitLanes<k565>(p, lb, lg, lr);
    if constexpr (kKeep != 0) {
      constexpr int kShift = kMode ? 2 : 1;
      const __m128i index = _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(i)),
                                          _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
      const __m128i body =
          _mm_and_si128(_mm_cmpgt_epi16(index, _mm_set1_epi16(static_cast<int16_t>(head - 1))),
                        _mm_cmplt_epi16(index, _mm_set1_epi16(static_cast<int16_t>(bodyEnd))));
      const __m128i fields =
          _mm_and_si128(body, _mm_set1_epi16(static_cast<int16_t>(Format<k565>::Fields(kKeep))));
      const __m128i neutral =
          _mm_and_si128(_mm_srli_epi16(p, kShift),
                        _mm_set1_epi16(static_cast<int16_t>(Format<k565>::Neutral(kKeep, kShift))));
      lit = _mm_or_si128(_mm_andnot_si128(fields, lit), _mm_and_si128(fields, neutral));
    }
    return lit;
  }
  void Step(int n) {
    lb = StepLanes(lb, sb, n);
    lg = StepLanes(lg, sg, n);
    lr = StepLanes(lr, sr, n);
  }
};

// The mist span's level in lanes and the mist colour.
template <bool k565, bool kFill>
struct TMistLanes {
  __m128i level;
  int step;
  __m128i tb, tg, tr;
  int start;
  void At(__m128i index) { level = LanesAt(start, step, index); }
  __m128i Lit(__m128i p, int) const { return MistLanes<k565, kFill>(p, level, tb, tg, tr); }
  void Step(int n) { level = StepLanes(level, step, n); }
};
#endif

// Pixels lit by the per-pixel formula at their running levels: each channel expanded to 8 bits,
// times the integer level, plus 128, kept as 16 bits (as the MMX code's 16-bit lanes keep it),
// back to the field, no saturation.
// kFixed: a fixed pixel count in place of n.
template <bool k565, int kFixed = 0>
inline void LitPixels(uint16_t* __restrict out, const uint16_t* __restrict in, int n,
                      const ChannelRamp& ramp) {
  using F = Format<k565>;
  const int count = kFixed ? kFixed : n;
  for (int i = 0; i < count; ++i) {
    const uint16_t p = in[i];
    const uint16_t lb = static_cast<uint16_t>(RunningLevel(ramp.startB, ramp.stepB, i)) >> 8;
    const uint16_t lg = static_cast<uint16_t>(RunningLevel(ramp.startG, ramp.stepG, i)) >> 8;
    const uint16_t lr = static_cast<uint16_t>(RunningLevel(ramp.startR, ramp.stepR, i)) >> 8;
    const uint16_t b =
        static_cast<uint16_t>(static_cast<uint16_t>((p & F::kBlue) << 3) * lb + 128) >> 9;
    const uint16_t g =
        k565 ? static_cast<uint16_t>(static_cast<uint16_t>((p & F::kGreen) >> 3) * lg + 128) >> 8
             : static_cast<uint16_t>(static_cast<uint16_t>((p & F::kGreen) >> 2) * lg + 128) >> 9;
    const uint16_t r = static_cast<uint16_t>(
                           static_cast<uint16_t>((p & F::kRed) >> (F::kRedShift - 3)) * lr + 128) >>
                       9;
    out[i] =
        static_cast<uint16_t>((b & 31) | (g & (k565 ? 63 : 31)) << 5 | (r & 31) << F::kRedShift);
  }
}

// The neutral channels of kKeep in the run's aligned body: (pixel >> shift) AND mask.
template <bool k565, int kKeep, int kMode>
inline void PatchNeutralBody(uint16_t* __restrict dst, const uint16_t* __restrict src, int count) {
  if constexpr (kKeep != 0) {
    constexpr int kShift = kMode ? 2 : 1;
    constexpr uint16_t kMask = Format<k565>::Neutral(kKeep, kShift);
    constexpr uint16_t kFields = Format<k565>::Fields(kKeep);
    const int head = HeadPixels(src, count);
    const int bodyEnd = BodyEnd(head, count);
    for (int i = head; i < bodyEnd; ++i)
      dst[i] = static_cast<uint16_t>((dst[i] & ~kFields) | ((src[i] >> kShift) & kMask));
  }
}

// The plain code of the colour span, kept out of the vector path's way.
template <bool k565, int kKeep, int kMode>
[[gnu::noinline]] void PlainColourSpan(uint16_t* __restrict dst, const uint16_t* __restrict src,
                                       int count, const ChannelRamp& ramp) {
  if (count < 12 || count > 32) {
    LitPixels<k565>(dst, src, count, ramp);
    return PatchNeutralBody<k565, kKeep, kMode>(dst, src, count);
  }
  // Longer runs go through a fixed-length block, which the compiler turns into vector code.
  alignas(32) uint16_t in[32];
  alignas(32) uint16_t out[32];
  std::memcpy(in, src, static_cast<size_t>(count) * 2);
  if (count <= 16) {
    std::memset(in + count, 0, static_cast<size_t>(16 - count) * 2);
    LitPixels<k565, 16>(out, in, 16, ramp);
  } else {
    std::memset(in + count, 0, static_cast<size_t>(32 - count) * 2);
    LitPixels<k565, 32>(out, in, 32, ramp);
  }
  std::memcpy(dst, out, static_cast<size_t>(count) * 2);
  PatchNeutralBody<k565, kKeep, kMode>(dst, src, count);
}

// A colour span with the channels of kKeep taken at the neutral fraction of kMode. Every pixel
// is first lit by the per-pixel formula (a neutral channel has step 0, so it is lit at the
// left sample's level, as in the head and tail); then the neutral channels of the aligned body
// are replaced by the shifted and masked pixel.
template <bool k565, int kKeep, int kMode>
void ColourSpan(uint16_t* __restrict dst, const uint16_t* __restrict src, const TLightSample* left,
                const TLightSample* right, int count, int offset) {
  auto stepOf = [](int from, int to, bool neutral) { return neutral ? 0 : (to - from) / 32; };
  const int stepB = stepOf(left->blue, right->blue, kKeep & 1);
  const int stepG = stepOf(left->green, right->green, kKeep & 2);
  const int stepR = stepOf(left->red, right->red, kKeep & 4);
  // The start advances by step x offset with 16-bit wrap-around.
  const int startB = static_cast<int16_t>(left->blue + stepB * offset);
  const int startG = static_cast<int16_t>(left->green + stepG * offset);
  const int startR = static_cast<int16_t>(left->red + stepR * offset);
#if RYN_LIGHT_SSE2
  if (GetCpuFeatures().sse2) {
    const int head = HeadPixels(src, count);
    TColourLanes<k565, kKeep, kMode> lanes{RampLanes(startB, stepB),
                                           RampLanes(startG, stepG),
                                           RampLanes(startR, stepR),
                                           stepB,
                                           stepG,
                                           stepR,
                                           head,
                                           BodyEnd(head, count),
                                           startB,
                                           startG,
                                           startR};
    return EachEight(dst, src, count, lanes);
  }
#endif
  PlainColourSpan<k565, kKeep, kMode>(dst, src, count,
                                      ChannelRamp{startB, stepB, startG, stepG, startR, stepR});
}

// Every channel at the neutral fraction, by shift and mask; the samples are not read.
template <bool k565, int kMode>
void NeutralSpan(uint16_t* dst, const uint16_t* src, int count) {
  constexpr int kShift = kMode ? 2 : 1;
  constexpr uint16_t kMask = Format<k565>::Neutral(7, kShift);
  for (int i = 0; i < count; ++i) dst[i] = static_cast<uint16_t>((src[i] >> kShift) & kMask);
}

// Flat eighths of the pixel by shifts and masks.
template <bool k565, int kEighths>
void ScaleRun(uint16_t* dst, const uint16_t* src, int count) {
  constexpr unsigned kH = k565 ? 0x7BEF : 0x3DEF;
  constexpr unsigned kQ = k565 ? 0x39E7 : 0x1CE7;
  constexpr unsigned kE = k565 ? 0x18E3 : 0x0C63;
  for (int i = 0; i < count; ++i) {
    unsigned p = src[i], out = 0;
    if constexpr (kEighths == 1) out = (p >> 3) & kE;
    if constexpr (kEighths == 2) out = (p >> 2) & kQ;
    if constexpr (kEighths == 3) out = ((p >> 2) & kQ) + ((p >> 3) & kE);
    if constexpr (kEighths == 4) out = (p >> 1) & kH;
    if constexpr (kEighths == 5) out = ((p >> 1) & kH) + ((p >> 3) & kE);
    if constexpr (kEighths == 6) out = p - ((p >> 2) & kQ);
    if constexpr (kEighths == 7) out = p - ((p >> 3) & kE);
    dst[i] = static_cast<uint16_t>(out);
  }
}

// The grey span: the blue level as a 16.16 level of 0-32, all three channels multiplied in one
// 32-bit word with the green field moved to the upper half.
template <bool k565>
void GreySpan(uint16_t* dst, const uint16_t* src, const TLightSample* left,
              const TLightSample* right, int count, int offset) {
  constexpr uint32_t kSpread = k565 ? 0x07E0F81Fu : 0x03E07C1Fu;
  const int32_t step = ((right->blue - left->blue) / 2) * 8;
  int32_t level = static_cast<int32_t>(int64_t{left->blue / 2} * 256 + int64_t{step} * offset);
  for (int i = 0; i < count; ++i) {
    uint32_t p = src[i];
    uint32_t word = ((p | p << 16) & kSpread) * static_cast<uint32_t>(level >> 16);
    word = (word >> 5) & kSpread;
    dst[i] = static_cast<uint16_t>(word | word >> 16);
    level = static_cast<int32_t>(int64_t{level} + step);
  }
}

// The mist span (kFill: every channel taken as 0, the source unread).
template <bool k565, bool kFill>
void MistRun(uint16_t* __restrict dst, const uint16_t* __restrict src, int left, int right,
             int count, int offset) {
  using F = Format<k565>;
  const int step = static_cast<int16_t>((right - left) / 32);
  const int start = static_cast<int16_t>(left + ((right - left) / 32) * offset);
  const int mistB = gMistColour.blue, mistG = gMistColour.green, mistR = gMistColour.red;
#if RYN_LIGHT_SSE2
  if (GetCpuFeatures().sse2 && step >= -kMaxLaneStep && step <= kMaxLaneStep) {
    TMistLanes<k565, kFill> lanes{RampLanes(start, step),
                                  step,
                                  _mm_set1_epi16(static_cast<int16_t>(mistB)),
                                  _mm_set1_epi16(static_cast<int16_t>(mistG)),
                                  _mm_set1_epi16(static_cast<int16_t>(mistR)),
                                  start};
    // The fill reads no source: the lanes ignore what they are given.
    return EachEight(dst, kFill ? dst : src, count, lanes);
  }
#endif
  for (int i = 0; i < count; ++i) {
    const unsigned p = kFill ? 0 : src[i];
    const int l = static_cast<uint16_t>(RunningLevel(start, step, i)) >> 8;
    const unsigned b =
        static_cast<uint16_t>((static_cast<int>((p & F::kBlue) << 3) - mistB) * l + 64 * mistB) >>
        9;
    const unsigned g =
        k565 ? static_cast<uint16_t>((static_cast<int>((p & F::kGreen) >> 3) - mistG) * l +
                                     64 * mistG) >>
                   8
             : static_cast<uint16_t>((static_cast<int>((p & F::kGreen) >> 2) - mistG) * l +
                                     64 * mistG) >>
                   9;
    const unsigned r =
        static_cast<uint16_t>((static_cast<int>((p & F::kRed) >> (F::kRedShift - 3)) - mistR) * l +
                              64 * mistR) >>
        9;
    dst[i] =
        static_cast<uint16_t>((b & 31) | (g & (k565 ? 63 : 31)) << 5 | (r & 31) << F::kRedShift);
  }
}

#if RYN_LIGHT_SSE2
// Eight cell columns (bytes) as 16-bit lanes.
inline __m128i ColumnLanes(const uint8_t* columns) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns)),
                           _mm_setzero_si128());
}

// count pixels through lit(pixels, columns) eight at a time, the last eight ending at the end
// (over pixels done already: they get the same values); fewer than eight through a block.
template <class Lit>
[[gnu::always_inline]] inline void EachEightByColumn(uint16_t* dst, const uint16_t* src,
                                                     const uint8_t* columns, int count, Lit lit) {
  if (count < 8) {
    alignas(16) uint16_t in[8] = {}, out[8];
    uint8_t at[8] = {};
    std::memcpy(in, src, static_cast<size_t>(count) * 2);
    std::memcpy(at, columns, static_cast<size_t>(count));
    _mm_store_si128(reinterpret_cast<__m128i*>(out),
                    lit(_mm_load_si128(reinterpret_cast<const __m128i*>(in)), ColumnLanes(at)));
    std::memcpy(dst, out, static_cast<size_t>(count) * 2);
    return;
  }
  for (int i = 0;; i += 8) {
    if (i > count - 8) i = count - 8;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     lit(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)),
                         ColumnLanes(columns + i)));
    if (i == count - 8) return;
  }
}
#endif

#if RYN_LIGHT_SSE2
// Sixteen pixels of a cell row at once where AVX2 is there: the same lane arithmetic as
// LitLanes and MistLanes (16-bit products, the same shifts and masks) in 32-byte vectors.
using TWide16 = uint16_t __attribute__((vector_size(32)));
// The same at any address. The alignment is lowered on the vector type itself: given with
// vector_size in one list, clang keeps the vector's 32 and emits aligned moves.
using TWide8 = uint8_t __attribute__((vector_size(16)));
typedef TWide16 TWide16u __attribute__((aligned(1), may_alias));
typedef TWide8 TWide8u __attribute__((aligned(1), may_alias));

// The levels (8.8) of each channel at cell column c: start + step x c, 16 bits wrapping.
struct TWideLevels {
  uint16_t b0, sb, g0, sg, r0, sr;
};

template <bool k565, bool kMist>
[[gnu::always_inline, gnu::target("avx2")]] inline TWide16 WidePixels(TWide16 p, TWide16 c, const TWideLevels& l,
                                                 const TMistColour& mist) {
  const TWide16 b = (p & 0x1F) << 3;
  const TWide16 g = k565 ? (p & 0x07E0) >> 3 : (p & 0x03E0) >> 2;
  const TWide16 r = (p >> (k565 ? 8 : 7)) & 0xF8;
  TWide16 sb, sg, sr;
  if constexpr (kMist) {
    const TWide16 level = (l.b0 + l.sb * c) >> 8;
    sb = (b - mist.blue) * level + static_cast<uint16_t>(mist.blue << 6);
    sg = (g - mist.green) * level + static_cast<uint16_t>(mist.green << 6);
    sr = (r - mist.red) * level + static_cast<uint16_t>(mist.red << 6);
  } else {
    sb = b * ((l.b0 + l.sb * c) >> 8) + 128;
    sg = g * ((l.g0 + l.sg * c) >> 8) + 128;
    sr = r * ((l.r0 + l.sr * c) >> 8) + 128;
  }
  const TWide16 outB = (sb >> 9) & 31;
  const TWide16 outG = k565 ? ((sg >> 8) & 63) << 5 : ((sg >> 9) & 31) << 5;
  const TWide16 outR = ((sr >> 9) & 31) << (k565 ? 11 : 10);
  return outB | outG | outR;
}

// count (at least 16) pixels sixteen at a time, the last sixteen ending at the end.
template <bool k565, bool kMist>
[[gnu::always_inline, gnu::target("avx2")]] inline void WideRow(uint16_t* dst, const uint16_t* src,
                                                                const uint8_t* columns, int count,
                                                                const TWideLevels& l,
                                                                const TMistColour& mist) {
  for (int i = 0;; i += 16) {
    if (i > count - 16) i = count - 16;
    const TWide16 c = __builtin_convertvector(*reinterpret_cast<const TWide8u*>(columns + i),
                                              TWide16);
    *reinterpret_cast<TWide16u*>(dst + i) = WidePixels<k565, kMist>(
        *reinterpret_cast<const TWide16u*>(src + i), c, l, mist);
    if (i == count - 16) return;
  }
}

// Any count of pixels of a cell row eight at a time (SSE2), in the same lane arithmetic.
template <bool k565, bool kMist>
[[gnu::always_inline]] inline void NarrowRow(uint16_t* dst, const uint16_t* src,
                                             const uint8_t* columns, int count,
                                             const TWideLevels& l, const TMistColour& mist) {
  auto set = [](uint16_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); };
  const __m128i b0 = set(l.b0), sb = set(l.sb);
  if constexpr (kMist) {
    const __m128i tb = set(mist.blue), tg = set(mist.green), tr = set(mist.red);
    EachEightByColumn(dst, src, columns, count, [&](__m128i p, __m128i c) {
      return MistLanes<k565, false>(p, _mm_add_epi16(b0, _mm_mullo_epi16(sb, c)), tb, tg, tr);
    });
  } else {
    const __m128i g0 = set(l.g0), sg = set(l.sg), r0 = set(l.r0), sr = set(l.sr);
    EachEightByColumn(dst, src, columns, count, [&](__m128i p, __m128i c) {
      return LitLanes<k565>(p, _mm_add_epi16(b0, _mm_mullo_epi16(sb, c)),
                            _mm_add_epi16(g0, _mm_mullo_epi16(sg, c)),
                            _mm_add_epi16(r0, _mm_mullo_epi16(sr, c)));
    });
  }
}

template <bool k565, bool kMist>
[[gnu::target("avx2")]] void WideCellPixels(uint16_t* dst, const uint16_t* src,
                                            const uint8_t* columns, int count,
                                            const TWideLevels& l) {
  WideRow<k565, kMist>(dst, src, columns, count, l, gMistColour);
}
#endif

// Whether a level that starts at `left` and steps by `step` a pixel stays in 16 bits over the 32
// pixels of a cell: then each pixel's level is left + step x column, whatever piece it is lit in.
// (Between two 16-bit samples it always does: left + 31 x step lies between them.)
bool StaysInSixteenBits(int left, int step) {
  auto fits = [](int v) { return v >= -32768 && v <= 32767; };
  return fits(left) && fits(step) && fits(left + 31 * step);
}

#if RYN_LIGHT_SSE2
// The levels of a row from its left and right samples (the mist: blue alone).
template <bool kMist>
[[gnu::always_inline]] inline TWideLevels RowLevels(const TLightSample& left,
                                                    const TLightSample& right) {
  const auto u = [](int v) { return static_cast<uint16_t>(v); };
  const int sb = (right.blue - left.blue) / 32;
  if constexpr (kMist) return TWideLevels{u(left.blue), u(sb), 0, 0, 0, 0};
  return TWideLevels{u(left.blue),  u(sb), u(left.green), u((right.green - left.green) / 32),
                     u(left.red), u((right.red - left.red) / 32)};
}

// Whether every level of those stays in 16 bits along the cell.
bool LevelsStayInSixteenBits(const TLightSample& left, const TWideLevels& l) {
  return StaysInSixteenBits(left.blue, static_cast<int16_t>(l.sb)) &&
         StaysInSixteenBits(left.green, static_cast<int16_t>(l.sg)) &&
         StaysInSixteenBits(left.red, static_cast<int16_t>(l.sr));
}

// The levels of row j of a cell from its corners' samples (16-bit samples always give levels
// that stay in 16 bits).
template <bool kMist>
[[gnu::always_inline]] inline TWideLevels CellRowLevels(const TLightSample* const corners[4],
                                                        int j) {
  return RowLevels<kMist>(BlockRowSample(*corners[0], *corners[2], j),
                          BlockRowSample(*corners[1], *corners[3], j));
}
template <bool k565, bool kMist>
[[gnu::target("avx2")]] void WideCellRows(const TCellRow* rows, int count,
                                          const TLightSample* const corners[4]) {
  const TMistColour mist = gMistColour;
  for (int j = 0; j < count; ++j) {
    const TCellRow& row = rows[j];
    if (row.count >= 16)
      WideRow<k565, kMist>(row.dst, row.src, row.columns, row.count,
                           CellRowLevels<kMist>(corners, j), mist);
    else if (row.count > 0)
      NarrowRow<k565, kMist>(row.dst, row.src, row.columns, row.count,
                             CellRowLevels<kMist>(corners, j), mist);
  }
}
template <bool k565, bool kMist>
void NarrowCellRows(const TCellRow* rows, int count, const TLightSample* const corners[4]) {
  const TMistColour mist = gMistColour;
  for (int j = 0; j < count; ++j) {
    const TCellRow& row = rows[j];
    if (row.count > 0)
      NarrowRow<k565, kMist>(row.dst, row.src, row.columns, row.count,
                             CellRowLevels<kMist>(corners, j), mist);
  }
}
#endif

template <bool k565, bool kMist>
bool LightCellPixels(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                     const TLightSample& left, const TLightSample& right) {
#if RYN_LIGHT_SSE2
  const TWideLevels l = RowLevels<kMist>(left, right);
  if (!GetCpuFeatures().sse2 || !LevelsStayInSixteenBits(left, l)) return false;
  if (count >= 16 && GetCpuFeatures().avx2) {
    WideCellPixels<k565, kMist>(dst, src, columns, count, l);
    return true;
  }
  NarrowRow<k565, kMist>(dst, src, columns, count, l, gMistColour);
  return true;
#else
  return false;
#endif
}

template <bool k565>
bool LightCellRows(const TCellRow* rows, int count, const TLightSample* const corners[4],
                   bool mist) {
#if RYN_LIGHT_SSE2
  if (!GetCpuFeatures().sse2) return false;
  const bool wide = GetCpuFeatures().avx2;
  if (mist)
    (wide ? WideCellRows<k565, true> : NarrowCellRows<k565, true>)(rows, count, corners);
  else
    (wide ? WideCellRows<k565, false> : NarrowCellRows<k565, false>)(rows, count, corners);
  return true;
#else
  return false;
#endif
}

}  // namespace

bool LightCellPixels565(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                        const TLightSample& left, const TLightSample& right) {
  return LightCellPixels<true, false>(dst, src, columns, count, left, right);
}
bool LightCellPixels555(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                        const TLightSample& left, const TLightSample& right) {
  return LightCellPixels<false, false>(dst, src, columns, count, left, right);
}
namespace {
TLightSample Blue(int level) { return TLightSample{static_cast<int16_t>(level), 0, 0, 0}; }
bool FitsSample(int level) { return level >= -32768 && level <= 32767; }
}  // namespace
bool MistCellPixels565(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                       int left, int right) {
  return FitsSample(left) && FitsSample(right) &&
         LightCellPixels<true, true>(dst, src, columns, count, Blue(left), Blue(right));
}
bool MistCellPixels555(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                       int left, int right) {
  return FitsSample(left) && FitsSample(right) &&
         LightCellPixels<false, true>(dst, src, columns, count, Blue(left), Blue(right));
}
bool LightCellRows565(const TCellRow* rows, int count, const TLightSample* const corners[4],
                      bool mist) {
  return LightCellRows<true>(rows, count, corners, mist);
}
bool LightCellRows555(const TCellRow* rows, int count, const TLightSample* const corners[4],
                      bool mist) {
  return LightCellRows<false>(rows, count, corners, mist);
}

void LightSpanRgb565(uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r,
                     int c, int o) {
  ColourSpan<true, 0, 0>(d, s, l, r, c, o);
}
void LightSpanRgb555(uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r,
                     int c, int o) {
  ColourSpan<false, 0, 0>(d, s, l, r, c, o);
}

// The Keep and Neutral spans of both modes.
#define RYN_KEEP_SPAN(name, is565, keep)                                                           \
  template <int kMode>                                                                             \
  void name(uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r, int c,   \
            int o) {                                                                               \
    ColourSpan<is565, keep, kMode>(d, s, l, r, c, o);                                              \
  }                                                                                                \
  template void name<0>(uint16_t*, const uint16_t*, const TLightSample*, const TLightSample*, int, \
                        int);                                                                      \
  template void name<1>(uint16_t*, const uint16_t*, const TLightSample*, const TLightSample*, int, \
                        int);
RYN_KEEP_SPAN(LightSpanKeepB565, true, 1)
RYN_KEEP_SPAN(LightSpanKeepB555, false, 1)
RYN_KEEP_SPAN(LightSpanKeepG565, true, 2)
RYN_KEEP_SPAN(LightSpanKeepG555, false, 2)
RYN_KEEP_SPAN(LightSpanKeepBG565, true, 3)
RYN_KEEP_SPAN(LightSpanKeepBG555, false, 3)
RYN_KEEP_SPAN(LightSpanKeepR565, true, 4)
RYN_KEEP_SPAN(LightSpanKeepR555, false, 4)
RYN_KEEP_SPAN(LightSpanKeepBR565, true, 5)
RYN_KEEP_SPAN(LightSpanKeepBR555, false, 5)
RYN_KEEP_SPAN(LightSpanKeepGR565, true, 6)
RYN_KEEP_SPAN(LightSpanKeepGR555, false, 6)
#undef RYN_KEEP_SPAN

template <int kMode>
void LightSpanNeutral565(uint16_t* d, const uint16_t* s, const TLightSample*, const TLightSample*,
                         int c, int) {
  NeutralSpan<true, kMode>(d, s, c);
}
template <int kMode>
void LightSpanNeutral555(uint16_t* d, const uint16_t* s, const TLightSample*, const TLightSample*,
                         int c, int) {
  NeutralSpan<false, kMode>(d, s, c);
}
template void LightSpanNeutral565<0>(uint16_t*, const uint16_t*, const TLightSample*,
                                     const TLightSample*, int, int);
template void LightSpanNeutral565<1>(uint16_t*, const uint16_t*, const TLightSample*,
                                     const TLightSample*, int, int);
template void LightSpanNeutral555<0>(uint16_t*, const uint16_t*, const TLightSample*,
                                     const TLightSample*, int, int);
template void LightSpanNeutral555<1>(uint16_t*, const uint16_t*, const TLightSample*,
                                     const TLightSample*, int, int);

template <int kEighths>
void ScaleSpan565(uint16_t* d, const uint16_t* s, const TLightSample*, const TLightSample*, int c,
                  int) {
  ScaleRun<true, kEighths>(d, s, c);
}
template <int kEighths>
void ScaleSpan555(uint16_t* d, const uint16_t* s, const TLightSample*, const TLightSample*, int c,
                  int) {
  ScaleRun<false, kEighths>(d, s, c);
}

void LightSpanGrey565(uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r,
                      int c, int o) {
  GreySpan<true>(d, s, l, r, c, o);
}
void LightSpanGrey555(uint16_t* d, const uint16_t* s, const TLightSample* l, const TLightSample* r,
                      int c, int o) {
  GreySpan<false>(d, s, l, r, c, o);
}

void MistSpan565(uint16_t* d, const uint16_t* s, int l, int r, int c, int o) {
  MistRun<true, false>(d, s, l, r, c, o);
}
void MistSpan555(uint16_t* d, const uint16_t* s, int l, int r, int c, int o) {
  MistRun<false, false>(d, s, l, r, c, o);
}
void MistFillSpan565(uint16_t* d, const uint16_t* s, int l, int r, int c, int o) {
  MistRun<true, true>(d, s, l, r, c, o);
}
void MistFillSpan555(uint16_t* d, const uint16_t* s, int l, int r, int c, int o) {
  MistRun<false, true>(d, s, l, r, c, o);
}

namespace {

// The eight scale spans of a format, by eighths.
template <bool k565>
constexpr LightSpanFn kScaleSpans[8] = {
    k565 ? ScaleSpan565<0> : ScaleSpan555<0>, k565 ? ScaleSpan565<1> : ScaleSpan555<1>,
    k565 ? ScaleSpan565<2> : ScaleSpan555<2>, k565 ? ScaleSpan565<3> : ScaleSpan555<3>,
    k565 ? ScaleSpan565<4> : ScaleSpan555<4>, k565 ? ScaleSpan565<5> : ScaleSpan555<5>,
    k565 ? ScaleSpan565<6> : ScaleSpan555<6>, k565 ? ScaleSpan565<7> : ScaleSpan555<7>};

// The MMX colour spans of a format and mode, by neutral mask.
template <bool k565, int kMode>
constexpr LightSpanFn kColourSpans[8] = {
    k565 ? LightSpanRgb565 : LightSpanRgb555,
    k565 ? LightSpanKeepB565<kMode> : LightSpanKeepB555<kMode>,
    k565 ? LightSpanKeepG565<kMode> : LightSpanKeepG555<kMode>,
    k565 ? LightSpanKeepBG565<kMode> : LightSpanKeepBG555<kMode>,
    k565 ? LightSpanKeepR565<kMode> : LightSpanKeepR555<kMode>,
    k565 ? LightSpanKeepBR565<kMode> : LightSpanKeepBR555<kMode>,
    k565 ? LightSpanKeepGR565<kMode> : LightSpanKeepGR555<kMode>,
    k565 ? LightSpanNeutral565<kMode> : LightSpanNeutral555<kMode>};

}  // namespace

void FillLightBlendTable(int mode, int is565, int mmx) {
  TLightBlendTable& table = gLightBlendTable;
  table.is565 = is565 ? 1 : 0;
  table.neutralLevel = mode ? 16 : 32;
  if (mmx) {
    const LightSpanFn* spans = is565 ? (mode ? kColourSpans<true, 1> : kColourSpans<true, 0>)
                                     : (mode ? kColourSpans<false, 1> : kColourSpans<false, 0>);
    std::copy(spans, spans + 8, table.spans);
    return;
  }
  std::fill(table.spans, table.spans + 7, is565 ? LightSpanGrey565 : LightSpanGrey555);
  table.spans[7] = (is565 ? kScaleSpans<true> : kScaleSpans<false>)[mode ? 2 : 4];
}

LightSpanFn PickScaleSpan(int level) {
  if (level >= 61) return nullptr;
  int eighths = level <= 4 ? 0 : (level + 3) / 8;
  return (gLightBlendTable.is565 ? kScaleSpans<true> : kScaleSpans<false>)[eighths];
}
