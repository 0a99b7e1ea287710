// Byte-range cuts and inserts at the ends and in the middle, through the caller's handle or
// by name, with one buffer and in small pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/bin_chunk.h"
#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Slurp;
using testsupport::Put;

struct Edit {
  const char* name;
  const char* before;
  bool cut;
  long at;
  long length;
  const char* bytes;  // inserted bytes
  int result;
  const char* after;
};

const Edit kEdits[] = {
    {"CutHead", "0123456789", true, 0, 3, "", 1, "3456789"},
    {"CutMiddle", "0123456789", true, 4, 2, "", 1, "01236789"},
    {"CutTail", "0123456789", true, 7, 3, "", 1, "0123456"},
    {"CutAll", "0123456789", true, 0, 10, "", 1, ""},
    {"CutNothing", "0123456789", true, 5, 0, "", 1, "0123456789"},
    {"CutPastTheEnd", "0123456789", true, 8, 3, "", 0, "0123456789"},
    {"CutNegative", "0123456789", true, -1, 3, "", 0, "0123456789"},
    {"CutNegativeLength", "0123456789", true, 2, -3, "", 0, "0123456789"},
    {"InsertHead", "0123456789", false, 0, 3, "abc", 1, "abc0123456789"},
    {"InsertMiddle", "0123456789", false, 5, 2, "ab", 1, "01234ab56789"},
    {"InsertTail", "0123456789", false, 10, 2, "ab", 1, "0123456789ab"},
    {"InsertIntoEmpty", "", false, 0, 2, "ab", 1, "ab"},
    {"InsertNothing", "0123456789", false, 3, 0, "", 1, "0123456789"},
    {"InsertPastTheEnd", "0123456789", false, 11, 2, "ab", 0, "0123456789"},
};

class ByteRangeEdits : public ::testing::TestWithParam<Edit> {};

void PrintTo(const Edit& e, std::ostream* out) { *out << e.name; }

int Apply(BinChunk& chunk, FILE** file, const Edit& e) {
  return e.cut ? chunk.Cut(file, e.at, e.length, "f.dat") : chunk.Insert(file, e.at, e.length, e.bytes, "f.dat");
}

TEST_P(ByteRangeEdits, ByNameAndThroughTheHandle) {
  const Edit& e = GetParam();
  testsupport::TempFolder folder;
  // The default chunk copies small files with one buffer; the second copies in 3-byte pieces.
  BinChunk chunks[] = {BinChunk(), BinChunk("chunk.tmp", 0, 3)};
  for (BinChunk& chunk : chunks) {
    ASSERT_TRUE(Put("f.dat", e.before));
    EXPECT_EQ(Apply(chunk, nullptr, e), e.result);
    EXPECT_EQ(Slurp("f.dat"), e.after);

    ASSERT_TRUE(Put("f.dat", e.before));
    FILE* file = plat::OpenFile("f.dat", "rb+");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Apply(chunk, &file, e), e.result);
    // After success the handle holds the new file; after failure the old one, still open.
    ASSERT_NE(file, nullptr);
    std::string seen(64, '\0');
    std::fseek(file, 0, SEEK_SET);
    seen.resize(std::fread(seen.data(), 1, seen.size(), file));
    EXPECT_EQ(seen, e.after);
    std::fclose(file);
    EXPECT_EQ(Slurp("f.dat"), e.after);
  }
  // No temporary file is left behind.
  EXPECT_EQ(plat::ListFolder("."), std::vector<std::string>{"f.dat"});
}

INSTANTIATE_TEST_SUITE_P(Table, ByteRangeEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteRangeEdit, FailedRewriteLeavesTheFile) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(Put("f.dat", "0123456789"));
  FILE* file = plat::OpenFile("f.dat", "rb+");
  std::fseek(file, 4, SEEK_SET);
  plat::SetReplaceFaultForTest(2);
  EXPECT_EQ(BinChunk().Cut(&file, 2, 3, "f.dat"), 0);
  EXPECT_EQ(Slurp("f.dat"), "0123456789");
  // The caller's handle is open where it stood.
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), '4');
  std::fclose(file);
  EXPECT_EQ(BinChunk().Insert(nullptr, 0, 1, "x", "missing.dat"), 0);
}

}  // namespace
