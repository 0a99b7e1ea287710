// The debug logs: "debug.lst" for the game's threads, "mdebug.lst" for the network receive
// pass, each with the list of its lines kept in memory; and the numbered trace file.
#pragma once

#include <string>
#include <vector>

// Room for one formatted log line, its terminating zero included: longer lines are cut.
inline constexpr int kLogLineSize = 256;

// Appends one formatted line to the log of the calling thread and flushes it: lines written
// by the receive thread inside its receive pass go to "mdebug.lst", every other line to
// "debug.lst". Each file is started empty, with its banner, at its first line of the run.
// A log that cannot be opened or kept ends the program through ErrorBox.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The receive thread's log call; routed by the same rule as DebugLog, so no line is lost
// whichever thread writes it.
void ThreadLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The lines kept from "debug.lst", oldest first (what the DEBUG dialog lists).
std::vector<std::string> DebugLogLines();
// Forgets the kept lines of "debug.lst"; the file keeps them.
void ClearDebugLogLines();
// The lines kept from "mdebug.lst", oldest first.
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
