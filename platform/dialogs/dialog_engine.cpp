// The engine under dialogs and message boxes: a window of controls run modally with a
// procedure (keyboard focus, Tab, Return, Escape, clicks, the close box, scripted actions),
// drawn in the layer's own look, on any thread.
#include "platform/dialogs/dialog_engine.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/font.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace plat::detail {
namespace {

constexpr char kDialogClass[] = "#Dialog";

}  // namespace

WParam CommandParam(int id, int code) {
  return (static_cast<WParam>(code & 0xFFFF) << 16) | static_cast<WParam>(id & 0xFFFF);
}

namespace {

// What a held left button is doing.
enum class Track { None, Press, CloseBox, EditSelect, Thumb };

class DialogRun {
 public:
  DialogRun(const DialogSpec& spec, DialogProc procedure) : spec_(spec), procedure_(procedure) {
    for (const ControlSpec& c : spec.controls) {
      Control control;
      control.kind = c.kind;
      control.id = c.id;
      control.text = c.text;
      control.style = c.style;
      control.rect = {c.rect.left + kFrameWidth, c.rect.top + kFrameWidth + kCaptionHeight,
                      c.rect.right + kFrameWidth, c.rect.bottom + kFrameWidth + kCaptionHeight};
      controls_.push_back(control);
    }
  }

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
  int ReturnButton() const;

  void Command(int id, int code) {
    if (window_) procedure_(window_, kMsgCommand, CommandParam(id, code), 0);
  }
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
  bool closePressed_ = false;
  bool spaceHeld_ = false;
};

int DialogRun::NextFocusable(int from, int direction, bool tabStopsOnly) const {
  int n = static_cast<int>(controls_.size());
  for (int step = 1; step <= n; ++step) {
    int i = ((from + direction * step) % n + n) % n;
    const Control& c = controls_[i];
    if (c.TakesFocus() && !(tabStopsOnly && (c.style & kNoTabStop))) return i;
  }
  return -1;
}

// The button Return presses (and that is drawn as the default): the focused push button,
// else the default button; -1 when there is neither (Return then sends id 1).
int DialogRun::ReturnButton() const {
  if (focus_ >= 0 && controls_[focus_].IsButton()) return focus_;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].kind == ControlKind::DefaultButton) return static_cast<int>(i);
  return -1;
}

void DialogRun::SetFocus(int index, bool selectEdit) {
  if (index < 0) return;
  focus_ = index;
  if (selectEdit && controls_[index].kind == ControlKind::Edit) EditSelectAll(controls_[index]);
  Changed();
}

// A click on a button or check box (or Space on it, or its key).
void DialogRun::Activate(int index) {
  Control& c = controls_[index];
  if (c.kind == ControlKind::CheckBox) {
    c.checked = !c.checked;
    Changed();
    Command(c.id, kNotifyClicked);
  } else if (c.IsButton()) {
    Command(c.id, kNotifyClicked);
  }
}

void DialogRun::Close() {
  if (!spec_.closeBox || !window_) return;
  if (procedure_(window_, kMsgClose, 0, 0) == 0) End(kDialogClosed);
}

void DialogRun::OnDestroy() {
  if (!window_) return;
  procedure_(window_, kMsgDestroy, 0, 0);
  window_->dialog = nullptr;
  window_ = nullptr;
  if (!ended_) {
    ended_ = true;
    result_ = kDialogClosed;
  }
}

LResult DialogRun::Handle(uint32_t message, WParam wParam, LParam lParam) {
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
    case kMsgNull:
    case kMsgCreate:
    case kMsgSize:
      return 0;
    default:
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
  if (vk == kVkReturn) {
    int button = ReturnButton();
    Command(button >= 0 ? controls_[button].id : 1, kNotifyClicked);
    return;
  }
  if (vk == kVkEscape) {
    Command(2, kNotifyClicked);
    return;
  }
  Control* c = Focused();
  if (!c) return;
  if (c->kind == ControlKind::Edit && EditKey(*c, vk, shift)) return;
  if (c->kind == ControlKind::ListBox && ListKey(*c, vk)) return;
  if (c->kind == ControlKind::Edit || c->kind == ControlKind::ListBox) return;
  switch (vk) {
    case kVkSpace:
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
      return false;
  }
  Changed();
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
  unsigned char u = static_cast<unsigned char>(ch);
  if (u < 32 || u == 127) return;
  Control* c = Focused();
  if (c && c->kind == ControlKind::Edit && !IsKeyDownAtMessage(kVkMenu)) {
    if (EditType(*c, std::string_view(&ch, 1))) Notify(*c, kNotifyEditChanged);
    Changed();
    return;
  }
  // The control whose label marks this key, looking on from the focus.
  char key = static_cast<char>(std::toupper(u));
  int n = static_cast<int>(controls_.size());
  for (int step = 1; step <= n; ++step) {
    int i = ((focus_ + step) % n + n) % n;
    const Control& target = controls_[i];
    bool labelled = target.IsButton() || target.kind == ControlKind::CheckBox ||
                    (target.kind == ControlKind::Static && !(target.style & kStaticNoPrefix));
    if (!labelled || LabelKey(target.text) != key) continue;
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
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].TakesFocus() && controls_[i].rect.Contains(p)) return static_cast<int>(i);
  return -1;
}

void DialogRun::MouseDown(Point p, bool doubleClick) {
  track_ = Track::None;
  if (spec_.closeBox && CloseBoxRect().Contains(p)) {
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
      grab_ = p.y - ListThumb(l).top;
      return;
    case ScrollPart::None:
      break;
  }
  int line = ListLineAt(l, p);
  if (line < 0) return;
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
      controls_[tracked_].pressed = controls_[tracked_].rect.Contains(p);
      break;
    case Track::CloseBox:
      closePressed_ = CloseBoxRect().Contains(p);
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
  Track track = track_;
  track_ = Track::None;
  if (track == Track::CloseBox) {
    closePressed_ = false;
    Changed();
    if (CloseBoxRect().Contains(p)) Close();
  } else if (track == Track::Press) {
    Control& c = controls_[tracked_];
    c.pressed = false;
    Changed();
    if (c.rect.Contains(p)) Activate(tracked_);
  }
}

// --- drawing

Rect DialogRun::CloseBoxRect() const {
  Size client = ClientSize();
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
  for (int i = 0; i < 8; ++i) {
    canvas.Fill({x0 + i, y0 + i, x0 + i + 2, y0 + i + 1}, colors::kCaptionText);
    canvas.Fill({x0 + 6 - i, y0 + i, x0 + 8 - i, y0 + i + 1}, colors::kCaptionText);
  }
}

void DialogRun::Paint() {
  if (!window_) return;
  PaintInfo info;
  PixelView view = BeginPaint(window_, &info);
  if (view.pixels) {
    Canvas canvas(view);
    bool active = IsWindowEnabled(window_);
    PaintFrame(canvas, active);
    int returnButton = ReturnButton();
    for (size_t i = 0; i < controls_.size(); ++i) {
      int index = static_cast<int>(i);
      DrawControl(canvas, controls_[i], active && index == focus_, index == returnButton);
    }
  }
  EndPaint(window_, info);
}

// --- scripts and the loop

void DialogRun::Apply(const DialogAction& action) {
  int index = IndexOf(action.id);
  Control* c = index < 0 ? nullptr : &controls_[index];
  switch (action.kind) {
    case DialogAction::Kind::Press:
      if (!c) {
        Command(action.id, kNotifyClicked);
      } else if (c->IsButton() || c->kind == ControlKind::CheckBox) {
        SetFocus(index, false);
        Activate(index);
      }
      break;
    case DialogAction::Kind::SetCheck:
      if (c && c->kind == ControlKind::CheckBox && c->checked != (action.value != 0)) {
        SetFocus(index, false);
        Activate(index);
      }
      break;
    case DialogAction::Kind::Type:
      if (c && c->kind == ControlKind::Edit) {
        SetFocus(index, false);
        EditMoveCaret(*c, c->text.size(), false);
        for (char ch : action.text) {
          if (!Open() || !window_) break;
          if (EditType(controls_[index], std::string_view(&ch, 1))) Notify(controls_[index], kNotifyEditChanged);
        }
        Changed();
      }
      break;
    case DialogAction::Kind::Select:
      if (c && c->kind == ControlKind::ListBox) {
        SetFocus(index, false);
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
  Window filter = spec_.ownMessagesOnly ? window_ : nullptr;
  while (Open() && window_) {
    Message message;
    if (interactive) {
      GetMessage(&message, filter);
    } else if (!PeekMessage(&message, filter, true)) {
      // Nothing is left to do: the layer answers for the user.
      if (idle) idle(window_);
      if (Open()) Close();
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
  if (!run) return message == kMsgClose ? 0 : DefaultWindowProc(window, message, wParam, lParam);
  return run->Handle(message, wParam, lParam);
}

DialogRun* RunOf(Window dialog) {
  if (!IsWindow(dialog) || dialog->className != kDialogClass) return nullptr;
  return static_cast<DialogRun*>(dialog->dialog);
}

// Centred over the owner, or on the desktop, and kept on the desktop.
Point PlaceOver(Window owner, Size size) {
  Size desktop = ActiveWindowDriver().Desktop();
  Rect area{0, 0, desktop.width, desktop.height};
  {
    std::lock_guard<std::mutex> guard(WindowLock());
    if (IsLiveLocked(owner) && owner->real.width > 0)
      area = {owner->origin.x, owner->origin.y, owner->origin.x + owner->real.width,
              owner->origin.y + owner->real.height};
  }
  int x = area.left + (area.Width() - size.width) / 2;
  int y = area.top + (area.Height() - size.height) / 2;
  x = std::max(0, std::min(x, desktop.width - size.width));
  y = std::max(0, std::min(y, desktop.height - size.height));
  return {x, y};
}

std::mutex gHookMutex;
std::function<void(Window)> gShownHook;

void RunShownHook(Window window) {
  std::function<void(Window)> hook;
  {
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

int DialogUnitsToPixelsX(int units) {
  // The average width of the letters, as dialog units take it.
  static const int base = (TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
  return units * base / 4;
}

int DialogUnitsToPixelsY(int units) { return units * kFontLineHeight / 8; }

LResult RunDialog(const DialogSpec& spec, Window owner, DialogProc procedure, LParam param,
                  const std::vector<DialogAction>& script, const std::function<void(Window)>& idle) {
  RegisterWindowClass({kDialogClass, DialogWindowProc, kClassDoubleClicks, Background::None, ""});
  if (owner && !IsWindow(owner)) owner = nullptr;
  DialogRun run(spec, procedure);
  Size size = run.ClientSize();
  Point at = PlaceOver(owner, size);
  Window window = CreateWindow(kDialogClass, spec.caption, kStylePopup | kStyleTopmost, at.x, at.y,
                               size.width, size.height, owner);
  if (!window) return kDialogClosed;
  run.Attach(window);
  Window before = FocusWindow();
  bool ownerWasEnabled = owner && !EnableWindow(owner, false);
  run.FocusFirst();
  procedure(window, kMsgInitDialog, 0, param);
  run.AfterInit();
  if (run.Open() && run.TheWindow()) {
    ShowWindow(window, ShowMode::Normal);
    SetFocusWindow(window);
    for (const DialogAction& action : script) {
      if (!run.Open() || !run.TheWindow()) break;
      run.Apply(action);
    }
    if (run.Open() && run.TheWindow()) RunShownHook(window);
    run.Loop(ActiveWindowDriver().Interactive(), idle);
  }
  if (ownerWasEnabled) EnableWindow(owner, true);
  if (before == window || !IsWindow(before)) before = nullptr;
  if (before) SetFocusWindow(before);
  if (run.TheWindow()) DestroyWindow(window);
  // The OS gave the keyboard to the dialog, and without a window manager nobody gives it
  // back: the owner (else the window that had the focus) is raised and takes it.
  if (Window back = IsWindow(owner) ? owner : before) ActiveWindowDriver().FocusOsWindow(back);
  return run.Result();
}

Control* DialogControl(Window dialog, int id) {
  DialogRun* run = RunOf(dialog);
  return run ? run->Find(id) : nullptr;
}

void DialogChanged(Window dialog) {
  if (DialogRun* run = RunOf(dialog)) run->Changed();
}

void EndDialogRun(Window dialog, LResult result) {
  if (DialogRun* run = RunOf(dialog)) run->End(result);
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

}  // namespace plat::detail
