// CConsole: the debug console with its line list, its log "console.lst", the modal CONSOLE
// dialog and the commands that set a network session up.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"

class CConsole {
 public:
  CConsole();
  ~CConsole();
  CConsole(const CConsole&) = delete;
  CConsole& operator=(const CConsole&) = delete;

  // The modal console dialog: each line typed is printed and run; "run" and "exit" end it.
  void ShowDialog();
  // Adds a formatted line to the list and the log (any thread).
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Runs one command; 0 when the line is no command.
  int RunCommand(const char* line);
  // Runs the lines of a text file until its end or the first line that is no command.
  void RunCommandFile(const char* path);
  // The dialog's list box holds every line.
  void FillListBox(plat::Window dialog, int list);
  // Empties the list box and forgets the lines (the log keeps them).
  void Clear(plat::Window dialog, int list);
  void CloseLog();

  std::vector<std::string> Lines() const;
  // Set by "run" and "exit": the dialog ends.
  int close = 0;

 private:
  void AddLine(const char* text);

  mutable std::recursive_mutex mutex_;
  std::vector<std::string> lines_;
  FILE* log_ = nullptr;
};

// Formats one line into the console (nothing when there is none).
void console_print(CConsole* console, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The console, made by the start-up's options step (null until then).
extern CConsole* gConsole;

// Sets a network session up before loading decides single or multiplayer, as the setting
// RYN_NET says: unset, nothing (single player); "console", the CONSOLE dialog; anything else
// names a file whose lines run as console commands.
void SetUpSessionFromSetting(CConsole* console);
