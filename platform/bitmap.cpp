// BMP reading: the file header, the info header (40 bytes or its longer versions), the
// bit-field masks, the colour table, then plain rows in either order or run-length packed
// rows, every field checked against the file.
#include "platform/bitmap.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdio>

#include "platform/files.h"

namespace plat {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// The info header's size when it holds the three colour masks (and the alpha mask).
constexpr uint32_t kMaskedInfoHeaderSize = 52;
// OS/2 pictures: the old 12-byte core header and the 64-byte second version (its compression
// values mean other things), and the 16-byte short form of the latter.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kShortOs2HeaderSize = 16;
constexpr uint32_t kOs2HeaderSize = 64;

// The compression field.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kJpeg = 4;
constexpr uint32_t kPng = 5;
constexpr uint32_t kAlphaBitFields = 6;

std::atomic<BitmapLogHook> gLogHook{nullptr};

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// Gives the error back, with its reason in `why` when one is asked for.
__attribute__((format(printf, 3, 4))) BmpError Refuse(BmpError error, std::string* why,
                                                      const char* format, ...) {
  if (why) {
    char text[160];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);
    *why = text;
  }
  return error;
}

// One colour channel of 16- and 32-bit pixels: the bits it takes.
struct TChannel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;

  // The channel of the pixel widened to 8 bits, its top bits repeated into the low ones so
  // that full stays full and 5 or 6 bits come back unchanged in a 16-bit format.
  int Of(uint32_t pixel) const {
    if (width == 0) return 0;
    uint32_t value = (pixel & mask) >> shift;
    if (width >= 8) return static_cast<int>(value >> (width - 8));
    uint32_t wide = 0;
    int bits = 0;
    for (; bits < 8; bits += width) wide = wide << width | value;
    return static_cast<int>(wide >> (bits - 8));
  }
};

struct THeader {
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int width = 0;
  int height = 0;  // always positive here
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kPlain;
  size_t tableAt = 0;    // where the colour table starts
  uint32_t colours = 0;  // its entries
  TChannel channels[3];  // red, green, blue of 16- and 32-bit pixels

  bool RunLength() const { return compression == kRunLength8 || compression == kRunLength4; }
  // Bytes of a plain row, padded to four.
  uint64_t Stride() const { return (uint64_t{static_cast<uint32_t>(width)} * bits + 31) / 32 * 4; }
};

BmpError CheckKind(const THeader& h, std::string* why) {
  switch (h.compression) {
    case kPlain:
      if (h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 || h.bits == 32)
        return BmpError::None;
      return Refuse(BmpError::Unsupported, why, "%d bits a pixel are not read", h.bits);
    case kRunLength8:
    case kRunLength4: {
      const int bits = h.compression == kRunLength8 ? 8 : 4;
      if (h.bits != bits)
        return Refuse(BmpError::BadHeader, why, "%d-bit run-length packing of %d-bit pixels", bits,
                      h.bits);
      if (h.topDown)
        return Refuse(BmpError::BadHeader, why, "run-length packed rows stored top down");
      return BmpError::None;
    }
    case kBitFields:
    case kAlphaBitFields:
      if (h.bits == 16 || h.bits == 32) return BmpError::None;
      return Refuse(BmpError::BadHeader, why, "bit fields for %d-bit pixels", h.bits);
    case kJpeg:
      return Refuse(BmpError::Unsupported, why, "a JPEG picture inside is not read");
    case kPng:
      return Refuse(BmpError::Unsupported, why, "a PNG picture inside is not read");
    default:
      return Refuse(BmpError::Unsupported, why, "compression %u is not read", h.compression);
  }
}

// The colour masks of 16- and 32-bit pixels: from the header or after it (bit fields), else
// the plain layouts (555 and 888). `at` moves past masks that follow the header.
BmpError ReadChannels(const uint8_t* data, size_t size, THeader* h, size_t* at, std::string* why) {
  uint32_t masks[3];
  if (h->compression == kBitFields || h->compression == kAlphaBitFields) {
    const uint8_t* from = data + kFileHeaderSize + kInfoHeaderSize;
    if (h->infoSize < kMaskedInfoHeaderSize) {
      const size_t bytes = h->compression == kAlphaBitFields ? 16 : 12;
      if (bytes > size - *at)
        return Refuse(BmpError::BadHeader, why, "the bit-field masks run past the end");
      from = data + *at;
      *at += bytes;
    }
    for (int i = 0; i < 3; ++i) masks[i] = U32(from + 4 * i);
  } else if (h->bits == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  for (int i = 0; i < 3; ++i) {
    const uint32_t mask = masks[i];
    if (h->bits < 32 && (mask >> h->bits) != 0)
      return Refuse(BmpError::BadHeader, why, "bit-field mask 0x%X wider than %d-bit pixels", mask,
                    h->bits);
    TChannel& channel = h->channels[i];
    channel.mask = mask;
    if (mask == 0) continue;
    channel.shift = std::countr_zero(mask);
    channel.width = std::popcount(mask);
    if ((mask >> channel.shift) != (uint32_t{0xFFFFFFFF} >> (32 - channel.width)))
      return Refuse(BmpError::Unsupported, why, "bit-field mask 0x%X is not one run of bits", mask);
  }
  return BmpError::None;
}

BmpError ReadHeader(const uint8_t* data, size_t size, THeader* h, std::string* why) {
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M')
    return Refuse(BmpError::NotBmp, why, "no BMP signature");
  h->pixelOffset = U32(data + 10);
  h->infoSize = U32(data + 14);
  if (h->infoSize == kCoreHeaderSize || h->infoSize == kShortOs2HeaderSize ||
      h->infoSize == kOs2HeaderSize)
    return Refuse(BmpError::Unsupported, why, "the %u-byte header of OS/2 pictures is not read",
                  h->infoSize);
  if (h->infoSize < kInfoHeaderSize)
    return Refuse(BmpError::BadHeader, why, "an info header of %u bytes", h->infoSize);
  if (h->infoSize > size - kFileHeaderSize)
    return Refuse(BmpError::BadHeader, why, "the info header runs past the end");
  const uint8_t* info = data + kFileHeaderSize;
  const int32_t width = I32(info + 4);
  const int32_t height = I32(info + 8);
  const uint16_t planes = U16(info + 12);
  h->bits = U16(info + 14);
  h->compression = U32(info + 16);
  const uint32_t used = U32(info + 32);
  if (planes != 1) return Refuse(BmpError::BadHeader, why, "%u planes", planes);
  if (width <= 0) return Refuse(BmpError::BadHeader, why, "width %d", width);
  if (height == 0 || height == INT32_MIN)
    return Refuse(BmpError::BadHeader, why, "height %d", height);
  h->topDown = height < 0;
  h->width = width;
  h->height = height < 0 ? -height : height;
  if (BmpError error = CheckKind(*h, why); error != BmpError::None) return error;
  if (h->width > kMaxBitmapSide || h->height > kMaxBitmapSide)
    return Refuse(BmpError::TooLarge, why, "%d x %d pixels, more than %d on a side", h->width,
                  h->height, kMaxBitmapSide);

  size_t at = kFileHeaderSize + h->infoSize;
  if (h->bits >= 16 && h->bits != 24)
    if (BmpError error = ReadChannels(data, size, h, &at, why); error != BmpError::None)
      return error;
  h->tableAt = at;
  if (h->bits <= 8) {
    const uint32_t most = 1u << h->bits;
    h->colours = used == 0 ? most : used;
    if (h->colours > most)
      return Refuse(BmpError::BadHeader, why, "%u colours for %d-bit pixels", used, h->bits);
  }
  const uint64_t tableEnd = at + uint64_t{h->colours} * 4;
  if (tableEnd > size)
    return Refuse(BmpError::BadHeader, why, "the colour table runs past the end");
  if (h->pixelOffset < tableEnd)
    return Refuse(BmpError::BadHeader, why, "the pixels start inside the headers");
  return BmpError::None;
}

// Plain rows, padded to four bytes, bottom row first unless stored top down.
void DecodeRows(const uint8_t* data, const THeader& h, const uint16_t* palette, PixelFormat format,
                Bitmap16* picture) {
  const uint64_t stride = h.Stride();
  auto pack = [&](uint32_t pixel) {
    return PackPixel(format, h.channels[0].Of(pixel), h.channels[1].Of(pixel),
                     h.channels[2].Of(pixel));
  };
  for (int y = 0; y < h.height; ++y) {
    const int fileRow = h.topDown ? y : h.height - 1 - y;
    const uint8_t* row = data + h.pixelOffset + stride * fileRow;
    uint16_t* target = &picture->pixels[static_cast<size_t>(y) * h.width];
    for (int x = 0; x < h.width; ++x) {
      switch (h.bits) {
        case 1:
          target[x] = palette[row[x >> 3] >> (7 - (x & 7)) & 1];
          break;
        case 4:
          target[x] = palette[row[x >> 1] >> (x & 1 ? 0 : 4) & 15];
          break;
        case 8:
          target[x] = palette[row[x]];
          break;
        case 16:
          target[x] = pack(U16(row + 2 * x));
          break;
        case 24:
          target[x] = PackPixel(format, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
          break;
        default:
          target[x] = pack(U32(row + 4 * x));
          break;
      }
    }
  }
}

// Run-length packed rows, bottom row first: pairs of a count and a colour (a run), or of 0
// and a code: 0 the row's end, 1 the picture's end, 2 a move right and up by the next two
// bytes, 3 or more that many colours as they are, padded to two bytes. In the 4-bit form a
// byte holds two colours, the first in its high half. Pixels no pair gives keep colour 0;
// those past a row's end are dropped.
BmpError DecodeRunLength(const uint8_t* data, size_t size, const THeader& h,
                         const uint16_t* palette, Bitmap16* picture, std::string* why) {
  std::fill(picture->pixels.begin(), picture->pixels.end(), palette[0]);
  const bool four = h.compression == kRunLength4;
  const uint8_t* p = data + h.pixelOffset;
  const uint8_t* const end = data + size;
  int64_t x = 0;
  int y = 0;  // counted from the bottom row
  // Colour k of a run or of a group of colours as they are.
  auto put = [&](int64_t count, auto colourOf) {
    uint16_t* row = &picture->pixels[static_cast<size_t>(h.height - 1 - y) * h.width];
    const int64_t shown = std::clamp<int64_t>(h.width - x, 0, count);
    for (int64_t k = 0; k < shown; ++k) row[x + k] = palette[colourOf(k)];
    x += count;
  };
  while (y < h.height) {
    if (end - p < 2)
      return Refuse(BmpError::Truncated, why, "the run-length data ends before the picture");
    const int count = p[0], code = p[1];
    p += 2;
    if (count > 0) {
      put(count, [&](int64_t k) { return four ? (k & 1 ? code & 15 : code >> 4) : code; });
      continue;
    }
    if (code == 0) {
      x = 0;
      ++y;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (end - p < 2)
        return Refuse(BmpError::Truncated, why, "the run-length data ends before the picture");
      x += p[0];
      y += p[1];
      p += 2;
    } else {
      const size_t packed = four ? (code + 1) / 2 : code;
      if (static_cast<size_t>(end - p) < packed)
        return Refuse(BmpError::Truncated, why, "the run-length data ends before the picture");
      const uint8_t* colours = p;
      put(code,
          [&](int64_t k) { return four ? colours[k / 2] >> (k & 1 ? 0 : 4) & 15 : colours[k]; });
      p += std::min<size_t>((packed + 1) & ~size_t{1}, static_cast<size_t>(end - p));
    }
  }
  return BmpError::None;
}

// Whether the file holds the pixels the header announces, before any room is made for them.
BmpError CheckPixelData(size_t size, const THeader& h, std::string* why) {
  if (!h.RunLength()) {
    if (h.pixelOffset + h.Stride() * h.height > size)
      return Refuse(BmpError::Truncated, why, "the pixel rows run past the end");
    return BmpError::None;
  }
  if (h.pixelOffset > size)
    return Refuse(BmpError::Truncated, why, "the run-length data starts past the end");
  const size_t bytes = size - h.pixelOffset;
  if (uint64_t{static_cast<uint32_t>(h.width)} * h.height >
      uint64_t{bytes} * kMaxRunLengthPixelsPerByte)
    return Refuse(BmpError::TooLarge, why, "%d x %d pixels from %zu bytes of run-length data",
                  h.width, h.height, bytes);
  return BmpError::None;
}

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None:
      return "no error";
    case BmpError::CannotOpen:
      return "cannot be read";
    case BmpError::NotBmp:
      return "not a BMP picture";
    case BmpError::BadHeader:
      return "bad BMP header";
    case BmpError::Unsupported:
      return "a kind of BMP that is not read";
    case BmpError::Truncated:
      return "BMP pixel data cut short";
    case BmpError::TooLarge:
      return "BMP picture too large";
  }
  return "unknown error";
}

BmpError DecodeBmp(const uint8_t* data, size_t size, PixelFormat format, int width, int height,
                   Bitmap16* out, std::string* why) {
  THeader h;
  if (BmpError error = ReadHeader(data, size, &h, why); error != BmpError::None) return error;
  if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
    return Refuse(BmpError::TooLarge, why, "scaled to %d x %d pixels", width, height);

  // Colours beyond the table are black.
  uint16_t palette[256] = {};
  const uint8_t* table = data + h.tableAt;
  for (uint32_t i = 0; i < h.colours; ++i)
    palette[i] = PackPixel(format, table[i * 4 + 2], table[i * 4 + 1], table[i * 4]);

  Bitmap16 picture;
  picture.width = h.width;
  picture.height = h.height;
  picture.format = format;
  if (BmpError error = CheckPixelData(size, h, why); error != BmpError::None) return error;
  picture.pixels.resize(static_cast<size_t>(h.width) * h.height);
  if (!h.RunLength())
    DecodeRows(data, h, palette, format, &picture);
  else if (BmpError error = DecodeRunLength(data, size, h, palette, &picture, why);
           error != BmpError::None)
    return error;
  const int w = width == 0 ? h.width : width;
  const int ht = height == 0 ? h.height : height;
  *out = (w == h.width && ht == h.height) ? std::move(picture) : ScaleBitmap(picture, w, ht);
  return BmpError::None;
}

BmpError LoadBmp(std::string_view name, PixelFormat format, int width, int height, Bitmap16* out) {
  std::vector<uint8_t> bytes;
  std::string why = "the file cannot be read";
  const BmpError error = ReadWholeFile(name, bytes) ? DecodeBmp(bytes.data(), bytes.size(), format,
                                                                width, height, out, &why)
                                                    : BmpError::CannotOpen;
  if (error != BmpError::None) {
    if (BitmapLogHook hook = gLogHook.load()) {
      char line[256];
      std::snprintf(line, sizeof line, "BMP picture %.*s refused: %s",
                    static_cast<int>(std::min<size_t>(name.size(), 160)), name.data(), why.c_str());
      hook(line);
    }
  }
  return error;
}

void SetBitmapLogHook(BitmapLogHook hook) { gLogHook = hook; }

Bitmap16 ScaleBitmap(const Bitmap16& source, int width, int height) {
  return ScaleBitmap(source, {0, 0, source.width, source.height}, width, height);
}

Bitmap16 ScaleBitmap(const Bitmap16& source, const Rect& part, int width, int height) {
  Bitmap16 scaled;
  scaled.format = source.format;
  Rect inside = Intersect(part, {0, 0, source.width, source.height});
  if (width <= 0 || height <= 0 || inside.Empty()) return scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    int sy = inside.top + static_cast<int>(int64_t{y} * inside.Height() / height);
    for (int x = 0; x < width; ++x) {
      int sx = inside.left + static_cast<int>(int64_t{x} * inside.Width() / width);
      scaled.pixels[static_cast<size_t>(y) * width + x] = source.At(sx, sy);
    }
  }
  return scaled;
}

}  // namespace plat
