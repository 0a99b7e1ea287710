// The debug logs "debug.lst" and "mdebug.lst" with their kept lines, and the trace file.
#include "core/debug_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <optional>

#include "core/message_box.h"
#include "net/receive_thread.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

struct TLogFile {
  TLogFile(const char* fileName, const char* bannerLine, const char* openText, const char* memoryText)
      : name(fileName), banner(bannerLine), openFailure(openText), memoryFailure(memoryText) {}

  const char* name;
  const char* banner;
  const char* openFailure;
  const char* memoryFailure;
  FILE* file = nullptr;
  bool startedThisRun = false;
  std::deque<std::string> lines;  // the newest kKeptLogLines
};

// One lock for both logs: lines from several threads never interleave, and a fatal box
// raised while a line is written may close the logs from the same thread.
std::recursive_mutex gLogLock;
bool gEndHookAdded = false;

TLogFile gDebugLog{"debug.lst", "Debug Log. Ostravel, game threads",
                   "Can't open debug bugger (Notice the pun)", "Nem for multi_log list"};
TLogFile gThreadLog{"mdebug.lst", "MDebug Log. Ostravel, network receive pass",
                    "Can't open mdebug bugger ", "Nem for multithread_log list"};

std::atomic<int> gTraceCounter{0};

// The platform layer's BMP reader names here each picture it refuses, and why.
[[maybe_unused]] const bool gBitmapLogInstalled = [] {
  plat::SetBitmapLogHook([](const char* line) { DebugLog("%s", line); });
  return true;
}();

void CloseLog(TLogFile& log) {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  if (log.file) {
    std::fclose(log.file);
    log.file = nullptr;
  }
}

void CloseAllLogs() {
  CloseLog(gDebugLog);
  CloseLog(gThreadLog);
}

// Opens the file at its first line: the first time in a run it is started empty with its
// banner; after a close it is continued.
void EnsureOpen(TLogFile& log) {
  if (log.file) return;
  if (!gEndHookAdded) {
    plat::AddEndHook(&CloseAllLogs);
    gEndHookAdded = true;
  }
  log.file = plat::OpenFile(log.name, log.startedThisRun ? "a" : "w");
  if (!log.file) ErrorBox("%s", log.openFailure);
  if (!log.startedThisRun) {
    std::fprintf(log.file, "%s\n", log.banner);
    log.startedThisRun = true;
  }
}

void WriteLine(TLogFile& log, const char* text) {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  EnsureOpen(log);
  try {
    if (log.lines.size() == kKeptLogLines) log.lines.pop_front();
    log.lines.emplace_back(text);
  } catch (const std::bad_alloc&) {
    ErrorBox("%s", log.memoryFailure);
  }
  std::fprintf(log.file, "%s\n", text);
  std::fflush(log.file);
}

void WriteFormatted(const char* format, va_list args) {
  char text[kLogLineSize];
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  WriteLine(InReceivePass() ? gThreadLog : gDebugLog, text);
}

}  // namespace

void DebugLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void ThreadLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFormatted(format, args);
  va_end(args);
}

void PeerLog(plat::PeerLineCap& cap, uint64_t peer, const char* format, ...) {
  char text[kLogLineSize];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  if (std::optional<std::string> line = cap.Next(peer, text))
    WriteLine(InReceivePass() ? gThreadLog : gDebugLog, line->c_str());
}

std::vector<std::string> DebugLogLines() {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  return {gDebugLog.lines.begin(), gDebugLog.lines.end()};
}

void ClearDebugLogLines() {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  gDebugLog.lines.clear();
  gDebugLog.lines.shrink_to_fit();
}

std::vector<std::string> ThreadLogLines() {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  return {gThreadLog.lines.begin(), gThreadLog.lines.end()};
}

void CloseDebugLog() { CloseLog(gDebugLog); }

void CloseThreadLog() { CloseLog(gThreadLog); }

void WriteTraceFile(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "deb%d.trc", n);
  FILE* file = plat::OpenFile(name, "w");
  if (!file) return;
  std::fprintf(file, "Trace data %d\n", gTraceCounter.fetch_add(1));
  std::fclose(file);
}

void ResetLogsForTest() {
  std::lock_guard<std::recursive_mutex> guard(gLogLock);
  for (TLogFile* log : {&gDebugLog, &gThreadLog}) {
    CloseLog(*log);
    log->startedThisRun = false;
    log->lines.clear();
  }
}
