// The multiplayer world delta: written by the server against the base world, checked whole
// and applied by a joining client.
#include "world/world_delta.h"

#include <cstring>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"

namespace {

// Must stand in both places of a pair to end the cells: a pair of -1 and 5 is not the end, goes on
// to the map check and is judged there.
constexpr int32_t kEndOfCells = -1;

// The cast to unsigned keeps the bits, so -1 goes out as FF FF FF FF and DecodeMapParts casts it
// back to -1.
void PutWord(std::vector<uint8_t>& out, int32_t value) {
  uint8_t bytes[4];
  StoreLe32(bytes, static_cast<uint32_t>(value));
  out.insert(out.end(), bytes, bytes + 4);
}

// Reads the cells and the extra objects; `at` is left where the attribute part begins.
bool DecodeMapParts(const uint8_t* bytes, size_t size, TWorldDelta* delta, size_t* at,
                    std::string* error) {
  // Returns false so that a failed check can be one return statement. `error` may be null, as it
  // is when ApplyWorldDelta only looks for an offset.
  auto refuse = [&](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  size_t pos = 0;
  auto word = [&](int32_t* value) {
    // `pos` never passes `size`, so what is left can be had by subtraction without wrapping. The
    // later length checks rest on the same rule.
    if (size - pos < 4) return false;
    *value = static_cast<int32_t>(LoadLe32(bytes + pos));
    pos += 4;
    return true;
  };
  // Below 0, so that a first cell numbered 0 still counts as larger.
  int previous = -1;
  for (;;) {
    int32_t column = 0;
    int32_t row = 0;
    if (!word(&column) || !word(&row)) return refuse("cells cut short");
    if (column == kEndOfCells && row == kEndOfCells) break;
    if (!IsMapCell(column, row)) return refuse("cell outside the map");
    const int number = CellNumber(column, row);
    // Strictly rising numbers also refuse a cell given twice. ApplyWorldDelta depends on this
    // order: it walks the cells once, beside the rows, and would never come back for one of an
    // earlier row.
    if (number <= previous) return refuse("cells out of order");
    previous = number;
    if (size - pos < static_cast<size_t>(kCellHeadBytes)) return refuse("cell record cut short");
    TDeltaCell entry{column, row, EmptyMapCell()};
    TMapCell& cell = entry.cell;
    cell.floor = static_cast<int16_t>(LoadLe16(bytes + pos));
    cell.second = static_cast<int16_t>(LoadLe16(bytes + pos + 2));
    cell.blocking = static_cast<int16_t>(LoadLe16(bytes + pos + 4));
    cell.count = bytes[pos + 6];
    cell.flags = bytes[pos + 7];
    pos += kCellHeadBytes;
    // Has to come before the loop below, which writes `count` entries into the cell's fixed array.
    if (cell.count > kMaxCellObjects) return refuse("cell record of more than 15 entries");
    // Whole entries that are left, rounded down: with 20 bytes left, 20 / 8 = 2, so a count of 2
    // passes and 3 is refused.
    if ((size - pos) / kMapObjectBytes < cell.count) return refuse("cell entries cut short");
    for (int i = 0; i < cell.count; ++i) {
      cell.objects[i].position = LoadLe32(bytes + pos);
      cell.objects[i].shape = LoadLe32(bytes + pos + 4);
      pos += kMapObjectBytes;
    }
    delta->cells.push_back(entry);
  }
  int32_t extras = 0;
  if (!word(&extras)) return refuse("extra-object count cut short");
  // The sign is tested first, since a negative count would turn huge in the cast. The bound comes
  // before the resize, so a small delta cannot ask for a large list: 30 bytes left allow at most
  // 30 / 12 = 2 entries.
  if (extras < 0 || static_cast<size_t>(extras) > (size - pos) / kExtraObjectBytes)
    return refuse("extra-object count out of range");
  delta->extras.resize(static_cast<size_t>(extras));
  for (TMapExtraObject& extra : delta->extras) {
    extra.cell = static_cast<int32_t>(LoadLe32(bytes + pos));
    extra.position = LoadLe32(bytes + pos + 4);
    extra.shape = LoadLe32(bytes + pos + 8);
    pos += kExtraObjectBytes;
    // -1 marks a free entry. It is accepted and kept, so the entries after it hold their places in
    // the list.
    if (extra.cell < -1 || extra.cell >= kMapCellCount)
      return refuse("extra object outside the map");
  }
  *at = pos;
  return true;
}

// A removed entry may carry any record number. For the others `records` is a count: with 10
// records, 0 to 9 pass and 10 is outside.
bool RecordInUseOutside(const TMapObject& object, int32_t records) {
  return !object.IsRemoved() && object.Record() >= records;
}

}  // namespace

bool SameMapCell(const TMapCell& a, const TMapCell& b) {
  if (a.floor != b.floor || a.second != b.second || a.blocking != b.blocking ||
      a.count != b.count || a.flags != b.flags)
    return false;
  // The counts are equal by now, so one bound serves both cells. Slots past the count are not
  // compared, as EncodeCellRecord does not store them either.
  for (int i = 0; i < a.count && i < kMaxCellObjects; ++i) {
    if (a.objects[i].position != b.objects[i].position || a.objects[i].shape != b.objects[i].shape)
      return false;
  }
  return true;
}

// The cells go out in the order they are given, without sorting; DecodeWorldDelta refuses them
// unless they rise by row, then column.
std::vector<uint8_t> EncodeWorldDelta(const TWorldDelta& delta) {
  std::vector<uint8_t> out;
  for (const TDeltaCell& entry : delta.cells) {
    PutWord(out, entry.column);
    PutWord(out, entry.row);
    EncodeCellRecord(entry.cell, out);
  }
  // Written even when no cell has changed, so the cells part is never shorter than these 8 bytes.
  PutWord(out, kEndOfCells);
  PutWord(out, kEndOfCells);
  const std::vector<uint8_t> extras = EncodeExtraObjects(delta.extras);
  out.insert(out.end(), extras.begin(), extras.end());
  const std::vector<uint8_t> semantics = EncodeSemanticsDelta(delta.semantics);
  out.insert(out.end(), semantics.begin(), semantics.end());
  return out;
}

// Works on a local delta and moves it out only after the last check, so `*delta` is untouched when
// the result is false.
bool DecodeWorldDelta(const uint8_t* bytes, size_t size, TWorldDelta* delta, std::string* error) {
  TWorldDelta out;
  size_t at = 0;
  // A null pointer counts as an empty delta and is refused as "cells cut short" before a byte is
  // read.
  if (!bytes) size = 0;
  if (!DecodeMapParts(bytes, size, &out, &at, error)) return false;
  // The record count needed below comes from this last part, so the entries' record numbers cannot
  // be checked while the cells are being read.
  if (!DecodeSemanticsDelta(bytes + at, size - at, &out.semantics, error)) return false;
  // Every object in use names a record the client will have.
  const int32_t records = out.semantics.recordCount;
  for (const TDeltaCell& entry : out.cells) {
    for (int i = 0; i < entry.cell.count; ++i) {
      if (RecordInUseOutside(entry.cell.objects[i], records)) {
        if (error) *error = "cell entry names a record past the attribute file";
        return false;
      }
    }
  }
  for (const TMapExtraObject& extra : out.extras) {
    // Free entries, with cell -1, are passed over: their words name nothing in use.
    if (extra.cell >= 0 && RecordInUseOutside(TMapObject{extra.position, extra.shape}, records)) {
      if (error) *error = "extra object names a record past the attribute file";
      return false;
    }
  }
  *delta = std::move(out);
  return true;
}

bool MakeWorldDelta(const char* currentWorld, const char* baseWorld, const char* baseObjects,
                    const std::vector<TMapExtraObject>& extras, CObjectManager* objects,
                    const char* deltaFile) {
  RecordCall("MakeWorldDelta(%s,%s,%s)", baseWorld, baseObjects, deltaFile);
  CWorldFile base;
  CWorldFile current;
  if (!base.Open(baseWorld, "rb")) {
    DebugLog("MakeDelta: the base world %s cannot be read; no world delta is sent", baseWorld);
    return false;
  }
  if (!current.Open(currentWorld, "rb")) {
    DebugLog("MakeDelta: the world %s cannot be read; no world delta is sent", currentWorld);
    return false;
  }
  TWorldDelta delta;
  delta.extras = extras;
  std::vector<TMapCell> baseRow(kMapColumns);
  std::vector<TMapCell> currentRow(kMapColumns);
  for (int row = 0; row < kMapRows; ++row) {
    // ReadRow fills each cell of the buffer even when it fails, so the reused vectors carry
    // nothing over from the row before.
    base.ReadRow(row, baseRow.data());
    current.ReadRow(row, currentRow.data());
    // Rows outside, columns inside: this gives the cells the order that the decoder demands.
    for (int column = 0; column < kMapColumns; ++column) {
      if (!SameMapCell(baseRow[column], currentRow[column]))
        delta.cells.push_back({column, row, currentRow[column]});
    }
  }
  // `delta.semantics` was left at its default, so the bytes end in an empty attribute part whose
  // length is known and can be cut off.
  std::vector<uint8_t> bytes = EncodeWorldDelta(delta);
  // The attribute part is the object manager's: the encoded empty part is replaced by it.
  bytes.resize(bytes.size() - EncodeSemanticsDelta(TSemanticsDelta{}).size());
  if (!objects || !objects->WriteDelta(baseObjects, bytes)) {
    DebugLog("MakeDelta: the base attribute file %s cannot be read; no world delta is sent",
             baseObjects);
    return false;
  }
  // Comes last, with the whole delta in memory, so the failures above leave the delta file as it
  // was.
  if (!plat::WriteWholeFile(deltaFile, bytes.data(), bytes.size())) {
    DebugLog("MakeDelta: %s cannot be written", deltaFile);
    return false;
  }
  return true;
}

void ApplyWorldDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes,
                     size_t size) {
  RecordCall("ApplyWorldDelta(%s,%s,%zu)", baseWorld, baseObjects, size);
  // 0. Nothing is written from a delta that is not sound as a whole.
  TWorldDelta delta;
  std::string error;
  // Fatal on a bad delta, so the steps below index rows and columns by the delta's numbers without
  // checking them again.
  if (!DecodeWorldDelta(bytes, size, &delta, &error)) ErrorBox(kBadWorldDeltaText, error.c_str());
  size_t semanticsAt = 0;
  TWorldDelta ignored;
  // A second pass, only to learn where the attribute part begins, which DecodeWorldDelta does not
  // tell. Its result needs no look because the same bytes have just passed.
  DecodeMapParts(bytes, size, &ignored, &semanticsAt, nullptr);

  // 1-4. The base world row by row, the delta's cells in their places. A row the delta leaves
  // alone and that is stored as the writer would store it goes over as its bytes; the others
  // are decoded, changed and written again.
  CWorldFile base;
  if (!base.Open(baseWorld, "rb")) ErrorBox("Can't open %s", baseWorld);
  CWorldFileWriter writer("world.new");
  std::vector<uint8_t> stored;
  std::vector<TMapCell> row(kMapColumns);
  // The first delta cell not yet placed. With cells in rows 3, 3 and 7 it stays 0 up to row 3, is
  // 2 after it and 3 after row 7.
  size_t next = 0;
  for (int r = 0; r < kMapRows; ++r) {
    const bool readable = base.ReadRowBytes(r, stored);
    const bool changed = next < delta.cells.size() && delta.cells[next].row == r;
    // A refused packed row has written nothing, so the same row can still be added below in
    // decoded form. If the writer itself has failed, AddRow fails as well and ends the work.
    if (readable && !changed && writer.AddPackedRow(stored.data(), stored.size())) continue;
    // A base row that cannot be read comes back as empty cells, and the delta's cells are still
    // laid over it.
    base.ReadRow(r, row.data());
    for (; next < delta.cells.size() && delta.cells[next].row == r; ++next)
      row[delta.cells[next].column] = delta.cells[next].cell;
    if (!writer.AddRow(row.data())) ErrorBox("Can't open world.new");
  }
  if (!writer.Commit()) ErrorBox("Can't open world.new");
  // 5. The extra objects as they stand in the delta.
  if (!WriteExtraObjectFile("modify.new", delta.extras)) ErrorBox("Can't open modify.new");
  // 6. The attribute file and its free list.
  CreateExternalObjectInfoFromDelta(baseObjects, bytes + semanticsAt, size - semanticsAt);
}
