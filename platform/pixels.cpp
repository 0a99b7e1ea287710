// Conversion of 16-bit pixels to 32-bit ones through one table per format.
#include "platform/pixels.h"

#include <cstring>
#include <vector>

namespace plat {
namespace {

// The 32-bit pixel of every 16-bit one, made on first use of the format.
template <PixelFormat kFormat>
const uint32_t* TableOf() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(65536);
    for (int i = 0; i < 65536; ++i) t[i] = ExpandPixel(kFormat, static_cast<uint16_t>(i));
    return t;
  }();
  return table.data();
}

const uint32_t* Table(PixelFormat format) {
  return format == PixelFormat::Rgb565 ? TableOf<PixelFormat::Rgb565>() : TableOf<PixelFormat::Rgb555>();
}

}  // namespace

void ConvertTo32(const void* source, int sourcePitch, PixelFormat format, uint32_t* target,
                 int targetPitch, int width, int height) {
  const uint32_t* table = Table(format);
  const uint8_t* row = static_cast<const uint8_t*>(source);
  for (int y = 0; y < height; ++y, row += sourcePitch, target += targetPitch) {
    const uint16_t* in = reinterpret_cast<const uint16_t*>(row);
    for (int x = 0; x < width; ++x) target[x] = table[in[x]];
  }
}

}  // namespace plat
