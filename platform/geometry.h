// Points, sizes and rectangles of the layer, and fitting a picture into a window with its aspect kept.
#pragma once

#include <algorithm>

namespace plat {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

// The largest side of a window's client or a surface, in pixels.
constexpr int kMaxSide = 16384;
// Whether a client or surface may have the size: both sides from 1 to kMaxSide.
constexpr bool UsableSize(Size size) {
  return size.width > 0 && size.height > 0 && size.width <= kMaxSide && size.height <= kMaxSide;
}

// Left and top inside, right and bottom outside, as window rectangles are.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// The part of 'a' that lies inside 'b' (empty when they do not meet).
constexpr Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The largest rectangle of the picture's aspect that fits in the area, centred in it.
// A picture of the area's size fills it exactly.
Rect FitPicture(Size picture, Size area);

// Maps a point of the area (real window pixels) to the picture's pixels when the picture
// is shown in FitPicture(picture, area). Points outside the shown picture map outside the
// picture (negative or beyond its size), so callers can clamp as they need.
Point AreaToPicture(Point areaPoint, Size picture, Size area);

}  // namespace plat
