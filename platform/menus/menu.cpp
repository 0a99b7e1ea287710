// Menus: the program's table of templates, loaded menus and their popups, and the operations
// on their items (append, delete, marks, greying, reading their state).
#include "platform/menus/menu.h"

#include <algorithm>
#include <unordered_set>

#include "platform/internal.h"
#include "platform/menus/menu_object.h"

namespace plat {
namespace {

// Every menu and popup in use lives here; handles are checked against it, so a handle to a
// destroyed menu is taken as none. Used from the main thread only.
struct MenuRegistry {
  std::vector<MenuTemplate> templates;
  // Owns the root menus only. A popup belongs to the entry that opens it, so erasing a root frees
  // its whole tree.
  std::vector<std::unique_ptr<MenuObject>> loaded;
  std::unordered_set<const MenuObject*> live;  // loaded menus and all their popups
};

// Allocated once and never deleted, so the registry stays usable while other static objects are
// destroyed at exit.
MenuRegistry& Registry() {
  static MenuRegistry* registry = new MenuRegistry;
  return *registry;
}

// Copies a template's lines into the menu, recursing into popups with the same root, so a popup at
// any depth can report changes to the top menu. Popups are separate heap objects: their addresses
// in the live set stay valid when entries are moved or the item vector grows.
void Build(MenuObject* menu, MenuObject* root, const std::vector<MenuTemplateItem>& items) {
  menu->root = root;
  Registry().live.insert(menu);
  for (const MenuTemplateItem& item : items) {
    MenuEntry entry;
    entry.kind = item.kind;
    entry.id = item.kind == MenuTemplateItem::Kind::Command ? item.id : 0;
    entry.text = item.kind == MenuTemplateItem::Kind::Separator ? "" : item.text;
    if (item.kind == MenuTemplateItem::Kind::Popup) {
      entry.popup = std::make_unique<MenuObject>();
      Build(entry.popup.get(), root, item.items);
    }
    menu->items.push_back(std::move(entry));
  }
}

// Drops the handles of a menu and its popups without freeing anything. It walks the items, so it
// has to run before their owner releases them.
void Forget(const MenuObject* menu) {
  Registry().live.erase(menu);
  for (const MenuEntry& entry : menu->items)
    if (entry.popup) Forget(entry.popup.get());
}

// Calls 'visit' for every command with the id in the menu and its popups; the number visited.
template <typename Visit>
int ForEachWithId(MenuObject* menu, int first, int last, Visit visit) {
  // Both bounds are inclusive and a single id is passed as first == last. A range given backwards
  // would visit nothing.
  int count = 0;
  for (MenuEntry& entry : menu->items) {
    if (entry.popup) count += ForEachWithId(entry.popup.get(), first, last, visit);
    if (entry.kind == MenuTemplateItem::Kind::Command && entry.id >= first && entry.id <= last) {
      visit(entry);
      ++count;
    }
  }
  return count;
}

MenuItemInfo InfoOf(const MenuEntry& entry) {
  MenuItemInfo info;
  info.id = entry.id;
  info.text = entry.text;
  info.separator = entry.IsSeparator();
  info.popup = entry.IsPopup();
  info.checked = entry.mark == MenuEntry::Mark::Check;
  info.radio = entry.mark == MenuEntry::Mark::Radio;
  info.enabled = entry.enabled;
  return info;
}

// The liveness test comes first because the handle may point to a destroyed menu, whose items must
// not be read.
bool ValidPosition(Menu menu, int position) {
  return IsMenu(menu) && position >= 0 && position < static_cast<int>(menu->items.size());
}

}  // namespace

void SetMenuTemplates(std::vector<MenuTemplate> templates) { Registry().templates = std::move(templates); }

Menu LoadMenu(std::string_view name) {
  MenuRegistry& r = Registry();
  // When two templates share a name, the earlier one is used.
  auto it = std::find_if(r.templates.begin(), r.templates.end(),
                         [&](const MenuTemplate& t) { return t.name == name; });
  if (it == r.templates.end()) return nullptr;
  auto menu = std::make_unique<MenuObject>();
  Build(menu.get(), menu.get(), it->items);
  r.loaded.push_back(std::move(menu));
  return r.loaded.back().get();
}

void DestroyMenu(Menu menu) {
  // A popup's handle is ignored, since only a root has an entry of its own in the loaded list.
  if (!IsMenu(menu) || menu->root != menu) return;
  // Called while the menu is still live and whole; its handles and then its memory go afterwards.
  detail::MenuGone(menu);
  Forget(menu);
  std::erase_if(Registry().loaded, [&](const std::unique_ptr<MenuObject>& m) { return m.get() == menu; });
}

// Looks up the address without following it, so a handle to a destroyed menu can be tested.
bool IsMenu(Menu menu) { return menu && Registry().live.count(menu) != 0; }

Menu SubMenu(Menu menu, int position) {
  if (!ValidPosition(menu, position)) return nullptr;
  return menu->items[position].popup.get();
}

int MenuItemCount(Menu menu) { return IsMenu(menu) ? static_cast<int>(menu->items.size()) : 0; }

bool AppendMenuItem(Menu menu, int id, std::string_view text) {
  if (!IsMenu(menu)) return false;
  MenuEntry entry;
  entry.id = id;
  entry.text = std::string(text);
  menu->items.push_back(std::move(entry));
  detail::MenuChanged(menu->root, true);
  return true;
}

bool DeleteMenuItem(Menu menu, int position) {
  if (!ValidPosition(menu, position)) return false;
  // The dropdowns close before the popup they may show goes.
  detail::MenuChanged(menu->root, true);
  // The handles leave the live set before the erase below frees the popup.
  if (menu->items[position].popup) Forget(menu->items[position].popup.get());
  menu->items.erase(menu->items.begin() + position);
  return true;
}

// The menu itself stays live and can be appended to again.
void RemoveAllMenuItems(Menu menu) {
  if (!IsMenu(menu)) return;
  detail::MenuChanged(menu->root, true);
  for (const MenuEntry& entry : menu->items)
    if (entry.popup) Forget(entry.popup.get());
  menu->items.clear();
}

bool CheckMenuItem(Menu menu, int id, bool checked) {
  if (!IsMenu(menu)) return false;
  int found = ForEachWithId(menu, id, id, [&](MenuEntry& e) {
    e.mark = checked ? MenuEntry::Mark::Check : MenuEntry::Mark::None;
  });
  if (found) detail::MenuChanged(menu->root, false);
  return found > 0;
}

// With first 10, last 12 and id 11, items 10 and 12 lose their mark and 11 gets the dot. An id
// outside the range gets no dot: the whole range is cleared and the result is false.
bool CheckMenuRadio(Menu menu, int first, int last, int id) {
  if (!IsMenu(menu)) return false;
  int found = 0;
  ForEachWithId(menu, std::min(first, last), std::max(first, last), [&](MenuEntry& e) {
    e.mark = e.id == id ? MenuEntry::Mark::Radio : MenuEntry::Mark::None;
    // Adds 1 only for the chosen id, so the result tells whether the dot was placed, not whether
    // the range held items.
    found += e.id == id;
  });
  // Reported even when the id was not found, as marks in the range may have been cleared.
  detail::MenuChanged(menu->root, false);
  return found > 0;
}

bool EnableMenuItem(Menu menu, int id, bool enabled) {
  if (!IsMenu(menu)) return false;
  int found = ForEachWithId(menu, id, id, [&](MenuEntry& e) { e.enabled = enabled; });
  if (found) detail::MenuChanged(menu->root, false);
  return found > 0;
}

std::optional<MenuItemInfo> FindMenuItem(Menu menu, int id) {
  std::vector<int> path;
  if (!IsMenu(menu) || !detail::FindMenuPath(*menu, id, &path)) return std::nullopt;
  const MenuObject* at = menu;
  // The last index is the item itself, so the walk stops one short: path {3, 1} enters the popup
  // of item 3 and returns its item 1.
  for (size_t i = 0; i + 1 < path.size(); ++i) at = at->items[path[i]].popup.get();
  return InfoOf(at->items[path.back()]);
}

std::optional<MenuItemInfo> MenuItemAt(Menu menu, int position) {
  if (!ValidPosition(menu, position)) return std::nullopt;
  return InfoOf(menu->items[position]);
}

namespace detail {

// Depth first: a popup's contents are searched before the items after it, which settles which
// duplicate id is found. Each index is pushed before its item is tried and popped when it fails,
// so success leaves the full route and failure leaves the path as it came in.
bool FindMenuPath(const MenuObject& menu, int id, std::vector<int>* path) {
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const MenuEntry& entry = menu.items[i];
    path->push_back(static_cast<int>(i));
    if (entry.kind == MenuTemplateItem::Kind::Command && entry.id == id) return true;
    if (entry.popup && FindMenuPath(*entry.popup, id, path)) return true;
    path->pop_back();
  }
  return false;
}

void ResetMenus() {
  // The bars are forgotten before the menus are freed.
  ForgetAllBars();
  MenuRegistry& r = Registry();
  r.loaded.clear();
  r.live.clear();
  r.templates.clear();
}

}  // namespace detail

}  // namespace plat
