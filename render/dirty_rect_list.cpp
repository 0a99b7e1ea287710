// CDirtyRectList: merging the frame's dirty rectangles, and the depth buffer written inside them.
#include "render/dirty_rect_list.h"

#include <algorithm>

#include "render/rle_blit.h"
#include "render/rle_sprite.h"

namespace {

constexpr int kSlotGrowth = 4;
constexpr int kTileSide = 64;
constexpr uint16_t kOutlineColour = 0xF523;

int64_t Area(const TRect& r) { return int64_t{r.x2 - r.x1} * (r.y2 - r.y1); }

int64_t OverlapArea(const TRect& a, const TRect& b) {
  int64_t w = std::min(a.x2, b.x2) - std::max(a.x1, b.x1);
  int64_t h = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
  return (w > 0 && h > 0) ? w * h : 0;
}

TRect BoundingBox(const TRect& a, const TRect& b) {
  return TRect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
               std::max(a.y2, b.y2)};
}

}  // namespace

void TRectList::Clear() {
  for (TRect& slot : slots_) slot.x1 = -1;
}

void TRectList::Add(TRect r) {
  if (r.x1 >= width_ || r.y1 >= height_ || r.x2 <= 0 || r.y2 <= 0) return;
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width_);
  r.y2 = std::min(r.y2, height_);
  if (r.x1 >= r.x2 || r.y1 >= r.y2) return;  // nothing inside
  int place = -1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    TRect& q = slots_[i];
    if (q.x1 == -1) {
      place = static_cast<int>(i);
      continue;
    }
    if (!mergeAlways_ && OverlapArea(q, r) <= 0) continue;
    TRect u = BoundingBox(q, r);
    if (!mergeAlways_ && Area(u) >= Area(q) + Area(r)) continue;
    r = u;
    q.x1 = -1;
    place = static_cast<int>(i);
  }
  if (place < 0) {
    place = static_cast<int>(slots_.size());
    slots_.resize(slots_.size() + kSlotGrowth);
  }
  slots_[static_cast<size_t>(place)] = r;
}

CDirtyRectList::CDirtyRectList(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), rects_(width_, height_) {
  // The depth buffer starts at the allocation's first 32-byte boundary.
  size_t bytes = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 2 + 32;
  depthAllocation_ = std::make_unique<uint8_t[]>(bytes);
  uintptr_t at = reinterpret_cast<uintptr_t>(depthAllocation_.get());
  depthBuffer_ = reinterpret_cast<int16_t*>((at + 31) & ~uintptr_t{31});
  depthTarget_ = depthBuffer_;
}

void CDirtyRectList::Clear() {
  rects_.Clear();
  changed_ = 0;
}

void CDirtyRectList::AddRect(const TRect& r) {
  rects_.Add(r);
  changed_ = 1;
}

const TRect* CDirtyRectList::WalkFrom(int slot) {
  for (walk_ = slot; walk_ < rects_.GetSlotCount(); ++walk_)
    if (rects_.GetSlot(walk_).x1 != -1) return &rects_.GetSlot(walk_);
  return nullptr;
}

const TRect* CDirtyRectList::First() { return WalkFrom(0); }
const TRect* CDirtyRectList::Next() { return WalkFrom(walk_ + 1); }

void CDirtyRectList::FillTileDepth(int tileX, int tileY, int mode, int base) {
  const TRect tile{tileX, tileY, tileX + kTileSide, tileY + kTileSide};
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(width_) + depthExtra_;
  const uint32_t halfW = static_cast<uint32_t>(width_ / 2),
                 halfH = static_cast<uint32_t>(height_ / 2);
  const uint32_t b = static_cast<uint32_t>(base);
  for (int i = 0; i < rects_.GetSlotCount(); ++i) {
    const TRect& r = rects_.GetSlot(i);
    if (r.x1 == -1) continue;
    int x1 = std::max(r.x1, tile.x1), x2 = std::min(r.x2, tile.x2);
    int y1 = std::max(r.y1, tile.y1), y2 = std::min(r.y2, tile.y2);
    if (x1 >= x2 || y1 >= y2) continue;
    int16_t* at = depthTarget_ + static_cast<ptrdiff_t>(y1) * pitch + x1;
    if (mode == 0) {
      // Depth runs with the screen column: two more per pixel, wrapping at 16 bits.
      FillDepthBlock(at, pitch, y2 - y1, x2 - x1,
                     static_cast<uint16_t>((static_cast<uint32_t>(x1) - halfW - b) * 2u), 2, 0);
    } else if (mode == 1) {
      // Two less per row down the screen.
      FillDepthBlock(at, pitch, y2 - y1, x2 - x1,
                     static_cast<uint16_t>((halfH - static_cast<uint32_t>(y1) - b) * 2u), 0,
                     static_cast<uint16_t>(-2));
    } else {
      FillDepthBlock(at, pitch, y2 - y1, x2 - x1, static_cast<uint16_t>(b), 0, 0);
    }
  }
}

void CDirtyRectList::DrawSpriteDepth(const TRleSprite* sprite, int flags, int x, int y, int mode,
                                     int value) {
  using TWriter =
      void (*)(int16_t*, const TRleSprite*, int, int, int, int, int, int, int, int, int, int, int);
  static constexpr TWriter kWriters[4] = {WriteRleCoordinates, WriteRleCoordinatesMirrored,
                                          WriteRleCoordinatesFlipped,
                                          WriteRleCoordinatesMirroredFlipped};
  TWriter writer = kWriters[((flags & 0x20) ? 1 : 0) + ((flags & 0x40) ? 2 : 0)];
  const bool image = sprite && !sprite->IsGroup();
  for (int i = 0; i < rects_.GetSlotCount(); ++i) {
    const TRect& r = rects_.GetSlot(i);
    if (r.x1 == -1) continue;
    // Rectangles the picture does not reach are left alone.
    if (image && (int64_t{x} >= r.x2 || int64_t{y} >= r.y2 ||
                  int64_t{x} + sprite->Width() <= r.x1 || int64_t{y} + sprite->Height() <= r.y1))
      continue;
    writer(depthTarget_, sprite, width_, height_, x, y, mode, value, depthExtra_, r.x1, r.y1, r.x2,
           r.y2);
  }
}

void CDirtyRectList::DrawOutlines(uint16_t* pixels, int extra) {
  if (!pixels || extra < 0) return;
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(width_) + extra;
  for (int i = 0; i < rects_.GetSlotCount(); ++i) {
    const TRect& r = rects_.GetSlot(i);
    if (r.x1 == -1) continue;
    for (int Y = r.y1; Y < r.y2; ++Y) {
      pixels[Y * pitch + r.x1] = kOutlineColour;
      pixels[Y * pitch + r.x2 - 1] = kOutlineColour;
    }
    for (int X = r.x1; X < r.x2; ++X) {
      pixels[r.y1 * pitch + X] = kOutlineColour;
      pixels[(r.y2 - 1) * pitch + X] = kOutlineColour;
    }
  }
}

void CDirtyRectList::SetDepthTarget(int16_t* target, int extra) {
  if (target) {
    depthTarget_ = target;
    depthExtra_ = std::max(extra, 0);
  } else {
    depthTarget_ = depthBuffer_;
    depthExtra_ = 0;
  }
}
