// The editor's message boxes: formatted texts, shown over its main window.
#pragma once

#include <string>

#include "platform/types.h"

namespace tavlina2 {

// The window the boxes belong to (the main window once it exists).
void SetBoxOwner(plat::Window window);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An OK box.
void Box(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A Yes/No box; true for Yes.
bool Ask(const char* caption, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace tavlina2
