// The multiplayer world delta: a server world equal to its base gives the empty delta; a
// changed world (cells, extra objects, attribute records, free list) is rebuilt exactly on
// the client; truncated, inflated and lying deltas are refused before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/files.h"
#include "tests/support/fatal_end.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/grid_check.h"
#include "tests/world/stored_rows.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/object_type.h"
#include "world/world_delta.h"
#include "world/world_file.h"

namespace {

using testsupport::CatchEnd;
using testsupport::FatalText;

std::vector<uint8_t> Bytes(const char* name) {
  std::vector<uint8_t> bytes;
  plat::ReadWholeFile(name, bytes);
  return bytes;
}

void Copy(const char* from, const char* to) {
  const std::vector<uint8_t> bytes = Bytes(from);
  ASSERT_TRUE(plat::WriteWholeFile(to, bytes.data(), bytes.size()));
}

std::vector<uint8_t> Record(uint8_t value) {
  std::vector<uint8_t> record(20, 0);
  if (value == 0xFF) {
    std::memset(record.data(), 0xFF, 20);
  } else {
    StoreLe32(record.data(), 1u << 2);  // food, one value byte
    record[4] = value;
  }
  return record;
}

TMapCell CellWith(int16_t floor, std::vector<TMapObject> objects) {
  TMapCell cell = EmptyMapCell();
  cell.floor = floor;
  cell.count = static_cast<uint8_t>(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) cell.objects[i] = objects[i];
  return cell;
}

class DeltaTest : public ::testing::Test {
 protected:
  // The base world: an island cell with two objects (records 0 and 1) and a wall; five
  // attribute records, 2 to 4 free; the server's working files start as copies of it.
  void SetUp() override {
    CWorldFileWriter writer("world.org");
    std::vector<TMapCell> row(kMapColumns, EmptyMapCell());
    for (int r = 0; r < kMapRows; ++r) {
      row.assign(kMapColumns, EmptyMapCell());
      if (r == 12) {
        row[10] = CellWith(3, {{PackPositionWord(5, 6, 0), PackShapeWord(0, 1, 0)},
                               {PackPositionWord(7, 8, 1), PackShapeWord(10, 2, 0)}});
        row[11].blocking = 1;
      }
      ASSERT_TRUE(writer.AddRow(row.data()));
    }
    ASSERT_TRUE(writer.Commit());
    std::vector<uint8_t> records;
    for (uint8_t v : {1, 2, 0xFF, 0xFF, 0xFF}) {
      const std::vector<uint8_t> record = Record(v);
      records.insert(records.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(plat::WriteWholeFile("objects.org", records.data(), records.size()));
    Copy("world.org", "world.000");
    Copy("objects.org", "objects.000");
    std::vector<uint8_t> freeList(16);
    StoreLe32(&freeList[0], 3);
    for (uint32_t i = 0; i < 3; ++i) StoreLe32(&freeList[4 + 4 * i], 2 + i);
    ASSERT_TRUE(plat::WriteWholeFile("extfree.000", freeList.data(), freeList.size()));
    objects_ = std::make_unique<CObjectManager>("objtypes.000", nullptr, nullptr, nullptr);
  }

  std::vector<uint8_t> MakeDelta(const std::vector<TMapExtraObject>& extras = {}) {
    EXPECT_TRUE(MakeWorldDelta("world.000", "world.org", "objects.org", extras, objects_.get(),
                               "delta.000"));
    return Bytes("delta.000");
  }

  // The client's files equal the server's.
  void ExpectClientEqualsServer(const std::vector<TMapExtraObject>& extras) {
    CWorldFile server, client;
    ASSERT_TRUE(server.Open("world.000", "rb"));
    ASSERT_TRUE(client.Open("world.new", "rb"));
    std::vector<TMapCell> a(kMapColumns), b(kMapColumns);
    int differing = 0;
    for (int r = 0; r < kMapRows; ++r) {
      server.ReadRow(r, a.data());
      client.ReadRow(r, b.data());
      for (int c = 0; c < kMapColumns; ++c) differing += !SameMapCell(a[c], b[c]);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(Bytes("objects.new"), Bytes("objects.000"));
    std::vector<uint8_t> freeList = Bytes("extfree.new");
    ASSERT_GE(freeList.size(), 4u);
    EXPECT_EQ(LoadLe32(freeList.data()), objects_->GetFreeList().size());
    for (size_t i = 0; i < objects_->GetFreeList().size() && 4 + 4 * i + 4 <= freeList.size(); ++i)
      EXPECT_EQ(static_cast<int32_t>(LoadLe32(&freeList[4 + 4 * i])), objects_->GetFreeList()[i]);
    std::vector<TMapExtraObject> read;
    ASSERT_TRUE(ReadExtraObjectFile("modify.new", TWorldLimits{}, read));
    ASSERT_EQ(read.size(), extras.size());
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].cell, extras[i].cell);
      EXPECT_EQ(read[i].position, extras[i].position);
      EXPECT_EQ(read[i].shape, extras[i].shape);
    }
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<CObjectManager> objects_;
};

TEST_F(DeltaTest, WorldEqualToTheBaseGivesTheEmptyDelta) {
  const std::vector<uint8_t> delta = MakeDelta();
  // End mark, no extras, N = 5, no pairs, then the free list [2, 3, 4].
  const std::vector<uint8_t> expected = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0,
      0,    0,    3,    0,    0,    0,    2,    0,    0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(delta, expected);
  ApplyWorldDelta("world.org", "objects.org", delta.data(), delta.size());
  ExpectClientEqualsServer({});
}

TEST_F(DeltaTest, ChangedWorldIsRebuiltOnTheClient) {
  // Cells: the island cell's second entry removed (only that changes: the cell goes whole),
  // a floor set far down; records: 0 changed, two appended past the base file.
  {
    CWorldFile world;
    ASSERT_TRUE(world.Open("world.000"));
    TMapCell cell;
    ASSERT_TRUE(world.ReadCell(10, 12, &cell));
    cell.objects[1].shape |= kMapObjectRemoved;
    ASSERT_TRUE(world.WriteCell(10, 12, cell));
    ASSERT_TRUE(world.ReadCell(300, 900, &cell));
    cell.floor = 4;
    ASSERT_TRUE(world.WriteCell(300, 900, cell));
  }
  TObjectSemantics semantics{};
  semantics.mask = 1u << 2;
  semantics.values[0] = 9;
  objects_->WriteRecord(0, semantics);
  objects_->WriteRecord(5, semantics);
  objects_->WriteRecord(6, semantics);
  const std::vector<TMapExtraObject> extras = {
      {CellNumber(10, 12), PackPositionWord(1, 1, 5), PackShapeWord(0, 1, 0)}, {-1, 0, 0}};
  const std::vector<uint8_t> bytes = MakeDelta(extras);

  TWorldDelta delta;
  std::string error;
  ASSERT_TRUE(DecodeWorldDelta(bytes.data(), bytes.size(), &delta, &error)) << error;
  ASSERT_EQ(delta.cells.size(), 2u);
  EXPECT_EQ(delta.cells[0].column, 10);
  EXPECT_EQ(delta.cells[0].row, 12);
  EXPECT_EQ(delta.cells[0].cell.count, 2);  // the removed entry travels too
  EXPECT_EQ(delta.cells[1].row, 900);
  ASSERT_EQ(delta.semantics.pairs.size(), 3u);
  EXPECT_EQ(delta.semantics.pairs[0].record, 0);
  EXPECT_EQ(delta.semantics.pairs[1].record, 5);
  EXPECT_EQ(delta.semantics.pairs[2].record, 6);
  EXPECT_EQ(delta.semantics.recordCount, 7);
  // The free count (3) lies above the last changed base record and below N: the pair count
  // keeps the reader from taking it for a record number.
  EXPECT_EQ(delta.semantics.freeList.size(), 3u);

  ApplyWorldDelta("world.org", "objects.org", bytes.data(), bytes.size());
  ExpectClientEqualsServer(extras);
}

TEST_F(DeltaTest, ServerWithoutItsBaseFilesSendsNothing) {
  std::remove("objects.org");
  EXPECT_FALSE(
      MakeWorldDelta("world.000", "world.org", "objects.org", {}, objects_.get(), "delta.000"));
  EXPECT_FALSE(plat::FileExists("delta.000"));
  std::remove("world.org");
  EXPECT_FALSE(
      MakeWorldDelta("world.000", "world.org", "objects.org", {}, objects_.get(), "delta.000"));
  EXPECT_FALSE(plat::FileExists("delta.000"));
}

// A valid delta to damage: two cells, one extra object, N = 3 with two pairs, a free list.
std::vector<uint8_t> SampleDelta() {
  TWorldDelta delta;
  delta.cells.push_back({4, 2, CellWith(1, {{PackPositionWord(1, 2, 0), PackShapeWord(0, 1, 0)}})});
  delta.cells.push_back({0, 3, CellWith(2, {})});
  delta.extras.push_back({CellNumber(4, 2), PackPositionWord(3, 3, 1), PackShapeWord(0, 1, 0)});
  delta.semantics.recordCount = 3;
  for (int32_t record : {0, 2}) {
    TSemanticsDelta::TPair pair{record, {}};
    std::memcpy(pair.bytes, Record(7).data(), 20);
    delta.semantics.pairs.push_back(pair);
  }
  delta.semantics.freeList = {1, -1};
  return EncodeWorldDelta(delta);
}

// Byte positions of SampleDelta's fields.
constexpr size_t kFirstCount = 8 + 6;                      // first cell's entry count
constexpr size_t kSecondColumn = 8 + 16;                   // second cell's column
constexpr size_t kExtraCount = kSecondColumn + 8 + 8 + 8;  // after the end mark
constexpr size_t kExtraCell = kExtraCount + 4;
constexpr size_t kRecordCount = kExtraCell + 12;
constexpr size_t kPairCount = kRecordCount + 4;
constexpr size_t kFirstPair = kPairCount + 4;
constexpr size_t kSecondPair = kFirstPair + 24;
constexpr size_t kFreeCount = kSecondPair + 24;
constexpr size_t kFirstFree = kFreeCount + 4;

TEST(DeltaReader, TruncatedInflatedAndLyingDeltasAreRefused) {
  const std::vector<uint8_t> good = SampleDelta();
  TWorldDelta delta;
  std::string error;
  ASSERT_TRUE(DecodeWorldDelta(good.data(), good.size(), &delta, &error)) << error;
  ASSERT_EQ(good.size(), kFirstFree + 8);
  ASSERT_EQ(delta.semantics.freeList.size(), 2u);

  for (size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(DecodeWorldDelta(good.data(), size, &delta, &error)) << "cut at " << size;
  std::vector<uint8_t> inflated = good;
  inflated.push_back(0);
  EXPECT_FALSE(DecodeWorldDelta(inflated.data(), inflated.size(), &delta, &error));

  const struct {
    size_t at;
    int32_t value;
    const char* what;
    const char* reason;
  } kLies[] = {
      // The entry count is one byte: only it is set.
      {kFirstCount, 16, "16 entries in a cell", "cell record of more than 15 entries"},
      {kSecondColumn, 512, "column past the map", "cell outside the map"},
      {kSecondColumn + 4, 2, "cells out of order", "cells out of order"},
      {kSecondColumn + 4, 1024, "row past the map", "cell outside the map"},
      {kExtraCount, 1 << 28, "extra count past the size", "extra-object count out of range"},
      {kExtraCount, -2, "negative extra count", "extra-object count out of range"},
      {kExtraCell, kMapCellCount, "extra object past the map", "extra object outside the map"},
      {kRecordCount, (1 << 20) + 1, "more records than object words name",
       "attribute record count out of range"},
      {kRecordCount, 1, "pairs past the record count", "attribute pair count out of range"},
      {kPairCount, 3, "more pairs than sent", "attribute pairs cut short"},
      {kPairCount, 1, "fewer pairs than sent", "free list length does not match the delta's size"},
      {kPairCount, -1, "negative pair count", "attribute pair count out of range"},
      {kSecondPair, 0, "pairs out of order", "attribute pair out of order"},
      {kFirstPair + 4, 0x7FFFFFFF, "ill defined record", "ill defined attribute record"},
      {kFreeCount, 3, "free count past the size",
       "free list length does not match the delta's size"},
      {kFreeCount, 1, "free count short of the size",
       "free list length does not match the delta's size"},
      {kFirstFree, 3, "free record past the file", "free record number out of range"},
      {kFirstFree, -2, "free number below -1", "free record number out of range"},
  };
  for (const auto& lie : kLies) {
    std::vector<uint8_t> bad = good;
    if (lie.at == kFirstCount)
      bad[lie.at] = static_cast<uint8_t>(lie.value);
    else
      StoreLe32(&bad[lie.at], static_cast<uint32_t>(lie.value));
    EXPECT_FALSE(DecodeWorldDelta(bad.data(), bad.size(), &delta, &error)) << lie.what;
    EXPECT_EQ(error, lie.reason) << lie.what;
  }
  // An object in use that names a record the client will not have.
  std::vector<uint8_t> bad = good;
  StoreLe32(&bad[8 + 8], PackPositionWord(1, 2, 3));
  EXPECT_FALSE(DecodeWorldDelta(bad.data(), bad.size(), &delta, &error));
  EXPECT_EQ(error, "cell entry names a record past the attribute file");
}

TEST_F(DeltaTest, ClientRefusesABadDeltaBeforeWritingAnything) {
  CatchEnd end;
  std::vector<uint8_t> bad = SampleDelta();
  StoreLe32(&bad[kFreeCount], 7);
  EXPECT_EQ(FatalText([&] { ApplyWorldDelta("world.org", "objects.org", bad.data(), bad.size()); }),
            "Bad world delta (free list length does not match the delta's size)");
  for (const char* name : {"world.new", "modify.new", "objects.new", "extfree.new"})
    EXPECT_FALSE(plat::FileExists(name)) << name;
}

TEST_F(DeltaTest, RecordsThatNeitherBaseNorDeltaHoldAreFatal) {
  CatchEnd end;
  // N = 7 while the base holds five records and only record 6 is sent.
  TSemanticsDelta part;
  part.recordCount = 7;
  TSemanticsDelta::TPair pair{6, {}};
  std::memcpy(pair.bytes, Record(1).data(), 20);
  part.pairs.push_back(pair);
  const std::vector<uint8_t> bytes = EncodeSemanticsDelta(part);
  EXPECT_EQ(FatalText([&] {
              CreateExternalObjectInfoFromDelta("objects.org", bytes.data(), bytes.size());
            }),
            "Original file is too short in CreateExternalObjectInfoFromDelta !!!");
  EXPECT_FALSE(plat::FileExists("objects.new"));
}

// What the client wrote as "world.new" before rows went over as their bytes: every row of the
// base decoded, the delta's cells put in, every row encoded again.
std::vector<uint8_t> WorldRebuiltRowByRow(const char* baseWorld, const TWorldDelta& delta) {
  CWorldFile base;
  EXPECT_TRUE(base.Open(baseWorld, "rb"));
  size_t next = 0;
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeWorldFile(
      [&](int row, TMapCell* cells) {
        base.ReadRow(row, cells);
        for (; next < delta.cells.size() && delta.cells[next].row == row; ++next)
          cells[delta.cells[next].column] = delta.cells[next].cell;
      },
      out));
  return out;
}

// A delta of random cells over the base's `records` attribute records: `cells` of them, on
// rows drawn from `rows` (any row when it is empty), and a few extra objects.
TWorldDelta RandomDelta(std::mt19937& random, int cells, const std::vector<int>& rows,
                        int records) {
  TWorldDelta delta;
  std::vector<int> numbers;
  for (int i = 0; i < cells; ++i) {
    const int row = rows.empty() ? int(random() % kMapRows) : rows[random() % rows.size()];
    numbers.push_back(CellNumber(int(random() % kMapColumns), row));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  const std::vector<TMapCell> made = testsupport::RandomRowCells(random, kMapColumns, records);
  for (size_t i = 0; i < numbers.size(); ++i)
    delta.cells.push_back(
        {numbers[i] % kMapColumns, numbers[i] / kMapColumns, made[i % made.size()]});
  for (uint32_t i = random() % 4; i > 0; --i)
    delta.extras.push_back({int32_t(random() % kMapCellCount) - 1,
                            PackPositionWord(1, 2, int(random() % uint32_t(records))),
                            PackShapeWord(3, 4, 0)});
  delta.semantics.recordCount = records;
  return delta;
}

// A small world of random cells whose rows 3 to 10 are stored in the other forms a file may hold
// them in, rows 39 and 40 refused (row 40's index entry lies inside the index) and row 1023
// followed by bytes of no row; `records` attribute records.
void PutOddWorld(std::mt19937& random, int records) {
  std::vector<uint8_t> file(kRowIndexBytes);
  std::vector<testsupport::TStoredRow> forms;
  for (int r = 0; r < kMapRows; ++r) {
    const int filled = r % 5 == 0 ? 0 : r % 5 == 1 ? 512 : 20;
    std::vector<uint8_t> row;
    if (r == 3) forms = testsupport::StoredRowForms(testsupport::RandomRowCells(random, 40, records));
    if (r >= 3 && r < 3 + int(forms.size()))
      row = forms[size_t(r - 3)].bytes;
    else
      EncodeWorldRow(testsupport::RandomRowCells(random, filled, records).data(), row);
    StoreLe32(file.data() + 4 * r, r == 40 ? 16u : uint32_t(file.size()));
    file.insert(file.end(), row.begin(), row.end());
  }
  file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(plat::WriteWholeFile("world.org", file.data(), file.size()));
  const std::vector<uint8_t> zero(size_t(records) * kSemanticsBytes);
  ASSERT_TRUE(plat::WriteWholeFile("objects.org", zero.data(), zero.size()));
}

// The client writes "world.new" byte for byte as it did when it decoded and encoded every row,
// over worlds stored as the writer stores them and otherwise, for deltas of no cell to many.
TEST(DeltaApply, TheNewWorldIsTheBaseRebuiltRowByRow) {
  testsupport::TempFolder folder;
  CatchEnd end;
  enum class Kind { Small, Odd, Sample };
  struct Base {
    const char* name;
    Kind kind;
    std::vector<int> rows;  // rows the deltas' cells favour
  };
  const Base bases[] = {
      {"a small world", Kind::Small, {0, 12, 1023}},
      {"a world stored oddly", Kind::Odd, {3, 4, 5, 6, 7, 8, 9, 10, 39, 40, 1023}},
      {"the sample world", Kind::Sample, {}},
  };
  std::mt19937 random(2024);
  for (const Base& base : bases) {
    SCOPED_TRACE(base.name);
    int records = 50;
    if (base.kind == Kind::Small) {
      CWorldFileWriter writer("world.org");
      for (int r = 0; r < kMapRows; ++r)
        ASSERT_TRUE(writer.AddRow(testsupport::RandomRowCells(random, r == 12, records).data()));
      ASSERT_TRUE(writer.Commit());
      const std::vector<uint8_t> zero(size_t(records) * kSemanticsBytes);
      ASSERT_TRUE(plat::WriteWholeFile("objects.org", zero.data(), zero.size()));
    } else if (base.kind == Kind::Odd) {
      PutOddWorld(random, records);
    } else {
      ASSERT_TRUE(testsupport::PutSampleWorld());
      ASSERT_TRUE(plat::FileExists("world.org"));
      records = int(Bytes("objects.org").size() / kSemanticsBytes);
    }
    for (int cells : {0, 1, 3, 40, 300, 2000}) {
      SCOPED_TRACE(std::to_string(cells) + " cells");
      const TWorldDelta delta =
          RandomDelta(random, cells, cells < 300 ? base.rows : std::vector<int>{}, records);
      const std::vector<uint8_t> bytes = EncodeWorldDelta(delta);
      ApplyWorldDelta("world.org", "objects.org", bytes.data(), bytes.size());
      EXPECT_TRUE(Bytes("world.new") == WorldRebuiltRowByRow("world.org", delta));
      EXPECT_EQ(Bytes("modify.new"), EncodeExtraObjects(delta.extras));
    }
  }
}

// One machine's world model in the current folder: the object manager on "objects.000" and
// "extfree.000", the map on "world.000" with its grid.
struct TMachine {
  explicit TMachine(const char* typeFile) {
    cubes = std::make_unique<CCubeManager>("collide", 1, nullptr, 1u, 0u);
    objects = std::make_unique<CObjectManager>(typeFile, nullptr, cubes.get(), nullptr);
    TCube small{0, 0, 0, 10, 40, 10, 0, 1, 0};
    for (int i = 0; i < objects->GetTypeCount(); ++i) cubes->AddTemplate(&small, 0);
    grid = std::make_unique<CCellManager>(cubes.get(), objects.get());
    map = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects.get(), cubes.get(),
                                 nullptr, nullptr, grid.get());
    objects->SetMap(map.get());
  }
  ~TMachine() {
    objects->SetMap(nullptr);
    map.reset();
  }
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CCellManager> grid;
  std::unique_ptr<CMap> map;
};

// A server and a joining client, each in its own folder holding the same base files: the
// server's map makes the delta, the client's map applies it as the client's start does.
class MapDelta : public ::testing::Test {
 protected:
  // The server's folder: the small world of DeltaTest's kind, or the sample world; the base
  // files are copies of its working files.
  void PutSmallWorld() {
    CWorldFileWriter writer("world.000");
    std::vector<TMapCell> row(kMapColumns, EmptyMapCell());
    for (int r = 0; r < kMapRows; ++r) {
      row.assign(kMapColumns, EmptyMapCell());
      if (r == 12) {
        row[10] = CellWith(3, {{PackPositionWord(5, 6, 0), PackShapeWord(0, 1, 0)},
                               {PackPositionWord(7, 8, 1), PackShapeWord(10, 2, 0)}});
        row[11].blocking = 1;
      }
      ASSERT_TRUE(writer.AddRow(row.data()));
    }
    ASSERT_TRUE(writer.Commit());
    std::vector<uint8_t> records;
    for (uint8_t v : {1, 2, 0xFF, 0xFF}) {
      const std::vector<uint8_t> record = Record(v);
      records.insert(records.end(), record.begin(), record.end());
    }
    ASSERT_TRUE(plat::WriteWholeFile("objects.000", records.data(), records.size()));
    Copy("world.000", "world.org");
    Copy("objects.000", "objects.org");
    std::vector<uint8_t> types(3 * kObjectTypeBytes);
    for (int i = 0; i < 3; ++i)
      EncodeObjectType(MakeDefaultObjectType(i), types.data() + size_t(i) * kObjectTypeBytes);
    ASSERT_TRUE(plat::WriteWholeFile("types.000", types.data(), types.size()));
    typeFile_ = "types.000";
  }

  void StartServer() { server_ = std::make_unique<TMachine>(typeFile_.c_str()); }

  // The server changes its world: a floor, an entry marked removed (its record freed), a
  // record allocated and rewritten, an extra object with a record past the base file.
  void ChangeServerWorld() {
    CMap& map = *server_->map;
    CObjectManager& objects = *server_->objects;
    map.SetFloorTile(300, 900, 4);
    // The first cell that holds an entry in use loses it.
    CWorldFile file;
    ASSERT_TRUE(file.Open("world.000", "rb"));
    std::vector<TMapCell> row(kMapColumns);
    for (int r = 0; r < kMapRows && !removed_; ++r) {
      file.ReadRow(r, row.data());
      for (int c = 0; c < kMapColumns && !removed_; ++c) {
        TMapCell cell = row[size_t(c)];
        for (int i = 0; i < cell.count; ++i) {
          if (cell.objects[i].IsRemoved()) continue;
          cell.objects[i].shape |= kMapObjectRemoved;
          ASSERT_TRUE(map.WriteCell(c, r, &cell));
          objects.FreeRecord(int(cell.objects[i].Record()));
          removed_ = true;
          break;
        }
      }
    }
    TObjectSemantics semantics{};
    semantics.mask = 1u << 2;
    semantics.values[0] = 9;
    const int record = objects.AllocRecord();
    objects.WriteRecord(record, semantics);
    const int appended = objects.GetRecordCount();
    objects.WriteRecord(appended, semantics);
    map.AddExtraObject(10 * 64, 12 * 64, PackPositionWord(1, 1, uint32_t(appended)),
                       PackShapeWord(0, 0, 0));
  }

  std::vector<uint8_t> MakeDelta() {
    EXPECT_TRUE(server_->map->MakeDelta("world.org", "objects.org", "delta.000"));
    return Bytes("delta.000");
  }

  // The client's folder: the base files and, as its own world, copies of them; then the
  // client's start: the delta applied, the object manager and the map reopened on the new
  // files, the extra objects read back.
  void JoinClient(const std::vector<uint8_t>& delta) {
    const std::vector<uint8_t> world = Bytes("world.org"), objects = Bytes("objects.org"),
                               types = Bytes(typeFile_.c_str());
    const bool staticFolder = typeFile_.find('\\') != std::string::npos;
    clientFolder_ = std::make_unique<testsupport::TempFolder>();
    if (staticFolder) {
      ASSERT_TRUE(plat::MakeFolder("static"));
    }
    for (const char* name : {"world.org", "world.000"})
      ASSERT_TRUE(plat::WriteWholeFile(name, world.data(), world.size()));
    for (const char* name : {"objects.org", "objects.000"})
      ASSERT_TRUE(plat::WriteWholeFile(name, objects.data(), objects.size()));
    ASSERT_TRUE(plat::WriteWholeFile(typeFile_.c_str(), types.data(), types.size()));
    client_ = std::make_unique<TMachine>(typeFile_.c_str());
    client_->map->ApplyDelta("world.org", "objects.org", delta.data(), int(delta.size()));
    client_->objects->ReopenSemantics("objects.new", "extfree.new");
    client_->map->Reopen("world.new");
    client_->map->ReadModifyFile("modify.new");
  }

  // The client's world, objects and extra objects are the server's; its map stands on
  // "world.new".
  void ExpectClientEqualsServer() {
    ASSERT_EQ(client_->map->GetFile().Name(), "world.new");
    CWorldFile server, client;
    ASSERT_TRUE(server.Open((serverFolder_.Path() + "/world.000").c_str(), "rb"));
    ASSERT_TRUE(client.Open("world.new", "rb"));
    std::vector<TMapCell> a(kMapColumns), b(kMapColumns);
    int differing = 0;
    for (int r = 0; r < kMapRows; ++r) {
      server.ReadRow(r, a.data());
      client.ReadRow(r, b.data());
      for (int c = 0; c < kMapColumns; ++c) differing += !SameMapCell(a[size_t(c)], b[size_t(c)]);
    }
    EXPECT_EQ(differing, 0);
    TMapCell onServer, onClient;
    server_->map->ReadCell(300, 900, &onServer);
    client_->map->ReadCell(300, 900, &onClient);
    EXPECT_TRUE(SameMapCell(onServer, onClient));
    CObjectManager& serverObjects = *server_->objects;
    CObjectManager& clientObjects = *client_->objects;
    ASSERT_EQ(clientObjects.GetRecordCount(), serverObjects.GetRecordCount());
    for (int i = 0; i < serverObjects.GetRecordCount(); ++i) {
      TObjectSemantics x{}, y{};
      EXPECT_EQ(serverObjects.ReadRecord(i, &x), clientObjects.ReadRecord(i, &y)) << "record " << i;
      EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "record " << i;
    }
    EXPECT_EQ(clientObjects.GetFreeList(), serverObjects.GetFreeList());
    const std::vector<TMapExtraObject>& serverExtras = server_->map->GetExtraObjects();
    const std::vector<TMapExtraObject>& clientExtras = client_->map->GetExtraObjects();
    ASSERT_EQ(serverExtras.size(), clientExtras.size());
    for (size_t i = 0; i < serverExtras.size(); ++i) {
      EXPECT_EQ(serverExtras[i].cell, clientExtras[i].cell);
      EXPECT_EQ(serverExtras[i].position, clientExtras[i].position);
      EXPECT_EQ(serverExtras[i].shape, clientExtras[i].shape);
    }
  }

  void TearDown() override {
    client_.reset();
    clientFolder_.reset();
    server_.reset();
  }

  testsupport::TempFolder serverFolder_;
  std::unique_ptr<testsupport::TempFolder> clientFolder_;
  std::string typeFile_;
  std::unique_ptr<TMachine> server_;
  std::unique_ptr<TMachine> client_;
  bool removed_ = false;
};

TEST_F(MapDelta, ServerEqualToTheBaseSendsOnlyTheLists) {
  PutSmallWorld();
  StartServer();
  const std::vector<uint8_t> delta = MakeDelta();
  TWorldDelta decoded;
  std::string error;
  ASSERT_TRUE(DecodeWorldDelta(delta.data(), delta.size(), &decoded, &error)) << error;
  EXPECT_TRUE(decoded.cells.empty());
  EXPECT_TRUE(decoded.extras.empty());
  EXPECT_TRUE(decoded.semantics.pairs.empty());
  EXPECT_EQ(decoded.semantics.recordCount, 4);
  JoinClient(delta);
  ExpectClientEqualsServer();
}

TEST_F(MapDelta, ChangedServerWorldIsRebuiltOnTheClient) {
  PutSmallWorld();
  StartServer();
  ChangeServerWorld();
  ASSERT_TRUE(removed_);
  const std::vector<uint8_t> delta = MakeDelta();
  TWorldDelta decoded;
  std::string error;
  ASSERT_TRUE(DecodeWorldDelta(delta.data(), delta.size(), &decoded, &error)) << error;
  EXPECT_EQ(decoded.cells.size(), 2u);
  EXPECT_EQ(decoded.extras.size(), 1u);
  JoinClient(delta);
  ExpectClientEqualsServer();
}

TEST_F(MapDelta, SampleWorldUnchangedAndChangedIsRebuiltOnTheClient) {
  ASSERT_TRUE(testsupport::PutSampleWorld());
  if (!plat::FileExists("world.org") || !plat::FileExists("objects.org")) {
    GTEST_SKIP() << "the sample world has no world.org and objects.org yet";
  }
  ASSERT_TRUE(plat::FileExists("world.000"));
  typeFile_ = "static\\objects.000";
  StartServer();
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "as shipped");
    if (changed) {
      ChangeServerWorld();
      EXPECT_TRUE(removed_) << "the sample world holds objects";
    }
    const std::vector<uint8_t> delta = MakeDelta();
    TWorldDelta decoded;
    std::string error;
    ASSERT_TRUE(DecodeWorldDelta(delta.data(), delta.size(), &decoded, &error)) << error;
    EXPECT_EQ(decoded.cells.empty(), !changed);
    JoinClient(delta);
    ExpectClientEqualsServer();
    client_.reset();
    clientFolder_.reset();
  }
}

// An object the server put into a cell with no free entry lives in its extra list: the joined
// client's walk grid holds it too, as the server's does and a rebuild gives.
TEST_F(MapDelta, TheClientsGridHoldsTheServersExtraObjects) {
  PutSmallWorld();
  StartServer();
  ASSERT_EQ(server_->objects->CreateObject(1, 300 * 64 + 20, 900 * 64 + 20, 0, 0, nullptr), -1);
  ASSERT_EQ(server_->map->GetExtraObjects().size(), 1u);
  const uint16_t stamped = server_->grid->GridCell(300, 900)->flags;
  ASSERT_EQ(stamped & kCellBlocked, kCellBlocked);
  JoinClient(MakeDelta());
  ExpectClientEqualsServer();
  int differing = 0;
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      differing += server_->grid->GridCell(c, r)->flags != client_->grid->GridCell(c, r)->flags;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(client_->grid->GridCell(300, 900)->flags, stamped);
  EXPECT_TRUE(testsupport::GridMatchesRebuild(*client_->map, *client_->grid));
}

}  // namespace
