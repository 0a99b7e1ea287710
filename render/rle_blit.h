// Run-length sprite blitters: drawing sprites into 16-bit pixel buffers, and the run copiers.
#pragma once

#include <cstddef>

// Copy `bytes` bytes of run pixels (the plain and the MMX-shaped copier give the same bytes).
void CopyRunPlain(void* destination, const void* source, size_t bytes);
void CopyRunMmx(void* destination, const void* source, size_t bytes);
