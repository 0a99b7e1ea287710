// The four files of a picture list kept in step: each edit's exact files, a fault at every
// write and rename leaving all four as they were, opening's recovery and count check.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tools/lists/picture_list_files.h"

namespace lists {
namespace {

using testsupport::Put;
using testsupport::Slurp;

const TPictureListNames kNames{"knight", "k.bin", "k.idx", "k.ico", "k.cub"};

// A picture of w x h kind-0 pixels, every byte 'tag'.
TNewPicture Picture(int w, int h, char tag, int32_t kind = kKindNormal) {
  TNewPicture p;
  p.record.xSize = w;
  p.record.ySize = h;
  p.record.isComposite = kind;
  p.data.assign(static_cast<size_t>(w) * h * (kind == kKindNormal ? 2 : 4), static_cast<uint8_t>(tag));
  p.icon.assign(kIconBytes, static_cast<uint8_t>(tag));
  p.cube = DefaultCube(w, h);
  return p;
}

std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const std::string& name : plat::ListFolder(".")) files[name] = Slurp(name);
  return files;
}

// A list of three pictures 2 x 1 'a', 3 x 1 'b', 1 x 1 'c'.
class ThreePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"k.bin", "k.idx", "k.ico", "k.cub"}) Put(name, "");
    ASSERT_EQ(list_.Open(), TListState::Usable);
    for (auto [w, tag] : {std::pair{2, 'a'}, std::pair{3, 'b'}, std::pair{1, 'c'}}) {
      TNewPicture p = Picture(w, 1, tag);
      ASSERT_EQ(list_.Insert(list_.Count(), p), 0);
    }
  }
  void TearDown() override { plat::SetReplaceFaultForTest(0); }

  std::vector<int32_t> Offsets() {
    std::vector<int32_t> offsets;
    for (int i = 0; i < list_.Count(); ++i) {
      TPictureIndex r;
      EXPECT_EQ(list_.ReadIndexRecord(i, r), 0);
      offsets.push_back(r.offset);
    }
    return offsets;
  }

  testsupport::TempFolder folder_;
  TPictureListFiles list_{kNames};
};

TEST_F(ThreePictures, EachEditKeepsTheFourFilesInStep) {
  EXPECT_EQ(Slurp("k.bin"), "aaaabbbbbbcc");
  EXPECT_EQ(Offsets(), (std::vector<int32_t>{0, 4, 10}));
  struct Case {
    const char* what;
    char op;  // i insert, r replace, d delete
    int at, n;
    const char* data;
    std::vector<int32_t> offsets;
    std::string icons;  // the icons' tags in order
  } cases[] = {
      {"insert before the first", 'i', 0, 1, "zzaaaabbbbbbcc", {0, 2, 6, 12}, "zabc"},
      {"insert at the count appends", 'i', 4, 1, "zzaaaabbbbbbcczz", {0, 2, 6, 12, 14}, "zabcz"},
      {"replace a middle one by a larger one", 'r', 1, 1, "zzzzzzzzzzzzzzbbbbbbcczz", {0, 2, 14, 20, 22}, "zzbcz"},
      {"replace at the count appends", 'r', 5, 1, "zzzzzzzzzzzzzzbbbbbbcczzzz", {0, 2, 14, 20, 22, 24}, "zzbczz"},
      {"delete the last", 'd', 5, 1, "zzzzzzzzzzzzzzbbbbbbcczz", {0, 2, 14, 20, 22}, "zzbcz"},
      {"delete a range", 'd', 1, 3, "zzzz", {0, 2}, "zz"},
      {"delete everything", 'd', 0, 2, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int w = c.op == 'r' && c.at == 1 ? 6 : 1;
    TNewPicture p = Picture(w, 1, 'z');
    int result = c.op == 'i' ? list_.Insert(c.at, p) : c.op == 'r' ? list_.Replace(c.at, p) : list_.Delete(c.at, c.n);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Slurp("k.bin"), c.data);
    EXPECT_EQ(Offsets(), c.offsets);
    std::string icons;
    std::string file = Slurp("k.ico");
    for (size_t at = 0; at < file.size(); at += kIconBytes) icons += file[at];
    EXPECT_EQ(icons, c.icons);
    EXPECT_EQ(Slurp("k.cub").size(), c.offsets.size() * kCubeBytes);
    EXPECT_EQ(list_.State(), TListState::Usable);
  }
  // The cube of a new picture is its default; the record keeps what the caller gave.
  TNewPicture p = Picture(5, 7, 'q', kKind32);
  p.record.parameter[3] = 9;
  ASSERT_EQ(list_.Insert(0, p), 0);
  TCube cube;
  ASSERT_EQ(list_.ReadCube(0, cube), 0);
  EXPECT_EQ(cube, (TCube{5, 7, 0, 7, 50}));
  TPictureIndex record;
  std::vector<uint8_t> data;
  int64_t wanted = 0;
  EXPECT_EQ(list_.ReadPicture(0, record, data, wanted), 140);
  EXPECT_EQ(wanted, 140);
  EXPECT_EQ(record.isComposite, kKind32);
  EXPECT_EQ(record.parameter[3], 9);
}

// Every edit with a fault at each file's write and rename: all four files byte for byte as
// before, no ".old" and no temporary file, and the list takes the next edit.
TEST_F(ThreePictures, AFaultAnywhereLeavesTheFourFiles) {
  const auto before = Files();
  for (char op : {'i', 'r', 'd', 'R'}) {
    for (int commit = 1; commit <= 4; ++commit) {
      for (int step : {1, 2}) {
        SCOPED_TRACE(std::string(1, op) + " commit " + std::to_string(commit) + " step " + std::to_string(step));
        TNewPicture p = Picture(4, 2, 'z');
        plat::SetReplaceFaultForTest(step, commit);
        int result = op == 'i' ? list_.Insert(1, p) : op == 'r' ? list_.Replace(1, p) : op == 'd' ? list_.Delete(1) : list_.Delete(0, 3);
        plat::SetReplaceFaultForTest(0);
        EXPECT_LT(result, 0);
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(list_.Count(), 3);
        EXPECT_EQ(Offsets(), (std::vector<int32_t>{0, 4, 10}));
        EXPECT_EQ(list_.State(), TListState::Usable);
      }
    }
  }
  TNewPicture p = Picture(1, 1, 'y');
  ASSERT_EQ(list_.Insert(3, p), 0);
  EXPECT_EQ(Slurp("k.bin"), "aaaabbbbbbccyy");
}

TEST_F(ThreePictures, ReadsCheckSizesAndKinds) {
  // Picture 1 claims 3 x 2 (12 bytes) but holds 6: the rest reads 0.
  TPictureIndex record;
  ASSERT_EQ(list_.ReadIndexRecord(1, record), 0);
  record.ySize = 2;
  ASSERT_EQ(list_.WriteIndexRecord(1, record), 0);
  std::vector<uint8_t> data;
  int64_t wanted = 0;
  EXPECT_EQ(list_.ReadPicture(1, record, data, wanted), 6);
  EXPECT_EQ(wanted, 12);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string("bbbbbb") + std::string(6, '\0'));
  // Sizes out of bounds and unknown kinds are not read.
  for (auto [x, kind] : {std::pair{0, 0}, std::pair{4097, 0}, std::pair{2, 7}}) {
    record.xSize = x;
    record.isComposite = kind;
    ASSERT_EQ(list_.WriteIndexRecord(1, record), 0);
    EXPECT_EQ(list_.ReadPicture(1, record, data, wanted), kPictureUnreadable);
    EXPECT_TRUE(data.empty());
  }
  uint8_t icon[kIconBytes];
  EXPECT_EQ(list_.ReadIcon(2, icon), 0);
  EXPECT_EQ(icon[0], 'c');
  EXPECT_EQ(list_.ReadPicture(3, record, data, wanted), -1);
  // Cube and record together; the record keeps its offset.
  record.offset = 999;
  record.parameter[0] = 0x00020001;
  ASSERT_EQ(list_.WriteCubeAndRecord(2, TCube{1, 2, 3, 4, 5}, record), 0);
  TCube cube;
  ASSERT_EQ(list_.ReadCube(2, cube), 0);
  EXPECT_EQ(cube, (TCube{1, 2, 3, 4, 5}));
  ASSERT_EQ(list_.ReadIndexRecord(2, record), 0);
  EXPECT_EQ(record.offset, 10);
  EXPECT_EQ(record.PointY(), 2);
}

TEST(PictureListOpening, StatesOfTheFiles) {
  testsupport::TempFolder folder;
  TPictureListNames outside = kNames;
  outside.confined = false;
  EXPECT_EQ(TPictureListFiles(outside).Open(), TListState::Outside);
  {
    TPictureListFiles missing(kNames);
    EXPECT_EQ(missing.Open(), TListState::CannotOpen);
    EXPECT_EQ(missing.FailedName(), "k.bin or k.idx");
    EXPECT_EQ(missing.Count(), 0);
  }
  for (const char* name : {"k.bin", "k.idx", "k.ico"}) Put(name, "");
  {
    TPictureListFiles noCubes(kNames);
    EXPECT_EQ(noCubes.Open(), TListState::CannotOpen);
    EXPECT_EQ(noCubes.FailedName(), "k.cub");
  }
  // One icon more than pictures and cubes: readable, not editable.
  Put("k.cub", "");
  Put("k.ico", std::string(kIconBytes, 'x'));
  TPictureListFiles uneven(kNames);
  EXPECT_EQ(uneven.Open(), TListState::ViewOnly);
  EXPECT_EQ(uneven.IconCount(), 1);
  TNewPicture p = Picture(1, 1, 'z');
  EXPECT_EQ(uneven.Insert(0, p), kListNotEditable);
  EXPECT_EQ(uneven.Delete(0), kListNotEditable);
  EXPECT_EQ(uneven.WriteCube(0, TCube{}), kListNotEditable);
  EXPECT_EQ(Slurp("k.ico"), std::string(kIconBytes, 'x'));
}

// An edit that crashed while its files were going in place: opening puts them back.
TEST(PictureListOpening, PutsBackWhatACrashLeft) {
  testsupport::TempFolder folder;
  Put("k.bin", "new data");
  Put("k.bin.old", "aa");
  Put("k.idx", "new index");
  Put("k.idx.old", std::string(kIndexRecordBytes, '\0'));
  Put("k.ico", std::string(kIconBytes, 'i'));
  Put("k.cub", std::string(kCubeBytes, 'c'));
  TPictureListFiles list(kNames);
  EXPECT_EQ(list.Open(), TListState::Usable);
  EXPECT_EQ(list.Recovery(), TRecovery::PutBack);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(Slurp("k.bin"), "aa");
  EXPECT_FALSE(plat::FileExists("k.idx.old"));
  EXPECT_FALSE(plat::FileExists("k.bin.old"));
}

}  // namespace
}  // namespace lists
