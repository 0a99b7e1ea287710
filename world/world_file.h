// The world file "world.000" and the extra-object file "modify.000": world coordinates, the
// cell record and the two words of a placed object, read and written field by field, with
// every offset and count of a file checked before it is used.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

// World coordinates: x 0-32767, y 0-65535 pixels; map cells are 64 x 64 pixels.
constexpr int kCellPixels = 64;
constexpr int kMapColumns = 512;
constexpr int kMapRows = 1024;
constexpr int kMapCellCount = kMapColumns * kMapRows;
constexpr int kMaxHeight = 1023;

inline int CellColumnOf(int x) { return x / kCellPixels; }
inline int CellRowOf(int y) { return y / kCellPixels; }
inline int CellNumber(int column, int row) { return row * kMapColumns + column; }
inline bool IsMapCell(int column, int row) {
  return column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows;
}

// The stored layout: a row index of 1024 u32, then the rows; a row is 512 u16 cell offsets
// (relative to the end of that table), then the cell records.
constexpr int kRowIndexBytes = kMapRows * 4;
constexpr int kRowTableBytes = kMapColumns * 2;
constexpr int kCellHeadBytes = 8;
constexpr int kMapObjectBytes = 8;
constexpr int kExtraObjectBytes = 12;
// A record holds at most 15 objects: 8 + 15 x 8 = 128 bytes, one cell slot in memory.
constexpr int kMaxCellObjects = 15;
constexpr int kCellSlotBytes = kCellHeadBytes + kMaxCellObjects * kMapObjectBytes;

// Cell flags.
enum : uint8_t {
  kCellFloorHidden = 0x01,  // picture 0 of list 2 takes the floor's place, the second laid over it
  kCellTileOption = 0x02,   // handed to the tile renderer
  kCellAlwaysLit = 0x04,    // drawn lit whatever the fog
  kCellDaylight = 0x08,     // the time-of-day light applies
};

// Object flags: bits of the shape word.
enum : uint32_t {
  kMapObjectWalkThrough = 1u << 24,
  kMapObjectRoof = 1u << 26,
  kMapObjectMove = 1u << 27,
  kMapObjectPartlyBlocks = 1u << 28,
  kMapObjectRemoved = 1u << 29,  // the entry is a free slot
  kMapObjectBreakable = 1u << 30,
};
// The flags that mirror attribute bits of the object's semantics mask.
constexpr uint32_t kMapObjectMirroredFlags = kMapObjectWalkThrough | kMapObjectRoof |
                                             kMapObjectMove | kMapObjectPartlyBlocks |
                                             kMapObjectBreakable;

// The fields' limits: 20 bits of record number, 14 bits of type.
constexpr int kMaxRecordNumbers = 1 << 20;
constexpr int kMaxTypeNumbers = 1 << 14;

// A placed object: position word (bits 0-5 x, 6-11 y inside the cell, 12-31 semantics record
// number) and shape word (bits 0-9 z, 10-23 type, 24-31 flags).
struct TMapObject {
  uint32_t position;
  uint32_t shape;

  int X() const { return position & 63; }
  int Y() const { return (position >> 6) & 63; }
  int Record() const { return static_cast<int>(position >> 12); }
  int Z() const { return shape & 1023; }
  int Type() const { return (shape >> 10) & 0x3FFF; }
  uint32_t Flags() const { return shape & 0xFF000000u; }
  bool IsRemoved() const { return (shape & kMapObjectRemoved) != 0; }
};

// The position word; x and y are taken modulo 64.
uint32_t PackPositionWord(int x, int y, int record);
// The shape word; z is kept to 0-1023 and only the given flag bits are kept.
uint32_t PackShapeWord(int z, int type, uint32_t flags);
// The object flags mirrored from a semantics mask (bits 24, 7, 18, 28, 22 to flags 24, 26,
// 27, 28, 30), and back: the mask with those five bits replaced by the flags' values.
uint32_t ShapeFlagsFromMask(uint32_t mask);
uint32_t MaskWithShapeFlags(uint32_t mask, uint32_t shape);
// The two words of a live object: its world position, its 16.16 height (integer part, 1023
// at most), its type and mask; `removed` writes the entry as a free slot.
TMapObject PackMapObject(int x, int y, int record, int32_t height, int type, uint32_t mask,
                         bool removed);

// A cell record as held in memory: the stored head, then room for 15 entries.
struct TMapCell {
  int16_t floor;     // picture in list 2, -1 none
  int16_t second;    // picture in list 2, -1 none
  int16_t blocking;  // non-zero blocks walking
  uint8_t count;     // entries used, at most 15
  uint8_t flags;     // kCellFloorHidden ...
  TMapObject objects[kMaxCellObjects];
};
static_assert(sizeof(TMapCell) == kCellSlotBytes, "one cell slot in memory");

// A cell with no pictures, no blocking, no objects.
TMapCell EmptyMapCell();

// An object kept outside its cell's record: the cell number (-1 a free entry) and its words.
struct TMapExtraObject {
  int32_t cell;
  uint32_t position;
  uint32_t shape;
};

// What a reader accepts: type numbers below the type table's size, record numbers below the
// semantics file's.
struct TWorldLimits {
  int typeCount = kMaxTypeNumbers;
  int recordCount = kMaxRecordNumbers;
};

// The damage found in a file: how many places were refused, the first of them, and each
// place written to the debug log as it is found (when logging is asked for; the first 256).
struct TWorldDamage {
  int count = 0;
  std::string first;  // "row 3, column 7: ..." of the first place
  bool log = true;

  void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The one notice for a damaged file: its name, the first place and the number of places.
  void Notify(const char* fileName) const;
};

// The columns of a stored row whose records overlap another record of the row (records that
// lie inside the row and hold at most 15 entries; the others are refused by themselves).
using TRowOverlaps = std::bitset<kMapColumns>;
TRowOverlaps FindOverlappingRecords(const uint8_t* row, size_t rowSize);

// Decodes cell `column` of a stored row (the row's bytes from its index entry to the next).
// Refused, and reported to `damage` (may be null): a record whose head or entries lie outside
// the row, that holds more than 15 entries or that overlaps another record of the row (the
// cell then has its head, when that lies inside the row, and no entries), and entries whose
// type or record number is past its table (each marked removed, keeping its slot). -> false
// when anything was refused. `overlaps`, when given, is FindOverlappingRecords of the row.
bool DecodeRowCell(const uint8_t* row, size_t rowSize, int rowNumber, int column,
                   const TWorldLimits& limits, TMapCell* cell, TWorldDamage* damage,
                   const TRowOverlaps* overlaps = nullptr);
// Every cell of a stored row, as DecodeRowCell; a row too short for its offset table is
// wholly refused (empty cells). -> false when anything was refused.
bool DecodeWorldRow(const uint8_t* row, size_t rowSize, int rowNumber, const TWorldLimits& limits,
                    TMapCell* cells, TWorldDamage* damage);
// Appends the stored record (8 + 8 n bytes). -> false, nothing appended, for a count above 15.
bool EncodeCellRecord(const TMapCell& cell, std::vector<uint8_t>& out);
// Appends a stored row of 512 cells: the offset table, then the records packed in column
// order. -> false, nothing appended, when a cell holds more than 15 entries.
bool EncodeWorldRow(const TMapCell* cells, std::vector<uint8_t>& out);
// The number of entries of a stored row laid out exactly as EncodeWorldRow writes it (each
// offset where the record before it ends, records of at most 15 entries, nothing after the
// last), else -1. Such a row decoded without limits encodes to the same bytes, so it can be
// copied as it stands.
int PackedRowEntries(const uint8_t* row, size_t rowSize);

// The row index: 1024 row starts as u32, into `out` (4096 bytes).
void EncodeRowIndex(const uint32_t* rowStarts, uint8_t* out);
// A whole world file in memory, laid out as CWorldFileWriter writes it: `fillRow` is called
// for rows 0 to 1023 with 512 empty cells to fill. -> false, `out` empty, when a cell holds
// more than 15 entries.
bool EncodeWorldFile(const std::function<void(int row, TMapCell* cells)>& fillRow,
                     std::vector<uint8_t>& out);

// An open world file: its row index (1024 entries and the file size as a 1025th) and reads
// and in-place writes of rows and cells. Rows whose index entries lie outside the file or
// before the index, or run backwards, are refused as a whole: they read as empty cells and
// are never written.
class CWorldFile {
 public:
  CWorldFile() = default;
  ~CWorldFile();
  CWorldFile(const CWorldFile&) = delete;
  CWorldFile& operator=(const CWorldFile&) = delete;

  // Opens the file ("rb+" to change it in place) and reads its index. False when it cannot
  // be opened or is shorter than its index.
  bool Open(const char* fileName, const char* mode = "rb+");
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

  void SetLimits(const TWorldLimits& limits) { limits_ = limits; }
  const TWorldLimits& Limits() const { return limits_; }

  // The index entry of a row (row 1024 = the file size) and the row's length in bytes.
  uint32_t RowStart(int row) const { return index_[row]; }
  uint32_t RowSize(int row) const { return index_[row + 1] - index_[row]; }
  bool IsRowSound(int row) const { return sound_[row]; }

  // The stored bytes of a row; empty for a refused row. False when refused or unreadable.
  bool ReadRowBytes(int row, std::vector<uint8_t>& bytes);
  // A row decoded into 512 cells (damage refused as DecodeWorldRow does, reported to
  // `damage` when given).
  bool ReadRow(int row, TMapCell* cells, TWorldDamage* damage = nullptr);
  // One cell from the file. False, and an empty cell, when the place is refused.
  bool ReadCell(int column, int row, TMapCell* cell, TWorldDamage* damage = nullptr);
  // Writes a record at its place in the file. Refused (false, nothing written) when the
  // record in the file is damaged (overlapping another included) or holds another count: a
  // record never changes size.
  bool WriteCell(int column, int row, const TMapCell& cell);

  // Reads the whole file: every refused place is written to the debug log ("debug.lst") and,
  // when there is any, one notice names the file, the first place and their number.
  TWorldDamage CheckWorld();

 private:
  // The place of a cell's stored record and its stored count; false when it lies outside its row.
  bool LocateCell(int column, int row, uint32_t* at, int* count);
  bool ReadAt(uint32_t at, void* bytes, size_t size);

  FILE* file_ = nullptr;
  // Where the file stands after the last read, -1 when not known: rows read in order need no seek.
  long position_ = -1;
  std::string name_;
  uint32_t index_[kMapRows + 1] = {};
  bool sound_[kMapRows] = {};
  TWorldLimits limits_;
};

// Writes a new world file through a temporary file: the index is filled in and the file put
// in place only by Commit, after all 1024 rows; until then the previous file stays.
class CWorldFileWriter {
 public:
  explicit CWorldFileWriter(const char* fileName);
  CWorldFileWriter(const CWorldFileWriter&) = delete;
  CWorldFileWriter& operator=(const CWorldFileWriter&) = delete;

  // Appends the next row. False when a cell holds more than 15 entries (nothing written) or
  // the file cannot be written.
  bool AddRow(const TMapCell* cells);
  // Appends a stored row as it stands: the bytes EncodeWorldRow wrote for its cells. False,
  // nothing written, when the row is not laid out so (PackedRowEntries) or the file cannot be
  // written.
  bool AddPackedRow(const uint8_t* row, size_t rowSize);
  int RowsWritten() const { return rows_; }
  // The number of entries written (the sum of the cells' counts).
  int ObjectsWritten() const { return objects_; }
  // Writes the index and renames the file over the target. False when fewer than 1024 rows
  // were added or a write failed; the target is then unchanged.
  bool Commit();

 private:
  bool Append(const uint8_t* row, size_t rowSize, int entries);

  plat::SafeFileWriter writer_;
  int rows_ = 0;
  int objects_ = 0;
  bool failed_ = false;
  uint32_t index_[kMapRows] = {};
};

// "modify.000" / "modify.new": i32 count, then count 12-byte extra-object entries.
std::vector<uint8_t> EncodeExtraObjects(const std::vector<TMapExtraObject>& list);
// Decodes the entries; a count of 0 or less gives an empty list. Entries past the end of the
// bytes are not there (the count is cut to what the bytes hold); entries whose cell is
// outside the map or whose type or record number is past its table are refused as free
// entries (cell -1, keeping their places). Each refusal is reported to `damage`.
std::vector<TMapExtraObject> DecodeExtraObjects(const uint8_t* bytes, size_t size,
                                                const TWorldLimits& limits, TWorldDamage* damage);
// Reads such a file: a missing file gives an empty list (true); damage as DecodeExtraObjects,
// with the one notice of CWorldFile::CheckWorld.
bool ReadExtraObjectFile(const char* fileName, const TWorldLimits& limits,
                         std::vector<TMapExtraObject>& list);
// Writes the list as a whole new file (temporary file and rename). False when it cannot.
bool WriteExtraObjectFile(const char* fileName, const std::vector<TMapExtraObject>& list);
