// The game's entry: start-up in order, the main window and the main loop.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

// The whole program: start-up, then the main loop; returns the exit code (0).
int WinMain(plat::ShowMode show = plat::ShowMode::Normal);
// Start-up steps 1 to 12: everything before the main loop.
void StartGame(plat::ShowMode show = plat::ShowMode::Normal);
// Takes every waiting message, then runs one frame, until the quit flag is set; returns the
// exit code of the quit message.
int MainLoop();

// Registers the window class and creates the main window (windowed: a framed window the user
// may resize and maximise, shown at its opening size; full screen: a pop-up above the others).
// Its logical client is gScreenWidth x gScreenHeight either way. True when the window was made.
bool CreateMainWindow(int windowed);
// The real client size the windowed game window opens at: its logical size times the largest
// whole number (at least 1) by which the 640 x 480 screen still fits the work area.
plat::Size OpeningClientSize(plat::Size workArea, int width, int playHeight);
// Takes a window made elsewhere as the main window.
void AttachMainWindow(plat::Window window);

// The main window's class name and title.
constexpr const char* kMainWindowClass = "Ostravel";
constexpr const char* kVersionNotice = "This is RYN version 0,706a. Beware of bad bow animations !";
