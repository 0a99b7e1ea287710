// CDirtyRectList: merging the frame's dirty rectangles, and the depth buffer written inside them.
#include "render/dirty_rect_list.h"

#include <algorithm>

#include "render/rle_blit.h"
#include "render/rle_sprite.h"

namespace {

constexpr int kSlotGrowth = 4;
constexpr int kBucketSide = 32;
// Up to this many slots a walk over them costs less than the buckets.
constexpr size_t kWalkedSlots = 64;
constexpr int kTileSide = 64;
// Rectangles of one tile joined before their depth is written (more: each written whole).
constexpr size_t kMeetingParts = 16;
constexpr uint16_t kOutlineColour = 0xF523;

int64_t Area(const TRect& r) { return int64_t{r.x2 - r.x1} * (r.y2 - r.y1); }

// Whether the two overlap by a positive area (touching edges do not).
inline bool Overlap(const TRect& a, const TRect& b) {
  return std::min(a.x2, b.x2) > std::max(a.x1, b.x1) && std::min(a.y2, b.y2) > std::max(a.y1, b.y1);
}

TRect BoundingBox(const TRect& a, const TRect& b) {
  return TRect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2),
               std::max(a.y2, b.y2)};
}

}  // namespace

TRectList::TRectList(int width, int height)
    : width_(width),
      height_(height),
      bucketColumns_(std::max(0, (width + kBucketSide - 1) / kBucketSide)),
      bucketRows_(std::max(0, (height + kBucketSide - 1) / kBucketSide)),
      buckets_(static_cast<size_t>(bucketColumns_) * static_cast<size_t>(bucketRows_)) {}

void TRectList::Clear() {
  for (TRect& slot : slots_) slot.x1 = -1;
  std::fill(free_.begin(), free_.end(), 1);
  std::fill(slotAdded_.begin(), slotAdded_.end(), -1);
  freeHeap_.resize(slots_.size());
  for (size_t i = 0; i < freeHeap_.size(); ++i) freeHeap_[i] = static_cast<int>(i);
  std::make_heap(freeHeap_.begin(), freeHeap_.end());
  merged_.clear();
  addedSlot_.clear();
  if (indexed_)
    for (auto& bucket : buckets_) bucket.clear();
  indexed_ = slots_.size() > kWalkedSlots;
}

void TRectList::BucketRange(const TRect& r, int& c1, int& r1, int& c2, int& r2) const {
  c1 = r.x1 / kBucketSide;
  r1 = r.y1 / kBucketSide;
  c2 = (r.x2 - 1) / kBucketSide;
  r2 = (r.y2 - 1) / kBucketSide;
}

void TRectList::Register(int slot) {
  if (!indexed_) return;
  int c1, r1, c2, r2;
  BucketRange(slots_[static_cast<size_t>(slot)], c1, r1, c2, r2);
  const TEntry entry{slot, slotAdded_[static_cast<size_t>(slot)]};
  for (int br = r1; br <= r2; ++br)
    for (int bc = c1; bc <= c2; ++bc)
      buckets_[static_cast<size_t>(br * bucketColumns_ + bc)].push_back(entry);
}

int TRectList::NextMeeting(const TRect& r, int after) {
  if (!indexed_) {
    for (size_t i = static_cast<size_t>(after + 1); i < slots_.size(); ++i)
      if (!free_[i] && Overlap(slots_[i], r)) return static_cast<int>(i);
    return -1;
  }
  int best = -1;
  int c1, r1, c2, r2;
  BucketRange(r, c1, r1, c2, r2);
  for (int br = r1; br <= r2; ++br)
    for (int bc = c1; bc <= c2; ++bc) {
      std::vector<TEntry>& bucket = buckets_[static_cast<size_t>(br * bucketColumns_ + bc)];
      for (size_t i = 0; i < bucket.size();) {
        const TEntry e = bucket[i];
        const size_t slot = static_cast<size_t>(e.slot);
        if (free_[slot] || slotAdded_[slot] != e.added) {
          // The rectangle the entry named was merged away: the entry goes.
          bucket[i] = bucket.back();
          bucket.pop_back();
          continue;
        }
        ++i;
        if (e.slot > after && (best < 0 || e.slot < best) && Overlap(slots_[slot], r))
          best = e.slot;
      }
    }
  return best;
}

int TRectList::Add(TRect r) {
  if (r.x1 >= width_ || r.y1 >= height_ || r.x2 <= 0 || r.y2 <= 0) return -1;
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width_);
  r.y2 = std::min(r.y2, height_);
  if (r.x1 >= r.x2 || r.y1 >= r.y2) return -1;  // nothing inside
  std::vector<int> merged;
  auto merge = [&](int slot, const TRect& u) {
    r = u;
    slots_[static_cast<size_t>(slot)].x1 = -1;
    free_[static_cast<size_t>(slot)] = 1;
    freeHeap_.push_back(slot);
    std::push_heap(freeHeap_.begin(), freeHeap_.end());
    merged.push_back(slot);
  };
  if (mergeAlways_) {
    // Every stored rectangle joins.
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!free_[i]) merge(static_cast<int>(i), BoundingBox(slots_[i], r));
  } else {
    // The slots that overlap the (growing) rectangle, in slot order: those between them meet
    // nothing, and the free ones only offer a place.
    for (int slot = NextMeeting(r, -1); slot >= 0; slot = NextMeeting(r, slot)) {
      const TRect& q = slots_[static_cast<size_t>(slot)];
      const TRect u = BoundingBox(q, r);
      if (Area(u) < Area(q) + Area(r)) merge(slot, u);
    }
  }
  // The last free or merged slot of the walk: the highest free one.
  int place = -1;
  while (!freeHeap_.empty()) {
    const int top = freeHeap_.front();
    std::pop_heap(freeHeap_.begin(), freeHeap_.end());
    freeHeap_.pop_back();
    if (free_[static_cast<size_t>(top)]) {
      place = top;
      break;
    }
  }
  if (place < 0) {
    place = static_cast<int>(slots_.size());
    slots_.resize(slots_.size() + kSlotGrowth);
    free_.resize(slots_.size(), 1);
    slotAdded_.resize(slots_.size(), -1);
    seen_.resize(slots_.size(), 0);
    for (int i = place + 1; i < static_cast<int>(slots_.size()); ++i) {
      freeHeap_.push_back(i);
      std::push_heap(freeHeap_.begin(), freeHeap_.end());
    }
  }
  // Number the stored rectangle; the merged ones lead to it.
  const int added = static_cast<int>(merged_.size());
  merged_.push_back(added);
  addedSlot_.push_back(place);
  for (int slot : merged)
    merged_[static_cast<size_t>(slotAdded_[static_cast<size_t>(slot)])] = added;
  slots_[static_cast<size_t>(place)] = r;
  free_[static_cast<size_t>(place)] = 0;
  slotAdded_[static_cast<size_t>(place)] = added;
  if (!indexed_ && slots_.size() > kWalkedSlots) {
    // Past the walked count: every stored rectangle goes into the buckets.
    indexed_ = true;
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!free_[i]) Register(static_cast<int>(i));
  } else {
    Register(place);
  }
  return added;
}

int TRectList::Root(int added) {
  int root = added;
  while (merged_[static_cast<size_t>(root)] != root) root = merged_[static_cast<size_t>(root)];
  while (merged_[static_cast<size_t>(added)] != root) {
    const int next = merged_[static_cast<size_t>(added)];
    merged_[static_cast<size_t>(added)] = root;
    added = next;
  }
  return root;
}

const TRect* TRectList::Holder(int added) {
  if (added < 0 || added >= static_cast<int>(merged_.size())) return nullptr;
  return &slots_[static_cast<size_t>(addedSlot_[static_cast<size_t>(Root(added))])];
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

int CDirtyRectList::AddRect(const TRect& r) {
  changed_ = 1;
  return rects_.Add(r);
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
  auto fill = [&](int x1, int y1, int x2, int y2) {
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
  };
  // The parts of the rectangles inside the tile. A pixel's value does not depend on the
  // rectangle it is written through, so where they overlap it is written once: band by band
  // of the rows between their top and bottom edges, over the joined columns of those that
  // cover the band.
  TRect parts[kMeetingParts];
  size_t count = 0;
  bool overflow = false;
  rects_.ForEachMeeting(tile, [&](const TRect& r) {
    const TRect part{std::max(r.x1, tile.x1), std::max(r.y1, tile.y1), std::min(r.x2, tile.x2),
                     std::min(r.y2, tile.y2)};
    if (count < kMeetingParts)
      parts[count++] = part;
    else
      overflow = true;
    if (overflow) fill(part.x1, part.y1, part.x2, part.y2);
  });
  if (overflow) {
    for (size_t i = 0; i < count; ++i) fill(parts[i].x1, parts[i].y1, parts[i].x2, parts[i].y2);
    return;
  }
  if (count == 1) return fill(parts[0].x1, parts[0].y1, parts[0].x2, parts[0].y2);
  int edges[2 * kMeetingParts];
  for (size_t i = 0; i < count; ++i) {
    edges[2 * i] = parts[i].y1;
    edges[2 * i + 1] = parts[i].y2;
  }
  std::sort(edges, edges + 2 * count);
  std::sort(parts, parts + count, [](const TRect& p, const TRect& q) { return p.x1 < q.x1; });
  for (size_t e = 0; e + 1 < 2 * count; ++e) {
    const int y1 = edges[e], y2 = edges[e + 1];
    if (y1 == y2) continue;
    int from = 0, to = -1;  // the joined columns so far
    for (size_t i = 0; i < count; ++i) {
      const TRect& p = parts[i];
      if (p.y1 > y1 || p.y2 < y2) continue;
      if (p.x1 > to) {
        if (to > from) fill(from, y1, to, y2);
        from = p.x1;
        to = p.x2;
      } else {
        to = std::max(to, p.x2);
      }
    }
    if (to > from) fill(from, y1, to, y2);
  }
}

void CDirtyRectList::DrawSpriteDepth(const TRleSprite* sprite, int flags, int x, int y, int mode,
                                     int value) {
  DrawSpriteDepthIn(nullptr, sprite, flags, x, y, mode, value);
}

void CDirtyRectList::DrawSpriteDepthIn(const TRect* holder, const TRleSprite* sprite, int flags,
                                       int x, int y, int mode, int value) {
  using TWriter =
      void (*)(int16_t*, const TRleSprite*, int, int, int, int, int, int, int, int, int, int, int);
  static constexpr TWriter kWriters[4] = {WriteRleCoordinates, WriteRleCoordinatesMirrored,
                                          WriteRleCoordinatesFlipped,
                                          WriteRleCoordinatesMirroredFlipped};
  // Only an image has a shape to write.
  if (!sprite || sprite->IsGroup()) return;
  TWriter writer = kWriters[((flags & 0x20) ? 1 : 0) + ((flags & 0x40) ? 2 : 0)];
  auto write = [&](const TRect& r) {
    writer(depthTarget_, sprite, width_, height_, x, y, mode, value, depthExtra_, r.x1, r.y1, r.x2,
           r.y2);
  };
  if (holder) return write(*holder);
  // Rectangles the picture does not reach are left alone; where they overlap, each writes the
  // same values.
  const int64_t x2 = int64_t{x} + sprite->Width(), y2 = int64_t{y} + sprite->Height();
  const TRect area{x, y, static_cast<int>(std::min<int64_t>(x2, width_)),
                   static_cast<int>(std::min<int64_t>(y2, height_))};
  rects_.ForEachMeeting(area, write);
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
