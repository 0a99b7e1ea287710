// The picture lists of the editor: the strip, the reads with their boxes, the edits from a window.
#include "tools/tavlina2/icon_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/little_endian.h"
#include "tools/tavlina2/boxes.h"
#include "platform/input.h"
#include "platform/system.h"
#include "tools/lists/master_file.h"

namespace tavlina2 {

// Reads and edits the editor's picture lists, turning file results into message boxes and pictures
// into 16-bit pixels for drawing. A list set is built from the master file, and each list is
// opened and its strip of icons filled before it is added. Pictures come in from a window's
// selection, which gives the pixels, the icon and a default cube in one step. The strip keeps
// copies of the icons on show, so each edit that can move entries has to refill it.
std::vector<uint16_t> Selection565(CWindow& window) {
  std::vector<uint16_t> pixels;
  if (!window.SelectionShown()) return pixels;
  const TSelection& s = window.Selection();
  const int bpp = window.BytesPerPixel();
  std::vector<uint8_t> row(static_cast<size_t>(s.Width()) * bpp);
  pixels.reserve(static_cast<size_t>(s.Width()) * s.Height());
  for (int r = 0; r < s.Height(); ++r) {
    window.ReadSelectionRow(r, row.data());
    for (int c = 0; c < s.Width(); ++c) {
      const uint8_t* p = row.data() + static_cast<size_t>(c) * bpp;
      // The colour bytes are passed in the reverse of their order in memory; stepping by bpp skips
      // a fourth byte where there is one.
      pixels.push_back(lists::Pack565(p[2], p[1], p[0]));
    }
  }
  return pixels;
}

plat::PixelMap16 PixelMapOf(const uint16_t* pixels, int w, int h) {
  plat::PixelMap16 map(w, h);
  // Copied row by row through map.Row, so the map's rows may be longer than w. An empty map is
  // returned as it is.
  for (int y = 0; y < h && !map.Empty(); ++y) std::copy_n(pixels + static_cast<size_t>(y) * w, w, map.Row(y));
  return map;
}

void DrawPanel(plat::DrawContext& dc, const plat::Rect& area, const std::vector<std::string>& lines) {
  // The two strips form a shadow 8 pixels to the right and below: the right one starts 8 lower,
  // the bottom one 8 further right.
  dc.Fill({area.right, area.top + 8, area.right + 8, area.bottom + 8}, 0x000000);
  dc.Fill({area.left + 8, area.bottom, area.right, area.bottom + 8}, 0x000000);
  dc.Fill(area, 0xFFFFFF);
  dc.SetPen(0x000000);
  dc.Frame(area);
  dc.SetTextOpaque(true);
  dc.SetTextColor(0x000000);
  dc.SetTextBackground(0xFFFFFF);
  // Keeps long lines off the frame just drawn. The clip is removed at the end because the caller
  // goes on using dc.
  dc.SetClip({area.left + 1, area.top + 1, area.right - 1, area.bottom - 1});
  for (size_t k = 0; k < lines.size(); ++k) {
    // An empty line draws nothing but still takes its 18 pixels, so callers can use it as a gap.
    if (!lines[k].empty()) dc.Text(area.left + 1, area.top + 1 + 18 * static_cast<int>(k), lines[k]);
  }
  dc.ClearClip();
}

CIconList::CIconList(const lists::TPictureListNames& names) : files_(names) {}

lists::TListState CIconList::Open() {
  lists::TListState state = files_.Open();
  FillStrip();
  return state;
}

// Near the end fewer slots are in use: with 23 entries and first_ at 20 the answer is 3.
int TIconStrip::Shown(CIconList& list) const { return std::clamp(list.Count() - first_, 0, kSize); }

void TIconStrip::Fill(CIconList& list) {
  const int n = std::clamp(list.IconCount() - first_, 0, kSize);
  for (int k = 0; k < kSize; ++k) {
    // Zeroed first so that a slot without an icon does not keep the one from before the scroll.
    // Fill goes by the icon count and Draw by the entry count, so an entry lacking its icon
    // appears black with its number.
    icons_[static_cast<size_t>(k)].fill(0);
    if (k < n) list.ReadIcon(first_ + k, icons_[static_cast<size_t>(k)]);
  }
}

void TIconStrip::Scroll(CIconList& list, int delta) {
  // Any delta may be passed, as the result is held between 0 and the last full strip. A delta of 0
  // pulls the strip back after the list became shorter.
  first_ = std::clamp(first_ + delta, 0, std::max(0, list.Count() - kSize));
  Fill(list);
}

// Gives an entry number or -1. The number is not compared with the list's count, so a click on an
// unused slot gives one past the last entry.
int TIconStrip::HitTest(int x, int y) const {
  if (y < 0 || y > 63 || x < 0 || x > 675) return -1;
  // Beyond 64 the point lies in the gap between two icons.
  if (x % kSlotStep > 64) return -1;
  return first_ + x / kSlotStep;
}

void TIconStrip::Draw(CIconList& list, plat::DrawContext& dc, int x, int y) const {
  const int n = Shown(list);
  for (int k = 0; k < kSize; ++k) {
    DrawIconSlot(dc, x + kSlotStep * k, y, k < n ? &icons_[static_cast<size_t>(k)] : nullptr, first_ + k);
  }
}

void DrawIconSlot(plat::DrawContext& dc, int x, int y, const TIcon* icon, int number) {
  if (!icon) {
    dc.Fill({x, y, x + lists::kIconSide, y + lists::kIconSide}, 0x000000);
    return;
  }
  plat::PixelMap16 map = PixelMapOf(icon->data(), lists::kIconSide, lists::kIconSide);
  dc.Blit(x, y, lists::kIconSide, lists::kIconSide, map, 0, 0);
  dc.SetTextOpaque(true);
  dc.SetTextColor(0x000000);
  dc.SetTextBackground(0xFFFFFF);
  dc.Text(x, y, Format("%d", number));
}

// Returns how far to scroll, not where to; TIconStrip::Scroll limits the result. The digits typed
// so far live in the caller's typed between calls.
int StripKeyScroll(int key, int count, int firstShown, int& typed, bool* enterAfterMenu) {
  switch (key) {
    case plat::kVkReturn: {
      // One Enter is swallowed after a menu, and the flag is cleared so that the next one counts.
      if (enterAfterMenu && *enterAfterMenu) {
        *enterAfterMenu = false;
        return 0;
      }
      // With 42 typed and entry 30 first, the answer is 12. Enter with nothing typed goes back to
      // the start.
      int scroll = typed - firstShown;
      typed = 0;
      return scroll;
    }
    case plat::kVkEscape: typed = 0; return 0;
    case plat::kVkPrior: return -10;
    case plat::kVkNext: return 10;
    // Home and End overshoot on purpose and rely on the limits in Scroll.
    case plat::kVkHome: return -count;
    case plat::kVkEnd: return count;
    case plat::kVkLeft:
    case plat::kVkUp:
    case plat::kVkSubtract: return -1;
    case plat::kVkRight:
    case plat::kVkDown:
    case plat::kVkAdd: return 1;
    default:
      if (key >= plat::kVkNumpad0 && key <= plat::kVkNumpad9) {
        int next = typed * 10 + (key - plat::kVkNumpad0);
        // A digit that would reach count or more is ignored: in a list of 50, typing 4, 2, 7
        // leaves 42.
        if (next < count) typed = next;
      }
      return 0;
  }
}

// Every write passes its result through here, so failures are reported in one place. Index and
// cube reads fail without a box.
bool CIconList::Written(int result) {
  if (result == 0) return true;
  if (result == lists::kListNotEditable) {
    Box("Sorry", "List %s is for viewing only", Name().c_str());
  } else {
    Box("ERROR", "File->Write returns error %d", result);
  }
  return false;
}

bool CIconList::ReadIndexRecord(int i, lists::TPictureIndex& record) {
  return files_.ReadIndexRecord(i, record) == 0;
}

bool CIconList::WriteIndexRecord(int i, const lists::TPictureIndex& record) {
  return Written(files_.WriteIndexRecord(i, record));
}

bool CIconList::ReadCube(int i, lists::TCube& cube) { return files_.ReadCube(i, cube) == 0; }

bool CIconList::WriteCube(int i, const lists::TCube& cube) { return Written(files_.WriteCube(i, cube)); }

bool CIconList::WriteCubeAndRecord(int i, const lists::TCube& cube, const lists::TPictureIndex& record) {
  return Written(files_.WriteCubeAndRecord(i, cube, record));
}

bool CIconList::ReadIcon(int i, TIcon& icon) {
  uint8_t bytes[lists::kIconBytes];
  bool ok = files_.ReadIcon(i, bytes) == 0;
  for (int k = 0; k < lists::kIconPixels; ++k) icon[k] = LoadLe16(bytes + 2 * k);
  return ok;
}

bool CIconList::ReadData(int i, lists::TPictureIndex& record, std::vector<uint8_t>& data) {
  int64_t wanted = 0;
  int got = files_.ReadPicture(i, record, data, wanted);
  if (got == lists::kPictureUnreadable) {
    Box("ERROR", "Picture %d cannot be read (%d x %d, kind %d)", i, record.xSize, record.ySize, record.isComposite);
    return false;
  }
  if (got < 0) {
    Box("ERROR", "File->Read returns error %d", got);
    return false;
  }
  // A count that differs from the one wanted is reported but does not count as failure; the caller
  // still gets the data.
  if (got != wanted) Box("ERROR", "Wanted %d, got %d", static_cast<int>(wanted), got);
  return true;
}

bool CIconList::ReadPicture16(int i, lists::TPictureIndex& record, std::vector<uint16_t>& pixels) {
  std::vector<uint8_t> data;
  // Cleared before the read, so a failed call never leaves an earlier picture behind.
  pixels.clear();
  if (!ReadData(i, record, data)) return false;
  const size_t count = static_cast<size_t>(record.xSize) * record.ySize;
  pixels.resize(count);
  if (record.isComposite == lists::kKind32) {
    for (size_t k = 0; k < count; ++k) {
      const uint8_t* p = data.data() + 4 * k;
      pixels[k] = lists::Pack565(p[2], p[1], p[0]);
    }
  } else {
    for (size_t k = 0; k < count; ++k) pixels[k] = LoadLe16(data.data() + 2 * k);
  }
  return true;
}

bool CIconList::ReadPicture32(int i, lists::TPictureIndex& record, std::vector<uint8_t>& pixels) {
  pixels.clear();
  if (!ReadData(i, record, pixels)) return false;
  // A picture of another kind is refused without a box; only the read itself reports errors.
  if (record.isComposite != lists::kKind32) {
    pixels.clear();
    return false;
  }
  return true;
}

bool CIconList::PutFromWindow(int i, CWindow& window, bool replace) {
  if (!window.SelectionShown()) return false;
  const int type = window.GetType();
  if (type != CWindow::kType16 && type != CWindow::kType32) {
    Box("Error", replace ? "CIconList::Unknown CWindow type" : "CIconlist::Unknown CWindow type");
    return false;
  }
  const TSelection& s = window.Selection();
  lists::TNewPicture picture;
  picture.record.xSize = s.Width();
  picture.record.ySize = s.Height();
  picture.record.isComposite = type == CWindow::kType16 ? lists::kKindNormal : lists::kKind32;
  // Needed for both window types, because the icon is sampled from 16-bit pixels even when the
  // picture is stored with 32.
  std::vector<uint16_t> colour = Selection565(window);
  if (type == CWindow::kType16) {
    picture.data.resize(colour.size() * 2);
    for (size_t k = 0; k < colour.size(); ++k) StoreLe16(picture.data.data() + 2 * k, colour[k]);
  } else {
    std::vector<uint8_t> row(static_cast<size_t>(s.Width()) * 4);
    for (int r = 0; r < s.Height(); ++r) {
      window.ReadSelectionRow(r, row.data());
      // Rows are joined without padding, so the data holds exactly width x height x 4 bytes.
      picture.data.insert(picture.data.end(), row.begin(), row.end());
    }
  }
  picture.icon = lists::IconBytes(lists::SampleIcon(colour.data(), s.Width(), s.Height()));
  // A replacement also brings a default cube sized to the new picture, not the cube edited before.
  picture.cube = lists::DefaultCube(s.Width(), s.Height());
  bool ok = Written(replace ? files_.Replace(i, picture) : files_.Insert(i, picture));
  // Done on failure as well, so the strip shows what the files hold now.
  FillStrip();
  return ok;
}

bool CIconList::InsertFromWindow(int i, CWindow& window) { return PutFromWindow(i, window, false); }

bool CIconList::ReplaceFromWindow(int i, CWindow& window) { return PutFromWindow(i, window, true); }

bool CIconList::Delete(int i, int n) {
  if (i < 0 || n <= 0 || i >= Count()) return false;
  // Cut to what is left: from entry 10 of 12, a request for 5 deletes 2.
  bool ok = Written(files_.Delete(i, std::min(n, Count() - i)));
  // The list may now end before the strip's first entry; scrolling by 0 corrects that and reads
  // the icons again.
  ScrollStrip(0);
  return ok;
}

CIconListSet::CIconListSet(const char* masterName) {
  lists::TPictureMaster master = lists::ReadPictureMaster(masterName);
  if (!master.opened) {
    Box("Serious error", "Cannot open master file");
    // The set stays empty, so GetList then gives null for every number.
    return;
  }
  ReportLongWord(masterName, master.longWordLine);
  for (const lists::TPictureListNames& names : master.lists) {
    auto list = std::make_unique<CIconList>(names);
    // View-only and outside lists are reported but still added, which keeps list numbers equal to
    // their order in the master file. A list that cannot be opened ends the program.
    switch (list->Open()) {
      case lists::TListState::Usable: break;
      case lists::TListState::ViewOnly:
        Box("Warning", "List %s holds %d pictures, %d icons and %d cubes: it opens for viewing only",
            names.name.c_str(), list->Files().Count(), list->Files().IconCount(), list->Files().CubeCount());
        break;
      case lists::TListState::Outside:
        Box("Warning", "List %s names a file outside the folder: it is not opened", names.name.c_str());
        break;
      case lists::TListState::CannotOpen:
        Box("Abort", "Cannot open %s", list->Files().FailedName().c_str());
        plat::EndProcess(1);
    }
    ReportRecovery(names.name, list->Files().Recovery());
    lists_.push_back(std::move(list));
  }
}

void ReportLongWord(const char* masterName, int line) {
  // A line of 0 or less means that no word was too long.
  if (line <= 0) return;
  Box("Warning", "%s: a word of %d characters or more on line %d ends the list names", masterName,
      static_cast<int>(lists::kMasterWordTooLong), line);
}

void ReportRecovery(const std::string& listName, TRecovery recovery) {
  // Other recovery values need no message and pass silently.
  if (recovery == TRecovery::PutBack) {
    Box("Warning", "List %s was put back as it was before its last change, which did not end", listName.c_str());
  } else if (recovery == TRecovery::Failed) {
    Box("Error", "List %s could not be put back from its .old files", listName.c_str());
  }
}

CIconList* CIconListSet::GetList(int n) {
  // A number out of range gives null, so callers must test the result. The set keeps ownership.
  return n >= 0 && n < Count() ? lists_[static_cast<size_t>(n)].get() : nullptr;
}

int CIconListSet::FindList(const std::string& name) const {
  for (size_t n = 0; n < lists_.size(); ++n) {
    // If two lists share a name, the first one is found.
    if (lists_[n]->Name() == name) return static_cast<int>(n);
  }
  return -1;
}

}  // namespace tavlina2
