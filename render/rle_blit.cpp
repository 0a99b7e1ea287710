// Run-length sprite blitters: drawing sprites into 16-bit pixel buffers, and the run copiers.
#include "render/rle_blit.h"

#include <algorithm>
#include <cstring>

#include "render/cpu_features.h"
#include "render/light_blend.h"
#include "render/rle_sprite.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// --- run copiers and the zero filler

void CopyRunPlain(void* destination, const void* source, size_t bytes) {
  auto* d = static_cast<uint8_t*>(destination);
  const auto* s = static_cast<const uint8_t*>(source);
  if (bytes < 8) {
    std::memcpy(d, s, bytes);
    return;
  }
  // Bytes until the destination is 8-byte aligned, then 4-byte words, then the bytes left.
  while (reinterpret_cast<uintptr_t>(d) & 7) {
    *d++ = *s++;
    --bytes;
  }
  for (; bytes >= 4; bytes -= 4, d += 4, s += 4) std::memcpy(d, s, 4);
  while (bytes--) *d++ = *s++;
}

namespace {

// A 32-byte vector at any address (the compiler's generic tuning splits a 32-byte memcpy in two
// even where AVX2 is enabled).
// (The alignment is lowered on the vector type itself: given with vector_size in one list, clang
// keeps the vector's 32 and emits aligned moves.)
using TBytes32Aligned = uint8_t __attribute__((vector_size(32)));
typedef TBytes32Aligned TBytes32 __attribute__((aligned(1), may_alias));

// Fixed-size moves the compiler turns into single loads and stores (32 bytes: one where AVX2 is
// enabled, else two).
template <size_t kBytes>
[[gnu::always_inline]] inline void Move(uint8_t* d, const uint8_t* s) {
  if constexpr (kBytes == 32)
    *reinterpret_cast<TBytes32*>(d) = *reinterpret_cast<const TBytes32*>(s);
  else
    std::memcpy(d, s, kBytes);
}

// The copy of the MMX-shaped copier. Its shape (a plain copy below 48 bytes; else the
// destination brought to a 32-byte boundary, 16-byte blocks, then words and bytes) writes every
// byte once from its source, and so does this: 16-byte moves, the last one ending at the end
// (overlapping the one before), and short stretches as two moves that may overlap.
[[gnu::always_inline]] inline void CopyFast(uint8_t* d, const uint8_t* s, size_t bytes) {
  if (bytes >= 16) {
    uint8_t* last = d + bytes - 16;
    const uint8_t* lastSource = s + bytes - 16;
    do {
      Move<16>(d, s);
      d += 16;
      s += 16;
    } while (d < last);
    Move<16>(last, lastSource);
  } else if (bytes >= 8) {
    Move<8>(d, s);
    Move<8>(d + bytes - 8, s + bytes - 8);
  } else if (bytes >= 4) {
    Move<4>(d, s);
    Move<4>(d + bytes - 4, s + bytes - 4);
  } else if (bytes >= 2) {
    Move<2>(d, s);
    Move<2>(d + bytes - 2, s + bytes - 2);
  } else if (bytes == 1) {
    *d = *s;
  }
}

}  // namespace

void CopyRunMmx(void* destination, const void* source, size_t bytes) {
  CopyFast(static_cast<uint8_t*>(destination), static_cast<const uint8_t*>(source), bytes);
}

void FillZeroMmx(void* destination, size_t bytes) {
  auto* d = static_cast<uint8_t*>(destination);
  if (bytes < 48) {
    std::memset(d, 0, bytes);
    return;
  }
  while (reinterpret_cast<uintptr_t>(d) & 31) {
    *d++ = 0;
    --bytes;
  }
  for (; bytes >= 16; bytes -= 16, d += 16) std::memset(d, 0, 16);
  for (; bytes >= 4; bytes -= 4, d += 4) std::memset(d, 0, 4);
  while (bytes--) *d++ = 0;
}

namespace {

// The depth run filler, inlined into the depth writers' runs (most are short). The values are
// made in registers (eight 16-bit lanes a vector), never through memory.
using TLanes16 = uint16_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline void FillDepth(int16_t* destination, int n, uint16_t first,
                                             uint16_t step) {
  auto* d = reinterpret_cast<uint8_t*>(destination);
  if (n < 8) {
    if (step == 0 && n >= 2) {
      // One value: two stores of a word or two that may overlap.
      const uint64_t v = uint64_t{first} * 0x0001000100010001ull;
      const size_t bytes = static_cast<size_t>(n) * 2;
      if (bytes >= 8) {
        std::memcpy(d, &v, 8);
        std::memcpy(d + bytes - 8, &v, 8);
      } else {
        const uint32_t w = static_cast<uint32_t>(v);
        std::memcpy(d, &w, 4);
        std::memcpy(d + bytes - 4, &w, 4);
      }
      return;
    }
    for (int i = 0; i < n; ++i, first = static_cast<uint16_t>(first + step))
      std::memcpy(d + 2 * i, &first, 2);
    return;
  }
  // Eight lanes a 16-byte store; the last store ends at the run's end (overlapping the one
  // before with the same values).
  const TLanes16 ramp = TLanes16{0, 1, 2, 3, 4, 5, 6, 7} * step;
  TLanes16 lanes = ramp + first;
  const uint16_t stride = static_cast<uint16_t>(step * 8);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(d + 2 * i, &lanes, 16);
    lanes += stride;
  }
  if (i < n) {
    lanes = ramp + static_cast<uint16_t>(first + step * (n - 8));
    std::memcpy(d + 2 * (n - 8), &lanes, 16);
  }
}

}  // namespace

void FillDepthRun(int16_t* destination, int n, uint16_t first, uint16_t step) {
  FillDepth(destination, n, first, step);
}

void FillDepthBlock(int16_t* destination, ptrdiff_t pitch, int rows, int n, uint16_t first,
                    uint16_t step, uint16_t rowStep) {
  for (int i = 0; i < rows;
       ++i, destination += pitch, first = static_cast<uint16_t>(first + rowStep))
    FillDepth(destination, n, first, step);
}

namespace {

// --- pixel formats and masks

struct TMasks {
  uint16_t half;
  uint16_t quarter;
  uint32_t half2;
  uint32_t quarter2;
};
constexpr TMasks kMasks565{0x7BEF, 0x39E7, 0x7BEF7BEF, 0x39E739E7};
constexpr TMasks kMasks555{0x3DEF, 0x1CE7, 0x3DEF3DEF, 0x1CE71CE7};
const TMasks& MasksFor(int is565) { return is565 ? kMasks565 : kMasks555; }

inline uint32_t Load32(const uint16_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}
inline void Store32(uint16_t* at, uint32_t value) { std::memcpy(at, &value, 4); }

// --- the walk over an image's rows and runs

// The clip rectangle inside the buffer, and the buffer's row length in pixels.
struct TTarget {
  uint16_t* buffer;
  ptrdiff_t pitch;
  int L, T, R, B;
};

// Checks the common arguments and settles the clip rectangle; false when nothing can be drawn.
bool MakeTarget(uint16_t* buffer, const TRleSprite* image, int W, int H, int E, int L, int T, int R,
                int B, TTarget& target) {
  if (!buffer || !image || image->IsGroup() || W < 1 || H < 1 || E < 0) return false;
  if (R == -1) R = W;
  if (B == -1) B = H;
  target = TTarget{buffer,         static_cast<ptrdiff_t>(W) + E,
                   std::max(L, 0), std::max(T, 0),
                   std::min(R, W), std::min(B, H)};
  return target.L < target.R && target.T < target.B;
}

// Narrows the clip rectangle to a 64 x 64 background cell.
bool KeepInsideCell(TTarget& target, int backgroundX, int backgroundY) {
  target.L = std::max(target.L, backgroundX);
  target.T = std::max(target.T, backgroundY);
  target.R = std::min(target.R, backgroundX + 64);
  target.B = std::min(target.B, backgroundY + 64);
  return target.L < target.R && target.T < target.B;
}

// How the image's rows are laid out on the destination.
struct TLayout {
  bool flipped = false;
  bool squashed = false;
};

// One row: every run clipped to [L, R) (or, with kClip false, known to lie inside it).
// Op::Run(d, s, n, X, Y) draws n pixels rightward from d at column X; Op::RunBack(d, s, n, X, Y)
// draws them leftward from d at column X (mirrored). s is the source of the first pixel drawn.
template <bool kMirrored, bool kClip, class Op>
inline void DrawRow(const TRleSprite* image, TRleRow row, uint16_t* destRow, int Y, int left, int L,
                    int R, Op& op) {
  int n = row.RunCount();
  if (n == 0) return;
  const uint8_t* source = nullptr;
  if constexpr (Op::kPixelBytes > 0) source = image->PixelArea() + row.PixelOffset();
  for (int k = 0; k < n; ++k) {
    TRleRun run = row.Run(k);
    const uint8_t* s = source;
    if constexpr (Op::kPixelBytes > 0) source += Op::kPixelBytes * run.length;
    if constexpr (!kMirrored) {
      int gx = left + run.x;
      if constexpr (kClip) {
        if (gx >= R) return;
        int lo = std::max(gx, L);
        int hi = std::min(gx + run.length, R);
        if (hi <= lo) continue;
        op.Run(destRow + lo, s + Op::kPixelBytes * (lo - gx), hi - lo, lo, Y);
      } else {
        op.Run(destRow + gx, s, run.length, gx, Y);
      }
    } else {
      int right = left + image->Width() - 1 - run.x;  // where the run's first pixel lands
      if constexpr (kClip) {
        if (right < L) return;
        int kLo = std::max(0, right - (R - 1));
        int kHi = std::min<int>(run.length, right - L + 1);
        if (kHi <= kLo) continue;
        op.RunBack(destRow + (right - kLo), s + Op::kPixelBytes * kLo, kHi - kLo, right - kLo, Y);
      } else {
        op.RunBack(destRow + right, s, run.length, right, Y);
      }
    }
  }
}

// Draws the image at (x, y) into the target through the op, row by row.
template <bool kMirrored, class Op>
void Walk(const TTarget& t, const TRleSprite* image, int x, int y, TLayout layout, Op& op) {
  const int width = image->Width();
  const int height = image->Height();
  if constexpr (Op::kPixelBytes > 0) {
    if (image->TotalBytes() <= image->HeaderBytes()) return;  // shape only, or no pixel at all
  }
  // Positions this far out lie off every buffer (and keep the sums below from overflowing).
  constexpr int kFar = 1 << 28;
  if (x < -kFar || x > kFar || y < -kFar || y > kFar) return;
  const int rows = layout.squashed ? height / 2 : height;
  const int top = layout.squashed ? y + height / 2 : y;
  const int step = layout.squashed ? 2 : 1;
  const int maxSkew = layout.squashed ? height / 4 : 0;
  if (width <= 0 || rows <= 0) return;
  if (x >= t.R || x + width + maxSkew <= t.L || top >= t.B || top + rows <= t.T) return;
  const int j0 = std::max(0, t.T - top);
  const int j1 = std::min(rows, t.B - top);
  const bool whole = x >= t.L && x + width + maxSkew <= t.R;

  // The image row of drawn row j0: rows are taken downward, or upward from the last.
  TRleRow row = layout.flipped ? TRleRow::EndingAt(image->RowTableEnd()) : image->FirstRow();
  auto advance = [&](int count) {
    for (int i = 0; i < count; ++i)
      row = layout.flipped ? TRleRow::EndingAt(row.Entry()) : row.Next();
  };
  advance(j0 * step);
  for (int j = j0; j < j1; ++j) {
    const int skew = layout.squashed ? std::max(0, maxSkew - j / 2) : 0;
    const int Y = top + j;
    uint16_t* destRow = t.buffer + static_cast<ptrdiff_t>(Y) * t.pitch;
    if (whole)
      DrawRow<kMirrored, false>(image, row, destRow, Y, x + skew, t.L, t.R, op);
    else
      DrawRow<kMirrored, true>(image, row, destRow, Y, x + skew, t.L, t.R, op);
    if (j + 1 < j1) advance(step);
  }
}

template <class Op>
void WalkOriented(const TTarget& t, const TRleSprite* image, int x, int y, bool mirrored,
                  TLayout layout, Op& op) {
  if (mirrored)
    Walk<true>(t, image, x, y, layout, op);
  else
    Walk<false>(t, image, x, y, layout, op);
}

const uint16_t* Pixels16(const uint8_t* s) { return reinterpret_cast<const uint16_t*>(s); }

// --- what the members write

template <bool kMmx>
struct TCopyOp {
  static constexpr int kPixelBytes = 2;
  void Run(uint16_t* d, const uint8_t* s, int n, int, int) {
    if constexpr (kMmx)
      CopyFast(reinterpret_cast<uint8_t*>(d), s, static_cast<size_t>(n) * 2);
    else
      CopyRunPlain(d, s, static_cast<size_t>(n) * 2);
  }
  // The reversed copy, four pixels a 64-bit word with its 16-bit lanes reversed.
  void RunBack(uint16_t* d, const uint8_t* s, int n, int, int) {
    const uint16_t* p = Pixels16(s);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
      uint64_t v;
      std::memcpy(&v, p + k, 8);
      v = (v >> 32) | (v << 32);
      v = ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
      std::memcpy(d - k - 3, &v, 8);
    }
    for (; k < n; ++k) d[-k] = p[k];
  }
};

// 50 % blend of the members clipped to the buffer. As stored, an odd first pixel singly, then
// pairs; a pixel or pair equal to the destination is kept. Mirrored, pairs from the first source
// pixel (the right end); the write is left out where the halved source equals the halved
// destination.
struct THalfOp {
  static constexpr int kPixelBytes = 2;
  TMasks m;
  uint16_t Half(uint16_t p) const { return static_cast<uint16_t>((p >> 1) & m.half); }
  void Run(uint16_t* d, const uint8_t* source, int n, int, int) {
    const uint16_t* s = Pixels16(source);
    int i = 0;
    if (n & 1) {
      if (s[0] != d[0]) d[0] = static_cast<uint16_t>(Half(s[0]) + Half(d[0]));
      i = 1;
    }
    for (; i < n; i += 2) {
      uint32_t sp = Load32(s + i), dp = Load32(d + i);
      if (sp != dp) Store32(d + i, ((sp >> 1) & m.half2) + ((dp >> 1) & m.half2));
    }
  }
  void RunBack(uint16_t* d, const uint8_t* source, int n, int, int) {
    const uint16_t* s = Pixels16(source);
    int k = 0;
    if (n & 1) {
      uint16_t hs = Half(s[0]), hd = Half(d[0]);
      if (hs != hd) d[0] = static_cast<uint16_t>(hs + hd);
      k = 1;
    }
    for (; k < n; k += 2) {
      // The destination word d[-k-1], d[-k] takes s[k + 1], s[k]: the halves swapped.
      uint16_t hs0 = Half(s[k]), hs1 = Half(s[k + 1]);
      uint16_t hd0 = Half(d[-k]), hd1 = Half(d[-k - 1]);
      if (hs0 != hd0 || hs1 != hd1) {
        d[-k] = static_cast<uint16_t>(hs0 + hd0);
        d[-k - 1] = static_cast<uint16_t>(hs1 + hd1);
      }
    }
  }
};

// The translucent blends: every covered pixel written. Pairs of pixels as 32-bit words give
// the same values as single pixels, so the runs go two pixels at a time.
enum TBlendKind { kBlend25, kBlend50, kBlend75 };

template <TBlendKind kKind>
struct TBlendOp {
  static constexpr int kPixelBytes = 2;
  TMasks m;
  uint32_t Pair(uint32_t s, uint32_t d, uint32_t half, uint32_t quarter) const {
    if constexpr (kKind == kBlend50) return ((s >> 1) & half) + ((d >> 1) & half);
    if constexpr (kKind == kBlend25) return ((s >> 2) & quarter) + d - ((d >> 2) & quarter);
    return s - ((s >> 2) & quarter) + ((d >> 2) & quarter);
  }
  uint16_t One(uint16_t s, uint16_t d) const {
    return static_cast<uint16_t>(Pair(s, d, m.half, m.quarter));
  }
  void Run(uint16_t* d, const uint8_t* source, int n, int, int) {
    const uint16_t* s = Pixels16(source);
    int i = 0;
    for (; i + 2 <= n; i += 2)
      Store32(d + i, Pair(Load32(s + i), Load32(d + i), m.half2, m.quarter2));
    if (i < n) d[i] = One(s[i], d[i]);
  }
  void RunBack(uint16_t* d, const uint8_t* source, int n, int, int) {
    const uint16_t* s = Pixels16(source);
    for (int k = 0; k < n; ++k) d[-k] = One(s[k], d[-k]);
  }
};

// Alpha blend of 4-byte pixels (blue, green, red, alpha) onto 16-bit pixels.
template <bool kMmx, bool k565>
struct TAlphaOp {
  static constexpr int kPixelBytes = 4;
  static int Mix(int c, int s, int a) {
    if constexpr (kMmx)
      return (c * (256 - a) + s * a + 128) >> 8;
    else
      return c + (((s - c) * a) >> 8);  // arithmetic shift: toward minus infinity
  }
  void Run(uint16_t* d, const uint8_t* s, int n, int, int) {
    for (int i = 0; i < n; ++i, s += 4) {
      int p = d[i];
      int a = s[3];
      if constexpr (k565) {
        int r = Mix((p >> 11) << 3, s[2], a) >> 3;
        int g = Mix(((p >> 5) & 63) << 2, s[1], a) >> 2;
        int b = Mix((p & 31) << 3, s[0], a) >> 3;
        d[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
      } else {
        int r = Mix(((p >> 10) & 31) << 3, s[2], a) >> 3;
        int g = Mix(((p >> 5) & 31) << 3, s[1], a) >> 3;
        int b = Mix((p & 31) << 3, s[0], a) >> 3;
        d[i] = static_cast<uint16_t>((r << 10) | (g << 5) | b);
      }
    }
  }
};

template <bool kMmx>
struct TSilhouetteOp {
  static constexpr int kPixelBytes = 0;
  void Run(uint16_t* d, const uint8_t*, int n, int, int) {
    if constexpr (kMmx)
      FillZeroMmx(d, static_cast<size_t>(n) * 2);
    else
      std::fill(d, d + n, uint16_t{0});
  }
};

template <bool k565>
struct TLightenOp {
  static constexpr int kPixelBytes = 0;
  static uint16_t Lighten(uint16_t p) {
    if constexpr (k565) {
      int r = std::min((p >> 11) + 3, 31), g = std::min(((p >> 5) & 63) + 7, 63);
      int b = std::min((p & 31) + 3, 31);
      return static_cast<uint16_t>((r << 11) | (g << 5) | b);
    } else {
      int r = std::min(((p >> 10) & 31) + 3, 31), g = std::min(((p >> 5) & 31) + 3, 31);
      int b = std::min((p & 31) + 3, 31);
      return static_cast<uint16_t>((r << 10) | (g << 5) | b);
    }
  }
  void Run(uint16_t* d, const uint8_t*, int n, int, int) {
    for (int i = 0; i < n; ++i) d[i] = Lighten(d[i]);
  }
};

// Shadow: the background cell's pixel under each covered pixel, halved or quartered. The
// MMX-shaped helper goes singly until the destination is 8-byte aligned, then four pixels a
// 64-bit word, then singly; the plain one an odd first pixel singly, then pairs.
template <bool kMmx>
struct TShadowOp {
  static constexpr int kPixelBytes = 0;
  const uint16_t* background;
  int backgroundX, backgroundY;
  int shift;      // 1 halved, 2 quartered
  uint16_t mask;  // half or quarter
  const uint16_t* Under(int X, int Y) const {
    return background + static_cast<ptrdiff_t>(Y - backgroundY) * 64 + (X - backgroundX);
  }
  uint16_t Shade(uint16_t b) const { return static_cast<uint16_t>((b >> shift) & mask); }
  void Run(uint16_t* d, const uint8_t*, int n, int X, int Y) {
    const uint16_t* b = Under(X, Y);
    int i = 0;
    if constexpr (kMmx) {
      const uint64_t mask4 = uint64_t{mask} * 0x0001000100010001ull;
      for (; i < n && (reinterpret_cast<uintptr_t>(d + i) & 7); ++i) d[i] = Shade(b[i]);
      for (; i + 4 <= n; i += 4) {
        uint64_t four;
        std::memcpy(&four, b + i, 8);
        four = (four >> shift) & mask4;
        std::memcpy(d + i, &four, 8);
      }
      for (; i < n; ++i) d[i] = Shade(b[i]);
    } else {
      const uint32_t mask2 = uint32_t{mask} * 0x00010001u;
      if (n & 1) d[i++] = Shade(b[0]);
      for (; i < n; i += 2) Store32(d + i, (Load32(b + i) >> shift) & mask2);
    }
  }
  // The shape alone: the covered columns X - n + 1 .. X, drawn rightward.
  void RunBack(uint16_t* d, const uint8_t* s, int n, int X, int Y) {
    Run(d - (n - 1), s, n, X - (n - 1), Y);
  }
};

// 50 % of the sprite over 50 % of the background cell.
struct TOverBackgroundOp {
  static constexpr int kPixelBytes = 2;
  const uint16_t* background;
  int backgroundX, backgroundY;
  TMasks m;
  const uint16_t* Under(int X, int Y) const {
    return background + static_cast<ptrdiff_t>(Y - backgroundY) * 64 + (X - backgroundX);
  }
  uint16_t One(uint16_t s, uint16_t b) const {
    return static_cast<uint16_t>(((s >> 1) & m.half) + ((b >> 1) & m.half));
  }
  void Run(uint16_t* d, const uint8_t* source, int n, int X, int Y) {
    const uint16_t* s = Pixels16(source);
    const uint16_t* b = Under(X, Y);
    int i = 0;
    for (; i + 2 <= n; i += 2)
      Store32(d + i, ((Load32(s + i) >> 1) & m.half2) + ((Load32(b + i) >> 1) & m.half2));
    if (i < n) d[i] = One(s[i], b[i]);
  }
  void RunBack(uint16_t* d, const uint8_t* source, int n, int X, int Y) {
    const uint16_t* s = Pixels16(source);
    const uint16_t* b = Under(X, Y);
    for (int k = 0; k < n; ++k) d[-k] = One(s[k], b[-k]);
  }
};

// Depth values by column (mode 0), by row (mode 1) or one value (mode 2).
struct TCoordinateOp {
  static constexpr int kPixelBytes = 0;
  int mode;
  uint32_t value;
  uint32_t halfW, halfH;  // W/2 and H/2; the sums wrap to 16 bits
  [[gnu::always_inline]] void Run(uint16_t* d, const uint8_t*, int n, int X, int Y) {
    int16_t* depth = reinterpret_cast<int16_t*>(d);
    if (mode == 0) {
      FillDepth(depth, n, static_cast<uint16_t>((static_cast<uint32_t>(X) - halfW - value) * 2u),
                2);
    } else {
      FillDepth(depth, n,
                static_cast<uint16_t>(mode == 1 ? (halfH - static_cast<uint32_t>(Y) - value) * 2u
                                                : value),
                0);
    }
  }
  [[gnu::always_inline]] void RunBack(uint16_t* d, const uint8_t* s, int n, int X, int Y) {
    Run(d - (n - 1), s, n, X - (n - 1), Y);
  }
};

// The plain copy and the depth writer in one walk: pixels into the frame, depth values of the
// same runs into a depth buffer of the same size.
template <bool kMmx>
struct TCopyDepthOp {
  static constexpr int kPixelBytes = 2;
  TCopyOp<kMmx> copy;
  TCoordinateOp depth;
  uint16_t* depthBuffer;
  ptrdiff_t depthPitch;
  [[gnu::always_inline]] uint16_t* DepthAt(int X, int Y) const {
    return depthBuffer + static_cast<ptrdiff_t>(Y) * depthPitch + X;
  }
  [[gnu::always_inline]] void Run(uint16_t* d, const uint8_t* s, int n, int X, int Y) {
    copy.Run(d, s, n, X, Y);
    depth.Run(DepthAt(X, Y), s, n, X, Y);
  }
  [[gnu::always_inline]] void RunBack(uint16_t* d, const uint8_t* s, int n, int X, int Y) {
    copy.RunBack(d, s, n, X, Y);
    depth.RunBack(DepthAt(X, Y), s, n, X, Y);
  }
};

// --- member bodies

void Copy(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y, int E,
          bool mirrored, bool flipped) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  TLayout layout{flipped, false};
  if (gMmxFlag) {
    TCopyOp<true> op;
    WalkOriented(t, image, x, y, mirrored, layout, op);
  } else {
    TCopyOp<false> op;
    WalkOriented(t, image, x, y, mirrored, layout, op);
  }
}

void Half(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x, int y, int E,
          bool mirrored, bool flipped) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  THalfOp op{MasksFor(is565)};
  WalkOriented(t, image, x, y, mirrored, TLayout{flipped, false}, op);
}

template <TBlendKind kKind>
void Blend(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x, int y, int E,
           bool mirrored, int flipped, int L, int T, int R, int B) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, L, T, R, B, t)) return;
  TBlendOp<kKind> op{MasksFor(is565)};
  WalkOriented(t, image, x, y, mirrored, TLayout{flipped != 0, false}, op);
}

void OverBackground(uint16_t* buffer, const TRleSprite* image, int W, int H,
                    const uint16_t* background, int backgroundX, int backgroundY, int is565,
                    int squashed, int x, int y, int E, int L, int T, int R, int B, bool mirrored,
                    bool flipped) {
  TTarget t;
  if (!background || !MakeTarget(buffer, image, W, H, E, L, T, R, B, t) ||
      !KeepInsideCell(t, backgroundX, backgroundY))
    return;
  TOverBackgroundOp op{background, backgroundX, backgroundY, MasksFor(is565)};
  WalkOriented(t, image, x, y, mirrored, TLayout{flipped, squashed != 0}, op);
}

void Shadow(uint16_t* buffer, const TRleSprite* image, int W, int H, const uint16_t* background,
            int backgroundX, int backgroundY, int is565, int squashed, int dark, int x, int y,
            int E, int L, int T, int R, int B, bool mirrored, bool flipped) {
  TTarget t;
  if (!background || !MakeTarget(buffer, image, W, H, E, L, T, R, B, t) ||
      !KeepInsideCell(t, backgroundX, backgroundY))
    return;
  const TMasks& m = MasksFor(is565);
  int shift = dark ? 2 : 1;
  uint16_t mask = dark ? m.quarter : m.half;
  TLayout layout{flipped, squashed != 0};
  if (gMmxFlag) {
    TShadowOp<true> op{background, backgroundX, backgroundY, shift, mask};
    WalkOriented(t, image, x, y, mirrored, layout, op);
  } else {
    TShadowOp<false> op{background, backgroundX, backgroundY, shift, mask};
    WalkOriented(t, image, x, y, mirrored, layout, op);
  }
}

void Coordinates(int16_t* buffer, const TRleSprite* image, int W, int H, int x, int y, int mode,
                 int value, int E, int L, int T, int R, int B, bool mirrored, bool flipped) {
  TTarget t;
  if (!MakeTarget(reinterpret_cast<uint16_t*>(buffer), image, W, H, E, L, T, R, B, t)) return;
  TCoordinateOp op{mode, static_cast<uint32_t>(value), static_cast<uint16_t>(W / 2),
                   static_cast<uint16_t>(H / 2)};
  WalkOriented(t, image, x, y, mirrored, TLayout{flipped, false}, op);
}

}  // namespace

// --- copies

void DrawRleSprite(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y, int E) {
  Copy(buffer, image, W, H, x, y, E, false, false);
}
void DrawRleSpriteMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                           int E) {
  Copy(buffer, image, W, H, x, y, E, true, false);
}
void DrawRleSpriteFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                          int E) {
  Copy(buffer, image, W, H, x, y, E, false, true);
}
void DrawRleSpriteMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                  int y, int E) {
  Copy(buffer, image, W, H, x, y, E, true, true);
}

// --- 50 % blends clipped to the buffer

void DrawRleSpriteHalf(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                       int y, int E) {
  Half(buffer, image, W, H, is565, x, y, E, false, false);
}
void DrawRleSpriteHalfMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565,
                               int x, int y, int E) {
  Half(buffer, image, W, H, is565, x, y, E, true, false);
}
void DrawRleSpriteHalfFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565,
                              int x, int y, int E) {
  Half(buffer, image, W, H, is565, x, y, E, false, true);
}
void DrawRleSpriteHalfMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                      int is565, int x, int y, int E) {
  Half(buffer, image, W, H, is565, x, y, E, true, true);
}

// --- alpha, silhouette, lighten

void DrawRleSpriteAlpha(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                        int y, int E) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  TLayout layout;
  if (gMmxFlag && is565) {
    TAlphaOp<true, true> op;
    Walk<false>(t, image, x, y, layout, op);
  } else if (gMmxFlag) {
    TAlphaOp<true, false> op;
    Walk<false>(t, image, x, y, layout, op);
  } else if (is565) {
    TAlphaOp<false, true> op;
    Walk<false>(t, image, x, y, layout, op);
  } else {
    TAlphaOp<false, false> op;
    Walk<false>(t, image, x, y, layout, op);
  }
}

void DrawRleSilhouette(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                       int E) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  if (gMmxFlag) {
    TSilhouetteOp<true> op;
    Walk<false>(t, image, x, y, TLayout{}, op);
  } else {
    TSilhouetteOp<false> op;
    Walk<false>(t, image, x, y, TLayout{}, op);
  }
}

void LightenRleSprite565(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int E) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  TLightenOp<true> op;
  Walk<false>(t, image, x, y, TLayout{}, op);
}

void LightenRleSprite555(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int E) {
  TTarget t;
  if (!MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return;
  TLightenOp<false> op;
  Walk<false>(t, image, x, y, TLayout{}, op);
}

// --- translucent members clipped to a rectangle

void DrawRleSpriteBlend50(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B) {
  Blend<kBlend50>(buffer, image, W, H, is565, x, y, E, false, flipped, L, T, R, B);
}
void DrawRleSpriteBlend50Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B) {
  Blend<kBlend50>(buffer, image, W, H, is565, x, y, E, true, flipped, L, T, R, B);
}
void DrawRleSpriteBlend25(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B) {
  Blend<kBlend25>(buffer, image, W, H, is565, x, y, E, false, flipped, L, T, R, B);
}
void DrawRleSpriteBlend25Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B) {
  Blend<kBlend25>(buffer, image, W, H, is565, x, y, E, true, flipped, L, T, R, B);
}
void DrawRleSpriteBlend75(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B) {
  Blend<kBlend75>(buffer, image, W, H, is565, x, y, E, false, flipped, L, T, R, B);
}
void DrawRleSpriteBlend75Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B) {
  Blend<kBlend75>(buffer, image, W, H, is565, x, y, E, true, flipped, L, T, R, B);
}

TTranslucentBlitter GetTranslucentBlitter(int level, int mirrored) {
  if (level < 32) return nullptr;
  if (level < 96) return mirrored ? DrawRleSpriteBlend25Mirrored : DrawRleSpriteBlend25;
  if (level < 160) return mirrored ? DrawRleSpriteBlend50Mirrored : DrawRleSpriteBlend50;
  return mirrored ? DrawRleSpriteBlend75Mirrored : DrawRleSpriteBlend75;
}

// --- against a background cell

void DrawRleSpriteOverBackground(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                 const uint16_t* background, int backgroundX, int backgroundY,
                                 int is565, int squashed, int x, int y, int E, int L, int T, int R,
                                 int B) {
  OverBackground(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, x, y,
                 E, L, T, R, B, false, false);
}
void DrawRleSpriteOverBackgroundMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                         const uint16_t* background, int backgroundX,
                                         int backgroundY, int is565, int squashed, int x, int y,
                                         int E, int L, int T, int R, int B) {
  OverBackground(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, x, y,
                 E, L, T, R, B, true, false);
}
void DrawRleSpriteOverBackgroundFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                        const uint16_t* background, int backgroundX,
                                        int backgroundY, int is565, int squashed, int x, int y,
                                        int E, int L, int T, int R, int B) {
  OverBackground(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, x, y,
                 E, L, T, R, B, false, true);
}
void DrawRleSpriteOverBackgroundMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W,
                                                int H, const uint16_t* background, int backgroundX,
                                                int backgroundY, int is565, int squashed, int x,
                                                int y, int E, int L, int T, int R, int B) {
  OverBackground(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, x, y,
                 E, L, T, R, B, true, true);
}

void DrawRleShadow(uint16_t* buffer, const TRleSprite* image, int W, int H,
                   const uint16_t* background, int backgroundX, int backgroundY, int is565,
                   int squashed, int dark, int x, int y, int E, int L, int T, int R, int B) {
  Shadow(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, dark, x, y, E,
         L, T, R, B, false, false);
}
void DrawRleShadowMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                           const uint16_t* background, int backgroundX, int backgroundY, int is565,
                           int squashed, int dark, int x, int y, int E, int L, int T, int R,
                           int B) {
  Shadow(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, dark, x, y, E,
         L, T, R, B, true, false);
}
void DrawRleShadowFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                          const uint16_t* background, int backgroundX, int backgroundY, int is565,
                          int squashed, int dark, int x, int y, int E, int L, int T, int R, int B) {
  Shadow(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, dark, x, y, E,
         L, T, R, B, false, true);
}
void DrawRleShadowMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  const uint16_t* background, int backgroundX, int backgroundY,
                                  int is565, int squashed, int dark, int x, int y, int E, int L,
                                  int T, int R, int B) {
  Shadow(buffer, image, W, H, background, backgroundX, backgroundY, is565, squashed, dark, x, y, E,
         L, T, R, B, true, true);
}

// --- coordinates

void WriteRleCoordinates(int16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int mode, int value, int E, int L, int T, int R, int B) {
  Coordinates(buffer, image, W, H, x, y, mode, value, E, L, T, R, B, false, false);
}
void WriteRleCoordinatesMirrored(int16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                 int y, int mode, int value, int E, int L, int T, int R, int B) {
  Coordinates(buffer, image, W, H, x, y, mode, value, E, L, T, R, B, true, false);
}
void WriteRleCoordinatesFlipped(int16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                int y, int mode, int value, int E, int L, int T, int R, int B) {
  Coordinates(buffer, image, W, H, x, y, mode, value, E, L, T, R, B, false, true);
}
void WriteRleCoordinatesMirroredFlipped(int16_t* buffer, const TRleSprite* image, int W, int H,
                                        int x, int y, int mode, int value, int E, int L, int T,
                                        int R, int B) {
  Coordinates(buffer, image, W, H, x, y, mode, value, E, L, T, R, B, true, true);
}

// --- the copy with its depth

bool DrawRleSpriteWithDepth(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                            int E, int mirrored, int flipped, int16_t* depth, int mode, int value,
                            int depthE) {
  TTarget t;
  if (!depth || depthE < 0 || !MakeTarget(buffer, image, W, H, E, 0, 0, W, H, t)) return false;
  if (image->TotalBytes() <= image->HeaderBytes()) return false;  // shape only: no copy
  const TCoordinateOp coordinates{mode, static_cast<uint32_t>(value), static_cast<uint16_t>(W / 2),
                                  static_cast<uint16_t>(H / 2)};
  const ptrdiff_t depthPitch = static_cast<ptrdiff_t>(W) + depthE;
  const TLayout layout{flipped != 0, false};
  if (gMmxFlag) {
    TCopyDepthOp<true> op{{}, coordinates, reinterpret_cast<uint16_t*>(depth), depthPitch};
    WalkOriented(t, image, x, y, mirrored != 0, layout, op);
  } else {
    TCopyDepthOp<false> op{{}, coordinates, reinterpret_cast<uint16_t*>(depth), depthPitch};
    WalkOriented(t, image, x, y, mirrored != 0, layout, op);
  }
  return true;
}

// --- the span table and the copy through it

void TRleSpanTable::Build(const TRleSprite* image) {
  spans.clear();
  bySize.clear();
  cellColumns = 0;
  columnInCell.clear();
  cellFirst.clear();
  cellCount.clear();
  sizeEnds.clear();
  sourceRow.clear();
  sourceColumn.clear();
  rowStarts.clear();
  width = height = 0;
  laidPitch = -1;
  if (!image || image->IsGroup() || image->TotalBytes() <= image->HeaderBytes()) return;
  width = image->Width();
  height = image->Height();
  TRleRow row = image->FirstRow();
  for (int r = 0; r < height; ++r, row = row.Next()) {
    rowStarts.push_back(static_cast<uint32_t>(spans.size()));
    int32_t at = row.PixelOffset();
    for (int k = 0; k < row.RunCount(); ++k) {
      const TRleRun run = row.Run(k);
      spans.push_back(TRleSpan{at, 0, 2 * run.length, 0, 0});
      sourceRow.push_back(static_cast<int16_t>(r));
      sourceColumn.push_back(run.x);
      at += 2 * run.length;
    }
  }
  rowStarts.push_back(static_cast<uint32_t>(spans.size()));
  if (spans.empty()) {
    rowStarts.clear();
    return;
  }
  cellColumns = (width + 31) / 32;
  cellFirst.assign(static_cast<size_t>(height) * cellColumns, 0);
  cellCount.assign(cellFirst.size(), 0);
  for (size_t k = 0; k < spans.size(); ++k) {
    const uint32_t first = static_cast<uint32_t>(spans[k].source / 2);
    const int n = spans[k].bytes / 2;
    if (columnInCell.size() < first + n) columnInCell.resize(first + n);
    for (int i = 0; i < n; ++i) {
      const int column = sourceColumn[k] + i;
      columnInCell[first + i] = static_cast<uint8_t>(column & 31);
      const size_t cell = static_cast<size_t>(sourceRow[k]) * cellColumns + column / 32;
      if (cellCount[cell]++ == 0) cellFirst[cell] = first + i;
    }
  }
}

namespace {

// The size class of a run of n pixels (see TRleSpanTable::bySize).
int SizeClass(int n) {
  return n < 2 ? 0 : n < 4 ? 1 : n < 8 ? 2 : n <= 16 ? 3 : n <= 32 ? 4 : n <= 64 ? 5 : 6;
}

}  // namespace

void TRleSpanTable::Lay(ptrdiff_t pitch, bool mirrored, bool flipped) {
  if (pitch == laidPitch && mirrored == laidMirrored && flipped == laidFlipped) return;
  for (size_t k = 0; k < spans.size(); ++k) {
    TRleSpan& span = spans[k];
    const int n = span.bytes / 2;
    span.row = static_cast<int16_t>(flipped ? height - 1 - sourceRow[k] : sourceRow[k]);
    span.column = static_cast<int16_t>(mirrored ? width - sourceColumn[k] - n : sourceColumn[k]);
    span.destination = static_cast<int32_t>(span.row * pitch + span.column);
  }
  auto key = [](const TRleSpan& span) {
    return span.row / kBandRows * kSizeClasses + SizeClass(span.bytes / 2);
  };
  std::vector<uint32_t> at(static_cast<size_t>((height + kBandRows - 1) / kBandRows) *
                           kSizeClasses);
  for (const TRleSpan& span : spans) ++at[static_cast<size_t>(key(span))];
  sizeEnds.resize(at.size());
  for (size_t c = 0, start = 0; c < at.size(); ++c) {
    start += at[c];
    sizeEnds[c] = static_cast<uint32_t>(start);
    at[c] = static_cast<uint32_t>(start) - at[c];
  }
  bySize.resize(spans.size());
  for (const TRleSpan& span : spans) bySize[at[static_cast<size_t>(key(span))]++] = span;
  laidPitch = pitch;
  laidMirrored = mirrored;
  laidFlipped = flipped;
}

namespace {

// n pixels reversed: d[m] = s[n - 1 - m], eight at a time where SSE2 is there.
[[gnu::always_inline]] inline void MoveReversed(uint16_t* d, const uint16_t* s, int n) {
#if defined(__SSE2__)
  if (n >= 8 && GetCpuFeatures().sse2) {
    for (int m = 0;; m += 8) {
      if (m > n - 8) m = n - 8;  // the last group ends at the run's end
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 8 - m));
      v = _mm_shuffle_epi32(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B), 0x4E);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + m), v);
      if (m == n - 8) return;
    }
  }
#endif
  for (int m = 0; m < n; ++m) d[m] = s[n - 1 - m];
}

// What the depth values of a copy follow: the image's place, the mode and value, and the
// buffer's middle.
struct TDepthOrigin {
  int x, y, mode;
  uint32_t value, halfW, halfH;
};

// What a copy through a span table needs.
struct TSpanDraw {
  uint16_t* pixels;  // the image's top-left pixel
  uint16_t* depth;   // its depth value, or null
  ptrdiff_t depthPitch;
  const TRleSpanTable* table;
  const uint8_t* source;  // the pixel area
  TDepthOrigin origin;
};

// The first depth value of a span (kDepth: -1 none, else the depth mode: 0 by column, 1 by
// row, 2 one value) and the step from one pixel to the next.
template <int kDepth>
[[gnu::always_inline]] inline uint16_t FirstDepth(const TDepthOrigin& o, const TRleSpan& span) {
  if constexpr (kDepth == 0)
    return static_cast<uint16_t>((static_cast<uint32_t>(o.x + span.column) - o.halfW - o.value) *
                                 2u);
  else if constexpr (kDepth == 1)
    return static_cast<uint16_t>((o.halfH - static_cast<uint32_t>(o.y + span.row) - o.value) * 2u);
  else
    return static_cast<uint16_t>(o.value);
}
template <int kDepth>
constexpr uint16_t kDepthStep = kDepth == 0 ? 2 : 0;

// The runs of the image mirrored, in table order.
template <int kDepth>
[[gnu::always_inline]] inline void DrawMirrored(const TSpanDraw& a) {
  const TRleSpan* span = a.table->spans.data();
  const TRleSpan* end = span + a.table->spans.size();
  for (; span < end; ++span) {
    const int n = span->bytes / 2;
    MoveReversed(a.pixels + span->destination,
                 reinterpret_cast<const uint16_t*>(a.source + span->source), n);
    if constexpr (kDepth >= 0)
      FillDepth(reinterpret_cast<int16_t*>(a.depth + span->row * a.depthPitch + span->column), n,
                FirstDepth<kDepth>(a.origin, *span), kDepthStep<kDepth>);
  }
}

// kBytes / 2 depth values in one vector, and the lane numbers.
using TLanes32 = uint16_t __attribute__((vector_size(32)));
template <size_t kBytes>
struct TDepthVector;
template <>
struct TDepthVector<16> {
  using T = TLanes16;
  static constexpr T kLane = {0, 1, 2, 3, 4, 5, 6, 7};
};
template <>
struct TDepthVector<32> {
  using T = TLanes32;
  static constexpr T kLane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

// kBytes of the depth values from pixel i of a run on (first + step x (i + lane)), made in a
// vector of kLanes bytes.
template <size_t kBytes, size_t kLanes, int kDepth>
[[gnu::always_inline]] inline void StoreDepth(uint8_t* z, uint16_t first, size_t i) {
  using V = TDepthVector<kLanes>;
  constexpr uint16_t kStep = kDepthStep<kDepth>;
  const auto at = static_cast<uint16_t>(first + kStep * i);
  typename V::T lanes = typename V::T{} + at;
  if constexpr (kStep != 0) lanes += V::kLane * kStep;
  Move<kBytes>(z, reinterpret_cast<const uint8_t*>(&lanes));
}

// kBytes of pixels at byte `at` of a run and, with depth, the depth values there.
template <size_t kBytes, size_t kWide, int kDepth>
[[gnu::always_inline]] inline void MoveAt(uint8_t* d, const uint8_t* s, uint8_t* z, size_t at,
                                          uint16_t first) {
  Move<kBytes>(d + at, s + at);
  if constexpr (kDepth >= 0) StoreDepth<kBytes, (kBytes > 16 ? kBytes : 16), kDepth>(z + at, first, at / 2);
}

// One run of size class kClass (bytes: 2, 4-6, 8-14, 16-32, 34-64, 66-128, 130 and more) in
// the moves of its class, the widest kWide bytes, the first and last of which may overlap the
// others: up to 128 bytes a fixed number of them, longer runs a loop.
template <int kClass, size_t kWide, int kDepth>
[[gnu::always_inline]] inline void MoveOfClass(uint8_t* d, const uint8_t* s, uint8_t* z,
                                               size_t bytes, uint16_t first) {
  if constexpr (kClass == 0) {
    MoveAt<2, kWide, kDepth>(d, s, z, 0, first);
  } else if constexpr (kClass <= 3) {
    constexpr size_t kBytes = size_t{2} << kClass;
    MoveAt<kBytes, kWide, kDepth>(d, s, z, 0, first);
    MoveAt<kBytes, kWide, kDepth>(d, s, z, bytes - kBytes, first);
  } else if constexpr (kClass <= 5) {
    // kMoves from each end: together they cover up to 64 (class 4) or 128 bytes (class 5).
    constexpr size_t kMoves = (kClass == 4 ? 32 : 64) / kWide;
    for (size_t m = 0; m < kMoves; ++m) MoveAt<kWide, kWide, kDepth>(d, s, z, m * kWide, first);
    for (size_t m = kMoves; m > 0; --m)
      MoveAt<kWide, kWide, kDepth>(d, s, z, bytes - m * kWide, first);
  } else {
    const size_t last = bytes - kWide;
    for (size_t at = 0; at < last; at += kWide) MoveAt<kWide, kWide, kDepth>(d, s, z, at, first);
    MoveAt<kWide, kWide, kDepth>(d, s, z, last, first);
  }
}

// The runs of one size class. What the loop reads is kept in locals: the stores could alias
// the draw's fields.
template <int kClass, size_t kWide, int kDepth>
[[gnu::always_inline]] inline void RunsOfClass(const TSpanDraw& a, const TRleSpan* span,
                                               const TRleSpan* end) {
  uint16_t* const pixels = a.pixels;
  const uint8_t* const source = a.source;
  uint16_t* const depth = a.depth;
  const ptrdiff_t depthPitch = a.depthPitch;
  const TDepthOrigin origin = a.origin;
  for (; span < end; ++span) {
    uint8_t* z = nullptr;
    uint16_t first = 0;
    if constexpr (kDepth >= 0) {
      z = reinterpret_cast<uint8_t*>(depth + span->row * depthPitch + span->column);
      first = FirstDepth<kDepth>(origin, *span);
    }
    MoveOfClass<kClass, kWide, kDepth>(reinterpret_cast<uint8_t*>(pixels + span->destination),
                                       source + span->source, z,
                                       static_cast<size_t>(span->bytes), first);
  }
}

// The runs as stored and flipped, a band of rows and in it a size class at a time.
template <size_t kWide, int kDepth>
[[gnu::always_inline]] inline void DrawBySize(const TSpanDraw& a) {
  const TRleSpan* spans = a.table->bySize.data();
  const uint32_t* ends = a.table->sizeEnds.data();
  const uint32_t* bandsEnd = ends + a.table->sizeEnds.size();
  for (uint32_t start = 0; ends < bandsEnd; start = ends[6], ends += TRleSpanTable::kSizeClasses) {
    RunsOfClass<0, kWide, kDepth>(a, spans + start, spans + ends[0]);
    RunsOfClass<1, kWide, kDepth>(a, spans + ends[0], spans + ends[1]);
    RunsOfClass<2, kWide, kDepth>(a, spans + ends[1], spans + ends[2]);
    RunsOfClass<3, kWide, kDepth>(a, spans + ends[2], spans + ends[3]);
    RunsOfClass<4, kWide, kDepth>(a, spans + ends[3], spans + ends[4]);
    RunsOfClass<5, kWide, kDepth>(a, spans + ends[4], spans + ends[5]);
    RunsOfClass<6, kWide, kDepth>(a, spans + ends[5], spans + ends[6]);
  }
}

template <int kDepth>
void DrawBySize16(const TSpanDraw& a) {
  DrawBySize<16, kDepth>(a);
}
#if defined(__x86_64__)
// The same with 32-byte moves, for processors with AVX2 (kept whole: split in two, as the
// compiler's generic tuning would, they gain nothing).
template <int kDepth>
[[gnu::target("avx2")]] void
DrawBySize32(const TSpanDraw& a) {
  DrawBySize<32, kDepth>(a);
}
#endif

template <int kDepth>
void DrawSpans(const TSpanDraw& a, bool mirrored) {
  if (mirrored) return DrawMirrored<kDepth>(a);
#if defined(__x86_64__)
  if (GetCpuFeatures().avx2) return DrawBySize32<kDepth>(a);
#endif
  DrawBySize16<kDepth>(a);
}

void DrawSpansByDepth(const TSpanDraw& a, bool mirrored) {
  if (!a.depth)
    DrawSpans<-1>(a, mirrored);
  else if (a.origin.mode == 0)
    DrawSpans<0>(a, mirrored);
  else if (a.origin.mode == 1)
    DrawSpans<1>(a, mirrored);
  else
    DrawSpans<2>(a, mirrored);
}

}  // namespace

bool DrawRleSpans(uint16_t* buffer, const TRleSprite* image, TRleSpanTable& table, int W, int H,
                  int x, int y, int E, int mirrored, int flipped, int16_t* depth, int mode,
                  int value, int depthE) {
  if (!buffer || !image || image->IsGroup() || W < 1 || H < 1 || E < 0 || depthE < 0) return false;
  if (table.Empty() || table.width != image->Width() || table.height != image->Height())
    return false;
  if (image->TotalBytes() <= image->HeaderBytes()) return false;
  if (x < 0 || y < 0 || x > W - table.width || y > H - table.height) return false;
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(W) + E;
  const ptrdiff_t depthPitch = static_cast<ptrdiff_t>(W) + depthE;
  table.Lay(pitch, mirrored != 0, flipped != 0);
  const TSpanDraw a{buffer + y * pitch + x,
                    depth ? reinterpret_cast<uint16_t*>(depth) + y * depthPitch + x : nullptr,
                    depthPitch,
                    &table,
                    image->PixelArea(),
                    {x, y, mode, static_cast<uint32_t>(value), static_cast<uint16_t>(W / 2),
                     static_cast<uint16_t>(H / 2)}};
  DrawSpansByDepth(a, mirrored != 0);
  return true;
}
