// The window procedures of the game window: input routing, the developer key table, mode
// switches, repaint and the shut-down sequence.
#pragma once

#include "platform/messages.h"
#include "platform/types.h"

// The virtual-key code of the last key press, cleared by every frame after use.
extern int gLastKey;
// Set by every key release and cleared when a press is stored.
extern int gKeyReleased;

// The game window's procedure; in mode 2 every message goes to GameWndProc.
plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
// The procedure while the builder runs.
plat::LResult GameWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
