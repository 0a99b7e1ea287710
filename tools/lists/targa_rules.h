// What the picture-list tools accept of a TGA header, and the texts of their refusals.
#pragma once

#include <string>

#include "core/targa.h"

namespace lists {

enum class TTargaRefusal {
  None,
  ColourMapped,  // image types 1 and 9
  Compressed,    // image types 10 and 11
  ImageType,     // any other type but 2 (uncompressed true colour)
  TooBig,        // a side above kMaxTargaSide, or no pixels
  Depth,         // bits per pixel the tool does not read
};

constexpr int kMaxTargaSide = 4096;

// The first rule the header breaks; a tool reads 24 bits per pixel, and 32 with 'reads32'.
// The identification field and a colour map of a type-2 file are skipped
// by the readers (TTargaHeader::BytesBeforePixels).
TTargaRefusal CheckTargaHeader(const TTargaHeader& header, bool reads32);
// The box text of a refusal: "Cannot handle %d bpp tgas" for the depth, and the others'.
std::string TargaRefusalText(TTargaRefusal refusal, const TTargaHeader& header);

}  // namespace lists
