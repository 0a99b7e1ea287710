// Writes 24-bit pictures as PNG files (uncompressed deflate blocks), so test pictures can be
// looked at with ordinary viewers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testsupport {

// Returns the running remainder without the final inversion, so a result can be passed back as
// `crc` to go on with more bytes; `WritePng` inverts it when it stores a chunk.
inline uint32_t PngCrc(const uint8_t* bytes, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  static uint32_t table[256] = {};
  // Entry 0 works out as 0 even in a filled table, so entry 1 is the one that tells whether it is
  // filled.
  if (!table[1]) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// rgb: width x height pixels of 3 bytes (red, green, blue), rows top first.
inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    // `rgb` must hold at least width * height * 3 bytes, as the row ranges are not checked.
    raw.insert(raw.end(), rgb.begin() + static_cast<size_t>(y) * width * 3,
               rgb.begin() + static_cast<size_t>(y + 1) * width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // Stored blocks have a 16-bit length, so 100000 bytes become blocks of 65535 and 34465, only the
  // second marked final. Empty input still gets one final block; the break then ends the loop, as
  // `at` stays 0.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (n == 0) break;
  }
  // Adler-32 covers the uncompressed bytes, filter bytes included, not the block headers in `z`.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, b << 16 | a);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    be32(file, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and data only.
    size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    be32(file, PngCrc(file.data() + start, file.size() - start) ^ 0xFFFFFFFFu);
  };
  std::vector<uint8_t> header;
  be32(header, static_cast<uint32_t>(width));
  be32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour
  chunk("IHDR", header);
  chunk("IDAT", z);
  chunk("IEND", {});
  return plat::WriteWholeFile(path, file.data(), file.size());
}

}  // namespace testsupport
