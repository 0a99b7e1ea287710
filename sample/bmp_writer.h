// BMP files of the sample world: a canvas written as an uncompressed 24-bit picture.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/canvas.h"

namespace sample {

// The whole file: headers, then bottom-up rows of blue, green, red padded to four bytes.
// Colours are taken over black by their opacity.
std::vector<uint8_t> EncodeBmp24(const TCanvas& canvas);

}  // namespace sample
