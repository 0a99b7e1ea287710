// The editor's menus: MENU_1 (the list editor's, its List popup the fourth), ANIMLISTEDITMENU,
// ANIMATIONEDITMENU, VIEWMENU and POSITIONMENU.
#pragma once

#include <vector>

#include "platform/menus/menu.h"

namespace tavlina2 {

inline constexpr const char* kListEditMenu = "MENU_1";
inline constexpr const char* kAnimListEditMenu = "ANIMLISTEDITMENU";
inline constexpr const char* kAnimationEditMenu = "ANIMATIONEDITMENU";
inline constexpr const char* kViewMenu = "VIEWMENU";
inline constexpr const char* kPositionMenu = "POSITIONMENU";
// The position of the List popup in MENU_1 and ANIMLISTEDITMENU, and its placeholder's text.
constexpr int kListPopup = 3;
inline constexpr const char* kListPlaceholder = "Item";

std::vector<plat::MenuTemplate> EditorMenus();

}  // namespace tavlina2
