// CDirtyRectList: the frame's merging list of screen rectangles to redraw, and the screen-sized
// 16-bit depth buffer that tiles and sprites write inside them.
#pragma once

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

// The rectangle store: slots that grow by 4 and are never given back.
class TRectList {
 public:
  TRectList(int width, int height) : width_(width), height_(height) {}

  // Frees every slot (the slots stay).
  void Clear();
  // Clips the rectangle to the width x height area (ignoring one wholly outside it) and stores
  // it, merged with every stored rectangle that it overlaps when the bounding box of the two is
  // smaller than their areas added (any rectangle, overlapping or not, with merge-always set).
  void Add(TRect r);

  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  const TRect& GetSlot(int i) const { return slots_[static_cast<size_t>(i)]; }
  void SetMergeAlways(int on) { mergeAlways_ = on; }

 private:
  int width_;
  int height_;
  std::vector<TRect> slots_;
  int mergeAlways_ = 0;
};

class CDirtyRectList {
 public:
  CDirtyRectList(int width, int height);
  CDirtyRectList(const CDirtyRectList&) = delete;
  CDirtyRectList& operator=(const CDirtyRectList&) = delete;

  // Marks every slot free and clears the changed flag.
  void Clear();
  // Adds the rectangle (see TRectList::Add) and sets the changed flag.
  void AddRect(const TRect& r);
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
  // Outlines every dirty rectangle in colour 0xF523 in a 16-bit buffer whose rows are
  // width + extra pixels.
  void DrawOutlines(uint16_t* pixels, int extra);
  // What the depth writers write into; null selects the own depth buffer (0 extra pixels).
  void SetDepthTarget(int16_t* target, int extra);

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
