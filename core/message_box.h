// The fatal error box, the notice box and the plain beep that every subsystem reports through.
#pragma once

#include <atomic>

#include "platform/types.h"

// The window that owns the boxes; null until the game shell has created its main window.
extern std::atomic<plat::Window> gMainWindow;

// Caption of the fatal box (the system's default caption for a box that names none).
inline constexpr const char* kErrorBoxCaption = "Error";
// Caption of every notice.
inline constexpr const char* kNoticeBoxCaption = "Message from 'Ostravel'";
// Room for a box's formatted text, its terminating zero included: longer texts are cut.
inline constexpr int kBoxTextSize = 1024;

// The exit code of a program ended by the fatal box: scripts see the end as a failure (the
// launcher starts the game again after any code but 137, this one too).
inline constexpr int kFatalExitCode = 1;
// Beeps, shows the formatted text with an OK button and ends the program with kFatalExitCode
// (the end hooks close the logs first). Callable from any thread.
[[noreturn]] void ErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Beeps and shows the formatted text; returns the box's result. The program goes on.
int NoticeBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The system's default beep alone.
void PlayBeep();
