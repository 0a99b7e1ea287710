// Stored rows of a world file as the writer lays them out and in the other ways a file may hold
// them (records out of order, gaps, shared or damaged records), for the tests of rows copied as
// their bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/little_endian.h"
#include "world/world_file.h"

namespace testsupport {

// 512 cells of a row: the given number of random cells (pictures, flags, up to 15 entries, some
// removed), the others empty; entries in use name records below `records`.
inline std::vector<TMapCell> RandomRowCells(std::mt19937& random, int filled, int records) {
  std::vector<TMapCell> cells(kMapColumns, EmptyMapCell());
  auto below = [&](int n) { return static_cast<int>(random() % uint32_t(n)); };
  for (int i = 0; i < filled; ++i) {
    TMapCell& cell = cells[size_t(below(kMapColumns))];
    cell.floor = static_cast<int16_t>(below(300) - 1);
    cell.second = static_cast<int16_t>(below(300) - 1);
    cell.blocking = static_cast<int16_t>(below(3));
    cell.flags = static_cast<uint8_t>(below(256));
    cell.count = static_cast<uint8_t>(below(kMaxCellObjects + 1));
    for (int slot = 0; slot < cell.count; ++slot) {
      const bool removed = below(4) == 0;
      cell.objects[slot] = {
          PackPositionWord(below(64), below(64), removed ? below(kMaxRecordNumbers) : below(records)),
          PackShapeWord(below(1024), below(kMaxTypeNumbers), random() | (removed ? kMapObjectRemoved : 0u))};
      if (!removed) cell.objects[slot].shape &= ~uint32_t(kMapObjectRemoved);
    }
  }
  return cells;
}

struct TStoredRow {
  const char* form;
  std::vector<uint8_t> bytes;
  bool packed;  // laid out as EncodeWorldRow lays it out
};

// The cells' row stored as the writer stores it and in seven other ways.
inline std::vector<TStoredRow> StoredRowForms(const std::vector<TMapCell>& cells) {
  std::vector<uint8_t> packed;
  EncodeWorldRow(cells.data(), packed);
  auto offset = [&](const std::vector<uint8_t>& row, int column) {
    return size_t(kRowTableBytes) + LoadLe16(row.data() + 2 * column);
  };
  // The records laid out in the given column order, `gap` zero bytes before column `gapAt`'s.
  auto laidOut = [&](bool reversed, int gapAt, size_t gap) {
    std::vector<uint8_t> row(kRowTableBytes);
    for (int i = 0; i < kMapColumns; ++i) {
      const int column = reversed ? kMapColumns - 1 - i : i;
      if (column == gapAt) row.resize(row.size() + gap);
      StoreLe16(row.data() + 2 * column, static_cast<uint16_t>(row.size() - kRowTableBytes));
      EncodeCellRecord(cells[size_t(column)], row);
    }
    return row;
  };
  std::vector<TStoredRow> forms;
  forms.push_back({"as the writer stores it", packed, true});
  forms.push_back({"records in reverse column order", laidOut(true, -1, 0), false});
  forms.push_back({"a gap before a record", laidOut(false, 100, 8), false});
  std::vector<uint8_t> row = packed;
  row.insert(row.end(), {0xAB, 0xAB, 0xAB, 0xAB, 0xAB});
  forms.push_back({"bytes after the last record", row, false});
  row = packed;
  StoreLe16(row.data() + 2 * 7, LoadLe16(row.data() + 2 * 6));
  forms.push_back({"two columns sharing a record", row, false});
  row = packed;
  row[offset(row, 9) + 6] = kMaxCellObjects + 1;
  forms.push_back({"a count above 15", row, false});
  row.assign(packed.begin(), packed.begin() + 100);
  forms.push_back({"shorter than its offset table", row, false});
  row.assign(packed.begin(), packed.end() - 4);
  forms.push_back({"a record running past the row", row, false});
  return forms;
}

}  // namespace testsupport
