// The game's dialog templates, compiled in, and their lookup by name.
#pragma once

#include <string_view>

#include "platform/dialogs/dialog.h"

// The template of that name ("OPTIONS", "DEBUG", ...), or null when the game has none.
const plat::DialogTemplate* FindDialogTemplate(std::string_view name);
