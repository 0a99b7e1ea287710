// Fitting a picture into a window with its aspect kept, and mapping window points back onto it.
#include "platform/geometry.h"

#include <cstdint>

namespace plat {
namespace {

// Floor division, so points left of or above the picture map to negative pixels.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

Rect FitPicture(Size picture, Size area) {
  if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0) return {};
  int64_t w = area.width;
  int64_t h = static_cast<int64_t>(area.width) * picture.height / picture.width;
  if (h > area.height) {
    h = area.height;
    w = static_cast<int64_t>(area.height) * picture.width / picture.height;
  }
  int left = static_cast<int>((area.width - w) / 2);
  int top = static_cast<int>((area.height - h) / 2);
  return {left, top, left + static_cast<int>(w), top + static_cast<int>(h)};
}

Point AreaToPicture(Point areaPoint, Size picture, Size area) {
  Rect shown = FitPicture(picture, area);
  if (shown.Empty()) return areaPoint;
  return {FloorDiv(static_cast<int64_t>(areaPoint.x - shown.left) * picture.width, shown.Width()),
          FloorDiv(static_cast<int64_t>(areaPoint.y - shown.top) * picture.height, shown.Height())};
}

}  // namespace plat
