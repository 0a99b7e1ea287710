// Fuzzes the font sheet import: any bytes as the sheet's TGA picture and its metrics file. A
// sheet is refused with a notice, or imported: then it prints every character without a
// byte outside its glyphs or the buffer, and stores to a ".fnt" file that reads back alike.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "render/ryn_font.h"

namespace {

using fuzzsupport::Require;

constexpr int kWidth = 29, kHeight = 11, kExtra = 2;  // guard pixels after each row

}  // namespace

// Bytes: u32 length of the picture, the picture, then the metrics.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 4) return 0;
  const size_t pictureSize = std::min<size_t>(
      size - 4, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | size_t(bytes[3]) << 24);
  static const std::string picture = fuzzsupport::ScratchPath("sheet.tga");
  static const std::string metrics = fuzzsupport::ScratchPath("sheet.dat");
  fuzzsupport::PutFile(picture, bytes + 4, pictureSize);
  fuzzsupport::PutFile(metrics, bytes + 4 + pictureSize, size - 4 - pictureSize);
  CRynFont font;
  if (!font.ImportSheet(picture.c_str(), metrics.c_str())) return 0;
  std::string all;
  for (int c = 32; c < 256; ++c) all += static_cast<char>(c);
  std::vector<uint16_t> buffer((kWidth + kExtra) * kHeight, 0);
  for (int x : {-30, 0, 17})
    for (int y : {-9, 0, 6})
      font.PrintToBuffer(buffer.data(), kWidth, kHeight, kExtra, x, y, "%s", all.c_str());
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth; x < kWidth + kExtra; ++x)
      Require(buffer[size_t(y) * (kWidth + kExtra) + x] == 0,
              "a glyph drawn past the buffer's width");
  const char* next = all.c_str();
  for (int lines = 0; next && *next && lines < 300; ++lines) font.FitWords(next, 40, &next);
  std::vector<uint8_t> stored = font.FontBytes();
  CRynFont again;
  std::string why;
  Require(again.ReadFont(stored.data(), stored.size(), &why),
          "an imported font does not read back");
  Require(again.FontBytes() == stored, "an imported font reads back otherwise");
  return 0;
}
