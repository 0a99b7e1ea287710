// Fuzzes the world-row reader: any bytes as one stored row, as an extra-object file and, from
// 4096 bytes on, as a whole world file. Every cell read back holds at most 15 entries, every
// entry not removed has its type and record inside the limits, and what was read writes and
// reads back unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "world/world_file.h"

namespace {

using fuzzsupport::Require;

constexpr TWorldLimits kLimits = {40, 5000};

void RequireSound(const TMapCell& cell) {
  Require(cell.count <= kMaxCellObjects, "more than 15 entries");
  for (int slot = 0; slot < cell.count; ++slot) {
    const TMapObject& entry = cell.objects[slot];
    if (!entry.IsRemoved())
      Require(entry.Type() < kLimits.typeCount && entry.Record() < kLimits.recordCount,
              "entry past its table");
  }
}

bool SameCell(const TMapCell& a, const TMapCell& b) {
  return a.count == b.count &&
         std::memcmp(&a, &b, kCellHeadBytes + size_t(a.count) * kMapObjectBytes) == 0;
}

// Rows of cells for the decoded rows, made once: every decode fills all 512 cells.
std::vector<TMapCell>& RowCells(int which) {
  static std::vector<TMapCell> rows[2] = {std::vector<TMapCell>(kMapColumns),
                                          std::vector<TMapCell>(kMapColumns)};
  return rows[which];
}

void FuzzRow(const uint8_t* data, size_t size) {
  std::vector<TMapCell>& cells = RowCells(0);
  TWorldDamage damage;
  damage.log = false;
  bool whole = DecodeWorldRow(data, size, 7, kLimits, cells.data(), &damage);
  Require(whole == (damage.count == 0), "a refusal not counted");
  for (const TMapCell& cell : cells) RequireSound(cell);

  std::vector<uint8_t> row;
  Require(EncodeWorldRow(cells.data(), row), "a read row that cannot be written");
  std::vector<TMapCell>& again = RowCells(1);
  TWorldDamage none;
  none.log = false;
  Require(DecodeWorldRow(row.data(), row.size(), 7, kLimits, again.data(), &none),
          "a written row refused");
  for (int column = 0; column < kMapColumns; ++column)
    Require(SameCell(cells[size_t(column)], again[size_t(column)]), "a cell changed by writing");
}

void FuzzExtraObjects(const uint8_t* data, size_t size) {
  TWorldDamage damage;
  damage.log = false;
  std::vector<TMapExtraObject> list = DecodeExtraObjects(data, size, kLimits, &damage);
  Require(list.size() * kExtraObjectBytes + 4 <= size || list.empty(),
          "entries that are not there");
  for (const TMapExtraObject& entry : list) {
    if (entry.cell == -1) continue;
    Require(entry.cell >= 0 && entry.cell < kMapCellCount, "an extra object off the map");
    TMapObject words{entry.position, entry.shape};
    Require(words.Type() < kLimits.typeCount && words.Record() < kLimits.recordCount,
            "extra object past its table");
  }
  std::vector<uint8_t> bytes = EncodeExtraObjects(list);
  TWorldDamage none;
  none.log = false;
  std::vector<TMapExtraObject> again =
      DecodeExtraObjects(bytes.data(), bytes.size(), kLimits, &none);
  Require(none.count == 0 && again.size() == list.size(), "extra objects changed by writing");
}

void FuzzWorldFile(const uint8_t* data, size_t size) {
  static const std::string name = fuzzsupport::ScratchPath("world.000");
  fuzzsupport::PutFile(name, data, size);
  CWorldFile world;
  Require(world.Open(name.c_str(), "rb+"), "a file with an index that does not open");
  world.SetLimits(kLimits);
  std::vector<TMapCell>& cells = RowCells(0);
  int decoded = 0;
  for (int row = 0; row < kMapRows; ++row) {
    if (!world.IsRowSound(row)) continue;
    Require(world.RowStart(row) >= uint32_t(kRowIndexBytes) && world.RowStart(row + 1) <= size,
            "a row outside");
    // Every row's place is checked; a few rows are decoded, so each run stays short.
    if (++decoded > 12) continue;
    TWorldDamage damage;
    damage.log = false;
    world.ReadRow(row, cells.data(), &damage);
    for (int column = 0; column < kMapColumns; ++column) {
      RequireSound(cells[size_t(column)]);
      // A cell read whole can be written back in place; the file keeps its size.
      TMapCell cell;
      if (decoded <= 4 && column % 97 == 0 && world.ReadCell(column, row, &cell)) {
        Require(SameCell(cell, cells[size_t(column)]), "a cell read two ways differs");
        Require(world.WriteCell(column, row, cell), "a whole cell refused in place");
      }
    }
  }
  Require(plat::FileExists(name) && size_t(world.RowStart(kMapRows)) == size,
          "the file changed size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  FuzzRow(data, size);
  FuzzExtraObjects(data, size);
  if (size >= size_t(kRowIndexBytes)) FuzzWorldFile(data, size);
  return 0;
}
