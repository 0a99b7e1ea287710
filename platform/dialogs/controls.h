// Inside the platform layer: the controls of the layer's dialogs and boxes, their state, how
// edits and list boxes change under keys and clicks, and how each control is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/dialog.h"
#include "platform/geometry.h"

namespace plat::detail {

// Pixel sizes of the controls' parts.
constexpr int kCheckSize = 13;        // the check box's square
constexpr int kListRowHeight = 16;    // a list line: the font's line and a pixel above and below
constexpr int kScrollBarWidth = 16;
constexpr int kFieldInset = 2;        // sunken edges of edits and lists
constexpr int kEditPadding = 2;       // between an edit's edge and its text
constexpr size_t kNoLimit = 32767;    // an edit's limit until one is set

struct Control {
  ControlKind kind = ControlKind::Static;
  int id = -1;
  std::string text;  // label, static text or the edit's text
  Rect rect;         // in the dialog window's client pixels
  uint32_t style = 0;

  bool checked = false;  // check box
  bool pressed = false;  // button or check box held down

  // Edit: the caret and the other end of the selection (byte indices), and how far the
  // text is scrolled to the left (pixels).
  size_t limit = kNoLimit;
  size_t caret = 0;
  size_t anchor = 0;
  int scroll = 0;

  // List box: the lines, the selected line, the first line shown.
  std::vector<std::string> items;
  int selection = -1;
  int top = 0;

  bool IsButton() const { return kind == ControlKind::PushButton || kind == ControlKind::DefaultButton; }
  bool TakesFocus() const { return kind != ControlKind::Static; }
};

// Edits.
Rect EditTextArea(const Control& edit);
// Replaces the selection by the characters, as far as the limit (and without automatic
// scrolling, the field's width) allows; true when the text changed.
bool EditType(Control& edit, std::string_view characters);
// Backspace and Delete: remove the selection, else the character before or after the caret.
bool EditErase(Control& edit, bool forward);
// Moves the caret to the index; with extend the selection grows from its anchor.
void EditMoveCaret(Control& edit, size_t index, bool extend);
void EditSelectAll(Control& edit);
bool EditHasSelection(const Control& edit);
// The index nearest to the client x.
size_t EditIndexAt(const Control& edit, int x);
// Scrolls so that the caret can be seen.
void EditShowCaret(Control& edit);
void EditSetText(Control& edit, std::string_view text);

// List boxes.
Rect ListInner(const Control& list);
int ListVisibleRows(const Control& list);
bool ListHasScrollBar(const Control& list);
Rect ListLineArea(const Control& list);  // where the lines are drawn
void ListScrollTo(Control& list, int top);
void ListShowLine(Control& list, int index);
// Selects the line (clamped to the list; -1 none) and shows it; true when it changed.
bool ListSelect(Control& list, int index);
// The line at the client point, or -1.
int ListLineAt(const Control& list, Point point);

// The parts of a list's scroll bar.
enum class ScrollPart { None, Up, Down, PageUp, PageDown, Thumb };
ScrollPart ListScrollPartAt(const Control& list, Point point);
Rect ListThumb(const Control& list);
// The first line shown when the thumb's top is dragged to the client y.
int ListTopForThumb(const Control& list, int thumbTop);

// Draws the control. 'focused': it has the keyboard; 'isDefault': the button Return presses.
void DrawControl(Canvas& canvas, const Control& control, bool focused, bool isDefault);

}  // namespace plat::detail
