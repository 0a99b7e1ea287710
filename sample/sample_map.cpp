// The sample world's map, written with the game's own world writer and packed with the
// sample's SZDD packer, and its named points.
#include "sample/sample_map.h"

#include <strings.h>

#include <stdexcept>
#include <string>

#include "core/little_endian.h"
#include "sample/szdd_writer.h"
#include "world/location_list.h"

namespace sample {

namespace {

// Island cells (columns and rows counted from the island's corner).
// The land: a rounded square filling the island's square, sand along its shore.
double Roundness(int c, int r) {
  const double dx = (c - 31.5) / 31.9, dy = (r - 31.5) / 31.9;
  return dx * dx * dx * dx + dy * dy * dy * dy;
}
bool IsLand(int c, int r) {
  return c >= 0 && r >= 0 && c < kIslandCells && r < kIslandCells && Roundness(c, r) <= 1.0;
}
bool IsShore(int c, int r) { return Roundness(c, r) > 0.72; }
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
// The yard before the hut: its stone wall on the border of this box (the hut's south wall its
// northern side), the gate in the south wall, a slit in the east wall.
constexpr int kYardLeft = 14, kYardTop = 14, kYardRight = 23, kYardBottom = 21;
constexpr int kGateColumn = 18, kGateRow = kYardBottom;
constexpr int kSlitColumn = kYardRight, kSlitRow = 18;
bool InYardBox(int c, int r) { return c >= kYardLeft && c <= kYardRight && r >= kYardTop && r <= kYardBottom; }
bool OnYardWall(int c, int r) {
  return InYardBox(c, r) && (c == kYardLeft || c == kYardRight || r == kYardTop || r == kYardBottom) &&
         !InHut(c, r) && !(c == kGateColumn && r == kGateRow) && !(c == kSlitColumn && r == kSlitRow);
}
// The yard's flagstones inside its walls; a cobbled path from the gate down to the southern
// shore.
bool InYardFloor(int c, int r) { return c > kYardLeft && c < kYardRight && r > kYardTop && r < kYardBottom; }
bool OnPath(int c, int r) { return c >= 18 && c <= 19 && r > kYardBottom && r <= 58; }

// Where the jug and one loaf rest on the table: one above its top (40 high), as a placement
// on it puts them and as the stack gathers what rests on it.
constexpr int kTableTop = 41;

struct TPlacement {
  int column, row, type, z;
};
// The objects besides the walls, the door and the gate.
constexpr TPlacement kPlacements[] = {
    // In the hut: a chest, a table with a jug and a loaf on it, food, a torch.
    {20, 11, kTypeChest, 0},
    {18, 12, kTypeTable, 0},
    {18, 12, kTypeJug, kTableTop},
    {18, 12, kTypeFood, kTableTop},
    {17, 11, kTypeFood, 0},
    // By the leader's start, a shield and a coin to take.
    {16, 16, kTypeShield, 0},
    {20, 16, kTypeCoin, 0},
    {17, 13, kTypeTorch, 0},
    // Torches either side of the yard (the western one clear of the way into the door), a
    // barrel and a crate against the hut's east wall, a signpost by the gate, a torch by the
    // lamplighter's bed.
    {16, 15, kTypeTorch, 0},
    {20, 15, kTypeTorch, 0},
    {22, 12, kTypeBarrel, 0},
    {22, 13, kTypeCrate, 0},
    {20, 23, kTypeSignpost, 0},
    {31, 8, kTypeTorch, 0},
    // The gate's lever outside the wall, east of the way in (clear of the walks through the
    // gate), and the teleport stone on the land south-east of the yard.
    {23, 22, kTypeLever, 0},
    {25, 25, kTypeStone, 0},
    // Trees and bushes on the grass, rocks on the sand.
    {6, 7, kTypeTree, 0},    {9, 5, kTypeTree, 0},   {12, 8, kTypeTree, 0},  {5, 12, kTypeTree, 0},
    {7, 20, kTypeTree, 0},   {11, 24, kTypeTree, 0}, {26, 26, kTypeTree, 0}, {38, 10, kTypeTree, 0},
    {46, 18, kTypeTree, 0},  {52, 30, kTypeTree, 0}, {34, 48, kTypeTree, 0}, {48, 50, kTypeTree, 0},
    {12, 44, kTypeTree, 0},  {24, 40, kTypeTree, 0}, {56, 40, kTypeTree, 0}, {40, 28, kTypeTree, 0},
    {10, 14, kTypeBush, 0},  {13, 18, kTypeBush, 0}, {27, 9, kTypeBush, 0},  {44, 36, kTypeBush, 0},
    {36, 44, kTypeBush, 0},  {20, 52, kTypeBush, 0}, {50, 22, kTypeBush, 0},
    {14, 2, kTypeRock, 0},   {2, 14, kTypeRock, 0},  {60, 26, kTypeRock, 0}, {30, 60, kTypeRock, 0},
    {58, 52, kTypeRock, 0},  {4, 44, kTypeRock, 0},
};

// The lamplighter's loaf, a few cells from its bed.
constexpr int kBedLoafColumn = 34, kBedLoafRow = 10;

// The named points: the locations (in file order), then the egg.
const std::vector<TSampleNamedPoint> kNamedPoints = {
    {kSampleLocationHut, 19, 11},  // in the hut, clear of its furniture
    {kSampleLocationLanding, 18, 58},
    {kSampleLocationStart, 18, 16},  // before the hut's door, in the yard: kSampleStart
    // The heroes of the other players, in the yard.
    {"hero1", 16, 17},
    {"hero2", 17, 18},
    {"hero3", 19, 18},
    {"hero4", 20, 17},
    {"hero5", 21, 18},
    {"hero6", 16, 19},
    {"hero7", 21, 19},
    {"gate", kGateColumn, kGateRow},
    {"yard", 19, 19},
    {"well", 15, 20},
    {"stall", 19, 12},  // by the jug's table, in the hut
    {"bed", 32, 9},     // the lamplighter's, away from the start and the heroes
    {"poach", 43, 41},  // out on the open land, beyond the yard's wall
    {"lane", 30, kSlitRow},  // on the line of the wall's slit
    {"egg", 40, 40},
};

// Where a placed object stands in its cell: a quarter in from the cell's top-left corner, so
// that x + y falls in the middle of the walk grid's cell (row r, column c) and the footprints
// (a wall's is 62 long) cover that grid cell alone. At the cell's centre x + y would lie on
// the border of two grid columns and every object would block both.
int FootX(int c) { return (kIslandColumn + c) * kCellPixels + kCellPixels / 4; }
int FootY(int r) { return (kIslandRow + r) * kCellPixels + kCellPixels / 4; }

}  // namespace

const std::vector<TSampleNamedPoint>& SampleNamedPoints() { return kNamedPoints; }

const TSampleNamedPoint* FindSampleNamedPoint(const char* name) {
  for (const TSampleNamedPoint& point : kNamedPoints)
    if (strcasecmp(point.name, name) == 0) return &point;
  return nullptr;
}

bool InSampleYard(int column, int row) { return InYardFloor(column, row); }

std::vector<uint8_t> EncodeLocations(const std::vector<TSampleNamedPoint>& points) {
  std::vector<uint8_t> locations(4);
  std::vector<TLocation> written;
  for (const TSampleNamedPoint& point : points) {
    TLocation location;
    location.x = point.X();
    location.y = point.Y();
    location.SetName(point.name);
    // The game finds a location by its first record of that name, ignoring case (and cut to
    // the stored length): a second one could never be found.
    for (const TLocation& before : written)
      if (strcasecmp(before.name, location.name) == 0)
        throw std::invalid_argument(std::string("location name written twice: ") + location.name);
    written.push_back(location);
    uint8_t record[TLocation::kStoredSize];
    location.Store(record);
    locations.insert(locations.end(), record, record + sizeof record);
  }
  StoreLe32(locations.data(), static_cast<uint32_t>(written.size()));
  return locations;
}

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
      if (OnYardWall(c, r) || (c == kSlitColumn && r == kSlitRow)) cell.blocking = 1;
      cell.floor = InYardFloor(c, r) || (c == kGateColumn && r == kGateRow) ? kFloorFlagstones
                   : OnPath(c, r)                                          ? kFloorCobbles
                   : IsShore(c, r)                                         ? kFloorSand
                                                                           : kFloorGrass;
      cell.flags = kCellDaylight;
    }
  }
  for (int r = kHutTop; r <= kHutBottom; ++r)
    for (int c = kHutLeft; c <= kHutRight; ++c)
      if (OnHutWall(c, r)) Place(c, r, kTypeWall);
  Place(kDoorColumn, kDoorRow, kTypeDoor);
  for (int r = kYardTop; r <= kYardBottom; ++r)
    for (int c = kYardLeft; c <= kYardRight; ++c)
      if (OnYardWall(c, r)) Place(c, r, kTypeWall);
  Place(kGateColumn, kGateRow, kTypeGate);
  Place(kSlitColumn, kSlitRow, kTypeWallSlit);
  for (const TPlacement& p : kPlacements) {
    const int record = Place(p.column, p.row, p.type, p.z);
    if (p.type == kTypeJug) SetAttribute(records_.Record(record), kAttrProperty, kSampleJugOwner);
  }
  // A loaf in sight of the lamplighter's bed (the hut's food and the keeper's jug lie out of
  // its sight), eaten up when used; its retouch bakes it again.
  const int loaf = Place(kBedLoafColumn, kBedLoafRow, kTypeFood);
  SetAttribute(records_.Record(loaf), kAttrDisappears, 0);
}

TMapCell& CSampleMap::At(int c, int r) {
  return cells_[size_t(r - kFirst) * kSide + size_t(c - kFirst)];
}

TMapCell CSampleMap::Cell(int column, int row) const {
  const int c = column - kIslandColumn - kFirst, r = row - kIslandRow - kFirst;
  if (c < 0 || r < 0 || c >= kSide || r >= kSide) return EmptyMapCell();
  return cells_[size_t(r) * kSide + size_t(c)];
}

int CSampleMap::Place(int c, int r, int type, int z) {
  TMapCell& cell = At(c, r);
  const int record = records_.Add(type);
  const uint32_t mask = records_.Record(record).mask;
  cell.objects[cell.count++] =
      PackMapObject(FootX(c), FootY(r), record, int32_t(z) << 16, type, mask, false);
  return record;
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

  std::vector<TSampleNamedPoint> locations(kNamedPoints.begin(), kNamedPoints.end() - 1);
  output.Add("location.000", EncodeLocations(locations));
}

}  // namespace sample
