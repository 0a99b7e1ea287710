// The first editor's byte-range edits: their exact results, an empty file and a cut to empty, the
// piece-by-piece copy of a 4 MB file, handles handed back reopened, and failures that change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tools/tavlina/byte_edit.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// Checks InsertBytes and CutBytes by the bytes left on disk, each test in its own temporary
// folder. Both return 1 when the edit is done and 0 when it is refused, and a refusal must leave
// the file as it was. With a null handle they work from the name alone; with the address of an
// open handle they may replace the pointer, so callers must go on with the value found there
// afterwards.
TEST(ByteEdit, ResultsByteForByte) {
  testsupport::TempFolder folder;
  struct TCase {
    const char* what;
    std::string before;
    bool insert;
    long a, n;
    std::string bytes;
    int result;
    std::string after;
  };
  // The rows sit on both sides of each limit. Inserting at offset 3 of a 3-byte file is allowed
  // and at 4 is not; a cut may reach the end exactly, 4 + 2 = 6, but 4 + 3 = 7 goes past it.
  const TCase cases[] = {
      {"insert in the middle", "abcdef", true, 2, 3, "XYZ", 1, "abXYZcdef"},
      {"insert at the start", "abc", true, 0, 2, "XY", 1, "XYabc"},
      {"insert at the end", "abc", true, 3, 1, "X", 1, "abcX"},
      {"insert into an empty file", "", true, 0, 2, "XY", 1, "XY"},
      {"insert past the end", "abc", true, 4, 1, "X", 0, "abc"},
      {"cut from the middle", "abcdef", false, 1, 3, "", 1, "aef"},
      {"cut the tail", "abcdef", false, 4, 2, "", 1, "abcd"},
      {"cut everything", "abcdef", false, 0, 6, "", 1, ""},
      {"cut past the end", "abcdef", false, 4, 3, "", 0, "abcdef"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    Put("f.bin", c.before);
    int result = c.insert ? InsertBytes(nullptr, c.a, c.n, c.bytes.data(), nullptr, "f.bin")
                          : CutBytes(nullptr, c.a, c.n, nullptr, "f.bin");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(Slurp("f.bin"), c.after);
    EXPECT_EQ(plat::ListFolder("."), std::vector<std::string>{"f.bin"}) << "a temporary file stayed";
  }
  EXPECT_EQ(CutBytes(nullptr, 0, 1, nullptr, "missing.bin"), 0);
}

// A file of exactly 4194304 bytes is copied in 16384-byte pieces with the same result.
TEST(ByteEdit, LargeFilesGoPieceByPiece) {
  testsupport::TempFolder folder;
  std::string big(static_cast<size_t>(kInMemoryLimit), '\0');
  // Without k >> 14 all 256 pieces would be identical, because k * 31 repeats its low byte every
  // 256 bytes. The added piece number makes each one different, so a piece lost, doubled or out of
  // order is noticed.
  for (size_t k = 0; k < big.size(); ++k) big[k] = static_cast<char>(k * 31 + (k >> 14));
  // The offsets are the start of the file, the last byte of the first piece, the first byte of the
  // second, and a place inside a later one.
  for (long a : {0L, 16383L, 16384L, 3000001L}) {
    SCOPED_TRACE(a);
    Put("big.bin", big);
    ASSERT_EQ(InsertBytes(nullptr, a, 5, "12345", nullptr, "big.bin"), 1);
    std::string expected = big;
    expected.insert(static_cast<size_t>(a), "12345");
    EXPECT_TRUE(Slurp("big.bin") == expected);
    ASSERT_EQ(CutBytes(nullptr, a, 5, nullptr, "big.bin"), 1);
    EXPECT_TRUE(Slurp("big.bin") == big);
  }
}

TEST(ByteEdit, AGivenHandleComesBackReopened) {
  testsupport::TempFolder folder;
  Put("f.bin", "abcdef");
  FILE* file = plat::OpenFile("f.bin", "rb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(InsertBytes(&file, 3, 2, "XY", "rb", "f.bin"), 1);
  ASSERT_NE(file, nullptr);
  char read[9] = {};
  std::fseek(file, 0, SEEK_SET);
  EXPECT_EQ(std::fread(read, 1, 8, file), 8u);
  EXPECT_STREQ(read, "abcXYdef");
  // A failed edit keeps the handle where it stood.
  std::fseek(file, 2, SEEK_SET);
  // The file has 8 bytes after the insert, so a cut from 6 to 11 runs past its end.
  EXPECT_EQ(CutBytes(&file, 6, 5, "rb", "f.bin"), 0);
  EXPECT_EQ(std::ftell(file), 2);
  std::fclose(file);
}

TEST(ByteEdit, AFailedCommitLeavesTheFile) {
  testsupport::TempFolder folder;
  Put("f.bin", "abcdef");
  for (int step : {1, 2}) {
    plat::SetReplaceFaultForTest(step);
    EXPECT_EQ(InsertBytes(nullptr, 1, 1, "X", nullptr, "f.bin"), 0);
    plat::SetReplaceFaultForTest(0);
    EXPECT_EQ(Slurp("f.bin"), "abcdef");
    EXPECT_EQ(plat::ListFolder(".").size(), 1u);
  }
}

}  // namespace
}  // namespace tavlina
