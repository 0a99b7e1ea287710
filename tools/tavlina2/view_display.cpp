// The view window's displays of a picture.
#include "tools/tavlina2/view_display.h"

namespace tavlina2 {

// Turns a picture into a full view-sized image and, separately, into two lines of text.
// ViewDisplay first fills the background the effect calls for, then lays the picture over it,
// centred and clipped. A 32bpp picture or the as-is switch forces the solid effect, whatever the
// record says. An empty result tells CView::Rebuild that the effect is unknown.
std::vector<uint16_t> ViewDisplay(const lists::TPictureIndex& record, const std::vector<uint16_t>& pixels16,
                                  bool asIs) {
  std::vector<uint16_t> display(static_cast<size_t>(kViewWidth) * kViewHeight, 0);
  const int w = record.xSize, h = record.ySize;
  const int x0 = (kViewWidth - w) / 2, y0 = (kViewHeight - h) / 2;
  const int32_t effect = record.isComposite == lists::kKind32 || asIs ? lists::kDrawSolid : record.isTransparent;
  if (effect == lists::kDrawBlack) {
    display.assign(display.size(), 0xFFFF);
  } else if (effect == lists::kDrawTransparent) {
    for (int y = 0; y < kViewHeight; ++y) {
      for (int x = 0; x < kViewWidth; ++x) {
        // Squares are 32 pixels wide: (0, 0) is white, (32, 0) black, (32, 32) white again.
        bool white = (y / 32) % 2 == (x / 32) % 2;
        display[static_cast<size_t>(y) * kViewWidth + x] = white ? 0xFFFF : 0;
      }
    }
  } else if (effect != lists::kDrawSolid) {
    return {};
  }
  for (int y = 0; y < h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= kViewHeight) continue;
    for (int x = 0; x < w; ++x) {
      const int tx = x0 + x;
      const size_t from = static_cast<size_t>(y) * w + x;
      // A pixel vector shorter than w x h leaves the background showing where pixels are lacking.
      if (tx < 0 || tx >= kViewWidth || from >= pixels16.size()) continue;
      const uint16_t p = pixels16[from];
      uint16_t& out = display[static_cast<size_t>(ty) * kViewWidth + tx];
      if (effect == lists::kDrawBlack) {
        out = p != 0 ? 0x7BEF : 0xFFFF;
      } else if (effect == lists::kDrawTransparent) {
        // Averages picture and background. The mask drops the bit each 5-6-5 field would shift
        // into its neighbour: 0xF800 over white gives 0x7800 + 0x7BEF = 0xF3EF, over black 0x7800.
        if (p != 0) out = static_cast<uint16_t>(((out >> 1) & 0x7BEF) + ((p >> 1) & 0x7BEF));
      } else {
        out = p;
      }
    }
  }
  return display;
}

// Describes the record, not the display, so the second line still names the transparency while the
// picture is shown as it is. CView::Paint relies on the order, kind first.
std::vector<std::string> ViewLines(const lists::TPictureIndex& record) {
  const char* kind = record.isComposite == lists::kKindComposite ? "Composite"
                     : record.isComposite == lists::kKind32      ? "32bpp sprite"
                                                                 : "Normal 16bpp";
  const char* drawing = record.isTransparent == lists::kDrawSolid   ? "Solid"
                        : record.isTransparent == lists::kDrawBlack ? "Black"
                        : record.isTransparent == lists::kDrawTransparent ? "Transparent"
                                                                          : "Unknown";
  return {kind, drawing};
}

}  // namespace tavlina2
