// The process as a whole: its end, settings, the backend choice, heap figures, the debugger.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace plat {

// Ends the process with the code, from any thread: runs the end hooks once (logs flush
// there), flushes the C streams and exits without running static destructors, so threads
// still running cannot trip over freed globals.
[[noreturn]] void EndProcess(int code);
// A function EndProcess runs first (in the order added).
void AddEndHook(void (*hook)());
// Tests: a function called by EndProcess instead of ending (it may throw); null removes it.
// When it returns, the process ends as usual.
void SetEndProcessOverride(std::function<void(int)> hook);

// The value of a setting (an environment variable), or nothing when unset or empty.
std::optional<std::string> GetSetting(const char* name);
// The value of a setting that holds a whole number, or nothing when unset or not a number.
std::optional<long> GetNumberSetting(const char* name);

enum class Backend { Sdl, Headless };
// The backend chosen by RYN_BACKEND ("sdl", the default, or "headless").
Backend CurrentBackend();
// Tests and tools may choose the backend before the first window or box.
void SetBackend(Backend backend);

// Bytes in heap blocks in use.
size_t HeapBytesInUse();
bool DebuggerAttached();
// Stops in the debugger when one is attached; otherwise does nothing.
void BreakIntoDebugger();

// Whether the processor has the MMX instructions (every x86-64 processor does).
bool ProcessorHasMmx();

}  // namespace plat
