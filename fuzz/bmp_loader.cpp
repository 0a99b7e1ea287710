// Fuzzes the BMP reader on untrusted bytes, in both pixel formats, kept and scaled: a picture
// it reads is whole and of the size asked for, the same in both formats, and a refusal says
// why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "platform/bitmap.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  plat::Bitmap16 picture;
  std::string why;
  const plat::BmpError error =
      plat::DecodeBmp(data, size, plat::PixelFormat::Rgb565, 0, 0, &picture, &why);
  if (error != plat::BmpError::None) {
    Require(!why.empty(), "a refusal without its reason");
  } else {
    Require(picture.width > 0 && picture.height > 0 &&
                picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height,
            "a picture that is not whole");
  }
  plat::Bitmap16 scaled;
  Require(plat::DecodeBmp(data, size, plat::PixelFormat::Rgb555, 13, 7, &scaled) == error,
          "the pixel format or the size asked for changed the answer");
  if (error == plat::BmpError::None)
    Require(scaled.width == 13 && scaled.height == 7 && scaled.pixels.size() == 13 * 7,
            "a scaled picture not of its size");
  return 0;
}
