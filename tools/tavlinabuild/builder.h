// The console builder: a folder of screen grabs and its script appended to one picture list and one animation list.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tavlinabuild {

// The streams the builder talks on: questions and answers, and progress and errors.
struct TConsole {
  FILE* in = stdin;
  FILE* out = stdout;
  FILE* err = stderr;
};

// At most this many lists of each master file, and words below this length.
constexpr size_t kMaxLists = 200;
constexpr size_t kMasterWordTooLong = 100;

// The two master files' lists: five names of a picture list, three of an animation list.
struct TMasterTables {
  std::vector<std::vector<std::string>> pictures;
  std::vector<std::vector<std::string>> animations;
};
// Reads "tavlina.ini" and "tavlina.ani"; false with the text on the error stream.
bool ReadMasterFiles(TMasterTables& tables, FILE* err);

// The whole dialogue and build. Before anything is appended, the script, every grab and
// every rectangle and animation are checked; a failure at any point leaves every list file
// as it was. The exit code: 0 after a build, 1 after a fatal error.
int BuildFromScript(const TConsole& console);

}  // namespace tavlinabuild
