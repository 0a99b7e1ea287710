// Fuzzes drawing text: any string at any position and clip, in every pixel format, stays in
// the buffer and inside the clip.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/font.h"

namespace {

constexpr int kWidth = 23, kHeight = 17, kStride = 25;  // two guard pixels after each row

// One coordinate: a small signed byte near the buffer, or, when 'far' is set, scaled far out
// towards the ends of the int range (-128 gives the lowest int itself).
int Take(const uint8_t*& data, size_t& size, bool far) {
  if (size == 0) return 0;
  int value = static_cast<int8_t>(*data++);
  --size;
  if (!far) return value;
  int64_t scaled = int64_t{value} * 0x1000000 + value;
  return static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

template <typename Pixel>
void Draw(plat::BufferFormat format, int x, int y, const plat::Rect& clip, std::string_view text,
          bool opaque) {
  const Pixel paper = static_cast<Pixel>(0x5A5A5A5A);
  std::vector<Pixel> pixels(static_cast<size_t>(kStride) * kHeight, paper);
  plat::PixelBuffer buffer{pixels.data(), kWidth, kHeight, kStride * static_cast<int>(sizeof(Pixel)), format};
  plat::DrawText(buffer, clip, x, y, text, 0xFFFFFF, opaque ? std::optional<uint32_t>(0x0000FF) : std::nullopt);
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kStride; ++px) {
      bool inside = px < kWidth && px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
      if (!inside && pixels[static_cast<size_t>(py) * kStride + px] != paper) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  uint8_t flags = size ? *data++ : 0;
  if (size) --size;
  bool far = flags & 8;
  int x = Take(data, size, far), y = Take(data, size, far);
  int left = Take(data, size, far), top = Take(data, size, far);
  plat::Rect clip{left, top, Take(data, size, far), Take(data, size, far)};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool opaque = flags & 4;
  switch (flags % 3) {
    case 0: Draw<uint32_t>(plat::BufferFormat::Xrgb8888, x, y, clip, text, opaque); break;
    case 1: Draw<uint16_t>(plat::BufferFormat::Rgb565, x, y, clip, text, opaque); break;
    default: Draw<uint16_t>(plat::BufferFormat::Rgb555, x, y, clip, text, opaque); break;
  }
  return 0;
}
