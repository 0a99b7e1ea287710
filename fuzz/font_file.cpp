// Fuzzes the ".fnt" reader: a font it accepts prints, measures and fits words without a byte
// outside its glyphs or the buffer, and stores back to bytes that read as the same font.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "render/ryn_font.h"

namespace {

using fuzzsupport::Require;

constexpr int kWidth = 31, kHeight = 13, kExtra = 3;  // guard pixels after each row

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  CRynFont font;
  std::string why;
  if (!font.ReadFont(data, size, &why)) {
    Require(!why.empty());
    return 0;
  }
  // Every character once, then some text at a few places around the buffer.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::vector<uint16_t> buffer((kWidth + kExtra) * kHeight, 0);
  for (int x : {-40, -3, 0, 5, 29})
    for (int y : {-20, 0, 6, 12})
      font.PrintToBuffer(buffer.data(), kWidth, kHeight, kExtra, x, y, "%s", all.c_str());
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth; x < kWidth + kExtra; ++x) Require(buffer[y * (kWidth + kExtra) + x] == 0);
  (void)font.TextWidth(all.c_str());
  const char* next = all.c_str();
  for (int lines = 0; next && lines < 300; ++lines) font.FitWords(next, 40, &next);
  // Stored again, the font reads back to the same bytes.
  std::vector<uint8_t> stored = font.FontBytes();
  CRynFont again;
  Require(again.ReadFont(stored.data(), stored.size(), &why));
  Require(again.FontBytes() == stored);
  return 0;
}
