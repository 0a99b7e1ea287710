// The first tools' reading of master files: whole and cut-short groups of words, and words too long.
#include "tools/lists/master_groups.h"

#include <cstdint>

#include "platform/files.h"
#include "tools/lists/master_file.h"

namespace lists {

TWordGroups ReadWordGroups(const char* fileName, size_t groupSize, size_t maxGroups, size_t tooLong) {
  TWordGroups result;
  FILE* file = fileName && groupSize > 0 ? plat::OpenFile(fileName, "rb") : nullptr;
  if (!file) return result;
  result.opened = true;
  std::vector<TMasterWord> words;
  ReadMasterWords(file, SIZE_MAX, words);
  std::fclose(file);
  for (size_t k = 0; k < words.size() && result.groups.size() < maxGroups; k += groupSize) {
    std::vector<std::string> group(groupSize);
    for (size_t j = 0; j < groupSize && k + j < words.size(); ++j) {
      group[j] = words[k + j].text;
      if (group[j].size() >= tooLong && result.longWord.empty()) result.longWord = group[j];
    }
    result.groups.push_back(std::move(group));
  }
  return result;
}

}  // namespace lists
