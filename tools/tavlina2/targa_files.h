// The editor's TGA files: read into a CWindow16 (24 bits) or CWindow32 (32 bits), and written back.
#pragma once

#include <memory>
#include <string>

#include "tools/tavlina2/window.h"

namespace tavlina2 {

// Reads the file into a new window, or leaves none with a box: "File reading error" /
// "LoadTarga" for a file that cannot be read or a short header, "Cannot handle %d bpp tgas" /
// "Sorry" and the other header refusals. The identification field (and a colour map of an
// uncompressed true-colour file) is skipped; rows go top first when the descriptor says so
// (any of bits 0x30), else bottom first. A short read of the rows keeps what was read, with
// the box.
std::unique_ptr<CWindow> ReadTarga(const std::string& fileName);
// The bytes WriteTarga writes: a header of image type 2, the size, 24 or 32 bits and the
// descriptor 0x30, then every pixel, rows top first.
std::vector<uint8_t> EncodeWindowTarga(const CWindow& window);
// Writes the whole file or keeps the old one, with "Cannot write %s" / "Error".
bool WriteTarga(const CWindow& window, const std::string& fileName);

}  // namespace tavlina2
