// Drawing on a window's client surface or on a 16-bit pixel map: copies of pixel maps (plain
// and stretched), fills, one-pixel lines and outlines, and text in the layer's font, clipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/draw/pixel_map.h"
#include "platform/geometry.h"
#include "platform/types.h"

namespace plat {

// Colours are the layer's 0x00RRGGBB. A colour stored with red in its low byte (0x00BBGGRR,
// as the tools' files keep pen colours: red 0x0000FF) converts with this.
constexpr uint32_t ColorFromBgr(uint32_t bgr) {
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// A drawing context. On a window it draws on the client surface at any time, in paint or
// not: drawing outside paint marks the surface changed, and the layer shows it once before
// the program next takes or waits for a message (EndPaint shows it at once). Every operation
// is clipped to the target and to the clip rectangle. The context holds no pixels: a window
// or pixel map must outlive it, and a window's surface is looked up at each call.
class DrawContext {
 public:
  explicit DrawContext(Window window);
  explicit DrawContext(PixelMap16& map);

  // The target's size (0 x 0 for a window that is not live).
  Size TargetSize() const;

  // Drawing stays inside the rectangle (and the target); ClearClip allows the whole target.
  void SetClip(const Rect& clip);
  void ClearClip();

  // Copies the w x h pixels at (sx, sy) of the source to (dx, dy), clipped to both.
  void Blit(int dx, int dy, int w, int h, const PixelMap16& source, int sx, int sy);
  // Copies the part of the source into the target rectangle by nearest neighbour: target
  // pixel (x, y) of the rectangle takes source pixel (part.left + trunc(x * part width /
  // target width), part.top + trunc(y * part height / target height)). Target pixels whose
  // source pixel lies outside the source are left as they are.
  void Stretch(const Rect& target, const PixelMap16& source, const Rect& part);
  void Fill(const Rect& area, uint32_t color);

  // A solid pen one pixel wide (black at first). LineTo draws from the current position to
  // the point without the point itself, and moves there; the pixels are those nearest the
  // exact line (a half rounds away from the start).
  void SetPen(uint32_t color);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The closed line through the points: every corner drawn once.
  void Outline(const Point* points, int count);
  // The outline of a rectangle's border pixels (right and bottom are outside, as always).
  void Frame(const Rect& area);

  // Text on one line with the top-left corner of its cells at (x, y); returns the x after it.
  // Opaque text (the default) fills its cells with the background first; transparent text
  // draws the letters alone. Black on white at first.
  int Text(int x, int y, std::string_view text);
  void SetTextColor(uint32_t color);
  void SetTextBackground(uint32_t color);
  void SetTextOpaque(bool opaque);

 private:
  struct Target;
  bool Reach(Target* out) const;
  void Plot(const Target& t, int64_t x, int64_t y) const;

  Window window_ = nullptr;
  PixelMap16* map_ = nullptr;
  bool clipped_ = false;
  Rect clip_;
  uint32_t pen_ = 0;
  Point position_{};
  uint32_t textColor_ = 0;
  uint32_t textBackground_ = 0xFFFFFF;
  bool textOpaque_ = true;
};

}  // namespace plat
