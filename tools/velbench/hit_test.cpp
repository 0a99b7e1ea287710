// The hit test of the square around the view centre.
#include "tools/velbench/hit_test.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velbench {

namespace {
// Tests a point or a segment against a centred square, answering 0 while switched off; the segment
// is clipped to one axis after the other.
constexpr float kParallel = 1e-6f;
}  // namespace

int CHitTest::PointInSquare(float x, float y, float half) const {
  if (!enabled_) return 0;
  return x >= -half && x <= half && y >= -half && y <= half ? 1 : 0;
}

int CHitTest::SegmentCrossesSquare(float x0, float y0, float dx, float dy, float length,
                                   float half) const {
  if (!enabled_) return 0;
  float enter = 0.0f, leave = length;
  const float from[2] = {x0, y0}, step[2] = {dx, dy};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(step[axis]) < kParallel) {
      if (from[axis] < -half || from[axis] > half) return 0;
      continue;
    }
    // With half 1, x0 -3, dx 1 and length 5, x is inside from 2 to 4, a hit if y agrees; with
    // length 1, leave is 1, below enter, so it misses.
    float t1 = (-half - from[axis]) / step[axis], t2 = (half - from[axis]) / step[axis];
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
    if (enter > leave) return 0;
  }
  return 1;
}

}  // namespace velbench
