// CIconList: one picture list with its ten-icon strip; CIconListSet: every list of "tavlina.ini".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/lists/picture_list_files.h"
#include "tools/tavlina2/window.h"

namespace tavlina2 {

using TIcon = std::array<uint16_t, lists::kIconPixels>;

// A picture list's files and the strip of ten icons shown under the editor, from the first
// shown on. Failures of the files show their box and leave the list as it was.
class CIconList {
 public:
  static constexpr int kStripSize = 10;
  static constexpr int kSlotStep = 68;  // icons 64 wide, 4 apart

  explicit CIconList(const lists::TPictureListNames& names);
  // Opens the files (TPictureListFiles::Open) and fills the strip.
  lists::TListState Open();

  const std::string& Name() const { return files_.Names().name; }
  lists::TPictureListFiles& Files() { return files_; }
  // Opened, its names inside the folder: it can be shown and read.
  bool Usable() const { return files_.Readable(); }
  bool Editable() const { return files_.Editable(); }
  int Count() { return files_.Count(); }
  int IconCount() { return files_.Readable() ? files_.IconCount() : 0; }

  // The strip: its first entry, the icons read for it, how many of its slots hold one.
  int FirstShown() const { return first_; }
  int StripCount();
  const TIcon& StripIcon(int slot) const { return strip_[slot]; }
  void FillStrip();
  void ScrollStrip(int delta);
  // The entry under (x, y) of the strip: -1 above, below, beside it or in a gap; the entry
  // number may lie past the last entry.
  int HitTest(int x, int y) const;

  // Reads with their boxes ("File->Read returns error %d" / "ERROR").
  bool ReadIndexRecord(int i, lists::TPictureIndex& record);
  bool WriteIndexRecord(int i, const lists::TPictureIndex& record);
  bool ReadCube(int i, lists::TCube& cube);
  bool WriteCube(int i, const lists::TCube& cube);
  bool WriteCubeAndRecord(int i, const lists::TCube& cube, const lists::TPictureIndex& record);
  bool ReadIcon(int i, TIcon& icon);
  // The picture's 565 colour (kinds 0 and 1: its first XSize x YSize pixels) or its 32-bit
  // pixels (kind 2, blue, green, red, alpha); a size that differs from the record's shows
  // "Wanted %d, got %d" / "ERROR" and the missing pixels are 0. False when it cannot be read.
  bool ReadPicture16(int i, lists::TPictureIndex& record, std::vector<uint16_t>& pixels);
  bool ReadPicture32(int i, lists::TPictureIndex& record, std::vector<uint8_t>& pixels);

  // The window's selection as a new picture before entry i, in place of entry i, and the
  // removal of n entries from i. False (with the box) when the list takes no edit or a file
  // fails; the four files are then as they were.
  bool InsertFromWindow(int i, CWindow& window);
  bool ReplaceFromWindow(int i, CWindow& window);
  bool Delete(int i, int n = 1);

 private:
  bool PutFromWindow(int i, CWindow& window, bool replace);
  bool ReadData(int i, lists::TPictureIndex& record, std::vector<uint8_t>& data);
  bool Written(int result);

  lists::TPictureListFiles files_;
  int first_ = 0;
  std::array<TIcon, kStripSize> strip_{};
};

// The lists of "tavlina.ini", numbered in file order. A list whose names leave the folder
// keeps its number but is not opened; one whose counts disagree is for viewing only; each
// with a box at start. A list whose files cannot be opened ends the program, as a damaged
// start would.
class CIconListSet {
 public:
  explicit CIconListSet(const char* masterName = lists::kPictureMasterName);
  int Count() const { return static_cast<int>(lists_.size()); }
  // List n, or null when n is out of range.
  CIconList* GetList(int n);
  // The number of the list of that name, -1 when none.
  int FindList(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<CIconList>> lists_;
};

// The boxes at start for a master file's word that ended its reading (line 0: none) and for
// a list put back from its ".old" files.
void ReportLongWord(const char* masterName, int line);
void ReportRecovery(const std::string& listName, TRecovery recovery);

// The 565 form of a window's selection (alpha dropped), rows top first.
std::vector<uint16_t> Selection565(CWindow& window);

}  // namespace tavlina2
