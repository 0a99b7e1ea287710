// The multiplayer world delta: a server world equal to its base gives the empty delta; a
// changed world (cells, extra objects, attribute records, free list) is rebuilt exactly on
// the client; truncated, inflated and lying deltas are refused before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/files.h"
#include "tests/support/fatal_end.h"
#include "tests/support/temp_folder.h"
#include "world/object_manager.h"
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

}  // namespace
