// CCellManager: the walk and sight grid, one small record per sheared 64-pixel cell of the
// whole plane: what blocks walking and sight, doors, lights, food, the party's sight; the
// footprints of objects stamped into it, step and sight tests, free-cell searches and the
// list of light positions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/path_search.h"

class CCubeManager;
class CObjectManager;
class CRegionManager;
class CSpriteEngine;
struct TCube;

// The grid: 1024 rows of 513 sheared cells. Pixel (x, y) lies in row r = y / 64 and column
// c = (x + y) / 64 - r; the pair (k = (x + y) / 64, r) indexes it as r * 512 + k.
constexpr int kGridRows = 1024;
constexpr int kGridColumns = 513;
constexpr int kGridCells = kGridRows * kGridColumns;

struct TCell {
  uint16_t stamp;  // the path search's generation stamp
  uint16_t flags;  // kCellBlocked ... and the blocking count in bits 10-15
  uint16_t node;   // the path search's node index
};
static_assert(sizeof(TCell) == 6, "a grid cell");

enum : uint16_t {
  kCellBlocked = 0x0001,        // "Us": the cell's blocking word or a blocking object
  kCellPartlyBlocked = 0x0002,  // "Pb"
  kCellDoor = 0x0004,           // an unlocked lockable door
  kCellNoLook = 0x0008,         // blocks sight
  kCellBusy = 0x0010,           // a character stands here
  kCellSeen = 0x0060,           // seen by the party
  kCellLight = 0x0080,
  kCellFood = 0x0200,
  kCellCountShift = 10,  // objects holding bit 0 or 1 here, 0-63
  kCellCountMask = 0xFC00,
};

// A light-giving object's position in pixels.
struct TLightPosition {
  uint16_t x;
  uint16_t y;
};

class CCellManager {
 public:
  // Door, no look, light and food: the flags counted per cell by the objects that give them.
  static constexpr int kDerivedFlags = 4;

  // A zeroed grid with its borders blocked (Clear).
  CCellManager(CCubeManager* cubes, CObjectManager* objects);
  virtual ~CCellManager() = default;
  CCellManager(const CCellManager&) = delete;
  CCellManager& operator=(const CCellManager&) = delete;

  // Grid cells by (k, r) (r * 512 + k) or by (column, row); null off the grid.
  TCell* CellAt(int k, int r);
  const TCell* CellAt(int k, int r) const;
  TCell* GridCell(int column, int row);
  // The cell of a pixel, null off the grid.
  TCell* CellOfPixel(int x, int y);
  uint16_t FlagsAt(int k, int r) const;
  // The blocking count of a cell (bits 10-15).
  static int CountOf(uint16_t flags) { return flags >> kCellCountShift; }

  // The grid as made, before the world is stamped in: everything zeroed but the borders, the
  // light list empty.
  void Clear();
  // Zeroes the flags of the grid cells (column, row) of the rectangle and their walls, but
  // for the borders'.
  void ClearArea(int column, int row, int width, int height);
  // A map cell's blocking word: the grid cell (row, column) is a wall, blocked whatever is
  // stamped or unstamped there.
  void SetWall(int column, int row);
  // Walls on rows 0 and 1023, on columns 0 and 512 of every row and on column 511 of the
  // upper area (rows 0-511), so nothing walks off the grid; column 511 of the lower area is
  // walked like any other.
  void BlockBorders();
  static bool IsBorder(int column, int row);

  // Stamps an object's footprint (its type's cube at world pixel (x, y), height z) into the
  // grid with the flags its semantics mask gives; Unstamp takes them off again. A flag stays
  // in a cell while another object that gives it stands there (the blocking ones by the
  // cell's count, the others by counts of their own), so the grid is what a rebuild gives.
  void StampObject(int x, int y, int z, int type, uint32_t mask);
  void UnstampObject(int x, int y, int z, int type, uint32_t mask);
  // The flags an object stamps (without the light list).
  uint16_t FlagsOf(int z, int type, uint32_t mask) const;
  // 1 when the footprint of the cube at (x, y) holds the cell r * 512 + k.
  int FootprintCovers(const TCube* cube, int x, int y, int cellIndex) const;

  // 0 when the step from (k, r) in the direction (0-7) reaches a cell with a bit of the mask
  // (direction 2 and 6 also test their corner cells) or leaves the grid, else 1.
  int CanStep(int k, int r, int direction, uint16_t mask) const;
  // Whether a corner cell CanStep tests beside the step (directions 2 and 6) has a bit of the
  // mask or lies off the grid.
  bool StepCornersBlocked(int k, int r, int direction, uint16_t mask) const;
  // 0 when a cell on the line between the two pixels blocks sight, else 1.
  int CanSee(int x1, int y1, int x2, int y2) const;

  // Searches of rings 1 to 3 around the cell of (*x, *y) for a cell with no bit of the mask:
  // the one nearest the target's cell (Toward), the first found (Near); (*x, *y) moves to the
  // same place in it. -> 1 when found (or when the cell is free already).
  int FindFreeCellToward(int* x, int* y, uint16_t mask, int targetX, int targetY);
  int FindFreeCellNear(int* x, int* y, uint16_t mask);
  // The nearest cell to the target that has a bit of the mask, within rings below `rings`.
  int FindNearestFlaggedCell(int* x, int* y, uint16_t mask, int targetX, int targetY, int rings);
  // Marks a diamond of cells around the pixel's cell as seen by the party.
  void MarkSeen(int x, int y, int radius);

  // The light list: from *cursor on, the next light within the radius of (x, y) and inside
  // the region (unless -1); *cursor is left after it. Null when none.
  const TLightPosition* FindLightInRadius(int x, int y, int radius, int* cursor, int region) const;
  const TLightPosition* FindLightInRegion(int* cursor, int region) const;
  const std::vector<TLightPosition>& Lights() const { return lights_; }
  // The regions the light searches use (the game's by default).
  void SetRegions(CRegionManager* regions) { regions_ = regions; }

  // Debug lines of the sheared grid over the view and, with the detail flag, each cell's
  // flags and (k, r) as text.
  void DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine* engine);

  // --- Path search (world/path_search.cpp)
  // A walkable chain of cells from the start cell to the goal cell, searched from both ends
  // at once; null with *count 0 when there is none, when the search's budget or the node
  // pool ran out, or when the tick's rounds ran out (the search is then parked for the owner,
  // whose next call resumes it; a call by another owner meanwhile gets null).
  std::unique_ptr<TPathStep[]> FindPath(int startK, int startR, int goalK, int goalR,
                                        int* count, uint16_t mask, int owner);
  // The rounds the next search may take (4096 unless set).
  void SetSearchBudget(int rounds) { search_.budget = rounds; }
  // The rounds all searches took this tick; reset at the start of every logic tick.
  int GetSearchSteps() const { return search_.tickSteps; }
  void ResetSearchSteps() { search_.tickSteps = 0; }
  // The owner of the parked search, -1 none.
  int GetParkedSearchOwner() const { return search_.parkedOwner; }
  // Drops the search parked for an owner that is gone. -> 1 when one was dropped.
  int DropParkedSearch(int owner);
  uint16_t GetSearchGeneration() const { return search_.generation; }

  // Four lines round the cell (k, r) on gGraphicItems, relative to the view: its top edge from
  // screen (k * 64 - r * 64 - view x, r * 64 - view y) 64 pixels to the right, its bottom edge
  // 64 pixels lower and shifted left by the skew. The grid's cells lean by a whole cell
  // (x + y is constant along their sides), so kCellSkew outlines a grid cell exactly.
  static constexpr int kCellSkew = 64;
  void DrawCellOutline(int viewX, int viewY, int k, int r, int skew, int colour) const;
  // Prints "%d,%d" of every position of the light list with the debug text printer, one a
  // line 10 pixels apart from (x, y) down.
  void PrintLights(int x, int y) const;

 private:
  struct TFootprint {
    int row0, row1, k0, k1;
  };
  TFootprint FootprintOf(const TCube& cube, int x, int y) const;
  TCube CubeOf(int type) const;
  TLightPosition LightPositionOf(const TCube& cube, int x, int y) const;
  bool IsWall(int k, int r) const;
  int SearchRings(int* x, int* y, uint16_t mask, int targetX, int targetY, int rings,
                  bool wantFlagged, bool nearest);

  std::vector<TCell> grid_;
  std::vector<uint8_t> walls_;  // one per grid cell: the map's blocking word or a border
  // Per grid cell, how many stamped objects give each of the kDerived flags; at kSaturated a
  // count stays (the flag is kept rather than lost).
  struct THolders {
    static constexpr uint8_t kSaturated = 255;
    uint8_t count[kDerivedFlags] = {};
  };
  std::vector<THolders> holders_;
  std::vector<TLightPosition> lights_;
  CCubeManager* cubes_;
  CObjectManager* objects_;
  CRegionManager* regions_ = nullptr;

  // Path search (world/path_search.cpp).
  void StartSearch(int startK, int startR, int goalK, int goalR);
  int ExpandHead(int side, uint16_t mask, int* meetNode, int* meetOther);
  void InsertOpen(int side, int node);
  void RemoveOpen(int side, int node);
  std::unique_ptr<TPathStep[]> BuildPath(int node, int other, int side, int* count);
  TPathSearch search_;
};

// The game's walk and sight grid, made by the loading sequence (null until then).
extern CCellManager* gCellManager;
