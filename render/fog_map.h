// CFogMap: what the party has seen of the world, one fog value per 64 x 64 map cell (15 never
// seen, 0 fully revealed), and the visibility factors the lighting takes from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

class CFogMap {
 public:
  // The cell array: 513 columns x 1025 rows, one more of each than the map, so that the
  // visibility blend of the last map cell has a neighbour.
  static constexpr int kColumns = 513;
  static constexpr int kRows = 1025;
  static constexpr int kCellCount = kColumns * kRows;
  // Fog values: never seen, and the level from which a cell counts as wholly fogged.
  static constexpr uint8_t kUnseen = 15;
  static constexpr uint8_t kFoggedLevel = 14;

  // One edge table entry: four words derived from the falloff table.
  using TEdge = std::array<int32_t, 4>;

  // The view's width and height in pixels; every cell starts unseen.
  CFogMap(int width, int height);

  // The view origin in map pixels and the tile renderer's sub-cell value (from BeginFrame).
  void SetView(int viewX, int viewY, int tileSubCell);

  // Lowers by one (not below 0) the cells under an octagon of points 64 pixels apart around a
  // map point; radius x 32 is its half-height. The view words are not used. Points off the cell
  // array are skipped.
  void Reveal(int mapX, int mapY, int viewX, int viewY, int radius);
  // Every cell becomes 0.
  void RevealAll();
  // Writes the cell bytes raw to the named file; false when that fails.
  bool SaveCells(std::string_view name) const;

  // Screen rectangles (right and bottom edges exclusive, widened by one cell for the blend of
  // the next cell): 1 when any cell in it is above 0, and 1 when every cell is 14 or more. A
  // rectangle off the map gives 0 to both.
  int HasFog(int x1, int y1, int x2, int y2) const;
  int IsFogged(int x1, int y1, int x2, int y2) const;

  // The visibility factor 0..1 (1 - fog / 15) at a point given from the view centre, x to the
  // right and y upward; size / 2 moves it to the middle of a box of that size whose upper left
  // corner is (x, y). Blended bilinearly between the four cells around it; off the map the
  // nearest edge cell counts.
  float VisibilityAt(int x, int y, int size) const;
  // The factor for the square box of that size whose upper left corner is (x, y): that of its
  // least fogged cell.
  float VisibilityOfBox(int x, int y, int size) const;

  // While off, nothing counts as fogged: HasFog and IsFogged give 0 and every visibility is 1
  // (the renderer speed test). The cells are kept and Reveal still lowers them. On at start.
  void SetFogOn(int on) {
    if (on != fogOn_) ++generation_;
    fogOn_ = on;
  }
  int GetFogOn() const { return fogOn_; }

  uint8_t GetCell(int column, int row) const { return cells_[row * kColumns + column]; }
  void SetCell(int column, int row, uint8_t value) {
    if (cells_[row * kColumns + column] != value) ++generation_;
    cells_[row * kColumns + column] = value;
  }
  // Goes up whenever what the fog answers may have changed (a cell, the view, the switch), so
  // that lighting made under the fog can be kept while it stays.
  uint64_t GetGeneration() const { return generation_; }

  // Entry (i, j): where along a 64-pixel cell edge a ramp from level i to level j crosses the
  // level 31.5 (0..64), or 65 when it does not.
  int32_t Falloff(int i, int j) const { return falloff_[i][j]; }
  const TEdge& Edge(int i, int j) const { return edge_[i][j]; }

  // The cells of the view and whether the sub-cell offsets pass the right and bottom
  // remainders (set by SetView).
  int GetViewColumns() const { return viewColumns_; }
  int GetViewRows() const { return viewRows_; }
  int GetEdgeFlagX() const { return edgeFlagX_; }
  int GetEdgeFlagY() const { return edgeFlagY_; }

  // The work sprite: a 16-byte header (its byte size twice, the width + 64 and the height +
  // 64, four little-endian i32) and then (width + 64) x (height + 64) 16-bit pixels, one fog
  // opacity each from 0 (clear) to kFogOpaque, pixel (0, 0) at the view origin rounded down
  // to 64. The two drawing routines fill it from the cells under the view.
  static constexpr int kWorkHeaderBytes = 16;
  static constexpr uint16_t kFogOpaque = 64;
  const std::vector<uint8_t>& WorkSprite() const { return workSprite_; }
  int GetWorkWidth() const { return width_ + 64; }
  int GetWorkHeight() const { return height_ + 64; }
  uint16_t WorkPixel(int x, int y) const;
  // A cell's fog value as a level 0..63 of the falloff and edge tables (15 gives 63).
  static int LevelOf(uint8_t fog) { return fog * 4 + fog / 4; }
  // Smooth fog: down each cell column the level is stepped from one cell row to the next in
  // the column work buffers (8.8 fixed point); across each pair of neighbouring columns a
  // pixel row is drawn by the edge table entry of their two levels: its first word of pixels
  // opaque, then a ramp of its second word of pixels starting at the third word and stepping
  // by the fourth (8.8 shade, 68 clear .. 4 and below opaque), the rest opaque when either
  // level is 32 or more and clear otherwise.
  void DrawFogSmooth();
  // Blocky fog: every cell's 64 x 64 block at its own level's shade.
  void DrawFogBlocks();

 private:
  uint8_t ClampedCell(int column, int row) const;
  void PutWork(int x, int y, uint16_t opacity);
  static uint16_t OpacityOfShade(int32_t shade);
  void FillTables();
  void LowerAt(int mapX, int mapY);
  // Cell bounds of a screen rectangle: columns c1..c2 - 1, rows r1..r2 - 1; false when the
  // rectangle lies off the map.
  bool CellRange(int x1, int y1, int x2, int y2, int& c1, int& r1, int& c2, int& r2) const;
  float CellVisibility(int column, int row) const;

  int width_, height_, halfWidth_, halfHeight_;
  int32_t falloff_[64][64];
  TEdge edge_[64][64];
  int viewX_ = 0, viewY_ = 0, tileSubCell_ = 0;
  uint64_t generation_ = 0;
  int originX_ = 0, originY_ = 0;  // the view origin rounded down to 64
  int subX_ = 0, subY_ = 0;        // the view origin & 63
  int edgeFlagX_ = 0, edgeFlagY_ = 0;
  int viewColumns_, viewRows_;  // cells the view spans, by the edge flags
  int baseColumns_, baseRows_;  // (w - 1) / 64 + 2, (h - 1) / 64 + 2
  int rightRemainder_, bottomRemainder_;
  int fogOn_ = 1;
  std::vector<uint8_t> cells_;
  // Per cell column of the view: the level (8.8) at the current pixel row and its step.
  std::vector<int32_t> columnLevels_;
  std::vector<int32_t> columnSteps_;
  std::vector<uint8_t> workSprite_;
};
