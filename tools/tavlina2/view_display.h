// What the view window shows of a picture: as it is, the mask of black, or over a checkerboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lists/list_formats.h"

namespace tavlina2 {

constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;
// The largest picture the view and cube windows show.
constexpr int kViewMaxWidth = 638;
constexpr int kViewMaxHeight = 478;

// The 640 x 480 display of a picture centred at ((640 - w) / 2, (480 - h) / 2): 16-bit pixels
// (kinds 0 and 1) by IsTransparent unless shown as it is; a 32bpp sprite's colour on black.
// Empty for a transparency value it cannot show.
std::vector<uint16_t> ViewDisplay(const lists::TPictureIndex& record, const std::vector<uint16_t>& pixels16,
                                  bool asIs);
// The two lines of text: the kind and the transparency.
std::vector<std::string> ViewLines(const lists::TPictureIndex& record);

}  // namespace tavlina2
