// The report that the programs of the checks under Xvfb write: one line a call, flushed at
// once, so a check reads what was written even when the program is killed.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace testsupport {

inline FILE* gReport = nullptr;

inline void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(gReport, format, args);
  va_end(args);
  std::fputc('\n', gReport);
  std::fflush(gReport);
}

}  // namespace testsupport
