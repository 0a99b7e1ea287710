// BMP loading: every kind paint programs save (as the sample's writer writes them), both row
// orders, run-length packing, conversion, scaling, and headers that do not fit the file or are
// of kinds not read refused with their reason, in the debug log for a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "sample/bmp_writer.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

using testsupport::MakeBmp;
using Rgb = testsupport::BmpRgb;

// Listed row by row from the top: the colour at (x, y) is number y * 3 + x, so (1, 1) is number 4,
// {8, 16, 24}.
const std::vector<Rgb> kColours = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                                   {255, 255, 255}, {8, 16, 24}, {0, 0, 0}};  // 3 x 2

TEST(Bitmaps, TwentyFourBitPicturesReadInBothRowOrdersAndFormats) {
  // The expected pixels are the same for both row orders: the decoder must always put the top row
  // at y = 0, whichever way the file stores its rows.
  for (bool topDown : {false, true}) {
    for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
      auto file = MakeBmp(3, 2, topDown, {}, kColours, {});  // 3 pixels: rows padded to 12 bytes
      Bitmap16 picture;
      ASSERT_EQ(DecodeBmp(file.data(), file.size(), format, 0, 0, &picture), BmpError::None);
      ASSERT_EQ(picture.width, 3);
      ASSERT_EQ(picture.height, 2);
      for (int i = 0; i < 6; ++i) {
        const Rgb& c = kColours[i];
        EXPECT_EQ(picture.At(i % 3, i / 3), PackPixel(format, c.r, c.g, c.b)) << i;
      }
    }
  }
}

TEST(Bitmaps, PalettisedPicturesUseTheirColourTable) {
  std::vector<Rgb> palette = {{0, 0, 0}, {255, 0, 0}, {10, 200, 30}};
  // The last argument holds palette indices, one byte for each pixel, in place of colours.
  auto file = MakeBmp(5, 1, false, palette, {}, {2, 1, 0, 2, 7});  // 7 lies beyond the table
  Bitmap16 picture;
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 0, 0, &picture),
            BmpError::None);
  EXPECT_EQ(picture.At(0, 0), PackPixel(PixelFormat::Rgb565, 10, 200, 30));
  EXPECT_EQ(picture.At(1, 0), 0xF800);
  EXPECT_EQ(picture.At(3, 0), picture.At(0, 0));
  EXPECT_EQ(picture.At(4, 0), 0);  // black, not a read past the table
}

// Doubling the size makes each source pixel a 2 x 2 block, so the source of (x, y) is (x / 2, y /
// 2) in whole numbers. For example, (2, 0) comes from (1, 0), which is green.
TEST(Bitmaps, ScaledByNearestNeighbourToTheSizeAsked) {
  auto file = MakeBmp(3, 2, false, {}, kColours, {});
  Bitmap16 picture;
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 6, 4, &picture),
            BmpError::None);
  ASSERT_EQ(picture.width, 6);
  ASSERT_EQ(picture.height, 4);
  EXPECT_EQ(picture.At(1, 1), 0xF800);  // source (0, 0)
  EXPECT_EQ(picture.At(2, 0), PackPixel(PixelFormat::Rgb565, 0, 255, 0));
  EXPECT_EQ(picture.At(5, 3), 0);  // source (2, 1)
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 0, 1, &picture),
            BmpError::None);
  EXPECT_EQ(picture.width, 3);  // a zero keeps that side
  EXPECT_EQ(picture.height, 1);
  // Shrinking to one row kept the top one, and shrinking to one column keeps the left one, so the
  // pixel left over is the red from (0, 0).
  Bitmap16 smaller = ScaleBitmap(picture, 1, 1);
  EXPECT_EQ(smaller.At(0, 0), 0xF800);
}

TEST(Bitmaps, HeadersThatDoNotFitTheFileAreRefused) {
  // The good file is 78 bytes: 14 of file header, 40 of info header and two rows of 12. Each case
  // below spoils a copy of it, or of the 8-bit file, in one place.
  const auto good = MakeBmp(3, 2, false, {}, kColours, {});
  const auto good8 = MakeBmp(4, 1, false, {{1, 2, 3}}, {}, {0, 0, 0, 0});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    BmpError error;
  };
  // Overwrites one header field in a copy, which is taken by value so the good files stay as they
  // are. The default is a four-byte field; planes at 26 and bits per pixel at 28 are two bytes
  // wide, and a four-byte write at 26 would spoil both. at() throws if an offset lies outside the
  // file.
  auto with = [](std::vector<uint8_t> b, size_t at, uint32_t value, int bytes = 4) {
    if (bytes == 2)
      StoreLe16(&b.at(at), static_cast<uint16_t>(value));
    else
      StoreLe32(&b.at(at), value);
    return b;
  };
  // The expected errors also pin the order of the checks. A width of 100000 needs far more bytes
  // than the file has, yet the answer is TooLarge and not Truncated. A height of 3 needs 36 bytes
  // of rows where 24 are present, which is Truncated. A pixel offset of 0xFFFFFFF0 plus 24 would
  // wrap round to 8 in 32 bits and seem to fit, so the bounds must be compared without such a sum.
  std::vector<Case> cases = {
      {"empty", {}, BmpError::NotBmp},
      {"no signature", with(good, 0, 0x4D42 + 1, 2), BmpError::NotBmp},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30),
       BmpError::BadHeader},
      {"old core header", with(good, 14, 12), BmpError::Unsupported},
      {"short info header", with(good, 14, 30), BmpError::BadHeader},
      {"info header past the end", with(good, 14, 0x7FFFFFFF), BmpError::BadHeader},
      {"zero width", with(good, 18, 0), BmpError::BadHeader},
      {"negative width", with(good, 18, 0xFFFFFFFF), BmpError::BadHeader},
      {"zero height", with(good, 22, 0), BmpError::BadHeader},
      {"two planes", with(good, 26, 2, 2), BmpError::BadHeader},
      {"2 bits", with(good, 28, 2, 2), BmpError::Unsupported},
      {"run-length 8 of 24-bit pixels", with(good, 30, 1), BmpError::BadHeader},
      {"JPEG inside", with(good, 30, 4), BmpError::Unsupported},
      {"bit fields of 24-bit pixels", with(good, 30, 3), BmpError::BadHeader},
      {"huge", with(good, 18, 100000), BmpError::TooLarge},
      {"rows past the end", with(good, 22, 3), BmpError::Truncated},
      {"pixels far away", with(good, 10, 0xFFFFFFF0), BmpError::Truncated},
      {"pixels inside the headers", with(good, 10, 20), BmpError::BadHeader},
      {"too many colours", with(good8, 46, 257), BmpError::BadHeader},
      {"colour table past the end", with(good8, 46, 200), BmpError::BadHeader},
      {"cut pixel rows", std::vector<uint8_t>(good.begin(), good.end() - 1), BmpError::Truncated},
  };
  for (const Case& c : cases) {
    Bitmap16 picture;
    EXPECT_EQ(DecodeBmp(c.file.data(), c.file.size(), PixelFormat::Rgb565, 0, 0, &picture), c.error)
        << c.what;
  }
  Bitmap16 picture;
  // The size asked for is limited as well as the size in the file: the source here is a good 3 x 2
  // picture.
  EXPECT_EQ(DecodeBmp(good.data(), good.size(), PixelFormat::Rgb565, 20000, 1, &picture),
            BmpError::TooLarge);
}

TEST(Bitmaps, FilesAreFoundByTheirGameNames) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(MakeFolder("setup"));
  auto file = MakeBmp(3, 2, false, {}, kColours, {});
  ASSERT_TRUE(WriteWholeFile("setup/Pic3.bmp", file.data(), file.size()));
  Bitmap16 picture;
  // The name asked for differs from the one written in its separator and in the case of a letter;
  // both must be bridged to reach the file.
  EXPECT_EQ(LoadBmp("setup\\pic3.bmp", PixelFormat::Rgb555, 128, 128, &picture), BmpError::None);
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(LoadBmp("setup\\missing.bmp", PixelFormat::Rgb555, 0, 0, &picture),
            BmpError::CannotOpen);
}

// --- the kinds paint programs save, as the sample's writer writes them

using sample::TBmpKind;

// 13 x 5 pixels of n colours: a run over the whole first row, then runs and single pixels
// mixed; the last colour is half transparent, which the writer takes over black.
sample::TCanvas Picture(int n) {
  // An odd width leaves rows that do not fill their last byte at 1 or 4 bits a pixel, and rows of
  // 39 bytes at 24 bits, which need padding to 40.
  sample::TCanvas canvas(13, 5);
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      // Below the top row the first five pixels share colour y, which gives a run, and the rest
      // jump about by x * x. The outer % n keeps the index in range when n is smaller than the
      // height: with n = 2, row 3 begins with colour 1. With n = 40, pixel (6, 3) gets 36 + 3 =
      // 39, the last colour.
      const int i = y == 0 ? 0 : (x < 5 ? y : (x * x + y) % n) % n;
      // Red grows by 5 and green falls by 6 for each index, so the colours differ from one
      // another. At index 39 red is 235 and green 16; a much larger n would push green below zero.
      canvas.At(x, y) = {(40 + 5 * i) / 255.0f, (250 - 6 * i) / 255.0f, (12 * i % 256) / 255.0f,
                         i == n - 1 ? 0.5f : 1.0f};
    }
  return canvas;
}

// The colour as the kind stores it, widened again by repeating the top bits, in the format.
uint16_t Expected(const sample::TCanvas& canvas, int x, int y, TBmpKind kind, PixelFormat format) {
  const sample::TColour& c = canvas.At(x, y);
  // Multiplying by alpha is the same as drawing over black. The clamp comes before the scaling, so
  // the result stays within 0 to 255.
  auto byte = [&](float v) {
    return static_cast<int>(std::lround(std::clamp(v * c.a, 0.0f, 1.0f) * 255));
  };
  int r = byte(c.r), g = byte(c.g), b = byte(c.b);
  // The 16-bit kinds lose low bits when stored, and the loss must be repeated here before packing
  // into the asked format. A stored five-bit value of 5, binary 00101, widens to 00101001, which
  // is 41. The remaining kinds keep eight bits a channel, in the pixels or in the palette, and
  // skip this step.
  if (kind == TBmpKind::kRgb555 || kind == TBmpKind::kRgb555Fields ||
      kind == TBmpKind::kRgb565Fields) {
    // The stored format depends on the kind and not on the format asked for: a 565 file read as
    // Rgb555 goes through both.
    const PixelFormat stored =
        kind == TBmpKind::kRgb565Fields ? PixelFormat::Rgb565 : PixelFormat::Rgb555;
    const uint32_t wide = ExpandPixel(stored, PackPixel(stored, r, g, b));
    r = wide >> 16 & 255, g = wide >> 8 & 255, b = wide & 255;
  }
  return PackPixel(format, r, g, b);
}

TEST(Bitmaps, EveryKindPaintProgramsSaveReadsBackAsDrawn) {
  struct Kind {
    TBmpKind kind;
    // Must fit the kind's palette, or the writer returns an empty file: 2 colours for one bit, 16
    // for four bits. 40 is within the 256 of eight bits and is also used for the kinds without a
    // palette.
    int colours;  // of the test picture
  };
  const Kind kinds[] = {
      {TBmpKind::kPalette1, 2},      {TBmpKind::kPalette4, 16},     {TBmpKind::kPalette8, 40},
      {TBmpKind::kRunLength4, 16},   {TBmpKind::kRunLength8, 40},   {TBmpKind::kRgb555, 40},
      {TBmpKind::kRgb555Fields, 40}, {TBmpKind::kRgb565Fields, 40}, {TBmpKind::kRgb24, 40},
      {TBmpKind::kRgb32, 40},        {TBmpKind::kRgb32Fields, 40},  {TBmpKind::kArgb32Fields, 40},
  };
  for (const Kind& k : kinds) {
    const sample::TCanvas canvas = Picture(k.colours);
    const bool packed = k.kind == TBmpKind::kRunLength4 || k.kind == TBmpKind::kRunLength8;
    for (int header : {40, 108, 124}) {
      for (bool topDown : {false, true}) {
        // Run-length data is stored bottom row first only; the decoder refuses a top-down header
        // for it, as RefusalsSayWhy checks.
        if (packed && topDown) continue;
        SCOPED_TRACE(testing::Message() << "kind " << int(k.kind) << ", header " << header
                                        << (topDown ? ", top down" : ""));
        const std::vector<uint8_t> file = sample::EncodeBmp(canvas, {k.kind, header, topDown});
        ASSERT_FALSE(file.empty());
        for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
          Bitmap16 picture;
          std::string why;
          ASSERT_EQ(DecodeBmp(file.data(), file.size(), format, 0, 0, &picture, &why),
                    BmpError::None)
              << why;
          ASSERT_EQ(picture.width, canvas.Width());
          ASSERT_EQ(picture.height, canvas.Height());
          // Mismatches are counted so that a broken kind gives one failure for each format and not
          // up to 65, one for every pixel.
          int wrong = 0;
          for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
              wrong += picture.At(x, y) != Expected(canvas, x, y, k.kind, format);
          EXPECT_EQ(wrong, 0);
        }
      }
    }
  }
  // A palette holds no more colours than its bits give.
  EXPECT_TRUE(sample::EncodeBmp(Picture(3), {TBmpKind::kPalette1}).empty());
}

// Run-length data written by hand: 8-bit and 4-bit pairs, moves, rows cut short and ended early.
TEST(Bitmaps, RunLengthPairsMovesAndEnds) {
  const std::vector<Rgb> palette = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                    {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {9, 9, 9}};
  // A 4 x 3 picture of the data; '.' is colour 0, digits are colours, rows top first.
  struct Case {
    const char* what;
    int bits;
    std::vector<uint8_t> data;
    // Twelve characters, four for each row. The data itself starts with the bottom row, so its
    // first row is the last string here.
    const char* rows;
  };
  // A pair is a count and a colour; a count of 0 introduces a command: 0 ends the row, 1 ends the
  // picture, 2 moves by the next two bytes, and 3 or more copies that many colours, padded to an
  // even number of bytes. In the move case, 1, 1 draws one pixel at x = 0, then 0, 2, 2, 1 goes
  // two right and one up to x = 3 in the middle row, where 1, 2 draws colour 2. At 4 bits, 3, 0x12
  // gives 1, 2, 1.
  const Case cases[] = {
      {"runs and the rows' ends",
       8,
       {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 1, 4, 0, 1},
       "4...2233"
       "1111"},
      {"colours as they are, padded",
       8,
       {0, 3, 5, 6, 7, 0, 1, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1},
       "1234"
       "...."
       "5671"},
      {"a move right and up",
       8,
       {1, 1, 0, 2, 2, 1, 1, 2, 0, 1},
       "...."
       "...2"
       "1..."},
      {"a run past the row's end is cut",
       8,
       {9, 3, 0, 0, 1, 4, 0, 1},
       "...."
       "4..."
       "3333"},
      {"the picture's end leaves colour 0",
       8,
       {2, 5, 0, 1, 7, 7},
       "...."
       "...."
       "55.."},
      {"4-bit runs alternate two colours",
       4,
       {3, 0x12, 0, 0, 4, 0x33, 0, 1},
       "...."
       "3333"
       "121."},
      {"4-bit colours as they are",
       4,
       {0, 3, 0x45, 0x60, 0, 0, 1, 0x70, 0, 1},
       "...."
       "7..."
       "456."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // MakeBmp writes plain 8-bit pixels, so it supplies only the headers and the colour table. The
    // resize cuts the file at 14 + 40 + 8 * 4 = 86 bytes, dropping the twelve zero pixels, and the
    // packed data is put in their place.
    std::vector<uint8_t> file = MakeBmp(4, 3, false, palette, {}, std::vector<uint8_t>(12, 0));
    file.resize(14 + 40 + palette.size() * 4);
    StoreLe16(&file[28], static_cast<uint16_t>(c.bits));
    // The compression field must agree with the bits per pixel: 1 is run-length with 8 bits, 2
    // with 4 bits.
    StoreLe32(&file[30], c.bits == 8 ? 1 : 2);
    file.insert(file.end(), c.data.begin(), c.data.end());
    Bitmap16 picture;
    std::string why;
    ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 0, 0, &picture, &why),
              BmpError::None)
        << why;
    const std::string rows = c.rows;
    // Guards the table itself: a row string of the wrong length would make the loop below compare
    // the wrong pixels or read past the end.
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < 12; ++i) {
      const Rgb& want = palette[rows[i] == '.' ? 0 : rows[i] - '0'];
      EXPECT_EQ(picture.At(i % 4, i / 4), PackPixel(PixelFormat::Rgb565, want.r, want.g, want.b))
          << i;
    }
  }
}

// Kinds that are not read and files that cut the data short say why.
TEST(Bitmaps, RefusalsSayWhy) {
  const std::vector<uint8_t> packed = sample::EncodeBmp(Picture(16), {TBmpKind::kRunLength8});
  const std::vector<uint8_t> fields = sample::EncodeBmp(Picture(16), {TBmpKind::kRgb565Fields});
  auto with = [](std::vector<uint8_t> b, size_t at, uint32_t value) {
    StoreLe32(&b.at(at), value);
    return b;
  };
  // A negative height is how a header says that its rows run top down; the picture is 5 rows high,
  // so only the direction changes.
  std::vector<uint8_t> topDown = with(packed, 22, static_cast<uint32_t>(-5));
  std::vector<uint8_t> cut = packed;
  // Takes away the end of the packed data while the header still announces all five rows.
  cut.resize(cut.size() - 20);
  // 16384 x 16384 pixels announced by a few bytes of packed data.
  std::vector<uint8_t> huge = with(with(packed, 18, 16384), 22, 16384);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    BmpError error;
    const char* reason;
  };
  // Offset 30 is the compression, 14 the size of the info header and 54 the red mask. 0xF00F has a
  // gap between its two groups of bits, and 0x1F0000 lies above the 16 bits of a pixel. The huge
  // picture must be refused for its size, so the check has to come before the data is found to be
  // too short.
  const Case cases[] = {
      {"PNG inside", with(fields, 30, 5), BmpError::Unsupported, "PNG"},
      {"OS/2 header", with(fields, 14, 64), BmpError::Unsupported, "OS/2"},
      {"a mask in two pieces", with(fields, 54, 0xF00F), BmpError::Unsupported, "one run"},
      {"a mask wider than the pixel", with(fields, 54, 0x1F0000), BmpError::BadHeader, "wider"},
      {"packed rows top down", topDown, BmpError::BadHeader, "top down"},
      {"packed data cut short", cut, BmpError::Truncated, "ends before"},
      {"a huge packed picture", huge, BmpError::TooLarge, "run-length data"},
  };
  for (const Case& c : cases) {
    Bitmap16 picture;
    std::string why;
    EXPECT_EQ(DecodeBmp(c.file.data(), c.file.size(), PixelFormat::Rgb565, 0, 0, &picture, &why),
              c.error)
        << c.what;
    // Only a telling part of the reason is looked for, so the rest of the sentence may be reworded
    // without touching this test.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

TEST(Bitmaps, ARefusedFileIsNamedInTheDebugLog) {
  testsupport::TempFolder folder;
  // The log is shared by the whole process. Lines left by earlier tests would break the exact
  // comparison below, and the reset at the end keeps these two lines from later tests.
  ResetLogsForTest();
  std::vector<uint8_t> file = sample::EncodeBmp(Picture(16), {TBmpKind::kRgb24});
  StoreLe32(&file[30], 4);  // a JPEG picture inside
  ASSERT_TRUE(WriteWholeFile("photo.bmp", file.data(), file.size()));
  Bitmap16 picture;
  EXPECT_EQ(LoadBmp("photo.bmp", PixelFormat::Rgb565, 0, 0, &picture), BmpError::Unsupported);
  EXPECT_EQ(LoadBmp("setup\\none.bmp", PixelFormat::Rgb565, 0, 0, &picture), BmpError::CannotOpen);
  // The whole list is compared, so each refusal must add exactly one line, in the order of the
  // calls. The name appears as the caller gave it, backslash included.
  EXPECT_EQ(DebugLogLines(), (std::vector<std::string>{
                                 "BMP picture photo.bmp refused: a JPEG picture inside is not read",
                                 "BMP picture setup\\none.bmp refused: the file cannot be read"}));
  ResetLogsForTest();
}

}  // namespace
