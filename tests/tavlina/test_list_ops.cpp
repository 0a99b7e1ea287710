// The first editor's picture-list operations with their exact files: inserts before and after,
// the slot past the last, composite and 32-bit pictures, replace shrinking the data, deletes to
// empty, sizes that do not match their bytes, failed edits that leave memory and files alone.
#include "platform/files.h"
#include "tests/tavlina/editor_fixture.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// The grab: a 4 x 2 TGA, every pixel its own colour; and its data bytes.
constexpr int kGrabW = 4, kGrabH = 2;
// One step in x adds 8 to the top colour byte; one step in y adds 4 to the middle byte and 8 to
// the low one. These are the smallest steps that 5, 6 and 5 bits can tell apart, so the eight
// pixels still differ after Pixel565.
uint32_t GrabColour(int x, int y) { return 0x405060u + 0x080000u * x + 0x000408u * y; }
// Rows run from the top down, two bytes a pixel with the low byte first, so the 4 x 2 grab gives
// 16 bytes. The offsets expected in the tests below are built on that 16.
std::string GrabBytes() {
  std::string bytes;
  for (int y = 0; y < kGrabH; ++y) {
    for (int x = 0; x < kGrabW; ++x) {
      uint16_t p = Pixel565(GrabColour(x, y));
      bytes += {static_cast<char>(p & 255), static_cast<char>(p >> 8)};
    }
  }
  return bytes;
}
// The grab's icon as stored: 64 x 64 nearest, bottom row first.
std::string GrabIcon() {
  std::string bytes;
  for (int k = 0; k < lists::kIconPixels; ++k) {
    // For k = 0 this gives r = 63 and c = 0, which takes source pixel (0, 1) from the bottom row.
    // For k = 4095 it gives r = 0 and c = 63, which takes (3, 0).
    const int r = 63 - k / 64, c = k % 64;
    uint16_t p = Pixel565(GrabColour(c * kGrabW / 64, r * kGrabH / 64));
    bytes += {static_cast<char>(p & 255), static_cast<char>(p >> 8)};
  }
  return bytes;
}

// Reads the offset from the first four bytes of each index record. Bytes at the end that do not
// fill a whole record are left out.
std::vector<int32_t> Offsets() {
  std::string index = Slurp("t.idx");
  std::vector<int32_t> offsets;
  for (size_t at = 0; at + lists::kIndexRecordBytes <= index.size(); at += lists::kIndexRecordBytes) {
    offsets.push_back(static_cast<int32_t>(LoadLe32(reinterpret_cast<const uint8_t*>(index.data()) + at)));
  }
  return offsets;
}

// The fields are kind, width, height and seed. A plain picture takes two bytes a pixel, a
// composite one four because alpha follows colour, and a 32-bit one four.
const TTestPicture kA{lists::kKindNormal, 10, 10, 1};    // 200 bytes
const TTestPicture kB{lists::kKindComposite, 5, 4, 2};   // 80 bytes
const TTestPicture kC{lists::kKind32, 3, 2, 3};          // 24 bytes
// The icon of a test picture is its seed repeated, so the order of the seeds in the icon file
// shows which pictures are left and where.
std::string Icon(uint8_t seed) { return std::string(lists::kIconBytes, static_cast<char>(seed)); }

class ListOpsTest : public EditorTest {
 protected:
  // The files must be in place before Start, which reads the master file and the list. A grab is
  // made as well, because inserting and replacing take their picture from it.
  void Begin(const std::vector<TTestPicture>& pictures) {
    WriteList("t", pictures);
    Put("tavlina.ini", "t t.bin t.idx t.ico t.cub\n");
    WriteTga("g.tga", kGrabW, kGrabH, GrabColour);
    Start();
    GrabAll("g.tga");
    // A failure here leaves only Begin; the calling test carries on.
    ASSERT_TRUE(editor_->Grab().Exists());
  }
};

TEST_F(ListOpsTest, TheOperationsGiveTheseFiles) {
  struct TCase {
    const char* what;
    std::vector<TTestPicture> list;
    int operation, slot;
    std::string data, icons;
    std::vector<int32_t> offsets;
  };
  const std::string g = GrabBytes(), a = kA.Bytes(), b = kB.Bytes(), c = kC.Bytes(), gi = GrabIcon();
  // Offsets follow from the sizes 200, 80, 24 and the grab's 16. Inserting before the first moves
  // 0, 200, 280 to 16, 216, 296. Replacing the 80-byte picture by 16 bytes moves the last one from
  // 280 to 216.
  const TCase cases[] = {
      {"insert before the first", {kA, kB, kC}, kOpInsertBefore, 0, g + a + b + c, gi + Icon(1) + Icon(2) + Icon(3),
       {0, 16, 216, 296}},
      {"insert after a composite picture", {kB}, kOpInsertAfter, 0, b + g, Icon(2) + gi, {0, 80}},
      {"insert before on the slot past the last appends after a 32-bit picture", {kA, kB, kC}, kOpInsertBefore, 3,
       a + b + c + g, Icon(1) + Icon(2) + Icon(3) + gi, {0, 200, 280, 304}},
      {"insert after on the slot past the last does nothing", {kA, kB, kC}, kOpInsertAfter, 3, a + b + c,
       Icon(1) + Icon(2) + Icon(3), {0, 200, 280}},
      {"insert into an empty list", {}, kOpInsertBefore, 0, g, gi, {0}},
      {"replace a composite picture by a plain grab", {kA, kB, kC}, kOpReplace, 1, a + g + c, Icon(1) + gi + Icon(3),
       {0, 200, 216}},
      {"replace the only picture", {kC}, kOpReplace, 0, g, gi, {0}},
      {"delete a 32-bit picture", {kA, kB, kC}, kOpDelete, 2, a + b, Icon(1) + Icon(2), {0, 200}},
      {"delete a composite picture", {kA, kB, kC}, kOpDelete, 1, a + c, Icon(1) + Icon(3), {0, 200}},
      {"delete the only picture", {kA}, kOpDelete, 0, "", "", {}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    Begin(t.list);
    SetOperation(t.operation);
    ClickSlot(t.slot);
    // The files are compared inside EXPECT_TRUE so that a failure does not print their binary
    // contents.
    EXPECT_TRUE(Slurp("t.bin") == t.data);
    EXPECT_TRUE(Slurp("t.ico") == t.icons);
    EXPECT_EQ(Offsets(), t.offsets);
    EXPECT_EQ(Slurp("t.cub").size(), t.offsets.size() * lists::kCubeBytes);
    EXPECT_EQ(editor_->List().count, static_cast<int>(t.offsets.size()));
    // The bytes a picture occupies must equal what its size and kind ask for; otherwise later
    // operations on it would be refused.
    for (int i = 0; i < editor_->List().count; ++i) EXPECT_EQ(editor_->StoredBytes(i), editor_->WantedBytes(i)) << i;
    editor_.reset();
    plat::headless::Reset();
  }
}

TEST_F(ListOpsTest, NewRecordsAndCubes) {
  Begin({kA, kB, kC});
  SetOperation(kOpInsertAfter);
  ClickSlot(0);
  const lists::TPictureIndex& r = editor_->List().records[1];
  EXPECT_EQ(r.offset, 200);
  EXPECT_EQ(r.xSize, kGrabW);
  EXPECT_EQ(r.ySize, kGrabH);
  EXPECT_EQ(r.isComposite, lists::kKindNormal);
  // A new picture's cube is made from its size: width, height, 0, height again, and 50.
  EXPECT_EQ(editor_->List().cubes[1], (lists::TCube{kGrabW, kGrabH, 0, kGrabH, 50}));
  // The picture that stood at offset 200 moves up by the grab's 16 bytes.
  EXPECT_EQ(editor_->List().records[2].offset, 216);
  // The icon went into its slot; the last slot's bitmap was taken for it.
  EXPECT_EQ(editor_->SlotMap()[1], kStripSlots - 1);
  const std::string icon = GrabIcon();
  EXPECT_TRUE(std::equal(icon.begin(), icon.end(), reinterpret_cast<const char*>(editor_->StripIcon(1).Bits())));
}

TEST_F(ListOpsTest, CompositeGrabsStoreColourThenAlpha) {
  Begin({kA});
  // The grey level reaches at most 40 * 3 + 90 = 210, so the multiplication never carries from one
  // colour byte into the next.
  WriteTga("alpha.tga", kGrabW, kGrabH, [](int x, int y) { return 0x010101u * (40 * x + 90 * y); });
  // The composite command asks for the alpha image first and the colour image second, so the
  // answers are queued in that order.
  Answer("alpha.tga");
  Answer("g.tga");
  Command(kCmdOpenComposite);
  ASSERT_TRUE(editor_->Image().composite);
  Command(kCmdSelectAll);
  Command(kCmdGrabSelection);
  SetOperation(kOpInsertAfter);
  ClickSlot(0);
  std::string alpha;
  for (int y = 0; y < kGrabH; ++y) {
    for (int x = 0; x < kGrabW; ++x) {
      uint16_t p = Pixel565(0x010101u * (40 * x + 90 * y));
      alpha += {static_cast<char>(p & 255), static_cast<char>(p >> 8)};
    }
  }
  EXPECT_TRUE(Slurp("t.bin") == kA.Bytes() + GrabBytes() + alpha);
  EXPECT_EQ(editor_->List().records[1].isComposite, lists::kKindComposite);
  EXPECT_EQ(editor_->WantedBytes(1), kGrabW * kGrabH * 4);
}

TEST_F(ListOpsTest, ASizeThatDoesNotMatchItsBytesIsRefused) {
  WriteList("t", {kA, kB, kC});
  // Picture 1 says 5 x 4 of kind 0 (40 bytes) but holds 80.
  std::string index = Slurp("t.idx");
  // Byte 12 of a record is the low byte of its kind; clearing it makes the composite picture a
  // plain one while its data stays at 80 bytes.
  index[lists::kIndexRecordBytes + 12] = 0;
  Put("t.idx", index);
  Put("tavlina.ini", "t t.bin t.idx t.ico t.cub\n");
  WriteTga("g.tga", kGrabW, kGrabH, GrabColour);
  Start();
  GrabAll("g.tga");
  const auto before = testsupport::Snapshot();
  // Each of these operations works on an existing picture and has to check its size before doing
  // anything else.
  for (int op : {kOpDelete, kOpReplace, kOpView, kOpBoundingBox}) {
    SCOPED_TRACE(op);
    SetOperation(op);
    plat::ClearShownBoxes();
    ClickSlot(1);
    EXPECT_EQ(LastBox(), "Wanted 40, got 80 / ERROR");
  }
  // The editor is closed before the comparison, so anything it writes on closing is covered too.
  editor_.reset();
  EXPECT_TRUE(testsupport::Snapshot() == before);
  // A size out of bounds.
  index[2 * lists::kIndexRecordBytes + 4] = 0;
  Put("t.idx", index);
  Start();
  GrabAll("g.tga");
  SetOperation(kOpInsertBefore);
  ClickSlot(3);
  EXPECT_EQ(LastBox(), "Picture 2 has a size of 0 x 2 (1 to 4096 a side) / ERROR");
  EXPECT_EQ(editor_->List().count, 3);
  editor_.reset();
  // The snapshot holds the index with only the first change, so that index is put back and the
  // comparison speaks for the other files.
  Put("t.idx", before.at("t.idx"));
  EXPECT_TRUE(testsupport::Snapshot() == before);
}

// A byte edit that fails (the first, or the second after the first went in) leaves the files
// and the records as they were.
TEST_F(ListOpsTest, AFailedEditChangesNothing) {
  struct TCase {
    int operation, slot, commit;
    std::string box;
  };
  // The commit number says which file replacement fails. Insert and replace write the data file
  // first and the icon file second, while delete cuts the icon first. With 2, the edit already
  // made must be undone.
  const TCase cases[] = {
      {kOpInsertBefore, 1, 1, "Could not insert into t.bin / Error"},
      {kOpInsertBefore, 1, 2, "Could not insert into t.ico / Error"},
      {kOpDelete, 1, 1, "Could not cut from t.ico / Error"},
      {kOpDelete, 1, 2, "Could not cut from t.bin / Error"},
      {kOpReplace, 0, 1, "Could not replace in t.bin / Error"},
      {kOpReplace, 0, 2, "Could not replace in t.ico / Error"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.box);
    Begin({kA, kB, kC});
    const auto before = testsupport::Snapshot();
    // This is a copy, because the editor's own records are what the operation might change.
    const std::vector<lists::TPictureIndex> records = editor_->List().records;
    SetOperation(c.operation);
    plat::SetReplaceFaultForTest(1, c.commit);
    ClickSlot(c.slot);
    // The fault is switched off before the next round writes its files.
    plat::SetReplaceFaultForTest(0);
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(RecordBytes(editor_->List().records), RecordBytes(records));
    EXPECT_TRUE(testsupport::Snapshot() == before);
    editor_.reset();
    plat::headless::Reset();
  }
}

TEST_F(ListOpsTest, QuestionsFollowTheWarnings) {
  struct TCase {
    int warnings, operation;
    bool asked;
  };
  // Command 146 asks before a delete only, and 147 before a replace only.
  const TCase cases[] = {{kCmdWarningsNone, kOpDelete, false}, {146, kOpDelete, true}, {147, kOpDelete, false},
                         {kCmdWarningsAll, kOpDelete, true},   {146, kOpReplace, false}, {147, kOpReplace, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.warnings * 10 + c.operation);
    Begin({kA, kB, kC});
    Command(c.warnings);
    SetOperation(c.operation);
    plat::ClearShownBoxes();
    // The answer is No, so a question must stop the operation, while an operation that asks
    // nothing goes ahead.
    plat::QueueBoxAnswer(plat::kBoxNo);
    ClickSlot(2);
    EXPECT_EQ(plat::ShownBoxes().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(LastBox(), c.operation == kOpDelete ? "About to delete nr.     2, are you sure ? / Attention"
                                                    : "About to delete and replace nr.     2, are you sure ? / Attention");
    }
    // Replacing the last picture leaves its offset at 280, so the replace cases expect the same
    // three offsets whether asked or not. Only the delete that is not asked about loses one.
    EXPECT_EQ(Offsets(), c.asked ? (std::vector<int32_t>{0, 200, 280})
                                 : c.operation == kOpDelete ? (std::vector<int32_t>{0, 200})
                                                            : (std::vector<int32_t>{0, 200, 280}));
    editor_.reset();
    plat::headless::Reset();
  }
}

}  // namespace
}  // namespace tavlina
