// The in-memory record file when memory runs out: a replacement that cannot get its memory
// reports failure and leaves every record as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ram_file.h"
#include "tests/core/allocation_limit.h"

namespace {

using testsupport::RefuseLargeBlocks;

constexpr int kRecordSize = 8;
constexpr size_t kBig = 1 << 20;

// Three records of 1 MiB, 16 bytes and 1 MiB: growing any of them needs a new data block.
class FullRamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(file_.Open("rb+"), 0);
    for (size_t i = 0; i < 3; ++i) {
      contents_.push_back(std::string(i == 1 ? 16 : kBig, static_cast<char>('a' + i)));
      std::vector<uint8_t> record(kRecordSize, static_cast<uint8_t>('0' + i));
      ASSERT_EQ(file_.WriteRecord(-1, record.data(), contents_[i].data(), static_cast<int>(contents_[i].size())), 0);
    }
  }

  void ExpectUnchanged() {
    ASSERT_EQ(file_.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
      std::vector<uint8_t> bytes;
      ASSERT_EQ(file_.ReadRecord(i, nullptr, bytes), static_cast<int>(contents_[i].size())) << "record " << i;
      EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == contents_[i]) << "record " << i;
    }
  }

  TRamFile file_{kRecordSize, 0};
  std::vector<std::string> contents_;
};

TEST_F(FullRamFile, AReplacementWithoutMemoryChangesNothing) {
  struct {
    int target;
    size_t bytes;
    int code;
  } cases[] = {
      {0, kBig + 100, -27},  // the first record, longer
      {1, 4096, -27},        // a middle record, longer
      {2, kBig + 100, -9},   // the last record, longer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::string bytes(c.bytes, 'N');
    std::vector<uint8_t> record(kRecordSize, 'N');
    {
      RefuseLargeBlocks refuse(2 * kBig);
      EXPECT_EQ(file_.WriteRecord(c.target, record.data(), bytes.data(), static_cast<int>(bytes.size())), c.code);
    }
    ExpectUnchanged();
  }
  // With memory the same replacement goes through.
  std::string bytes(4096, 'N');
  std::vector<uint8_t> record(kRecordSize, 'N');
  ASSERT_EQ(file_.WriteRecord(1, record.data(), bytes.data(), static_cast<int>(bytes.size())), 0);
  contents_[1] = bytes;
  ExpectUnchanged();
}

}  // namespace
