// BMP loading: 8-bit and 24-bit pictures, both row orders, conversion, scaling, and
// headers that do not fit the file refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;

using testsupport::MakeBmp;
using Rgb = testsupport::BmpRgb;

const std::vector<Rgb> kColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                   {255, 255, 255}, {8, 16, 24}, {0, 0, 0}};  // 3 x 2

TEST(Bitmaps, TwentyFourBitPicturesReadInBothRowOrdersAndFormats) {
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
  auto file = MakeBmp(5, 1, false, palette, {}, {2, 1, 0, 2, 7});  // 7 lies beyond the table
  Bitmap16 picture;
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 0, 0, &picture), BmpError::None);
  EXPECT_EQ(picture.At(0, 0), PackPixel(PixelFormat::Rgb565, 10, 200, 30));
  EXPECT_EQ(picture.At(1, 0), 0xF800);
  EXPECT_EQ(picture.At(3, 0), picture.At(0, 0));
  EXPECT_EQ(picture.At(4, 0), 0);  // black, not a read past the table
}

TEST(Bitmaps, ScaledByNearestNeighbourToTheSizeAsked) {
  auto file = MakeBmp(3, 2, false, {}, kColours, {});
  Bitmap16 picture;
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 6, 4, &picture), BmpError::None);
  ASSERT_EQ(picture.width, 6);
  ASSERT_EQ(picture.height, 4);
  EXPECT_EQ(picture.At(1, 1), 0xF800);  // source (0, 0)
  EXPECT_EQ(picture.At(2, 0), PackPixel(PixelFormat::Rgb565, 0, 255, 0));
  EXPECT_EQ(picture.At(5, 3), 0);       // source (2, 1)
  ASSERT_EQ(DecodeBmp(file.data(), file.size(), PixelFormat::Rgb565, 0, 1, &picture), BmpError::None);
  EXPECT_EQ(picture.width, 3);  // a zero keeps that side
  EXPECT_EQ(picture.height, 1);
  Bitmap16 smaller = ScaleBitmap(picture, 1, 1);
  EXPECT_EQ(smaller.At(0, 0), 0xF800);
}

TEST(Bitmaps, HeadersThatDoNotFitTheFileAreRefused) {
  const auto good = MakeBmp(3, 2, false, {}, kColours, {});
  const auto good8 = MakeBmp(4, 1, false, {{1, 2, 3}}, {}, {0, 0, 0, 0});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    BmpError error;
  };
  auto with = [](std::vector<uint8_t> b, size_t at, uint32_t value, int bytes = 4) {
    if (bytes == 2) StoreLe16(&b.at(at), static_cast<uint16_t>(value));
    else StoreLe32(&b.at(at), value);
    return b;
  };
  std::vector<Case> cases = {
      {"empty", {}, BmpError::NotBmp},
      {"no signature", with(good, 0, 0x4D42 + 1, 2), BmpError::NotBmp},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), BmpError::BadHeader},
      {"old core header", with(good, 14, 12), BmpError::BadHeader},
      {"info header past the end", with(good, 14, 0x7FFFFFFF), BmpError::BadHeader},
      {"zero width", with(good, 18, 0), BmpError::BadHeader},
      {"negative width", with(good, 18, 0xFFFFFFFF), BmpError::BadHeader},
      {"zero height", with(good, 22, 0), BmpError::BadHeader},
      {"two planes", with(good, 26, 2, 2), BmpError::BadHeader},
      {"16 bits", with(good, 28, 16, 2), BmpError::Unsupported},
      {"run-length", with(good, 30, 1), BmpError::Unsupported},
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
    EXPECT_EQ(DecodeBmp(c.file.data(), c.file.size(), PixelFormat::Rgb565, 0, 0, &picture), c.error) << c.what;
  }
  Bitmap16 picture;
  EXPECT_EQ(DecodeBmp(good.data(), good.size(), PixelFormat::Rgb565, 20000, 1, &picture), BmpError::TooLarge);
}

TEST(Bitmaps, FilesAreFoundByTheirGameNames) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(MakeFolder("setup"));
  auto file = MakeBmp(3, 2, false, {}, kColours, {});
  ASSERT_TRUE(WriteWholeFile("setup/Pic3.bmp", file.data(), file.size()));
  Bitmap16 picture;
  EXPECT_EQ(LoadBmp("setup\\pic3.bmp", PixelFormat::Rgb555, 128, 128, &picture), BmpError::None);
  EXPECT_EQ(picture.width, 128);
  EXPECT_EQ(LoadBmp("setup\\missing.bmp", PixelFormat::Rgb555, 0, 0, &picture), BmpError::CannotOpen);
}

}  // namespace
