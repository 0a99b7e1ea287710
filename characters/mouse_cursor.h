// CMouseCursor: an input device fed by the window's mouse messages (a stand-in until the
// cursor is built).
#pragma once

#include <cstdint>

#include "platform/messages.h"

class CMouseCursor {
 public:
  CMouseCursor() = default;
  // Takes one mouse message as the window procedure got it.
  void OnMouseMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam);
  // Sets the held flag once a button has been down for the hold time.
  void UpdateHold();
  // The world editor's outline of the carried object.
  void DrawCarriedOutline();

  // Set when a button went down or up since the frames last cleared them.
  int buttonPressed = 0;
  int buttonReleased = 0;
  int holdTimeMs = 0;
  // The cursor in client coordinates.
  int x = 0;
  int y = 0;
};
