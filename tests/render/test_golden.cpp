// The golden-picture helper: the hash takes the size and the pixels but not the row padding,
// a missing or differing golden fails with what was drawn, and the update switch records the
// picture while keeping the file's other goldens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "tests/support/file_text.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::HashSurface16;
using testsupport::MatchesGolden;

// Runs the call with RYN_UPDATE_GOLDENS set to the value (empty: unset), then restores it.
template <typename F>
void WithUpdateSetting(const char* value, F call) {
  const char* before = std::getenv("RYN_UPDATE_GOLDENS");
  // The value is copied because the pointer from getenv may dangle once setenv or unsetenv runs.
  // An empty optional means the variable was not set at all, so the restore below can unset it
  // again instead of leaving an empty string.
  std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  if (*value)
    setenv("RYN_UPDATE_GOLDENS", value, 1);
  else
    unsetenv("RYN_UPDATE_GOLDENS");
  call();
  if (saved)
    setenv("RYN_UPDATE_GOLDENS", saved->c_str(), 1);
  else
    unsetenv("RYN_UPDATE_GOLDENS");
}

TEST(GoldenHash, TakesTheSizeAndThePixelsButNotTheRowPadding) {
  std::vector<uint16_t> packed = {1, 2, 3, 4, 5, 6};
  // The last argument of the hash is the row stride in bytes: 3 pixels of 2 bytes make 6, while 8
  // leaves one spare pixel per row, here 0xBEEF and 0xF00D.
  std::vector<uint16_t> padded = {1, 2, 3, 0xBEEF, 4, 5, 6, 0xF00D};
  EXPECT_EQ(HashSurface16(packed.data(), 3, 2, 6).Text(),
            HashSurface16(padded.data(), 3, 2, 8).Text());
  EXPECT_NE(HashSurface16(packed.data(), 3, 2, 6).Text(),
            HashSurface16(packed.data(), 2, 3, 4).Text());
  std::vector<uint16_t> changed = packed;
  changed[5] = 7;
  // Only the last pixel differs and the sizes agree, so the hash field itself is compared; a loop
  // that stopped early would miss the change.
  EXPECT_NE(HashSurface16(packed.data(), 3, 2, 6).hash,
            HashSurface16(changed.data(), 3, 2, 6).hash);
  plat::Frame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels = {0x00112233, 0x00445566};
  plat::Frame other = frame;
  other.pixels[1] = 0x00445567;
  EXPECT_NE(testsupport::HashFrame(frame).hash, testsupport::HashFrame(other).hash);
  EXPECT_EQ(testsupport::HashFrame(frame).Text().substr(0, 4), "2x1 ");
}

TEST(GoldenFile, MissesFailUpdatesRecordAndMatchesPass) {
  testsupport::TempFolder folder;
  const std::string test = folder.Path() + "/test_picture.cpp";
  ASSERT_TRUE(testsupport::Put(test, "// a test source\n"));
  std::vector<uint16_t> pixels = {1, 2, 3, 4};
  // Taken before pixels[0] changes, so the two pictures share a size and differ in one pixel.
  const testsupport::TPictureHash picture = HashSurface16(pixels.data(), 2, 2, 4);
  pixels[0] = 9;
  const testsupport::TPictureHash other = HashSurface16(pixels.data(), 2, 2, 4);

  WithUpdateSetting("", [&] {
    testing::AssertionResult missing = MatchesGolden(test, "corner", picture);
    EXPECT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("no golden \"corner\""), std::string::npos);
  });
  WithUpdateSetting("1", [&] {
    EXPECT_TRUE(MatchesGolden(test, "corner", picture));
    EXPECT_TRUE(MatchesGolden(test, "edge", other));
    // Recording the same name again must replace its line, not add a second one, and must keep
    // "edge"; the exact file text below checks both.
    EXPECT_TRUE(MatchesGolden(test, "corner", picture));
  });
  EXPECT_EQ(testsupport::Slurp(folder.Path() + "/test_picture.golden"),
            "# Golden pictures (size and hash); RYN_UPDATE_GOLDENS=1 rewrites them.\n"
            "corner = " +
                picture.Text() + "\nedge = " + other.Text() + "\n");
  // The value "0" must count as off. If it recorded, the differing picture would be accepted and
  // would overwrite "corner".
  WithUpdateSetting("0", [&] {
    EXPECT_TRUE(MatchesGolden(test, "corner", picture));
    testing::AssertionResult differs = MatchesGolden(test, "corner", other);
    EXPECT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("drew " + other.Text()), std::string::npos);
  });
}

}  // namespace
