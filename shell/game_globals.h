// The shell's own state: the frame mode and the quit flag. Every manager's global is declared
// beside its class; the frame and key state beside the frames and window procedures.
#pragma once

// The frame modes.
enum : int {
  kModeGame = 0,
  kModeWorldEditor = 1,
  kModeBuilder = 2,  // every window message goes to the builder's procedure
  kModeNoInput = 3,  // the frame without player input
};

// The frame mode, one of the above; kModeGame at start.
extern int gMode;
// Set by the window's destruction; the main loop then ends.
extern int gQuit;
