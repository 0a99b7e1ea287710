// Fuzzes the expansion of packed files: any source either expands to exactly the length its
// header gives, is copied as it is, or is refused with the old working file left whole.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"
#include "platform/lz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string source = fuzzsupport::ScratchPath("world.cmp");
  static const std::string destination = fuzzsupport::ScratchPath("world.000");
  static const std::vector<uint8_t> old = {'o', 'l', 'd'};
  fuzzsupport::PutFile(source, data, size);
  fuzzsupport::PutFile(destination, old.data(), old.size());

  long result = plat::ExpandPackedFile(source, destination);
  std::vector<uint8_t> bytes;
  fuzzsupport::Require(plat::ReadWholeFile(destination, bytes), "the destination is there");
  static const uint8_t kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
  const bool packed = size >= 8 && std::memcmp(data, kSignature, 8) == 0;
  if (result < 0) {
    fuzzsupport::Require(bytes == old, "a refused source leaves the old file");
  } else if (!packed) {
    fuzzsupport::Require(bytes == std::vector<uint8_t>(data, data + size), "a plain source is copied");
  } else {
    fuzzsupport::Require(size >= 14, "an expanded source has its header");
    const uint32_t length = data[10] | data[11] << 8 | data[12] << 16 | uint32_t(data[13]) << 24;
    fuzzsupport::Require(bytes.size() == length && result == static_cast<long>(length),
                         "the expansion has its header's length");
  }
  return 0;
}
