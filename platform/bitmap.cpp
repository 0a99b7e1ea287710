// BMP reading: the file header, the info header (40 bytes or the longer versions), an
// optional colour table and bottom-up or top-down rows, every field checked against the file.
#include "platform/bitmap.h"

#include "platform/files.h"

namespace plat {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

struct Header {
  uint32_t pixelOffset;
  uint32_t infoSize;
  int width;
  int height;  // always positive here
  bool topDown;
  int bits;
  uint32_t colours;  // entries of the colour table
};

BmpError ReadHeader(const uint8_t* data, size_t size, Header* h) {
  if (size < kFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return BmpError::NotBmp;
  h->pixelOffset = U32(data + 10);
  h->infoSize = U32(data + 14);
  // The 12-byte core header of old files is not used by the game's pictures.
  if (h->infoSize < kInfoHeaderSize || h->infoSize > size - kFileHeaderSize) return BmpError::BadHeader;
  const uint8_t* info = data + kFileHeaderSize;
  int32_t width = I32(info + 4);
  int32_t height = I32(info + 8);
  uint16_t planes = U16(info + 12);
  h->bits = U16(info + 14);
  uint32_t compression = U32(info + 16);
  uint32_t used = U32(info + 32);
  if (planes != 1 || width <= 0 || height == 0 || height == INT32_MIN) return BmpError::BadHeader;
  if (compression != kCompressionNone || (h->bits != 8 && h->bits != 24)) return BmpError::Unsupported;
  h->topDown = height < 0;
  h->width = width;
  h->height = height < 0 ? -height : height;
  if (h->width > kMaxBitmapSide || h->height > kMaxBitmapSide) return BmpError::TooLarge;
  h->colours = 0;
  if (h->bits == 8) {
    h->colours = used == 0 ? 256 : used;
    if (h->colours > 256) return BmpError::BadHeader;
  }
  uint64_t tableEnd = kFileHeaderSize + uint64_t{h->infoSize} + uint64_t{h->colours} * 4;
  if (tableEnd > size || h->pixelOffset < tableEnd) return BmpError::BadHeader;
  return BmpError::None;
}

}  // namespace

const char* BmpErrorText(BmpError error) {
  switch (error) {
    case BmpError::None: return "no error";
    case BmpError::CannotOpen: return "cannot be read";
    case BmpError::NotBmp: return "not a BMP picture";
    case BmpError::BadHeader: return "bad BMP header";
    case BmpError::Unsupported: return "unsupported BMP kind (only 8-bit and 24-bit uncompressed)";
    case BmpError::Truncated: return "BMP pixel data cut short";
    case BmpError::TooLarge: return "BMP picture too large";
  }
  return "unknown error";
}

BmpError DecodeBmp(const uint8_t* data, size_t size, PixelFormat format, int width, int height,
                   Bitmap16* out) {
  Header h;
  BmpError error = ReadHeader(data, size, &h);
  if (error != BmpError::None) return error;
  uint64_t stride = (uint64_t{static_cast<uint32_t>(h.width)} * h.bits + 31) / 32 * 4;
  if (h.pixelOffset + stride * h.height > size) return BmpError::Truncated;
  if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
    return BmpError::TooLarge;

  uint16_t palette[256] = {};
  const uint8_t* table = data + kFileHeaderSize + h.infoSize;
  for (uint32_t i = 0; i < h.colours; ++i)
    palette[i] = PackPixel(format, table[i * 4 + 2], table[i * 4 + 1], table[i * 4]);

  Bitmap16 picture;
  picture.width = h.width;
  picture.height = h.height;
  picture.format = format;
  picture.pixels.resize(static_cast<size_t>(h.width) * h.height);
  for (int y = 0; y < h.height; ++y) {
    int fileRow = h.topDown ? y : h.height - 1 - y;
    const uint8_t* row = data + h.pixelOffset + stride * fileRow;
    uint16_t* target = &picture.pixels[static_cast<size_t>(y) * h.width];
    if (h.bits == 8) {
      // Indices beyond the colour table are black.
      for (int x = 0; x < h.width; ++x) target[x] = palette[row[x]];
    } else {
      for (int x = 0; x < h.width; ++x)
        target[x] = PackPixel(format, row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    }
  }
  int w = width == 0 ? h.width : width;
  int ht = height == 0 ? h.height : height;
  *out = (w == h.width && ht == h.height) ? std::move(picture) : ScaleBitmap(picture, w, ht);
  return BmpError::None;
}

BmpError LoadBmp(std::string_view name, PixelFormat format, int width, int height, Bitmap16* out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes)) return BmpError::CannotOpen;
  return DecodeBmp(bytes.data(), bytes.size(), format, width, height, out);
}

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
