// Run-length sprites: the record every picture is drawn from, its group form and 32-bit variant,
// and the operations that build, check, store, copy, convert and hit-test them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "core/little_endian.h"

// Record layout, little-endian, offsets from the record's first byte:
//   image: i32 total bytes (never 0), i32 header bytes, i16 width, i16 height, then `height` row
//          entries (top row first), then the pixels of every run, row after row, left to right.
//   row:   i16 n, i32 pixel field, n runs {i16 x, i16 length}, i16 n again (8 + 4n bytes).
//   group: i32 0, i32 count, count i32 member offsets from the group's first byte, then the
//          members, each a complete image.
// The pixel field holds the byte offset of the row's first pixel from the pixel area (record +
// header bytes), in memory exactly as stored, so a record can be copied and stored byte for byte.
// Rows without runs hold the running pixel offset. The 32-bit variant has 4-byte pixels (blue,
// green, red, alpha; alpha 0 is left out of the runs) and the same plain offsets.
// Fields are read and written through memcpy: the pixel field sits at even, not 4-aligned,
// places, and members of a group start at even places.

constexpr int kRleHeaderBytes = 12;
constexpr int kRleRowFixedBytes = 8;
constexpr int kRleRunBytes = 4;
constexpr int kRleGroupHeaderBytes = 8;
constexpr int kRleMaxSide = 32767;

// The signed fields of a record.
inline int16_t RleLoad16(const uint8_t* at) { return static_cast<int16_t>(LoadLe16(at)); }
inline int32_t RleLoad32(const uint8_t* at) { return static_cast<int32_t>(LoadLe32(at)); }
inline void RleStore16(uint8_t* at, int16_t value) { StoreLe16(at, static_cast<uint16_t>(value)); }
inline void RleStore32(uint8_t* at, int32_t value) { StoreLe32(at, static_cast<uint32_t>(value)); }

// One run of opaque pixels: first column and number of pixels.
struct TRleRun {
  int16_t x;
  int16_t length;
};

// A view of one row entry inside a record.
class TRleRow {
 public:
  explicit TRleRow(const uint8_t* entry) : entry_(entry) {}

  int RunCount() const { return RleLoad16(entry_); }
  // Byte offset of the row's first pixel from the record's pixel area.
  int32_t PixelOffset() const { return RleLoad32(entry_ + 2); }
  TRleRun Run(int k) const {
    const uint8_t* at = entry_ + 6 + kRleRunBytes * k;
    return TRleRun{RleLoad16(at), RleLoad16(at + 2)};
  }
  int Bytes() const { return kRleRowFixedBytes + kRleRunBytes * RunCount(); }
  TRleRow Next() const { return TRleRow(entry_ + Bytes()); }
  // The entry that ends at `end`, found through the run count repeated at its end: walks a row
  // table upward from its end (the header bytes) for drawing upside down.
  static TRleRow EndingAt(const uint8_t* end) {
    int n = RleLoad16(end - 2);
    return TRleRow(end - kRleRowFixedBytes - kRleRunBytes * n);
  }
  const uint8_t* Entry() const { return entry_; }

 private:
  const uint8_t* entry_;
};

// The first bytes of a record block: an image, or a group when total bytes is 0. The rest of the
// record follows in the same block; use the accessors, never the bytes' alignment.
struct TRleSprite {
  uint8_t header[kRleHeaderBytes];

  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this); }

  bool IsGroup() const { return TotalBytes() == 0; }

  // Image fields.
  int32_t TotalBytes() const { return RleLoad32(Bytes()); }
  int32_t HeaderBytes() const { return RleLoad32(Bytes() + 4); }
  int Width() const { return RleLoad16(Bytes() + 8); }
  int Height() const { return RleLoad16(Bytes() + 10); }
  TRleRow FirstRow() const { return TRleRow(Bytes() + kRleHeaderBytes); }
  // The end of the row table; TRleRow::EndingAt(RowTableEnd()) is the bottom row.
  const uint8_t* RowTableEnd() const { return Bytes() + HeaderBytes(); }
  const uint8_t* PixelArea() const { return Bytes() + HeaderBytes(); }
  uint8_t* PixelArea() { return Bytes() + HeaderBytes(); }
  // The first pixel of a row of a 16-bit image (runs follow each other from there).
  const uint16_t* RowPixels16(TRleRow row) const {
    return reinterpret_cast<const uint16_t*>(PixelArea() + row.PixelOffset());
  }
  // The first pixel of a row of a 32-bit image: 4 bytes a pixel, blue, green, red, alpha.
  const uint8_t* RowPixels32(TRleRow row) const { return PixelArea() + row.PixelOffset(); }

  // Group fields.
  int MemberCount() const { return RleLoad32(Bytes() + 4); }
  int32_t MemberOffset(int i) const { return RleLoad32(Bytes() + kRleGroupHeaderBytes + 4 * i); }
  const TRleSprite* Member(int i) const {
    return reinterpret_cast<const TRleSprite*>(Bytes() + MemberOffset(i));
  }
  TRleSprite* Member(int i) { return reinterpret_cast<TRleSprite*>(Bytes() + MemberOffset(i)); }
};
static_assert(sizeof(TRleSprite) == kRleHeaderBytes);

// Ownership: an image or a group is one heap block from AllocRleSprite, freed as a whole.
// A block of at least `bytes` (never below the 12-byte header); null when memory runs out.
TRleSprite* AllocRleSprite(size_t bytes);
// Frees the record's block and sets the reference to null (null is allowed).
void FreeRleSpriteTree(TRleSprite*& sprite);
struct TRleSpriteDeleter {
  void operator()(TRleSprite* sprite) const { FreeRleSpriteTree(sprite); }
};
using TRleSpritePtr = std::unique_ptr<TRleSprite, TRleSpriteDeleter>;

// Checks a record that arrived from outside (picture list, stream, copy) before anything draws it:
// every row, run and size must lie inside its block of `blockBytes`. Offsets stay as they are.
// -> rows of an image, members of a group; -1 when it does not fit, with the reason in `why`.
// A group's members are checked as 16-bit images, in either function.
int RelocateRleSprite(const TRleSprite* sprite, size_t blockBytes, std::string* why = nullptr);
int RelocateRleSprite32(const TRleSprite* sprite, size_t blockBytes, std::string* why = nullptr);
// The record as stored needs no change: -> its stored size, total bytes of an image or
// 8 + 4 x count + the members' total bytes of a group.
int UnrelocateRleSprite(const TRleSprite* sprite);
int UnrelocateRleSprite32(const TRleSprite* sprite);

// Stream form: an image as its total bytes; a group as i32 0, i32 count and each member, without
// the offset table. Reading checks every record; null on a short or malformed stream (`why` says
// what was wrong). Groups do not nest.
TRleSprite* ReadRleSprite(FILE* stream, std::string* why = nullptr);
bool WriteRleSprite(FILE* stream, const TRleSprite* sprite);

// An image with one full-width run per row, its pixels copied from `source` rows of width + extra
// pixels. Without a source the record is a shape only (total bytes = header bytes): only blitters
// that read the runs alone may draw it. Null for a width below 1 or a side above 32767.
TRleSprite* NewRleSprite(const uint16_t* source, int width, int height, int extra);
// Runs of non-zero pixels of width x height 16-bit pixels (rows top first, no gap).
// Null for a negative side, a side above 32767 or a record beyond 2 GB.
TRleSprite* EncodeRleSprite(const uint16_t* pixels, int width, int height);
// Runs of pixels with non-zero alpha of 4-byte pixels (blue, green, red, alpha).
TRleSprite* EncodeRleSprite32(const uint8_t* pixels, int width, int height);

// An image is returned as it is; a group gives a new block: header, offset table, then its
// members one after another in table order.
TRleSprite* FlattenRleGroup(TRleSprite* sprite);
// A new one-block group of copies of the images (null when one is a group or null).
TRleSprite* FlattenRleGroup(std::span<const TRleSprite* const> members);

// Copies an image's total bytes into `destination` (which holds at least that many) with the
// run copier; both are drawable afterwards.
void CopyRleSprite(TRleSprite* destination, const TRleSprite* source);
// One pixel from RGB565 to RGB555: the lowest green bit is dropped.
constexpr uint16_t Rgb565To555(uint16_t pixel) {
  return static_cast<uint16_t>((pixel & 0x1F) | ((pixel >> 6) << 5));
}
// Rewrites every pixel of a 16-bit image from RGB565 to RGB555 with Rgb565To555.
// Images only: a group is left as it is.
void ConvertRleSpriteTo555(TRleSprite* image);
// 1 when an opaque pixel lies at (x, y) from the image's top-left (for a group: in any member).
int RleSpriteHitTest(const TRleSprite* sprite, int x, int y);
