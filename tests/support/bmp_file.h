// Writes small 24-bit BMP files for tests: each pixel given as 0x00RRGGBB, top row first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/file_text.h"

namespace testsupport {

inline bool PutBmp(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
  int rowBytes = (width * 3 + 3) / 4 * 4;
  uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * height;
  std::string file(54 + imageBytes, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<char>(v >> (8 * k));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));  // bottom-up rows
  file[26] = 1;
  file[28] = 24;
  put32(34, imageBytes);
  for (int y = 0; y < height; ++y) {
    size_t row = 54 + static_cast<size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      uint32_t c = pixel(x, y);
      file[row + 3 * x] = static_cast<char>(c & 255);
      file[row + 3 * x + 1] = static_cast<char>((c >> 8) & 255);
      file[row + 3 * x + 2] = static_cast<char>((c >> 16) & 255);
    }
  }
  return Put(name, file);
}

}  // namespace testsupport
