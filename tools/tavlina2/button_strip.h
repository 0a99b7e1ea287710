// The six buttons of "knop.bin" under the mode windows, and which one a point hits.
#pragma once

#include <array>
#include <cstdint>

#include "platform/draw/draw_context.h"
#include "tools/lists/list_formats.h"

namespace tavlina2 {

using TButton = std::array<uint16_t, lists::kButtonSide * lists::kButtonSide>;

class CButtonStrip {
 public:
  // Reads "knop.bin"; without it ("Could not open knop.bin" / "Warning") the strip is blank
  // and its clicks still count.
  CButtonStrip();
  bool Loaded() const { return loaded_; }
  const TButton& Button(int k) const { return buttons_[static_cast<size_t>(k)]; }
  // Where button k is drawn, relative to the strip's origin.
  static int ButtonX(int k) { return 34 * (k % 2) - 2; }
  static int ButtonY(int k) { return 34 * (k / 2) - 2; }
  // Every button at its place from (x, y); nothing when "knop.bin" was missing.
  void Draw(plat::DrawContext& dc, int x, int y) const;

 private:
  std::array<TButton, lists::kButtonCount> buttons_{};
  bool loaded_ = false;
};

// Button 2i + j for a point (x, y) of the strip (row i, column j, cells of 32 every 34
// pixels); a point in the gaps between them gives 0; -1 outside 0..65 x 0..99.
int HitButton(int x, int y);

}  // namespace tavlina2
