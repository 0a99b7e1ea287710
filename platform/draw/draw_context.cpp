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

  uint32_t* Row32(int y) const { return static_cast<uint32_t*>(top) + static_cast<ptrdiff_t>(y) * step; }
  uint16_t* Row16(int y) const { return static_cast<uint16_t*>(top) + static_cast<ptrdiff_t>(y) * step; }
  uint32_t Pixel(uint32_t color) const {
    return wide ? (color & 0xFFFFFF) : PackPixel(PixelFormat::Rgb565, color >> 16, color >> 8, color);
  }
  void Span(int y, int x0, int x1, uint32_t pixel) const {
    if (wide) std::fill(Row32(y) + x0, Row32(y) + x1, pixel);
    else std::fill(Row16(y) + x0, Row16(y) + x1, static_cast<uint16_t>(pixel));
  }
};

namespace {

// i * d / n rounded to the nearest whole number, a half away from zero (n > 0).
int RoundedShare(int64_t i, int64_t d, int64_t n) {
  int64_t a = i * d;
  return static_cast<int>((2 * a + (a >= 0 ? n : -n)) / (2 * n));
}

}  // namespace

DrawContext::DrawContext(Window window) : window_(window) {}

DrawContext::DrawContext(PixelMap16& map) : map_(&map) {}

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
  t->clip = clipped_ ? Intersect(clip_, whole) : whole;
  return true;
}

Size DrawContext::TargetSize() const {
  if (map_) return {map_->Width(), map_->Height()};
  return ClientSize(window_);
}

void DrawContext::SetClip(const Rect& clip) {
  clipped_ = true;
  clip_ = clip;
}

void DrawContext::ClearClip() { clipped_ = false; }

void DrawContext::Blit(int dx, int dy, int w, int h, const PixelMap16& source, int sx, int sy) {
  Target t;
  if (source.Empty() || w <= 0 || h <= 0 || !Reach(&t)) return;
  // The part of the source that exists, moved to the target, then cut to the clip.
  Rect from = Intersect({sx, sy, sx + w, sy + h}, {0, 0, source.Width(), source.Height()});
  Rect to = Intersect({from.left - sx + dx, from.top - sy + dy, from.right - sx + dx, from.bottom - sy + dy}, t.clip);
  if (to.Empty()) return;
  int width = to.Width();
  const uint16_t* in = source.Row(to.top - dy + sy) + (to.left - dx + sx);
  if (t.wide) {
    ConvertTo32(in, source.RowStep() * 2, PixelFormat::Rgb565, t.Row32(to.top) + to.left, t.step, width, to.Height());
    return;
  }
  for (int y = to.top; y < to.bottom; ++y, in += source.RowStep())
    std::memcpy(t.Row16(y) + to.left, in, static_cast<size_t>(width) * sizeof(uint16_t));
}

void DrawContext::Stretch(const Rect& target, const PixelMap16& source, const Rect& part) {
  Target t;
  if (source.Empty() || target.Empty() || part.Empty() || !Reach(&t)) return;
  Rect to = Intersect(target, t.clip);
  if (to.Empty()) return;
  int64_t tw = target.Width(), th = target.Height(), pw = part.Width(), ph = part.Height();
  // The source column of each target column (-1: outside the source).
  std::vector<int> columns(static_cast<size_t>(to.Width()));
  for (int x = to.left; x < to.right; ++x) {
    int64_t c = part.left + (x - target.left) * pw / tw;
    columns[x - to.left] = c >= 0 && c < source.Width() ? static_cast<int>(c) : -1;
  }
  for (int y = to.top; y < to.bottom; ++y) {
    int64_t r = part.top + (y - target.top) * ph / th;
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

void DrawContext::Plot(const Target& t, int x, int y) const {
  if (!t.clip.Contains({x, y})) return;
  if (t.wide) t.Row32(y)[x] = t.Pixel(pen_);
  else t.Row16(y)[x] = static_cast<uint16_t>(t.Pixel(pen_));
}

void DrawContext::LineTo(int x, int y) {
  Point from = position_;
  position_ = {x, y};
  Target t;
  if (!Reach(&t)) return;
  int dx = x - from.x, dy = y - from.y;
  if (dx == 0 && dy == 0) return;
  // Straight lines as spans.
  if (dy == 0 || dx == 0) {
    Rect span = dy == 0 ? Rect{std::min(from.x, x + 1), from.y, std::max(from.x + 1, x), from.y + 1}
                        : Rect{from.x, std::min(from.y, y + 1), from.x + 1, std::max(from.y + 1, y)};
    Rect r = Intersect(span, t.clip);
    uint32_t pixel = t.Pixel(pen_);
    for (int row = r.top; row < r.bottom && !r.Empty(); ++row) t.Span(row, r.left, r.right, pixel);
    return;
  }
  int n = std::max(std::abs(dx), std::abs(dy));
  int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  for (int i = 0; i < n; ++i) {
    if (std::abs(dx) >= std::abs(dy)) Plot(t, from.x + i * sx, from.y + RoundedShare(i, dy, n));
    else Plot(t, from.x + RoundedShare(i, dx, n), from.y + i * sy);
  }
}

void DrawContext::Outline(const Point* points, int count) {
  if (!points || count <= 0) return;
  MoveTo(points[0].x, points[0].y);
  if (count == 1) {
    Target t;
    if (Reach(&t)) Plot(t, points[0].x, points[0].y);
    return;
  }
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
