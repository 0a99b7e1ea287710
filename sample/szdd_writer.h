// A small SZDD ("LZ") packer for the sample world's packed files.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

// Packs the bytes as an SZDD file: the 14-byte header (signature, mode 'A', no missing
// character, the unpacked length), then LZSS blocks of eight items behind a flag byte (bit
// set: a literal byte; clear: a match of 3 to 18 bytes at an absolute position of the
// 4096-byte window, which starts filled with spaces, writing from 4080).
std::vector<uint8_t> PackSzdd(const std::vector<uint8_t>& bytes);

}  // namespace sample
