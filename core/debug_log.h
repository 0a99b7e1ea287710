// The debug logs: "debug.lst" for the game's threads, "mdebug.lst" for the network receive
// pass, each with its newest lines kept in memory; the lines peers cause, within a cap; and the
// numbered trace file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/peer_lines.h"

// Room for one formatted log line, its terminating zero included: longer lines are cut.
inline constexpr int kLogLineSize = 256;
// Lines each log keeps in memory: the newest ones (the file keeps every line).
inline constexpr size_t kKeptLogLines = 4096;

// Appends one formatted line to the log of the calling thread and flushes it: lines written
// by the receive thread inside its receive pass go to "mdebug.lst", every other line to
// "debug.lst". Each file is started empty, with its banner, at its first line of the run.
// A log that cannot be opened or kept ends the program through ErrorBox.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The receive thread's log call; routed by the same rule as DebugLog, so no line is lost
// whichever thread writes it.
void ThreadLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line that a peer of the network caused, written as DebugLog writes it while the cap allows
// (a few lines for each peer, a bounded number in all; then one line saying so).
void PeerLog(plat::PeerLineCap& cap, uint64_t peer, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The newest lines of "debug.lst" kept in memory, oldest first (what the DEBUG dialog lists).
std::vector<std::string> DebugLogLines();
// Forgets the kept lines of "debug.lst"; the file keeps them.
void ClearDebugLogLines();
// The newest lines of "mdebug.lst" kept in memory, oldest first.
std::vector<std::string> ThreadLogLines();

// Close a log file; a later line opens it again and goes on at its end. The program's end
// closes both.
void CloseDebugLog();
void CloseThreadLog();

// Creates "deb<n>.trc" holding "Trace data <counter>" and counts the trace counter up.
void WriteTraceFile(int n);

// Tests: closes both logs and forgets every line and that the files were ever opened, so
// the next line starts a new file as at the start of a run.
void ResetLogsForTest();
