// Fuzzes the joining client's use of a world delta: any bytes applied to a base world and
// base attribute file. A delta that is not sound as a whole writes nothing (the fatal box);
// one that is applied gives "world.new" with the delta's cells in their places and the base's
// cells elsewhere, "modify.new" with the delta's extra objects, and "objects.new" with a
// record for each of the delta's and "extfree.new" with its free list.
#include <strings.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"
#include "world/world_delta.h"
#include "world/world_file.h"

namespace {

using fuzzsupport::Require;

const char* const kWritten[] = {"world.new", "modify.new", "objects.new", "extfree.new"};

// The files of kWritten the folder holds, found in one look at the folder.
std::vector<std::string> WrittenFiles() {
  std::vector<std::string> found;
  for (const std::string& file : plat::ListFolder("."))
    for (const char* name : kWritten)
      if (strcasecmp(file.c_str(), name) == 0) found.push_back(file);
  return found;
}

// The base world: floor 3 everywhere, one entry in cell (2, 1); three base records.
void MakeBase() {
  CWorldFileWriter writer("world.org");
  std::vector<TMapCell> row(kMapColumns);
  for (int r = 0; r < kMapRows; ++r) {
    for (TMapCell& cell : row) {
      cell = EmptyMapCell();
      cell.floor = 3;
    }
    if (r == 1) row[2].objects[row[2].count++] = PackMapObject(5, 6, 1, 0, 2, 0, false);
    Require(writer.AddRow(row.data()), "the base world row");
  }
  Require(writer.Commit(), "the base world");
  std::vector<uint8_t> records(3 * kSemanticsBytes, 0);
  Require(plat::WriteWholeFile("objects.org", records.data(), records.size()), "the base records");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  MakeBase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  for (const std::string& name : WrittenFiles()) plat::RemoveFile(name);
  TWorldDelta delta;
  std::string error;
  const bool sound = DecodeWorldDelta(data, size, &delta, &error);
  const bool applied =
      fuzzsupport::Survives([&] { ApplyWorldDelta("world.org", "objects.org", data, size); });
  if (!sound) {
    Require(!applied, "an unsound delta was applied");
    Require(WrittenFiles().empty(), "an unsound delta wrote a file");
    return 0;
  }
  if (!applied) {
    // Only a delta naming records that neither it nor the base holds is refused so.
    Require(delta.semantics.recordCount > 3, "a sound delta was refused");
    return 0;
  }
  CWorldFile world;
  Require(world.Open("world.new", "rb"), "world.new does not open");
  size_t next = 0;
  std::vector<TMapCell> row(kMapColumns);
  for (int r : {0, 1, delta.cells.empty() ? 2 : delta.cells.back().row}) {
    TWorldDamage damage;
    damage.log = false;
    world.ReadRow(r, row.data(), &damage);
    for (next = 0; next < delta.cells.size() && delta.cells[next].row < r; ++next) {
    }
    for (int column = 0; column < kMapColumns; ++column) {
      const bool changed = next < delta.cells.size() && delta.cells[next].row == r &&
                           delta.cells[next].column == column;
      if (changed) {
        Require(SameMapCell(row[size_t(column)], delta.cells[next].cell),
                "a delta cell not in its place");
        ++next;
      } else {
        Require(
            row[size_t(column)].floor == 3 && row[size_t(column)].count == (r == 1 && column == 2),
            "a base cell changed");
      }
    }
  }
  std::vector<uint8_t> bytes;
  Require(plat::ReadWholeFile("modify.new", bytes) && bytes == EncodeExtraObjects(delta.extras),
          "modify.new is not the delta's extra objects");
  Require(plat::ReadWholeFile("objects.new", bytes) &&
              bytes.size() == size_t(delta.semantics.recordCount) * kSemanticsBytes,
          "objects.new is not a record for each of the delta's");
  Require(plat::ReadWholeFile("extfree.new", bytes) &&
              bytes.size() == 4 + 4 * delta.semantics.freeList.size(),
          "extfree.new is not the delta's free list");
  return 0;
}
