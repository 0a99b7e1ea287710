// Modal dialogs from templates: the layout of controls given no place, the calls on controls
// by id, the scripts of the headless backend and the record of dialogs shown.
#include "platform/dialogs/dialog.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog_engine.h"
#include "platform/messages.h"

namespace plat {

namespace {

using detail::DialogSpec;

// Dialog units of the layout the layer makes.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kEditHeight = 12;
constexpr int kCheckHeight = 10;
constexpr int kLineHeight = 8;
constexpr int kListHeight = 64;
constexpr int kEditWidth = 100;

bool Unsized(const ControlTemplate& c) { return c.width == 0 && c.height == 0; }

// Dialog units a text needs across.
int UnitsAcross(std::string_view label) {
  int pixels = LabelWidth(label);
  int perFour = std::max(detail::DialogUnitsToPixelsX(4), 1);
  return (pixels * 4 + perFour - 1) / perFour;
}

// Lays out the controls given no size, and gives a template without a size the size its
// controls need.
void AutoLayout(std::vector<ControlTemplate>& controls, int& width, int& height, std::string_view caption) {
  std::vector<size_t> buttons, stacked;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (!Unsized(controls[i])) continue;
    bool button = controls[i].kind == ControlKind::PushButton || controls[i].kind == ControlKind::DefaultButton;
    (button ? buttons : stacked).push_back(i);
  }
  auto labelsEdit = [&](size_t k) {
    return controls[stacked[k]].kind == ControlKind::Static && k + 1 < stacked.size() &&
           controls[stacked[k + 1]].kind == ControlKind::Edit;
  };
  // Labels in front of edits share one column.
  int labelColumn = 0;
  for (size_t k = 0; k < stacked.size(); ++k)
    if (labelsEdit(k)) labelColumn = std::max(labelColumn, UnitsAcross(controls[stacked[k]].text));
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
      if (labelsEdit(k)) need = labelColumn + kGap + kEditWidth;
      inner = std::max(inner, need);
    }
    width = inner + 2 * kMargin;
  }
  int inner = width - 2 * kMargin;

  // Heights: fixed controls first, the lists share what is left.
  struct Row {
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
      ++k;
    } else if (c.kind == ControlKind::Static) {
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
  int bottom = buttons.empty() ? kMargin : kMargin + kButtonHeight + 2 * kGap;
  if (height <= 0) height = kMargin + fixed + lists * kListHeight + gaps + bottom;
  int leftover = height - kMargin - bottom - fixed - gaps;
  int listHeight = lists ? std::max(leftover / lists, 2 * kLineHeight) : 0;

  int y = kMargin;
  for (const Row& row : rows) {
    ControlTemplate& c = controls[stacked[row.first]];
    int h = row.list ? listHeight : row.height;
    if (row.pair) {
      ControlTemplate& edit = controls[stacked[row.first + 1]];
      c.x = kMargin, c.y = y + 2, c.width = labelColumn, c.height = kLineHeight;
      edit.x = kMargin + labelColumn + kGap, edit.y = y, edit.width = inner - labelColumn - kGap, edit.height = h;
    } else {
      c.x = kMargin, c.y = y, c.width = inner, c.height = h;
    }
    y += h + kGap;
  }
  int x = width - kMargin - buttonRow;
  for (size_t i : buttons) {
    ControlTemplate& b = controls[i];
    b.x = x, b.y = height - kMargin - kButtonHeight, b.width = kButtonWidth, b.height = kButtonHeight;
    x += kButtonWidth + kGap;
  }
}

DialogSpec SpecOf(const DialogTemplate& t) {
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
  for (const ControlTemplate& c : controls)
    spec.controls.push_back({c.kind, c.id, c.text, {x(c.x), y(c.y), x(c.x + c.width), y(c.y + c.height)}, c.style});
  return spec;
}

std::mutex gRecordMutex;
std::vector<std::string> gShown;
std::map<std::string, std::deque<std::vector<DialogAction>>, std::less<>> gScripts;

std::vector<DialogAction> TakeScript(std::string_view name) {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  gShown.emplace_back(name);
  auto it = gScripts.find(name);
  if (it == gScripts.end() || it->second.empty()) return {};
  std::vector<DialogAction> script = std::move(it->second.front());
  it->second.pop_front();
  return script;
}

detail::Control* Item(Window dialog, int id, ControlKind kind) {
  detail::Control* c = detail::DialogControl(dialog, id);
  return c && c->kind == kind ? c : nullptr;
}

detail::Control* List(Window dialog, int id) { return Item(dialog, id, ControlKind::ListBox); }

}  // namespace

LResult DialogBox(const DialogTemplate& dialogTemplate, Window owner, DialogProc procedure, LParam param) {
  std::vector<DialogAction> script = TakeScript(dialogTemplate.name);
  if (!procedure) return kDialogClosed;
  return detail::RunDialog(SpecOf(dialogTemplate), owner, procedure, param, script, nullptr);
}

void EndDialog(Window dialog, LResult result) {
  detail::EndDialogRun(dialog, result);
}

bool HasDialogItem(Window dialog, int id) { return detail::DialogControl(dialog, id) != nullptr; }

bool SetItemText(Window dialog, int id, std::string_view text) {
  detail::Control* c = detail::DialogControl(dialog, id);
  if (!c || c->kind == ControlKind::ListBox) return false;
  if (c->kind == ControlKind::Edit) {
    detail::EditSetText(*c, text);
    detail::DialogChanged(dialog);
    SendMessage(dialog, kMsgCommand, detail::CommandParam(id, kNotifyEditChanged), 0);
  } else {
    c->text = std::string(text);
    detail::DialogChanged(dialog);
  }
  return true;
}

std::string ItemText(Window dialog, int id, size_t maxChars) {
  detail::Control* c = detail::DialogControl(dialog, id);
  if (!c || c->kind == ControlKind::ListBox) return {};
  return c->text.substr(0, maxChars);
}

void SetItemLimit(Window dialog, int id, size_t maxChars) {
  if (detail::Control* c = Item(dialog, id, ControlKind::Edit)) c->limit = maxChars == 0 ? detail::kNoLimit : maxChars;
}

void CheckItem(Window dialog, int id, bool checked) {
  if (detail::Control* c = Item(dialog, id, ControlKind::CheckBox)) {
    c->checked = checked;
    detail::DialogChanged(dialog);
  }
}

bool IsItemChecked(Window dialog, int id) {
  detail::Control* c = Item(dialog, id, ControlKind::CheckBox);
  return c && c->checked;
}

void ListReset(Window dialog, int id) {
  if (detail::Control* l = List(dialog, id)) {
    l->items.clear();
    l->selection = -1;
    l->top = 0;
    detail::DialogChanged(dialog);
  }
}

int ListAdd(Window dialog, int id, std::string_view text) {
  detail::Control* l = List(dialog, id);
  if (!l) return -1;
  l->items.emplace_back(text);
  detail::DialogChanged(dialog);
  return static_cast<int>(l->items.size()) - 1;
}

int ListInsert(Window dialog, int id, int index, std::string_view text) {
  detail::Control* l = List(dialog, id);
  int count = l ? static_cast<int>(l->items.size()) : 0;
  if (!l || index > count || index < -1) return -1;
  if (index == -1) index = count;
  l->items.insert(l->items.begin() + index, std::string(text));
  if (l->selection >= index) ++l->selection;
  detail::DialogChanged(dialog);
  return index;
}

bool ListDelete(Window dialog, int id, int index) {
  detail::Control* l = List(dialog, id);
  if (!l || index < 0 || index >= static_cast<int>(l->items.size())) return false;
  l->items.erase(l->items.begin() + index);
  if (l->selection == index) l->selection = -1;
  else if (l->selection > index) --l->selection;
  detail::ListScrollTo(*l, l->top);
  detail::DialogChanged(dialog);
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
  if (index < 0 || index >= static_cast<int>(l->items.size())) index = -1;
  detail::ListSelect(*l, index);
  detail::DialogChanged(dialog);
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
  return gShown;
}

void ClearDialogRecord() {
  std::lock_guard<std::mutex> guard(gRecordMutex);
  gShown.clear();
  gScripts.clear();
}

}  // namespace plat
