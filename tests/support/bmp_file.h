// Writes small BMP files for tests: 24-bit or 8-bit with a colour table, either row order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "tests/support/file_text.h"

namespace testsupport {

struct BmpRgb {
  uint8_t r, g, b;
};

// Writes a BMP: 24-bit when the palette is empty, else 8-bit with the palette; 'pixels' are
// colours (24-bit) or indices (8-bit), top row first.
inline std::vector<uint8_t> MakeBmp(int width, int height, bool topDown,
                                    const std::vector<BmpRgb>& palette,
                                    const std::vector<BmpRgb>& colours,
                                    const std::vector<uint8_t>& indices) {
  int bits = palette.empty() ? 24 : 8;
  size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  size_t tableSize = palette.size() * 4;
  size_t offset = 14 + 40 + tableSize;
  std::vector<uint8_t> b(offset + stride * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  StoreLe32(&b[2], static_cast<uint32_t>(b.size()));
  StoreLe32(&b[10], static_cast<uint32_t>(offset));
  StoreLe32(&b[14], 40);
  StoreLe32(&b[18], static_cast<uint32_t>(width));
  StoreLe32(&b[22], static_cast<uint32_t>(topDown ? -height : height));
  StoreLe16(&b[26], static_cast<uint16_t>(1));
  StoreLe16(&b[28], static_cast<uint16_t>(bits));
  StoreLe32(&b[46], static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) {
    b[54 + i * 4] = palette[i].b;
    b[54 + i * 4 + 1] = palette[i].g;
    b[54 + i * 4 + 2] = palette[i].r;
  }
  for (int y = 0; y < height; ++y) {
    size_t row = offset + stride * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * width + x;
      if (bits == 8) {
        b[row + x] = indices[i];
      } else {
        b[row + x * 3] = colours[i].b;
        b[row + x * 3 + 1] = colours[i].g;
        b[row + x * 3 + 2] = colours[i].r;
      }
    }
  }
  return b;
}

// A 24-bit file of bottom-up rows; each pixel given as 0x00RRGGBB, top row first.
inline bool PutBmp(const std::string& name, int width, int height,
                   const std::function<uint32_t(int, int)>& pixel) {
  std::vector<BmpRgb> colours;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixel(x, y);
      colours.push_back({static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                         static_cast<uint8_t>(c)});
    }
  std::vector<uint8_t> file = MakeBmp(width, height, false, {}, colours, {});
  return Put(name, std::string(file.begin(), file.end()));
}

}  // namespace testsupport
