// The shell's own state.
#include "shell/game_globals.h"

int gQuit = 0;
int gMode = kModeGame;
