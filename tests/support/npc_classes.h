// Character classes for tests that need characters but no animations: a class read from a
// block that holds only its end, and characters made of it.
#pragma once

#include <cstdio>
#include <string>

#include "characters/npc_manager.h"
#include "platform/files.h"
#include "tests/support/file_text.h"

namespace testsupport {

// A class of that name with its defaults (the block is written to "class.txt" in the current
// folder). -> its index.
inline int AddEmptyClass(CNpcManager& npcs, const char* name) {
  Put("class.txt", "end class\n");
  FILE* file = plat::OpenFile("class.txt", "rt");
  const int index = npcs.AddClass(file, name);
  if (file) std::fclose(file);
  return index;
}

// Characters 0 .. count - 1 of a new empty class.
inline void AddPlainCharacters(CNpcManager& npcs, int count) {
  const int plain = AddEmptyClass(npcs, "plain");
  for (int i = 0; i < count; ++i) npcs.AddNpc(nullptr, plain, 0, 0, nullptr);
}

}  // namespace testsupport
