// The call record of stand-ins and shell steps, kept only while a test turns it on.
#include "core/call_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Formats noted calls into one mutex-guarded list while an atomic flag is on; readers get a copy,
// so later calls don't disturb it.
std::atomic<bool> gRecording{false};
std::mutex gMutex;
std::vector<std::string>& Calls() {
  // Allocated once and never deleted, so it stays usable even while static objects are being
  // destroyed.
  static std::vector<std::string>* calls = new std::vector<std::string>;
  return *calls;
}

}  // namespace

void RecordCall(const char* format, ...) {
  if (!gRecording.load()) return;
  // Longer text is cut to 511 characters.
  char text[512];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  std::lock_guard<std::mutex> guard(gMutex);
  Calls().emplace_back(text);
}

void SetCallRecording(bool on) {
  std::lock_guard<std::mutex> guard(gMutex);
  // Turning recording off leaves the record readable.
  if (on) Calls().clear();
  gRecording = on;
}

bool CallRecording() { return gRecording.load(); }

std::vector<std::string> RecordedCalls() {
  std::lock_guard<std::mutex> guard(gMutex);
  return Calls();
}

void ClearRecordedCalls() {
  std::lock_guard<std::mutex> guard(gMutex);
  Calls().clear();
}
