// The renderer speed test's picture "book.tga": an open book of print and pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/sample_world.h"

namespace sample {

constexpr int kBookPageWidth = 640;
constexpr int kBookPageHeight = 480;

// The spread: 640 x 480 pixels of blue, green and red bytes, rows top first.
std::vector<uint8_t> DrawBookPage();
// Adds "book.tga", the spread as a 24-bit TGA, to the output.
void AddBookPage(CSampleOutput& output);

}  // namespace sample
