// Characters for the fuzz targets: a class made from its block's text, and characters of it.
#pragma once

#include <string>

#include "characters/npc_manager.h"
#include "fuzz/support/fuzz_files.h"

namespace fuzzsupport {

// The class "c" of the block's lines (up to "end class"), read as the list reader reads one.
inline int AddClassFromText(CNpcManager& npcs, const std::string& lines) {
  PutFile("classes.txt", reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
  FILE* file = plat::OpenFile("classes.txt", "rt");
  if (!file) std::abort();
  const int index = npcs.AddClass(file, "c");
  std::fclose(file);
  return index;
}

}  // namespace fuzzsupport
