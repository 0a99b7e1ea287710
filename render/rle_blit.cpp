// Run-length sprite blitters: drawing sprites into 16-bit pixel buffers, and the run copiers.
#include "render/rle_blit.h"

#include <cstring>

// Stand-ins until the blitters are built: plain copies, which sprite copies rely on.
void CopyRunPlain(void* destination, const void* source, size_t bytes) {
  std::memcpy(destination, source, bytes);
}

void CopyRunMmx(void* destination, const void* source, size_t bytes) {
  std::memcpy(destination, source, bytes);
}
