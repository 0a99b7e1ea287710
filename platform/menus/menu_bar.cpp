// The bar a window shows above its client: setting it, its layout, its dropdowns over the
// window's picture, and how it takes the mouse and the keyboard until it closes.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/font.h"
#include "platform/input.h"
#include "platform/internal.h"
#include "platform/menus/menu.h"
#include "platform/menus/menu_object.h"

namespace plat {
namespace {

// Pixel sizes of the bar and its dropdowns.
constexpr int kBarHeight = 20;
constexpr int kBarLeft = 2;
constexpr int kTitlePadding = 7;
constexpr int kRowHeight = 19;
constexpr int kSeparatorHeight = 7;
constexpr int kDropFrame = 2;    // a dropdown's border and the gap inside it
constexpr int kMarkColumn = 20;  // left of the texts: check and radio marks
constexpr int kArrowColumn = 20; // right of the texts: the arrow of a popup inside a popup
constexpr int kMinDropWidth = 96;

// An open dropdown: its popup, the highlighted row (-1 none) and where it is (client pixels).
struct Level {
  MenuObject* menu = nullptr;
  int highlight = -1;
  Rect rect;
};

// A window's bar and what the user is doing in it.
struct Bar {
  MenuObject* menu = nullptr;
  bool active = false;      // the bar has the keyboard, or a dropdown is open
  int title = -1;           // the highlighted item of the bar
  std::vector<Level> open;  // open dropdowns, the bar's own first
  int pressedTitle = -1;    // a command of the bar pressed: chosen when released over it
  bool swallowLeftUp = false;   // the press that closed the menu: its release is the menu's too
  bool swallowRightUp = false;
};

// Main thread only, as the windows that have bars.
std::map<Window, Bar>& Bars() {
  static std::map<Window, Bar>* bars = new std::map<Window, Bar>;
  return *bars;
}

Bar* BarOf(Window window) {
  auto it = Bars().find(window);
  return it == Bars().end() ? nullptr : &it->second;
}

void Changed(Window window) { detail::MarkSurfaceChanged(window); }

// --- layout (client pixels: the bar's rows have negative y)

Rect TitleRect(const MenuObject& menu, int index) {
  int x = kBarLeft;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    const MenuEntry& e = menu.items[i];
    int width = e.IsSeparator() ? 0 : LabelWidth(e.text) + 2 * kTitlePadding;
    if (i == index) return {x, -kBarHeight, x + width, 0};
    x += width;
  }
  return {};
}

int RowHeight(const MenuEntry& e) { return e.IsSeparator() ? kSeparatorHeight : kRowHeight; }

Size DropSize(const MenuObject& menu) {
  int width = 0, height = 2 * kDropFrame;
  for (const MenuEntry& e : menu.items) {
    width = std::max(width, LabelWidth(e.text));
    height += RowHeight(e);
  }
  if (menu.items.empty()) height += 4;
  return {std::max(width + kMarkColumn + kArrowColumn + 2 * kDropFrame, kMinDropWidth), height};
}

Rect RowRect(const Level& level, int row) {
  int y = level.rect.top + kDropFrame;
  for (int i = 0; i < row; ++i) y += RowHeight(level.menu->items[i]);
  return {level.rect.left + kDropFrame, y, level.rect.right - kDropFrame, y + RowHeight(level.menu->items[row])};
}

// The bar's dropdown opens below its title; one inside it beside its row. Both are kept
// inside the window's picture where they fit.
Rect PlaceBelow(const Rect& title, Size size, Size client) {
  int x = std::max(0, std::min(title.left, client.width - size.width));
  return {x, 0, x + size.width, size.height};
}

Rect PlaceBeside(const Rect& parent, const Rect& row, Size size, Size client) {
  int x = parent.right - 3;
  if (x + size.width > client.width) x = std::max(0, parent.left - size.width + 3);
  int y = std::max(-kBarHeight, std::min(row.top - kDropFrame, client.height - size.height));
  return {x, y, x + size.width, y + size.height};
}

bool Selectable(const MenuEntry& e) { return !e.IsSeparator(); }

// --- state changes

void CloseFrom(Bar& bar, size_t depth) {
  if (bar.open.size() > depth) bar.open.resize(depth);
}

void Deactivate(Bar& bar) {
  bar.open.clear();
  bar.active = false;
  bar.title = -1;
  bar.pressedTitle = -1;
}

// The first (or last) row that can be highlighted, -1 when none.
int EdgeRow(const MenuObject& menu, bool last) {
  int n = static_cast<int>(menu.items.size());
  for (int k = 0; k < n; ++k) {
    int i = last ? n - 1 - k : k;
    if (Selectable(menu.items[i])) return i;
  }
  return -1;
}

// Opens the popup of the bar's item (a greyed popup does not open).
void OpenTitle(Window window, Bar& bar, int index, int highlight) {
  bar.open.clear();
  bar.title = index;
  bar.active = true;
  const MenuEntry& e = bar.menu->items[index];
  if (!e.IsPopup() || !e.enabled) return;
  Level level{e.popup.get(), highlight, PlaceBelow(TitleRect(*bar.menu, index), DropSize(*e.popup), window->client)};
  bar.open.push_back(level);
}

// Opens the popup of the highlighted row of the innermost dropdown.
void OpenNested(Window window, Bar& bar, int highlight) {
  const Level& parent = bar.open.back();
  const MenuEntry& e = parent.menu->items[parent.highlight];
  if (!e.IsPopup() || !e.enabled) return;
  Level level{e.popup.get(), highlight,
              PlaceBeside(parent.rect, RowRect(parent, parent.highlight), DropSize(*e.popup), window->client)};
  bar.open.push_back(level);
}

void Choose(Window window, Bar& bar, int id) {
  Deactivate(bar);
  Changed(window);
  detail::PostFront(window, kMsgCommand, static_cast<WParam>(id), 0);
}

// Return on an item (or its only key): a popup opens with its first row highlighted, an
// enabled command is chosen.
void Activate(Window window, Bar& bar, int index) {
  if (bar.open.empty()) {
    const MenuEntry& e = bar.menu->items[index];
    if (e.IsPopup()) OpenTitle(window, bar, index, e.enabled ? EdgeRow(*e.popup, false) : -1);
    else if (e.enabled && !e.IsSeparator()) Choose(window, bar, e.id);
    return;
  }
  Level& level = bar.open.back();
  level.highlight = index;
  const MenuEntry& e = level.menu->items[index];
  if (e.IsPopup()) OpenNested(window, bar, e.enabled ? EdgeRow(*e.popup, false) : -1);
  else if (e.enabled && !e.IsSeparator()) Choose(window, bar, e.id);
}

// --- keyboard

// The next selectable row or item from 'from' in the direction, wrapping; 'from' itself when
// nothing else is.
int Step(const MenuObject& menu, int from, int direction) {
  int n = static_cast<int>(menu.items.size());
  if (n == 0) return -1;
  int start = from < 0 ? (direction > 0 ? -1 : n) : from;
  for (int k = 1; k <= n; ++k) {
    int i = ((start + direction * k) % n + n) % n;
    if (Selectable(menu.items[i])) return i;
  }
  return from;
}

// Moves to the neighbouring item of the bar, opening its popup when one was open.
void MoveTitle(Window window, Bar& bar, int direction) {
  int next = Step(*bar.menu, bar.title, direction);
  if (next < 0) return;
  if (bar.open.empty()) {
    bar.title = next;
    return;
  }
  const MenuEntry& e = bar.menu->items[next];
  OpenTitle(window, bar, next, e.IsPopup() && e.enabled ? EdgeRow(*e.popup, false) : -1);
}

void Mnemonic(Window window, Bar& bar, char key) {
  MenuObject& menu = bar.open.empty() ? *bar.menu : *bar.open.back().menu;
  int current = bar.open.empty() ? bar.title : bar.open.back().highlight;
  std::vector<int> matches;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i)
    if (Selectable(menu.items[i]) && LabelKey(menu.items[i].text) == key) matches.push_back(i);
  if (matches.empty()) return;
  if (matches.size() == 1) {
    Activate(window, bar, matches[0]);
    return;
  }
  // Several share the letter: the highlight moves to the next of them.
  auto next = std::upper_bound(matches.begin(), matches.end(), current);
  int to = next == matches.end() ? matches[0] : *next;
  if (bar.open.empty()) bar.title = to;
  else bar.open.back().highlight = to;
}

void KeyDown(Window window, Bar& bar, int vk) {
  if (vk == kVkMenu || vk == kVkF10) {
    if (bar.active) {
      Deactivate(bar);
    } else if (int first = Step(*bar.menu, -1, 1); first >= 0) {
      bar.active = true;
      bar.title = first;
    }
    return;
  }
  if (!bar.active) return;
  Level* inner = bar.open.empty() ? nullptr : &bar.open.back();
  switch (vk) {
    case kVkEscape:
      if (bar.open.empty()) Deactivate(bar);
      else bar.open.pop_back();
      return;
    case kVkLeft:
      if (bar.open.size() > 1) bar.open.pop_back();
      else MoveTitle(window, bar, -1);
      return;
    case kVkRight:
      if (inner && inner->highlight >= 0 && inner->menu->items[inner->highlight].IsPopup() &&
          inner->menu->items[inner->highlight].enabled) {
        OpenNested(window, bar, EdgeRow(*inner->menu->items[inner->highlight].popup, false));
      } else {
        MoveTitle(window, bar, 1);
      }
      return;
    case kVkUp:
    case kVkDown:
      if (inner) {
        inner->highlight = Step(*inner->menu, inner->highlight, vk == kVkDown ? 1 : -1);
      } else if (bar.title >= 0) {
        const MenuEntry& e = bar.menu->items[bar.title];
        if (e.IsPopup()) OpenTitle(window, bar, bar.title, e.enabled ? EdgeRow(*e.popup, vk == kVkUp) : -1);
      }
      return;
    case kVkReturn:
      if (inner ? inner->highlight >= 0 : bar.title >= 0) Activate(window, bar, inner ? inner->highlight : bar.title);
      return;
    default:
      if (char key = VirtualKeyToChar(vk); key > ' ') Mnemonic(window, bar, key);
      return;
  }
}

// --- mouse

// Where a client point is: in a dropdown (its depth and row, -1 on its frame), on the bar
// (its item, -1 between them), or outside both.
struct Hit {
  enum class Where { Outside, Bar, Dropdown } where = Where::Outside;
  int depth = -1;
  int index = -1;
};

Hit HitAt(const Bar& bar, Point p) {
  for (int depth = static_cast<int>(bar.open.size()) - 1; depth >= 0; --depth) {
    const Level& level = bar.open[depth];
    if (!level.rect.Contains(p)) continue;
    for (int row = 0; row < static_cast<int>(level.menu->items.size()); ++row)
      if (RowRect(level, row).Contains(p)) return {Hit::Where::Dropdown, depth, row};
    return {Hit::Where::Dropdown, depth, -1};
  }
  if (p.y >= 0 || p.y < -kBarHeight) return {};
  for (int i = 0; i < static_cast<int>(bar.menu->items.size()); ++i)
    if (Selectable(bar.menu->items[i]) && TitleRect(*bar.menu, i).Contains(p)) return {Hit::Where::Bar, -1, i};
  return {Hit::Where::Bar, -1, -1};
}

// The pointer over a row of a dropdown: it is highlighted, and a popup under it opens.
void HoverRow(Window window, Bar& bar, int depth, int row) {
  const MenuEntry& e = bar.open[depth].menu->items[row];
  bool ownsNext = bar.open.size() > static_cast<size_t>(depth) + 1 && bar.open[depth].highlight == row;
  if (ownsNext) return;
  CloseFrom(bar, depth + 1);
  bar.open[depth].highlight = Selectable(e) ? row : -1;
  if (e.IsPopup()) OpenNested(window, bar, -1);
}

void MouseDown(Window window, Bar& bar, Point p, bool left) {
  Hit hit = HitAt(bar, p);
  if (!left) {
    if (hit.where == Hit::Where::Outside && bar.active) {
      Deactivate(bar);
      bar.swallowRightUp = true;
    }
    return;
  }
  switch (hit.where) {
    case Hit::Where::Dropdown:
      if (hit.index >= 0) HoverRow(window, bar, hit.depth, hit.index);
      return;
    case Hit::Where::Bar:
      if (hit.index < 0) {
        Deactivate(bar);
      } else if (bar.active && bar.title == hit.index && !bar.open.empty()) {
        Deactivate(bar);  // a second press on the open title closes it
      } else {
        OpenTitle(window, bar, hit.index, -1);
        if (!bar.menu->items[hit.index].IsPopup()) bar.pressedTitle = hit.index;
      }
      return;
    case Hit::Where::Outside:
      Deactivate(bar);
      bar.swallowLeftUp = true;
      return;
  }
}

void MouseUp(Window window, Bar& bar, Point p, bool left) {
  if (!left) {
    bar.swallowRightUp = false;
    return;
  }
  if (bar.swallowLeftUp) {
    bar.swallowLeftUp = false;
    return;
  }
  Hit hit = HitAt(bar, p);
  if (bar.pressedTitle >= 0) {
    const MenuEntry& e = bar.menu->items[bar.pressedTitle];
    if (hit.where == Hit::Where::Bar && hit.index == bar.pressedTitle && e.enabled) Choose(window, bar, e.id);
    else Deactivate(bar);
    return;
  }
  if (hit.where != Hit::Where::Dropdown || hit.index < 0) return;
  const MenuEntry& e = bar.open[hit.depth].menu->items[hit.index];
  if (e.kind == MenuTemplateItem::Kind::Command && e.enabled) Choose(window, bar, e.id);
}

void MouseMove(Window window, Bar& bar, Point p) {
  if (!bar.active) return;
  Hit hit = HitAt(bar, p);
  switch (hit.where) {
    case Hit::Where::Bar:
      if (hit.index < 0 || hit.index == bar.title || bar.pressedTitle >= 0) return;
      if (bar.open.empty()) bar.title = hit.index;  // the keyboard's bar: the highlight follows
      else OpenTitle(window, bar, hit.index, -1);
      return;
    case Hit::Where::Dropdown:
      if (hit.index >= 0) HoverRow(window, bar, hit.depth, hit.index);
      return;
    case Hit::Where::Outside:
      // Away from the menu the innermost highlight goes (a row whose popup is open keeps it).
      if (!bar.open.empty()) bar.open.back().highlight = -1;
      return;
  }
}

bool IsKey(uint32_t m) { return m == kMsgKeyDown || m == kMsgKeyUp || m == kMsgChar; }
bool IsMouse(uint32_t m) { return m >= kMsgMouseMove && m <= kMsgMButtonUp; }

// --- drawing (picture pixels: the bar's rows first)

void DrawMark(Canvas& c, MenuEntry::Mark mark, const Rect& row, uint32_t color) {
  int cx = row.left + kMarkColumn / 2, cy = (row.top + row.bottom) / 2;
  if (mark == MenuEntry::Mark::Check) {
    // A tick: down two pixels wide, then up.
    for (int i = 0; i < 3; ++i) c.Fill({cx - 4 + i, cy - 1 + i, cx - 3 + i, cy + 2 + i}, color);
    for (int i = 0; i < 5; ++i) c.Fill({cx - 1 + i, cy + 1 - i, cx + i, cy + 4 - i}, color);
  } else if (mark == MenuEntry::Mark::Radio) {
    static const int kHalf[] = {1, 2, 3, 3, 2, 1};  // a round dot six pixels across
    for (int i = 0; i < 6; ++i) c.Fill({cx - kHalf[i], cy - 3 + i, cx + kHalf[i], cy - 2 + i}, color);
  }
}

void DrawArrow(Canvas& c, const Rect& row, uint32_t color) {
  int x = row.right - kArrowColumn / 2 - 2, cy = (row.top + row.bottom) / 2;
  for (int i = 0; i < 4; ++i) c.Fill({x + i, cy - 3 + i, x + i + 1, cy + 4 - i}, color);
}

// Colours of an item's text and of what is behind it.
struct Look {
  uint32_t text;
  std::optional<uint32_t> back;
};
Look LookOf(const MenuEntry& e, bool highlighted) {
  if (!highlighted) return {e.enabled ? colors::kText : colors::kShadow, std::nullopt};
  if (!e.enabled) return {colors::kShadow, colors::kSelectionInactive};
  return {colors::kSelectionText, colors::kSelection};
}

void DrawBarRow(Canvas& c, const Bar& bar, int width) {
  c.Fill({0, 0, width, kBarHeight}, colors::kFace);
  c.HorizontalLine(0, width, kBarHeight - 1, colors::kShadow);
  for (int i = 0; i < static_cast<int>(bar.menu->items.size()); ++i) {
    const MenuEntry& e = bar.menu->items[i];
    if (e.IsSeparator()) continue;
    Rect r = TitleRect(*bar.menu, i);
    r = {r.left, r.top + kBarHeight, r.right, r.bottom + kBarHeight - 1};
    Look look = LookOf(e, bar.active && bar.title == i);
    if (look.back) c.Fill(r, *look.back);
    c.Label(r.left + kTitlePadding, r.top + (r.Height() - kFontLineHeight) / 2, e.text, look.text, r);
  }
}

void DrawDropdown(Canvas& c, const Level& level) {
  auto down = [](Rect r) { return Rect{r.left, r.top + kBarHeight, r.right, r.bottom + kBarHeight}; };
  Rect box = down(level.rect);
  c.Fill(box, colors::kFace);
  c.Outline(box, colors::kDarkShadow);
  for (int i = 0; i < static_cast<int>(level.menu->items.size()); ++i) {
    const MenuEntry& e = level.menu->items[i];
    Rect row = down(RowRect(level, i));
    if (e.IsSeparator()) {
      int y = (row.top + row.bottom) / 2 - 1;
      c.HorizontalLine(row.left + 1, row.right - 1, y, colors::kShadow);
      c.HorizontalLine(row.left + 1, row.right - 1, y + 1, colors::kLight);
      continue;
    }
    Look look = LookOf(e, level.highlight == i);
    if (look.back) c.Fill(row, *look.back);
    DrawMark(c, e.mark, row, look.text);
    c.Label(row.left + kMarkColumn, row.top + (row.Height() - kFontLineHeight) / 2, e.text, look.text, row);
    if (e.IsPopup()) DrawArrow(c, row, look.text);
  }
}

// The points of the client a walk of clicks from the closed bar to the item goes through, and
// the item's place; false when there is no such item.
bool Walk(Window window, const Bar& bar, int id, std::vector<Rect>* places, bool* greyed) {
  std::vector<int> path;
  if (!detail::FindMenuPath(*bar.menu, id, &path)) return false;
  *greyed = false;
  const MenuObject* menu = bar.menu;
  Level level;
  for (size_t depth = 0; depth < path.size(); ++depth) {
    const MenuEntry& e = menu->items[path[depth]];
    *greyed = *greyed || !e.enabled;
    Rect place;
    if (depth == 0) {
      place = TitleRect(*menu, path[0]);
      if (e.popup) level = {e.popup.get(), -1, PlaceBelow(place, DropSize(*e.popup), window->client)};
    } else {
      place = RowRect(level, path[depth]);
      if (e.popup) level = {e.popup.get(), -1, PlaceBeside(level.rect, place, DropSize(*e.popup), window->client)};
    }
    places->push_back(place);
    menu = e.popup.get();
  }
  return true;
}

}  // namespace

bool SetWindowMenu(Window window, Menu menu) {
  if (!IsWindow(window) || (menu && (!IsMenu(menu) || menu->root != menu))) return false;
  if (menu) {
    Bar& bar = Bars()[window];
    Deactivate(bar);
    bar.menu = menu;
  } else {
    Bars().erase(window);
  }
  int height = menu ? kBarHeight : 0;
  if (window->barHeight.exchange(height) != height) {
    // The client keeps its size; the window takes the bar's rows.
    Size real;
    bool follows;
    {
      std::lock_guard<std::mutex> guard(WindowLock());
      follows = (window->style & kStyleScaled) == 0 && !window->displayBound;
      if (follows) window->real = detail::RealForClient(window, window->client);
      real = window->real;
    }
    if (follows) ActiveWindowDriver().SetOsClientSize(window, real);
  }
  Changed(window);
  return true;
}

Menu WindowMenu(Window window) {
  Bar* bar = IsWindow(window) ? BarOf(window) : nullptr;
  return bar ? bar->menu : nullptr;
}

int MenuBarHeight(Window window) { return IsWindow(window) ? window->barHeight.load() : 0; }

void RedrawMenuBar(Window window) {
  if (IsWindow(window) && BarOf(window)) Changed(window);
}

namespace detail {

void MenuChanged(MenuObject* root, bool layout) {
  for (auto& [window, bar] : Bars()) {
    if (bar.menu != root) continue;
    if (layout && bar.active) Deactivate(bar);
    Changed(window);
  }
}

void MenuGone(MenuObject* root) {
  std::vector<Window> showing;
  for (auto& [window, bar] : Bars())
    if (bar.menu == root) showing.push_back(window);
  for (Window window : showing) SetWindowMenu(window, nullptr);
}

void ForgetAllBars() { Bars().clear(); }

void ForgetWindowMenu(Window window) {
  // A window without a bar (any thread's, a box's) has nothing here.
  if (window->barHeight.load() == 0) return;
  Bar* bar = BarOf(window);
  if (!bar) return;
  Menu menu = bar->menu;
  Bars().erase(window);
  window->barHeight = 0;
  DestroyMenu(menu);
}

bool MenuWantsInput(const Message& m) {
  const Bar* bar = BarOf(m.window);
  if (!bar) return false;
  if (IsKey(m.message)) {
    if (bar->active) return true;
    bool enters = m.wParam == static_cast<WParam>(kVkMenu) || m.wParam == static_cast<WParam>(kVkF10);
    return m.message == kMsgKeyDown && enters && !IsAutoRepeat(m.message, m.lParam);
  }
  if (!IsMouse(m.message)) return false;
  if (bar->active) return true;
  if (m.message == kMsgLButtonUp && bar->swallowLeftUp) return true;
  if (m.message == kMsgRButtonUp && bar->swallowRightUp) return true;
  return SignedHighWord(m.lParam) < 0;  // the bar's rows
}

void MenuInput(const Message& m) {
  Bar* bar = BarOf(m.window);
  if (!bar || !IsWindow(m.window)) return;
  Point p{SignedLowWord(m.lParam), SignedHighWord(m.lParam)};
  bool wasActive = bar->active;
  switch (m.message) {
    case kMsgKeyDown:
      KeyDown(m.window, *bar, static_cast<int>(m.wParam));
      break;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
    case kMsgRButtonDown:
    case kMsgRButtonDblClk:
      MouseDown(m.window, *bar, p, m.message == kMsgLButtonDown || m.message == kMsgLButtonDblClk);
      break;
    case kMsgLButtonUp:
    case kMsgRButtonUp:
      MouseUp(m.window, *bar, p, m.message == kMsgLButtonUp);
      break;
    case kMsgMouseMove:
      MouseMove(m.window, *bar, p);
      break;
    default:
      return;  // key-ups and the middle button: taken, nothing more
  }
  if (wasActive || bar->active) Changed(m.window);
}

void DrawMenus(Window window, const PixelView& picture) {
  const Bar* bar = BarOf(window);
  if (!bar) return;
  Canvas canvas(picture);
  DrawBarRow(canvas, *bar, picture.width);
  for (const Level& level : bar->open) DrawDropdown(canvas, level);
}

Rect MenuItemClientRect(Window window, int id) {
  const Bar* bar = IsWindow(window) ? BarOf(window) : nullptr;
  std::vector<Rect> places;
  bool greyed;
  if (!bar || !Walk(window, *bar, id, &places, &greyed)) return {};
  return places.back();
}

bool MenuClickPath(Window window, int id, std::vector<Point>* points) {
  const Bar* bar = IsWindow(window) ? BarOf(window) : nullptr;
  std::vector<Rect> places;
  bool greyed;
  if (!bar || !Walk(window, *bar, id, &places, &greyed) || greyed) return false;
  for (const Rect& r : places) points->push_back({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

}  // namespace detail

}  // namespace plat
