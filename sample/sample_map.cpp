// The sample world's map, written with the game's own world writer and packed with the
// sample's SZDD packer, and its named locations.
#include "sample/sample_map.h"

#include "core/little_endian.h"
#include "sample/szdd_writer.h"
#include "world/location_list.h"

namespace sample {

namespace {

// Island cells (columns and rows counted from the island's corner).
// The land: a disc filling the square, sand along its shore.
bool IsLand(int c, int r) {
  const double dx = c - 14.5, dy = r - 14.5;
  return c >= 0 && r >= 0 && c < kIslandCells && r < kIslandCells &&
         dx * dx + dy * dy <= 14.6 * 14.6;
}
bool IsShore(int c, int r) {
  const double dx = c - 14.5, dy = r - 14.5;
  return dx * dx + dy * dy > 11.5 * 11.5;
}
// The hut: its walls on the border of this box, its door in the south wall.
constexpr int kHutLeft = 16, kHutTop = 10, kHutRight = 21, kHutBottom = 14;
constexpr int kDoorColumn = 18, kDoorRow = kHutBottom;
bool InHut(int c, int r) {
  return c >= kHutLeft && c <= kHutRight && r >= kHutTop && r <= kHutBottom;
}
bool OnHutWall(int c, int r) {
  return InHut(c, r) && (c == kHutLeft || c == kHutRight || r == kHutTop || r == kHutBottom) &&
         !(c == kDoorColumn && r == kDoorRow);
}
// A flagstone yard before the door, a cobbled path from it down to the southern shore.
bool InYard(int c, int r) { return c >= 17 && c <= 20 && r >= 15 && r <= 17; }
bool OnPath(int c, int r) { return c >= 18 && c <= 19 && r >= 18 && r <= 26; }

// Where the jug and one loaf rest on the table: one above its top (40 high), as a placement
// on it puts them and as the stack gathers what rests on it.
constexpr int kTableTop = 41;

struct TPlacement {
  int column, row, type, z;
};
// The objects besides the hut's walls and door.
constexpr TPlacement kPlacements[] = {
    // In the hut: a chest, a table with a jug and a loaf on it, food, a torch.
    {20, 11, kTypeChest, 0},
    {18, 12, kTypeTable, 0},
    {18, 12, kTypeJug, kTableTop},
    {18, 12, kTypeFood, kTableTop},
    {17, 11, kTypeFood, 0},
    {17, 13, kTypeTorch, 0},
    // Torches either side of the yard (the western one clear of the way into the door), a
    // barrel and a crate against the hut's east wall.
    {16, 15, kTypeTorch, 0},
    {20, 15, kTypeTorch, 0},
    {22, 12, kTypeBarrel, 0},
    {22, 13, kTypeCrate, 0},
    {20, 19, kTypeSignpost, 0},
    // Trees and bushes on the grass, rocks on the sand.
    {6, 7, kTypeTree, 0},
    {9, 5, kTypeTree, 0},
    {12, 8, kTypeTree, 0},
    {5, 12, kTypeTree, 0},
    {7, 20, kTypeTree, 0},
    {11, 22, kTypeTree, 0},
    {24, 20, kTypeTree, 0},
    {10, 14, kTypeBush, 0},
    {13, 18, kTypeBush, 0},
    {23, 8, kTypeBush, 0},
    {14, 2, kTypeRock, 0},
    {2, 14, kTypeRock, 0},
    {27, 15, kTypeRock, 0},
    {24, 24, kTypeRock, 0},
};

// The named locations: the hut's middle and the path's end on the shore.
constexpr struct {
  const char* name;
  int column, row;
} kLocations[] = {{kSampleLocationHut, 18, 12}, {kSampleLocationLanding, 18, 26}};

int CentreX(int c) { return (kIslandColumn + c) * kCellPixels + kCellPixels / 2; }
int CentreY(int r) { return (kIslandRow + r) * kCellPixels + kCellPixels / 2; }
// Where a placed object stands in its cell: a quarter in from the cell's top-left corner, so
// that x + y falls in the middle of the walk grid's cell (row r, column c) and the footprints
// (a wall's is 62 long) cover that grid cell alone. At the cell's centre x + y would lie on
// the border of two grid columns and every object would block both.
int FootX(int c) { return (kIslandColumn + c) * kCellPixels + kCellPixels / 4; }
int FootY(int r) { return (kIslandRow + r) * kCellPixels + kCellPixels / 4; }

}  // namespace

CSampleMap::CSampleMap() : cells_(size_t(kSide) * kSide, EmptyMapCell()) {
  for (int r = kFirst; r < kFirst + kSide; ++r) {
    for (int c = kFirst; c < kFirst + kSide; ++c) {
      TMapCell& cell = At(c, r);
      if (!IsLand(c, r)) {
        // Water all round: nobody walks into it, the daylight plays on it.
        cell.floor = kFloorWater;
        cell.blocking = 1;
        cell.flags = kCellDaylight;
        continue;
      }
      if (InHut(c, r)) {
        cell.floor = kFloorPlanks;  // indoors: no daylight
        if (OnHutWall(c, r)) cell.blocking = 1;
        continue;
      }
      cell.floor = InYard(c, r)    ? kFloorFlagstones
                   : OnPath(c, r)  ? kFloorCobbles
                   : IsShore(c, r) ? kFloorSand
                                   : kFloorGrass;
      cell.flags = kCellDaylight;
    }
  }
  for (int r = kHutTop; r <= kHutBottom; ++r)
    for (int c = kHutLeft; c <= kHutRight; ++c)
      if (OnHutWall(c, r)) Place(c, r, kTypeWall);
  Place(kDoorColumn, kDoorRow, kTypeDoor);
  for (const TPlacement& p : kPlacements) Place(p.column, p.row, p.type, p.z);
}

TMapCell& CSampleMap::At(int c, int r) {
  return cells_[size_t(r - kFirst) * kSide + size_t(c - kFirst)];
}

TMapCell CSampleMap::Cell(int column, int row) const {
  const int c = column - kIslandColumn - kFirst, r = row - kIslandRow - kFirst;
  if (c < 0 || r < 0 || c >= kSide || r >= kSide) return EmptyMapCell();
  return cells_[size_t(r) * kSide + size_t(c)];
}

void CSampleMap::Place(int c, int r, int type, int z) {
  TMapCell& cell = At(c, r);
  const int record = records_.Add(type);
  const uint32_t mask = records_.Record(record).mask;
  cell.objects[cell.count++] =
      PackMapObject(FootX(c), FootY(r), record, int32_t(z) << 16, type, mask, false);
}

std::vector<uint8_t> CSampleMap::EncodeWorld() const {
  std::vector<uint8_t> bytes;
  EncodeWorldFile(
      [this](int row, TMapCell* cells) {
        for (int column = 0; column < kMapColumns; ++column) cells[column] = Cell(column, row);
      },
      bytes);
  return bytes;
}

void AddMap(CSampleOutput& output) {
  CSampleMap map;
  std::vector<uint8_t> world = map.EncodeWorld();
  output.Add("world.cmp", PackSzdd(world));
  output.Add("world.org", world);
  output.Add("world.000", std::move(world));

  map.Records().Store(output);
  const std::vector<uint8_t>& records = output.Files().at("objects.000");
  output.Add("objects.cmp", PackSzdd(records));
  output.Add("objects.org", records);
  output.Add("extfree.cmp", PackSzdd(output.Files().at("extfree.000")));

  std::vector<uint8_t> locations(4);
  StoreLe32(locations.data(), static_cast<uint32_t>(std::size(kLocations)));
  for (const auto& spot : kLocations) {
    TLocation location;
    location.x = CentreX(spot.column);
    location.y = CentreY(spot.row);
    location.SetName(spot.name);
    uint8_t record[TLocation::kStoredSize];
    location.Store(record);
    locations.insert(locations.end(), record, record + sizeof record);
  }
  output.Add("location.000", std::move(locations));
}

}  // namespace sample
