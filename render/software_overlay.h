// CSoftwareOverlay: the screen-space layer drawn over the finished frame (text glyphs, plates,
// editor marks), and the opaque-block test of run-length images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRleSprite;

// Kinds of overlay items with a drawing of their own; any other kind is copied.
constexpr int kOverlaySilhouette = 10;  // the image's shape in black
constexpr int kOverlayLighten = 15;     // the frame under the image's shape lightened

// One queued image: drawn with its top-left at (x, y). The image must live until the overlay
// is drawn or cleared.
struct TOverlayItem {
  const TRleSprite* image = nullptr;
  int x = 0;
  int y = 0;
  int depth = 0;
  int kind = 0;
};

class CSoftwareOverlay {
 public:
  // The items are clipped to width x height; `is565` picks the pixel format of the lighten kind.
  CSoftwareOverlay(int width, int height, int is565);
  virtual ~CSoftwareOverlay();
  CSoftwareOverlay(const CSoftwareOverlay&) = delete;
  CSoftwareOverlay& operator=(const CSoftwareOverlay&) = delete;

  // Forgets every item; the array is kept.
  virtual void Clear();
  // Appends a copy of the item; the array grows by 32 items when full.
  virtual void Add(const TOverlayItem& item);
  // Orders the items by depth, larger depth first (items of equal depth in any order).
  virtual void Sort();
  // Draws every item in array order into a 16-bit buffer whose rows are width + extra pixels.
  virtual void Draw(uint16_t* buffer, int extra);

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  const TOverlayItem& GetItem(int i) const { return items_[static_cast<size_t>(i)]; }

 private:
  int width_;
  int height_;
  int is565_;
  std::vector<TOverlayItem> items_;  // capacity_ slots, count_ of them in use
  int capacity_ = 0;
  int count_ = 0;
};

// 1 when every one of the image's rows firstRow .. firstRow + 63 has a single run covering
// columns x .. x + 63, else 0. A block reaching outside the image's rows, a group or no image
// gives 0.
int IsBlockOpaque(const TRleSprite* image, int x, int firstRow);
