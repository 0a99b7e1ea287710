// CLightGrid: one mist amount per 64 x 64 cell of the screen, scrolled with the view and filled
// by the map drawing every frame, and the drifting ground mist it gives points of space;
// SetMistColour, the colour the mist blends towards.
#pragma once

#include <cstdint>
#include <vector>

#include "render/light_sample.h"

// Sets the mist spans' colour from fractions 0..1 (each lane fraction x 255 + 0.5, truncated;
// fractions outside 0..1 are taken as the nearer end).
void SetMistColour(float red, float green, float blue);

class CLightGrid {
 public:
  // Noise scales of the mist across X and Z, and of the mist time.
  static constexpr float kNoiseScaleX = 1.0f / 400.0f;
  static constexpr float kNoiseScaleZ = 1.0f / 150.0f;
  static constexpr float kTimeScale = 0.001f;
  // Below this grid value a point has no mist.
  static constexpr float kMistThreshold = 0.01f;

  // The screen's width and height; (w - 1) / 64 + 3 x (h - 1) / 64 + 3 cells, all 0. Sets the
  // mist colour to white.
  CLightGrid(int width, int height);

  // Takes the view origin and returns the push cursor to the first cell (BeginFrame).
  void Scroll(int viewX, int viewY);
  // Stores the value at the cursor and advances it, one row of the view at a time; values
  // pushed past the last cell are dropped.
  void PushCell(float value);

  // The grid value under a point of space (x, z): bilinear between the four cells around its
  // ground position on screen, the nearest edge cell outside the grid.
  float Sample(int x, int z) const;
  // 1 when any cell under the screen rectangle holds a value other than zero.
  int AnyMist(int left, int top, int right, int bottom) const;
  // The mist's light level at a point of space: 63 without mist down to 0 in the thickest.
  int MistLevel(const TLightPoint& point) const;

  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  float GetCell(int column, int row) const { return cells_[row * columns_ + column]; }
  int GetExtraColumnFlag() const { return extraColumn_; }
  int GetExtraRowFlag() const { return extraRow_; }
  // The cell the next push fills (0 after Scroll).
  int GetCursor() const { return cursor_; }
  // Goes up whenever a cell or the scroll changes, so that mist levels can be kept while it
  // stays.
  uint64_t GetGeneration() const { return generation_; }

 private:
  float Cell(int column, int row) const { return cells_[row * columns_ + column]; }

  int width_, height_, halfWidth_, halfHeight_;
  int columns_, rows_, cellCount_;
  int subX_ = 0, subY_ = 0;  // view origin & 63
  int viewX_ = 0, viewY_ = 0;
  int originX_ = 0, originY_ = 0;  // view origin rounded down to 64
  int pushX_ = 0, pushY_ = 0;
  int rightMargin_, extraColumn_ = 0, bottomMargin_, extraRow_ = 0;
  std::vector<float> cells_;
  int cursor_ = 0;
  float mistStrength_ = 1.0f;
  int driftX_ = 0, driftHeight_ = 0, driftZ_ = 0;
  int mistFloor_ = 20;
  int mistDepth_ = 32;
  float inverseDepth_ = 0.03125f;
  int mistTime_ = 0;
  uint64_t generation_ = 0;
};
