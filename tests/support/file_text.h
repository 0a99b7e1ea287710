// Whole files as strings, for tests that check exact bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace testsupport {

// The file's bytes, or "<missing>" when it cannot be read.
inline std::string Slurp(const std::string& name) {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(name, bytes)) return "<missing>";
  return std::string(bytes.begin(), bytes.end());
}

// Writes the bytes as the whole file; false when that fails.
inline bool Put(const std::string& name, const std::string& bytes) {
  return plat::WriteWholeFile(name, bytes.data(), bytes.size());
}

}  // namespace testsupport
