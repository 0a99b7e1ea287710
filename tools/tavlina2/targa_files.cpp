// The editor's TGA reader and writer over the shared header rules.
#include "tools/tavlina2/targa_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/targa.h"
#include "platform/files.h"
#include "tools/lists/targa_rules.h"
#include "tools/tavlina2/boxes.h"

namespace tavlina2 {
namespace {

// Moves pictures between TGA files and the editor's windows. ReadTarga checks the header before it
// creates a window or reads a pixel, then picks the window class by bit depth and fills it row by
// row. EncodeWindowTarga builds the whole file in memory, and WriteTarga hands it over in one
// call. Each failure shows its box here, so callers need only test the result.
void ReadingError() { Box("LoadTarga", "File reading error"); }

}  // namespace

std::unique_ptr<CWindow> ReadTarga(const std::string& fileName) {
  FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) {
    ReadingError();
    return nullptr;
  }
  uint8_t head[kTargaHeaderSize];
  if (std::fread(head, 1, sizeof head, file) != sizeof head) {
    std::fclose(file);
    ReadingError();
    return nullptr;
  }
  TTargaHeader header = DecodeTargaHeader(head);
  lists::TTargaRefusal refusal = lists::CheckTargaHeader(header, true);
  if (refusal != lists::TTargaRefusal::None) {
    std::fclose(file);
    Box("Sorry", "%s", lists::TargaRefusalText(refusal, header).c_str());
    return nullptr;
  }
  long skip = header.BytesBeforePixels();
  // Seeking past the end of a file can succeed, so a file cut off in this part may show up only as
  // a short read of the first row.
  if (skip > 0 && std::fseek(file, skip, SEEK_CUR) != 0) {
    std::fclose(file);
    ReadingError();
    return nullptr;
  }
  std::unique_ptr<CWindow> window;
  if (header.bitsPerPixel == 32) {
    window = std::make_unique<CWindow32>();
  } else {
    window = std::make_unique<CWindow16>();
  }
  const int w = header.width, h = header.height;
  window->SetSize(w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w) * window->BytesPerPixel());
  for (int j = 0; j < h; ++j) {
    size_t got = std::fread(row.data(), 1, row.size(), file);
    // Bottom-first files start with the lowest row: with h = 4, j = 0 goes to y = 3 and j = 3 to y
    // = 0.
    int y = header.TopFirst() ? j : h - 1 - j;
    // Passes the number of bytes really read, so a row cut short is stored up to that point before
    // the loop stops.
    window->WritePixels(0, y, row.data(), static_cast<int>(got));
    if (got != row.size()) {
      ReadingError();
      break;
    }
  }
  std::fclose(file);
  return window;
}

std::vector<uint8_t> EncodeWindowTarga(const CWindow& window) {
  TTargaHeader header;
  header.imageType = kTargaTrueColour;
  header.width = static_cast<uint16_t>(window.Width());
  header.height = static_cast<uint16_t>(window.Height());
  // 3 bytes per pixel give 24 bits, 4 give 32.
  header.bitsPerPixel = static_cast<uint8_t>(window.BytesPerPixel() * 8);
  header.descriptor = kTargaTopFirstBits;
  uint8_t head[kTargaHeaderSize];
  EncodeTargaHeader(header, head);
  std::vector<uint8_t> bytes(kTargaHeaderSize + window.Pixels().size());
  std::memcpy(bytes.data(), head, kTargaHeaderSize);
  std::copy(window.Pixels().begin(), window.Pixels().end(), bytes.begin() + kTargaHeaderSize);
  return bytes;
}

bool WriteTarga(const CWindow& window, const std::string& fileName) {
  std::vector<uint8_t> bytes = EncodeWindowTarga(window);
  // The header holds 16-bit sizes, so a width of 65536 would be encoded as 0. These tests come
  // first and keep such bytes from reaching the file.
  if (window.Empty() || window.Width() > 0xFFFF || window.Height() > 0xFFFF ||
      !plat::WriteWholeFile(fileName, bytes.data(), bytes.size())) {
    Box("Error", "Cannot write %s", fileName.c_str());
    return false;
  }
  return true;
}

}  // namespace tavlina2
