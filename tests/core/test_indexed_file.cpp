// Record-file pairs and the in-memory record file: one table of edits with the exact bytes
// after each, the checks on bad files, opening, caching and edits that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "core/ram_file.h"
#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Slurp;
using testsupport::Put;

constexpr int kRecordSize = 12;

// An index record: the tag in every byte but the little-endian offset at 'field'.
std::string Record(char tag, int32_t offset, int field) {
  std::string record(kRecordSize, tag);
  for (int k = 0; k < 4; ++k) record[field + k] = static_cast<char>((static_cast<uint32_t>(offset) >> (8 * k)) & 0xFF);
  return record;
}

struct Entry {
  char tag;
  int32_t offset;
};

std::string IndexBytes(const std::vector<Entry>& entries, int field) {
  std::string bytes;
  for (const Entry& e : entries) bytes += Record(e.tag, e.offset, field);
  return bytes;
}

// One edit of the table and the whole pair after it.
struct Step {
  int index;  // record to write; -1 or the count append
  char tag;
  const char* bytes;
  int32_t newOffset;  // the offset the write reports in the caller's record
  const char* data;   // the data afterwards
  std::vector<Entry> entries;  // the index afterwards
};

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {-1, 'a', "alpha", 0, "alpha", {{'a', 0}}},
      // Replacing the only record.
      {0, 'a', "Z", 0, "Z", {{'a', 0}}},
      {-1, 'b', "bravo", 1, "Zbravo", {{'a', 0}, {'b', 1}}},
      {2, 'c', "charlie", 6, "Zbravocharlie", {{'a', 0}, {'b', 1}, {'c', 6}}},
      {-1, 'd', "", 13, "Zbravocharlie", {{'a', 0}, {'b', 1}, {'c', 6}, {'d', 13}}},
      {-1, 'e', "echo", 13, "Zbravocharlieecho", {{'a', 0}, {'b', 1}, {'c', 6}, {'d', 13}, {'e', 13}}},
      // First record, longer: every later offset moves.
      {0, 'A', "ALPHA", 0, "ALPHAbravocharlieecho", {{'A', 0}, {'b', 5}, {'c', 10}, {'d', 17}, {'e', 17}}},
      // Middle record, shorter.
      {2, 'C', "c", 10, "ALPHAbravocecho", {{'A', 0}, {'b', 5}, {'C', 10}, {'d', 11}, {'e', 11}}},
      // Middle record, same size: in place.
      {1, 'B', "BRAVO", 5, "ALPHABRAVOcecho", {{'A', 0}, {'B', 5}, {'C', 10}, {'d', 11}, {'e', 11}}},
      // The empty middle record gets bytes.
      {3, 'D', "xy", 11, "ALPHABRAVOcxyecho", {{'A', 0}, {'B', 5}, {'C', 10}, {'D', 11}, {'e', 13}}},
      // Last record, shorter, then emptied.
      {4, 'E', "E", 13, "ALPHABRAVOcxyE", {{'A', 0}, {'B', 5}, {'C', 10}, {'D', 11}, {'E', 13}}},
      {4, 'E', "", 13, "ALPHABRAVOcxy", {{'A', 0}, {'B', 5}, {'C', 10}, {'D', 11}, {'E', 13}}},
      // Last record, longer.
      {4, 'F', "foxtrot", 13, "ALPHABRAVOcxyfoxtrot", {{'A', 0}, {'B', 5}, {'C', 10}, {'D', 11}, {'F', 13}}},
  };
  return steps;
}

// The pair read back through the interface: every index record and every record's bytes.
void ExpectReadBack(TIndexedFile& file, const Step& step, int field) {
  ASSERT_EQ(file.GetCount(), static_cast<int>(step.entries.size()));
  std::string index;
  std::string data;
  for (int i = 0; i < file.GetCount(); ++i) {
    std::string record(kRecordSize, '\0');
    std::vector<uint8_t> bytes;
    int size = file.ReadRecord(i, record.data(), bytes);
    ASSERT_GE(size, 0) << "record " << i;
    ASSERT_EQ(size, static_cast<int>(bytes.size()));
    std::string viaIndex(kRecordSize, '\0');
    ASSERT_EQ(file.ReadIndex(i, viaIndex.data()), 0);
    EXPECT_EQ(viaIndex, record);
    index += record;
    data.append(bytes.begin(), bytes.end());
  }
  EXPECT_EQ(index, IndexBytes(step.entries, field));
  EXPECT_EQ(data, step.data);
}

int Write(TIndexedFile& file, const Step& step, int field) {
  std::string record = Record(step.tag, 0x7F7F7F7F, field);
  int result = file.WriteRecord(step.index, record.data(), step.bytes, static_cast<int>(std::strlen(step.bytes)));
  EXPECT_EQ(file.RecordOffset(record.data()), step.newOffset);
  return result;
}

struct PairCase {
  int field;
  int cache;
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << "field " << c.field << " cache " << c.cache; }

class RecordPairTable : public ::testing::TestWithParam<PairCase> {};

TEST_P(RecordPairTable, EditsLeaveExactBytes) {
  testsupport::TempFolder folder;
  const PairCase param = GetParam();
  ASSERT_TRUE(Put("list.bin", ""));
  ASSERT_TRUE(Put("list.idx", ""));
  TIndexedFile file("list.bin", "list.idx", kRecordSize, param.field, param.cache);
  ASSERT_EQ(file.Open("rb+"), 0);
  EXPECT_EQ(file.GetCount(), 0);
  for (size_t s = 0; s < Steps().size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    const Step& step = Steps()[s];
    ASSERT_EQ(Write(file, step, param.field), 0);
    ExpectReadBack(file, step, param.field);
    // Every edit reaches both files at once, cached index or not.
    EXPECT_EQ(Slurp("list.bin"), step.data);
    EXPECT_EQ(Slurp("list.idx"), IndexBytes(step.entries, param.field));
    if (param.cache) {
      ASSERT_EQ(file.SyncIndex(1), 0);
      EXPECT_EQ(Slurp("list.idx"), IndexBytes(step.entries, param.field));
    }
  }
  ASSERT_EQ(file.Close(), 0);
  // Opened again, the pair reads the same.
  TIndexedFile again("list.bin", "list.idx", kRecordSize, param.field, 1 - param.cache);
  ASSERT_EQ(again.Open("rb"), 0);
  ExpectReadBack(again, Steps().back(), param.field);
}

INSTANTIATE_TEST_SUITE_P(OffsetFieldAndCache, RecordPairTable,
                         ::testing::Values(PairCase{0, 0}, PairCase{8, 0}, PairCase{0, 1}, PairCase{8, 1}),
                         [](const auto& info) {
                           return "Field" + std::to_string(info.param.field) + (info.param.cache ? "Cached" : "Plain");
                         });

class RamFileTable : public ::testing::TestWithParam<int> {};

TEST_P(RamFileTable, EditsReadBackAsThePair) {
  const int field = GetParam();
  TRamFile file(kRecordSize, field);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(file.ReadRecord(0, nullptr, bytes), -1);  // no blocks yet
  ASSERT_EQ(file.Open("rb"), 0);
  for (size_t s = 0; s < Steps().size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    ASSERT_EQ(Write(file, Steps()[s], field), 0);
    ExpectReadBack(file, Steps()[s], field);
  }
  // Open empties it and the next append starts at 0; Close frees it.
  ASSERT_EQ(file.Open("rb+"), 0);
  EXPECT_EQ(file.GetCount(), 0);
  ASSERT_EQ(Write(file, Steps()[0], field), 0);
  ExpectReadBack(file, Steps()[0], field);
  file.Close();
  EXPECT_EQ(file.ReadRecord(0, nullptr, bytes), -1);
  std::string record = Record('x', 0, field);
  EXPECT_EQ(file.WriteRecord(-1, record.data(), "x", 1), -1);
}

INSTANTIATE_TEST_SUITE_P(OffsetField, RamFileTable, ::testing::Values(0, 8));

// A small pair of three records "aa", "bbb", "c" for the tests below.
class ThreeRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Put("p.bin", "aabbbc"));
    ASSERT_TRUE(Put("p.idx", Record('1', 0, 0) + Record('2', 2, 0) + Record('3', 5, 0)));
  }
  testsupport::TempFolder folder_;
};

TEST_F(ThreeRecords, OpenCodes) {
  EXPECT_EQ(TIndexedFile("none.bin", "p.idx", kRecordSize, 0, 0).Open("rb"), -1);
  EXPECT_EQ(TIndexedFile("p.bin", "none.idx", kRecordSize, 0, 0).Open("rb"), -2);
  EXPECT_EQ(TIndexedFile(nullptr, "p.idx", kRecordSize, 0, 0).Open("rb"), -1);
  // An index that is not a whole number of records was cut short.
  ASSERT_TRUE(Put("short.idx", Record('1', 0, 0) + "xyz"));
  EXPECT_EQ(TIndexedFile("p.bin", "short.idx", kRecordSize, 0, 0).Open("rb"), -3);
  EXPECT_EQ(TIndexedFile("p.bin", "short.idx", kRecordSize, 0, 1).Open("rb"), -3);
  // Refused, it leaves nothing open.
  TIndexedFile cut("p.bin", "short.idx", kRecordSize, 0, 1);
  EXPECT_EQ(cut.Open("rb+"), -3);
  EXPECT_EQ(cut.GetCount(), 0);
  std::string record = Record('x', 0, 0);
  EXPECT_EQ(cut.WriteRecord(-1, record.data(), "x", 1), -1);
  // A cache that cannot be read (the files are open for writing only) is dropped; the pair
  // stays open, uncached, and appends.
  TIndexedFile appending("p.bin", "p.idx", kRecordSize, 0, 1);
  EXPECT_EQ(appending.Open("ab"), -3);
  EXPECT_FALSE(appending.IndexCached());
  EXPECT_EQ(appending.GetCount(), 3);
  EXPECT_EQ(appending.WriteRecord(-1, record.data(), "dd", 2), 0);
  EXPECT_EQ(appending.RecordOffset(record.data()), 6);
  appending.Close();
  EXPECT_EQ(Slurp("p.bin"), "aabbbcdd");
  ASSERT_TRUE(Put("p.bin", "aabbbc"));
  ASSERT_TRUE(Put("p.idx", Record('1', 0, 0) + Record('2', 2, 0) + Record('3', 5, 0)));
  // Names are mapped: letter case and '\'.
  ASSERT_TRUE(plat::MakeFolder("Static"));
  ASSERT_TRUE(Put("Static/Packedb.0", "aabbbc"));
  ASSERT_TRUE(Put("Static/Packedi.0", Slurp("p.idx")));
  TIndexedFile mapped("static\\packedb.0", "STATIC\\PACKEDI.0", kRecordSize, 0, 1);
  ASSERT_EQ(mapped.Open("rb"), 0);
  EXPECT_EQ(mapped.GetCount(), 3);
}

TEST_F(ThreeRecords, SequentialAndRangeReads) {
  for (int cache : {0, 1}) {
    TIndexedFile file("p.bin", "p.idx", kRecordSize, 0, cache);
    ASSERT_EQ(file.Open("rb"), 0);
    std::vector<uint8_t> data;
    ASSERT_EQ(file.ReadRecord(0, nullptr, data), 2);
    ASSERT_EQ(file.ReadNextRecord(1, nullptr, data), 3);
    EXPECT_EQ(std::string(data.begin(), data.end()), "bbb");
    ASSERT_EQ(file.ReadNextRecord(2, nullptr, data), 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), "c");
    // A record that does not follow the one read last is found all the same.
    ASSERT_EQ(file.ReadRecord(0, nullptr, data), 2);
    ASSERT_EQ(file.ReadNextRecord(2, nullptr, data), 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), "c");
    ASSERT_EQ(file.ReadNextRecord(0, nullptr, data), 2);
    EXPECT_EQ(std::string(data.begin(), data.end()), "aa");
    std::vector<uint8_t> records;
    ASSERT_EQ(file.ReadRecords(1, 2, records, data), 4);
    EXPECT_EQ(std::string(data.begin(), data.end()), "bbbc");
    EXPECT_EQ(std::string(records.begin(), records.end()), Record('2', 2, 0) + Record('3', 5, 0));
    // Reads in any order after runs and sequential reads find their own bytes.
    const char* const bytes[] = {"aa", "bbb", "c"};
    for (int i : {0, 1, 1, 2, 0, 2}) {
      ASSERT_GT(file.ReadRecord(i, nullptr, data), 0);
      EXPECT_EQ(std::string(data.begin(), data.end()), bytes[i]);
    }
    EXPECT_EQ(file.ReadRecords(0, 0, records, data), -1);
    EXPECT_EQ(file.ReadRecords(2, 2, records, data), -1);
    EXPECT_EQ(file.ReadRecord(3, nullptr, data), -1);
    EXPECT_EQ(file.ReadRecord(-1, nullptr, data), -1);
  }
}

TEST_F(ThreeRecords, SyncIndexDropsAndLoadsTheCache) {
  std::string record = Record('Q', 2, 0);
  TIndexedFile file("p.bin", "p.idx", kRecordSize, 0, 1);
  ASSERT_EQ(file.Open("rb+"), 0);
  EXPECT_TRUE(file.IndexCached());
  // Cached or not, an index change goes straight to the file.
  ASSERT_EQ(file.WriteIndex(1, record.data()), 0);
  EXPECT_EQ(Slurp("p.idx"), Record('1', 0, 0) + record + Record('3', 5, 0));
  ASSERT_EQ(file.SyncIndex(0), 0);
  EXPECT_FALSE(file.IndexCached());
  std::string other = Record('W', 2, 0);
  ASSERT_EQ(file.WriteIndex(1, other.data()), 0);
  EXPECT_EQ(Slurp("p.idx"), Record('1', 0, 0) + other + Record('3', 5, 0));
  // Uncached, index reads go to the file (changed here in place, behind the pair's back).
  FILE* raw = plat::OpenFile("p.idx", "rb+");
  ASSERT_NE(raw, nullptr);
  ASSERT_EQ(std::fseek(raw, kRecordSize, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(record.data(), 1, record.size(), raw), record.size());
  std::fclose(raw);
  std::string read(kRecordSize, '\0');
  ASSERT_EQ(file.ReadIndex(1, read.data()), 0);
  EXPECT_EQ(read, record);
  // SyncIndex(1) turns the cache on again.
  ASSERT_EQ(file.SyncIndex(1), 0);
  EXPECT_TRUE(file.IndexCached());
  ASSERT_EQ(file.WriteIndex(1, other.data()), 0);
  EXPECT_EQ(Slurp("p.idx"), Record('1', 0, 0) + other + Record('3', 5, 0));
  ASSERT_EQ(file.ReadIndex(1, read.data()), 0);
  EXPECT_EQ(read, other);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(Slurp("p.idx"), Record('1', 0, 0) + other + Record('3', 5, 0));
  // Opened again, the pair is cached as its constructor asked, whatever SyncIndex did.
  ASSERT_EQ(file.Open("rb+"), 0);
  EXPECT_TRUE(file.IndexCached());
  ASSERT_EQ(file.SyncIndex(0), 0);
  file.Close();
  ASSERT_EQ(file.Open("rb"), 0);
  EXPECT_TRUE(file.IndexCached());
  TIndexedFile plain("p.bin", "p.idx", kRecordSize, 0, 0);
  ASSERT_EQ(plain.Open("rb"), 0);
  EXPECT_FALSE(plain.IndexCached());
}

// The pair on disk agrees with every edit of a cached pair while it is still open, and a
// close that cannot write changes nothing there.
TEST_F(ThreeRecords, CachedEditsReachTheFilesAtOnce) {
  TIndexedFile file("p.bin", "p.idx", kRecordSize, 0, 1);
  ASSERT_EQ(file.Open("rb+"), 0);
  std::string longer = Record('B', 0, 0);
  ASSERT_EQ(file.WriteRecord(1, longer.data(), "BBBBBBB", 7), 0);
  std::string appended = Record('d', 0, 0);
  ASSERT_EQ(file.WriteRecord(-1, appended.data(), "dd", 2), 0);
  const std::string index = Record('1', 0, 0) + Record('B', 2, 0) + Record('3', 9, 0) + Record('d', 10, 0);
  EXPECT_EQ(Slurp("p.bin"), "aaBBBBBBBcdd");
  EXPECT_EQ(Slurp("p.idx"), index);
  // Read from disk by a second pair while the first is open.
  TIndexedFile disk("p.bin", "p.idx", kRecordSize, 0, 0);
  ASSERT_EQ(disk.Open("rb"), 0);
  const char* const expected[] = {"aa", "BBBBBBB", "c", "dd"};
  ASSERT_EQ(disk.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> data;
    ASSERT_GE(disk.ReadRecord(i, nullptr, data), 0);
    EXPECT_EQ(std::string(data.begin(), data.end()), expected[i]) << "record " << i;
  }
  disk.Close();
  plat::SetReplaceFaultForTest(1);
  EXPECT_EQ(file.Close(), 0);
  plat::SetReplaceFaultForTest(0);
  EXPECT_EQ(Slurp("p.bin"), "aaBBBBBBBcdd");
  EXPECT_EQ(Slurp("p.idx"), index);
}

TEST_F(ThreeRecords, ModesThatCannotWrite) {
  std::string record = Record('9', 0, 0);
  TIndexedFile readOnly("p.bin", "p.idx", kRecordSize, 0, 1);
  ASSERT_EQ(readOnly.Open("rb"), 0);
  EXPECT_EQ(readOnly.WriteRecord(-1, record.data(), "x", 1), -1);
  EXPECT_EQ(readOnly.WriteRecord(1, record.data(), "x", 1), -1);
  EXPECT_EQ(readOnly.WriteIndex(1, record.data()), -1);
  EXPECT_EQ(readOnly.Close(), 0);
  // Appending mode appends but cannot replace.
  TIndexedFile appending("p.bin", "p.idx", kRecordSize, 0, 0);
  ASSERT_EQ(appending.Open("ab"), 0);
  EXPECT_EQ(appending.WriteRecord(1, record.data(), "x", 1), -1);
  EXPECT_EQ(appending.WriteRecord(-1, record.data(), "dd", 2), 0);
  EXPECT_EQ(appending.RecordOffset(record.data()), 6);
  appending.Close();
  EXPECT_EQ(Slurp("p.bin"), "aabbbcdd");
  EXPECT_EQ(Slurp("p.idx").size(), 4u * kRecordSize);
}

// A replacement that fails at either file's commit, at writing or at renaming, leaves both
// files and the open pair as they were: the pair reads its old records and appends where
// its data ends.
TEST_F(ThreeRecords, FailedReplacementLeavesBothFilesWhole) {
  const std::string data = Slurp("p.bin");
  const std::string index = Slurp("p.idx");
  struct Edit {
    int target;
    const char* bytes;
  } edits[] = {
      {0, "longer bytes"}, {2, "longer bytes"}, {0, "A"},  // other sizes
      {1, "BBB"}, {2, "C"},                              // the same size, middle and last
  };
  for (int cache : {0, 1}) {
    for (int commit : {1, 2}) {
      for (int step : {1, 2}) {
        for (const Edit& edit : edits) {
          SCOPED_TRACE("cache " + std::to_string(cache) + " commit " + std::to_string(commit) + " step " +
                       std::to_string(step) + " record " + std::to_string(edit.target) + " " + edit.bytes);
          TIndexedFile file("p.bin", "p.idx", kRecordSize, 0, cache);
          ASSERT_EQ(file.Open("rb+"), 0);
          std::string record = Record('N', 0, 0);
          plat::SetReplaceFaultForTest(step, commit);
          EXPECT_LT(file.WriteRecord(edit.target, record.data(), edit.bytes,
                                     static_cast<int>(std::strlen(edit.bytes))),
                    0);
          plat::SetReplaceFaultForTest(0);
          EXPECT_EQ(Slurp("p.bin"), data);
          EXPECT_EQ(Slurp("p.idx"), index);
          const char* const old[] = {"aa", "bbb", "c"};
          for (int i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes;
            ASSERT_GE(file.ReadRecord(i, nullptr, bytes), 0);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), old[i]);
          }
          std::string more = Record('m', 0, 0);
          ASSERT_EQ(file.WriteRecord(-1, more.data(), "zz", 2), 0);
          EXPECT_EQ(file.RecordOffset(more.data()), 6);
          EXPECT_EQ(file.Close(), 0);
          EXPECT_EQ(Slurp("p.bin"), data + "zz");
          EXPECT_EQ(Slurp("p.idx"), index + Record('m', 6, 0));
          ASSERT_TRUE(Put("p.bin", data));
          ASSERT_TRUE(Put("p.idx", index));
        }
      }
    }
  }
}

struct BadPair {
  const char* name;
  std::vector<int32_t> offsets;
  const char* data;
  std::vector<int> readCodes;  // ReadRecord of each record
  int rangeCode;               // ReadRecords of all records
  int replaceIndex;            // a record whose own offsets are bad
  int replaceCode;             // WriteRecord of it
};

void PrintTo(const BadPair& c, std::ostream* out) { *out << c.name; }

class BadRecordFiles : public ::testing::TestWithParam<BadPair> {};

TEST_P(BadRecordFiles, GetTheirCodesAndStayUnchanged) {
  const BadPair& bad = GetParam();
  testsupport::TempFolder folder;
  std::string index;
  for (int32_t offset : bad.offsets) index += Record('r', offset, 8);
  ASSERT_TRUE(Put("bad.bin", bad.data));
  ASSERT_TRUE(Put("bad.idx", index));
  for (int cache : {0, 1}) {
    SCOPED_TRACE(cache ? "cached" : "plain");
    TIndexedFile file("bad.bin", "bad.idx", kRecordSize, 8, cache);
    ASSERT_EQ(file.Open("rb+"), 0);
    std::vector<uint8_t> data;
    for (size_t i = 0; i < bad.readCodes.size(); ++i) {
      int size = file.ReadRecord(static_cast<int>(i), nullptr, data);
      EXPECT_EQ(size, bad.readCodes[i]) << "record " << i;
      if (size >= 0) {
        EXPECT_EQ(data.size(), static_cast<size_t>(size));
      }
    }
    std::vector<uint8_t> records;
    EXPECT_EQ(file.ReadRecords(0, file.GetCount(), records, data), bad.rangeCode);
    std::string record = Record('w', 0, 8);
    EXPECT_EQ(file.WriteRecord(bad.replaceIndex, record.data(), "new", 3), bad.replaceCode);
    file.Close();
    EXPECT_EQ(Slurp("bad.bin"), bad.data);
    EXPECT_EQ(Slurp("bad.idx"), index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecordFiles,
    ::testing::Values(
        BadPair{"OutOfOrder", {0, 6, 3}, "0123456789", {6, -7, 7}, -7, 1, -27},
        BadPair{"PastTheEnd", {0, 20}, "0123456789", {-7, -4}, -7, 0, -27},
        BadPair{"Negative", {-5, 2}, "0123456789", {-4, 8}, -4, 0, -27},
        BadPair{"LastPastTheEnd", {40}, "0123456789", {-4}, -4, 0, -9},
        BadPair{"ShortData", {0, 4, 8}, "0123", {4, -7, -4}, -7, 1, -27},
        BadPair{"ShortDataLast", {0, 4, 8}, "0123", {4, -7, -4}, -7, 2, -9}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
