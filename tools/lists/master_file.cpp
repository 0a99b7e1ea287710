// The master files' word rules, their groups of names and the confinement of the names.
#include "tools/lists/master_file.h"

#include "platform/files.h"

namespace lists {
namespace {

// The files are opened in binary mode, so '\r' must count as blank or it would stick to the last
// word of a line ending in "\r\n".
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The words of the file in groups of 'size'; nothing when it does not open.
std::vector<std::vector<std::string>> ReadGroups(const char* fileName, size_t size, bool& opened,
                                                 int& longWordLine) {
  std::vector<std::vector<std::string>> groups;
  opened = false;
  longWordLine = 0;
  FILE* file = fileName ? plat::OpenFile(fileName, "rb") : nullptr;
  if (!file) return groups;
  opened = true;
  std::vector<TMasterWord> words;
  // A word that is too long stops the reading, but the words before it still form groups below.
  longWordLine = ReadMasterWords(file, kMasterWordTooLong, words);
  std::fclose(file);
  // Only whole groups pass: 7 words in groups of 5 give one group, and the last two words are
  // dropped.
  for (size_t k = 0; k + size <= words.size(); k += size) {
    std::vector<std::string> group;
    for (size_t j = 0; j < size; ++j) group.push_back(words[k + j].text);
    groups.push_back(std::move(group));
  }
  return groups;
}

bool AllConfined(std::initializer_list<const std::string*> names) {
  for (const std::string* name : names) {
    if (!plat::IsConfinedName(*name)) return false;
  }
  return true;
}

}  // namespace

int ReadMasterWords(FILE* file, size_t tooLong, std::vector<TMasterWord>& words) {
  words.clear();
  int line = 1;
  TMasterWord word;
  int c;
  // Ends the current word and gives true only when it is too long. Several blanks in a row arrive
  // here with an empty word, which is not stored. With a limit of 200, a word of 199 characters is
  // kept.
  auto finish = [&]() {
    if (word.text.empty()) return false;
    if (word.text.size() >= tooLong) return true;
    words.push_back(word);
    word.text.clear();
    return false;
  };
  while ((c = std::fgetc(file)) != EOF) {
    if (IsBlank(c)) {
      if (finish()) return word.line;
      if (c == '\n') ++line;
      continue;
    }
    if (word.text.empty()) word.line = line;
    // No need to hold more of a word that is too long already.
    if (word.text.size() < tooLong) word.text += static_cast<char>(c);
  }
  // The last word may end at the end of the file with no blank after it, so it is finished here.
  return finish() ? word.line : 0;
}

TPictureMaster ReadPictureMaster(const char* fileName) {
  TPictureMaster master;
  for (auto& group : ReadGroups(fileName, 5, master.opened, master.longWordLine)) {
    TPictureListNames names{group[0], group[1], group[2], group[3], group[4]};
    // The list's own name is not checked, as it is not used as a file name. A list that fails
    // stays in the vector, so the numbers of the lists after it do not shift.
    names.confined = AllConfined({&names.data, &names.index, &names.icon, &names.cube});
    master.lists.push_back(std::move(names));
  }
  return master;
}

TAnimationMaster ReadAnimationMaster(const char* fileName) {
  TAnimationMaster master;
  for (auto& group : ReadGroups(fileName, 3, master.opened, master.longWordLine)) {
    TAnimationListNames names{group[0], group[1], group[2]};
    names.confined = AllConfined({&names.data, &names.index});
    master.lists.push_back(std::move(names));
  }
  return master;
}

// Single blanks separate the names, so none may be empty or contain white space: reading the text
// back would then shift every later word into the wrong place.
std::string PictureMasterText(const std::vector<TPictureListNames>& lists) {
  std::string text;
  for (const TPictureListNames& l : lists) {
    text += l.name + " " + l.data + " " + l.index + " " + l.icon + " " + l.cube + "\n";
  }
  return text;
}

std::string AnimationMasterText(const std::vector<TAnimationListNames>& lists) {
  std::string text;
  for (const TAnimationListNames& l : lists) text += l.name + " " + l.data + " " + l.index + "\n";
  return text;
}

}  // namespace lists
