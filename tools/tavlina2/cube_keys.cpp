// The cube window's key table.
#include "tools/tavlina2/cube_keys.h"

#include "platform/input.h"

namespace tavlina2 {

// Turns one released key into one step on the cube or on the point kept in the record, and returns
// whether it did so. No limit is checked here, so a caller must accept whatever value the steps
// reach.
bool ApplyCubeKey(int key, bool shift, bool ctrl, lists::TCube& cube, lists::TPictureIndex& record) {
  const int step = ctrl ? 10 : 1;
  uint32_t& point = reinterpret_cast<uint32_t&>(record.parameter[0]);
  switch (key) {
    // Shift selects the corner, a plain key the size: Ctrl+Shift+Left takes 10 from lowerLeftX and
    // leaves width alone.
    case plat::kVkLeft: (shift ? cube.lowerLeftX : cube.width) -= step; return true;
    case plat::kVkRight: (shift ? cube.lowerLeftX : cube.width) += step; return true;
    case plat::kVkUp:
      if (shift) {
        cube.lowerLeftY -= step;
      } else {
        cube.height += step;
      }
      return true;
    case plat::kVkDown:
      if (shift) {
        cube.lowerLeftY += step;
      } else {
        cube.height -= step;
      }
      return true;
    case plat::kVkAdd: cube.depth += step; return true;
    case plat::kVkSubtract: cube.depth -= step; return true;
    case 'D': point += static_cast<uint32_t>(step); return true;
    case 'Q': point -= static_cast<uint32_t>(step); return true;
    // The step goes into the upper 16 bits, so Ctrl+X adds 10 << 16 = 655360.
    case 'X': point += static_cast<uint32_t>(step) << 16; return true;
    case 'Z': point -= static_cast<uint32_t>(step) << 16; return true;
    default: return false;
  }
}

}  // namespace tavlina2
