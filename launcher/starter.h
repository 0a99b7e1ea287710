// The game launcher: starts the game in the current folder and starts it once more unless it
// ended with the code that means "do not restart".
#pragma once

// The game program, in the current folder, started with no arguments.
inline constexpr const char* kStarterGame = "./ryn";
// The game's exit code that ends the launcher without a second run.
inline constexpr int kStarterQuitCode = 137;
// How often the launcher looks whether the game has ended, in milliseconds.
inline constexpr unsigned kStarterPollMs = 1000;

// Beeps, formats the text printf-style (at most 1023 characters) and shows it in a box with no
// owner, captioned "Message from RYN Starter", with an OK button; returns when it is closed.
void ShowStarterMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The launcher's whole run: raises its own priority where allowed, then makes at most two
// attempts to start and watch the game; a game that ends with kStarterQuitCode ends it at
// once. A failed start shows a message and counts as an attempt. Always returns 0.
int RunStarter();
