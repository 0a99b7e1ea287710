// Tests of TGA reading (both row orders, bad headers, short files) and writing.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/targa.h"
#include "platform/files.h"
#include "platform/dialogs/msgbox.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An 18-byte header with the fields the reader looks at, then the given bytes.
Bytes TargaFile(int width, int height, uint8_t descriptor, const Bytes& rest, uint8_t type = 2,
                uint8_t bits = 24, uint8_t idLength = 0) {
  // Sizes go low byte first into bytes 12 to 15, so a width of 65535 is stored as 255, 255. The
  // colour-map bytes stay 0; a test that needs a map patches them afterwards.
  Bytes file = {idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), bits,
                descriptor};
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

void Write(const char* name, const Bytes& bytes) {
  // A failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
  ASSERT_TRUE(plat::WriteWholeFile(name, bytes.data(), bytes.size()));
}

// Two rows of two pixels: the file's first row is A B, its second C D.
const Bytes kRows = {1, 2, 3, 4, 5, 6, /**/ 7, 8, 9, 10, 11, 12};
// This copies kRows during static initialisation, so kRows has to stay defined above it.
const Bytes kFirstRowFirst = kRows;
const Bytes kFlipped = {7, 8, 9, 10, 11, 12, /**/ 1, 2, 3, 4, 5, 6};

// gtest builds a new fixture for each test, so the image starts empty and 0 by 0. The record of
// shown boxes lives outside the fixture, hence the clearing in SetUp.
class TargaTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ClearShownBoxes(); }

  int Load(const char* name) { return LoadTarga(pixels_, width_, height_, name); }
  // The sizes start at 0, so -1 shows that the failed load set them itself rather than leaving
  // them alone.
  void ExpectNoImage() {
    EXPECT_TRUE(pixels_.empty());
    EXPECT_EQ(width_, -1);
    EXPECT_EQ(height_, -1);
  }
  // Expects exactly one box, so a test that fails several loads must clear the record between
  // them.
  void ExpectReadErrorBox() {
    auto boxes = plat::ShownBoxes();
    // ASSERT rather than EXPECT: with no box recorded, the lines below would index an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "LoadTarga");
    EXPECT_EQ(boxes[0].text, "File reading error");
  }

  testsupport::TempFolder folder_;
  Bytes pixels_;
  int width_ = 0;
  int height_ = 0;
};

TEST_F(TargaTest, RowOrders) {
  struct {
    uint8_t descriptor;
    const Bytes& expected;
  } cases[] = {
      {0x00, kFlipped},         // bottom row first: turned top-down
      {0x08, kFlipped},         // alpha bits do not change the order
      {0x20, kFirstRowFirst},   // top row first
      {0x10, kFirstRowFirst},   // either origin bit keeps the file's order
      {0x30, kFirstRowFirst},
  };
  for (const auto& c : cases) {
    Write("image.tga", TargaFile(2, 2, c.descriptor, kRows));
    // The cast to int makes gtest print the descriptor as a number instead of a character.
    EXPECT_EQ(Load("image.tga"), 0) << int(c.descriptor);
    EXPECT_EQ(width_, 2);
    EXPECT_EQ(height_, 2);
    EXPECT_EQ(pixels_, c.expected) << int(c.descriptor);
  }
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(TargaTest, SkipsIdentificationAndColourMap) {
  Bytes rest = {'i', 'd', '!'};
  rest.insert(rest.end(), kRows.begin(), kRows.end());
  // The last argument, 3, is the length of "id!". A reader that ignored it would take 'i' as the
  // first pixel byte.
  Write("id.tga", TargaFile(2, 2, 0x20, rest, 2, 24, 3));
  EXPECT_EQ(Load("id.tga"), 0);
  EXPECT_EQ(pixels_, kFirstRowFirst);

  // A colour map of 2 entries of 24 bits ahead of the pixels.
  Bytes mapped = TargaFile(2, 2, 0x20, {}, 2, 24);
  // Byte 1 announces a map, byte 5 is the low byte of its entry count and byte 7 its bits per
  // entry: 2 entries of 3 bytes, the six 9s that must be skipped.
  mapped[1] = 1;
  mapped[5] = 2;
  mapped[7] = 24;
  mapped.insert(mapped.end(), {9, 9, 9, 9, 9, 9});
  mapped.insert(mapped.end(), kRows.begin(), kRows.end());
  Write("map.tga", mapped);
  EXPECT_EQ(Load("map.tga"), 0);
  EXPECT_EQ(pixels_, kFirstRowFirst);
}

TEST_F(TargaTest, MissingFileGivesNoImage) {
  // Stale pixels put in beforehand, so that an empty vector afterwards proves the load cleared
  // them.
  pixels_ = {1, 2, 3};
  EXPECT_NE(Load("missing.tga"), 0);
  ExpectNoImage();
  // A null name counts as a missing file: a nonzero result and no box, unlike the bad headers
  // below.
  EXPECT_NE(Load(nullptr), 0);
  ExpectNoImage();
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(TargaTest, BadHeadersAreRefused) {
  // A complete 18-byte header without pixels; the first case cuts its last byte off.
  const Bytes kHeader = TargaFile(2, 2, 0x20, {});
  struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"short header", Bytes(kHeader.begin(), kHeader.begin() + 17)},
      {"empty file", {}},
      {"run-length type", TargaFile(2, 2, 0x20, kRows, 10)},
      {"colour-mapped type", TargaFile(2, 2, 0x20, kRows, 1)},
      {"32 bits", TargaFile(2, 2, 0x20, kRows, 2, 32)},
      {"16 bits", TargaFile(2, 2, 0x20, kRows, 2, 16)},
      {"no width", TargaFile(0, 2, 0x20, kRows)},
      {"no height", TargaFile(2, 0, 0x20, kRows)},
      {"too large", TargaFile(65535, 65535, 0x20, kRows)},
  };
  for (const auto& c : cases) {
    plat::ClearShownBoxes();
    Write("bad.tga", c.file);
    EXPECT_NE(Load("bad.tga"), 0) << c.what;
    ExpectNoImage();
    ExpectReadErrorBox();
  }
}

// Once the header is accepted, a failed read still leaves the sizes and a full-sized pixel buffer,
// unlike a refused header, which leaves no image.
TEST_F(TargaTest, ShortRowKeepsWhatWasRead) {
  // Top-first, three rows of one pixel; the file ends inside the second row.
  Write("short.tga", TargaFile(1, 3, 0x20, {1, 2, 3, 4}));
  EXPECT_NE(Load("short.tga"), 0);
  ExpectReadErrorBox();
  EXPECT_EQ(width_, 1);
  EXPECT_EQ(height_, 3);
  // One pixel by three rows needs 9 bytes. The fourth byte read starts the second row, and what
  // the file did not supply is 0.
  EXPECT_EQ(pixels_, (Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0}));

  // Bottom-first: the rows read land at the bottom.
  plat::ClearShownBoxes();
  Write("short.tga", TargaFile(1, 3, 0x00, {1, 2, 3}));
  EXPECT_NE(Load("short.tga"), 0);
  ExpectReadErrorBox();
  // The single row read is the bottom one, so it lands at offset 6 and the two rows above it stay
  // 0.
  EXPECT_EQ(pixels_, (Bytes{0, 0, 0, 0, 0, 0, 1, 2, 3}));
}

TEST_F(TargaTest, SaveWritesTheHeaderAndRoundTrips) {
  Bytes image;
  // The 18 values run from 0 to 119 without repeating, so swapped rows, pixels or channels would
  // show.
  for (int i = 0; i < 3 * 2 * 3; ++i) image.push_back(static_cast<uint8_t>(i * 7));
  ASSERT_EQ(SaveTarga(image.data(), 3, 2, "out.tga"), 0);

  Bytes stored;
  ASSERT_TRUE(plat::ReadWholeFile("out.tga", stored));
  // Compares the whole file: 18 header bytes and 18 pixel bytes, top row first, with nothing after
  // them.
  EXPECT_EQ(stored, TargaFile(3, 2, 0x20, image));

  EXPECT_EQ(Load("out.tga"), 0);
  EXPECT_EQ(width_, 3);
  EXPECT_EQ(height_, 2);
  EXPECT_EQ(pixels_, image);
}

TEST_F(TargaTest, SaveRefusesSizesItCannotStore) {
  Bytes image(3, 0);
  EXPECT_EQ(SaveTarga(image.data(), -1, 1, "x.tga"), -1);
  // The header has 16 bits for each size, so 65535 is the largest that fits; 65536 would be stored
  // as 0.
  EXPECT_EQ(SaveTarga(image.data(), 65536, 1, "x.tga"), -1);
  EXPECT_EQ(SaveTarga(nullptr, 1, 1, "x.tga"), -1);
  EXPECT_EQ(SaveTarga(image.data(), 1, 1, nullptr), -1);
  EXPECT_FALSE(plat::FileExists("x.tga"));

  // A failed write leaves the old file whole.
  ASSERT_EQ(SaveTarga(image.data(), 1, 1, "keep.tga"), 0);
  plat::SetReplaceFaultForTest(1);
  Bytes other(3, 9);
  EXPECT_EQ(SaveTarga(other.data(), 1, 1, "keep.tga"), -1);
  EXPECT_EQ(Load("keep.tga"), 0);
  // The old pixel is three 0s and the refused one three 9s, which tells the two files apart.
  EXPECT_EQ(pixels_, image);
}

TEST_F(TargaTest, CheckTargaRead) {
  Write("any.bin", {1});
  FILE* file = plat::OpenFile("any.bin", "rb");
  ASSERT_NE(file, nullptr);
  // The full read comes first because it leaves the file pointer alone; the short one below sets
  // the caller's pointer to null.
  EXPECT_EQ(CheckTargaRead(6, 6, file), 0);
  EXPECT_NE(file, nullptr);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(CheckTargaRead(5, 6, file), 1);
  EXPECT_EQ(file, nullptr);
  ExpectReadErrorBox();
}

// Every field the header keeps, at its byte; the origin and colour-map start read as 0.
TEST(TargaHeader, FieldsAtTheirBytes) {
  const uint8_t bytes[kTargaHeaderSize] = {7, 1, 9, 0xAA, 0xBB, 0x34, 0x12, 24, 1, 2, 3, 4,
                                           0x80, 0x02, 0xE0, 0x01, 32, 0x28};
  TTargaHeader header = DecodeTargaHeader(bytes);
  EXPECT_EQ(header.idLength, 7);
  EXPECT_EQ(header.colourMapType, 1);
  EXPECT_EQ(header.imageType, 9);
  EXPECT_EQ(header.colourMapLength, 0x1234);
  EXPECT_EQ(header.colourMapBits, 24);
  EXPECT_EQ(header.width, 640);
  EXPECT_EQ(header.height, 480);
  EXPECT_EQ(header.bitsPerPixel, 32);
  EXPECT_TRUE(header.TopFirst());
  // 0x1234 is 4660 entries of 3 bytes, and with the 7 identification bytes that makes 13987.
  EXPECT_EQ(header.BytesBeforePixels(), 7 + 0x1234 * 3);
  uint8_t again[kTargaHeaderSize];
  EncodeTargaHeader(header, again);
  const uint8_t expected[kTargaHeaderSize] = {7, 1, 9, 0, 0, 0x34, 0x12, 24, 0, 0, 0, 0,
                                              0x80, 0x02, 0xE0, 0x01, 32, 0x28};
  // Copied into vectors because comparing the arrays with == would compare their addresses.
  EXPECT_EQ(std::vector<uint8_t>(again, again + kTargaHeaderSize),
            std::vector<uint8_t>(expected, expected + kTargaHeaderSize));
}

}  // namespace
