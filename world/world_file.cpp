// The world file and the extra-object file: stored records read and written field by field.
#include "world/world_file.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"

// x takes bits 0 to 5, y bits 6 to 11 and the record bits 12 to 31. Values too large wrap instead
// of being refused: x = 64 is stored as 0. For x = 5, y = 3, record = 2 the word is 5 + 192 + 8192
// = 8389.
uint32_t PackPositionWord(int x, int y, int record) {
  return (static_cast<uint32_t>(x) & 63) | (static_cast<uint32_t>(y) & 63) << 6 |
         (static_cast<uint32_t>(record) & 0xFFFFF) << 12;
}

uint32_t PackShapeWord(int z, int type, uint32_t flags) {
  // The height is clamped, where the type below is masked. A negative height left as it is would
  // set the upper bits and overwrite type and flags.
  if (z < 0) z = 0;
  if (z > kMaxHeight) z = kMaxHeight;
  // The height lies below bit 10, the type in bits 10 to 23 and the flags in the top byte; lower
  // bits of `flags` are dropped. Height 20 and type 3 give 20 + 3072 = 3092.
  return static_cast<uint32_t>(z) | (static_cast<uint32_t>(type) & 0x3FFF) << 10 |
         (flags & 0xFF000000u);
}

namespace {

// Semantics mask bit -> shape-word flag.
struct TMirroredBit {
  uint32_t mask;
  uint32_t flag;
};
// Read in both directions, by ShapeFlagsFromMask and MaskWithShapeFlags, so a pair added here is
// carried both ways. Each bit and each flag may stand in one pair only, or the way back would be
// ambiguous.
constexpr TMirroredBit kMirrored[] = {
    {1u << 24, kMapObjectWalkThrough},  {1u << 7, kMapObjectRoof},       {1u << 18, kMapObjectMove},
    {1u << 28, kMapObjectPartlyBlocks}, {1u << 22, kMapObjectBreakable},
};

}  // namespace

// Mask bits without a pair are lost here: a mask with bits 3 and 7 set gives kMapObjectRoof alone.
// The flags are therefore no replacement for the mask.
uint32_t ShapeFlagsFromMask(uint32_t mask) {
  uint32_t flags = 0;
  for (const TMirroredBit& bit : kMirrored)
    if (mask & bit.mask) flags |= bit.flag;
  return flags;
}

// The shape word decides the mirrored bits and the old mask keeps the others.
uint32_t MaskWithShapeFlags(uint32_t mask, uint32_t shape) {
  for (const TMirroredBit& bit : kMirrored) {
    // Cleared first, so that a flag missing from the shape word takes its bit away; setting alone
    // could only add bits.
    mask &= ~bit.mask;
    if (shape & bit.flag) mask |= bit.mask;
  }
  return mask;
}

TMapObject PackMapObject(int x, int y, int record, int32_t height, int type, uint32_t mask,
                         bool removed) {
  // The height is in 16.16 fixed point and its fraction is dropped: 0x148000, which is 20.5, gives
  // 20. A negative height stays negative here and becomes 0 in PackShapeWord.
  int z = height >> 16;
  // Removal has no bit in the semantics mask, so it is added by hand. The flag has to lie in the
  // top byte to get through PackShapeWord.
  uint32_t flags = ShapeFlagsFromMask(mask) | (removed ? uint32_t(kMapObjectRemoved) : 0u);
  return {PackPositionWord(x, y, record), PackShapeWord(z, type, flags)};
}

TMapCell EmptyMapCell() {
  TMapCell cell;
  // Clears the entry slots and padding as well, which asks that TMapCell stays a plain structure.
  // The pictures are then set to -1, since 0 would be a value of its own.
  std::memset(&cell, 0, sizeof cell);
  cell.floor = -1;
  cell.second = -1;
  return cell;
}

namespace {
// Limits the log only; the count goes on past it.
constexpr int kLoggedPlaces = 256;
}  // namespace

// `count` goes up before the tests, so the first place sees 1. That place is kept for Notify even
// when nothing is logged.
void TWorldDamage::Add(const char* format, ...) {
  ++count;
  // The log names the first places; a file damaged all over does not flood it. A place that
  // is neither the first nor logged is only counted.
  const bool logged = log && count <= kLoggedPlaces;
  if (count == 1 || logged) {
    char place[kLogLineSize];
    va_list args;
    va_start(args, format);
    // A place longer than the buffer is cut off, not refused.
    std::vsnprintf(place, sizeof place, format, args);
    va_end(args);
    if (count == 1) first = place;
    if (logged) DebugLog("Refused: %s", place);
  }
  // True for one call only, the 257th, so this closing line appears once however many places
  // follow.
  if (log && count == kLoggedPlaces + 1) DebugLog("Refused: more places, not listed");
}

// Meant to be called once, after a whole file is read, so the player gets one box and not one for
// each place. The number shown includes the places that the log leaves out.
void TWorldDamage::Notify(const char* fileName) const {
  if (count == 0) return;
  NoticeBox("%s is damaged: %d places are left out, the first at %s. The details are in debug.lst",
            fileName, count, first.c_str());
}

// --- cell records

namespace {

// Both limits are counts, so the last valid number is one less: 100 types allow 0 to 99. Removed
// entries are not excused here; DecodeRowCell asks about them first.
bool CheckEntry(const TMapObject& entry, const TWorldLimits& limits) {
  return entry.Type() < limits.typeCount && entry.Record() < limits.recordCount;
}

}  // namespace

namespace {

// A record's bytes in its row, when its head and entries lie inside the row and it holds at
// most 15 entries.
bool RecordSpan(const uint8_t* row, size_t rowSize, int column, size_t* begin, size_t* end) {
  // `begin` and `end` are set only when the result is true.
  if (rowSize < size_t(kRowTableBytes)) return false;
  // Stored offsets count from the end of the table, so offset 0 is the first byte after it.
  const size_t at = kRowTableBytes + size_t(LoadLe16(row + 2 * column));
  // The head has to lie inside the row before its count, at byte 6, may be read.
  if (at + kCellHeadBytes > rowSize) return false;
  const int count = row[at + 6];
  // One past the last byte: a record with 2 entries at offset 0 covers 8 + 16 = 24 bytes, and the
  // next may start at 24.
  const size_t past = at + kCellHeadBytes + size_t(count) * kMapObjectBytes;
  if (count > kMaxCellObjects || past > rowSize) return false;
  *begin = at;
  *end = past;
  return true;
}

}  // namespace

// Columns whose record does not lie inside the row take no part and are not marked; DecodeRowCell
// refuses those for their own reason.
TRowOverlaps FindOverlappingRecords(const uint8_t* row, size_t rowSize) {
  struct TSpan {
    size_t begin, end;
    int column;
  };
  std::array<TSpan, kMapColumns> spans;
  size_t n = 0;
  // Written rows hold their records in column order, one after the other: one pass tells.
  bool ordered = true;
  for (int column = 0; column < kMapColumns; ++column) {
    TSpan span{0, 0, column};
    if (!RecordSpan(row, rowSize, column, &span.begin, &span.end)) continue;
    // Comparing with the record just before is enough: while each starts at or after the end of
    // its predecessor, none can reach an earlier one. Records that only touch are still in order.
    ordered = ordered && (n == 0 || span.begin >= spans[n - 1].end);
    spans[n++] = span;
  }
  TRowOverlaps overlaps;
  if (ordered) return overlaps;
  std::sort(spans.begin(), spans.begin() + long(n),
            [](const TSpan& a, const TSpan& b) { return a.begin < b.begin; });
  // In order of their starts, a record overlaps one before it when it starts before the
  // furthest end so far, and one after it when the next one starts before its own end.
  size_t furthest = 0;
  // Take spans 0-40, 8-16 and 24-32. The third starts after the second has ended, but 24 is below
  // the furthest end, 40, so it is marked too. A look at neighbours alone would miss it.
  for (size_t i = 0; i < n; ++i) {
    if ((i > 0 && spans[i].begin < furthest) || (i + 1 < n && spans[i + 1].begin < spans[i].end))
      overlaps.set(size_t(spans[i].column));
    furthest = std::max(furthest, spans[i].end);
  }
  return overlaps;
}

namespace {

// Whether the record of `column` (one that lies inside its row) overlaps another record of the
// row: FindOverlappingRecords(row).test(column), found in one pass with no sorting.
bool OverlapsAnotherRecord(const uint8_t* row, size_t rowSize, int column) {
  size_t begin = 0, end = 0;
  // A record outside its row gives false, which does not mean it is sound; callers test the bounds
  // first.
  if (!RecordSpan(row, rowSize, column, &begin, &end)) return false;
  for (int other = 0; other < kMapColumns; ++other) {
    size_t otherBegin = 0, otherEnd = 0;
    // Ends are exclusive, so 0-24 and 24-32 do not overlap.
    if (other != column && RecordSpan(row, rowSize, other, &otherBegin, &otherEnd) &&
        otherBegin < end && begin < otherEnd)
      return true;
  }
  return false;
}

}  // namespace

bool DecodeRowCell(const uint8_t* row, size_t rowSize, int rowNumber, int column,
                   const TWorldLimits& limits, TMapCell* cell, TWorldDamage* damage,
                   const TRowOverlaps* overlaps) {
  *cell = EmptyMapCell();
  if (rowSize < size_t(kRowTableBytes)) {
    if (damage)
      damage->Add("row %d, column %d: the row is shorter than its offset table", rowNumber, column);
    return false;
  }
  size_t at = kRowTableBytes + size_t(LoadLe16(row + 2 * column));
  if (at + kCellHeadBytes > rowSize) {
    if (damage)
      damage->Add("row %d, column %d: the record lies outside its row", rowNumber, column);
    return false;
  }
  const uint8_t* head = row + at;
  // The head is taken before the entries are judged. A cell refused below keeps its pictures,
  // blocking word and flags, but its count stays 0.
  cell->floor = static_cast<int16_t>(LoadLe16(head));
  cell->second = static_cast<int16_t>(LoadLe16(head + 2));
  cell->blocking = static_cast<int16_t>(LoadLe16(head + 4));
  cell->flags = head[7];
  int count = head[6];
  if (count > kMaxCellObjects) {
    if (damage)
      damage->Add("row %d, column %d: %d objects in one record", rowNumber, column, count);
    return false;
  }
  if (at + kCellHeadBytes + size_t(count) * kMapObjectBytes > rowSize) {
    if (damage) damage->Add("row %d, column %d: the objects run past the row", rowNumber, column);
    return false;
  }
  // Two cells sharing bytes would share their entries: a change of one would change the other.
  if (overlaps ? overlaps->test(size_t(column)) : OverlapsAnotherRecord(row, rowSize, column)) {
    if (damage)
      damage->Add("row %d, column %d: the record overlaps another record of its row", rowNumber,
                  column);
    return false;
  }
  // Set only after all the checks on the record as a whole, so each earlier return leaves a cell
  // without entries.
  cell->count = static_cast<uint8_t>(count);
  bool whole = true;
  for (int slot = 0; slot < count; ++slot) {
    TMapObject& entry = cell->objects[slot];
    entry.position = LoadLe32(head + kCellHeadBytes + slot * kMapObjectBytes);
    entry.shape = LoadLe32(head + kCellHeadBytes + slot * kMapObjectBytes + 4);
    // Removed entries are kept without a check, since their type and record are no longer used.
    if (entry.IsRemoved() || CheckEntry(entry, limits)) continue;
    if (damage)
      damage->Add("row %d, column %d, slot %d: type %d or record %d is past its table", rowNumber,
                  column, slot, entry.Type(), entry.Record());
    // A bad entry is marked removed and not taken out: the slots after it keep their numbers, and
    // the count still equals the stored one, which WriteCell requires.
    entry.shape |= kMapObjectRemoved;
    whole = false;
  }
  // False also for a cell with only some bad entries; its other entries can still be used.
  return whole;
}

bool DecodeWorldRow(const uint8_t* row, size_t rowSize, int rowNumber, const TWorldLimits& limits,
                    TMapCell* cells, TWorldDamage* damage) {
  if (rowSize < size_t(kRowTableBytes)) {
    // The caller's cells are all set even on failure. The short row is reported once here, where a
    // call of DecodeRowCell for each column would report it for every one.
    for (int column = 0; column < kMapColumns; ++column) cells[column] = EmptyMapCell();
    if (damage) damage->Add("row %d: the row is shorter than its offset table", rowNumber);
    return false;
  }
  // Found once for the whole row and handed down, so that DecodeRowCell does not search all the
  // columns again for each cell.
  const TRowOverlaps overlaps = FindOverlappingRecords(row, rowSize);
  // In the loop below the decoding stands before the `&&`, so a damaged column does not keep the
  // later ones from being decoded.
  bool whole = true;
  for (int column = 0; column < kMapColumns; ++column)
    whole =
        DecodeRowCell(row, rowSize, rowNumber, column, limits, &cells[column], damage, &overlaps) &&
        whole;
  return whole;
}

// Appends to `out`. A refused cell leaves `out` as it was.
bool EncodeCellRecord(const TMapCell& cell, std::vector<uint8_t>& out) {
  if (cell.count > kMaxCellObjects) return false;
  size_t at = out.size();
  out.resize(at + kCellHeadBytes + size_t(cell.count) * kMapObjectBytes);
  // Taken only after the resize, which may move the buffer.
  uint8_t* head = out.data() + at;
  StoreLe16(head, static_cast<uint16_t>(cell.floor));
  StoreLe16(head + 2, static_cast<uint16_t>(cell.second));
  StoreLe16(head + 4, static_cast<uint16_t>(cell.blocking));
  head[6] = cell.count;
  head[7] = cell.flags;
  for (int slot = 0; slot < cell.count; ++slot) {
    StoreLe32(head + kCellHeadBytes + slot * kMapObjectBytes, cell.objects[slot].position);
    StoreLe32(head + kCellHeadBytes + slot * kMapObjectBytes + 4, cell.objects[slot].shape);
  }
  return true;
}

bool EncodeWorldRow(const TMapCell* cells, std::vector<uint8_t>& out) {
  // All counts are checked before anything is appended, so a refusal leaves no half row in `out`.
  for (int column = 0; column < kMapColumns; ++column)
    if (cells[column].count > kMaxCellObjects) return false;
  // `out` may already hold earlier rows, as it does in EncodeWorldFile; the row's offsets are
  // counted from its own table.
  size_t start = out.size();
  out.resize(start + kRowTableBytes);
  for (int column = 0; column < kMapColumns; ++column) {
    // At most 512 x 128 bytes of records: every offset fits 16 bits.
    size_t offset = out.size() - start - kRowTableBytes;
    // With counts 0, 2 and 1 the first offsets are 0, 8 and 32. The address is worked out anew for
    // each column because EncodeCellRecord can move the buffer.
    StoreLe16(out.data() + start + 2 * column, static_cast<uint16_t>(offset));
    EncodeCellRecord(cells[column], out);
  }
  return true;
}

// Returns the number of entries, removed ones included, or -1 when the row is not laid out as
// EncodeWorldRow would do it. 0 is a good row without objects, so callers test for a negative
// result.
int PackedRowEntries(const uint8_t* row, size_t rowSize) {
  if (rowSize < size_t(kRowTableBytes)) return -1;
  // The offset table the writer gives records laid one after the other from the table's end,
  // made from the counts found where the records would be, is then compared with the row's own
  // in one go. Counts are checked together afterwards: a count above 15 sets a bit above them.
  static_assert((kMaxCellObjects & (kMaxCellObjects + 1)) == 0, "a count's limit is all ones");
  uint8_t table[kRowTableBytes];
  size_t next = kRowTableBytes;
  int counts = 0;
  int entries = 0;
  for (int column = 0; column < kMapColumns; ++column) {
    // Keeps the read of the count inside the row, even when an earlier count was nonsense and
    // threw `next` far ahead.
    if (next + kCellHeadBytes > rowSize) return -1;
    // Below 65536 while every count so far is at most 15; a larger count refuses the row.
    StoreLe16(table + 2 * column, static_cast<uint16_t>(next - kRowTableBytes));
    const int count = row[next + 6];
    counts |= count;
    entries += count;
    next += kCellHeadBytes + size_t(count) * kMapObjectBytes;
  }
  // Counts 15 and 16 join to 31, which leaves 16 outside the limit's bits. The size has to match
  // exactly, so a row with spare bytes at its end is refused too.
  if ((counts & ~kMaxCellObjects) != 0 || next != rowSize ||
      std::memcmp(table, row, kRowTableBytes) != 0)
    return -1;
  return entries;
}

// --- the open world file

CWorldFile::~CWorldFile() { Close(); }

// Damaged row entries do not make this fail: they are marked in `sound_` and refused row by row,
// so the rest of the file stays readable.
bool CWorldFile::Open(const char* fileName, const char* mode) {
  Close();
  file_ = plat::OpenFile(fileName, mode);
  if (!file_) return false;
  name_ = fileName;
  long size = plat::FileSize(file_);
  uint8_t index[kRowIndexBytes];
  if (size < kRowIndexBytes || !ReadAt(0, index, sizeof index)) {
    Close();
    return false;
  }
  // Offsets are 32 bits: a file that passes 4 GB keeps its rows to the first 4 GB.
  index_[kMapRows] = size > long(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(size);
  for (int row = 0; row < kMapRows; ++row) index_[row] = LoadLe32(index + 4 * row);
  // A row runs from its entry to the next one; both must lie between the index and the end of
  // the file, in order. An entry outside refuses the rows on both sides of it.
  const uint32_t fileEnd = index_[kMapRows];
  auto inside = [fileEnd](uint32_t at) { return at >= uint32_t(kRowIndexBytes) && at <= fileEnd; };
  // Two equal entries pass and give a row of no bytes; decoding then refuses it as shorter than
  // its offset table.
  for (int row = 0; row < kMapRows; ++row)
    sound_[row] = inside(index_[row]) && inside(index_[row + 1]) && index_[row + 1] >= index_[row];
  return true;
}

// May be called on a file that is not open, as Open and the destructor do. The index keeps its old
// values, so readers have to test `file_` first.
void CWorldFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  position_ = -1;
  name_.clear();
}

bool CWorldFile::ReadAt(uint32_t at, void* bytes, size_t size) {
  if (!file_) return false;
  // Reading on from where the last read ended needs no seek, which is the usual case when rows are
  // read in order.
  const bool placed = position_ == long(at) || std::fseek(file_, long(at), SEEK_SET) == 0;
  // Forgotten before the read, so that after a failed or short one the next call seeks again and
  // does not trust an old position.
  position_ = -1;
  if (!placed || (size > 0 && std::fread(bytes, 1, size, file_) != size)) return false;
  position_ = long(at) + long(size);
  return true;
}

bool CWorldFile::ReadRowBytes(int row, std::vector<uint8_t>& bytes) {
  // Left empty on every failure, so no caller sees part of a row.
  bytes.clear();
  if (row < 0 || row >= kMapRows || !file_ || !sound_[row]) return false;
  bytes.resize(RowSize(row));
  if (!ReadAt(index_[row], bytes.data(), bytes.size())) {
    bytes.clear();
    return false;
  }
  return true;
}

bool CWorldFile::ReadRow(int row, TMapCell* cells, TWorldDamage* damage) {
  std::vector<uint8_t> bytes;
  if (!ReadRowBytes(row, bytes)) {
    // The cells are set to empty ones, so a caller that ignores the result still has a full row to
    // work with.
    for (int column = 0; column < kMapColumns; ++column) cells[column] = EmptyMapCell();
    if (damage && row >= 0 && row < kMapRows)
      damage->Add("row %d: the row lies outside the file", row);
    return false;
  }
  return DecodeWorldRow(bytes.data(), bytes.size(), row, limits_, cells, damage);
}

// Finds the place of a cell's record in the file for writing. An overlapping record is refused,
// because writing it would change another cell as well. `at` and `count` are set only on success.
bool CWorldFile::LocateCell(int column, int row, uint32_t* at, int* count) {
  std::vector<uint8_t> bytes;
  if (!IsMapCell(column, row) || !ReadRowBytes(row, bytes)) return false;
  size_t begin = 0, end = 0;
  if (!RecordSpan(bytes.data(), bytes.size(), column, &begin, &end) ||
      OverlapsAnotherRecord(bytes.data(), bytes.size(), column))
    return false;
  *at = index_[row] + static_cast<uint32_t>(begin);
  *count = bytes[begin + 6];
  return true;
}

bool CWorldFile::ReadCell(int column, int row, TMapCell* cell, TWorldDamage* damage) {
  // Through the whole row, so a cell reads exactly as it does in its row.
  std::vector<uint8_t> bytes;
  if (!IsMapCell(column, row) || !ReadRowBytes(row, bytes)) {
    *cell = EmptyMapCell();
    // A cell outside the map is the caller's mistake and not damage to the file, so it is not
    // reported.
    if (damage && IsMapCell(column, row)) damage->Add("row %d: the row lies outside the file", row);
    return false;
  }
  // No overlaps are handed over, so DecodeRowCell looks for them for this one column alone.
  return DecodeRowCell(bytes.data(), bytes.size(), row, column, limits_, cell, damage);
}

bool CWorldFile::WriteCell(int column, int row, const TMapCell& cell) {
  uint32_t at = 0;
  int count = 0;
  // The record is written over in place and has to keep its length, so the count must equal the
  // stored one: entries can be changed or marked removed, but not added or dropped.
  if (!LocateCell(column, row, &at, &count) || count != cell.count) return false;
  std::vector<uint8_t> record;
  // Cannot refuse here: LocateCell accepts at most 15 entries and the cell's count is the same.
  EncodeCellRecord(cell, record);
  // The write moves the file position, so the next ReadAt has to seek. C also asks for a seek or
  // flush between reading and writing one stream.
  position_ = -1;
  if (std::fseek(file_, long(at), SEEK_SET) != 0) return false;
  bool written = std::fwrite(record.data(), 1, record.size(), file_) == record.size();
  // Flushed at once, so an error that shows only when the buffer is written out is reported for
  // this cell.
  return std::fflush(file_) == 0 && written;
}

TWorldDamage CWorldFile::CheckWorld() {
  TWorldDamage damage;
  std::vector<TMapCell> cells(kMapColumns);
  // One damage record gathers all rows, and the decoded cells are overwritten by the next row;
  // only the report is wanted.
  for (int row = 0; row < kMapRows; ++row) ReadRow(row, cells.data(), &damage);
  damage.Notify(name_.c_str());
  return damage;
}

// --- writing a new world file

void EncodeRowIndex(const uint32_t* rowStarts, uint8_t* out) {
  for (int row = 0; row < kMapRows; ++row) StoreLe32(out + 4 * row, rowStarts[row]);
}

bool EncodeWorldFile(const std::function<void(int row, TMapCell* cells)>& fillRow,
                     std::vector<uint8_t>& out) {
  // Room for the row index, which can be filled in only when all the rows have their places.
  out.assign(kRowIndexBytes, 0);
  std::vector<uint32_t> starts(kMapRows);
  std::vector<TMapCell> cells(kMapColumns);
  for (int row = 0; row < kMapRows; ++row) {
    // `fillRow` starts from empty cells, so it needs to set only the columns that hold something.
    std::fill(cells.begin(), cells.end(), EmptyMapCell());
    fillRow(row, cells.data());
    starts[size_t(row)] = static_cast<uint32_t>(out.size());
    if (!EncodeWorldRow(cells.data(), out)) {
      // A partly built file is not handed back.
      out.clear();
      return false;
    }
  }
  EncodeRowIndex(starts.data(), out.data());
  return true;
}

CWorldFileWriter::CWorldFileWriter(const char* fileName) : writer_(fileName) {
  // Keeps the index's place at the start of the file until Commit writes the real one there.
  uint8_t placeholder[kRowIndexBytes] = {};
  // A constructor has no result, so a failure is held here and shows in the next AddRow,
  // AddPackedRow or Commit.
  failed_ = !writer_.Write(placeholder, sizeof placeholder);
}

bool CWorldFileWriter::AddRow(const TMapCell* cells) {
  if (failed_ || rows_ >= kMapRows) return false;
  std::vector<uint8_t> bytes;
  // A cell with too many entries refuses this row without marking the writer as failed. No row is
  // counted, so it has to be added again in a good form before Commit can succeed.
  if (!EncodeWorldRow(cells, bytes)) return false;
  int entries = 0;
  for (int column = 0; column < kMapColumns; ++column) entries += cells[column].count;
  return Append(bytes.data(), bytes.size(), entries);
}

// Copies a stored row as it is, provided it has the writer's own layout. A refusal for its layout
// writes nothing and leaves the writer usable for AddRow.
bool CWorldFileWriter::AddPackedRow(const uint8_t* row, size_t rowSize) {
  if (failed_ || rows_ >= kMapRows) return false;
  const int entries = PackedRowEntries(row, rowSize);
  return entries >= 0 && Append(row, rowSize, entries);
}

bool CWorldFileWriter::Append(const uint8_t* row, size_t rowSize, int entries) {
  long at = std::ftell(writer_.File());
  // Row starts are stored in 32 bits. The limit is lowered by the row's size, so the end of the
  // row has to fit as well.
  if (at < 0 || at > long(UINT32_MAX) - long(rowSize) || !writer_.Write(row, rowSize)) {
    // Stays set: part of the row may be in the file already, and rows added after it would not
    // begin where the last one should end.
    failed_ = true;
    return false;
  }
  index_[rows_++] = static_cast<uint32_t>(at);
  objects_ += entries;
  return true;
}

bool CWorldFileWriter::Commit() {
  // Exactly kMapRows rows are needed, since an index with missing rows would hold entries that
  // point at nothing.
  if (failed_ || rows_ != kMapRows) {
    writer_.Abandon();
    return false;
  }
  uint8_t index[kRowIndexBytes];
  EncodeRowIndex(index_, index);
  // Back to the start, over the placeholder. This has to follow the last Append, which takes a
  // row's place from the file position.
  if (std::fseek(writer_.File(), 0, SEEK_SET) != 0 || !writer_.Write(index, sizeof index)) {
    writer_.Abandon();
    return false;
  }
  return writer_.Commit();
}

// --- extra objects

std::vector<uint8_t> EncodeExtraObjects(const std::vector<TMapExtraObject>& list) {
  // Two entries take 4 + 24 = 28 bytes, the second starting at byte 16. Free entries are written
  // too, so an entry's number stays the same in the file.
  std::vector<uint8_t> bytes(4 + list.size() * kExtraObjectBytes);
  StoreLe32(bytes.data(), static_cast<uint32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t* at = bytes.data() + 4 + i * kExtraObjectBytes;
    StoreLe32(at, static_cast<uint32_t>(list[i].cell));
    StoreLe32(at + 4, list[i].position);
    StoreLe32(at + 8, list[i].shape);
  }
  return bytes;
}

std::vector<TMapExtraObject> DecodeExtraObjects(const uint8_t* bytes, size_t size,
                                                const TWorldLimits& limits, TWorldDamage* damage) {
  std::vector<TMapExtraObject> list;
  if (size < 4) {
    // No bytes at all is a plain empty list; only 1 to 3 bytes count as damage.
    if (size > 0 && damage) damage->Add("the count: the file is shorter than its count");
    return list;
  }
  int32_t count = static_cast<int32_t>(LoadLe32(bytes));
  if (count <= 0) return list;
  // Whole entries the bytes can hold. With 30 bytes and a count of 5, (30 - 4) / 12 = 2, so the
  // damage is reported and the first 2 entries are kept.
  size_t held = (size - 4) / kExtraObjectBytes;
  if (size_t(count) > held) {
    if (damage) damage->Add("the count: %d entries, the file holds %zu", count, held);
    count = static_cast<int32_t>(held);
  }
  list.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* at = bytes + 4 + size_t(i) * kExtraObjectBytes;
    TMapExtraObject& entry = list[size_t(i)];
    entry.cell = static_cast<int32_t>(LoadLe32(at));
    entry.position = LoadLe32(at + 4);
    entry.shape = LoadLe32(at + 8);
    // Free entries are kept with their words unchecked.
    if (entry.cell == -1) continue;
    TMapObject words{entry.position, entry.shape};
    if (entry.cell >= 0 && entry.cell < kMapCellCount && CheckEntry(words, limits)) continue;
    if (damage)
      damage->Add("extra object %d: cell %d, type %d, record %d", i, entry.cell, words.Type(),
                  words.Record());
    // A bad entry is freed in its place and not erased, so the entries after it keep their
    // numbers.
    entry.cell = -1;
  }
  return list;
}

// A file that does not exist is an empty list and a success. False means that it exists but could
// not be read; damaged entries are shown to the player and still give true.
bool ReadExtraObjectFile(const char* fileName, const TWorldLimits& limits,
                         std::vector<TMapExtraObject>& list) {
  list.clear();
  std::vector<uint8_t> bytes;
  if (!plat::FileExists(fileName)) return true;
  if (!plat::ReadWholeFile(fileName, bytes)) return false;
  TWorldDamage damage;
  list = DecodeExtraObjects(bytes.data(), bytes.size(), limits, &damage);
  damage.Notify(fileName);
  return true;
}

bool WriteExtraObjectFile(const char* fileName, const std::vector<TMapExtraObject>& list) {
  std::vector<uint8_t> bytes = EncodeExtraObjects(list);
  return plat::WriteWholeFile(fileName, bytes.data(), bytes.size());
}
