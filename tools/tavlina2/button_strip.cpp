// The button strip: the buttons read from "knop.bin" and the hit test of their cells.
#include "tools/tavlina2/button_strip.h"

#include <vector>

#include "core/little_endian.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "tools/tavlina2/mode_window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/icon_list.h"

namespace tavlina2 {

// Loads the button pictures from one file, draws them in two columns and turns clicks on them into
// key messages. PressButton takes a point relative to the strip, gets the button from HitButton
// and its key from ButtonKey, and posts a key-up to the main window, so a button does what its key
// does.
CButtonStrip::CButtonStrip() {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile("knop.bin", bytes)) {
    Box("Warning", "Could not open knop.bin");
    return;
  }
  for (int k = 0; k < lists::kButtonCount; ++k) {
    for (size_t p = 0; p < buttons_[0].size(); ++p) {
      size_t at = static_cast<size_t>(k) * lists::kButtonBytes + 2 * p;
      // Pixels are stored as two little-endian bytes each, button after button. A file that is too
      // short gives zero pixels for the rest and still counts as loaded.
      buttons_[static_cast<size_t>(k)][p] = at + 2 <= bytes.size() ? LoadLe16(bytes.data() + at) : 0;
    }
  }
  loaded_ = true;
}

void CButtonStrip::Draw(plat::DrawContext& dc, int x, int y) const {
  if (!loaded_) return;
  for (int k = 0; k < lists::kButtonCount; ++k) {
    plat::PixelMap16 map = PixelMapOf(buttons_[static_cast<size_t>(k)].data(), lists::kButtonSide, lists::kButtonSide);
    dc.Blit(x + ButtonX(k), y + ButtonY(k), lists::kButtonSide, lists::kButtonSide, map, 0, 0);
  }
}

void RefuseMacroEvents(std::unique_ptr<MacroBuffer>& player, const char* text) {
  if (!player) return;
  // The box appears only if the player has a current event, but the player is released either way.
  if (player->Current()) Box("Macro Abort", "%s", text);
  player.reset();
}

int ButtonKey(int button) {
  // The order must match HitButton's numbers, row by row: 0 and 1 are minus and plus, 2 and 3 page
  // up and down, 4 and 5 home and end.
  static const int kKeys[lists::kButtonCount] = {plat::kVkSubtract, plat::kVkAdd, plat::kVkPrior,
                                                 plat::kVkNext,     plat::kVkHome, plat::kVkEnd};
  return button >= 0 && button < lists::kButtonCount ? kKeys[button] : 0;
}

bool PressButton(plat::Window mainWindow, int x, int y) {
  const int button = HitButton(x, y);
  if (button >= 0 && button < lists::kButtonCount) {
    if (mainWindow) plat::PostMessage(mainWindow, plat::kMsgKeyUp, ButtonKey(button), 0);
    return true;
  }
  if (button != -1) {
    Box("ERROR", "Reached impossible code");
    return true;
  }
  return false;
}

int HitButton(int x, int y) {
  if (x < 0 || x > 65 || y < 0 || y > 99) return -1;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      // The point (40, 70) lies in column 1 (34 to 65) and row 2 (68 to 99), which gives button 5.
      if (x >= 34 * j && x < 34 * j + 32 && y >= 34 * i && y < 34 * i + 32) return 2 * i + j;
    }
  }
  return 0;
}

}  // namespace tavlina2
