// Drawing contexts on window surfaces (32-bit) and pixel maps (16-bit 565): the same clipped
// operations on either kind of pixel.
#include "platform/draw/draw_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dialogs/font.h"
#include "platform/internal.h"
#include "platform/pixels.h"
#include "platform/window.h"

namespace plat {

// What a call draws on: the picture's top row, the pixels from one row to the next (negative
// for a bottom-up map), its size and its kind of pixel.
struct DrawContext::Target {
  void* top = nullptr;
  int step = 0;
  int width = 0;
  int height = 0;
  bool wide = false;  // 32-bit 0x00RRGGBB, else 16-bit 565
  Rect clip;          // the context's clip within the target

  // The step counts pixels, not bytes, and may be negative. For a bottom-up map of 4 rows with
  // pitch 6, top points at memory row 3 and step is -6, so y = 1 lands on memory row 2.
  uint32_t* Row32(int y) const { return static_cast<uint32_t*>(top) + static_cast<ptrdiff_t>(y) * step; }
  uint16_t* Row16(int y) const { return static_cast<uint16_t*>(top) + static_cast<ptrdiff_t>(y) * step; }
  uint32_t Pixel(uint32_t color) const {
    return wide ? (color & 0xFFFFFF) : PackPixel(PixelFormat::Rgb565, color >> 16, color >> 8, color);
  }
  // Fills [x0, x1) of one row without any clipping: callers must cut the range to the clip first
  // and pass a value made by Pixel.
  void Span(int y, int x0, int x1, uint32_t pixel) const {
    if (wide) std::fill(Row32(y) + x0, Row32(y) + x1, pixel);
    else std::fill(Row16(y) + x0, Row16(y) + x1, static_cast<uint16_t>(pixel));
  }
};

namespace {

// i * d / n rounded to the nearest whole number, a half away from zero (n > 0).
int64_t RoundedShare(int64_t i, int64_t d, int64_t n) {
  // The division truncates toward zero, so the added half must carry the sign of a: 1 * 1 / 2
  // gives (2 + 2) / 4 = 1, and 1 * -1 / 2 gives (-2 - 2) / 4 = -1.
  int64_t a = i * d;
  return (2 * a + (a >= 0 ? n : -n)) / (2 * n);
}

}  // namespace

DrawContext::DrawContext(Window window) : window_(window) {}

DrawContext::DrawContext(PixelMap16& map) : map_(&map) {}

// Fills in the target afresh for one call, or answers false when there is nothing to draw on.
// Reaching a window also marks its surface changed, so callers test their arguments first and call
// this last.
bool DrawContext::Reach(Target* t) const {
  if (map_) {
    if (map_->Empty()) return false;
    t->top = map_->Row(0);
    t->step = map_->RowStep();
    t->width = map_->Width();
    t->height = map_->Height();
    t->wide = false;
  } else {
    PixelView view = WindowSurface(window_);
    if (!view.pixels) return false;
    t->top = view.pixels;
    t->step = view.pitch;
    t->width = view.width;
    t->height = view.height;
    t->wide = true;
    detail::MarkSurfaceChanged(window_);
  }
  Rect whole{0, 0, t->width, t->height};
  // The stored clip is cut to the target's size at this moment, so a clip larger than the target
  // does no harm and a window's new size counts at the next call.
  t->clip = clipped_ ? Intersect(clip_, whole) : whole;
  return true;
}

Size DrawContext::TargetSize() const {
  if (map_) return {map_->Width(), map_->Height()};
  return ClientSize(window_);
}

void DrawContext::SetClip(const Rect& clip) {
  // The flag is apart from the rectangle, so an empty clip is still a clip and stops all drawing.
  clipped_ = true;
  clip_ = clip;
}

void DrawContext::ClearClip() { clipped_ = false; }

void DrawContext::Blit(int dx, int dy, int w, int h, const PixelMap16& source, int sx, int sy) {
  Target t;
  if (source.Empty() || w <= 0 || h <= 0 || !Reach(&t)) return;
  // The part of the source that exists, moved to the target, then cut to the clip (in 64
  // bits: far positions do not overflow).
  int64_t left = std::max<int64_t>(sx, 0), top = std::max<int64_t>(sy, 0);
  int64_t right = std::min<int64_t>(int64_t{sx} + w, source.Width());
  int64_t bottom = std::min<int64_t>(int64_t{sy} + h, source.Height());
  // The shift turns source positions into target positions. With dx = 10, sx = -2, w = 5 and a
  // source at least 3 wide, source columns 0 to 3 move by 12 to target columns 12 to 15.
  int64_t shiftX = int64_t{dx} - sx, shiftY = int64_t{dy} - sy;
  left = std::max<int64_t>(left + shiftX, t.clip.left);
  top = std::max<int64_t>(top + shiftY, t.clip.top);
  right = std::min<int64_t>(right + shiftX, t.clip.right);
  bottom = std::min<int64_t>(bottom + shiftY, t.clip.bottom);
  // Must come before the casts to int: once the range is known not to be empty, all four edges lie
  // within the clip and fit.
  if (left >= right || top >= bottom) return;
  Rect to{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
  int width = to.Width();
  const uint16_t* in = source.Row(static_cast<int>(to.top - shiftY)) + (to.left - shiftX);
  if (t.wide) {
    // The source's step is handed over in bytes, negative for a bottom-up map, while the target's
    // is in pixels.
    ConvertTo32(in, source.RowStep() * 2, PixelFormat::Rgb565, t.Row32(to.top) + to.left, t.step, width, to.Height());
    return;
  }
  for (int y = to.top; y < to.bottom; ++y, in += source.RowStep())
    std::memcpy(t.Row16(y) + to.left, in, static_cast<size_t>(width) * sizeof(uint16_t));
}

void DrawContext::Stretch(const Rect& target, const PixelMap16& source, const Rect& part) {
  Target t;
  if (source.Empty() || target.Empty() || part.Empty() || !Reach(&t)) return;
  // Only the walked area is cut. The scale below still uses the full target rectangle, so a
  // clipped stretch shows the same pixels as an unclipped one.
  Rect to = Intersect(target, t.clip);
  if (to.Empty()) return;
  int64_t tw = int64_t{target.right} - target.left, th = int64_t{target.bottom} - target.top;
  int64_t pw = int64_t{part.right} - part.left, ph = int64_t{part.bottom} - part.top;
  // The source column of each target column (-1: outside the source).
  std::vector<int> columns(static_cast<size_t>(to.Width()));
  for (int x = to.left; x < to.right; ++x) {
    // With a target 4 wide at left 10 and a part 2 wide at left 5, columns 10 and 11 take source
    // column 5, and 12 and 13 take 6. Every row shares these columns, so they are worked out once.
    int64_t c = part.left + (int64_t{x} - target.left) * pw / tw;
    columns[x - to.left] = c >= 0 && c < source.Width() ? static_cast<int>(c) : -1;
  }
  for (int y = to.top; y < to.bottom; ++y) {
    int64_t r = part.top + (int64_t{y} - target.top) * ph / th;
    if (r < 0 || r >= source.Height()) continue;
    const uint16_t* in = source.Row(static_cast<int>(r));
    for (int x = to.left; x < to.right; ++x) {
      int c = columns[x - to.left];
      if (c < 0) continue;
      if (t.wide) t.Row32(y)[x] = ExpandPixel(PixelFormat::Rgb565, in[c]);
      else t.Row16(y)[x] = in[c];
    }
  }
}

void DrawContext::Fill(const Rect& area, uint32_t color) {
  Target t;
  if (!Reach(&t)) return;
  Rect r = Intersect(area, t.clip);
  if (r.Empty()) return;
  uint32_t pixel = t.Pixel(color);
  for (int y = r.top; y < r.bottom; ++y) t.Span(y, r.left, r.right, pixel);
}

void DrawContext::SetPen(uint32_t color) { pen_ = color; }

void DrawContext::MoveTo(int x, int y) { position_ = {x, y}; }

// Takes 64-bit positions so that the clip test comes before the narrowing to int. LineTo limits
// its walk on the longer axis only and relies on this test for the other.
void DrawContext::Plot(const Target& t, int64_t x, int64_t y) const {
  if (x < t.clip.left || x >= t.clip.right || y < t.clip.top || y >= t.clip.bottom) return;
  int px = static_cast<int>(x), py = static_cast<int>(y);
  if (t.wide) t.Row32(py)[px] = t.Pixel(pen_);
  else t.Row16(py)[px] = static_cast<uint16_t>(t.Pixel(pen_));
}

void DrawContext::LineTo(int x, int y) {
  Point from = position_;
  // The position moves before anything can return, so a following LineTo starts at the right point
  // even when this one draws nothing.
  position_ = {x, y};
  Target t;
  if (!Reach(&t) || t.clip.Empty()) return;
  int64_t dx = int64_t{x} - from.x, dy = int64_t{y} - from.y;
  if (dx == 0 && dy == 0) return;
  // Straight lines as spans: from the start to the end, the end left out.
  if (dy == 0 || dx == 0) {
    int64_t a = dy == 0 ? from.x : from.y, b = dy == 0 ? x : y;
    // The start is drawn and the end is not, in either direction: from 2 to 5 gives [2, 5), and
    // from 5 to 2 gives [3, 6), which is 5, 4 and 3.
    int64_t lo = b > a ? a : b + 1, hi = b > a ? b : a + 1;  // [lo, hi)
    // Clamps in 64 bits before narrowing. std::clamp needs low <= high, which the test for an
    // empty clip above ensures. A line wholly to one side gets both ends on the same edge and so
    // draws nothing.
    auto cut = [](int64_t v, int low, int high) { return static_cast<int>(std::clamp<int64_t>(v, low, high)); };
    Rect r = dy == 0 ? Rect{cut(lo, t.clip.left, t.clip.right), from.y, cut(hi, t.clip.left, t.clip.right), from.y + 1}
                     : Rect{from.x, cut(lo, t.clip.top, t.clip.bottom), from.x + 1, cut(hi, t.clip.top, t.clip.bottom)};
    r = Intersect(r, t.clip);
    uint32_t pixel = t.Pixel(pen_);
    for (int row = r.top; row < r.bottom && !r.Empty(); ++row) t.Span(row, r.left, r.right, pixel);
    return;
  }
  // Steps along the longer axis; only those inside the clip on that axis are walked.
  bool alongX = std::abs(dx) >= std::abs(dy);
  int64_t n = std::max(std::abs(dx), std::abs(dy));
  int64_t start = alongX ? from.x : from.y, step = (alongX ? dx : dy) > 0 ? 1 : -1;
  int64_t low = alongX ? t.clip.left : t.clip.top, high = (alongX ? t.clip.right : t.clip.bottom) - 1;
  // The first and last step numbers inside the clip. With a clip of 0 to 99, a start at -50 going
  // up gives 50 and 149; a start at 120 going down gives 21 and 120. A long line thus costs no
  // more steps than the clip is wide or high.
  int64_t first = step > 0 ? low - start : start - high, last = step > 0 ? high - start : start - low;
  for (int64_t i = std::max<int64_t>(first, 0); i <= std::min(last, n - 1); ++i) {
    // Each pixel is worked out from the line's true start, not from the pixel before it, so
    // clipping never shifts the line and rounding errors do not add up.
    if (alongX) Plot(t, start + i * step, from.y + RoundedShare(i, dy, n));
    else Plot(t, from.x + RoundedShare(i, dx, n), start + i * step);
  }
}

void DrawContext::Outline(const Point* points, int count) {
  if (!points || count <= 0) return;
  MoveTo(points[0].x, points[0].y);
  // A single point needs its own plot, since a line from a point to itself draws nothing.
  if (count == 1) {
    Target t;
    if (Reach(&t)) Plot(t, points[0].x, points[0].y);
    return;
  }
  // The remainder brings the last line back to the first point. Each line leaves out its end,
  // which the next line draws as its start.
  for (int i = 1; i <= count; ++i) LineTo(points[i % count].x, points[i % count].y);
}

void DrawContext::Frame(const Rect& area) {
  if (area.Empty()) return;
  Point corners[] = {{area.left, area.top}, {area.right - 1, area.top}, {area.right - 1, area.bottom - 1},
                     {area.left, area.bottom - 1}};
  Outline(corners, 4);
}

int DrawContext::Text(int x, int y, std::string_view text) {
  Target t;
  // The advance is returned even with no target, so callers can go on placing text after it.
  if (!Reach(&t)) return x + TextWidth(text);
  int size = t.wide ? 4 : 2;
  PixelBuffer buffer{t.top, t.width, t.height, t.step * size, t.wide ? BufferFormat::Xrgb8888 : BufferFormat::Rgb565};
  std::optional<uint32_t> background;
  if (textOpaque_) background = textBackground_ & 0xFFFFFF;
  return DrawText(buffer, t.clip, x, y, text, textColor_ & 0xFFFFFF, background);
}

void DrawContext::SetTextColor(uint32_t color) { textColor_ = color; }
void DrawContext::SetTextBackground(uint32_t color) { textBackground_ = color; }
void DrawContext::SetTextOpaque(bool opaque) { textOpaque_ = opaque; }

}  // namespace plat
