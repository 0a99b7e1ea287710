// CDirtyRectList: the frame's merging list of screen rectangles to redraw, and the screen-sized
// 16-bit depth buffer that tiles and sprites write inside them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct TRleSprite;

// A screen rectangle; x2 and y2 are exclusive. A slot whose x1 is -1 is free.
struct TRect {
  int x1 = -1;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The rectangle store: slots that grow by 4 and are never given back. Once there are more than
// a few dozen slots, a grid of 32 x 32-pixel buckets names the stored rectangles that reach
// each part of the area, so that an add meets only the rectangles near it (in slot order, as a
// walk over every slot would) and a query only those it asks for.
class TRectList {
 public:
  TRectList(int width, int height);

  // Frees every slot (the slots stay).
  void Clear();
  // Clips the rectangle to the width x height area (ignoring one wholly outside it) and stores
  // it, merged with every stored rectangle that it overlaps when the bounding box of the two is
  // smaller than their areas added (any rectangle, overlapping or not, with merge-always set).
  // The walk goes over the slots in order, the merged rectangle growing as it goes; the result
  // is stored in the last free or merged slot it met, or in a new slot. Returns a number that
  // Holder takes, -1 when nothing was stored.
  int Add(TRect r);
  // The stored rectangle that holds what the add numbered `added` stored: itself, or the one it
  // was merged into since (merging only grows rectangles). Null for -1. Numbers last until Clear.
  const TRect* Holder(int added);
  // Calls f(rectangle) once for every stored rectangle that overlaps r (a positive area), in no
  // particular order.
  template <class F>
  void ForEachMeeting(const TRect& r, F f);

  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  const TRect& GetSlot(int i) const { return slots_[static_cast<size_t>(i)]; }
  void SetMergeAlways(int on) { mergeAlways_ = on; }

 private:
  struct TEntry {
    int slot;
    int added;  // the number of the rectangle the slot held when the entry was made
  };
  // The buckets under r (r inside the area, not empty).
  void BucketRange(const TRect& r, int& c1, int& r1, int& c2, int& r2) const;
  void Register(int slot);
  // The lowest slot above `after` whose rectangle overlaps r, or -1.
  int NextMeeting(const TRect& r, int after);
  int AddWalkingEverySlot(TRect r);
  int Store(TRect r, int place, const std::vector<int>& merged);
  int Root(int added);

  int width_;
  int height_;
  std::vector<TRect> slots_;
  int mergeAlways_ = 0;
  std::vector<int> slotAdded_;  // per slot, the number of the rectangle it holds
  std::vector<int> merged_;     // per number, the number it was merged into (itself: stored)
  std::vector<int> addedSlot_;  // per number, its slot while stored
  std::vector<char> free_;
  std::vector<int> freeHeap_;  // free slots, the highest on top (entries checked when taken)
  int bucketColumns_, bucketRows_;
  std::vector<std::vector<TEntry>> buckets_;
  std::vector<unsigned> seen_;  // per slot, the query that last met it
  unsigned query_ = 0;
  bool indexed_ = false;  // the buckets are kept (else the slots are walked)
};

template <class F>
void TRectList::ForEachMeeting(const TRect& r, F f) {
  TRect c{std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, width_), std::min(r.y2, height_)};
  if (c.x1 >= c.x2 || c.y1 >= c.y2) return;
  auto meets = [&c](const TRect& q) {
    return std::min(q.x2, c.x2) > std::max(q.x1, c.x1) &&
           std::min(q.y2, c.y2) > std::max(q.y1, c.y1);
  };
  if (!indexed_) {
    for (const TRect& q : slots_)
      if (q.x1 != -1 && meets(q)) f(q);
    return;
  }
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    query_ = 1;
  }
  int c1, r1, c2, r2;
  BucketRange(c, c1, r1, c2, r2);
  for (int br = r1; br <= r2; ++br)
    for (int bc = c1; bc <= c2; ++bc)
      for (const TEntry& e : buckets_[static_cast<size_t>(br * bucketColumns_ + bc)]) {
        const size_t slot = static_cast<size_t>(e.slot);
        if (free_[slot] || slotAdded_[slot] != e.added || seen_[slot] == query_) continue;
        seen_[slot] = query_;
        if (meets(slots_[slot])) f(slots_[slot]);
      }
}

class CDirtyRectList {
 public:
  CDirtyRectList(int width, int height);
  CDirtyRectList(const CDirtyRectList&) = delete;
  CDirtyRectList& operator=(const CDirtyRectList&) = delete;

  // Marks every slot free and clears the changed flag.
  void Clear();
  // Adds the rectangle (see TRectList::Add) and sets the changed flag; the number Holder takes.
  int AddRect(const TRect& r);
  // The rectangle that holds what AddRect numbered `added` stored (see TRectList::Holder).
  const TRect* Holder(int added) { return rects_.Holder(added); }
  // The used slots in slot order; null at the end.
  const TRect* First();
  const TRect* Next();

  // Depth of a 64 x 64 tile at screen (tileX, tileY), written inside each dirty rectangle it
  // meets: mode 0 2 x (X - width/2 - base) for column X, mode 1 2 x (height/2 - Y - base) for
  // row Y, mode 2 base.
  void FillTileDepth(int tileX, int tileY, int mode, int base);
  // Depth of a sprite in its run-length shape at (x, y), clipped to every dirty rectangle, by
  // WriteRleCoordinates with mode and value; flag 0x20 draws it mirrored, 0x40 flipped.
  void DrawSpriteDepth(const TRleSprite* sprite, int flags, int x, int y, int mode, int value);
  // The same through one rectangle that holds the sprite's whole part on the screen (a pixel's
  // depth does not depend on the rectangle it is written through); with a null holder, as
  // DrawSpriteDepth.
  void DrawSpriteDepthIn(const TRect* holder, const TRleSprite* sprite, int flags, int x, int y,
                         int mode, int value);
  // Outlines every dirty rectangle in colour 0xF523 in a 16-bit buffer whose rows are
  // width + extra pixels.
  void DrawOutlines(uint16_t* pixels, int extra);
  // What the depth writers write into; null selects the own depth buffer (0 extra pixels).
  void SetDepthTarget(int16_t* target, int extra);
  int16_t* GetDepthTarget() const { return depthTarget_; }
  int GetDepthExtra() const { return depthExtra_; }

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // The own depth buffer: width x height, 32-byte aligned, rows of width values.
  int16_t* GetDepthBuffer() const { return depthBuffer_; }
  int GetChanged() const { return changed_; }
  TRectList& GetRects() { return rects_; }

 private:
  const TRect* WalkFrom(int slot);

  int width_;
  int height_;
  TRectList rects_;
  std::unique_ptr<uint8_t[]> depthAllocation_;
  int16_t* depthBuffer_ = nullptr;
  int changed_ = 0;
  int16_t* depthTarget_ = nullptr;
  int depthExtra_ = 0;
  int walk_ = 0;
};
