// The DEBUG dialog: the kept lines of the debug log in a list; OK closes it and Clear forgets
// the kept lines ("debug.lst" keeps them).
#include "core/debug_dialog.h"

#include <string>

#include "core/debug_log.h"
#include "core/message_box.h"
#include "platform/dialogs/dialog.h"
#include "resources/dialog_templates.h"

namespace {

constexpr int kOkButton = 101;
constexpr int kClearButton = 102;
constexpr int kLogList = 103;

void FillLogList(plat::Window dialog) {
  plat::ListReset(dialog, kLogList);
  for (const std::string& line : DebugLogLines()) plat::ListAdd(dialog, kLogList, line);
}

plat::LResult DebugDialogProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kMsgInitDialog:
      FillLogList(dialog);
      return 1;
    case plat::kMsgCommand:
      if (wParam == kOkButton) {
        plat::EndDialog(dialog, kOkButton);
      } else if (wParam == kClearButton) {
        ClearDebugLogLines();
        FillLogList(dialog);
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void ShowDebugDialog() {
  if (const plat::DialogTemplate* t = FindDialogTemplate("DEBUG"))
    plat::DialogBox(*t, gMainWindow.load(), DebugDialogProc);
}
