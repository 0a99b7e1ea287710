// The sample world's BMP writer.
#include "sample/bmp_writer.h"

#include <algorithm>
#include <cmath>

#include "core/little_endian.h"

namespace sample {

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) { StoreLe16(&out[at], static_cast<uint16_t>(v)); }
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { StoreLe32(&out[at], v); }

uint8_t Byte(float channel, float opacity) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel * std::clamp(opacity, 0.0f, 1.0f), 0.0f, 1.0f) * 255));
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const TCanvas& canvas) {
  constexpr size_t kHeaders = 14 + 40;
  size_t rowBytes = (static_cast<size_t>(canvas.Width()) * 3 + 3) / 4 * 4;
  size_t imageBytes = rowBytes * canvas.Height();
  std::vector<uint8_t> out(kHeaders + imageBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, kHeaders);
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(canvas.Width()));
  Put32(out, 22, static_cast<uint32_t>(canvas.Height()));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, static_cast<uint32_t>(imageBytes));
  Put32(out, 38, 2835);  // 72 dots an inch
  Put32(out, 42, 2835);
  for (int y = 0; y < canvas.Height(); ++y) {
    uint8_t* row = out.data() + kHeaders + rowBytes * (canvas.Height() - 1 - y);
    for (int x = 0; x < canvas.Width(); ++x) {
      const TColour& c = canvas.At(x, y);
      row[3 * x] = Byte(c.b, c.a);
      row[3 * x + 1] = Byte(c.g, c.a);
      row[3 * x + 2] = Byte(c.r, c.a);
    }
  }
  return out;
}

}  // namespace sample
