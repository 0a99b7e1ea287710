// The in-memory record file when memory runs out: a replacement that cannot get its memory
// reports failure and leaves every record as it was. Allocations of this suite go through
// the replaced operator new below, which refuses large blocks while a test asks it to.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/ram_file.h"

namespace {

// Blocks of at least this many bytes are refused (SIZE_MAX: none).
std::atomic<size_t> gRefuseFrom{SIZE_MAX};

void* Allocate(size_t size) {
  if (size >= gRefuseFrom.load()) return nullptr;
  return std::malloc(size ? size : 1);
}

// While it lives, blocks of `bytes` and more cannot be had.
class RefuseLargeBlocks {
 public:
  explicit RefuseLargeBlocks(size_t bytes) { gRefuseFrom = bytes; }
  ~RefuseLargeBlocks() { gRefuseFrom = SIZE_MAX; }
  RefuseLargeBlocks(const RefuseLargeBlocks&) = delete;
  RefuseLargeBlocks& operator=(const RefuseLargeBlocks&) = delete;
};

}  // namespace

// The replacements below pair operator new with free, as the C library block they are.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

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
