// The sample world's map: a small island of some 30 x 30 cells in the upper part of the plane,
// water around it, a hut with a door, and the objects placed on it with their attribute
// records; the start point of the party's leader and the world's named locations.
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
inline constexpr int kIslandCells = 30;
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

// The named locations of "location.000", in file order.
inline constexpr const char* kSampleLocationHut = "Hut";
inline constexpr const char* kSampleLocationLanding = "Landing";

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
  void Place(int localColumn, int localRow, int type, int z = 0);

  std::vector<TMapCell> cells_;  // kSide x kSide, from (kFirst, kFirst) of the island
  CSampleObjects records_;
};

// "world.000", "objects.000", "extfree.000" with their packed forms ".cmp", the copies of the
// shipped world "world.org" and "objects.org", and the locations "location.000".
void AddMap(CSampleOutput& output);

}  // namespace sample
