// The tools' TGA header rules: uncompressed true colour of the depths they read, at most 4096 a side.
#include "tools/lists/targa_rules.h"

#include <cstdio>

namespace lists {

// Checks a TGA header against the tools' rules and words the refusal. CheckTargaHeader returns the
// first rule broken, in the order image type, depth, size, so a 16-bit file of type 10 is reported
// as compressed. TargaRefusalText takes that result with the same header, whose values it prints.
TTargaRefusal CheckTargaHeader(const TTargaHeader& header, bool reads32) {
  switch (header.imageType) {
    case kTargaTrueColour: break;
    case 1:
    case 9: return TTargaRefusal::ColourMapped;
    case 10:
    case 11: return TTargaRefusal::Compressed;
    default: return TTargaRefusal::ImageType;
  }
  if (header.bitsPerPixel != 24 && !(reads32 && header.bitsPerPixel == 32)) return TTargaRefusal::Depth;
  // A side of 0 is reported as TooBig as well; 4096 passes and 4097 does not.
  if (header.width == 0 || header.height == 0 || header.width > kMaxTargaSide || header.height > kMaxTargaSide) {
    return TTargaRefusal::TooBig;
  }
  return TTargaRefusal::None;
}

std::string TargaRefusalText(TTargaRefusal refusal, const TTargaHeader& header) {
  char text[96];
  switch (refusal) {
    case TTargaRefusal::None: return {};
    case TTargaRefusal::ColourMapped: return "Cannot handle colour-mapped tgas";
    case TTargaRefusal::Compressed: return "Cannot handle compressed tgas";
    case TTargaRefusal::ImageType:
      std::snprintf(text, sizeof text, "Cannot handle tgas of image type %d", header.imageType);
      return text;
    case TTargaRefusal::TooBig:
      std::snprintf(text, sizeof text, "Cannot handle tgas of %d x %d (1 to %d a side)", header.width,
                    header.height, kMaxTargaSide);
      return text;
    case TTargaRefusal::Depth:
      std::snprintf(text, sizeof text, "Cannot handle %d bpp tgas", header.bitsPerPixel);
      return text;
  }
  // Reached only for a value outside the enum.
  return {};
}

}  // namespace lists
