// Inserting and removing entries of a record-file pair, and a group of files put in place
// together through ".old" files: exact offsets and bytes, faults at each step, recovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "core/little_endian.h"
#include "core/replace_set.h"
#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Put;
using testsupport::Slurp;

constexpr int kRecordSize = 44;

std::string Record(int32_t offset, char tag) {
  std::string record(kRecordSize, tag);
  StoreLe32(reinterpret_cast<uint8_t*>(record.data()), static_cast<uint32_t>(offset));
  return record;
}

std::vector<int32_t> Offsets(const std::string& index) {
  std::vector<int32_t> offsets;
  for (size_t at = 0; at + kRecordSize <= index.size(); at += kRecordSize) {
    offsets.push_back(static_cast<int32_t>(LoadLe32(reinterpret_cast<const uint8_t*>(index.data() + at))));
  }
  return offsets;
}

// Three records of 100, 200 and 50 bytes: offsets 0, 100, 300, data 350.
class ThreeEntries : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Put("d.bin", std::string(100, 'a') + std::string(200, 'b') + std::string(50, 'c'));
    Put("d.idx", Record(0, 'A') + Record(100, 'B') + Record(300, 'C'));
    ASSERT_EQ(file_.Open("rb+"), 0);
  }
  void TearDown() override { plat::SetReplaceFaultForTest(0); }

  std::vector<int32_t> CachedOffsets() {
    std::vector<int32_t> offsets;
    for (int i = 0; i < file_.GetCount(); ++i) {
      std::string record(kRecordSize, 0);
      EXPECT_EQ(file_.ReadIndex(i, record.data()), 0);
      offsets.push_back(file_.RecordOffset(record.data()));
    }
    return offsets;
  }
  std::string Data(int i) {
    std::vector<uint8_t> bytes;
    EXPECT_GE(file_.ReadRecord(i, nullptr, bytes), 0);
    return std::string(bytes.begin(), bytes.end());
  }

  testsupport::TempFolder folder_;
  TIndexedFile file_{"d.bin", "d.idx", kRecordSize, 0, GetParam()};
};

TEST_P(ThreeEntries, InsertBeforeTheFirstThenRemoveAMiddleOneAndTheLast) {
  std::string record = Record(12345, 'N');
  ASSERT_EQ(file_.InsertEntry(0, record.data(), std::string(40, 'n').data(), 40), 0);
  EXPECT_EQ(file_.RecordOffset(record.data()), 0);
  const std::vector<int32_t> inserted{0, 40, 140, 340};
  EXPECT_EQ(CachedOffsets(), inserted);
  EXPECT_EQ(Offsets(Slurp("d.idx")), inserted);
  EXPECT_EQ(Slurp("d.bin").size(), 390u);
  EXPECT_EQ(Data(0), std::string(40, 'n'));
  EXPECT_EQ(Data(2), std::string(200, 'b'));

  ASSERT_EQ(file_.RemoveEntry(1), 0);
  const std::vector<int32_t> removed{0, 40, 240};
  EXPECT_EQ(CachedOffsets(), removed);
  EXPECT_EQ(Slurp("d.bin"), std::string(40, 'n') + std::string(200, 'b') + std::string(50, 'c'));
  EXPECT_EQ(Slurp("d.idx"), Record(0, 'N') + Record(40, 'B') + Record(240, 'C'));
  // The last one's bytes run to the end of the data file.
  ASSERT_EQ(file_.RemoveEntry(2), 0);
  EXPECT_EQ(Slurp("d.bin"), std::string(40, 'n') + std::string(200, 'b'));
  ASSERT_EQ(file_.Close(), 0);
  EXPECT_EQ(Offsets(Slurp("d.idx")), (std::vector<int32_t>{0, 40}));
}

TEST_P(ThreeEntries, EdgesOfTheRange) {
  std::string record = Record(0, 'N');
  // At or past the count appends.
  ASSERT_EQ(file_.InsertEntry(3, record.data(), "xy", 2), 0);
  EXPECT_EQ(file_.RecordOffset(record.data()), 350);
  EXPECT_EQ(file_.RemoveEntry(4), 0);  // out of range: nothing
  EXPECT_EQ(file_.RemoveEntry(-1), 0);
  EXPECT_EQ(file_.GetCount(), 4);
  // Several at once leave what single removals of the first would.
  ASSERT_EQ(file_.RemoveEntries(1, 2), 0);
  EXPECT_EQ(Slurp("d.bin"), std::string(100, 'a') + "xy");
  EXPECT_EQ(Slurp("d.idx"), Record(0, 'A') + Record(100, 'N'));
  // Down to nothing: both files empty, and the next insert works.
  ASSERT_EQ(file_.RemoveEntries(0, 2), 0);
  EXPECT_EQ(Slurp("d.bin"), "");
  EXPECT_EQ(Slurp("d.idx"), "");
  ASSERT_EQ(file_.InsertEntry(0, record.data(), "z", 1), 0);
  EXPECT_EQ(Slurp("d.bin"), "z");
  TIndexedFile closed("d.bin", "d.idx", kRecordSize, 0, GetParam());
  EXPECT_EQ(closed.InsertEntry(0, record.data(), "z", 1), -1);
  EXPECT_EQ(closed.RemoveEntry(0), -1);
}

// A fault at either file's write or rename leaves both files and the open pair as they were.
TEST_P(ThreeEntries, FaultsLeaveThePairWhole) {
  const std::string data = Slurp("d.bin");
  const std::string index = Slurp("d.idx");
  for (int commit : {1, 2}) {
    for (int step : {1, 2}) {
      SCOPED_TRACE("commit " + std::to_string(commit) + " step " + std::to_string(step));
      std::string record = Record(0, 'N');
      plat::SetReplaceFaultForTest(step, commit);
      EXPECT_LT(file_.InsertEntry(1, record.data(), "new", 3), 0);
      plat::SetReplaceFaultForTest(step, commit);
      EXPECT_LT(file_.RemoveEntries(0, 2), 0);
      plat::SetReplaceFaultForTest(0);
      EXPECT_EQ(Slurp("d.bin"), data);
      EXPECT_EQ(Slurp("d.idx"), index);
      EXPECT_FALSE(plat::FileExists("d.bin.old"));
      EXPECT_FALSE(plat::FileExists("d.idx.old"));
      EXPECT_EQ(CachedOffsets(), (std::vector<int32_t>{0, 100, 300}));
      EXPECT_EQ(Data(2), std::string(50, 'c'));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CachedAndOnDisk, ThreeEntries, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Cached" : "OnDisk"; });

// Two prepared edits of one pair cannot stand at once; a prepared edit that is not committed
// leaves everything, and the pair reads on.
TEST(PreparedEdit, WaitsForItsFinish) {
  testsupport::TempFolder folder;
  Put("d.bin", "aabbb");
  Put("d.idx", Record(0, 'A') + Record(2, 'B'));
  TIndexedFile file("d.bin", "d.idx", kRecordSize, 0, 1);
  ASSERT_EQ(file.Open("rb+"), 0);
  std::string record = Record(0, 'N');
  {
    TReplaceSet files;
    ASSERT_EQ(file.PrepareInsertEntry(0, record.data(), "x", 1, files), 0);
    EXPECT_TRUE(file.EditPending());
    EXPECT_EQ(file.PrepareRemoveEntries(0, 1, files), -1);
    EXPECT_EQ(files.Count(), 2);
    files.Abandon();
    EXPECT_EQ(file.FinishEdit(false), 0);
  }
  EXPECT_EQ(Slurp("d.bin"), "aabbb");
  EXPECT_EQ(file.GetCount(), 2);
  TReplaceSet files;
  ASSERT_EQ(file.PrepareRemoveEntries(0, 1, files), 0);
  ASSERT_TRUE(files.Commit());
  ASSERT_EQ(file.FinishEdit(true), 0);
  EXPECT_EQ(Slurp("d.bin"), "bbb");
  EXPECT_EQ(Slurp("d.idx"), Record(0, 'B'));
  std::vector<uint8_t> bytes;
  EXPECT_EQ(file.ReadRecord(0, nullptr, bytes), 3);
}

// A group of three files: each fault leaves every file as it was and no ".old" behind.
TEST(ReplaceSet, EveryStepThatFailsPutsTheGroupBack) {
  testsupport::TempFolder folder;
  const char* const names[] = {"lead", "second", "third"};
  for (int commit = 1; commit <= 3; ++commit) {
    for (int step : {1, 2}) {
      SCOPED_TRACE("commit " + std::to_string(commit) + " step " + std::to_string(step));
      for (const char* name : names) Put(name, std::string("old ") + name);
      TReplaceSet files;
      for (const char* name : names) files.Add(name).Write("new", 3);
      plat::SetReplaceFaultForTest(step, commit);
      EXPECT_FALSE(files.Commit());
      plat::SetReplaceFaultForTest(0);
      EXPECT_EQ(files.FailedFile(), commit - 1);
      for (const char* name : names) {
        EXPECT_EQ(Slurp(name), std::string("old ") + name);
        EXPECT_FALSE(plat::FileExists(std::string(name) + ".old"));
      }
      EXPECT_EQ(plat::ListFolder(".").size(), 3u);  // no temporary file left either
    }
  }
  TReplaceSet files;
  for (const char* name : names) files.Add(name).Write("new", 3);
  ASSERT_TRUE(files.Commit());
  for (const char* name : names) EXPECT_EQ(Slurp(name), "new");
  EXPECT_EQ(plat::ListFolder(".").size(), 3u);
}

// What a crash leaves at each moment of putting a group in place, and what recovery makes of it.
TEST(ReplaceSet, RecoveryAfterACrash) {
  testsupport::TempFolder folder;
  struct Case {
    const char* what;
    std::vector<std::string> before;  // "name=bytes" of the folder
    TRecovery result;
    std::vector<std::string> after;
  } cases[] = {
      {"nothing left", {"i=1", "d=1"}, TRecovery::Clean, {"i=1", "d=1"}},
      {"lead swapped, its new version not in yet", {"i.old=1", "d=1"}, TRecovery::PutBack, {"i=1", "d=1"}},
      {"lead in, second moved aside", {"i=2", "i.old=1", "d.old=1"}, TRecovery::PutBack, {"i=1", "d=1"}},
      {"both in, nothing removed", {"i=2", "i.old=1", "d=2", "d.old=1"}, TRecovery::PutBack, {"i=1", "d=1"}},
      {"lead's .old removed already", {"i=2", "d=2", "d.old=1"}, TRecovery::Cleared, {"i=2", "d=2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : plat::ListFolder(".")) plat::RemoveFile(name);
    for (const std::string& file : c.before) {
      size_t eq = file.find('=');
      Put(file.substr(0, eq), file.substr(eq + 1));
    }
    EXPECT_EQ(RecoverReplaceSet({"i", "d"}), c.result);
    std::vector<std::string> after;
    for (const std::string& name : plat::ListFolder(".")) after.push_back(name + "=" + Slurp(name));
    std::vector<std::string> expected = c.after;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
  }
}

}  // namespace
