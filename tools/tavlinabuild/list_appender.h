// TListAppender: the six files a build appends to, opened together and cut back together.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "tools/lists/list_formats.h"

namespace tavlinabuild {

// The picture list's data and index files (an indexed pair, offset at byte 0), its icon and
// cube files, and the animation list's pair (offset at byte 8), all opened for appending.
// Every open and append is checked; should one fail, Abandon cuts every file back to the
// size it had when opened (a file the opening made is removed), so the lists are as before.
class TListAppender {
 public:
  struct TNames {
    std::string data, index, icon, cube;    // the picture list
    std::string animData, animIndex;        // the animation list
  };
  explicit TListAppender(const TNames& names);
  ~TListAppender();

  // Opens the icon file, the cube file, the picture pair and the animation pair; false, with
  // the text on 'err' and every file as before, when one does not open.
  bool Open(FILE* err);
  int PictureCount() { return pictures_.GetCount(); }

  // Appends one picture (its record's offset is set) with its icon and cube, or one
  // animation; false, with "Cannot append to %s" on 'err', when a write fails.
  bool AppendPicture(lists::TPictureIndex record, const std::vector<uint8_t>& data,
                     const std::vector<uint8_t>& icon, const lists::TCube& cube, FILE* err);
  bool AppendAnimation(lists::TAnimationIndex record, const std::vector<lists::TFrame>& frames, FILE* err);
  // Closes every file; false (with the text) when one cannot be closed whole.
  bool Close(FILE* err);
  // Closes every file and cuts each back to its size before the build.
  void Abandon(FILE* err);

 private:
  struct TStart {
    std::string name;
    bool existed = false;
    long size = 0;
  };
  bool AppendRaw(FILE* file, const std::string& name, const void* bytes, size_t size, FILE* err);
  bool Counted(FILE* err, const std::string& name);
  void CloseAll();

  TNames names_;
  TIndexedFile pictures_;
  TIndexedFile animations_;
  FILE* icons_ = nullptr;
  FILE* cubes_ = nullptr;
  std::vector<TStart> starts_;
};

// Test hook: the nth append from now (counting every append to any of the six files from
// 1) writes part of its bytes, or all of an indexed record, and then fails; 0 clears it.
void FailAppendForTest(int nth);

}  // namespace tavlinabuild
