// The speed test's hit test of a square around the view centre: a point, or a segment crossing
// it, behind a switch that each frame takes from a test mode.
#pragma once

namespace velbench {

class CHitTest {
 public:
  // Each frame, from the second test mode: on unless the mode is 3 (the mode is fixed at 3,
  // so the hit test answers 0).
  void SetFromTestMode(int mode) { enabled_ = mode != 3; }
  bool IsEnabled() const { return enabled_; }

  // 1 when (x, y) lies in the square from -half to half on both axes.
  int PointInSquare(float x, float y, float half) const;
  // 1 when the segment from (x0, y0) along (dx, dy) for `length` times that step meets the
  // square (a slab test per axis; a step below a small epsilon on an axis counts as parallel).
  int SegmentCrossesSquare(float x0, float y0, float dx, float dy, float length,
                           float half) const;

 private:
  bool enabled_ = false;
};

}  // namespace velbench
