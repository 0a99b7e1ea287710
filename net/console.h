// CConsole: the debug console with its line list and commands (a stand-in until the console is
// built).
#pragma once

class CConsole {
 public:
  CConsole();
  // The modal console dialog.
  void ShowDialog();
  // Adds a formatted line to the console's list.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The console, made by the start-up's options step (null until then).
extern CConsole* gConsole;
