// CSoftwareOverlay: the items queued over the finished frame, and the opaque-block test.
#include "render/software_overlay.h"

#include <algorithm>

#include "render/rle_blit.h"
#include "render/rle_sprite.h"

namespace {
constexpr int kGrowth = 32;
constexpr int kBlockSide = 64;
}  // namespace

CSoftwareOverlay::CSoftwareOverlay(int width, int height, int is565)
    : width_(width), height_(height), is565_(is565) {}

CSoftwareOverlay::~CSoftwareOverlay() = default;

// Only the count drops: old items stay in their slots with their image pointers, and Draw and Sort
// stop at count_ so that they are not used.
void CSoftwareOverlay::Clear() { count_ = 0; }

void CSoftwareOverlay::Add(const TOverlayItem& item) {
  if (count_ == capacity_) {
    capacity_ += kGrowth;
    items_.resize(static_cast<size_t>(capacity_));
  }
  // The slot already exists, since the vector is resized to the whole capacity; a leftover item
  // there is overwritten.
  items_[static_cast<size_t>(count_++)] = item;
}

void CSoftwareOverlay::Sort() {
  // The range ends at count_, because sorting all slots would mix leftover items in among the
  // queued ones.
  std::sort(items_.begin(), items_.begin() + count_,
            [](const TOverlayItem& a, const TOverlayItem& b) { return a.depth > b.depth; });
}

void CSoftwareOverlay::Draw(uint16_t* buffer, int extra) {
  if (!buffer) return;
  // Later items cover earlier ones, so after Sort the smallest depth ends on top; without Sort the
  // order is that of the Add calls.
  for (int i = 0; i < count_; ++i) {
    const TOverlayItem& item = items_[static_cast<size_t>(i)];
    switch (item.kind) {
      case kOverlaySilhouette:
        DrawRleSilhouette(buffer, item.image, width_, height_, item.x, item.y, extra);
        break;
      case kOverlayLighten:
        if (is565_)
          LightenRleSprite565(buffer, item.image, width_, height_, item.x, item.y, extra);
        else
          LightenRleSprite555(buffer, item.image, width_, height_, item.x, item.y, extra);
        break;
      default:
        DrawRleSprite(buffer, item.image, width_, height_, item.x, item.y, extra);
        break;
    }
  }
}

int IsBlockOpaque(const TRleSprite* image, int x, int firstRow) {
  if (!image || image->IsGroup() || firstRow < 0 || firstRow + kBlockSide > image->Height())
    return 0;
  TRleRow row = image->FirstRow();
  // Rows are reached by stepping from the first one, so a lower block costs a longer walk.
  for (int i = 0; i < firstRow; ++i) row = row.Next();
  for (int i = 0; i < kBlockSide; ++i, row = row.Next()) {
    bool covered = false;
    for (int k = 0; k < row.RunCount(); ++k) {
      TRleRun run = row.Run(k);
      if (run.x > x) break;  // runs go left to right: none further can start at or before x
      // One run must span the block alone: for x = 32, a run from 10 of length 90 ends at 100,
      // past 96, and covers it. Two touching runs, 32 to 63 and 64 to 95, do not count.
      if (run.x + run.length >= x + kBlockSide) {
        covered = true;
        break;
      }
    }
    if (!covered) return 0;
  }
  return 1;
}
