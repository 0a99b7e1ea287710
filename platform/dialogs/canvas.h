// Drawing of the layer's own boxes and dialogs on a window's 32-bit client surface: fills,
// frames, bevels, focus marks and text in the layer's font, always clipped to the surface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/window.h"

namespace plat {

// The colours of boxes and dialogs (0x00RRGGBB).
namespace colors {
constexpr uint32_t kFace = 0xF0F0F0;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShadow = 0xA0A0A0;
constexpr uint32_t kDarkShadow = 0x696969;
constexpr uint32_t kButton = 0xE1E1E1;
constexpr uint32_t kCaption = 0x2F5D9B;
constexpr uint32_t kCaptionInactive = 0x98A2AE;
constexpr uint32_t kBorder = 0x1F3F6B;
constexpr uint32_t kBorderInactive = 0x7A8290;
constexpr uint32_t kCaptionText = 0xFFFFFF;
constexpr uint32_t kSelection = 0x3370C8;
constexpr uint32_t kSelectionText = 0xFFFFFF;
constexpr uint32_t kSelectionInactive = 0xCDD6E2;
constexpr uint32_t kTrack = 0xE8E8E8;
}  // namespace colors

class Canvas {
 public:
  explicit Canvas(const PixelView& view) : view_(view) {}

  void Fill(const Rect& area, uint32_t color);
  void HorizontalLine(int x0, int x1, int y, uint32_t color);  // x1 excluded
  void VerticalLine(int x, int y0, int y1, uint32_t color);    // y1 excluded
  void Dot(int x, int y, uint32_t color);
  // A one-pixel outline just inside the rectangle.
  void Outline(const Rect& area, uint32_t color);
  // Raised (buttons) or sunken (fields) edges two pixels wide just inside the rectangle.
  void Raised(const Rect& area);
  void Sunken(const Rect& area);
  // The dotted outline that marks the control with the keyboard focus.
  void FocusMark(const Rect& area);

  // One line of text with its cell's top-left corner at (x, y), clipped to the area.
  // Returns the x after the last character.
  int Text(int x, int y, std::string_view text, uint32_t color, const Rect& clip);
  // A label: "&x" draws x underlined (the key that chooses the control), "&&" draws "&".
  void Label(int x, int y, std::string_view label, uint32_t color, const Rect& clip);

 private:
  PixelView view_;
};

// A label's text as shown (without the '&' marks), and its chosen key (upper case; 0: none).
std::string LabelText(std::string_view label);
char LabelKey(std::string_view label);
// The label's width as shown.
int LabelWidth(std::string_view label);

// The text broken into lines no wider than the width: at line breaks, else between words,
// else inside a word too long for a line. Tabs count as spaces; carriage returns are dropped.
std::vector<std::string> WrapText(std::string_view text, int width);

}  // namespace plat
