// The walk and sight grid: footprints, step and sight tests, free-cell searches, lights.
#include "world/cell_manager.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "core/call_log.h"
#include "render/debug_draw.h"
#include "world/cube_manager.h"
#include "world/object_semantics.h"
#include "world/region_manager.h"

// Holds one word of flags per cell of a sheared grid, where r is y / 64 and k is (x + y) / 64, so
// that the column is k - r. Objects are stamped into the cells their cube covers and taken out
// again with the same arguments; holder counts let several objects share a flag in one cell, and a
// separate wall map keeps the borders closed. Step tests, sight lines and ring searches read these
// flags and refuse cells off the grid. Lights are also kept as a list of positions, which the
// light searches walk with a cursor.
CCellManager* gCellManager = nullptr;

namespace {

constexpr uint32_t Bit(int attribute) { return 1u << attribute; }

// Direction table (dk, dr) of the step tests and the path search.
constexpr int kStepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
// The column changes by dk - dr: direction 2 (-2, -1) goes one column left and one row up, while
// direction 3 (1, 1) goes straight down its column.
constexpr int kStepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};

// Rounds toward minus infinity, so pixels left of or above the plane fall in cells before 0.
int CellOf(int pixels) { return pixels >= 0 ? pixels / 64 : -((63 - pixels) / 64); }

// The flags an object gives besides the blocking ones, each counted per cell by its holders.
constexpr uint16_t kDerived[] = {kCellDoor, kCellNoLook, kCellLight, kCellFood};
// The holder counters are indexed by position in this table, so both sizes have to agree.
static_assert(std::size(kDerived) == CCellManager::kDerivedFlags);

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

uint16_t ClampToU16(long value) {
  return static_cast<uint16_t>(value < 0 ? 0 : value > 65535 ? 65535 : value);
}

}  // namespace

CCellManager::CCellManager(CCubeManager* cubes, CObjectManager* objects)
    : grid_(kGridCells), walls_(kGridCells), holders_(kGridCells), cubes_(cubes), objects_(objects) {
  RecordCall("CCellManager");
  lights_.reserve(128);
  Clear();
}

// k 10 in row 4 is column 6. The column is checked as well as the row, since one out of range
// would index a cell of a neighbouring row.
TCell* CCellManager::CellAt(int k, int r) {
  int c = k - r;
  if (r < 0 || r >= kGridRows || c < 0 || c >= kGridColumns) return nullptr;
  return &grid_[size_t(r) * kGridColumns + size_t(c)];
}

const TCell* CCellManager::CellAt(int k, int r) const {
  return const_cast<CCellManager*>(this)->CellAt(k, r);
}

TCell* CCellManager::GridCell(int column, int row) { return CellAt(column + row, row); }

// Pixel (100, 70) gives k = 170 / 64 = 2 and r = 1, hence column 1.
TCell* CCellManager::CellOfPixel(int x, int y) { return CellAt(CellOf(x + y), CellOf(y)); }

uint16_t CCellManager::FlagsAt(int k, int r) const {
  const TCell* cell = CellAt(k, r);
  return cell ? cell->flags : 0;
}

bool CCellManager::IsWall(int k, int r) const {
  int c = k - r;
  return r >= 0 && r < kGridRows && c >= 0 && c < kGridColumns &&
         walls_[size_t(r) * kGridColumns + size_t(c)];
}

bool CCellManager::IsBorder(int column, int row) {
  return row == 0 || row == kGridRows - 1 || column == 0 || column == kGridColumns - 1 ||
         (column == kGridColumns - 2 && row < kGridRows / 2);
}

void CCellManager::Clear() {
  for (TCell& cell : grid_) cell = TCell{};
  for (uint8_t& wall : walls_) wall = 0;
  for (THolders& held : holders_) held = THolders{};
  // The lights come back with the objects stamped into the new grid.
  lights_.clear();
  BlockBorders();
}

// Takes grid columns, not k. Flags, walls and holder counts are reset together so that they still
// agree; the light list is left as it is.
void CCellManager::ClearArea(int column, int row, int width, int height) {
  for (int r = std::max(row, 0); r < std::min(row + height, kGridRows); ++r)
    for (int c = std::max(column, 0); c < std::min(column + width, kGridColumns); ++c) {
      bool border = IsBorder(c, r);
      grid_[size_t(r) * kGridColumns + size_t(c)].flags = border ? kCellBlocked : 0;
      walls_[size_t(r) * kGridColumns + size_t(c)] = border ? 1 : 0;
      holders_[size_t(r) * kGridColumns + size_t(c)] = THolders{};
    }
}

// A wall sets the blocked flag without raising the count, so walls_ is what tells UnstampObject to
// keep the cell closed.
void CCellManager::SetWall(int column, int row) {
  TCell* cell = GridCell(column, row);
  if (!cell) return;
  cell->flags |= kCellBlocked;
  walls_[size_t(cell - grid_.data())] = 1;
}

void CCellManager::BlockBorders() {
  for (int c = 0; c < kGridColumns; ++c) {
    SetWall(c, 0);
    SetWall(c, kGridRows - 1);
  }
  for (int r = 0; r < kGridRows; ++r) {
    SetWall(0, r);
    SetWall(kGridColumns - 1, r);
    if (r < kGridRows / 2) SetWall(kGridColumns - 2, r);
  }
  // (IsBorder names the same cells.)
}

// --- footprints

TCube CCellManager::CubeOf(int type) const {
  const TCube* cube = cubes_ ? cubes_->GetTemplate(0, type) : nullptr;
  return cube ? *cube : TCube{};
}

// Both ends are inclusive, and k is taken at the front edge for all rows, so the footprint leans
// with the grid. A cube at (100, 200) with no offset, length 64 and depth 64 covers rows 168 / 64
// = 2 to 200 / 64 = 3 and k 300 / 64 = 4 to 364 / 64 = 5.
CCellManager::TFootprint CCellManager::FootprintOf(const TCube& cube, int x, int y) const {
  int bx = x + cube.x;
  int by = y + cube.y;
  return {CellOf(by - cube.depth / 2), CellOf(by), CellOf(bx + by), CellOf(bx + by + cube.length)};
}

int CCellManager::FootprintCovers(const TCube* cube, int x, int y, int cellIndex) const {
  if (cellIndex < 0 || cellIndex >= kGridCells) return 0;
  // r * 512 + k = r * 513 + c: one grid cell per index.
  int r = cellIndex / kGridColumns;
  int k = cellIndex % kGridColumns + r;
  TFootprint f = FootprintOf(cube ? *cube : TCube{}, x, y);
  return r >= f.row0 && r <= f.row1 && k >= f.k0 && k <= f.k1 ? 1 : 0;
}

// The result follows the mask, so an object has to be unstamped with the mask it was stamped with;
// a door opened in between would otherwise leave its flag behind. From z 64 up an object no longer
// blocks or hides, but still gives light and food. An open, unlocked door without part blocking
// gives neither a blocking nor a door flag.
uint16_t CCellManager::FlagsOf(int z, int type, uint32_t mask) const {
  uint16_t flags = 0;
  if (z <= 63) {
    bool walkThrough = mask & Bit(kAttrWalkThrough);
    if (mask & Bit(kAttrPartBlock)) {
      if (!walkThrough) flags |= kCellPartlyBlocked;
    } else if (!(mask & Bit(kAttrDoor)) || (mask & Bit(kAttrLocked))) {
      if (!walkThrough) flags |= kCellBlocked;
    } else if (mask & Bit(kAttrClosed)) {
      flags |= kCellDoor;  // an unlocked lockable door
    }
    if (CubeOf(type).height >= 100) flags |= kCellNoLook;
  }
  if (mask & Bit(kAttrLight)) flags |= kCellLight;
  if (mask & (Bit(kAttrFood) | Bit(kAttrDrink))) flags |= kCellFood;
  return flags;
}

// The horizontal place is about midway between half the depth and the length: depth 40, length 100
// and no offset give o = 20, f = 100 and -9601 / -160 = 60. Equal ends are handled apart because
// the divisor would be 0. The vertical place lies a quarter of the depth above cube.y, here 10.
TLightPosition CCellManager::LightPositionOf(const TCube& cube, int x, int y) const {
  long o = cube.depth / 2 + cube.x;
  long f = cube.length + cube.x;
  long lx = o == f ? o : ((o + f) * (o - f) - 1) / (2 * (o - f));
  long m = cube.y - cube.depth / 2;
  long ly = m + (cube.y - m) / 2;
  return {ClampToU16(x + lx), ClampToU16(y + ly)};
}

// Each stamp needs one matching UnstampObject: blocking is counted inside the flag word, the
// derived flags in holders_.
void CCellManager::StampObject(int x, int y, int z, int type, uint32_t mask) {
  TCube cube = CubeOf(type);
  uint16_t flags = FlagsOf(z, type, mask);
  if (mask & Bit(kAttrLight)) {
    if (lights_.size() == lights_.capacity()) lights_.reserve(lights_.size() + 128);
    lights_.push_back(LightPositionOf(cube, x, y));
  }
  if (!flags) return;
  bool counts = flags & (kCellBlocked | kCellPartlyBlocked);
  TFootprint f = FootprintOf(cube, x, y);
  // Only the footprint's cells that lie on the grid.
  for (int r = std::max(f.row0, 0); r <= std::min(f.row1, kGridRows - 1); ++r)
    for (int k = std::max(f.k0, r); k <= std::min(f.k1, r + kGridColumns - 1); ++k) {
      TCell* cell = CellAt(k, r);
      if (!cell) continue;
      cell->flags |= flags;
      // The count saturates at 63 rather than carry out of the word.
      if (counts && CountOf(cell->flags) < 63)
        cell->flags = static_cast<uint16_t>(cell->flags + (1 << kCellCountShift));
      THolders& held = holders_[size_t(cell - grid_.data())];
      // A counter that reaches kSaturated is frozen. The true number is lost from there on, so
      // UnstampObject leaves the counter and its flag alone until the cell is cleared.
      for (int i = 0; i < kDerivedFlags; ++i)
        if ((flags & kDerived[i]) && held.count[i] < THolders::kSaturated) ++held.count[i];
    }
}

void CCellManager::UnstampObject(int x, int y, int z, int type, uint32_t mask) {
  TCube cube = CubeOf(type);
  uint16_t flags = FlagsOf(z, type, mask);
  if (mask & Bit(kAttrLight)) {
    TLightPosition at = LightPositionOf(cube, x, y);
    // One entry goes per call, so of two lights at the same place one remains. The position is
    // computed again as at stamping, hence the place and the cube must be the same.
    for (size_t i = 0; i < lights_.size(); ++i)
      if (lights_[i].x == at.x && lights_[i].y == at.y) {
        lights_.erase(lights_.begin() + long(i));
        break;
      }
  }
  if (!flags) return;
  const uint16_t blocking = kCellBlocked | kCellPartlyBlocked;
  TFootprint f = FootprintOf(cube, x, y);
  // Only the footprint's cells that lie on the grid.
  for (int r = std::max(f.row0, 0); r <= std::min(f.row1, kGridRows - 1); ++r)
    for (int k = std::max(f.k0, r); k <= std::min(f.k1, r + kGridColumns - 1); ++k) {
      TCell* cell = CellAt(k, r);
      if (!cell) continue;
      // A derived flag stays while another object that gives it stands here.
      THolders& held = holders_[size_t(cell - grid_.data())];
      // With two doors on a cell the first removal takes the count from 2 to 1 and the flag stays;
      // the second brings it to 0 and clears the flag.
      for (int i = 0; i < kDerivedFlags; ++i) {
        if (!(flags & kDerived[i]) || held.count[i] == THolders::kSaturated) continue;
        if (held.count[i] > 0) --held.count[i];
        if (held.count[i] == 0) cell->flags &= static_cast<uint16_t>(~kDerived[i]);
      }
      // Objects that do not block were not counted in the word, so they must not lower its count.
      if (!(flags & blocking)) continue;
      // The count never borrows into the flags; at 0 the blocking bits go, but a wall stays.
      if (CountOf(cell->flags) > 0)
        cell->flags = static_cast<uint16_t>(cell->flags - (1 << kCellCountShift));
      // Blocked and partly blocked share one count, so both bits go together when it reaches 0.
      if (CountOf(cell->flags) == 0) {
        cell->flags &= static_cast<uint16_t>(~blocking);
        if (IsWall(k, r)) cell->flags |= kCellBlocked;
      }
    }
}

// --- step and sight

bool CCellManager::StepCornersBlocked(int k, int r, int direction, uint16_t mask) const {
  // A cell off the grid needs its own test, because FlagsAt returns 0 for it, which looks free.
  auto blocked = [&](int kk, int rr) { return !CellAt(kk, rr) || (FlagsAt(kk, rr) & mask); };
  if (direction == 2) return blocked(k - 1, r - 1) || blocked(k - 1, r - 2);
  if (direction == 6) return blocked(k + 1, r + 1) || blocked(k + 1, r + 2);
  return false;
}

// The starting cell is not tested, so an object can leave a cell that its own footprint blocks.
// The direction is checked first because it indexes the step tables.
int CCellManager::CanStep(int k, int r, int direction, uint16_t mask) const {
  if (direction < 0 || direction > 7) return 0;
  const int tk = k + kStepK[direction], tr = r + kStepR[direction];
  if (!CellAt(tk, tr) || (FlagsAt(tk, tr) & mask)) return 0;
  return StepCornersBlocked(k, r, direction, mask) ? 0 : 1;
}

// Walks a Bresenham line through the cells, both ends included, and fails at the first one that
// hides the view or lies off the grid.
int CCellManager::CanSee(int x1, int y1, int x2, int y2) const {
  int k1 = CellOf(x1 + y1), r1 = CellOf(y1);
  int k2 = CellOf(x2 + y2), r2 = CellOf(y2);
  bool steep = std::abs(r2 - r1) > std::abs(k2 - k1);
  // From the end with the smaller coordinate of the longer axis.
  if ((steep && r1 > r2) || (!steep && k1 > k2)) {
    // With a fixed starting end both directions visit the same cells; otherwise rounding could let
    // A see B while B does not see A.
    std::swap(k1, k2);
    std::swap(r1, r2);
  }
  int dk = std::abs(k2 - k1), dr = std::abs(r2 - r1);
  int sk = k2 >= k1 ? 1 : -1, sr = r2 >= r1 ? 1 : -1;
  int k = k1, r = r1;
  int steps = steep ? dr : dk;
  // Starting at half centres the steps on the shorter axis: 4 cells in k and 2 in r start with
  // error 2 and visit (0,0), (1,0), (2,1), (3,1) and (4,2).
  int error = (steep ? dr : dk) / 2;
  for (int i = 0; i <= steps; ++i) {
    const TCell* cell = CellAt(k, r);
    if (!cell || (cell->flags & kCellNoLook)) return 0;
    if (steep) {
      r += sr;
      error -= dk;
      if (error < 0) {
        k += sk;
        error += dr;
      }
    } else {
      k += sk;
      error -= dr;
      if (error < 0) {
        r += sr;
        error += dk;
      }
    }
  }
  return 1;
}

// --- searches

int CCellManager::SearchRings(int* x, int* y, uint16_t mask, int targetX, int targetY, int rings,
                              bool wantFlagged, bool nearest) {
  int k = CellOf(*x + *y), r = CellOf(*y);
  int tk = CellOf(targetX + targetY), tr = CellOf(targetY);
  auto wanted = [&](int kk, int rr) {
    const TCell* cell = CellAt(kk, rr);
    if (!cell) return false;
    return wantFlagged ? (cell->flags & mask) != 0 : (cell->flags & mask) == 0;
  };
  // The callers have already tested the centre, and rings = 4 looks at distances 1 to 3. The first
  // ring with a hit ends the search, so nearest chooses within that ring.
  for (int d = 1; d < rings; ++d) {
    // Rows are clamped to the grid, while k is just kept from going below 0; wanted rejects what
    // still lies outside.
    int top = Clamp(r - d, 0, kGridRows - 1), bottom = Clamp(r + d, 0, kGridRows - 1);
    int left = k - d < 0 ? 0 : k - d, right = k + d < 0 ? 0 : k + d;
    bool found = false;
    long best = 0;
    int bestK = 0, bestR = 0;
    auto consider = [&](int kk, int rr) {
      if ((found && !nearest) || !wanted(kk, rr)) return;
      long dk = kk - tk, dr = rr - tr;
      // Distance is measured in k and r steps, not in pixels, and of equal scores the first one
      // stays.
      long score = dk * dk + dr * dr;
      if (!found || score < best) {
        found = true;
        best = score;
        bestK = kk;
        bestR = rr;
      }
    };
    for (int kk = left; kk <= right; ++kk) {
      consider(kk, top);
      consider(kk, bottom);
    }
    // The corners were already considered with the top and bottom rows.
    for (int rr = top + 1; rr < bottom; ++rr) {
      consider(left, rr);
      consider(right, rr);
    }
    // Because of the shear x moves by 64 * (dk - dr): a cell two k and one row further is (+64,
    // +64) pixels away. Without a hit x and y keep their values.
    if (found) {
      // The same place inside the cell found.
      *x += (bestK - k) * 64 - (bestR - r) * 64;
      *y += (bestR - r) * 64;
      return 1;
    }
  }
  return 0;
}

int CCellManager::FindFreeCellToward(int* x, int* y, uint16_t mask, int targetX, int targetY) {
  const TCell* cell = CellOfPixel(*x, *y);
  if (cell && !(cell->flags & mask)) return 1;
  if (SearchRings(x, y, mask, targetX, targetY, 4, false, true)) return 1;
  long dx = targetX - *x, dy = targetY - *y;
  // The failed search left x and y alone, so this is the distance from the start. Up to 256 pixels
  // (256 * 256 = 65536) the target itself is taken, without a test of its cell.
  if (dx * dx + dy * dy > 65536) return 0;
  *x = targetX;
  *y = targetY;
  return 1;
}

int CCellManager::FindFreeCellNear(int* x, int* y, uint16_t mask) {
  const TCell* cell = CellOfPixel(*x, *y);
  if (cell && !(cell->flags & mask)) return 1;
  // The target (0, 0) has no effect, because with nearest off the first hit wins.
  return SearchRings(x, y, mask, 0, 0, 4, false, false);
}

int CCellManager::FindNearestFlaggedCell(int* x, int* y, uint16_t mask, int targetX, int targetY,
                                         int rings) {
  const TCell* cell = CellOfPixel(*x, *y);
  if (cell && (cell->flags & mask)) return 1;
  return SearchRings(x, y, mask, targetX, targetY, rings, true, true);
}

void CCellManager::MarkSeen(int x, int y, int radius) {
  int column = CellOf(x), row = CellOf(y);
  for (int dr = -radius; dr <= radius; ++dr) {
    int r = Clamp(row + dr, 0, kGridRows - 1);
    // The reach shrinks away from the middle row, which makes a diamond: away from the edges
    // radius 2 marks 1, 3, 5, 3 and 1 cells.
    int reach = radius - std::abs(dr);
    for (int dc = -reach; dc <= reach; ++dc) {
      int c = column + dc;
      if (c < 0 || c >= kGridColumns) continue;
      grid_[size_t(r) * kGridColumns + size_t(c)].flags |= kCellSeen;
    }
  }
}

// --- lights

const TLightPosition* CCellManager::FindLightInRadius(int x, int y, int radius, int* cursor,
                                                      int region) const {
  const CRegionManager* regions = regions_ ? regions_ : gRegions;
  // To list all matches a caller starts with a cursor of 0 and passes it back unchanged. It stands
  // just behind the last match, or at the end of the list after a null.
  for (int i = *cursor < 0 ? 0 : *cursor; i < static_cast<int>(lights_.size()); ++i) {
    const TLightPosition& light = lights_[size_t(i)];
    long dx = light.x - x, dy = light.y - y;
    if (radius >= 0 && dx * dx + dy * dy > long(radius) * radius) continue;
    // Without a region manager no light matches a region other than -1.
    if (region != -1 && !(regions && regions->Contains(region, light.x, light.y))) continue;
    *cursor = i + 1;
    // The pointer leads into lights_, so stamping or unstamping a light can invalidate it.
    return &light;
  }
  *cursor = static_cast<int>(lights_.size());
  return nullptr;
}

const TLightPosition* CCellManager::FindLightInRegion(int* cursor, int region) const {
  // The negative radius switches the distance test off, so (0, 0) does not act as a centre.
  return FindLightInRadius(0, 0, -1, cursor, region);
}

// --- debug drawing

void CCellManager::DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine*) {
  RecordCall("CCellManager::DrawDebugGrid(%d,%d,%d)", viewX, viewY, detail);
  const int width = gDrawTarget.width, height = gDrawTarget.height;
  if (width <= 0 || height <= 0) return;
  // Row lines, then the sheared lines x + y = k * 64 across the view.
  for (int r = CellOf(viewY); r * 64 - viewY <= height; ++r)
    gGraphicItems.Add(0, TGraphicEntry{0, 0, r * 64 - viewY, width, r * 64 - viewY, 0x7FFF});
  // Each line moves left by the view's height on its way down, so the loop runs until the lower
  // end has passed the right edge.
  for (int k = CellOf(viewX + viewY); k * 64 - viewX - viewY - height <= width; ++k) {
    int x0 = k * 64 - viewY - viewX;  // at screen row 0
    gGraphicItems.Add(0, TGraphicEntry{0, x0, 0, x0 - height, height, 0x7FFF});
  }
  if (!detail) return;
  static const struct {
    uint16_t flag;
    const char* text;
  } kNames[] = {{kCellDoor, "Door"},
                {kCellNoLook, "Nolook"},
                {kCellBusy, "Busy"},
                {kCellLight, "Light"},
                {kCellFood, "Food"}};
  for (int r = CellOf(viewY); r * 64 - viewY < height; ++r)
    for (int k = CellOf(viewX + r * 64); (k * 64 - r * 64) - viewX < width; ++k) {
      const TCell* cell = CellAt(k, r);
      if (!cell) continue;
      // Left edge of the cell at its middle height, then one text a line.
      int sx = k * 64 - (r * 64 + 32) - viewX + 8, sy = r * 64 - viewY + 4;
      DebugPrintAt(sx, sy, "%d,%d", k, r);
      int line = 1;
      if (cell->flags & kCellBlocked)
        DebugPrintAt(sx, sy + 10 * line++, "Us(%d)", CountOf(cell->flags));
      if (cell->flags & kCellPartlyBlocked)
        DebugPrintAt(sx, sy + 10 * line++, "Pb(%d)", CountOf(cell->flags));
      for (const auto& name : kNames)
        if (cell->flags & name.flag) DebugPrintAt(sx, sy + 10 * line++, "%s", name.text);
    }
}

// The skew is how far the bottom edge lies to the left of the top edge: 64 follows the grid's
// shear, 0 draws an upright square. With the view at (0, 0), k 5 and r 2 put the top left corner
// at (192, 128).
void CCellManager::DrawCellOutline(int viewX, int viewY, int k, int r, int skew,
                                   int colour) const {
  const int x = k * 64 - r * 64 - viewX, y = r * 64 - viewY;
  const int bottom = y + 64, shifted = x - skew;
  auto line = [colour](int x1, int y1, int x2, int y2) {
    gGraphicItems.Add(kGraphicLine, TGraphicEntry{kGraphicLine, x1, y1, x2, y2, colour});
  };
  line(x, y, x + 64, y);
  line(x + 64, y, shifted + 64, bottom);
  line(shifted + 64, bottom, shifted, bottom);
  line(shifted, bottom, x, y);
}

void CCellManager::PrintLights(int x, int y) const {
  for (size_t i = 0; i < lights_.size(); ++i)
    DebugPrintAt(x, y + 10 * static_cast<int>(i), "%d,%d", lights_[i].x, lights_[i].y);
}
