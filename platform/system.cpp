// The process as a whole: its end, settings, the backend choice, heap figures, the debugger.
#include "platform/system.h"

#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat {
namespace {

// Ends the process in order and answers questions about it: environment settings, backend, heap,
// debugger and processor. The end hooks and the override share gHookMutex and are copied out
// before being called, so they can take that lock themselves. The backend is read from the
// environment on first use unless SetBackend has stored one before.
std::mutex gHookMutex;
std::vector<void (*)()>& EndHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}
std::function<void(int)>& EndOverride() {
  static std::function<void(int)> hook;
  return hook;
}
std::atomic<bool> gEnding{false};
std::atomic<int> gBackend{-1};

}  // namespace

void EndProcess(int code) {
  std::function<void(int)> override;
  {
    std::lock_guard<std::mutex> guard(gHookMutex);
    override = EndOverride();
  }
  if (override) override(code);
  // Only the first caller runs the hooks, so a hook that itself calls EndProcess does not start
  // them over.
  if (!gEnding.exchange(true)) {
    std::vector<void (*)()> hooks;
    {
      std::lock_guard<std::mutex> guard(gHookMutex);
      hooks = EndHooks();
    }
    for (auto hook : hooks) hook();
  }
  std::fflush(nullptr);
  _exit(code);
}

void AddEndHook(void (*hook)()) {
  std::lock_guard<std::mutex> guard(gHookMutex);
  EndHooks().push_back(hook);
}

void SetEndProcessOverride(std::function<void(int)> hook) {
  std::lock_guard<std::mutex> guard(gHookMutex);
  EndOverride() = std::move(hook);
}

std::optional<std::string> GetSetting(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<long> GetNumberSetting(const char* name) {
  std::optional<std::string> text = GetSetting(name);
  if (!text) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text->c_str(), &end, 10);
  // The whole text must be a number in range: "12x" leaves end at the x, "0x10" stops at its x
  // too, and an overflow sets errno.
  if (errno != 0 || end == text->c_str() || *end != '\0') return std::nullopt;
  return value;
}

Backend CurrentBackend() {
  int chosen = gBackend.load();
  if (chosen < 0) {
    auto setting = GetSetting("RYN_BACKEND");
    chosen = setting && *setting == "headless" ? static_cast<int>(Backend::Headless)
                                               : static_cast<int>(Backend::Sdl);
    int expected = -1;
    // If another thread stored a choice first, the exchange fails and puts that choice in
    // expected, so both callers return the same one.
    if (!gBackend.compare_exchange_strong(expected, chosen)) chosen = expected;
  }
  return static_cast<Backend>(chosen);
}

void SetBackend(Backend backend) { gBackend = static_cast<int>(backend); }

size_t HeapBytesInUse() {
  struct mallinfo2 info = mallinfo2();
  // mallinfo2 counts blocks served by mmap apart from those in the arenas, so the two are added.
  return info.uordblks + info.hblkhd;
}

bool DebuggerAttached() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      // The kernel writes 0 here when no process is tracing this one; atoi skips the tab before
      // the number.
      attached = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(status);
  return attached;
}

void BreakIntoDebugger() {
  if (DebuggerAttached()) raise(SIGTRAP);
}

bool ProcessorHasMmx() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("mmx");
#else
  return false;
#endif
}

}  // namespace plat
