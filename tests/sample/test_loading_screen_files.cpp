// The sample world's loading-screen pictures and options record: the game reads them as it
// reads its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/options_record.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/types.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the generator to its end. A generator that can't start and one that exits non-zero both
// give false, and the start's error text is dropped.
bool Generate(const std::string& folder, bool rgb555) {
  std::vector<std::string> args = {folder};
  // Without the switch the pictures come out in RGB565, which the decoding test relies on.
  if (rgb555) args.push_back("--555");
  std::string error;
  auto child = plat::StartProcess({RYN_BINARY_DIR "/rynsample", args, ""}, &error);
  if (!child) return false;
  // The exit code counts only once the child has ended. The wait has no limit, so a hung generator
  // hangs the test.
  child->Wait(plat::kInfinite);
  return child->ExitCode() == 0;
}

// The pictures are opened by relative names, so the temporary folder has to be the current one
// while they are read.
TEST(SampleLoadingScreen, PicturesDecodeAtTheirSizes) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(Generate(folder.Path(), false));
  struct Case {
    std::string name;
    int width, height;
  } cases[] = {{"tscherm.bmp", 640, 480}, {"setup\\0.bmp", 128, 128}, {"setup\\9.bmp", 128, 128}};
  for (const Case& c : cases) {
    plat::Bitmap16 picture;
    ASSERT_EQ(plat::LoadBmp(c.name, plat::PixelFormat::Rgb565, 0, 0, &picture), plat::BmpError::None) << c.name;
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
  // The medallions differ from one another (the star turns) and are not blank.
  plat::Bitmap16 first, second;
  ASSERT_EQ(plat::LoadBmp("setup\\0.bmp", plat::PixelFormat::Rgb565, 0, 0, &first), plat::BmpError::None);
  ASSERT_EQ(plat::LoadBmp("setup\\1.bmp", plat::PixelFormat::Rgb565, 0, 0, &second), plat::BmpError::None);
  EXPECT_NE(first.pixels, second.pixels);
  // Compares the centre of a 128 x 128 medallion with a point near its corner; a picture of one
  // flat colour fails here.
  EXPECT_NE(first.At(64, 64), first.At(2, 2));
}

TEST(SampleLoadingScreen, TheOptionsRecordIsWindowedAndLitInTheDrawnFormat) {
  for (bool rgb555 : {false, true}) {
    // A new folder for each format, so the second pass can't read the first one's record.
    testsupport::TempFolder folder;
    ASSERT_TRUE(Generate(folder.Path(), rgb555));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile("options.000", bytes));
    // Ten fields of four bytes, checked before the decoding.
    ASSERT_EQ(bytes.size(), 40u);
    OptionsRecord record = DecodeOptions(bytes.data(), bytes.size());
    EXPECT_EQ(record.debugMode, 1);
    EXPECT_EQ(record.lights, 1);
    // The flag is the switch reversed: 0 with "--555", 1 without.
    EXPECT_EQ(record.rgb565, rgb555 ? 0 : 1);
    EXPECT_EQ(record.shroud, 0);
    EXPECT_EQ(record.firstPercentage, 100);
    EXPECT_EQ(record.panelHeight, 0);
  }
}

}  // namespace
