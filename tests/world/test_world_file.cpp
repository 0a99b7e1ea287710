// The world file and the extra-object file: the object words, whole worlds written and read
// back, records changed in place, damaged files refused place by place, "modify.000".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"
#include "tests/world/stored_rows.h"
#include "world/world_file.h"

namespace {

using Place = std::pair<int, int>;  // column, row

TMapObject Entry(int x, int y, int record, int z, int type, uint32_t flags = 0) {
  return {PackPositionWord(x, y, record), PackShapeWord(z, type, flags)};
}

TMapCell Cell(int floor, int second, int blocking, uint8_t flags, std::vector<TMapObject> objects) {
  TMapCell cell = EmptyMapCell();
  cell.floor = static_cast<int16_t>(floor);
  cell.second = static_cast<int16_t>(second);
  cell.blocking = static_cast<int16_t>(blocking);
  cell.flags = flags;
  cell.count = static_cast<uint8_t>(objects.size());
  for (size_t i = 0; i < objects.size() && i < size_t(kMaxCellObjects); ++i)
    cell.objects[i] = objects[i];
  return cell;
}

bool SameCell(const TMapCell& a, const TMapCell& b) {
  return std::memcmp(&a, &b, kCellHeadBytes + size_t(a.count) * kMapObjectBytes) == 0 &&
         a.count == b.count;
}

// Writes a world of empty cells with the given cells in place.
bool MakeWorld(const char* name, const std::map<Place, TMapCell>& cells) {
  CWorldFileWriter writer(name);
  std::vector<TMapCell> row(kMapColumns);
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      auto found = cells.find({c, r});
      row[size_t(c)] = found == cells.end() ? EmptyMapCell() : found->second;
    }
    if (!writer.AddRow(row.data())) return false;
  }
  return writer.Commit();
}

std::vector<uint8_t> Bytes(const char* name) {
  std::vector<uint8_t> bytes;
  plat::ReadWholeFile(name, bytes);
  return bytes;
}

// The file offset of a cell's record, read through the stored index and offset table.
size_t RecordAt(const std::vector<uint8_t>& file, int column, int row) {
  uint32_t start = LoadLe32(file.data() + 4 * row);
  return start + kRowTableBytes + LoadLe16(file.data() + start + 2 * column);
}

class WorldFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLogsForTest();
    plat::ClearShownBoxes();
  }
  void TearDown() override { ResetLogsForTest(); }
  testsupport::TempFolder folder_;
};

TEST(WorldWords, PackAndUnpack) {
  struct Case {
    int x, y, record, z, type;
    uint32_t flags;
    int wantX, wantY, wantZ;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
      {63, 63, 0xFFFFF, 1023, 0x3FFF, kMapObjectBreakable, 63, 63, 1023},
      {64 + 5, 128 + 7, 12, 5000, 3, kMapObjectRemoved, 5, 7,
       1023},  // x, y modulo 64; z kept to 1023
      {-1, 130, 1, -4, 2, kMapObjectWalkThrough | kMapObjectMove, 63, 2, 0},
  };
  for (const Case& c : cases) {
    TMapObject words = Entry(c.x, c.y, c.record, c.z, c.type, c.flags);
    EXPECT_EQ(words.X(), c.wantX);
    EXPECT_EQ(words.Y(), c.wantY);
    EXPECT_EQ(words.Record(), c.record);
    EXPECT_EQ(words.Z(), c.wantZ);
    EXPECT_EQ(words.Type(), c.type);
    EXPECT_EQ(words.Flags(), c.flags);
  }
  // Mask bits 24, 7, 18, 28, 22 travel as flags 24, 26, 27, 28, 30; no other bit does.
  const uint32_t mask = 1u << 24 | 1u << 7 | 1u << 18 | 1u << 28 | 1u << 22;
  EXPECT_EQ(ShapeFlagsFromMask(mask | 0x2F), kMapObjectMirroredFlags);
  EXPECT_EQ(ShapeFlagsFromMask(1u << 29 | 1u << 25 | 1u << 5), 0u);
  EXPECT_EQ(MaskWithShapeFlags(0x21 | 1u << 7, kMapObjectWalkThrough), 0x21 | 1u << 24);
  // A live object: 16.16 height, its integer part packed; 1023 at most.
  TMapObject live = PackMapObject(100, 70, 9, (40 << 16) | 0xFFFF, 4, 1u << 7, false);
  EXPECT_EQ(live.X(), 36);
  EXPECT_EQ(live.Y(), 6);
  EXPECT_EQ(live.Z(), 40);
  EXPECT_EQ(live.Flags(), kMapObjectRoof);
  EXPECT_EQ(PackMapObject(0, 0, 1, 2000 << 16, 1, 0, true).shape,
            PackShapeWord(1023, 1, kMapObjectRemoved));
}

TEST_F(WorldFile, AWorldWrittenReadsBackCellByCell) {
  const std::map<Place, TMapCell> cells = {
      {{0, 0}, Cell(3, -1, 1, kCellDaylight, {})},
      {{5, 0},
       Cell(2, 7, 0, 0xF3, {Entry(1, 2, 10, 0, 1), Entry(3, 4, 11, 63, 2, kMapObjectRemoved)})},
      {{511, 1023}, Cell(1, 1, 0, 0, {Entry(63, 63, 12, 1023, 5, kMapObjectPartlyBlocks)})},
      {{100, 600}, Cell(4, -1, 0, 0, std::vector<TMapObject>(15, Entry(8, 8, 13, 0, 0)))},
  };
  ASSERT_TRUE(MakeWorld("world.000", cells));
  CWorldFile world;
  ASSERT_TRUE(world.Open("world.000"));
  for (const auto& [place, want] : cells) {
    TMapCell got;
    EXPECT_TRUE(world.ReadCell(place.first, place.second, &got));
    EXPECT_TRUE(SameCell(got, want)) << place.first << "," << place.second;
  }
  // A removed entry keeps its slot; an empty cell is an 8-byte record, so the next is 8 on.
  std::vector<TMapCell> row(kMapColumns);
  EXPECT_TRUE(world.ReadRow(0, row.data()));
  EXPECT_TRUE(row[5].objects[1].IsRemoved());
  EXPECT_EQ(row[5].count, 2);
  EXPECT_TRUE(SameCell(row[6], EmptyMapCell()));
  std::vector<uint8_t> file = Bytes("world.000");
  EXPECT_EQ(RecordAt(file, 7, 0) - RecordAt(file, 6, 0), 8u);
  EXPECT_EQ(RecordAt(file, 6, 0) - RecordAt(file, 5, 0), 8u + 2 * 8);
  // Row 1023 runs to the end of the file.
  EXPECT_EQ(world.RowStart(kMapRows), file.size());
  EXPECT_EQ(world.RowSize(1023), kRowTableBytes + 511 * 8 + 16u);
  EXPECT_TRUE(world.CheckWorld().count == 0);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

// A row stored as the writer stores it is told from the other forms, and only such a row reads
// and writes back to its own bytes: the writer takes it as it stands and refuses the others.
TEST_F(WorldFile, OnlyARowStoredAsWrittenIsCopiedAsItsBytes) {
  std::mt19937 random(7);
  for (int filled : {0, 40, 512}) {
    const std::vector<TMapCell> cells = testsupport::RandomRowCells(random, filled, 100);
    int entries = 0;
    for (const TMapCell& cell : cells) entries += cell.count;
    for (const testsupport::TStoredRow& row : testsupport::StoredRowForms(cells)) {
      SCOPED_TRACE(std::string(row.form) + ", " + std::to_string(filled) + " cells filled");
      EXPECT_EQ(PackedRowEntries(row.bytes.data(), row.bytes.size()), row.packed ? entries : -1);
      std::vector<TMapCell> read(kMapColumns);
      TWorldDamage damage;
      damage.log = false;
      DecodeWorldRow(row.bytes.data(), row.bytes.size(), 0, TWorldLimits{}, read.data(), &damage);
      std::vector<uint8_t> again;
      ASSERT_TRUE(EncodeWorldRow(read.data(), again));
      EXPECT_EQ(again == row.bytes, row.packed);

      CWorldFileWriter writer("world.000");
      EXPECT_EQ(writer.AddPackedRow(row.bytes.data(), row.bytes.size()), row.packed);
      EXPECT_EQ(writer.RowsWritten(), row.packed ? 1 : 0);
      EXPECT_EQ(writer.ObjectsWritten(), row.packed ? entries : 0);
      // The writer goes on after a refused row.
      EXPECT_TRUE(writer.AddRow(read.data()));
    }
  }
  // A whole file of copied rows is the file the rows' cells give.
  ASSERT_TRUE(MakeWorld("world.000", {{{5, 0}, Cell(2, 7, 0, 0, {Entry(1, 2, 10, 0, 1)})},
                                      {{511, 1023}, Cell(1, 1, 0, 0, {Entry(3, 3, 4, 9, 5)})}}));
  CWorldFile world;
  ASSERT_TRUE(world.Open("world.000", "rb"));
  CWorldFileWriter writer("world.001");
  std::vector<uint8_t> bytes;
  for (int r = 0; r < kMapRows; ++r)
    ASSERT_TRUE(world.ReadRowBytes(r, bytes) && writer.AddPackedRow(bytes.data(), bytes.size()));
  EXPECT_EQ(writer.ObjectsWritten(), 2);
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(Bytes("world.001"), Bytes("world.000"));
}

// The columns whose records overlap another record of the row, pair by pair: the rule the
// reader keeps, however it finds them.
TRowOverlaps OverlapsPairByPair(const std::vector<uint8_t>& row) {
  struct TSpan {
    size_t begin, end;
    bool inside;
  };
  TRowOverlaps overlaps;
  if (row.size() < size_t(kRowTableBytes)) return overlaps;  // no record lies inside it
  std::vector<TSpan> spans(kMapColumns);
  for (int column = 0; column < kMapColumns; ++column) {
    TSpan& span = spans[size_t(column)];
    span.begin = kRowTableBytes + size_t(LoadLe16(row.data() + 2 * column));
    span.inside = span.begin + kCellHeadBytes <= row.size() &&
                  row[span.begin + 6] <= kMaxCellObjects;
    if (span.inside) span.end = span.begin + kCellHeadBytes + row[span.begin + 6] * kMapObjectBytes;
    span.inside = span.inside && span.end <= row.size();
  }
  for (size_t a = 0; a < spans.size(); ++a)
    for (size_t b = 0; b < spans.size(); ++b)
      if (a != b && spans[a].inside && spans[b].inside && spans[a].begin < spans[b].end &&
          spans[b].begin < spans[a].end)
        overlaps.set(a);
  return overlaps;
}

// Rows whose records share places, reach into each other, nest, lie outside or in order.
TEST(WorldRowOverlaps, EveryRecordThatMeetsAnotherIsFound) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<uint8_t> row;
    if (trial % 4 == 0) {
      // Written rows and their other forms.
      const auto forms = testsupport::StoredRowForms(
          testsupport::RandomRowCells(random, int(random() % 513), 100));
      row = forms[random() % forms.size()].bytes;
    } else {
      // Records at a few places, each with a count of up to 16 entries (16 refused), the
      // offsets aimed at those places, at bytes between them or past the row.
      const size_t places = 1 + random() % (trial % 4 == 1 ? 4 : 600);
      row.assign(kRowTableBytes + 8 * places + random() % 64, 0);
      for (size_t i = kRowTableBytes; i < row.size(); ++i) row[i] = uint8_t(random() % 17);
      for (int column = 0; column < kMapColumns; ++column) {
        const uint32_t aim = random() % 8;
        const size_t at = aim == 0   ? random() % (row.size() - kRowTableBytes + 16)
                          : aim == 1 ? 8 * (random() % places) + 1 + random() % 7
                                     : 8 * (random() % places);
        StoreLe16(row.data() + 2 * column, static_cast<uint16_t>(at));
      }
    }
    const TRowOverlaps overlaps = OverlapsPairByPair(row);
    EXPECT_EQ(FindOverlappingRecords(row.data(), row.size()), overlaps);
    // A cell decoded by itself is refused exactly where the row's overlaps refuse it.
    for (int column = trial % 37; column < kMapColumns; column += 37) {
      TMapCell alone, inRow;
      const bool wholeAlone =
          DecodeRowCell(row.data(), row.size(), 0, column, TWorldLimits{}, &alone, nullptr);
      EXPECT_EQ(wholeAlone, DecodeRowCell(row.data(), row.size(), 0, column, TWorldLimits{}, &inRow,
                                          nullptr, &overlaps));
      EXPECT_TRUE(SameCell(alone, inRow)) << column;
    }
  }
}

TEST_F(WorldFile, AnEmptyWorldHasItsKnownSize) {
  ASSERT_TRUE(MakeWorld("world.000", {}));
  EXPECT_EQ(Bytes("world.000").size(), 5246976u);
}

TEST_F(WorldFile, ARecordChangedInPlaceKeepsItsSize) {
  ASSERT_TRUE(MakeWorld("world.000",
                        {{{3, 9}, Cell(1, -1, 0, 0, {Entry(1, 1, 1, 0, 1), Entry(2, 2, 2, 0, 1)})},
                         {{4, 9}, Cell(2, -1, 0, 0, {Entry(5, 5, 3, 0, 1)})}}));
  std::vector<uint8_t> before = Bytes("world.000");
  {
    CWorldFile world;
    ASSERT_TRUE(world.Open("world.000"));
    TMapCell changed = Cell(6, 8, 1, kCellAlwaysLit,
                            {Entry(9, 9, 7, 20, 3), Entry(2, 2, 2, 0, 1, kMapObjectRemoved)});
    EXPECT_TRUE(world.WriteCell(3, 9, changed));
    // Another count would overwrite the next record: refused, nothing written.
    EXPECT_FALSE(
        world.WriteCell(4, 9, Cell(2, -1, 0, 0, {Entry(5, 5, 3, 0, 1), Entry(6, 6, 4, 0, 1)})));
    EXPECT_FALSE(world.WriteCell(3, 9, Cell(6, 8, 1, 0, {})));
  }
  std::vector<uint8_t> after = Bytes("world.000");
  ASSERT_EQ(after.size(), before.size());
  size_t at = RecordAt(before, 3, 9);
  const uint8_t want[] = {6, 0, 8, 0, 1, 0, 2, kCellAlwaysLit,
                          // x 9, y 9, record 7; z 20, type 3
                          0x49, 0x72, 0, 0, 20, 0x0C, 0, 0,
                          // the second entry marked removed
                          0x82, 0x20, 0, 0, 0, 0x04, 0, 0x20};
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + long(at), after.begin() + long(at) + 24),
            std::vector<uint8_t>(want, want + sizeof want));
  // Every other byte of the file is as it was.
  std::copy(want, want + sizeof want, before.begin() + long(at));
  EXPECT_TRUE(after == before);
}

// Rows read in order, backwards, and right after a record written in place read what the file
// holds.
TEST_F(WorldFile, ReadsInAnyOrderAndAfterAWriteSeeTheFile) {
  const TMapCell nine = Cell(1, -1, 0, 0, {Entry(1, 1, 1, 0, 1)});
  const TMapCell ten = Cell(2, 3, 1, 0, {Entry(4, 4, 2, 0, 1), Entry(5, 5, 3, 0, 2)});
  ASSERT_TRUE(MakeWorld("world.000", {{{3, 9}, nine}, {{0, 10}, ten}}));
  CWorldFile world;
  ASSERT_TRUE(world.Open("world.000"));
  std::vector<TMapCell> row(kMapColumns);
  for (int r : {8, 9, 10, 9, 10, 0, 1023, 9}) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(world.ReadRow(r, row.data()));
    EXPECT_TRUE(SameCell(row[3], r == 9 ? nine : EmptyMapCell()));
    EXPECT_TRUE(SameCell(row[0], r == 10 ? ten : EmptyMapCell()));
  }
  const TMapCell changed = Cell(7, 7, 0, 0, {Entry(2, 2, 9, 0, 3)});
  ASSERT_TRUE(world.WriteCell(3, 9, changed));
  ASSERT_TRUE(world.ReadRow(10, row.data()));
  EXPECT_TRUE(SameCell(row[0], ten));
  ASSERT_TRUE(world.WriteCell(3, 9, nine));
  TMapCell cell;
  ASSERT_TRUE(world.ReadCell(3, 9, &cell));
  EXPECT_TRUE(SameCell(cell, nine));
  ASSERT_TRUE(world.WriteCell(3, 9, changed));
  ASSERT_TRUE(world.ReadRow(9, row.data()));
  EXPECT_TRUE(SameCell(row[3], changed));
}

// A damaged world: each case breaks one place; reading refuses exactly that place, the check
// counts it, names it in one notice and logs it.
TEST_F(WorldFile, DamagedPlacesAreRefusedOneNoticePerFile) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>& file);
    int count;
    const char* first;  // the start of the first place named
    TMapCell want;      // what cell (2, 5) reads as
    bool writable;      // whether a record of the count read may be written there
  };
  const TMapCell whole = Cell(1, 2, 3, 0, {Entry(1, 1, 5, 0, 2), Entry(2, 2, 6, 0, 3)});
  const Case cases[] = {
      {"a count above 15", [](std::vector<uint8_t>& f) { f[RecordAt(f, 2, 5) + 6] = 16; }, 1,
       "row 5, column 2: 16 objects", Cell(1, 2, 3, 0, {}), false},
      {"an offset outside the row",
       [](std::vector<uint8_t>& f) { StoreLe16(f.data() + LoadLe32(f.data() + 20) + 4, 0xFFF0); },
       1, "row 5, column 2: the record lies outside", EmptyMapCell(), false},
      {"objects running past the row",
       [](std::vector<uint8_t>& f) {
         // Column 2 shares the row's last record, which now claims an object.
         uint32_t start = LoadLe32(f.data() + 20);
         uint32_t rowSize = LoadLe32(f.data() + 24) - start;
         StoreLe16(f.data() + start + 4, static_cast<uint16_t>(rowSize - kRowTableBytes - 8));
         f[start + rowSize - 2] = 1;
       },
       2, "row 5, column 2: the objects run past", EmptyMapCell(), false},
      {"two records at one place",
       [](std::vector<uint8_t>& f) {
         // Column 3's offset names column 2's record: the two would share their entries.
         const uint32_t start = LoadLe32(f.data() + 20);
         StoreLe16(f.data() + start + 6, LoadLe16(f.data() + start + 4));
       },
       2, "row 5, column 2: the record overlaps", Cell(1, 2, 3, 0, {}), false},
      {"a record reaching into the next",
       [](std::vector<uint8_t>& f) {
         // Column 3's record starts at column 2's second entry.
         const uint32_t start = LoadLe32(f.data() + 20);
         StoreLe16(f.data() + start + 6,
                   static_cast<uint16_t>(LoadLe16(f.data() + start + 4) + 16));
       },
       2, "row 5, column 2: the record overlaps", Cell(1, 2, 3, 0, {}), false},
      {"a type past the table",
       [](std::vector<uint8_t>& f) {
         StoreLe32(f.data() + RecordAt(f, 2, 5) + 12, PackShapeWord(0, 50, 0));
       },
       1, "row 5, column 2, slot 0: type 50",
       Cell(1, 2, 3, 0, {Entry(1, 1, 5, 0, 50, kMapObjectRemoved), Entry(2, 2, 6, 0, 3)}), true},
      {"a record past the file",
       [](std::vector<uint8_t>& f) {
         StoreLe32(f.data() + RecordAt(f, 2, 5) + 16, PackPositionWord(2, 2, 900));
       },
       1, "row 5, column 2, slot 1: type 3 or record 900",
       Cell(1, 2, 3, 0, {Entry(1, 1, 5, 0, 2), Entry(2, 2, 900, 0, 3, kMapObjectRemoved)}), true},
      {"a row outside the file",
       [](std::vector<uint8_t>& f) { StoreLe32(f.data() + 20, uint32_t(f.size()) + 1); }, 2,
       "row 4: the row lies outside", EmptyMapCell(), false},  // row 4 ends where row 5 starts
      {"rows out of order",
       [](std::vector<uint8_t>& f) { StoreLe32(f.data() + 20, LoadLe32(f.data() + 12)); },
       // Row 4 would end before it starts; row 5 now reads row 3's bytes, whole but empty here.
       1, "row 4: the row lies outside", EmptyMapCell(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLogsForTest();
    plat::ClearShownBoxes();
    ASSERT_TRUE(MakeWorld("world.000", {{{2, 5}, whole}, {{3, 5}, Cell(7, -1, 0, 0, {})}}));
    std::vector<uint8_t> file = Bytes("world.000");
    c.damage(file);
    ASSERT_TRUE(plat::WriteWholeFile("world.000", file.data(), file.size()));

    CWorldFile world;
    ASSERT_TRUE(world.Open("world.000"));
    world.SetLimits({10, 100});
    TWorldDamage damage = world.CheckWorld();
    EXPECT_EQ(damage.count, c.count);
    EXPECT_EQ(damage.first.rfind(c.first, 0), 0u) << damage.first;
    ASSERT_EQ(plat::ShownBoxes().size(), 1u);
    EXPECT_NE(plat::ShownBoxes()[0].text.find("world.000 is damaged: " + std::to_string(c.count) +
                                              " places"),
              std::string::npos)
        << plat::ShownBoxes()[0].text;
    EXPECT_NE(plat::ShownBoxes()[0].text.find(damage.first), std::string::npos);
    int logged = 0;
    for (const std::string& line : DebugLogLines())
      logged += line.find("Refused: ") != std::string::npos;
    EXPECT_EQ(logged, c.count);

    TMapCell got;
    world.ReadCell(2, 5, &got);
    EXPECT_TRUE(SameCell(got, c.want));
    // A damaged record is never written in place.
    EXPECT_EQ(world.WriteCell(2, 5, got), c.writable);
  }
}

TEST_F(WorldFile, AFileDamagedAllOverLogsItsFirstPlaces) {
  std::vector<uint8_t> file(kRowIndexBytes + 100, 0xFF);
  ASSERT_TRUE(plat::WriteWholeFile("world.000", file.data(), file.size()));
  CWorldFile world;
  ASSERT_TRUE(world.Open("world.000"));
  EXPECT_EQ(world.CheckWorld().count, kMapRows);
  EXPECT_EQ(plat::ShownBoxes().size(), 1u);
  int logged = 0;
  for (const std::string& line : DebugLogLines())
    logged += line.find("Refused: ") != std::string::npos;
  EXPECT_EQ(logged, 257);
  // Unlogged, every place still counts and the first is named.
  ClearDebugLogLines();
  TWorldDamage quiet;
  quiet.log = false;
  std::vector<TMapCell> cells(kMapColumns);
  for (int r = 0; r < kMapRows; ++r) world.ReadRow(r, cells.data(), &quiet);
  EXPECT_EQ(quiet.count, kMapRows);
  EXPECT_EQ(quiet.first, "row 0: the row lies outside the file");
  EXPECT_TRUE(DebugLogLines().empty());
  std::vector<TMapCell> row(kMapColumns);
  EXPECT_FALSE(world.ReadRow(17, row.data()));
  EXPECT_TRUE(SameCell(row[3], EmptyMapCell()));
  EXPECT_FALSE(world.WriteCell(3, 17, EmptyMapCell()));
}

TEST_F(WorldFile, AFileShorterThanItsIndexDoesNotOpen) {
  ASSERT_TRUE(plat::WriteWholeFile("world.000", "\x10\x10", 2));
  CWorldFile world;
  EXPECT_FALSE(world.Open("world.000"));
  EXPECT_FALSE(world.Open("missing.000"));
}

TEST_F(WorldFile, TheWriterPutsTheFileInPlaceOnlyWhenWhole) {
  ASSERT_TRUE(MakeWorld("world.001", {{{1, 1}, Cell(9, -1, 0, 0, {})}}));
  const std::vector<uint8_t> previous = Bytes("world.001");
  {
    // Fewer than 1024 rows: the previous file stays.
    CWorldFileWriter writer("world.001");
    std::vector<TMapCell> row(kMapColumns, EmptyMapCell());
    EXPECT_TRUE(writer.AddRow(row.data()));
    row[3].count = 16;
    EXPECT_FALSE(writer.AddRow(row.data()));
    EXPECT_EQ(writer.RowsWritten(), 1);
    EXPECT_FALSE(writer.Commit());
  }
  EXPECT_EQ(Bytes("world.001"), previous);
  // A rename that fails keeps it too.
  plat::SetReplaceFaultForTest(2);
  EXPECT_FALSE(MakeWorld("world.001", {}));
  plat::SetReplaceFaultForTest(0);
  EXPECT_EQ(Bytes("world.001"), previous);
  EXPECT_EQ(plat::ListFolder("."), std::vector<std::string>{"world.001"});
}

TEST_F(WorldFile, ModifyFileRoundTrip) {
  std::vector<TMapExtraObject> list;
  // Missing: an empty list.
  list.push_back({1, 2, 3});
  EXPECT_TRUE(ReadExtraObjectFile("modify.000", {}, list));
  EXPECT_TRUE(list.empty());
  // A count of 0 or less: empty.
  for (int32_t count : {0, -5}) {
    uint8_t bytes[16] = {};
    StoreLe32(bytes, static_cast<uint32_t>(count));
    ASSERT_TRUE(plat::WriteWholeFile("modify.000", bytes, sizeof bytes));
    EXPECT_TRUE(ReadExtraObjectFile("modify.000", {}, list));
    EXPECT_TRUE(list.empty());
  }
  const std::vector<TMapExtraObject> written = {
      {CellNumber(3, 4), PackPositionWord(1, 2, 3), PackShapeWord(4, 5, kMapObjectMove)},
      {-1, 0, 0},
      {CellNumber(511, 1023), PackPositionWord(63, 63, 0xFFFFF), PackShapeWord(1023, 0x3FFF, 0)},
  };
  ASSERT_TRUE(WriteExtraObjectFile("modify.000", written));
  EXPECT_EQ(Bytes("modify.000").size(), 4u + 3 * 12);
  ASSERT_TRUE(ReadExtraObjectFile("modify.000", {}, list));
  ASSERT_EQ(list.size(), 3u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].cell, written[i].cell);
    EXPECT_EQ(list[i].position, written[i].position);
    EXPECT_EQ(list[i].shape, written[i].shape);
  }
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(WorldFile, DamagedExtraObjectsAreFreeEntries) {
  std::vector<TMapExtraObject> entries = {
      {CellNumber(3, 4), PackPositionWord(1, 2, 3), PackShapeWord(4, 5, 0)},
      {kMapCellCount, PackPositionWord(1, 2, 3), PackShapeWord(4, 5, 0)},  // cell off the map
      {-7, 0, 0},
      {CellNumber(1, 1), PackPositionWord(0, 0, 99),
       PackShapeWord(0, 1, 0)},  // record past the file
  };
  std::vector<uint8_t> bytes = EncodeExtraObjects(entries);
  StoreLe32(bytes.data(), 9);  // more entries than the file holds
  TWorldDamage damage;
  std::vector<TMapExtraObject> list =
      DecodeExtraObjects(bytes.data(), bytes.size(), {10, 50}, &damage);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].cell, CellNumber(3, 4));
  for (size_t i : {1, 2, 3}) EXPECT_EQ(list[i].cell, -1) << i;
  EXPECT_EQ(damage.count, 4);
  EXPECT_EQ(damage.first, "the count: 9 entries, the file holds 4");
}

}  // namespace
