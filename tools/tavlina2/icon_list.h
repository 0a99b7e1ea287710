// CIconList: one picture list with its ten-icon strip; CIconListSet: every list of "tavlina.ini".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"
#include "tools/lists/picture_list_files.h"
#include "tools/tavlina2/window.h"

namespace tavlina2 {

using TIcon = std::array<uint16_t, lists::kIconPixels>;

class CIconList;

// Ten icons of a list shown from its first shown entry on, 68 pixels apart.
class TIconStrip {
 public:
  static constexpr int kSize = 10;
  static constexpr int kSlotStep = 68;  // icons 64 wide, 4 apart

  int FirstShown() const { return first_; }
  // How many slots hold an entry.
  int Shown(CIconList& list) const;
  const TIcon& Icon(int slot) const { return icons_[static_cast<size_t>(slot)]; }
  // Reads the icons shown.
  void Fill(CIconList& list);
  // Moves the first shown, held to 0 .. max(0, count - 10), and reads the icons.
  void Scroll(CIconList& list, int delta);
  // The entry under (x, y) of the strip: -1 above, below, beside it or in a gap; the entry
  // number may lie past the last entry.
  int HitTest(int x, int y) const;
  // The icons from (x, y), each with its entry number at its corner; the slots past the last
  // entry black.
  void Draw(CIconList& list, plat::DrawContext& dc, int x, int y) const;

 private:
  int first_ = 0;
  std::array<TIcon, kSize> icons_{};
};

// The keys of the strips (list, animation and animation-list editors): the scroll the key
// asks for, and the typed number it builds (digits while it stays below the count) or
// clears. Enter jumps to the typed number and clears it; 'enterAfterMenu', when given, makes
// the first Enter after a menu command only clear that flag. Returns the scroll (0: none).
int StripKeyScroll(int key, int count, int firstShown, int& typed, bool* enterAfterMenu);

// A picture list's files and the strip of ten icons shown under the editor, from the first
// shown on. Failures of the files show their box and leave the list as it was.
class CIconList {
 public:
  static constexpr int kStripSize = TIconStrip::kSize;
  static constexpr int kSlotStep = TIconStrip::kSlotStep;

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

  // The strip shown under the list editor.
  TIconStrip& Strip() { return strip_; }
  int FirstShown() const { return strip_.FirstShown(); }
  int StripCount() { return strip_.Shown(*this); }
  const TIcon& StripIcon(int slot) const { return strip_.Icon(slot); }
  void FillStrip() { strip_.Fill(*this); }
  void DrawStrip(plat::DrawContext& dc, int x, int y) { strip_.Draw(*this, dc, x, y); }
  void ScrollStrip(int delta) { strip_.Scroll(*this, delta); }
  int HitTest(int x, int y) const { return strip_.HitTest(x, y); }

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
  TIconStrip strip_;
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

// One slot of a strip at (x, y): the icon with the number at its corner, or black (no icon).
void DrawIconSlot(plat::DrawContext& dc, int x, int y, const TIcon* icon, int number);
// An icon (or any 565 pixels of w x h) as a pixel map to draw.
plat::PixelMap16 PixelMapOf(const uint16_t* pixels, int w, int h);
// The editor's panels: white with a black outline and an 8-pixel black shadow right of and
// below it, the lines from its top-left corner (one pixel in) 18 pixels apart.
void DrawPanel(plat::DrawContext& dc, const plat::Rect& area, const std::vector<std::string>& lines);

// The 565 form of a window's selection (alpha dropped), rows top first.
std::vector<uint16_t> Selection565(CWindow& window);

}  // namespace tavlina2
