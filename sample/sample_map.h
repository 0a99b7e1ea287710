// The sample world's map: an island of 64 x 64 cells in the upper part of the plane, water
// around it, a hut with a door, a yard before it closed by a stone wall with a gate and a
// slit, open land beyond, and the objects placed on it with their attribute records; the
// table of the world's named points (the locations and the egg) that the characters follow.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_objects.h"
#include "sample/sample_world.h"
#include "world/world_file.h"

namespace sample {

// The island's square of cells, and the water around it (that many cells on every side).
inline constexpr int kIslandColumn = 48;
inline constexpr int kIslandRow = 48;
inline constexpr int kIslandCells = 64;
inline constexpr int kIslandWater = 8;

// The floors of picture list 2, in DrawFloorTiles' order.
enum TSampleFloor : int16_t {
  kFloorEarth,
  kFloorGrass,
  kFloorCobbles,
  kFloorSand,
  kFloorWater,
  kFloorPlanks,
  kFloorFlagstones,
  kSampleFloorCount
};

struct TSamplePoint {
  int x, y;  // world pixels
};

// Where NPC 0, the party's leader, starts: on the island, in front of the hut's door.
inline constexpr TSamplePoint kSampleStart = {(kIslandColumn + 18) * 64 + 32,
                                              (kIslandRow + 16) * 64 + 32};

// The named locations of "location.000".
inline constexpr const char* kSampleLocationHut = "Hut";
inline constexpr const char* kSampleLocationLanding = "Landing";
inline constexpr const char* kSampleLocationStart = "start";

// A named point of the world: a cell of the island (columns and rows from its corner), its
// centre the point.
struct TSampleNamedPoint {
  const char* name;
  int column, row;
  int X() const { return (kIslandColumn + column) * 64 + 32; }
  int Y() const { return (kIslandRow + row) * 64 + 32; }
};
// The named points the characters follow, in the order "location.000" holds them; the
// egg's point (eggs.000) last, named "egg". "start" is kSampleStart.
const std::vector<TSampleNamedPoint>& SampleNamedPoints();
// The point of that name (ignoring case); null when none.
const TSampleNamedPoint* FindSampleNamedPoint(const char* name);
// The cells of the yard (inside its walls), where the list's guards keep their rounds.
bool InSampleYard(int column, int row);

// "location.000" of the points: i32 count, then the records. A name written twice, compared
// as the game's look-up compares them, is refused (std::invalid_argument).
std::vector<uint8_t> EncodeLocations(const std::vector<TSampleNamedPoint>& points);

// The map as written: the cells of the island's square with its water (every other cell of
// the plane is empty) and the attribute records of the objects placed on it.
class CSampleMap {
 public:
  CSampleMap();

  // The cell as written; an empty one outside the island's square.
  TMapCell Cell(int column, int row) const;
  const CSampleObjects& Records() const { return records_; }
  int ObjectCount() const { return records_.Count(); }
  // "world.000" as its bytes.
  std::vector<uint8_t> EncodeWorld() const;

 private:
  static constexpr int kFirst = -kIslandWater;
  static constexpr int kSide = kIslandCells + 2 * kIslandWater;

  TMapCell& At(int localColumn, int localRow);
  // -> the object's attribute record.
  int Place(int localColumn, int localRow, int type, int z = 0);

  std::vector<TMapCell> cells_;  // kSide x kSide, from (kFirst, kFirst) of the island
  CSampleObjects records_;
};

// "world.000", "objects.000", "extfree.000" with their packed forms ".cmp", the copies of the
// shipped world "world.org" and "objects.org", and the locations "location.000".
void AddMap(CSampleOutput& output);

}  // namespace sample
