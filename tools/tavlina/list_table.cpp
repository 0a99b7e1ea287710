// Reading and writing the first editor's master file.
#include "tools/tavlina/list_table.h"

#include <cstdint>

#include "platform/files.h"
#include "tools/lists/master_groups.h"

namespace tavlina {

TMasterRead ReadMasterFile(TListTable& table, std::string& longWord) {
  // Cleared first, so after NoFile or LongWord the caller has an empty table and not the former
  // one.
  table = TListTable();
  lists::TWordGroups read = lists::ReadWordGroups(lists::kPictureMasterName, 5, SIZE_MAX, kWordTooLong);
  if (!read.opened) return TMasterRead::NoFile;
  if (!read.longWord.empty()) {
    longWord = read.longWord;
    return TMasterRead::LongWord;
  }
  // Of 18 groups the first 16 are shown and the last 2 go to 'kept' word for word. A nameless list
  // between named ones stays in its place; only those at the end are dropped.
  for (std::vector<std::string>& group : read.groups) {
    if (table.lists.size() < static_cast<size_t>(kMaxLists)) {
      table.lists.push_back({group[0], group[1], group[2], group[3], group[4], true});
    } else {
      table.kept.push_back(std::move(group));
    }
  }
  while (!table.lists.empty() && table.lists.back().name.empty()) table.lists.pop_back();
  return table.lists.empty() ? TMasterRead::Empty : TMasterRead::Ok;
}

std::string MasterFileText(const TListTable& table) {
  std::string text;
  auto add = [&](const std::string& word) {
    // An empty word leaves no line, so the words after it would be read one place too early. The
    // dialog's Save therefore turns down empty file names before it calls WriteMasterFile.
    if (!word.empty()) text += word + "\n";
  };
  for (const lists::TPictureListNames& l : table.lists) {
    if (l.name.empty()) break;
    for (const std::string* word : {&l.name, &l.data, &l.index, &l.icon, &l.cube}) add(*word);
  }
  for (const std::vector<std::string>& group : table.kept) {
    for (const std::string& word : group) add(word);
  }
  return text;
}

bool WriteMasterFile(const TListTable& table) {
  std::string text = MasterFileText(table);
  return plat::WriteWholeFile(lists::kPictureMasterName, text.data(), text.size());
}

std::string UnusableName(const lists::TPictureListNames& names) {
  for (const std::string* name : {&names.data, &names.index, &names.icon, &names.cube}) {
    // An empty name is given as a pair of quotes, because an empty result means that all four
    // names are usable.
    if (!plat::IsConfinedName(*name)) return name->empty() ? std::string("\"\"") : *name;
  }
  return {};
}

}  // namespace tavlina
