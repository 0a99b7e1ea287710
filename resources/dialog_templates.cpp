// The game's dialog templates: captions, sizes and controls in dialog units.
#include "resources/dialog_templates.h"

#include <vector>

namespace {

using plat::ControlKind;
using plat::ControlTemplate;
using plat::DialogTemplate;

ControlTemplate Check(int id, const char* label, int row) {
  return {ControlKind::CheckBox, id, label, 12, 10 + 12 * row, 116, 10, 0};
}

// The start-up options: one check box for each setting, and Ok.
DialogTemplate Options() {
  return {"OPTIONS", "RYN Options", 140, 114,
          {Check(101, "Lights", 0), Check(102, "Interlaced scroll", 1), Check(103, "565 Rgb", 2),
           Check(104, "Debug Mode", 3), Check(105, "Objects emit light", 4), Check(106, "Shroud", 5),
           {ControlKind::DefaultButton, 1, "Ok", 45, 92, 50, 14, 0}}};
}

// The kept lines of the debug log, with OK and Clear.
DialogTemplate Debug() {
  return {"DEBUG", "Debug log", 280, 185,
          {{ControlKind::ListBox, 103, "", 7, 7, 266, 150, plat::kListVerticalScroll},
           {ControlKind::DefaultButton, 101, "OK", 167, 164, 50, 14, 0},
           {ControlKind::PushButton, 102, "Clear", 223, 164, 50, 14, 0}}};
}

// The network console: its lines, and the edit a command is typed into (Return runs it); the
// edit alone takes the keyboard.
DialogTemplate Console() {
  return {"CONSOLE", "RYN Console", 308, 217,
          {{ControlKind::ListBox, 103, "", 8, 8, 288, 176, plat::kListVerticalScroll | plat::kListNotify | plat::kNoTabStop},
           {ControlKind::Edit, 104, "", 8, 192, 288, 12, plat::kEditAutoScroll}}};
}

const std::vector<DialogTemplate>& Templates() {
  static const std::vector<DialogTemplate> templates{Options(), Debug(), Console()};
  return templates;
}

}  // namespace

const plat::DialogTemplate* FindDialogTemplate(std::string_view name) {
  for (const DialogTemplate& t : Templates())
    if (t.name == name) return &t;
  return nullptr;
}
