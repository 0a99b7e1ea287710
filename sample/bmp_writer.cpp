// The sample world's BMP writer.
#include "sample/bmp_writer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/little_endian.h"

namespace sample {

namespace {

// Builds a BMP file in memory from a canvas. EncodeBmp first gathers a colour table for the
// palette kinds, then has PixelData turn the rows into indices, run-length codes or masked values,
// and last writes headers, masks, table and pixels into one zeroed buffer at computed offsets.
// BitsOf and Masks serve both the header and the pixels, so the two agree. Both passes read the
// canvas through PixelAt, which is why each colour PixelData looks up is already in the table.
// Nothing is kept between calls.
constexpr size_t kFileHeader = 14;
// The compression field.
constexpr uint32_t kPlain = 0, kRunLength8 = 1, kRunLength4 = 2, kBitFields = 3,
                   kAlphaBitFields = 6;
// Stored low byte first like the other fields, so the file holds 42 47 52 73.
constexpr uint32_t kSrgb = 0x73524742;  // the fourth header's colour space "sRGB"
constexpr uint32_t kImagesIntent = 4;   // the fifth header's rendering intent

// Keeps the low 16 bits of v; like Put32 it writes in place, so the buffer must already reach past
// the field.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  StoreLe16(&out[at], static_cast<uint16_t>(v));
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) { StoreLe32(&out[at], v); }

// Opacity is clamped on its own first, so a value above 1 cannot brighten a colour. A channel of
// 0.5 at opacity 0.5 gives 0.25 x 255 = 63.75, rounded to 64.
uint8_t Byte(float channel, float opacity) {
  return static_cast<uint8_t>(
      std::lround(std::clamp(channel * std::clamp(opacity, 0.0f, 1.0f), 0.0f, 1.0f) * 255));
}

struct TPixel {
  uint8_t r, g, b, a;
  // Alpha stays out of the key: the channels are already taken over black, so pixels that look the
  // same share one table entry.
  uint32_t Key() const { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }
};

TPixel PixelAt(const TCanvas& canvas, int x, int y) {
  const TColour& c = canvas.At(x, y);
  return {Byte(c.r, c.a), Byte(c.g, c.a), Byte(c.b, c.a), Byte(1.0f, c.a)};
}

int BitsOf(TBmpKind kind) {
  switch (kind) {
    case TBmpKind::kPalette1:
      return 1;
    case TBmpKind::kPalette4:
    case TBmpKind::kRunLength4:
      return 4;
    case TBmpKind::kPalette8:
    case TBmpKind::kRunLength8:
      return 8;
    case TBmpKind::kRgb555:
    case TBmpKind::kRgb555Fields:
    case TBmpKind::kRgb565Fields:
      return 16;
    case TBmpKind::kRgb24:
      return 24;
    // The three 32-bit kinds end here, and so would a new kind not listed above.
    default:
      return 32;
  }
}

bool Palettised(TBmpKind kind) { return BitsOf(kind) <= 8; }
bool HasFields(TBmpKind kind) {
  return kind == TBmpKind::kRgb555Fields || kind == TBmpKind::kRgb565Fields ||
         kind == TBmpKind::kRgb32Fields || kind == TBmpKind::kArgb32Fields;
}

// The red, green, blue and alpha masks the pixels are written with.
std::vector<uint32_t> Masks(TBmpKind kind) {
  switch (kind) {
    case TBmpKind::kRgb555:
    case TBmpKind::kRgb555Fields:
      return {0x7C00, 0x03E0, 0x001F, 0};
    case TBmpKind::kRgb565Fields:
      return {0xF800, 0x07E0, 0x001F, 0};
    case TBmpKind::kArgb32Fields:
      return {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    default:
      return {0xFF0000, 0xFF00, 0xFF, 0};
  }
}

// One pixel under the masks: each channel's top bits in its field.
uint32_t Packed(const TPixel& p, const std::vector<uint32_t>& masks) {
  const uint8_t channels[4] = {p.r, p.g, p.b, p.a};
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // A zero mask means the kind has no such channel; it must be skipped because __builtin_ctz is
    // undefined for 0.
    if (!masks[i]) continue;
    const int shift = __builtin_ctz(masks[i]);
    const int width = __builtin_popcount(masks[i]);
    // Red 200 under 0xF800 has width 5 and shift 11: 200 >> 3 is 25, and 25 << 11 is 0xC800. Masks
    // wider than 8 bits would make the first shift negative.
    value |= (uint32_t{channels[i]} >> (8 - width)) << shift;
  }
  return value;
}

// Run-length packing of one row of colour indices: runs of one colour, groups of three or
// more colours as they are (padded to two bytes), and the row's end. In the 4-bit form a run
// repeats one colour in both halves of its byte.
void PackRow(const std::vector<uint8_t>& row, bool four, std::vector<uint8_t>& out) {
  const size_t n = row.size();
  size_t x = 0;
  while (x < n) {
    // A run ends at 255 because its count is one byte; longer stretches become several runs.
    size_t run = 1;
    while (x + run < n && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(four ? static_cast<uint8_t>(row[x] << 4 | row[x]) : row[x]);
      x += run;
      continue;
    }
    // The group stops before the next pair of equal colours, so that pair can start a run. In the
    // row 1 2 3 3 the group is 1 2, and 3 3 follows as a run of two.
    size_t group = 1;
    while (x + group < n && group < 255 &&
           !(x + group + 1 < n && row[x + group] == row[x + group + 1]))
      ++group;
    // After a zero byte the counts 0, 1 and 2 mean end of row, end of picture and a move, so one
    // or two colours must be written as runs of one.
    if (group < 3) {
      for (size_t k = 0; k < group; ++k) {
        out.push_back(1);
        out.push_back(four ? static_cast<uint8_t>(row[x + k] << 4) : row[x + k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(group));
      const size_t start = out.size();
      for (size_t k = 0; k < group; ++k) {
        if (!four) {
          out.push_back(row[x + k]);
        } else if (k % 2 == 0) {
          out.push_back(static_cast<uint8_t>(row[x + k] << 4));
        } else {
          // The second pixel of a pair fills the low half of the byte just pushed: colours 1 2 3
          // become 12 30.
          out.back() |= row[x + k];
        }
      }
      if ((out.size() - start) % 2) out.push_back(0);
    }
    x += group;
  }
  out.push_back(0);
  out.push_back(0);
}

// The pixel data: rows of the picture in file order (bottom first unless top down).
std::vector<uint8_t> PixelData(const TCanvas& canvas, const TBmpLayout& layout,
                               const std::map<uint32_t, uint8_t>& index) {
  const int bits = BitsOf(layout.kind);
  const std::vector<uint32_t> masks = Masks(layout.kind);
  const bool packed = layout.kind == TBmpKind::kRunLength4 || layout.kind == TBmpKind::kRunLength8;
  // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits are 120 bits, which round
  // up to 16 bytes.
  const size_t stride = (static_cast<size_t>(canvas.Width()) * bits + 31) / 32 * 4;
  std::vector<uint8_t> data;
  for (int fileRow = 0; fileRow < canvas.Height(); ++fileRow) {
    const int y = layout.topDown ? fileRow : canvas.Height() - 1 - fileRow;
    if (packed) {
      std::vector<uint8_t> row;
      for (int x = 0; x < canvas.Width(); ++x) row.push_back(index.at(PixelAt(canvas, x, y).Key()));
      PackRow(row, layout.kind == TBmpKind::kRunLength4, data);
      continue;
    }
    const size_t at = data.size();
    // The zeros serve as row padding and as the blank bytes that the palette branch ORs its
    // indices into. The row pointer is taken afterwards, because growing the vector may move it.
    data.resize(at + stride, 0);
    uint8_t* row = &data[at];
    for (int x = 0; x < canvas.Width(); ++x) {
      const TPixel p = PixelAt(canvas, x, y);
      if (bits <= 8) {
        const int i = index.at(p.Key());
        // The leftmost pixel takes the highest bits. With 4 bits, x = 2 goes to byte 1 shifted by
        // 4, and x = 3 to the same byte shifted by 0.
        row[x * bits / 8] |= static_cast<uint8_t>(i << (8 - bits - x * bits % 8));
      } else if (bits == 24) {
        row[3 * x] = p.b;
        row[3 * x + 1] = p.g;
        row[3 * x + 2] = p.r;
      } else if (bits == 16) {
        StoreLe16(row + 2 * x, static_cast<uint16_t>(Packed(p, masks)));
      } else {
        StoreLe32(row + 4 * x, Packed(p, masks));
      }
    }
  }
  if (packed) {
    data.push_back(0);
    data.push_back(1);  // the picture's end
  }
  return data;
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const TCanvas& canvas, const TBmpLayout& layout) {
  const int bits = BitsOf(layout.kind);
  // The colour table: the canvas's colours in the order they first appear.
  std::map<uint32_t, uint8_t> index;
  std::vector<TPixel> palette;
  if (Palettised(layout.kind)) {
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        const TPixel p = PixelAt(canvas, x, y);
        if (index.count(p.Key())) continue;
        // A 4-bit kind takes exactly 16 colours and gives up at the 17th, before any output
        // exists. The limit also keeps each index within a byte.
        if (palette.size() == size_t{1} << bits) return {};
        index[p.Key()] = static_cast<uint8_t>(palette.size());
        palette.push_back(p);
      }
  }
  const bool fields = HasFields(layout.kind);
  const bool alpha = layout.kind == TBmpKind::kArgb32Fields;
  // Masks follow a 40-byte header; the longer headers hold them.
  const size_t maskBytes = fields && layout.infoHeader == 40 ? (alpha ? 16 : 12) : 0;
  // An 8-bit picture of three colours with a 40-byte header has its pixels at 14 + 40 + 0 + 12 =
  // 66.
  const size_t offset = kFileHeader + layout.infoHeader + maskBytes + palette.size() * 4;
  const std::vector<uint8_t> data = PixelData(canvas, layout, index);
  // Fields not written below stay zero, among them the reserved ones and the fourth byte of each
  // table entry.
  std::vector<uint8_t> out(offset + data.size(), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, static_cast<uint32_t>(offset));
  Put32(out, 14, static_cast<uint32_t>(layout.infoHeader));
  Put32(out, 18, static_cast<uint32_t>(canvas.Width()));
  // A negative height is how the format marks rows stored top first; it must match the row order
  // chosen in PixelData.
  Put32(out, 22, static_cast<uint32_t>(layout.topDown ? -canvas.Height() : canvas.Height()));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<uint32_t>(bits));
  uint32_t compression = kPlain;
  if (layout.kind == TBmpKind::kRunLength8) compression = kRunLength8;
  if (layout.kind == TBmpKind::kRunLength4) compression = kRunLength4;
  // Only the 40-byte header needs the separate code to announce a fourth mask; the longer headers
  // have a field for alpha.
  if (fields) compression = alpha && layout.infoHeader == 40 ? kAlphaBitFields : kBitFields;
  Put32(out, 30, compression);
  Put32(out, 34, static_cast<uint32_t>(data.size()));
  Put32(out, 38, 2835);  // 72 dots an inch
  Put32(out, 42, 2835);
  // The table holds only the colours used, so its length must be given: 0 here would mean a full
  // table for a palette picture.
  Put32(out, 46, static_cast<uint32_t>(palette.size()));
  const std::vector<uint32_t> masks = Masks(layout.kind);
  // After a 40-byte header or in the longer ones, the masks start at the same place.
  if (fields)
    for (size_t i = 0; i < (maskBytes ? maskBytes / 4 : 4); ++i)
      Put32(out, kFileHeader + 40 + 4 * i, masks[i]);
  if (layout.infoHeader >= 108) Put32(out, kFileHeader + 56, kSrgb);
  if (layout.infoHeader >= 124) Put32(out, kFileHeader + 108, kImagesIntent);
  const size_t tableAt = kFileHeader + layout.infoHeader + maskBytes;
  for (size_t i = 0; i < palette.size(); ++i) {
    out[tableAt + 4 * i] = palette[i].b;
    out[tableAt + 4 * i + 1] = palette[i].g;
    out[tableAt + 4 * i + 2] = palette[i].r;
  }
  std::copy(data.begin(), data.end(), out.begin() + static_cast<long>(offset));
  return out;
}

std::vector<uint8_t> EncodeBmp24(const TCanvas& canvas) { return EncodeBmp(canvas, TBmpLayout{}); }

}  // namespace sample
