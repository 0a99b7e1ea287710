// The fog map: the cells the party has seen, their falloff and edge tables, and the fog tests
// and visibility factors of the tile renderer, the sprite cache and the light mesh.
#include "render/fog_map.h"

#include <algorithm>
#include <cmath>

#include "core/call_log.h"
#include "core/little_endian.h"
#include "platform/files.h"

namespace {

// The map itself: 512 x 1024 cells of 64 pixels.
constexpr int kMapWidth = 512 * 64;
constexpr int kMapHeight = 1024 * 64;
constexpr int kMapColumns = 512;
constexpr int kMapRows = 1024;
// An octagon of this radius already covers the whole map from any point of it.
constexpr int kMaxRevealRadius = 4096;

}  // namespace

// baseColumns_ and the remainders work as a pair. For width 800, (799 / 64) + 2 is 14 and the
// remainder is 63 - 31 = 32, so the view spans 13 cell columns until its offset into a cell
// exceeds 32, then 14. The column buffers hold one entry more than the work sprite has cell
// columns, because each cell blends towards its right neighbour.
CFogMap::CFogMap(int width, int height)
    : width_(width),
      height_(height),
      halfWidth_(width / 2),
      halfHeight_(height / 2),
      baseColumns_((width - 1) / 64 + 2),
      baseRows_((height - 1) / 64 + 2),
      rightRemainder_(63 - (width - 1) % 64),
      bottomRemainder_(63 - (height - 1) % 64),
      cells_(kCellCount, kUnseen),
      columnLevels_(static_cast<size_t>((width - 1) / 64 + 3)),
      columnSteps_(static_cast<size_t>((width - 1) / 64 + 3)) {
  FillTables();
  // The work sprite is 64 pixels larger than the view each way: drawing starts on a cell boundary,
  // and the view may begin up to 63 pixels inside that cell.
  const size_t workBytes =
      kWorkHeaderBytes + 2u * static_cast<size_t>(width + 64) * static_cast<size_t>(height + 64);
  workSprite_.assign(workBytes, 0);
  StoreLe32(workSprite_.data(), static_cast<uint32_t>(workBytes));
  StoreLe32(workSprite_.data() + 4, static_cast<uint32_t>(workBytes));
  StoreLe32(workSprite_.data() + 8, static_cast<uint32_t>(width + 64));
  StoreLe32(workSprite_.data() + 12, static_cast<uint32_t>(height + 64));
  SetView(0, 0, 0);
}

// Builds the tables that DrawFogSmooth and DrawFogBlocks read, indexed by the fog level at a
// cell's left edge (i) and right edge (j). The falloff part must come first, as the edge part
// reads it.
void CFogMap::FillTables() {
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      // 65 means that no crossing lies within the cell.
      int32_t value = 65;
      bool sameSide = (i < 32 && j < 32) || (i > 32 && j > 32);
      if (j != i && !sameSide) {
        // The pixel where a straight run from level i to level j over 64 pixels passes 31.5.
        // Levels 16 and 48 give 15.5 / 32 * 64 = 31. Pairs with a 32 that do not cross, such as 40
        // and 32 (68), are dropped by the range test.
        double x = (31.5 - i) / (j - i) * 64.0;
        if (x >= 0.0 && x <= 65.0) value = static_cast<int32_t>(std::lround(x));
      }
      falloff_[i][j] = value;
    }
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      // Shades have 8 fraction bits: 0x4400 is 68, less 2 per level, so level 16 starts at 36. The
      // step s below makes 64 pixels span the whole difference between the two levels.
      int32_t r = 0x4400 - 512 * i;
      // An edge holds the opaque pixels at the left, the length of the ramp, the ramp's first
      // shade and its step per pixel.
      TEdge& edge = edge_[i][j];
      if (i >= 32 && j >= 32) {
        edge = {0, 0, 0, 0};
      } else if (j == i || (i < 3 && j < 3)) {
        // Levels 0 to 2 count as clear here and get no ramp.
        edge = {0, i > 2 ? 64 : 0, r, 0};
      } else {
        int32_t f = falloff_[i][j];
        int32_t s = 8 * i - 8 * j;
        if (f > 64)
          edge = {0, 64, r, s};
        else if (j > i)
          edge = {0, f, r, s};
        else
          edge = {f, 64 - f, (f + 1) * s + r, s};
      }
    }
}

void CFogMap::SetView(int viewX, int viewY, int tileSubCell) {
  if (viewX != viewX_ || viewY != viewY_ || tileSubCell != tileSubCell_) ++generation_;
  viewX_ = viewX;
  viewY_ = viewY;
  tileSubCell_ = tileSubCell;
  // The mask also rounds negative positions down: -10 gives offset 54 and origin -64.
  subX_ = viewX & 63;
  subY_ = viewY & 63;
  originX_ = viewX - subX_;
  originY_ = viewY - subY_;
  // An offset past the remainder pushes the view's last pixels into one more cell.
  edgeFlagX_ = subX_ > rightRemainder_ ? 1 : 0;
  edgeFlagY_ = subY_ > bottomRemainder_ ? 1 : 0;
  viewColumns_ = baseColumns_ - 1 + edgeFlagX_;
  viewRows_ = baseRows_ - 1 + edgeFlagY_;
}

// Takes the cell under a map position one level down, stopping at 0. The generation moves only
// when a cell really changed.
void CFogMap::LowerAt(int mapX, int mapY) {
  if (mapX < 0 || mapX >= kMapWidth || mapY < 0 || mapY >= kMapHeight) return;
  uint8_t& cell = cells_[(mapY >> 6) * kColumns + (mapX >> 6)];
  if (cell > 0) {
    --cell;
    ++generation_;
  }
}

// Radius 6 gives e = 192 and f = 128: the rows at 64 above and below the centre and the centre row
// are five samples wide, the rows at 128 three.
void CFogMap::Reveal(int mapX, int mapY, int, int, int radius) {
  if (radius < 0) return;
  radius = std::min(radius, kMaxRevealRadius);
  const int e = radius * 32;
  const int f = e - e / 3;
  // The octagon reaches f pixels each way; one wholly off the map lowers nothing.
  if (mapX < -f || mapX - f >= kMapWidth || mapY < -f || mapY - f >= kMapHeight) return;
  // The upper and lower slanted edges, narrowing towards the top and bottom rows...
  for (int d = f; d >= e / 3; d -= 64)
    for (int x = mapX - d; x <= mapX + d; x += 64) {
      // The row lies e - d from the centre, so the narrower the row, the further out it is.
      LowerAt(x, mapY + d - e);
      LowerAt(x, mapY + e - d);
    }
  // ...and the full-width band through the middle.
  for (int d = 0; d < e / 3; d += 64)
    for (int x = mapX - f; x <= mapX + f; x += 64) {
      LowerAt(x, mapY - d);
      if (d > 0) LowerAt(x, mapY + d);
    }
}

void CFogMap::RevealAll() {
  RecordCall("CFogMap::RevealAll");
  std::fill(cells_.begin(), cells_.end(), 0);
  ++generation_;
}

bool CFogMap::SaveCells(std::string_view name) const {
  return plat::WriteWholeFile(name, cells_.data(), cells_.size());
}

// Turns a screen rectangle into a half-open range of cells, cut to the map. The pixel at x2, y2
// counts as inside: with the view at 0, x2 = 63 gives c2 = 1 and x2 = 64 gives 2. False when no
// cell is left.
bool CFogMap::CellRange(int x1, int y1, int x2, int y2, int& c1, int& r1, int& c2, int& r2) const {
  // Screen + sub-cell offset + rounded origin is the map position; >> 6 rounds down.
  c1 = (x1 + subX_ + originX_) >> 6;
  r1 = (y1 + subY_ + originY_) >> 6;
  c2 = std::min(((x2 + subX_ + originX_) >> 6) + 1, kMapColumns);
  r2 = std::min(((y2 + subY_ + originY_) >> 6) + 1, kMapRows);
  if (c1 >= kMapColumns || r1 >= kMapRows || c2 <= 0 || r2 <= 0) return false;
  c1 = std::max(c1, 0);
  r1 = std::max(r1, 0);
  return c1 < c2 && r1 < r2;
}

// One cell above 0 is enough. Cells off the map do not count, so a rectangle wholly outside has no
// fog.
int CFogMap::HasFog(int x1, int y1, int x2, int y2) const {
  int c1, r1, c2, r2;
  if (!fogOn_ || !CellRange(x1, y1, x2, y2, c1, r1, c2, r2)) return 0;
  for (int r = r1; r < r2; ++r)
    for (int c = c1; c < c2; ++c)
      if (cells_[r * kColumns + c] > 0) return 1;
  return 0;
}

// The stricter test: a single cell below kFoggedLevel makes the answer 0, as does a rectangle
// wholly off the map.
int CFogMap::IsFogged(int x1, int y1, int x2, int y2) const {
  int c1, r1, c2, r2;
  if (!fogOn_ || !CellRange(x1, y1, x2, y2, c1, r1, c2, r2)) return 0;
  for (int r = r1; r < r2; ++r)
    for (int c = c1; c < c2; ++c)
      if (cells_[r * kColumns + c] < kFoggedLevel) return 0;
  return 1;
}

// Positions off the map take the nearest border cell, so blends at the border need no special
// case.
float CFogMap::CellVisibility(int column, int row) const {
  column = std::clamp(column, 0, kColumns - 1);
  row = std::clamp(row, 0, kRows - 1);
  return 1.0f - cells_[row * kColumns + column] / 15.0f;
}

// x and y count from the screen centre with y upwards, and the point tested is the middle of the
// box. The four cells around it are blended, each cell's value standing at its upper left corner,
// as in DrawFogSmooth.
float CFogMap::VisibilityAt(int x, int y, int size) const {
  if (!fogOn_) return 1.0f;
  const int mapX = halfWidth_ + x + size / 2 + viewX_;
  const int mapY = halfHeight_ - (y - size / 2) + viewY_;
  const int c = mapX >> 6, r = mapY >> 6;
  const float fx = (mapX & 63) / 64.0f, fy = (mapY & 63) / 64.0f;
  const float upper = CellVisibility(c, r) * (1.0f - fx) + CellVisibility(c + 1, r) * fx;
  const float lower = CellVisibility(c, r + 1) * (1.0f - fx) + CellVisibility(c + 1, r + 1) * fx;
  return upper * (1.0f - fy) + lower * fy;
}

float CFogMap::VisibilityOfBox(int x, int y, int size) const {
  if (!fogOn_) return 1.0f;
  const int left = halfWidth_ + x + viewX_;
  const int top = halfHeight_ - y + viewY_;
  // The last pixel is size - 1 away, so a 64-pixel box aligned to a cell stays within that cell;
  // sizes below 1 count as one pixel.
  const int extent = std::max(size, 1) - 1;
  const int c1 = std::clamp(left >> 6, 0, kColumns - 1);
  const int c2 = std::clamp((left + extent) >> 6, 0, kColumns - 1);
  const int r1 = std::clamp(top >> 6, 0, kRows - 1);
  const int r2 = std::clamp((top + extent) >> 6, 0, kRows - 1);
  // The clearest cell touched decides for the whole box.
  uint8_t least = kUnseen;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) least = std::min(least, cells_[r * kColumns + c]);
  return 1.0f - least / 15.0f;
}

// --- fog drawing into the work sprite

uint8_t CFogMap::ClampedCell(int column, int row) const {
  return cells_[std::clamp(row, 0, kRows - 1) * kColumns + std::clamp(column, 0, kColumns - 1)];
}

uint16_t CFogMap::WorkPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= GetWorkWidth() || y >= GetWorkHeight()) return 0;
  return LoadLe16(workSprite_.data() + kWorkHeaderBytes +
                  2 * (static_cast<size_t>(y) * GetWorkWidth() + x));
}

void CFogMap::PutWork(int x, int y, uint16_t opacity) {
  if (x < 0 || y < 0 || x >= GetWorkWidth() || y >= GetWorkHeight()) return;
  const size_t at = static_cast<size_t>(y) * GetWorkWidth() + x;
  StoreLe16(workSprite_.data() + kWorkHeaderBytes + 2 * at, opacity);
}

uint16_t CFogMap::OpacityOfShade(int32_t shade) {
  // Shade 68 (level 0) is clear, 4 (level 32, past the 31.5 crossing) and below opaque.
  const int32_t light = std::clamp((shade >> 8) - 4, 0, static_cast<int32_t>(kFogOpaque));
  return static_cast<uint16_t>(kFogOpaque - light);
}

void CFogMap::DrawFogSmooth() {
  const int columns = static_cast<int>(columnLevels_.size());
  const int firstColumn = originX_ >> 6, firstRow = originY_ >> 6;
  for (int cellRow = 0; cellRow * 64 < GetWorkHeight(); ++cellRow) {
    // The column buffers start at this cell row's levels and step towards the next row's.
    for (int c = 0; c < columns; ++c) {
      const int top = LevelOf(ClampedCell(firstColumn + c, firstRow + cellRow));
      const int bottom = LevelOf(ClampedCell(firstColumn + c, firstRow + cellRow + 1));
      columnLevels_[c] = top << 8;
      // From level 0 to 32 the step is 128, and 64 rows of it add 8192, which is 32 with 8
      // fraction bits.
      columnSteps_[c] = (bottom - top) << 2;  // (bottom - top) x 256 / 64 a pixel row
    }
    for (int py = 0; py < 64; ++py) {
      const int y = cellRow * 64 + py;
      // The last column is only a right-hand neighbour and draws no cell of its own.
      for (int c = 0; c + 1 < columns; ++c) {
        const int i = std::clamp(columnLevels_[c] >> 8, 0, 63);
        const int j = std::clamp(columnLevels_[c + 1] >> 8, 0, 63);
        const TEdge& edge = edge_[i][j];
        // Pixels after the ramp: opaque when fog rises past the crossing or both ends are opaque,
        // clear when both levels are below 3.
        const uint16_t rest = (i >= 32 || j >= 32) ? kFogOpaque : 0;
        const int x0 = c * 64;
        const int rampStart = std::clamp(edge[0], 0, 64);
        const int rampEnd = std::clamp(edge[0] + edge[1], rampStart, 64);
        int32_t shade = edge[2];
        for (int t = 0; t < 64; ++t) {
          uint16_t opacity = rest;
          if (t < rampStart) {
            opacity = kFogOpaque;
          } else if (t < rampEnd) {
            opacity = OpacityOfShade(shade);
            shade += edge[3];
          }
          // Cells may run past the work sprite's edge; PutWork drops those pixels.
          PutWork(x0 + t, y, opacity);
        }
      }
      for (int c = 0; c < columns; ++c) columnLevels_[c] += columnSteps_[c];
    }
  }
}

void CFogMap::DrawFogBlocks() {
  const int firstColumn = originX_ >> 6, firstRow = originY_ >> 6;
  for (int cellRow = 0; cellRow * 64 < GetWorkHeight(); ++cellRow)
    for (int c = 0; c * 64 < GetWorkWidth(); ++c) {
      // The level indexes the table unclamped, so LevelOf has to stay within 0 to 63.
      const int level = LevelOf(ClampedCell(firstColumn + c, firstRow + cellRow));
      const TEdge& edge = edge_[level][level];
      // A level's own entry: a flat run of 64 at its shade, none when clear or opaque.
      const uint16_t opacity =
          edge[1] > 0 ? OpacityOfShade(edge[2]) : (level >= 32 ? kFogOpaque : 0);
      for (int py = 0; py < 64; ++py)
        for (int t = 0; t < 64; ++t) PutWork(c * 64 + t, cellRow * 64 + py, opacity);
    }
}
