// The master files "tavlina.ini" (picture lists) and "tavlina.ani" (animation lists): words, groups, names.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lists {

// A word of a master file: characters between white space (blanks, tabs, line ends of either
// kind), and the line it stands on (from 1).
struct TMasterWord {
  std::string text;
  int line = 0;
};
// Reads every word of an open master file. A word of 'tooLong' characters or more ends the
// reading: the words before it stay, and its line is given back (0 when none was too long).
int ReadMasterWords(FILE* file, size_t tooLong, std::vector<TMasterWord>& words);

// Words of 200 characters or more end the reading of this editor's master files.
constexpr size_t kMasterWordTooLong = 200;

// The five names of a picture list, in the file's order.
struct TPictureListNames {
  std::string name, data, index, icon, cube;
  // Every file name stays inside the working folder; a list that does not keeps its number
  // but is not opened.
  bool confined = true;
};
// The three names of an animation list.
struct TAnimationListNames {
  std::string name, data, index;
  bool confined = true;
};

// A master file read: whether it opened, the line of a word that ended the reading (0:
// none), and the lists of its whole groups (an incomplete group at the end is ignored).
template <typename Names>
struct TMaster {
  bool opened = false;
  int longWordLine = 0;
  std::vector<Names> lists;
};
using TPictureMaster = TMaster<TPictureListNames>;
using TAnimationMaster = TMaster<TAnimationListNames>;

inline constexpr const char* kPictureMasterName = "tavlina.ini";
inline constexpr const char* kAnimationMasterName = "tavlina.ani";

// Groups of five words (name, data, index, icon and cube file) and of three (name, data and
// index file).
TPictureMaster ReadPictureMaster(const char* fileName = kPictureMasterName);
TAnimationMaster ReadAnimationMaster(const char* fileName = kAnimationMasterName);

// The master files' text for lists (one list a line), as the sample folder writes them.
std::string PictureMasterText(const std::vector<TPictureListNames>& lists);
std::string AnimationMasterText(const std::vector<TAnimationListNames>& lists);

}  // namespace lists
