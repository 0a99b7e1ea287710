// Modal dialogs from templates, their controls, and the scripted answers of the headless backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

namespace plat {

// Controls of a dialog. Positions and sizes are in dialog units; a control given no size
// (all zero) is laid out by the layer.
enum class ControlKind { PushButton, DefaultButton, CheckBox, Edit, ListBox, Static };

// Control styles.
constexpr uint32_t kListVerticalScroll = 1;  // list box with a vertical scroll bar
constexpr uint32_t kListNotify = 2;          // list box tells its owner of selection changes
constexpr uint32_t kEditAutoScroll = 4;      // edit scrolls horizontally as text is typed

struct ControlTemplate {
  ControlKind kind = ControlKind::Static;
  int id = -1;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
};

struct DialogTemplate {
  std::string name;     // e.g. "OPTIONS"
  std::string caption;  // e.g. "RYN Options"
  int width = 0;        // dialog units
  int height = 0;
  std::vector<ControlTemplate> controls;
};

// The dialog procedure: kMsgInitDialog (lParam: the caller's parameter) when the dialog
// opens, kMsgCommand (low word of wParam: the control id, high word: the notification)
// for buttons, list and edit notifications, and for Return (the default button's id, or
// 1 without one) and Escape (2); kMsgClose for the close box, which ends the dialog with
// kDialogClosed unless the procedure handles it (returns non-zero). Unhandled: return 0.
using DialogProc = LResult (*)(Window dialog, uint32_t message, WParam wParam, LParam lParam);

constexpr int kDialogClosed = -1;  // the result when the dialog's window is closed

// Notification codes (high word of kMsgCommand's wParam).
constexpr int kNotifyClicked = 0;
constexpr int kNotifySelectionChanged = 1;
constexpr int kNotifyDoubleClicked = 2;
constexpr int kNotifyEditChanged = 0x300;

// Runs a modal dialog: the owner (and the windows behind) stay disabled but keep
// repainting while it runs; the call returns the result given to EndDialog, or
// kDialogClosed when closed by its window. Works before any window exists and nests.
LResult DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure,
                  LParam param = 0);
void EndDialog(Window dialog, LResult result);

// Controls by id.
Window DialogItem(Window dialog, int id);
bool SetItemText(Window dialog, int id, std::string_view text);
// The control's text, at most maxChars characters.
std::string ItemText(Window dialog, int id, size_t maxChars = 1024);
void SetItemLimit(Window dialog, int id, size_t maxChars);
void CheckItem(Window dialog, int id, bool checked);
bool IsItemChecked(Window dialog, int id);

// List boxes. Indices count from 0; -1 means none.
void ListReset(Window dialog, int id);
int ListAdd(Window dialog, int id, std::string_view text);
int ListInsert(Window dialog, int id, int index, std::string_view text);
bool ListDelete(Window dialog, int id, int index);
int ListCount(Window dialog, int id);
int ListSelection(Window dialog, int id);
void ListSetSelection(Window dialog, int id, int index);
std::string ListText(Window dialog, int id, int index);

// Scripted answers: the actions a user would take in the next dialog opened from a
// template of this name, applied in order once it has been initialised (headless tests;
// the SDL backend also honours a queued script).
struct DialogAction {
  enum class Kind { Press, SetCheck, Type, Select, Close } kind = Kind::Press;
  int id = 0;          // the control (Press, SetCheck, Type, Select)
  int value = 0;       // SetCheck: 0 or 1; Select: the index
  std::string text;    // Type: the characters
};
void QueueDialogScript(std::string_view templateName, std::vector<DialogAction> actions);
// The names of the dialogs opened so far, in order.
std::vector<std::string> ShownDialogs();
void ClearDialogRecord();

}  // namespace plat
