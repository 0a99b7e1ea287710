// TGA reading and writing: the 18-byte header field by field, then rows of 3-byte BGR pixels.
#include "core/targa.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "platform/files.h"
#include "platform/dialogs/msgbox.h"

namespace {

// Reads and writes 24-bit true-colour TGA images, held in memory as top-down rows of BGR bytes.
// Loading decodes the header, checks it, skips to the pixels and reads row by row. The FILE
// pointer travels by reference, because CheckTargaRead closes it and sets it to null on a short
// read, after which the callers must not close it again. Saving builds the whole file in memory
// first and hands it to a SafeFileWriter.
void ShowReadError() { plat::ShowMessageBox(nullptr, "File reading error", "LoadTarga"); }

bool IsReadable(const TTargaHeader& header) {
  // The pixel limit is checked here, before LoadTarga sizes its buffer from these fields.
  size_t pixels = size_t{header.width} * header.height;
  return header.imageType == kTargaTrueColour && header.bitsPerPixel == 24 && pixels > 0 &&
         pixels <= kMaxTargaPixels;
}

// Passes the identification field and any colour map that stand between header and pixels.
bool SkipToPixels(FILE* file, const TTargaHeader& header) {
  long skip = header.BytesBeforePixels();
  return skip == 0 || std::fseek(file, skip, SEEK_CUR) == 0;
}

// Reads the rows into the image, turning a bottom-first file top-down; false on a short row
// (the file is closed then).
bool ReadRows(FILE*& file, const TTargaHeader& header, std::vector<uint8_t>& pixels) {
  size_t rowBytes = size_t{header.width} * 3;
  bool topFirst = header.TopFirst();
  for (size_t j = 0; j < header.height; ++j) {
    // For a bottom-first file of height 4, the first row read goes to row 3 and the last to row 0.
    size_t row = topFirst ? j : header.height - 1 - j;
    uint8_t* at = pixels.data() + row * rowBytes;
    size_t got = std::fread(at, 1, rowBytes, file);
    if (CheckTargaRead(got, rowBytes, file)) {
      std::memset(at + got, 0, rowBytes - got);
      return false;
    }
  }
  return true;
}

}  // namespace

long TTargaHeader::BytesBeforePixels() const {
  long skip = idLength;
  // Entry sizes round up to whole bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
  if (colourMapType != 0) skip += static_cast<long>(colourMapLength) * ((colourMapBits + 7) / 8);
  return skip;
}

// Bytes 3-4 hold the colour map's first entry and bytes 8-11 the image origin: unused here.
TTargaHeader DecodeTargaHeader(const uint8_t (&bytes)[kTargaHeaderSize]) {
  TTargaHeader header;
  header.idLength = bytes[0];
  header.colourMapType = bytes[1];
  header.imageType = bytes[2];
  header.colourMapLength = LoadLe16(bytes + 5);
  header.colourMapBits = bytes[7];
  header.width = LoadLe16(bytes + 12);
  header.height = LoadLe16(bytes + 14);
  header.bitsPerPixel = bytes[16];
  header.descriptor = bytes[17];
  return header;
}

void EncodeTargaHeader(const TTargaHeader& header, uint8_t (&bytes)[kTargaHeaderSize]) {
  // Also gives zeros to bytes 3-4 and 8-11, which no header field fills.
  std::memset(bytes, 0, kTargaHeaderSize);
  bytes[0] = header.idLength;
  bytes[1] = header.colourMapType;
  bytes[2] = header.imageType;
  StoreLe16(bytes + 5, header.colourMapLength);
  bytes[7] = header.colourMapBits;
  StoreLe16(bytes + 12, header.width);
  StoreLe16(bytes + 14, header.height);
  bytes[16] = header.bitsPerPixel;
  bytes[17] = header.descriptor;
}

int CheckTargaRead(size_t countRead, size_t countWanted, FILE*& file) {
  if (countRead == countWanted) return 0;
  ShowReadError();
  if (file) std::fclose(file);
  file = nullptr;
  return 1;
}

// Returns 0 on success and 1 on failure. A file that cannot be opened gives no message box, a bad
// one does. A failure before the pixels leaves an empty image and sizes of -1; a short row leaves
// the sizes set and the missing part zero.
int LoadTarga(std::vector<uint8_t>& pixels, int& width, int& height, const char* fileName) {
  pixels.clear();
  width = -1;
  height = -1;
  if (!fileName) return 1;
  FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) return 1;

  uint8_t bytes[kTargaHeaderSize];
  if (CheckTargaRead(std::fread(bytes, 1, kTargaHeaderSize, file), kTargaHeaderSize, file)) return 1;
  TTargaHeader header = DecodeTargaHeader(bytes);
  if (!IsReadable(header) || !SkipToPixels(file, header)) {
    ShowReadError();
    std::fclose(file);
    return 1;
  }

  pixels.assign(size_t{header.width} * header.height * 3, 0);
  width = header.width;
  height = header.height;
  if (!ReadRows(file, header, pixels)) return 1;
  std::fclose(file);
  return 0;
}

std::vector<uint8_t> EncodeTarga(const uint8_t* pixels, int width, int height) {
  // Sizes must fit the header's 16-bit fields. An empty result means refusal and cannot be
  // confused with a 0 by 0 image, which still gives the 18 header bytes.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return {};
  size_t bytes = size_t(width) * size_t(height) * 3;
  if (bytes > 0 && !pixels) return {};

  TTargaHeader header;
  header.imageType = kTargaTrueColour;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  header.bitsPerPixel = 24;
  // Bit 5 of the TGA descriptor says that the top row comes first, matching the order in which the
  // pixels are copied below.
  header.descriptor = 0x20;
  uint8_t head[kTargaHeaderSize];
  EncodeTargaHeader(header, head);
  std::vector<uint8_t> encoded(head, head + kTargaHeaderSize);
  encoded.resize(kTargaHeaderSize + bytes);
  if (bytes > 0) std::copy(pixels, pixels + bytes, encoded.begin() + kTargaHeaderSize);
  return encoded;
}

int SaveTarga(const uint8_t* pixels, int width, int height, const char* fileName) {
  if (!fileName) return -1;
  std::vector<uint8_t> encoded = EncodeTarga(pixels, width, height);
  if (encoded.empty()) return -1;
  plat::SafeFileWriter writer(fileName);
  if (!writer.Write(encoded.data(), encoded.size())) return -1;
  return writer.Commit() ? 0 : -1;
}
