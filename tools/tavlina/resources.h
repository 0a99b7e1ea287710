// The first editor's menus and dialog templates, handed to the layer at start.
#pragma once

#include "platform/dialogs/dialog.h"

namespace tavlina {

// Gives the layer "MENU_1" (File, Edit, Selection, Operation, List, Options: List is the fifth
// popup) and "MENU_2" (Play, Position, Done).
void InstallMenus();

// DIALOG_ABOUT, DIALOG_FILENAMES and DIALOG_GETSCRIPTDIR.
const plat::DialogTemplate& AboutTemplate();
const plat::DialogTemplate& FileNamesTemplate();
const plat::DialogTemplate& ScriptDirTemplate();

}  // namespace tavlina
