// Modal dialogs: the engine that runs a window of controls with a procedure (keyboard focus,
// Tab, Return, Escape, clicks, the close box, scripted actions), the layout of templates,
// the calls on controls by id, and the record of dialogs shown.
#include "platform/dialog.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialog_engine.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace plat {
namespace detail {
namespace {

// Runs a modal dialog as one window whose controls are plain records, drawn and driven by this
// code. DialogBox takes a queued script, SpecOf turns the template's dialog units into pixels, and
// RunDialog puts a DialogRun on its stack, ties it to the window, lets the procedure fill the
// controls, applies the script and pumps messages until the run has ended or the window is gone.
// The calls by control id find the run again through the window's dialog pointer. Scripts and
// shown names share one mutex; the shown hook has its own.
constexpr char kDialogClass[] = "#Dialog";

// The id goes into the low 16 bits and the code into the high 16, each cut to 16 bits: id 5 with
// code 2 gives 0x20005.
WParam CommandParam(int id, int code) {
  return (static_cast<WParam>(code & 0xFFFF) << 16) | static_cast<WParam>(id & 0xFFFF);
}

// What a held left button is doing.
enum class Track { None, Press, CloseBox, EditSelect, Thumb };

// The state of one dialog while it runs. ended_ and window_ say different things: a run may have
// ended while its window still stands, and the window may be destroyed before End was called, so
// code that goes on after calling the procedure checks both.
class DialogRun {
 public:
  DialogRun(const DialogSpec& spec, DialogProc procedure) : spec_(spec), procedure_(procedure) {
    // The spec's order is kept and decides the Tab order, the drawing order and which control wins
    // when ids repeat or rectangles overlap. The vector does not grow after this loop, so pointers
    // and indexes into it hold for the whole run.
    for (const ControlSpec& c : spec.controls) {
      Control control;
      control.kind = c.kind;
      control.id = c.id;
      control.text = c.text;
      control.style = c.style;
      // Spec rectangles count from inside the frame; the shift puts them in the coordinates that
      // painting and mouse hits use.
      control.rect = {c.rect.left + kFrameWidth, c.rect.top + kFrameWidth + kCaptionHeight,
                      c.rect.right + kFrameWidth, c.rect.bottom + kFrameWidth + kCaptionHeight};
      controls_.push_back(control);
    }
  }

  // PaintFrame draws the frame and the caption inside the client area, so they add to the spec's
  // size.
  Size ClientSize() const {
    return {spec_.area.width + 2 * kFrameWidth, spec_.area.height + 2 * kFrameWidth + kCaptionHeight};
  }
  const DialogSpec& Spec() const { return spec_; }

  void Attach(Window window) {
    window_ = window;
    window->dialog = this;
  }
  Window TheWindow() const { return window_; }
  bool Open() const { return !ended_; }
  LResult Result() const { return result_; }

  // Only the first result counts. Nothing is destroyed here: Loop sees the flag and RunDialog
  // cleans up, so a procedure can end its own dialog in the middle of a message.
  void End(LResult result) {
    if (ended_) return;
    ended_ = true;
    result_ = result;
    if (window_) PostMessage(window_, kMsgNull, 0, 0);  // wakes a loop that waits
  }

  // The focus at the start: the first control Tab stops at, else the first that takes it.
  void FocusFirst() {
    focus_ = NextFocusable(-1, 1, true);
    if (focus_ < 0) focus_ = NextFocusable(-1, 1, false);
  }
  // After the procedure's init: an edit that has the focus has its text selected.
  void AfterInit() {
    // The selection waits until now because FocusFirst runs before the procedure has filled in the
    // texts.
    if (Control* c = Focused(); c && c->kind == ControlKind::Edit) EditSelectAll(*c);
  }

  Control* Find(int id) {
    int index = IndexOf(id);
    return index < 0 ? nullptr : &controls_[index];
  }
  void Changed() {
    if (window_) InvalidateWindow(window_, false);
  }

  LResult Handle(uint32_t message, WParam wParam, LParam lParam);
  void Apply(const DialogAction& action);
  void Loop(bool interactive, const std::function<void(Window)>& idle);
  Rect CloseBoxRect() const;

 private:
  int IndexOf(int id) const {
    for (size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].id == id) return static_cast<int>(i);
    return -1;
  }
  Control* Focused() { return focus_ >= 0 ? &controls_[focus_] : nullptr; }
  int NextFocusable(int from, int direction, bool tabStopsOnly) const;
  int ReturnId() const;
  bool LooksDefault(int index) const;

  // The procedure is called directly, not through the queue, so it may have ended the dialog or
  // destroyed its window by the time this returns.
  void Command(int id, int code) {
    if (window_) procedure_(window_, kMsgCommand, CommandParam(id, code), 0);
  }
  // A list box without kListNotify stays silent; other kinds report whatever their style.
  void Notify(const Control& c, int code) {
    if (c.kind != ControlKind::ListBox || (c.style & kListNotify)) Command(c.id, code);
  }
  void SetFocus(int index, bool selectEdit);
  void Activate(int index);
  void Close();
  void OnDestroy();

  void Paint();
  void PaintFrame(Canvas& canvas, bool active);
  void KeyDown(int vk);
  void KeyUp(int vk);
  void Char(char c);
  bool EditKey(Control& edit, int vk, bool shift);
  bool ListKey(Control& list, int vk);
  void MouseDown(Point p, bool doubleClick);
  void MouseDownOnList(int index, Point p, bool doubleClick);
  void MouseMove(Point p, WParam flags);
  void MouseUp(Point p);
  int ControlAt(Point p) const;

  DialogSpec spec_;
  DialogProc procedure_;
  std::vector<Control> controls_;
  Window window_ = nullptr;
  bool ended_ = false;
  LResult result_ = kDialogClosed;
  int focus_ = -1;
  Track track_ = Track::None;
  int tracked_ = -1;        // the control the left button is on
  int grab_ = 0;            // where in the thumb it was taken
  // Only the look of the close box: MouseUp decides by where the pointer is.
  bool closePressed_ = false;
  // Set when Space goes down on a focused control that is neither edit nor list, so that a release
  // without such a press does nothing.
  bool spaceHeld_ = false;
};

// The right and bottom edges are outside, so controls that touch share no pixel.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Walks once round the ring, and from a real index the last step tests that index itself, so a
// lone control finds itself again. The double modulo keeps backward steps in range: with 4
// controls, going back from 0 gives ((0 - 1) % 4 + 4) % 4 = 3. The result is -1 when nothing fits
// or there are no controls.
int DialogRun::NextFocusable(int from, int direction, bool tabStopsOnly) const {
  int n = static_cast<int>(controls_.size());
  for (int step = 1; step <= n; ++step) {
    int i = ((from + direction * step) % n + n) % n;
    const Control& c = controls_[i];
    if (c.TakesFocus() && !(tabStopsOnly && (c.style & kNoTabStop))) return i;
  }
  return -1;
}

// Return presses the focused push button, else the default button, else sends id 1.
int DialogRun::ReturnId() const {
  if (focus_ >= 0 && controls_[focus_].IsButton()) return controls_[focus_].id;
  for (const Control& c : controls_)
    if (c.kind == ControlKind::DefaultButton) return c.id;
  return 1;
}

// Follows the same choice as ReturnId, so the button drawn as default is the one Return presses.
// With no push button focused and no default button nothing is marked, though Return still sends
// id 1.
bool DialogRun::LooksDefault(int index) const {
  const Control& c = controls_[index];
  if (!c.IsButton()) return false;
  if (focus_ >= 0 && controls_[focus_].IsButton()) return index == focus_;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].kind == ControlKind::DefaultButton) return static_cast<int>(i) == index;
  return false;
}

void DialogRun::SetFocus(int index, bool selectEdit) {
  // NextFocusable gives -1 when nothing can be reached; the old focus then stays.
  if (index < 0) return;
  focus_ = index;
  // Key moves ask for the text to be selected; a click or a script passes false because it sets
  // the caret itself.
  if (selectEdit && controls_[index].kind == ControlKind::Edit) EditSelectAll(controls_[index]);
  Changed();
}

// A click on a button or check box (or Space on it, or its key).
void DialogRun::Activate(int index) {
  Control& c = controls_[index];
  if (c.kind == ControlKind::CheckBox) {
    // The state flips before the procedure is told, so a handler that reads the box sees the new
    // value.
    c.checked = !c.checked;
    Changed();
    Command(c.id, kNotifyClicked);
  } else if (c.IsButton()) {
    Command(c.id, kNotifyClicked);
  }
}

void DialogRun::Close() {
  if (!spec_.closeBox || !window_) return;
  // A nonzero answer keeps the dialog open. If the procedure has already ended it with a result of
  // its own, that result stands.
  if (procedure_(window_, kMsgClose, 0, 0) == 0) End(kDialogClosed);
}

void DialogRun::OnDestroy() {
  if (!window_) return;
  // The procedure is told while the window and the run are still linked; after the cut,
  // DialogWindowProc handles the window's messages without a run.
  procedure_(window_, kMsgDestroy, 0, 0);
  window_->dialog = nullptr;
  window_ = nullptr;
  // A window destroyed without a call of End counts as closed; a result already given is kept.
  if (!ended_) {
    ended_ = true;
    result_ = kDialogClosed;
  }
}

LResult DialogRun::Handle(uint32_t message, WParam wParam, LParam lParam) {
  // Only the mouse messages use the point. Its halves are signed, since a position left of or
  // above the window is negative.
  Point p{SignedLowWord(lParam), SignedHighWord(lParam)};
  switch (message) {
    case kMsgPaint:
      Paint();
      return 0;
    case kMsgKeyDown:
      KeyDown(static_cast<int>(wParam));
      return 0;
    case kMsgKeyUp:
      KeyUp(static_cast<int>(wParam));
      return 0;
    case kMsgChar:
      Char(static_cast<char>(wParam));
      return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
      MouseDown(p, message == kMsgLButtonDblClk);
      return 0;
    case kMsgMouseMove:
      MouseMove(p, wParam);
      return 0;
    case kMsgLButtonUp:
      MouseUp(p);
      return 0;
    // The caption's colours and the focus mark depend on whether the window is enabled, so the
    // dialog is drawn again.
    case kMsgEnable:
    case kMsgSetFocus:
    case kMsgKillFocus:
      Changed();
      return 0;
    case kMsgClose:
      Close();
      return 0;
    case kMsgDestroy:
      OnDestroy();
      return 0;
    // kMsgNull is what End posts to wake the loop; these three stop here and do not reach the
    // procedure.
    case kMsgNull:
    case kMsgCreate:
    case kMsgSize:
      return 0;
    default:
      // The kMsgCommand that SetItemText sends takes this way to the procedure.
      return window_ ? procedure_(window_, message, wParam, lParam) : 0;
  }
}

// --- keyboard

void DialogRun::KeyDown(int vk) {
  bool shift = IsKeyDownAtMessage(kVkShift);
  if (vk == kVkTab) {
    SetFocus(NextFocusable(focus_, shift ? -1 : 1, true), true);
    return;
  }
  // Tab, Return and Escape are handled before the focused control gets a look, so an edit or a
  // list cannot use them, and they work with no focus at all.
  if (vk == kVkReturn) {
    Command(ReturnId(), kNotifyClicked);
    return;
  }
  if (vk == kVkEscape) {
    // Sent even when no control has id 2; the procedure decides what it means.
    Command(2, kNotifyClicked);
    return;
  }
  Control* c = Focused();
  if (!c) return;
  if (c->kind == ControlKind::Edit && EditKey(*c, vk, shift)) return;
  if (c->kind == ControlKind::ListBox && ListKey(*c, vk)) return;
  // Keys that an edit or a list did not use end here. Otherwise Up in an edit would move the
  // focus, and Space would mark the edit as pressed.
  if (c->kind == ControlKind::Edit || c->kind == ControlKind::ListBox) return;
  switch (vk) {
    case kVkSpace:
      // Space only shows the control pressed; KeyUp activates it, just as a click acts on release.
      spaceHeld_ = true;
      c->pressed = true;
      Changed();
      break;
    case kVkLeft:
    case kVkUp:
      SetFocus(NextFocusable(focus_, -1, true), true);
      break;
    case kVkRight:
    case kVkDown:
      SetFocus(NextFocusable(focus_, 1, true), true);
      break;
    default:
      break;
  }
}

void DialogRun::KeyUp(int vk) {
  if (vk != kVkSpace || !spaceHeld_) return;
  spaceHeld_ = false;
  Control* c = Focused();
  if (!c || !c->pressed) return;
  c->pressed = false;
  Changed();
  Activate(focus_);
}

bool DialogRun::EditKey(Control& e, int vk, bool shift) {
  bool changed = false;
  switch (vk) {
    case kVkLeft:
      // Without Shift a selection collapses to its left end instead of moving one step: with the
      // caret at 5 and the anchor at 2, Left goes to 2 and Right to 5.
      if (!shift && EditHasSelection(e)) EditMoveCaret(e, std::min(e.caret, e.anchor), false);
      else EditMoveCaret(e, e.caret > 0 ? e.caret - 1 : 0, shift);
      break;
    case kVkRight:
      if (!shift && EditHasSelection(e)) EditMoveCaret(e, std::max(e.caret, e.anchor), false);
      else EditMoveCaret(e, e.caret + 1, shift);
      break;
    case kVkHome:
      EditMoveCaret(e, 0, shift);
      break;
    case kVkEnd:
      EditMoveCaret(e, e.text.size(), shift);
      break;
    case kVkBack:
      changed = EditErase(e, false);
      break;
    case kVkDelete:
      changed = EditErase(e, true);
      break;
    default:
      // Tells KeyDown that the key was not used.
      return false;
  }
  Changed();
  // Only the two erasing keys can set this, so moving the caret sends no notice.
  if (changed) Notify(e, kNotifyEditChanged);
  return true;
}

bool DialogRun::ListKey(Control& l, int vk) {
  int rows = ListVisibleRows(l);
  int at = l.selection;
  int count = static_cast<int>(l.items.size());
  int to;
  switch (vk) {
    case kVkUp: to = at < 0 ? 0 : at - 1; break;
    case kVkDown: to = at < 0 ? 0 : at + 1; break;
    case kVkPrior: to = at < 0 ? 0 : at - (rows - 1); break;
    case kVkNext: to = at < 0 ? 0 : at + (rows - 1); break;
    case kVkHome: to = 0; break;
    case kVkEnd: to = count - 1; break;
    default: return false;
  }
  if (count > 0 && ListSelect(l, std::max(to, 0))) {
    Changed();
    Notify(l, kNotifySelectionChanged);
  }
  return true;
}

void DialogRun::Char(char ch) {
  // As a signed char, codes from 128 up would be negative and fall to the test below; toupper
  // needs the unsigned value too.
  unsigned char u = static_cast<unsigned char>(ch);
  // Backspace, Tab, Return and Escape have codes below 32 and were acted on in KeyDown; they must
  // not be typed as well.
  if (u < 32 || u == 127) return;
  Control* c = Focused();
  // Alt makes a letter a label key even while an edit has the focus; with the focus elsewhere the
  // letter alone is enough.
  if (c && c->kind == ControlKind::Edit && !IsKeyDownAtMessage(kVkMenu)) {
    if (EditType(*c, std::string_view(&ch, 1))) Notify(*c, kNotifyEditChanged);
    Changed();
    return;
  }
  // The control whose label marks this key, looking on from the focus.
  char key = static_cast<char>(std::toupper(u));
  int n = static_cast<int>(controls_.size());
  for (int step = 1; step <= n; ++step) {
    // The search starts after the focus and comes to it last, so a key shared by several buttons
    // goes through them in turn. With no focus (-1) it starts at control 0.
    int i = ((focus_ + step) % n + n) % n;
    const Control& target = controls_[i];
    bool labelled = target.IsButton() || target.kind == ControlKind::CheckBox ||
                    (target.kind == ControlKind::Static && !(target.style & kStaticNoPrefix));
    if (!labelled || LabelKey(target.text) != key) continue;
    // This search does not ask for tab stops, so a label's key can reach a control that Tab passes
    // over.
    if (target.kind == ControlKind::Static) {
      // A label's key goes to the control after it.
      SetFocus(NextFocusable(i, 1, false), true);
    } else {
      SetFocus(i, false);
      Activate(i);
    }
    return;
  }
}

// --- mouse

int DialogRun::ControlAt(Point p) const {
  // The first match in the spec's order wins. Controls that do not take the focus are passed over,
  // so a click on them does nothing.
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].TakesFocus() && Inside(controls_[i].rect, p)) return static_cast<int>(i);
  return -1;
}

void DialogRun::MouseDown(Point p, bool doubleClick) {
  track_ = Track::None;
  if (spec_.closeBox && Inside(CloseBoxRect(), p)) {
    track_ = Track::CloseBox;
    closePressed_ = true;
    Changed();
    return;
  }
  int index = ControlAt(p);
  if (index < 0) return;
  Control& c = controls_[index];
  tracked_ = index;
  switch (c.kind) {
    case ControlKind::Edit:
      SetFocus(index, false);
      EditMoveCaret(c, EditIndexAt(c, p.x), IsKeyDownAtMessage(kVkShift));
      track_ = Track::EditSelect;
      break;
    case ControlKind::ListBox:
      SetFocus(index, false);
      MouseDownOnList(index, p, doubleClick);
      break;
    default:
      SetFocus(index, false);
      // The press only changes the look; MouseUp activates the control if the pointer is still on
      // it, so dragging off first cancels the click.
      c.pressed = true;
      track_ = Track::Press;
      break;
  }
  Changed();
}

void DialogRun::MouseDownOnList(int index, Point p, bool doubleClick) {
  Control& l = controls_[index];
  int rows = ListVisibleRows(l);
  switch (ListScrollPartAt(l, p)) {
    case ScrollPart::Up: ListScrollTo(l, l.top - 1); return;
    case ScrollPart::Down: ListScrollTo(l, l.top + 1); return;
    case ScrollPart::PageUp: ListScrollTo(l, l.top - rows); return;
    case ScrollPart::PageDown: ListScrollTo(l, l.top + rows); return;
    case ScrollPart::Thumb:
      track_ = Track::Thumb;
      // Keeps the pointer's distance from the thumb's top, so that MouseMove holds the thumb at
      // the same spot: taken at y 57 with its top at 50, grab_ is 7, and a move to y 90 asks for a
      // top of 83.
      grab_ = p.y - ListThumb(l).top;
      return;
    case ScrollPart::None:
      break;
  }
  int line = ListLineAt(l, p);
  if (line < 0) return;
  // The selection is reported before the double click, so the procedure already finds the line
  // selected when the second notice comes.
  if (ListSelect(l, line)) Notify(l, kNotifySelectionChanged);
  if (doubleClick) Notify(l, kNotifyDoubleClicked);
}

void DialogRun::MouseMove(Point p, WParam flags) {
  if (track_ == Track::None) return;
  if (!(flags & kMkLButton)) {
    // The button came up somewhere we did not see: let go without acting.
    if (tracked_ >= 0) controls_[tracked_].pressed = false;
    closePressed_ = false;
    track_ = Track::None;
    Changed();
    return;
  }
  switch (track_) {
    case Track::Press:
      // The look follows the pointer out of the control and back in while the button is held.
      controls_[tracked_].pressed = Inside(controls_[tracked_].rect, p);
      break;
    case Track::CloseBox:
      closePressed_ = Inside(CloseBoxRect(), p);
      break;
    case Track::EditSelect:
      EditMoveCaret(controls_[tracked_], EditIndexAt(controls_[tracked_], p.x), true);
      break;
    case Track::Thumb:
      ListScrollTo(controls_[tracked_], ListTopForThumb(controls_[tracked_], p.y - grab_));
      break;
    case Track::None:
      break;
  }
  Changed();
}

void DialogRun::MouseUp(Point p) {
  // The hold is dropped before Close or Activate calls the procedure, so a message handled during
  // that call finds nothing tracked.
  Track track = track_;
  track_ = Track::None;
  if (track == Track::CloseBox) {
    closePressed_ = false;
    Changed();
    if (Inside(CloseBoxRect(), p)) Close();
  } else if (track == Track::Press) {
    Control& c = controls_[tracked_];
    c.pressed = false;
    Changed();
    if (Inside(c.rect, p)) Activate(tracked_);
  }
}

// --- drawing

Rect DialogRun::CloseBoxRect() const {
  Size client = ClientSize();
  // The box is 18 pixels wide and keeps 3 pixels from the frame on the right and from the
  // caption's top and bottom. Painting and hits both use this rectangle.
  int right = client.width - kFrameWidth - 3;
  return {right - 18, kFrameWidth + 3, right, kFrameWidth + kCaptionHeight - 3};
}

void DialogRun::PaintFrame(Canvas& canvas, bool active) {
  Size client = ClientSize();
  canvas.Fill({0, 0, client.width, client.height}, colors::kFace);
  canvas.Outline({0, 0, client.width, client.height}, active ? colors::kBorder : colors::kBorderInactive);
  Rect caption{kFrameWidth, kFrameWidth, client.width - kFrameWidth, kFrameWidth + kCaptionHeight};
  canvas.Fill(caption, active ? colors::kCaption : colors::kCaptionInactive);
  Rect room = caption;
  if (spec_.closeBox) room.right = CloseBoxRect().left - 2;
  int y = caption.top + (kCaptionHeight - kFontLineHeight) / 2;
  // Drawn twice a pixel apart: a bold caption.
  canvas.Text(caption.left + 6, y, spec_.caption, colors::kCaptionText, room);
  canvas.Text(caption.left + 7, y, spec_.caption, colors::kCaptionText, room);
  if (!spec_.closeBox) return;
  Rect box = CloseBoxRect();
  if (closePressed_) canvas.Fill(box, colors::kBorder);
  int x0 = box.left + (box.Width() - 8) / 2, y0 = box.top + (box.Height() - 8) / 2;
  // Each pass draws one row of the cross, two strokes 2 pixels wide: in row 0 they cover columns
  // 0-1 and 6-7, and in row 3 both cover 3-4.
  for (int i = 0; i < 8; ++i) {
    canvas.Fill({x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, colors::kCaptionText);
    canvas.Fill({x0 + 6 - i, y0 + i, x0 + 8 - i, y0 + i + 1}, colors::kCaptionText);
  }
}

void DialogRun::Paint() {
  if (!window_) return;
  PaintInfo info;
  PixelView view = BeginPaint(window_, &info);
  // Without pixels the drawing is skipped, but EndPaint still has to close what BeginPaint opened.
  if (view.pixels) {
    Canvas canvas(view);
    bool active = IsWindowEnabled(window_);
    PaintFrame(canvas, active);
    for (size_t i = 0; i < controls_.size(); ++i) {
      int index = static_cast<int>(i);
      DrawControl(canvas, controls_[i], active && index == focus_, LooksDefault(index));
    }
  }
  EndPaint(window_, info);
}

// --- scripts and the loop

void DialogRun::Apply(const DialogAction& action) {
  // Scripted actions go through the same SetFocus, Activate and Notify as real input, so the
  // procedure gets the same notices in the same order.
  int index = IndexOf(action.id);
  Control* c = index < 0 ? nullptr : &controls_[index];
  switch (action.kind) {
    case DialogAction::Kind::Press:
      // A press on an id that no control has still reaches the procedure, so a script can send ids
      // 1 and 2 as Return and Escape do.
      if (!c) {
        Command(action.id, kNotifyClicked);
      } else if (c->IsButton() || c->kind == ControlKind::CheckBox) {
        SetFocus(index, false);
        Activate(index);
      }
      break;
    case DialogAction::Kind::SetCheck:
      // A box that is already as asked is left alone and sends no command.
      if (c && c->kind == ControlKind::CheckBox && c->checked != (action.value != 0)) {
        SetFocus(index, false);
        Activate(index);
      }
      break;
    case DialogAction::Kind::Type:
      if (c && c->kind == ControlKind::Edit) {
        SetFocus(index, false);
        // New text goes after what is there, with no selection kept.
        EditMoveCaret(*c, c->text.size(), false);
        for (char ch : action.text) {
          // Each character may call the procedure, which can end the dialog or destroy its window;
          // the rest of the text is then dropped.
          if (!Open() || !window_) break;
          if (EditType(controls_[index], std::string_view(&ch, 1))) Notify(controls_[index], kNotifyEditChanged);
        }
        Changed();
      }
      break;
    case DialogAction::Kind::Select:
      if (c && c->kind == ControlKind::ListBox) {
        SetFocus(index, false);
        // An index past the last item clears the selection: with 3 items, 3 becomes -1.
        if (ListSelect(*c, action.value < static_cast<int>(c->items.size()) ? action.value : -1))
          Notify(*c, kNotifySelectionChanged);
        Changed();
      }
      break;
    case DialogAction::Kind::Close:
      Close();
      break;
  }
}

void DialogRun::Loop(bool interactive, const std::function<void(Window)>& idle) {
  // A null filter also lets messages for other windows through while the dialog is up.
  Window filter = spec_.ownMessagesOnly ? window_ : nullptr;
  while (Open() && window_) {
    Message message;
    if (interactive) {
      GetMessage(&message, filter);
    } else if (!PeekMessage(&message, filter, true)) {
      // Nothing is left to do: the layer answers for the user.
      if (idle) idle(window_);
      if (Open()) Close();
      // Close does nothing without a close box, and the procedure may refuse it. The forced end
      // keeps a run without a user from going round for ever.
      if (Open()) End(kDialogClosed);
      continue;
    }
    if (message.message == kMsgQuit) {
      // The program is asked to end: the dialog ends and the loop outside sees the quit.
      PostQuitMessage(static_cast<int>(message.wParam));
      End(kDialogClosed);
      break;
    }
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

LResult DialogWindowProc(Window window, uint32_t message, WParam wParam, LParam lParam) {
  auto* run = static_cast<DialogRun*>(window->dialog);
  // The window has no run before Attach and after OnDestroy; a close that comes then is ignored.
  if (!run) return message == kMsgClose ? 0 : DefaultWindowProc(window, message, wParam, lParam);
  return run->Handle(message, wParam, lParam);
}

DialogRun* RunOf(Window dialog) {
  // The dialog pointer is untyped, so the class has to be checked before the cast. A dead handle,
  // another class or a dialog past OnDestroy gives null, which the calls by id turn into false, 0,
  // -1 or an empty value.
  if (!IsWindow(dialog) || dialog->className != kDialogClass) return nullptr;
  return static_cast<DialogRun*>(dialog->dialog);
}

// Centred over the owner, or on the desktop, and kept on the desktop.
Point PlaceOver(Window owner, Size size) {
  Size desktop = ActiveDriver().Desktop();
  Rect area{0, 0, desktop.width, desktop.height};
  {
    // The test that the owner is alive and the reading of its place need one hold of the lock, or
    // the window could go in between.
    std::lock_guard<std::mutex> guard(WindowLock());
    if (IsLiveLocked(owner) && owner->real.width > 0)
      area = {owner->origin.x, owner->origin.y, owner->origin.x + owner->real.width,
              owner->origin.y + owner->real.height};
  }
  // An owner 400 wide at x 100 and a dialog 300 wide give 100 + (400 - 300) / 2 = 150.
  int x = area.left + (area.Width() - size.width) / 2;
  int y = area.top + (area.Height() - size.height) / 2;
  // The cut at 0 comes last: for a dialog wider than the desktop the right limit is negative, and
  // its left edge then stays at 0.
  x = std::max(0, std::min(x, desktop.width - size.width));
  y = std::max(0, std::min(y, desktop.height - size.height));
  return {x, y};
}

std::mutex gHookMutex;
std::function<void(Window)> gShownHook;

void RunShownHook(Window window) {
  std::function<void(Window)> hook;
  {
    // The hook is copied under the lock and called without it, so it can itself call SetShownHook
    // without blocking.
    std::lock_guard<std::mutex> guard(gHookMutex);
    hook = gShownHook;
  }
  if (hook) hook(window);
}

}  // namespace

void SetShownHook(std::function<void(Window)> hook) {
  std::lock_guard<std::mutex> guard(gHookMutex);
  gShownHook = std::move(hook);
}

// Four units are one average letter width, measured once on the first call. The 52 letters over 26
// give twice the average, and adding 1 before halving rounds it: 340 pixels give 13, then 7, and
// 50 units become 350 / 4 = 87 pixels.
int DialogUnitsToPixelsX(int units) {
  // The average width of the letters, as dialog units take it.
  static const int base = (TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  return units * base / 4;
}

// Eight units are one font line, rounded down: with lines of 13 pixels, 14 units give 182 / 8 =
// 22.
int DialogUnitsToPixelsY(int units) { return units * kFontLineHeight / 8; }

LResult RunDialog(const DialogSpec& spec, Window owner, DialogProc procedure, LParam param,
                  const std::vector<DialogAction>& script, const std::function<void(Window)>& idle) {
  RegisterWindowClass({kDialogClass, DialogWindowProc, kClassDoubleClicks, Background::None, ""});
  // A dead owner handle counts as no owner, and the dialog is centred on the desktop.
  if (owner && !IsWindow(owner)) owner = nullptr;
  DialogRun run(spec, procedure);
  Size size = run.ClientSize();
  Point at = PlaceOver(owner, size);
  Window window = CreateWindow(kDialogClass, spec.caption, kStylePopup | kStyleTopmost, at.x, at.y,
                               size.width, size.height, owner);
  if (!window) return kDialogClosed;
  run.Attach(window);
  Window before = FocusWindow();
  // EnableWindow tells whether the window was disabled before. An owner that already was, for
  // instance by an outer dialog, is not enabled at the end.
  bool ownerWasEnabled = owner && !EnableWindow(owner, false);
  run.FocusFirst();
  // The procedure fills the controls before the window is shown. If it ends the dialog here, the
  // window is never shown, and the script, the hook and the loop are skipped.
  procedure(window, kMsgInitDialog, 0, param);
  run.AfterInit();
  if (run.Open() && run.TheWindow()) {
    ShowWindow(window, ShowMode::Normal);
    SetFocusWindow(window);
    for (const DialogAction& action : script) {
      if (!run.Open() || !run.TheWindow()) break;
      run.Apply(action);
    }
    // The hook sees the dialog after its script and before the loop, and only if the script left
    // it open.
    if (run.Open() && run.TheWindow()) RunShownHook(window);
    run.Loop(ActiveDriver().Interactive(), idle);
  }
  // Enabled before the focus goes back, so that the focus does not return to an owner still
  // disabled.
  if (ownerWasEnabled) EnableWindow(owner, true);
  if (before != window && IsWindow(before)) SetFocusWindow(before);
  // The window holds a pointer to run, so it has to go before run leaves the stack. A null window
  // here means it was destroyed earlier.
  if (run.TheWindow()) DestroyWindow(window);
  return run.Result();
}

Rect DialogItemRect(Window dialog, int id) {
  DialogRun* run = RunOf(dialog);
  Control* c = run ? run->Find(id) : nullptr;
  return c ? c->rect : Rect{};
}

Rect DialogCloseBoxRect(Window dialog) {
  DialogRun* run = RunOf(dialog);
  return run && run->Spec().closeBox ? run->CloseBoxRect() : Rect{};
}

}  // namespace detail

// --- templates

namespace {

using detail::ControlSpec;
using detail::DialogSpec;

// Dialog units of the layout the layer makes.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kEditHeight = 12;
constexpr int kCheckHeight = 10;
// One font line exactly, as DialogUnitsToPixelsY counts 8 units to a line.
constexpr int kLineHeight = 8;
constexpr int kListHeight = 64;
constexpr int kEditWidth = 100;

// Both sizes have to be 0; a control with only one of them given counts as placed by the template.
bool Unsized(const ControlTemplate& c) { return c.width == 0 && c.height == 0; }

// Dialog units a text needs across.
int UnitsAcross(std::string_view label) {
  int pixels = LabelWidth(label);
  // At least 1, as the next line divides by it.
  int perFour = std::max(detail::DialogUnitsToPixelsX(4), 1);
  // Rounds up so that the text fits: at 7 pixels for 4 units, 50 pixels need (200 + 6) / 7 = 29
  // units.
  return (pixels * 4 + perFour - 1) / perFour;
}

// Lays out the controls given no size, and gives a template without a size the size its
// controls need.
void AutoLayout(std::vector<ControlTemplate>& controls, int& width, int& height, std::string_view caption) {
  // Both hold indexes into controls. Unsized buttons form a row at the bottom right, and the other
  // unsized controls are stacked from the top; controls with a size are left as they are, and no
  // room is kept for them.
  std::vector<size_t> buttons, stacked;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (!Unsized(controls[i])) continue;
    bool button = controls[i].kind == ControlKind::PushButton || controls[i].kind == ControlKind::DefaultButton;
    (button ? buttons : stacked).push_back(i);
  }
  // A label pairs with the edit next to it in the stack, so a button between the two in the
  // template does not part them.
  auto labelsEdit = [&](size_t k) {
    return controls[stacked[k]].kind == ControlKind::Static && k + 1 < stacked.size() &&
           controls[stacked[k + 1]].kind == ControlKind::Edit;
  };
  // Labels in front of edits share one column.
  int labelColumn = 0;
  for (size_t k = 0; k < stacked.size(); ++k)
    if (labelsEdit(k)) labelColumn = std::max(labelColumn, UnitsAcross(controls[stacked[k]].text));
  // The last button has no gap after it: two buttons take 2 * (50 + 4) - 4 = 104 units.
  int buttonRow = buttons.empty() ? 0
                                  : static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
  if (width <= 0) {
    int inner = std::max({buttonRow, UnitsAcross(caption) + 20, 120});
    for (size_t k = 0; k < stacked.size(); ++k) {
      const ControlTemplate& c = controls[stacked[k]];
      int need = c.kind == ControlKind::CheckBox ? UnitsAcross(c.text) + 14
                 : c.kind == ControlKind::Static ? UnitsAcross(c.text)
                 : c.kind == ControlKind::Edit   ? kEditWidth
                                                 : 120;
      // The edit of the pair is also visited alone, but it asks for less than the pair and changes
      // nothing.
      if (labelsEdit(k)) need = labelColumn + kGap + kEditWidth;
      inner = std::max(inner, need);
    }
    width = inner + 2 * kMargin;
  }
  int inner = width - 2 * kMargin;

  // Heights: fixed controls first, the lists share what is left.
  struct Row {
    // An index into stacked, not into controls.
    size_t first;
    bool pair;
    int height;
    bool list;
  };
  std::vector<Row> rows;
  int fixed = 0, lists = 0;
  for (size_t k = 0; k < stacked.size(); ++k) {
    const ControlTemplate& c = controls[stacked[k]];
    Row row{k, labelsEdit(k), 0, c.kind == ControlKind::ListBox};
    if (row.pair) {
      row.height = kEditHeight;
      // The edit shares its label's row and must not get one of its own.
      ++k;
    } else if (c.kind == ControlKind::Static) {
      // Wrapped at the width the label will get below, so that its height fits the lines drawn.
      int lines = static_cast<int>(WrapText(LabelText(c.text), detail::DialogUnitsToPixelsX(inner)).size());
      row.height = kLineHeight * std::max(lines, 1);
    } else {
      row.height = c.kind == ControlKind::CheckBox ? kCheckHeight : c.kind == ControlKind::Edit ? kEditHeight : 0;
    }
    fixed += row.height;
    lists += row.list;
    rows.push_back(row);
  }
  int gaps = rows.empty() ? 0 : (static_cast<int>(rows.size()) - 1) * kGap;
  // The room below the stack: 7 + 14 + 8 = 29 units with buttons, 7 without.
  int bottom = buttons.empty() ? kMargin : kMargin + kButtonHeight + 2 * kGap;
  // An edit, a list and a button row need 7 + 12 + 64 + 4 + 29 = 116 units; taking the fixed parts
  // off again leaves the list its 64.
  if (height <= 0) height = kMargin + fixed + lists * kListHeight + gaps + bottom;
  int leftover = height - kMargin - bottom - fixed - gaps;
  // A given height that is too small still leaves each list two lines, 16 units.
  int listHeight = lists ? std::max(leftover / lists, 2 * kLineHeight) : 0;

  int y = kMargin;
  for (const Row& row : rows) {
    ControlTemplate& c = controls[stacked[row.first]];
    int h = row.list ? listHeight : row.height;
    if (row.pair) {
      ControlTemplate& edit = controls[stacked[row.first + 1]];
      // Two units down centres the 8-unit label beside the 12-unit edit.
      c.x = kMargin, c.y = y + 2, c.width = labelColumn, c.height = kLineHeight;
      edit.x = kMargin + labelColumn + kGap, edit.y = y, edit.width = inner - labelColumn - kGap, edit.height = h;
    } else {
      c.x = kMargin, c.y = y, c.width = inner, c.height = h;
    }
    y += h + kGap;
  }
  // The row ends at the right margin: in a width of 134, two buttons start at 134 - 7 - 104 = 23
  // and at 77, and the last ends at 127.
  int x = width - kMargin - buttonRow;
  for (size_t i : buttons) {
    ControlTemplate& b = controls[i];
    b.x = x, b.y = height - kMargin - kButtonHeight, b.width = kButtonWidth, b.height = kButtonHeight;
    x += kButtonWidth + kGap;
  }
}

DialogSpec SpecOf(const DialogTemplate& t) {
  // The layout changes sizes and places, so it works on a copy and the caller's template can be
  // shown again.
  std::vector<ControlTemplate> controls = t.controls;
  int width = t.width, height = t.height;
  bool anyUnsized = std::any_of(controls.begin(), controls.end(), Unsized);
  if (anyUnsized || width <= 0 || height <= 0) AutoLayout(controls, width, height, t.caption);
  auto x = detail::DialogUnitsToPixelsX;
  auto y = detail::DialogUnitsToPixelsY;
  DialogSpec spec;
  spec.name = t.name;
  spec.caption = t.caption;
  spec.area = {x(width), y(height)};
  // Both edges are converted rather than a place and a width, so controls that meet in units also
  // meet in pixels. With 7 pixels to 4 units, one from 5 to 10 ends at 17, where the next one at
  // 10 starts.
  for (const ControlTemplate& c : controls)
    spec.controls.push_back({c.kind, c.id, c.text, {x(c.x), y(c.y), x(c.x + c.width), y(c.y + c.height)}, c.style});
  return spec;
}

std::mutex gRecordMutex;
std::vector<std::string> gShown;
// Scripts wait under their template's name, oldest first, and each showing uses up one. The
// transparent comparison lets find take a string_view.
std::map<std::string, std::deque<std::vector<DialogAction>>, std::less<>> gScripts;

std::vector<DialogAction> TakeScript(std::string_view name) {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  // Recorded before DialogBox looks at its procedure, so a call without one is listed too.
  gShown.emplace_back(name);
  auto it = gScripts.find(name);
  // A name whose scripts are used up stays in the map with an empty queue, hence the second test.
  if (it == gScripts.end() || it->second.empty()) return {};
  std::vector<DialogAction> script = std::move(it->second.front());
  it->second.pop_front();
  return script;
}

detail::DialogRun* Run(Window dialog) { return detail::RunOf(dialog); }

// A missing control and one of another kind both give null, so callers need a single test.
detail::Control* Item(Window dialog, int id, ControlKind kind) {
  detail::DialogRun* run = Run(dialog);
  detail::Control* c = run ? run->Find(id) : nullptr;
  return c && c->kind == kind ? c : nullptr;
}

detail::Control* List(Window dialog, int id) { return Item(dialog, id, ControlKind::ListBox); }

// Only for use after List has found the control: the run is not checked again here.
void ListChanged(Window dialog) { Run(dialog)->Changed(); }

}  // namespace

LResult DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure, LParam param) {
  std::vector<DialogAction> script = TakeScript(dialogTemplate.name);
  if (!procedure) return kDialogClosed;
  // With no idle call, a dialog without a user is closed as soon as its script and the waiting
  // messages are done.
  return detail::RunDialog(SpecOf(dialogTemplate), owner, procedure, param, script, nullptr);
}

void EndDialog(Window dialog, LResult result) {
  if (detail::DialogRun* run = Run(dialog)) run->End(result);
}

bool HasDialogItem(Window dialog, int id) {
  detail::DialogRun* run = Run(dialog);
  return run && run->Find(id);
}

bool SetItemText(Window dialog, int id, std::string_view text) {
  detail::DialogRun* run = Run(dialog);
  detail::Control* c = run ? run->Find(id) : nullptr;
  if (!c || c->kind == ControlKind::ListBox) return false;
  if (c->kind == ControlKind::Edit) {
    detail::EditSetText(*c, text);
    run->Changed();
    // Setting an edit's text notifies the procedure as typing does. A procedure that sets the same
    // edit while handling this notice is called again from inside itself.
    SendMessage(dialog, kMsgCommand, detail::CommandParam(id, kNotifyEditChanged), 0);
  } else {
    c->text = std::string(text);
    run->Changed();
  }
  return true;
}

std::string ItemText(Window dialog, int id, size_t maxChars) {
  detail::DialogRun* run = Run(dialog);
  detail::Control* c = run ? run->Find(id) : nullptr;
  if (!c || c->kind == ControlKind::ListBox) return {};
  return c->text.substr(0, maxChars);
}

void SetItemLimit(Window dialog, int id, size_t maxChars) {
  // Text already in the edit is not shortened here.
  if (detail::Control* c = Item(dialog, id, ControlKind::Edit)) c->limit = maxChars == 0 ? detail::kNoLimit : maxChars;
}

void CheckItem(Window dialog, int id, bool checked) {
  if (detail::Control* c = Item(dialog, id, ControlKind::CheckBox)) {
    // No command is sent, unlike a click, so the procedure can call this while handling one.
    c->checked = checked;
    Run(dialog)->Changed();
  }
}

bool IsItemChecked(Window dialog, int id) {
  detail::Control* c = Item(dialog, id, ControlKind::CheckBox);
  return c && c->checked;
}

void ListReset(Window dialog, int id) {
  if (detail::Control* l = List(dialog, id)) {
    l->items.clear();
    // The old selection and scroll position would refer to lines that are gone.
    l->selection = -1;
    l->top = 0;
    ListChanged(dialog);
  }
}

int ListAdd(Window dialog, int id, std::string_view text) {
  detail::Control* l = List(dialog, id);
  if (!l) return -1;
  l->items.emplace_back(text);
  ListChanged(dialog);
  return static_cast<int>(l->items.size()) - 1;
}

int ListInsert(Window dialog, int id, int index, std::string_view text) {
  detail::Control* l = List(dialog, id);
  int count = l ? static_cast<int>(l->items.size()) : 0;
  // Index -1 and an index equal to the count both append; anything else outside the list is
  // refused.
  if (!l || index > count || index < -1) return -1;
  if (index == -1) index = count;
  l->items.insert(l->items.begin() + index, std::string(text));
  if (l->selection >= index) ++l->selection;
  ListChanged(dialog);
  return index;
}

bool ListDelete(Window dialog, int id, int index) {
  detail::Control* l = List(dialog, id);
  if (!l || index < 0 || index >= static_cast<int>(l->items.size())) return false;
  l->items.erase(l->items.begin() + index);
  // Deleting the selected line leaves none selected, while a line above it shifts the selection:
  // with 4 selected, deleting 1 gives 3.
  if (l->selection == index) l->selection = -1;
  else if (l->selection > index) --l->selection;
  // The shorter list may no longer fill the view from the old top, so the same position is asked
  // for again.
  detail::ListScrollTo(*l, l->top);
  ListChanged(dialog);
  return true;
}

int ListCount(Window dialog, int id) {
  detail::Control* l = List(dialog, id);
  return l ? static_cast<int>(l->items.size()) : 0;
}

int ListSelection(Window dialog, int id) {
  detail::Control* l = List(dialog, id);
  return l ? l->selection : -1;
}

void ListSetSelection(Window dialog, int id, int index) {
  detail::Control* l = List(dialog, id);
  if (!l) return;
  // Any index outside the list clears the selection. No notice is sent, unlike a selection by key
  // or mouse.
  if (index < 0 || index >= static_cast<int>(l->items.size())) index = -1;
  detail::ListSelect(*l, index);
  ListChanged(dialog);
}

std::string ListText(Window dialog, int id, int index) {
  detail::Control* l = List(dialog, id);
  if (!l || index < 0 || index >= static_cast<int>(l->items.size())) return {};
  return l->items[index];
}

void QueueDialogScript(std::string_view templateName, std::vector<DialogAction> actions) {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  gScripts[std::string(templateName)].push_back(std::move(actions));
}

std::vector<std::string> ShownDialogs() {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  // A copy in the order of the DialogBox calls, repeats included.
  return gShown;
}

void ClearDialogRecord() {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  gShown.clear();
  // Scripts not yet used go too, so none is left to answer a later dialog.
  gScripts.clear();
}

}  // namespace plat
