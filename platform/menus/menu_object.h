// Inside the platform layer: what a loaded menu holds, and how its changes reach the windows
// whose bar shows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/menus/menu.h"

namespace plat {

struct MenuEntry {
  enum class Mark { None, Check, Radio };
  MenuTemplateItem::Kind kind = MenuTemplateItem::Kind::Command;
  int id = 0;
  std::string text;
  Mark mark = Mark::None;
  bool enabled = true;
  std::unique_ptr<MenuObject> popup;  // a popup's items

  bool IsSeparator() const { return kind == MenuTemplateItem::Kind::Separator; }
  bool IsPopup() const { return kind == MenuTemplateItem::Kind::Popup; }
};

struct MenuObject {
  std::vector<MenuEntry> items;
  MenuObject* root = nullptr;  // the loaded menu it belongs to (itself for that one)
};

namespace detail {

// The items of a menu changed (its marks, or with 'layout' its items): windows whose bar
// shows the loaded menu show it again, and with 'layout' an open dropdown of theirs closes.
void MenuChanged(MenuObject* root, bool layout);
// The loaded menu is being destroyed: windows showing it lose their bar.
void MenuGone(MenuObject* root);

// Finds the item with the id in the menu or its popups, depth first; the positions leading
// to it are stored in 'path' (the first in the menu itself).
bool FindMenuPath(const MenuObject& menu, int id, std::vector<int>* path);

// Forgets every window's bar (the layer is reset).
void ForgetAllBars();

}  // namespace detail

}  // namespace plat
