// Writes a sample sheet of the layer's font (every glyph, some sentences) as a PPM picture,
// so that the glyphs can be looked at: font_sheet OUT.ppm
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs/font.h"

// Returns 2 without a file name, 1 when the picture cannot be opened or closed properly, otherwise
// 0.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<std::string> lines;
  // Three lines, starting at 32, 64 and 96; the last stops at 126 and so has 31 characters.
  for (int first = 32; first < 127; first += 32) {
    std::string line;
    for (int c = first; c < first + 32 && c < 127; ++c) line += static_cast<char>(c);
    lines.push_back(line);
  }
  // Must come before the sentences are added, while back() is still the last glyph line.
  lines.back() += "\x7f\x01\xe9";  // outside the printable range: boxes
  lines.push_back("The quick brown fox jumps over the lazy dog. 0123456789");
  lines.push_back("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! (1,024 KB)");
  lines.push_back("Can't start external process:No such file or directory");
  lines.push_back("Loading plate system... 100% [ok] {x=3; y=-4} a@b.c ~/_|\\");

  const int margin = 6, width = 460;
  // The 4 pixels between lines must match the step of y below, or the last lines run off the
  // picture.
  const int height = margin * 2 + static_cast<int>(lines.size()) * (plat::kFontLineHeight + 4);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x00202060);
  // The buffer points into the vector, which must not be resized while drawing.
  plat::PixelBuffer buffer{pixels.data(), width, height, width * 4, plat::BufferFormat::Xrgb8888};
  plat::Rect all{0, 0, width, height};
  int y = margin;
  for (const std::string& line : lines) {
    plat::DrawText(buffer, all, margin, y, line, 0xFFFFFF, 0x000000C0);
    y += plat::kFontLineHeight + 4;
  }

  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fprintf(out, "P6 %d %d 255\n", width, height);
  for (uint32_t p : pixels) {
    // Shifts pick red, green and blue whatever the machine's byte order: 0x00202060 becomes 32,
    // 32, 96.
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, out);
  }
  // Closing flushes buffered bytes, so a late write error can still surface here.
  return std::fclose(out) == 0 ? 0 : 1;
}
