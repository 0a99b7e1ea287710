// Run-length sprites: checking, building, storing, copying, converting and hit-testing records.
#include "render/rle_sprite.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <vector>

#include "render/light_blend.h"
#include "render/rle_blit.h"

namespace {

// Total bytes, header bytes and offsets are stored as signed 32-bit fields, so a larger record
// could not state its own size. Sizes are summed in 64 bits and compared with this before they are
// narrowed.
constexpr int64_t kMaxRecordBytes = std::numeric_limits<int32_t>::max();
// Stream reads come in pieces of this size, so a false total costs no more memory than the
// bytes really there.
constexpr size_t kReadPiece = 65536;

// A reason text, printf style.
[[gnu::format(printf, 1, 2)]] std::string Say(const char* format, ...) {
  // A longer reason is cut to 511 characters and the terminator, which matters mostly for group
  // members, whose reason is nested inside another.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Store the reason (when asked for) and give the failure result of their kind.
int Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return -1;
}
bool Fail(std::string* why, std::string reason) {
  Refuse(why, std::move(reason));
  return false;
}
std::nullptr_t NoSprite(std::string* why, std::string reason) {
  Refuse(why, std::move(reason));
  return nullptr;
}

// --- checking records from outside

// One row entry at `pos`; false with the reason when it does not fit.
bool CheckRow(const uint8_t* data, int64_t pos, int64_t headerBytes, int64_t pixelArea, int width,
              int pixelBytes, int row, std::string* why) {
  // The fixed part must fit before the run count is read, and the full entry is measured again
  // once that count is known. The room left is found by subtraction from the header bytes, in 64
  // bits.
  if (headerBytes - pos < kRleRowFixedBytes)
    return Fail(why, Say("row %d passes the row table (header bytes %lld)", row,
                         static_cast<long long>(headerBytes)));
  TRleRow entry(data + pos);
  int n = entry.RunCount();
  if (n < 0) return Fail(why, Say("row %d has a negative run count (%d)", row, n));
  // An entry is the run count (2 bytes), the pixel offset (4), the runs (4 each) and the run count
  // again (2). With 3 runs that is 6 + 12 + 2 = 20 bytes, the repeated count lying at byte 18.
  int64_t entryBytes = kRleRowFixedBytes + int64_t{kRleRunBytes} * n;
  if (headerBytes - pos < entryBytes)
    return Fail(why, Say("row %d with %d runs passes the row table (header bytes %lld)", row, n,
                         static_cast<long long>(headerBytes)));
  int trailing = RleLoad16(data + pos + entryBytes - 2);
  if (trailing != n)
    return Fail(why, Say("row %d ends with run count %d, not %d", row, trailing, n));
  // A row without runs has no pixels to place, so its pixel offset is not looked at.
  if (n == 0) return true;
  int64_t pixels = 0;
  int previousEnd = 0;
  for (int k = 0; k < n; ++k) {
    TRleRun run = entry.Run(k);
    if (run.length < 1) return Fail(why, Say("row %d run %d has length %d", row, k, run.length));
    // Starting from 0, this also refuses a negative x. Runs may touch but not overlap: after a run
    // at x 4 with length 3, the next may start at 7 but not at 6. HitImage relies on this order to
    // stop early.
    if (run.x < previousEnd)
      return Fail(
          why, Say("row %d run %d at x %d overlaps or precedes the run before it", row, k, run.x));
    if (run.x + run.length > width)
      return Fail(why, Say("row %d run %d (x %d, length %d) passes the width %d", row, k, run.x,
                           run.length, width));
    previousEnd = run.x + run.length;
    pixels += run.length;
  }
  int32_t offset = entry.PixelOffset();
  if (offset < 0 || offset % pixelBytes != 0)
    return Fail(why,
                Say("row %d has pixel offset %d, not a multiple of %d", row, offset, pixelBytes));
  // A shape-only image has an empty pixel area, so it is refused here at its first row that has
  // runs.
  if (offset + pixels * pixelBytes > pixelArea)
    return Fail(why,
                Say("row %d pixels (offset %d, %lld pixels) pass the %lld-byte pixel area", row,
                    offset, static_cast<long long>(pixels), static_cast<long long>(pixelArea)));
  return true;
}

// One image lying in [data, data + size). -> its rows, or -1.
int CheckImage(const uint8_t* data, size_t size, int pixelBytes, std::string* why) {
  if (size < static_cast<size_t>(kRleHeaderBytes))
    return Refuse(why, Say("record of %zu bytes is shorter than the 12-byte sprite header", size));
  int64_t total = RleLoad32(data);
  int64_t headerBytes = RleLoad32(data + 4);
  int width = RleLoad16(data + 8);
  int height = RleLoad16(data + 10);
  // This refuses negative totals too, which is what makes the unsigned comparison below
  // meaningful.
  if (total < kRleHeaderBytes)
    return Refuse(why, Say("total bytes %lld are below the 12-byte sprite header",
                           static_cast<long long>(total)));
  // The total may be smaller than the space given. CheckGroup depends on that, since it hands over
  // everything from a member's start to the end of the record.
  if (static_cast<uint64_t>(total) > size)
    return Refuse(
        why, Say("total bytes %lld pass the %zu-byte record", static_cast<long long>(total), size));
  if (headerBytes < kRleHeaderBytes || headerBytes > total)
    return Refuse(why, Say("header bytes %lld lie outside 12 to the total bytes %lld",
                           static_cast<long long>(headerBytes), static_cast<long long>(total)));
  if ((total - headerBytes) % pixelBytes != 0)
    return Refuse(why, Say("pixel area of %lld bytes is no whole number of %d-byte pixels",
                           static_cast<long long>(total - headerBytes), pixelBytes));
  if (width < 0 || height < 0)
    return Refuse(why, Say("width %d or height %d is negative", width, height));
  int64_t pos = kRleHeaderBytes;
  for (int row = 0; row < height; ++row) {
    if (!CheckRow(data, pos, headerBytes, total - headerBytes, width, pixelBytes, row, why))
      return -1;
    // The entry's own length is used only after CheckRow has found that the entry fits, so the
    // walk cannot leave the row table.
    pos += TRleRow(data + pos).Bytes();
  }
  // The row table must fill the header exactly, because the pixel area begins where the header
  // bytes end.
  if (pos != headerBytes)
    return Refuse(why, Say("row table ends at byte %lld, not at the header bytes %lld",
                           static_cast<long long>(pos), static_cast<long long>(headerBytes)));
  // An image of height 0 passes and gives 0, so callers must test for a result below 0 and not for
  // zero.
  return height;
}

// A group of 16-bit images lying in [data, data + size): the offset table, then the members in
// table order, each after the one before and at an even place. -> its members, or -1.
int CheckGroup(const uint8_t* data, size_t size, std::string* why) {
  if (size < static_cast<size_t>(kRleGroupHeaderBytes))
    return Refuse(why, Say("group record of %zu bytes is shorter than its 8-byte header", size));
  int32_t count = RleLoad32(data + 4);
  if (count < 0) return Refuse(why, Say("group count %d is negative", count));
  // Worked out in 64 bits, since four times a large 32-bit count would overflow an int.
  int64_t tableEnd = kRleGroupHeaderBytes + int64_t{4} * count;
  if (static_cast<uint64_t>(tableEnd) > size)
    return Refuse(why, Say("group table of %d members passes the %zu-byte record", count, size));
  // The first byte not yet claimed by the table or an earlier member. Two members end the table at
  // 16; if the first lies at 16 and has 34 bytes, the second may start at 50 or any later even
  // place. Gaps are accepted, overlaps and a different order are not.
  int64_t free = tableEnd;
  for (int i = 0; i < count; ++i) {
    int64_t offset = RleLoad32(data + kRleGroupHeaderBytes + 4 * i);
    if (offset < free || static_cast<uint64_t>(offset) >= size || offset % 2 != 0)
      return Refuse(why, Say("group member %d at offset %lld lies outside the free part of the "
                             "%zu-byte record",
                             i, static_cast<long long>(offset), size));
    size_t left = size - static_cast<size_t>(offset);
    // CheckImage would refuse a total of 0 anyway; testing it here gives a clearer reason.
    if (left >= 4 && RleLoad32(data + offset) == 0)
      return Refuse(why, Say("group member %d is a group; groups do not nest", i));
    std::string reason;
    if (CheckImage(data + offset, left, 2, &reason) < 0)
      return Refuse(why, Say("group member %d: %s", i, reason.c_str()));
    free = offset + RleLoad32(data + offset);
  }
  return count;
}

// A first field of 0 marks a group, since an image's total is at least 12. Group members are
// checked as 16-bit images whatever pixel size the caller named.
int CheckRecord(const TRleSprite* sprite, size_t blockBytes, int pixelBytes, std::string* why) {
  if (!sprite) return Refuse(why, "no record");
  const uint8_t* data = sprite->Bytes();
  if (blockBytes < 4)
    return Refuse(why,
                  Say("record of %zu bytes is shorter than the 12-byte sprite header", blockBytes));
  if (RleLoad32(data) == 0) return CheckGroup(data, blockBytes, why);
  return CheckImage(data, blockBytes, pixelBytes, why);
}

// --- encoding

// Pixel kinds: size, opacity, and how far a stretch of transparent or opaque pixels goes.
struct TPixel16 {
  static constexpr int kBytes = 2;
  static bool Opaque(const uint8_t* pixel) { return RleLoad16(pixel) != 0; }
  // Four pixels at a time while none of them is opaque.
  static int SkipTransparent(const uint8_t* row, int x, int width) {
    // The test x + 4 <= width keeps the 8-byte load inside the row. On a break x stays at the
    // start of the four, and the single-pixel loop finds the exact place and also handles the last
    // one to three pixels.
    for (; x + 4 <= width; x += 4) {
      uint64_t four;
      std::memcpy(&four, row + 2 * x, sizeof four);
      if (four) break;
    }
    while (x < width && !Opaque(row + 2 * x)) ++x;
    return x;
  }
  // Four pixels at a time while none of them is 0.
  static int SkipOpaque(const uint8_t* row, int x, int width) {
    // Detects a zero 16-bit lane without a loop. Lane 0x0000 minus 1 is 0xFFFF, and with the
    // inverted lane its top bit survives; 0x0005 gives 0x0004 and 0x8001 is masked by its own top
    // bit, so neither is flagged. A borrow can flag a lane wrongly only above a lane that really
    // is 0, so the answer for the four together is right.
    constexpr uint64_t kLow = 0x0001000100010001, kHigh = 0x8000800080008000;
    for (; x + 4 <= width; x += 4) {
      uint64_t four;
      std::memcpy(&four, row + 2 * x, sizeof four);
      if ((four - kLow) & ~four & kHigh) break;
    }
    while (x < width && Opaque(row + 2 * x)) ++x;
    return x;
  }
};

struct TPixel32 {
  static constexpr int kBytes = 4;
  // Only the fourth byte counts, so a faintly covered pixel belongs to a run just as a solid one
  // does, and the colour of a pixel with alpha 0 is dropped.
  static bool Opaque(const uint8_t* pixel) { return pixel[3] != 0; }
  static int SkipTransparent(const uint8_t* row, int x, int width) {
    while (x < width && !Opaque(row + 4 * x)) ++x;
    return x;
  }
  static int SkipOpaque(const uint8_t* row, int x, int width) {
    while (x < width && Opaque(row + 4 * x)) ++x;
    return x;
  }
};

// Finds the runs of every row; rowEnds[y] is the index past row y's last run.
template <class Pixel>
int64_t FindRuns(const uint8_t* pixels, int width, int height, std::vector<TRleRun>& runs,
                 std::vector<size_t>& rowEnds) {
  int64_t opaque = 0;
  const size_t rowBytes = static_cast<size_t>(width) * Pixel::kBytes;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + rowBytes * y;
    int x = 0;
    // Each pass adds one run as long as it can be, and never an empty one, because the first skip
    // stops on an opaque pixel. The 16-bit row 0, 0, 5, 7, 0, 9 gives runs (2, 2) and (5, 1) and
    // adds 3 to the opaque count.
    while (x < width) {
      x = Pixel::SkipTransparent(row, x, width);
      if (x == width) break;
      int start = x;
      x = Pixel::SkipOpaque(row, x, width);
      runs.push_back(TRleRun{static_cast<int16_t>(start), static_cast<int16_t>(x - start)});
      opaque += x - start;
    }
    // A row without runs repeats the end of the row before it, so StoreRows gets its run count of
    // 0 by subtraction.
    rowEnds[y] = runs.size();
  }
  return opaque;
}

// Must run before PixelArea is asked for, as the place of the pixel area follows from the header
// bytes stored here.
void StoreImageHeader(TRleSprite* sprite, int64_t total, int64_t headerBytes, int width,
                      int height) {
  uint8_t* bytes = sprite->Bytes();
  RleStore32(bytes, static_cast<int32_t>(total));
  RleStore32(bytes + 4, static_cast<int32_t>(headerBytes));
  RleStore16(bytes + 8, static_cast<int16_t>(width));
  RleStore16(bytes + 10, static_cast<int16_t>(height));
}

// Writes row entries and copies run pixels; every row, with runs or without, holds the running
// pixel offset.
template <class Pixel>
void StoreRows(TRleSprite* sprite, const uint8_t* pixels, int width, int height,
               const std::vector<TRleRun>& runs, const std::vector<size_t>& rowEnds) {
  uint8_t* at = sprite->Bytes() + kRleHeaderBytes;
  uint8_t* area = sprite->PixelArea();
  const size_t rowBytes = static_cast<size_t>(width) * Pixel::kBytes;
  int32_t offset = 0;
  size_t k = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + rowBytes * y;
    // At this point k is the first run of row y, so the difference to the row's end is its run
    // count.
    auto n = static_cast<int16_t>(rowEnds[y] - k);
    RleStore16(at, n);
    RleStore32(at + 2, offset);
    at += 6;
    for (; k < rowEnds[y]; ++k) {
      RleStore16(at, runs[k].x);
      RleStore16(at + 2, runs[k].length);
      at += kRleRunBytes;
      size_t bytes = static_cast<size_t>(runs[k].length) * Pixel::kBytes;
      // Only covered pixels are copied, packed without gaps: the pixel area follows the order of
      // the runs, not the columns of the picture.
      std::memcpy(area + offset, row + static_cast<size_t>(runs[k].x) * Pixel::kBytes, bytes);
      offset += static_cast<int32_t>(bytes);
    }
    // The repeated count that CheckRow compares with the leading one.
    RleStore16(at, n);
    at += 2;
  }
}

bool SideFits(int side) { return side >= 0 && side <= kRleMaxSide; }

template <class Pixel>
TRleSprite* Encode(const uint8_t* pixels, int width, int height) {
  if (!SideFits(width) || !SideFits(height)) return nullptr;
  // Null pixels are accepted only when a side is 0 and there is nothing to read; the record then
  // holds rows without runs, or no rows.
  if (!pixels && width > 0 && height > 0) return nullptr;
  std::vector<TRleRun> runs;
  std::vector<size_t> rowEnds(static_cast<size_t>(height));
  int64_t opaque = FindRuns<Pixel>(pixels, width, height, runs, rowEnds);
  // The size is exact, so the runs have to be found before anything is allocated. The 6 x 1
  // example row with two runs and 3 opaque pixels takes 12 + 8 + 2 x 4 = 28 header bytes and, at 2
  // bytes a pixel, 34 in total.
  int64_t headerBytes = kRleHeaderBytes + int64_t{kRleRowFixedBytes} * height +
                        int64_t{kRleRunBytes} * static_cast<int64_t>(runs.size());
  int64_t total = headerBytes + opaque * Pixel::kBytes;
  if (total > kMaxRecordBytes) return nullptr;
  TRleSprite* sprite = AllocRleSprite(static_cast<size_t>(total));
  if (!sprite) return nullptr;
  StoreImageHeader(sprite, total, headerBytes, width, height);
  StoreRows<Pixel>(sprite, pixels, width, height, runs, rowEnds);
  return sprite;
}

// --- streams

bool ReadExact(FILE* stream, void* to, size_t bytes) {
  return std::fread(to, 1, bytes, stream) == bytes;
}

bool ReadI32(FILE* stream, int32_t& value) {
  uint8_t bytes[4];
  if (!ReadExact(stream, bytes, sizeof bytes)) return false;
  value = RleLoad32(bytes);
  return true;
}

bool WriteI32(FILE* stream, int32_t value) {
  uint8_t bytes[4];
  RleStore32(bytes, value);
  return std::fwrite(bytes, 1, sizeof bytes, stream) == sizeof bytes;
}

// The rest of an image whose total bytes were just read; checked before it is handed out.
TRleSpritePtr ReadImage(FILE* stream, int32_t total, std::string* why) {
  if (total < kRleHeaderBytes) {
    Refuse(why, Say("picture of %d total bytes is shorter than the 12-byte sprite header", total));
    return nullptr;
  }
  // The total was already taken from the stream, so it is put back in front to give CheckImage a
  // complete record.
  std::vector<uint8_t> bytes(4);
  RleStore32(bytes.data(), total);
  // A total of 70000 leaves 69996 bytes, read as 65536 and then 4460. The buffer grows only as
  // data arrives.
  for (size_t left = static_cast<size_t>(total) - 4; left > 0;) {
    size_t piece = std::min(left, kReadPiece);
    size_t done = bytes.size();
    bytes.resize(done + piece);
    if (!ReadExact(stream, bytes.data() + done, piece)) {
      Refuse(why, Say("stream ends inside a picture of %d bytes", total));
      return nullptr;
    }
    left -= piece;
  }
  if (CheckImage(bytes.data(), bytes.size(), 2, why) < 0) return nullptr;
  // The checked bytes move to a block from AllocRleSprite because the caller later frees it with
  // std::free, which a vector's memory would not allow.
  TRleSpritePtr image(AllocRleSprite(bytes.size()));
  if (!image) {
    Refuse(why, Say("no memory for a picture of %d bytes", total));
    return nullptr;
  }
  std::memcpy(image->Bytes(), bytes.data(), bytes.size());
  return image;
}

// The leading 0 has been read by the caller. In a stream a group is that 0, the count and the
// images back to back, with no offset table; FlattenRleGroup makes the table afterwards.
TRleSprite* ReadGroup(FILE* stream, std::string* why) {
  int32_t count;
  if (!ReadI32(stream, count)) return NoSprite(why, "stream ends inside a group header");
  if (count < 0) return NoSprite(why, Say("group count %d is negative", count));
  // Owns the images read so far, so each early return releases them. It is not sized from the
  // count, which the stream has not yet backed with data.
  std::vector<TRleSpritePtr> members;
  for (int i = 0; i < count; ++i) {
    int32_t total;
    if (!ReadI32(stream, total))
      return NoSprite(why, Say("stream ends before group member %d of %d", i, count));
    if (total == 0) return NoSprite(why, Say("group member %d is a group; groups do not nest", i));
    std::string reason;
    TRleSpritePtr member = ReadImage(stream, total, &reason);
    if (!member) return NoSprite(why, Say("group member %d: %s", i, reason.c_str()));
    members.push_back(std::move(member));
  }
  // Borrowed pointers only: FlattenRleGroup copies the images, and the originals go when this
  // function returns.
  std::vector<const TRleSprite*> table;
  for (const TRleSpritePtr& member : members) table.push_back(member.get());
  TRleSprite* group = FlattenRleGroup(table);
  if (!group) Refuse(why, Say("group of %d members does not fit one block", count));
  return group;
}

}  // namespace

TRleSprite* AllocRleSprite(size_t bytes) {
  // Never smaller than the struct itself, even for a tiny record. The contents are uninitialised,
  // and the result is null when memory runs out.
  return static_cast<TRleSprite*>(std::malloc(std::max(bytes, sizeof(TRleSprite))));
}

void FreeRleSpriteTree(TRleSprite*& sprite) {
  // One free is enough for a group too, since its members lie inside the same block. The caller's
  // pointer is cleared, so a second call does nothing.
  std::free(sprite);
  sprite = nullptr;
}

// Only checks; the record is not changed. Gives the rows of an image, the members of a group, or
// -1 with the reason.
int RelocateRleSprite(const TRleSprite* sprite, size_t blockBytes, std::string* why) {
  return CheckRecord(sprite, blockBytes, 2, why);
}

int RelocateRleSprite32(const TRleSprite* sprite, size_t blockBytes, std::string* why) {
  return CheckRecord(sprite, blockBytes, 4, why);
}

int UnrelocateRleSprite(const TRleSprite* sprite) {
  if (!sprite) return 0;
  if (!sprite->IsGroup()) return sprite->TotalBytes();
  // The size of a group packed without gaps, which can be less than the block it came from.
  // Members of 34 and 52 bytes give 8 + 2 x 4 + 86 = 102.
  int64_t size = kRleGroupHeaderBytes + int64_t{4} * sprite->MemberCount();
  for (int i = 0; i < sprite->MemberCount(); ++i) size += sprite->Member(i)->TotalBytes();
  return static_cast<int>(size);
}

int UnrelocateRleSprite32(const TRleSprite* sprite) { return UnrelocateRleSprite(sprite); }

TRleSprite* ReadRleSprite(FILE* stream, std::string* why) {
  int32_t first;
  if (!stream || !ReadI32(stream, first)) return NoSprite(why, "stream ends before a picture");
  if (first == 0) return ReadGroup(stream, why);
  // Ownership passes to the caller, who frees the sprite with FreeRleSpriteTree.
  return ReadImage(stream, first, why).release();
}

bool WriteRleSprite(FILE* stream, const TRleSprite* sprite) {
  if (!stream || !sprite) return false;
  // An image is written as it lies in memory. Its first field is the total, which is what
  // ReadRleSprite and ReadGroup read first.
  auto writeImage = [stream](const TRleSprite* image) {
    size_t bytes = static_cast<size_t>(image->TotalBytes());
    return std::fwrite(image->Bytes(), 1, bytes, stream) == bytes;
  };
  if (!sprite->IsGroup()) return writeImage(sprite);
  // The offset table is left out, as ReadGroup expects. A failure part way leaves what was already
  // written in the stream.
  if (!WriteI32(stream, 0) || !WriteI32(stream, sprite->MemberCount())) return false;
  for (int i = 0; i < sprite->MemberCount(); ++i)
    if (!writeImage(sprite->Member(i))) return false;
  return true;
}

TRleSprite* NewRleSprite(const uint16_t* source, int width, int height, int extra) {
  // Each row gets one run of the full width, and CheckRow accepts no run shorter than 1, hence no
  // width of 0. Height 0 is allowed, and extra matters only when there is a source.
  if (width < 1 || !SideFits(width) || !SideFits(height) || (source && extra < 0)) return nullptr;
  // Each row entry has 8 fixed bytes and one 4-byte run.
  int64_t headerBytes = kRleHeaderBytes + int64_t{12} * height;
  int64_t rowBytes = int64_t{2} * width;
  int64_t total = headerBytes + (source ? rowBytes * height : 0);
  if (total > kMaxRecordBytes) return nullptr;
  TRleSprite* sprite = AllocRleSprite(static_cast<size_t>(total));
  if (!sprite) return nullptr;
  StoreImageHeader(sprite, total, headerBytes, width, height);
  uint8_t* at = sprite->Bytes() + kRleHeaderBytes;
  for (int i = 0; i < height; ++i, at += 12) {
    RleStore16(at, 1);
    // Offsets are stored even without a source, when there is no pixel area behind them. For width
    // 10, row 3 gets 60.
    RleStore32(at + 2, static_cast<int32_t>(rowBytes * i));
    RleStore16(at + 6, 0);
    RleStore16(at + 8, static_cast<int16_t>(width));
    RleStore16(at + 10, 1);
  }
  // Source rows are width + extra pixels apart. Unlike EncodeRleSprite, pixels of value 0 are kept
  // and covered by the run.
  if (source) {
    for (int i = 0; i < height; ++i)
      std::memcpy(sprite->PixelArea() + rowBytes * i,
                  source + static_cast<size_t>(i) * (static_cast<size_t>(width) + extra),
                  static_cast<size_t>(rowBytes));
  }
  return sprite;
}

TRleSprite* EncodeRleSprite(const uint16_t* pixels, int width, int height) {
  return Encode<TPixel16>(reinterpret_cast<const uint8_t*>(pixels), width, height);
}

TRleSprite* EncodeRleSprite32(const uint8_t* pixels, int width, int height) {
  return Encode<TPixel32>(pixels, width, height);
}

TRleSprite* FlattenRleGroup(TRleSprite* sprite) {
  // Null or a single image comes back as the same pointer, while a group gives a new block and
  // leaves the old one to the caller. Whoever frees both must first compare the pointers.
  if (!sprite || !sprite->IsGroup()) return sprite;
  std::vector<const TRleSprite*> members;
  for (int i = 0; i < sprite->MemberCount(); ++i) members.push_back(sprite->Member(i));
  return FlattenRleGroup(members);
}

TRleSprite* FlattenRleGroup(std::span<const TRleSprite* const> members) {
  int64_t size = kRleGroupHeaderBytes + int64_t{4} * static_cast<int64_t>(members.size());
  for (const TRleSprite* member : members) {
    // A null or nested member refuses the whole group before anything is allocated.
    if (!member || member->IsGroup()) return nullptr;
    size += member->TotalBytes();
  }
  if (size > kMaxRecordBytes) return nullptr;
  TRleSprite* group = AllocRleSprite(static_cast<size_t>(size));
  if (!group) return nullptr;
  uint8_t* bytes = group->Bytes();
  RleStore32(bytes, 0);
  RleStore32(bytes + 4, static_cast<int32_t>(members.size()));
  // Members follow the table directly. With 34 and 52 bytes they land at 16 and 50; an image with
  // 16-bit pixels has an even total, so the offsets stay even as CheckGroup demands.
  int32_t offset = kRleGroupHeaderBytes + 4 * static_cast<int32_t>(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    RleStore32(bytes + kRleGroupHeaderBytes + 4 * i, offset);
    std::memcpy(bytes + offset, members[i]->Bytes(), static_cast<size_t>(members[i]->TotalBytes()));
    offset += members[i]->TotalBytes();
  }
  return group;
}

void CopyRleSprite(TRleSprite* destination, const TRleSprite* source) {
  if (!destination || !source || source->IsGroup()) return;
  // The destination block must have room for this many bytes; its size is not known here. The
  // header is copied as well, so the destination takes on the source's size and rows.
  size_t bytes = static_cast<size_t>(source->TotalBytes());
  // The game's MMX flag (always set) picks the MMX-shaped run copier.
  if (gMmxFlag)
    CopyRunMmx(destination, source, bytes);
  else
    CopyRunPlain(destination, source, bytes);
}

// Converts in place and leaves the runs alone. Nothing in the record tells which format it holds,
// so a second call would treat 555 pixels as 565. A shape-only image has no pixels, and the loop
// does not run.
void ConvertRleSpriteTo555(TRleSprite* image) {
  if (!image || image->IsGroup()) return;
  uint8_t* pixel = image->PixelArea();
  uint8_t* end = image->Bytes() + image->TotalBytes();
  for (; end - pixel >= 2; pixel += 2) {
    StoreLe16(pixel, Rgb565To555(LoadLe16(pixel)));
  }
}

namespace {

int HitImage(const TRleSprite* image, int x, int y) {
  if (x < 0 || x >= image->Width() || y < 0 || y >= image->Height()) return 0;
  TRleRow row = image->FirstRow();
  // Row entries differ in length, so row y is reached only by stepping over the ones above it.
  for (int i = 0; i < y; ++i) row = row.Next();
  for (int k = 0; k < row.RunCount(); ++k) {
    TRleRun run = row.Run(k);
    // Runs go from left to right, so none of the later ones can hold x. With runs (2, 2) and (5,
    // 1), x = 4 passes the first and stops here at the second.
    if (x < run.x) return 0;
    if (x < run.x + run.length) return 1;
  }
  return 0;
}

}  // namespace

int RleSpriteHitTest(const TRleSprite* sprite, int x, int y) {
  if (!sprite) return 0;
  if (!sprite->IsGroup()) return HitImage(sprite, x, y);
  for (int i = 0; i < sprite->MemberCount(); ++i) {
    const TRleSprite* member = sprite->Member(i);
    // The point is taken from each member's own top-left corner, and one covering member is enough
    // for a hit.
    if (!member->IsGroup() && HitImage(member, x, y)) return 1;
  }
  return 0;
}
