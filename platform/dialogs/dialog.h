// Modal dialogs from templates, their controls, and the scripted answers of the headless backend.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

namespace plat {

// Controls of a dialog. Positions and sizes are in dialog units (a quarter of the font's
// average character width across, an eighth of its line height down), measured from the
// top-left corner of the dialog's area below its caption. A control given no size (width
// and height zero) is laid out by the layer: the others stacked from the top (a static
// text followed by an edit share a row, list boxes take the height left), push buttons in
// a row along the bottom, right-aligned. A template of width or height zero takes the size
// its controls need.
enum class ControlKind { PushButton, DefaultButton, CheckBox, Edit, ListBox, Static };

// Control styles.
constexpr uint32_t kListVerticalScroll = 1;  // list box with a vertical scroll bar when its lines need it
constexpr uint32_t kListNotify = 2;          // list box tells its owner of selection changes and double clicks
constexpr uint32_t kEditAutoScroll = 4;      // edit scrolls horizontally as text is typed; without it
                                             // typing stops when the field is full
constexpr uint32_t kNoTabStop = 8;           // Tab passes the control by (a click still focuses it)
constexpr uint32_t kStaticNoPrefix = 16;     // static text shows '&' as it is, not as a key mark

// Labels may mark the key that chooses the control with '&' ("&Ok": Alt+O, or O alone when
// the focus is not in an edit); "&&" shows one '&'.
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
// opens, before it is shown; kMsgCommand (low word of wParam: the control id, high word:
// the notification) for buttons, check boxes, list and edit notifications, and for Return
// (the focused push button's id, else the default button's, or 1 without one) and Escape
// (2); kMsgClose for the close box, which ends the dialog with kDialogClosed unless the
// procedure handles it (returns non-zero). Timers and the program's own messages reach it
// too. Unhandled: return 0.
using DialogProc = LResult (*)(Window dialog, uint32_t message, WParam wParam, LParam lParam);

constexpr int kDialogClosed = -1;  // the result when the dialog's window is closed

// Notification codes (high word of kMsgCommand's wParam). A button's or check box's
// command is its id alone.
constexpr int kNotifyClicked = 0;
constexpr int kNotifySelectionChanged = 1;
constexpr int kNotifyDoubleClicked = 2;
constexpr int kNotifyEditChanged = 0x300;

// Runs a modal dialog: the owner stays disabled while it runs and the windows behind keep
// repainting (the dialog's loop serves every window of the calling thread); the call
// returns the result given to EndDialog, or kDialogClosed when closed by its window, when
// no window can be had, or when the program is asked to quit meanwhile (the quit is passed
// on). Works before any window exists and nests. The keyboard: Tab and Shift+Tab move the
// focus (arrows too, outside edits and lists), Space presses the focused button or check
// box, Return and Escape as above.
// When the layer answers dialogs itself (the headless backend, SDL without a real display)
// the script queued for the template is applied and the dialog is then closed as by its
// close box as soon as nothing is left for it to do: with no script it closes at once.
LResult DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure,
                  LParam param = 0);
// Ends the dialog once the procedure returns; its DialogBox call returns the result.
void EndDialog(Window dialog, LResult result);

// Controls by id. Calls with an id the dialog does not have, or a control of another kind,
// do nothing and answer as for an empty control.
bool HasDialogItem(Window dialog, int id);
// Sets a button's, check box's or static's label, or an edit's text (the caret goes to the
// start; the edit tells of the change).
bool SetItemText(Window dialog, int id, std::string_view text);
// The control's text (a label, or an edit's text), at most maxChars characters.
std::string ItemText(Window dialog, int id, size_t maxChars = 1024);
// The most characters an edit takes from the keyboard (a longer text set by SetItemText
// is kept whole).
void SetItemLimit(Window dialog, int id, size_t maxChars);
void CheckItem(Window dialog, int id, bool checked);
bool IsItemChecked(Window dialog, int id);

// List boxes. Indices count from 0; -1 means none. ListAdd appends and returns the index;
// ListInsert puts the line before the index (-1: at the end) and returns where it went, or
// -1 for an index past the end. A selected line keeps its selection when lines are
// inserted or deleted before it; deleting it, ListReset and an index out of range for
// ListSetSelection leave none selected.
void ListReset(Window dialog, int id);
int ListAdd(Window dialog, int id, std::string_view text);
int ListInsert(Window dialog, int id, int index, std::string_view text);
bool ListDelete(Window dialog, int id, int index);
int ListCount(Window dialog, int id);
int ListSelection(Window dialog, int id);
void ListSetSelection(Window dialog, int id, int index);
std::string ListText(Window dialog, int id, int index);

// Scripted answers: the actions a user would take in the next dialog opened from a
// template of this name, applied in order once it has been initialised and shown, each as
// the user's own action would be (with the commands and notifications it makes). Press: a
// click on the button or check box (an id without a control sends its command alone);
// SetCheck: a click on the check box when it is not already in that state; Type: the edit
// takes the focus, the caret goes to the end of its text and the characters are typed;
// Select: a click on the list's line (an index out of range selects none); Close: the
// close box. Actions left when the dialog ends are dropped. The SDL backend also honours a
// queued script, then leaves the dialog to the user.
struct DialogAction {
  enum class Kind { Press, SetCheck, Type, Select, Close } kind = Kind::Press;
  int id = 0;          // the control (Press, SetCheck, Type, Select)
  int value = 0;       // SetCheck: 0 or 1; Select: the index
  std::string text;    // Type: the characters
};
void QueueDialogScript(std::string_view templateName, std::vector<DialogAction> actions);
// The names of the dialogs opened so far, in order.
std::vector<std::string> ShownDialogs();
// Forgets the names and the scripts not yet used.
void ClearDialogRecord();

}  // namespace plat
