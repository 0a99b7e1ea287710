// The light grid: the screen's cells of mist, filled in scan order by the map drawing, and the
// ground mist shaped by height and fractal noise; the mist colour.
#include "render/light_grid.h"

#include <algorithm>
#include <cstring>

#include "render/lattice_noise.h"
#include "render/light_blend.h"

namespace {

uint16_t MistLane(float fraction) {
  return static_cast<uint16_t>(std::clamp(fraction, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void SetMistColour(float red, float green, float blue) {
  gMistColour.blue = MistLane(blue);
  gMistColour.green = MistLane(green);
  gMistColour.red = MistLane(red);
  gMistColour.spare = 0;
}

CLightGrid::CLightGrid(int width, int height)
    : width_(width),
      height_(height),
      halfWidth_(width / 2),
      halfHeight_(height / 2),
      columns_((width - 1) / 64 + 3),
      rows_((height - 1) / 64 + 3),
      cellCount_(columns_ * rows_),
      rightMargin_(63 - (width - 1) % 64),
      bottomMargin_(63 - (height - 1) % 64),
      // Zeroed, so that nothing reads mist before the first frame has filled the grid.
      cells_(cellCount_, 0.0f) {
  Scroll(0, 0);
  SetMistColour(1.0f, 1.0f, 1.0f);
}

void CLightGrid::Scroll(int viewX, int viewY) {
  if (viewX != viewX_ || viewY != viewY_) ++generation_;
  subX_ = viewX & 63;
  subY_ = viewY & 63;
  viewX_ = viewX;
  viewY_ = viewY;
  originX_ = viewX - subX_;
  originY_ = viewY - subY_;
  // Within the margin the view's cells need one column (row) fewer than the grid holds.
  extraColumn_ = rightMargin_ >= subX_ ? 1 : 0;
  extraRow_ = bottomMargin_ >= subY_ ? 1 : 0;
  pushX_ = -subX_;
  pushY_ = -subY_;
  cursor_ = 0;
}

void CLightGrid::PushCell(float value) {
  if (cursor_ >= cellCount_) return;  // the view's cells are all filled
  // A change of the bits counts (-0 and 0, or NaNs, are told apart; nothing is missed).
  if (std::memcmp(&cells_[cursor_], &value, sizeof value) != 0) ++generation_;
  cells_[cursor_++] = value;
  pushX_ += 64;
  if (pushX_ >= width_ + 64) {
    pushX_ = -subX_;
    pushY_ += 64;
    if (extraColumn_) cursor_ = std::min(cursor_ + 1, cellCount_);
  }
}

float CLightGrid::Sample(int x, int z) const {
  // The point's ground position on the grid; a position left of or above the grid counts as
  // outside (>> and & split it into cell and offset rounding down), so that a point up to a cell
  // beyond the grid's first column or row takes the edge cell's value instead of weighing the
  // edge by more than 1.
  const int cx = x + z / 2 + halfWidth_ + subX_;
  const int cy = halfHeight_ + subY_ - z / 2;
  const int c = cx >> 6, r = cy >> 6;
  if (c < 0 || c >= columns_ - 1 || r < 0 || r >= rows_ - 1)
    return Cell(std::clamp(c, 0, columns_ - 1), std::clamp(r, 0, rows_ - 1));
  const float fx = static_cast<float>(64 - (cx & 63)) / 64.0f;  // weight of the left column
  const float fy = static_cast<float>(64 - (cy & 63)) / 64.0f;  // weight of the upper row
  const float lower = (1.0f - fx) * Cell(c + 1, r + 1) + fx * Cell(c, r + 1);
  const float upper = (1.0f - fx) * Cell(c + 1, r) + fx * Cell(c, r);
  return lower + (upper - lower) * fy;
}

int CLightGrid::AnyMist(int left, int top, int right, int bottom) const {
  int firstColumn = (left + subX_) / 64, firstRow = (top + subY_) / 64;
  int lastColumn = (right + subX_) / 64 + 1, lastRow = (bottom + subY_) / 64 + 1;
  if (firstColumn >= columns_ || firstRow >= rows_ || lastColumn < -1 || lastRow < -1) return 0;
  firstColumn = std::max(firstColumn, 0);
  firstRow = std::max(firstRow, 0);
  lastColumn = std::min(lastColumn, columns_ - 1);
  lastRow = std::min(lastRow, rows_ - 1);
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstColumn; c <= lastColumn; ++c)
      if (Cell(c, r) != 0.0f) return 1;  // -0 compares equal to 0
  return 0;
}

int CLightGrid::MistLevel(const TLightPoint& point) const {
  const float amount = Sample(point.x, point.z);
  if (amount < kMistThreshold) return 63;
  int height = point.y + driftHeight_;
  if (height > mistFloor_ + mistDepth_) return 63;
  height = std::max(height, mistFloor_);
  const float noise =
      FractalNoise3(static_cast<float>(point.x + driftX_ + viewX_ + viewY_) * kNoiseScaleX,
                    static_cast<float>(point.z + driftZ_ - 2 * viewY_) * kNoiseScaleZ,
                    static_cast<float>(mistTime_) * kTimeScale, 2);
  float u = static_cast<float>(mistFloor_ + mistDepth_ - height) * inverseDepth_ * (noise * amount);
  u = std::clamp(u, 0.0f, 1.0f);
  return 63 - static_cast<int>(u * mistStrength_ * 63.0f + 0.5f);
}
