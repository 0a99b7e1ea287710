// Fuzz target: the BMP reader on untrusted bytes, in both pixel formats, kept and scaled.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::Bitmap16 picture;
  if (plat::DecodeBmp(data, size, plat::PixelFormat::Rgb565, 0, 0, &picture) == plat::BmpError::None) {
    // What came back must be a whole picture of the size it says.
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) __builtin_trap();
  }
  plat::DecodeBmp(data, size, plat::PixelFormat::Rgb555, 13, 7, &picture);
  return 0;
}
