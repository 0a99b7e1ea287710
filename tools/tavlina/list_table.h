// The first editor's master file "tavlina.ini": at most 16 lists shown, the rest kept as read.
#pragma once

#include <string>
#include <vector>

#include "tools/lists/master_file.h"

namespace tavlina {

constexpr int kMaxLists = 16;
constexpr size_t kWordTooLong = 100;  // a word holds at most 99 characters

struct TListTable {
  std::vector<lists::TPictureListNames> lists;  // the lists shown, at most kMaxLists
  // The words of the lists past the 16th: not shown, written back after them.
  std::vector<std::vector<std::string>> kept;
};

enum class TMasterRead { Ok, NoFile, LongWord, Empty };
// Five words a list until the end of the file (a list cut short by the end counts, its
// missing words empty); lists without a name at the end are dropped. 'longWord' gets a word
// of 100 characters or more, which refuses the whole file.
TMasterRead ReadMasterFile(TListTable& table, std::string& longWord);

// The text WriteMasterFile writes: every word of the lists shown, up to the first without a
// name, then those kept, one word a line.
std::string MasterFileText(const TListTable& table);
// Writes "tavlina.ini" anew (the old file stays whole on failure); false when it cannot.
bool WriteMasterFile(const TListTable& table);

// A list whose four file names are all given and stay inside the working folder: the file
// name that is not, or empty when all are.
std::string UnusableName(const lists::TPictureListNames& names);

}  // namespace tavlina
