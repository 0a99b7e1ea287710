// CTileRenderer: the floor of the view, one 64 x 64 tile picture per map cell, lit by the frame's
// lights and cut by the fog, with one slot per view cell that keeps the lit picture across frames
// and rotates with the view in 64-pixel steps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/light_mesh.h"
#include "render/light_sample.h"

class CLightManager;
class CLightGrid;
class CFogMap;
class CSpriteCache;
class CDirtyRectList;
class CTileRenderer;
struct TRleSprite;

// Tile pictures are raw blocks of 64 x 64 16-bit pixels.
constexpr int kTileSide = 64;
constexpr int kTilePixels = kTileSide * kTileSide;

// What the renderer speed test hands the renderer through its tile option: a texture manager
// that draws the tile slots in place of the software copy.
class CTileTextureManager {
 public:
  virtual ~CTileTextureManager() = default;
  // Called by CTileRenderer::Draw (whatever the buffer) in place of the copy into the frame.
  virtual void DrawTiles(const CTileRenderer& tiles) = 0;
};
// The one-word tile option block: null in the game.
struct TTileOption {
  CTileTextureManager* textureManager = nullptr;
};

// One view cell's slot.
struct TTileSlot {
  int refreshPhase = 0;
  int valid = 0;   // the lit output matches the composed picture and the samples
  int unlit = 0;   // drawn as stored, without the lights
  int fogged = 0;  // wholly fogged: nothing drawn
  int a = 0, b = 0, c = 0;
  std::unique_ptr<CLightMesh> mesh;
  // The samples the lit output was made with (3 x 3 lattice of the 64 x 64 cell).
  std::array<TLightSample, 9> litSamples{};
  int litOnce = 0;    // the output is kept: litSamples hold the samples it was lit with
  int litMisted = 0;  // the output was lit by the mist rather than the lights
  int misted = 0;     // the samples of this frame are mist levels
  // Lit output and composed input (the tile with its overlay drawn on it), 64 a row.
  alignas(32) uint16_t output[kTilePixels];
  alignas(32) uint16_t composed[kTilePixels];
  const uint16_t* picture = nullptr;  // the composed picture in use: the tile or `composed`
  const uint16_t* tile = nullptr;     // as last set
  const TRleSprite* overlay = nullptr;
  int useNeighbours = 1;  // the left and upper neighbours' samples are shared this frame
  int x = 0, y = 0;       // screen position of the cell
  int changedByLight = 0;
  int redraw = 0;  // set this frame
};

// Lighting of one 32 x 32 block of a picture between the lattice samples at its four corners
// (top-left, top-right, bottom-left, bottom-right; levels 0-63).
// The neutral mask: bit 0 blue, bit 1 green, bit 2 red when that channel is the light-blend
// table's neutral level at all four corners.
int BlockNeutralMask(const TLightSample* const corners[4]);
// Lights `count` pixels of a block row (the run starts `offset` pixels into the block) by the
// table's span for the mask, between the row's left and right 8.8 samples.
void LightBlockRun(uint16_t* dst, const uint16_t* src, int count, int offset, int mask,
                   const TLightSample& left, const TLightSample& right);

class CTileRenderer {
 public:
  CTileRenderer(int width, int height, CLightManager* lights, CLightGrid* grid, CFogMap* fog,
                const TTileOption* option);
  ~CTileRenderer();
  CTileRenderer(const CTileRenderer&) = delete;
  CTileRenderer& operator=(const CTileRenderer&) = delete;

  void SetSpriteCache(CSpriteCache* cache) { cache_ = cache; }
  void SetDirtyRectList(CDirtyRectList* rects) { dirtyRects_ = rects; }

  // Takes the view origin (BeginFrame): a move of more than half the view re-lights everything;
  // otherwise a change of the 64-rounded origin rotates the slots so that each keeps its map
  // cell. The scan returns to the first cell.
  void Scroll(int viewX, int viewY);
  // The cell at the scan position: its tile picture (64 x 64 pixels, or null), an overlay
  // picture drawn on it (or null), the cell's values and whether it is drawn unlit. Cells come
  // row by row, GetScanColumns() a row, GetScanRows() rows.
  void SetTile(const uint16_t* tile, const TRleSprite* overlay, int a, int b, int c, int unlit);
  // Period 0 (off) or a power of two: every slot re-lights once a period, at a random phase.
  void SetRefresh(int period, int mode);
  void SetRefreshPeriod(int period, int mode) { SetRefresh(period, mode); }
  // Lights the slots whose picture, samples or turn changed (Update of the engine).
  void Update();
  // Copies the lit pictures into the frame (rows of width + extra pixels), cells without a
  // picture black, and writes each tile's depth inside the dirty rectangles. With a texture
  // manager it draws the tiles instead, and a null buffer gets nothing.
  void Draw(uint16_t* pixels, int extra);
  // Marks the slots under a sprite's rectangle at (x, y) as changed by a light.
  void MarkLightBox(const TRleSprite* sprite, int x, int y);
  // Debug: both diagonals of every slot marked changed by a light, in colour 65280.
  void DrawLightMarks(uint16_t* pixels, int pitchBytes);

  // Where the next SetTile goes, on screen.
  int GetScanX() const { return scanX_; }
  int GetScanY() const { return scanY_; }
  int GetScanColumns() const { return columns_ - skipLastColumn_; }
  int GetScanRows() const { return rows_ - skipLastRow_; }
  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  int GetSlotCount() const { return columns_ * rows_; }
  int GetRightMargin() const { return rightMargin_; }
  // Slot of view cell (column, row) in scan order.
  const TTileSlot& GetSlot(int column, int row) const { return *table_[row * columns_ + column]; }
  TTileSlot& GetSlot(int column, int row) { return *table_[row * columns_ + column]; }
  int GetViewX() const { return viewX_; }
  int GetViewY() const { return viewY_; }
  // The origin's offset inside its 64-pixel cell (the fog map's tile sub-cell value).
  int GetSubCellX() const { return viewX_ - originX_; }
  int GetSubCellY() const { return viewY_ - originY_; }
  int GetRefreshPeriod() const { return refreshPeriod_; }
  int GetRefreshCounter() const { return refreshCounter_; }
  // Slots lit, and 32 x 32 blocks of them, since the counters were reset (tests and benchmarks).
  int GetLightings() const { return lightings_; }
  int GetLitBlocks() const { return litBlocks_; }
  void ResetLightings() { lightings_ = litBlocks_ = 0; }
  CTileTextureManager* GetTextureManager() const { return textureManager_; }

 private:
  void RotateRows(int steps);
  void RotateColumns(int steps);
  void FlushDirtyRun();
  void EndScan();
  void RelightSlot(TTileSlot& slot, bool whole);
  void GiveRandomPhases();

  CLightManager* lights_;
  CLightGrid* grid_;
  CFogMap* fog_;
  CSpriteCache* cache_ = nullptr;
  CDirtyRectList* dirtyRects_ = nullptr;
  CTileTextureManager* textureManager_ = nullptr;
  int width_, height_;
  int columns_, rows_;
  int viewX_ = 0, viewY_ = 0;
  int originX_ = 0, originY_ = 0;
  int scrolledOnce_ = 0;
  std::vector<std::unique_ptr<TTileSlot>> slots_;
  std::vector<TTileSlot*> table_;  // row-major view cells
  int scanIndex_ = 0;
  int scanX_ = 0, scanY_ = 0;
  int scanColumn_ = 0, scanRow_ = 0;
  int scanEnded_ = 1;
  int rightMargin_, bottomMargin_;
  int skipLastColumn_ = 0, skipLastRow_ = 0;
  int refreshPeriod_ = 0, refreshMode_ = 0, refreshCounter_ = 0;
  int changedAll_ = 1;
  // The dirty run of lit cells on the current row: start x, row y, end x; -1 for none.
  int runX1_ = -1, runY_ = -1, runX2_ = -1;
  int lightings_ = 0;
  int litBlocks_ = 0;
};
