// Menus of tool windows: the templates a program hands the layer, loaded menus with their
// items, check and radio marks and greying, and the bar a window shows above its client.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

// A loaded menu (the bar's contents) or one of its popups; null means none.
struct MenuObject;
using Menu = MenuObject*;

// --- templates

// One line of a template: a command (an id and its text), a separator, or a popup with a
// title and its own lines. Texts mark the key that chooses them with '&' ("&Open": O); "&&"
// shows one '&'.
struct MenuTemplateItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;
  std::string text;
  std::vector<MenuTemplateItem> items;  // a popup's lines
};
inline MenuTemplateItem MenuCommand(int id, std::string_view text) {
  return {MenuTemplateItem::Kind::Command, id, std::string(text), {}};
}
inline MenuTemplateItem MenuSeparator() { return {MenuTemplateItem::Kind::Separator, 0, "", {}}; }
inline MenuTemplateItem MenuPopup(std::string_view title, std::vector<MenuTemplateItem> items) {
  return {MenuTemplateItem::Kind::Popup, 0, std::string(title), std::move(items)};
}

// A named menu: what its bar holds, left to right (popups, and commands chosen from the bar itself).
struct MenuTemplate {
  std::string name;  // e.g. "MENU_1"
  std::vector<MenuTemplateItem> items;
};

// The program's menus, handed over once at start (each tool has its own "MENU_1"); replaces
// any table given before. Menus loaded earlier keep what they hold.
void SetMenuTemplates(std::vector<MenuTemplate> templates);

// --- loaded menus
// Menus, and windows with a bar, are used from the thread that made the windows (the
// program's main thread). Every call takes a menu that is not live (destroyed, or never
// loaded) as none and does nothing.

// A new menu made from the template of that name, with its own marks and greying; null when
// the table has no such name (a class naming a missing menu gets no bar).
Menu LoadMenu(std::string_view name);
// Destroys a loaded menu with its popups; a window showing it loses its bar. A window's menu
// is destroyed with the window.
void DestroyMenu(Menu menu);
bool IsMenu(Menu menu);

// Shows the menu as the window's bar (null: no bar), closing any open dropdown first. The
// client keeps its size; the window grows or shrinks by the bar. A window made from a class
// that names a menu gets that menu loaded and set at its creation. Menus set before are not
// destroyed. The bar's rows lie above the client: client coordinates (drawing, mouse
// messages, ClientOrigin) exclude them, and a real point of the window is at client y minus
// MenuBarHeight.
bool SetWindowMenu(Window window, Menu menu);
Menu WindowMenu(Window window);
// The height of the window's bar in pixels, 0 without one.
int MenuBarHeight(Window window);
// Shows the window's bar again after its items changed (changes also show by themselves
// before the program next takes or waits for a message).
void RedrawMenuBar(Window window);

// The popup at the position (counting every item of the menu from 0), or null when that
// item is no popup: SubMenu(bar, 3) is the fourth item's popup.
Menu SubMenu(Menu menu, int position);
int MenuItemCount(Menu menu);
// Appending, deleting and removing items first closes an open dropdown of a window showing
// the menu. AppendMenuItem adds a command at the end; DeleteMenuItem deletes the item at the
// position (a popup with its items).
bool AppendMenuItem(Menu menu, int id, std::string_view text);
bool DeleteMenuItem(Menu menu, int position);
void RemoveAllMenuItems(Menu menu);

// Marks and greying act on every item with the id in the menu and its popups; false when
// there is none. A check mark, and a radio mark (a dot) that CheckMenuRadio puts on the id
// while clearing the marks of the other items with ids first..last.
bool CheckMenuItem(Menu menu, int id, bool checked);
bool CheckMenuRadio(Menu menu, int first, int last, int id);
// A greyed item is shown grey and never chosen; a greyed popup does not open.
bool EnableMenuItem(Menu menu, int id, bool enabled);

struct MenuItemInfo {
  int id = 0;            // 0 for separators and popups
  std::string text;
  bool separator = false;
  bool popup = false;
  bool checked = false;  // a check mark
  bool radio = false;    // a radio mark
  bool enabled = true;
};
// The first item with the id (searching the menu, then its popups in order).
std::optional<MenuItemInfo> FindMenuItem(Menu menu, int id);
// The item at the position.
std::optional<MenuItemInfo> MenuItemAt(Menu menu, int position);

// --- using the bar
// Mouse: a press on a title opens its popup (and a second closes it), moving over the titles
// moves the open popup, a release on an item chooses it, a press anywhere else closes the
// menu (that press and its release do not reach the window). A popup inside a popup opens
// when the pointer comes over it. Keyboard: Alt or F10 gives the bar the keyboard; a letter
// chooses the item it marks (when several items share it, the highlight moves among them
// and none is chosen), the arrows move (wrapping), Return chooses, Escape goes back a step;
// Alt or F10 again closes the menu. While the bar has the keyboard or a dropdown is open,
// every key and mouse message of the window goes to the menu; the caller's loop runs on.
// Choosing posts kMsgCommand with the id as the whole wParam, ahead of any message already
// waiting. Key-ups that come once the menu has closed reach the window: the Return that
// chose an item (after the command), the Escape or Alt that closed the bar. Greyed items and
// separators are never chosen.

}  // namespace plat
