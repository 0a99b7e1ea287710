// Run-length sprites: stored bytes, record checks, streams, groups, copies, 555 and hit tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "render/rle_sprite.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian byte list builder for expected records.
struct Le {
  // Grows in call order. The builder methods return the object itself, so a whole record can be
  // written as one chained expression that ends in .bytes.
  Bytes bytes;
  Le& I16(int v) {
    // Low byte first. The casts keep just the low 8 bits, so negative values come out in two's
    // complement: -4 becomes FC FF.
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  // Two 16-bit halves, low half first: 58 becomes 3A 00 00 00 and -2 becomes FE FF FF FF.
  Le& I32(int32_t v) { return I16(v & 0xFFFF).I16((v >> 16) & 0xFFFF); }
  Le& U8(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
};

// Takes the size from the caller, so it can also read a member inside a group block without
// calling UnrelocateRleSprite on it.
Bytes RecordBytes(const TRleSprite* sprite, size_t size) {
  return Bytes(sprite->Bytes(), sprite->Bytes() + size);
}
// Gets the size from the return value of UnrelocateRleSprite, which covers images and groups
// alike. A group has no total to read, as its first field is 0.
Bytes RecordBytes(const TRleSprite* sprite) {
  return RecordBytes(sprite, static_cast<size_t>(UnrelocateRleSprite(sprite)));
}

// Unpacks a 16-bit image to width x height pixels (0 where no run covers), reading pixels only
// through the row pixel offsets.
std::vector<uint16_t> Unpack(const TRleSprite* image) {
  // The cast comes before the multiplication, so the product is computed in size_t rather than
  // int.
  std::vector<uint16_t> out(static_cast<size_t>(image->Width()) * image->Height(), 0);
  TRleRow row = image->FirstRow();
  for (int y = 0; y < image->Height(); ++y, row = row.Next()) {
    // A row without runs has no pixel to point at. The null is never read, because the run loop
    // below is then skipped.
    const uint16_t* pixel = row.RunCount() ? image->RowPixels16(row) : nullptr;
    for (int k = 0; k < row.RunCount(); ++k) {
      TRleRun run = row.Run(k);
      // The pointer carries on from one run to the next without a reset: the pixels of a row's
      // runs are stored back to back and the gaps take no space. For row 2 of kSmall, 0x3333 goes
      // to x 0, then 0x4444 and 0x5555 go to x 2 and 3.
      for (int i = 0; i < run.length; ++i) out[y * image->Width() + run.x + i] = *pixel++;
    }
  }
  return out;
}

// A picture of about one third transparent pixels, some rows wholly so.
std::vector<uint16_t> SomePicture(int width, int height) {
  plat::SeedRandom(7);
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] =
          (y % 5 == 3 || plat::Random() % 3 == 0) ? 0 : static_cast<uint16_t>(plat::Random() + 1);
  return pixels;
}

// 4 x 3: a run inside the row, an empty row, two runs the second of which ends at the row end.
const std::vector<uint16_t> kSmall = {0,      0x1111, 0x2222, 0,       //
                                      0,      0,      0,      0,       //
                                      0x3333, 0,      0x4444, 0x5555};

// The stored form of kSmall. The 12-byte head holds total bytes, header bytes, width and height.
// Each row takes 8 + 4n bytes for n runs: count, 32-bit pixel offset, x and length per run, count
// again. Rows therefore start at bytes 12, 24 and 32, the table ends at 48, and 5 pixels of 2
// bytes bring the total to 58. The tests that damage single fields rely on these positions, so a
// change here moves theirs.
Bytes SmallRecord() {
  return Le{}
      .I32(58).I32(48).I16(4).I16(3)
      .I16(1).I32(0).I16(1).I16(2).I16(1)               // row 0: {1, 2}
      .I16(0).I32(4).I16(0)                             // row 1: no runs, running offset
      .I16(2).I32(4).I16(0).I16(1).I16(2).I16(2).I16(2)  // row 2: {0, 1}, {2, 2}
      .I16(0x1111).I16(0x2222).I16(0x3333).I16(0x4444).I16(0x5555)
      .bytes;
}

// Copies the bytes unchecked into a block of exactly that size, so malformed records can be built
// too. Checking is left to the caller's RelocateRleSprite.
TRleSpritePtr Adopt(const Bytes& bytes) {
  TRleSpritePtr sprite(AllocRleSprite(bytes.size()));
  std::memcpy(sprite->Bytes(), bytes.data(), bytes.size());
  return sprite;
}

TEST(RleEncode, SmallPictureGivesExactStoredBytes) {
  TRleSpritePtr sprite(EncodeRleSprite(kSmall.data(), 4, 3));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(RecordBytes(sprite.get()), SmallRecord());
  // On success the result is the row count for an image and the member count for a group; a
  // refused record gives -1.
  EXPECT_EQ(RelocateRleSprite(sprite.get(), 58), 3);
}

TEST(RleEncode, TransparentAndEmptyPictures) {
  std::vector<uint16_t> clear(5 * 4, 0);
  TRleSpritePtr sprite(EncodeRleSprite(clear.data(), 5, 4));
  ASSERT_TRUE(sprite);
  // Each of the 4 rows still needs its 8 bytes without runs, so the total is 44. Header bytes
  // equal total bytes because the pixel area is empty.
  EXPECT_EQ(sprite->TotalBytes(), 12 + 8 * 4);
  EXPECT_EQ(sprite->HeaderBytes(), sprite->TotalBytes());
  EXPECT_EQ(RelocateRleSprite(sprite.get(), 44), 4);

  // With no pixels to read, a null source is accepted, and the result is a bare 12-byte head
  // rather than null.
  TRleSpritePtr none(EncodeRleSprite(nullptr, 0, 0));
  ASSERT_TRUE(none);
  EXPECT_EQ(RecordBytes(none.get()), Le{}.I32(12).I32(12).I16(0).I16(0).bytes);

  // Both sizes must be refused before pixels are read, as the buffer holds just 20 values. Width
  // is stored as a signed 16-bit number, so 32767 is the largest that fits. The owning pointer
  // frees the sprite should one be returned after all.
  EXPECT_FALSE(TRleSpritePtr(EncodeRleSprite(clear.data(), -1, 4)));
  EXPECT_FALSE(TRleSpritePtr(EncodeRleSprite(clear.data(), 32768, 1)));
}

TEST(RleEncode, UnpacksToTheSourcePicture) {
  // Widths 1, 7 and 301 are not multiples of 4 while 64 is, so rows with and without a remainder
  // after 4-pixel steps are both covered.
  for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 64}, {301, 17}}) {
    std::vector<uint16_t> pixels = SomePicture(w, h);
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), w, h));
    ASSERT_TRUE(sprite);
    ASSERT_EQ(RelocateRleSprite(sprite.get(), sprite->TotalBytes()), h);
    EXPECT_EQ(Unpack(sprite.get()), pixels) << w << " x " << h;
  }
}

TEST(RleEncode, RunEdgesAmongExtremeValues) {
  // Values that sit at the edges of 16-bit lanes, next to transparent pixels, across 4-pixel steps.
  const std::vector<uint16_t> pixels = {1, 0x8000, 0, 0x0100, 0xFFFF, 1, 0, 0,  //
                                        0, 0, 0, 0, 0x8000, 0x0001, 0x7FFF, 0};
  TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 8, 2));
  ASSERT_TRUE(sprite);
  EXPECT_EQ(Unpack(sprite.get()), pixels);
  // Row 0 has runs at x 0 (length 2) and x 3 (length 3). The second crosses from pixel 3 to pixel
  // 4, so it must not be split at the 4-pixel step.
  TRleRow row = sprite->FirstRow();
  ASSERT_EQ(row.RunCount(), 2);
  EXPECT_EQ(row.Run(1).x, 3);
  EXPECT_EQ(row.Run(1).length, 3);
  ASSERT_EQ(row.Next().RunCount(), 1);
  EXPECT_EQ(row.Next().Run(0).x, 4);
  EXPECT_EQ(row.Next().Run(0).length, 3);
}

TEST(RleEncode, ThirtyTwoBitRunsFollowAlpha) {
  // blue, green, red, alpha: the middle pixel has colour but alpha 0, so it is left out.
  Bytes pixels = Le{}.U8({1, 2, 3, 255, 9, 9, 9, 0, 4, 5, 6, 1}).bytes;
  // Any alpha other than 0 counts as opaque: the last pixel has alpha 1 and is stored with its
  // four bytes unchanged. One row with two runs takes 16 bytes, so the header is 12 + 16 = 28, and
  // two 4-byte pixels make the total 36.
  TRleSpritePtr sprite(EncodeRleSprite32(pixels.data(), 3, 1));
  ASSERT_TRUE(sprite);
  Bytes expected = Le{}
                       .I32(36).I32(28).I16(3).I16(1)
                       .I16(2).I32(0).I16(0).I16(1).I16(2).I16(1).I16(2)
                       .U8({1, 2, 3, 255, 4, 5, 6, 1})
                       .bytes;
  EXPECT_EQ(RecordBytes(sprite.get()), expected);
  EXPECT_EQ(RelocateRleSprite32(sprite.get(), 36), 1);
}

TEST(RleNew, FullWidthRunsWithAndWithoutSource) {
  const uint16_t source[] = {1, 2, 99, 3, 4, 99};  // rows of 2 pixels and 1 extra
  // The last argument is the number of source pixels to skip after each row, here the 99s. Each
  // row becomes one run across the whole width, whatever the pixel values.
  TRleSpritePtr sprite(NewRleSprite(source, 2, 2, 1));
  ASSERT_TRUE(sprite);
  Le header;
  header.I32(44).I32(36).I16(2).I16(2)
      .I16(1).I32(0).I16(0).I16(2).I16(1)
      .I16(1).I32(4).I16(0).I16(2).I16(1);
  Bytes expected = Le(header).I16(1).I16(2).I16(3).I16(4).bytes;
  EXPECT_EQ(RecordBytes(sprite.get()), expected);

  // Without a source the row table is the same but no pixels follow, so the total shrinks from 44
  // to the 36 header bytes. Rows keep their pixel offsets 0 and 4 although nothing is stored
  // there.
  TRleSpritePtr shape(NewRleSprite(nullptr, 2, 2, 0));
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->TotalBytes(), shape->HeaderBytes());
  Bytes shapeBytes = header.bytes;
  // Patching the low byte is enough, since both 44 and 36 fit in one byte.
  shapeBytes[0] = 36;
  EXPECT_EQ(RecordBytes(shape.get()), shapeBytes);
  // The hit test goes by the runs alone, so it works on a shape that has no pixels.
  EXPECT_EQ(RleSpriteHitTest(shape.get(), 1, 1), 1);
  // A zero width is refused here, whereas EncodeRleSprite accepts a 0 x 0 picture.
  EXPECT_FALSE(TRleSpritePtr(NewRleSprite(source, 0, 2, 0)));
}

TEST(RleRelocation, ByteCopyIsDrawableAtItsOwnAddress) {
  std::vector<uint16_t> pixels = SomePicture(40, 30);
  TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 40, 30));
  Bytes before = RecordBytes(sprite.get());

  // The bytes are copied while the sprite is in its stored form. Afterwards the copy and the
  // source are each relocated in their own block before being used again.
  int size = UnrelocateRleSprite(sprite.get());
  ASSERT_EQ(size, sprite->TotalBytes());
  // The block is 64 bytes larger than the record. RelocateRleSprite below is given the record
  // size, not the block size.
  TRleSpritePtr copy(AllocRleSprite(static_cast<size_t>(size) + 64));
  std::memcpy(copy->Bytes(), sprite->Bytes(), static_cast<size_t>(size));
  ASSERT_EQ(RelocateRleSprite(copy.get(), static_cast<size_t>(size)), 30);
  ASSERT_EQ(RelocateRleSprite(sprite.get(), static_cast<size_t>(size)), 30);

  EXPECT_EQ(RecordBytes(sprite.get()), before);  // stored and in-memory bytes are one
  EXPECT_EQ(Unpack(copy.get()), pixels);
  for (TRleRow row = copy->FirstRow(); row.Entry() < copy->RowTableEnd(); row = row.Next()) {
    // An empty row stores the running offset. After the last pixel that offset equals the end of
    // the pixel area, so the upper bound below holds only for rows with runs.
    if (!row.RunCount()) continue;
    auto pixel = reinterpret_cast<const uint8_t*>(copy->RowPixels16(row));
    EXPECT_GE(pixel, copy->PixelArea());
    EXPECT_LT(pixel, copy->Bytes() + size);
  }
}

TEST(RleRelocation, RowTableWalksBackwardFromItsEnd) {
  TRleSpritePtr sprite(EncodeRleSprite(kSmall.data(), 4, 3));
  std::vector<int> counts;
  const uint8_t* end = sprite->RowTableEnd();
  for (int y = 0; y < 3; ++y) {
    // The run count repeated at the end of each row makes this step possible. For kSmall the ends
    // go 48, 32, 24 and 12: a trailing count of 2 means 16 bytes back, 0 means 8, 1 means 12.
    TRleRow row = TRleRow::EndingAt(end);
    counts.push_back(row.RunCount());
    end = row.Entry();
  }
  EXPECT_EQ(counts, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(end, sprite->FirstRow().Entry());
}

TEST(RleCopy, CopiesTheWholeRecordAndLeavesTheSource) {
  std::vector<uint16_t> pixels = SomePicture(33, 9);
  TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 33, 9));
  Bytes before = RecordBytes(sprite.get());
  // Rounding up to 32 skips at most 31 bytes, so with 32 extra at least one 0xEE byte remains
  // behind the copy for the last check to look at.
  Bytes block(before.size() + 32, 0xEE);
  // The sprite cache copies into the first 32-byte-aligned place of a larger block.
  auto start = reinterpret_cast<uintptr_t>(block.data());
  // Adding 31 and clearing the low five bits gives the next multiple of 32 and leaves an aligned
  // address unchanged.
  auto aligned = reinterpret_cast<uint8_t*>((start + 31) & ~uintptr_t{31});
  CopyRleSprite(reinterpret_cast<TRleSprite*>(aligned), sprite.get());
  auto copy = reinterpret_cast<const TRleSprite*>(aligned);
  EXPECT_EQ(RecordBytes(copy), before);
  EXPECT_EQ(RecordBytes(sprite.get()), before);
  EXPECT_EQ(Unpack(copy), pixels);
  EXPECT_EQ(aligned[before.size()], 0xEE);  // nothing past the total bytes
}

TEST(RleHitTest, OpaquePixelsOnly) {
  TRleSpritePtr sprite(EncodeRleSprite(kSmall.data(), 4, 3));
  struct Case {
    int x, y, hit;
  } cases[] = {
      {1, 0, 1}, {2, 0, 1},   // both ends of a run
      {0, 0, 0}, {3, 0, 0},   // before and after it
      {0, 1, 0}, {2, 1, 0},   // a row without runs
      {0, 2, 1}, {1, 2, 0},   // the gap between two runs
      {3, 2, 1},              // a run reaching the row end
      {4, 2, 0}, {0, 3, 0},   // x = width, y = height
      {-1, 0, 0}, {1, -1, 0}, // negative
  };
  // The run {2, 2} covers x 2 and 3, so x 4 must miss even though the run touches the row end.
  for (const Case& c : cases)
    EXPECT_EQ(RleSpriteHitTest(sprite.get(), c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(RleHitTest, GroupHitsWhenAnyMemberDoes) {
  const uint16_t left[] = {5, 0, 0, 0};
  const uint16_t right[] = {0, 0, 0, 6};
  TRleSpritePtr a(EncodeRleSprite(left, 2, 2));
  TRleSpritePtr b(EncodeRleSprite(right, 2, 2));
  const TRleSprite* members[] = {a.get(), b.get()};
  TRleSpritePtr group(FlattenRleGroup(members));
  // Each member is opaque at one corner: the first at (0, 0), the second at (1, 1). The second hit
  // shows that the search goes on past a member that misses.
  EXPECT_EQ(RleSpriteHitTest(group.get(), 0, 0), 1);
  EXPECT_EQ(RleSpriteHitTest(group.get(), 1, 1), 1);
  EXPECT_EQ(RleSpriteHitTest(group.get(), 1, 0), 0);
}

TEST(RleGroup, FlatteningMakesOneBlockWithOffsets) {
  const uint16_t one[] = {7};
  TRleSpritePtr a(EncodeRleSprite(kSmall.data(), 4, 3));
  TRleSpritePtr b(EncodeRleSprite(one, 1, 1));
  const TRleSprite* members[] = {a.get(), b.get()};
  TRleSpritePtr group(FlattenRleGroup(members));
  ASSERT_TRUE(group);

  // A first field of 0 marks a group, which no image can have, since its total is at least 12. The
  // member count and one offset per member follow, measured from the start of the block. Two
  // members put the table end at 16, and the second record starts 58 bytes later at 74.
  Bytes expected = Le{}.I32(0).I32(2).I32(16).I32(16 + 58).bytes;
  Bytes small = SmallRecord(), single = RecordBytes(b.get());
  expected.insert(expected.end(), small.begin(), small.end());
  expected.insert(expected.end(), single.begin(), single.end());
  EXPECT_EQ(UnrelocateRleSprite(group.get()), static_cast<int>(expected.size()));
  EXPECT_EQ(RecordBytes(group.get()), expected);
  EXPECT_EQ(RelocateRleSprite(group.get(), expected.size()), 2);
  EXPECT_EQ(Unpack(group->Member(0)), kSmall);

  // An image flattens to itself; a group flattens to a fresh copy of the same bytes.
  EXPECT_EQ(FlattenRleGroup(a.get()), a.get());
  // This result is a new block and needs its own owner. The image call above returned its
  // argument, which already has one, so wrapping that result as well would free the sprite twice.
  TRleSpritePtr again(FlattenRleGroup(group.get()));
  ASSERT_TRUE(again);
  EXPECT_NE(again.get(), group.get());
  EXPECT_EQ(RecordBytes(again.get()), expected);

  // Groups go one level deep. A group among the members makes the call return null.
  const TRleSprite* nested[] = {a.get(), group.get()};
  EXPECT_FALSE(TRleSpritePtr(FlattenRleGroup(nested)));
}

TEST(RleGroup, FlatteningDropsGapsBetweenMembers) {
  TRleSpritePtr a(EncodeRleSprite(kSmall.data(), 4, 3));
  // A hand-made group block with 6 spare bytes after its table.
  Bytes block = Le{}.I32(0).I32(1).I32(18).I16(0).I16(0).I16(0).bytes;
  Bytes small = SmallRecord();
  block.insert(block.end(), small.begin(), small.end());
  TRleSpritePtr loose = Adopt(block);
  ASSERT_EQ(RelocateRleSprite(loose.get(), block.size()), 1);
  TRleSpritePtr tight(FlattenRleGroup(loose.get()));
  ASSERT_TRUE(tight);
  // The offset is rewritten, not copied: 18 in the loose block becomes 12, directly behind the
  // one-entry table.
  EXPECT_EQ(tight->MemberOffset(0), 12);
  EXPECT_EQ(UnrelocateRleSprite(tight.get()), 12 + 58);
  EXPECT_EQ(RecordBytes(tight->Member(0), 58), small);
}

// Owns a temporary file that is closed with the object. Put and All leave the position at the
// start, so a read can follow at once.
class TempStream {
 public:
  TempStream() : file_(std::tmpfile()) {}
  ~TempStream() {
    if (file_) std::fclose(file_);
  }
  FILE* Get() const { return file_; }
  void Put(const Bytes& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  Bytes All() {
    // Besides going back to the first byte, this separates writing from reading, which C requires
    // on a stream open for both.
    std::rewind(file_);
    Bytes bytes;
    // The result is kept in an int so that a stored 0xFF byte, read as 255, is not taken for EOF.
    for (int c; (c = std::fgetc(file_)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::rewind(file_);
    return bytes;
  }

 private:
  FILE* file_;
};

TEST(RleStream, ImageAndGroupRoundTrip) {
  const uint16_t one[] = {7};
  TRleSpritePtr a(EncodeRleSprite(kSmall.data(), 4, 3));
  TRleSpritePtr b(EncodeRleSprite(one, 1, 1));
  const TRleSprite* members[] = {a.get(), b.get()};
  TRleSpritePtr group(FlattenRleGroup(members));

  TempStream stream;
  // Two pictures are written back to back with nothing between them, so each read below must
  // consume exactly one record to leave the next one readable.
  ASSERT_TRUE(WriteRleSprite(stream.Get(), a.get()));
  ASSERT_TRUE(WriteRleSprite(stream.Get(), group.get()));
  // The stored group carries no offset table.
  Bytes expected = SmallRecord();
  Bytes tail = Le{}.I32(0).I32(2).bytes;
  expected.insert(expected.end(), tail.begin(), tail.end());
  Bytes small = SmallRecord();
  expected.insert(expected.end(), small.begin(), small.end());
  Bytes single = RecordBytes(b.get());
  expected.insert(expected.end(), single.begin(), single.end());
  EXPECT_EQ(stream.All(), expected);

  std::string why;
  TRleSpritePtr image(ReadRleSprite(stream.Get(), &why));
  ASSERT_TRUE(image) << why;
  EXPECT_EQ(RecordBytes(image.get()), SmallRecord());
  TRleSpritePtr read(ReadRleSprite(stream.Get(), &why));
  ASSERT_TRUE(read) << why;
  // The offsets 16 and 74 are not in the stream. The reader has to rebuild them from the member
  // sizes to match the group in memory.
  EXPECT_EQ(RecordBytes(read.get()), RecordBytes(group.get()));
  // At the end of the stream the reader returns null with a reason of its own, different from the
  // one for a picture that breaks off midway.
  EXPECT_FALSE(TRleSpritePtr(ReadRleSprite(stream.Get(), &why)));
  EXPECT_EQ(why, "stream ends before a picture");
}

TEST(RleStream, BadStreamsAreRefused) {
  Bytes small = SmallRecord();
  Bytes cut(small.begin(), small.end() - 1);
  Bytes broken = small;
  // Nine runs would need 8 + 36 = 44 bytes, taking row 0 from byte 12 to 56, beyond the table end
  // at 48.
  broken[12] = 9;  // row 0 claims 9 runs
  // The member begins with 0 where an image has its total bytes, so it reads as a group inside a
  // group.
  Bytes nested = Le{}.I32(0).I32(1).I32(0).I32(0).bytes;
  Bytes liar = Le{}.I32(0x7FFFFFF0).I32(12).bytes;  // claims 2 GB, holds 8 bytes
  struct Case {
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {cut, "stream ends inside a picture of 58 bytes"},
      {broken, "row 0 with 9 runs passes the row table"},
      {nested, "group member 0 is a group"},
      {Le{}.I32(0).I32(-1).bytes, "group count -1 is negative"},
      {Le{}.I32(0).I32(3).bytes, "stream ends before group member 0 of 3"},
      {Le{}.I32(8).bytes, "shorter than the 12-byte sprite header"},
      {liar, "stream ends inside a picture"},
  };
  for (const Case& c : cases) {
    TempStream stream;
    stream.Put(c.bytes);
    std::string why;
    EXPECT_FALSE(TRleSpritePtr(ReadRleSprite(stream.Get(), &why))) << c.reason;
    // The expected reason needs to be just a part of the message, so text around it may vary, but
    // rewording the quoted part breaks the case.
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(Rle555, ConvertsEveryPixelAndNothingElse) {
  const uint16_t pixels[] = {0xFFFF, 0xF800, 0, 0x07E0, 0x001F, 0x0841};
  TRleSpritePtr sprite(EncodeRleSprite(pixels, 3, 2));
  Bytes before = RecordBytes(sprite.get());
  ConvertRleSpriteTo555(sprite.get());
  // Green drops its lowest bit and red moves down one place, while blue stays. 0x0841 has red 1,
  // green 2 and blue 1, and becomes 0x0421 with each at 1.
  const uint16_t expected[] = {0x7FFF, 0x7C00, 0, 0x03E0, 0x001F, 0x0421};
  EXPECT_EQ(Unpack(sprite.get()), std::vector<uint16_t>(std::begin(expected), std::end(expected)));
  Bytes after = RecordBytes(sprite.get());
  // The comparison stops at the header bytes: the head and the row table must be untouched, while
  // the pixels behind them are meant to change.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + sprite->HeaderBytes(), after.begin()));

  // The runs of this shape still describe 16 pixels, but none are stored. A conversion that
  // followed the runs would write beyond the record.
  TRleSpritePtr shape(NewRleSprite(nullptr, 4, 4, 0));
  Bytes shapeBefore = RecordBytes(shape.get());
  ConvertRleSpriteTo555(shape.get());  // no pixels to touch
  EXPECT_EQ(RecordBytes(shape.get()), shapeBefore);
}

// Mutations of the small record (58 bytes) and the reason each must give.
TEST(RleCheck, MalformedImagesAreRefused) {
  using Edit = std::function<void(Bytes&)>;
  // Captures by value, because the returned edit runs long after these parameters are gone. The
  // positions are byte offsets into SmallRecord.
  auto put16 = [](int at, int v) {
    return Edit([=](Bytes& b) { RleStore16(b.data() + at, static_cast<int16_t>(v)); });
  };
  auto put32 = [](int at, int v) {
    return Edit([=](Bytes& b) { RleStore32(b.data() + at, v); });
  };
  // A null edit leaves the record intact. The block value is the size RelocateRleSprite is told,
  // so 11 and 57 imitate a short block while the allocation still holds all 58 bytes.
  struct Case {
    Edit edit;
    size_t block;
    const char* reason;
  } cases[] = {
      {nullptr, 11, "record of 11 bytes is shorter than the 12-byte sprite header"},
      {nullptr, 57, "total bytes 58 pass the 57-byte record"},
      {put32(0, 6), 58, "total bytes 6 are below"},
      {put32(0, -5), 58, "total bytes -5 are below"},
      {put32(4, 11), 58, "header bytes 11 lie outside"},
      {put32(4, 60), 58, "header bytes 60 lie outside"},
      {put32(4, 47), 58, "pixel area of 11 bytes is no whole number"},
      {put16(8, -4), 58, "width -4 or height 3 is negative"},
      {put16(10, 4), 58, "row 3 passes the row table"},
      {put16(10, 2), 58, "row table ends at byte 32, not at the header bytes 48"},
      {put16(12, -1), 58, "row 0 has a negative run count (-1)"},
      {put16(12, 2), 58, "row 0 ends with run count"},
      {put16(22, 2), 58, "row 0 ends with run count 2, not 1"},
      {put16(20, 0), 58, "row 0 run 0 has length 0"},
      {put16(18, 3), 58, "row 0 run 0 (x 3, length 2) passes the width 4"},
      {put16(42, 0), 58, "row 2 run 1 at x 0 overlaps or precedes"},
      {put16(38, -1), 58, "row 2 run 0 at x -1 overlaps or precedes"},
      {put32(14, 1), 58, "row 0 has pixel offset 1, not a multiple of 2"},
      {put32(34, 6), 58, "row 2 pixels (offset 6, 3 pixels) pass the 10-byte pixel area"},
      {put32(14, -2), 58, "row 0 has pixel offset -2"},
  };
  // Some cases traced: header bytes 47 leave 58 - 47 = 11 pixel bytes, an odd number. Height 2
  // ends the table at 12 + 12 + 8 = 32. A count of 2 in row 0 moves its trailing count to byte 26,
  // where row 1's pixel offset 4 is found instead. Offset 6 in row 2 needs 6 + 3 * 2 = 12 bytes of
  // an area of 10.
  for (const Case& c : cases) {
    Bytes bytes = SmallRecord();
    if (c.edit) c.edit(bytes);
    TRleSpritePtr sprite = Adopt(bytes);
    std::string why;
    EXPECT_EQ(RelocateRleSprite(sprite.get(), c.block, &why), -1) << c.reason;
    EXPECT_NE(why.find(c.reason), std::string::npos) << "got: " << why;
  }
  // A row with n = 9 claims 44 bytes and runs out of the table.
  Bytes bytes = SmallRecord();
  // Byte 24 is the run count of row 1, so the claimed row would end at 68 with the table ending at
  // 48.
  RleStore16(bytes.data() + 24, 9);
  std::string why;
  EXPECT_EQ(RelocateRleSprite(Adopt(bytes).get(), 58, &why), -1);
  EXPECT_NE(why.find("row 1 with 9 runs passes the row table"), std::string::npos) << why;
}

TEST(RleCheck, MalformedGroupsAreRefused) {
  Bytes small = SmallRecord();
  // Writes the given 32-bit words and then one small record, whatever count the words claim. Words
  // beyond the offset table become the start of the member, as with the 5 in {0, 1, 12, 5}, read
  // as total bytes.
  auto group = [&](std::initializer_list<int32_t> head) {
    Le le;
    for (int32_t v : head) le.I32(v);
    le.bytes.insert(le.bytes.end(), small.begin(), small.end());
    return le.bytes;
  };
  Bytes brokenMember = group({0, 1, 12});
  // Byte 20 of the record is the low byte of the first run's length 2. The high byte is already 0.
  brokenMember[12 + 20] = 0;  // run length 0
  struct Case {
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {Le{}.I32(0).I32(-2).bytes, "group count -2 is negative"},
      {Le{}.I32(0).I32(5).I32(8).bytes, "group table of 5 members passes the 12-byte record"},
      {group({0, 1, 8}), "group member 0 at offset 8 lies outside"},
      {group({0, 1, 13}), "group member 0 at offset 13"},
      {group({0, 1, 70}), "group member 0 at offset 70"},
      {group({0, 2, 16, 16}), "group member 1 at offset 16"},
      {group({0, 1, 12, 5}), "group member 0: total bytes 5 are below"},
      {group({0, 2, 16, 16 + 58}), "group member 1 at offset 74"},
      {brokenMember, "group member 0: row 0 run 0 has length 0"},
      {Le{}.I32(0).I32(1).I32(12).I32(0).I32(0).I32(0).bytes, "group member 0 is a group"},
  };
  // With one member the table ends at 12 and the block at 70, so offset 8 points into the table
  // and 70 at the end of the block. With two, the table ends at 16: a second offset of 16 repeats
  // the first member's place, and 74 has no bytes left behind it.
  for (const Case& c : cases) {
    TRleSpritePtr sprite = Adopt(c.bytes);
    std::string why;
    EXPECT_EQ(RelocateRleSprite(sprite.get(), c.bytes.size(), &why), -1) << c.reason;
    EXPECT_NE(why.find(c.reason), std::string::npos) << "got: " << why;
  }
  // The same builder with the right offset passes, so the refusals above come from the changed
  // words. The temporary sprite lives until the end of the statement, long enough for the call.
  EXPECT_EQ(RelocateRleSprite(Adopt(group({0, 1, 12})).get(), 12 + 58), 1);
}

TEST(RleCheck, ThirtyTwoBitRecordsNeedWholeFourBytePixels) {
  // The small 16-bit record: 10 pixel bytes are no whole number of 4-byte pixels.
  std::string why;
  // 10 bytes leave a remainder of 2 when divided by 4. The 16-bit check accepts this same record,
  // so the caller has to pick the function that fits the pixel size.
  EXPECT_EQ(RelocateRleSprite32(Adopt(SmallRecord()).get(), 58, &why), -1);
  EXPECT_NE(why.find("no whole number of 4-byte pixels"), std::string::npos) << why;
}

TEST(RleFree, FreeingClearsTheReference) {
  // A raw pointer is used because FreeRleSpriteTree sets the caller's variable to null. A
  // TRleSpritePtr would still hold the address and free it again.
  TRleSprite* sprite = EncodeRleSprite(kSmall.data(), 4, 3);
  FreeRleSpriteTree(sprite);
  EXPECT_EQ(sprite, nullptr);
  FreeRleSpriteTree(sprite);  // null is allowed
}

}  // namespace
