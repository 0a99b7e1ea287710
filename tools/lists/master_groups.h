// Master files as the first editor and the console builder read them: groups of words, the last one perhaps cut short.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lists {

// The first maxGroups groups of groupSize words of a master file. Words are read group after
// group until the end of the file, so a group cut short by the end still counts, its missing
// words empty (9 words in groups of 5 give two lists, the second without its last word).
struct TWordGroups {
  bool opened = false;
  std::vector<std::vector<std::string>> groups;
  // The first word of those groups with tooLong characters or more; empty when none.
  std::string longWord;
};
TWordGroups ReadWordGroups(const char* fileName, size_t groupSize, size_t maxGroups, size_t tooLong);

}  // namespace lists
