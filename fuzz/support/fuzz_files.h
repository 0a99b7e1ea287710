// Shared pieces of the fuzz targets: input bytes written as files, fatal boxes that throw
// instead of ending the process, and the check that reports a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/system.h"

namespace fuzzsupport {

// Thrown where the program would end through its fatal box.
struct Ended : std::runtime_error {
  Ended() : std::runtime_error("ended") {}
};

// Boxes are answered without a window, and ending the program throws Ended.
inline void AnswerBoxesAndThrowOnEnd() {
  plat::SetBackend(plat::Backend::Headless);
  plat::SetEndProcessOverride([](int) { throw Ended(); });
}

// True when the call ran to its end, false when it ended "the program".
template <typename F>
bool Survives(F&& f) {
  try {
    f();
    return true;
  } catch (const Ended&) {
    return false;
  }
}

// A finding: stops the run where a property does not hold.
inline void Require(bool holds) {
  if (!holds) std::abort();
}

inline void PutFile(const char* name, const uint8_t* bytes, size_t size) {
  FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace fuzzsupport
