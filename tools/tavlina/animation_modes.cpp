// The first editor's animation mode (one animation of up to 70 frames built in a grid of cells)
// and animation-list mode (animations stored into and loaded from "anim.idx" / "anim.bin").
#include <cstdio>

#include "core/little_endian.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/menus/menu.h"
#include "platform/window.h"
#include "tools/tavlina/byte_edit.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"

namespace tavlina {
namespace {

// Builds one animation as a row of frames shown in a grid of 10 by 7 cells, and keeps finished
// animations in a data file described by anims_.records. CellAt turns a point into a cell number
// and CellOperation edits animation_.frames there; AnimationListOperation loads, stores or deletes
// a stored animation and then rebuilds the strips. Stored data lies in the order of the records,
// so an edit that changes its length must shift the offsets of the records behind it. The file is
// changed first and the records after it, so a refused file edit leaves the records as they were.
constexpr int kCell = 65;
constexpr int kStripY = 488;

// A format with a single %d leaves m over, which snprintf ignores.
std::string Number(const char* format, int n, int m = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, n, m);
  return text;
}

// A file that is missing or cannot be measured counts as 0 bytes, so AnimationStored then refuses
// any animation that has frames.
long AnimDataSize() {
  FILE* file = plat::OpenFile(kAnimDataName, "rb");
  if (!file) return 0;
  long size = plat::FileSize(file);
  std::fclose(file);
  return size < 0 ? 0 : size;
}

}  // namespace

std::vector<uint8_t> EncodeColumns(const std::vector<lists::TFrame>& frames) {
  const size_t n = frames.size();
  std::vector<uint8_t> bytes(n * lists::kFrameBytes);
  for (size_t k = 0; k < n; ++k) {
    const lists::TFrame& f = frames[k];
    const int32_t columns[7] = {f.index, f.xSz, f.ySz, f.dx, f.dy, f.fdx, f.fdy};
    // The data is stored by column: the index of all frames, then xSz of all frames, and so on.
    // With n = 3, xSz (c = 1) of frame 2 goes to byte 4 * (1 * 3 + 2) = 20.
    for (size_t c = 0; c < 7; ++c) StoreLe32(bytes.data() + 4 * (c * n + k), static_cast<uint32_t>(columns[c]));
  }
  return bytes;
}

// n is also the column stride, so it must be the frame count the bytes were encoded with, or
// fields of different frames get mixed. A negative n counts as 0, and too few bytes give an empty
// list.
std::vector<lists::TFrame> DecodeColumns(const std::vector<uint8_t>& bytes, int n) {
  std::vector<lists::TFrame> frames(static_cast<size_t>(std::max(n, 0)));
  if (bytes.size() < frames.size() * lists::kFrameBytes) return {};
  for (size_t k = 0; k < frames.size(); ++k) {
    int32_t* fields[7] = {&frames[k].index, &frames[k].xSz, &frames[k].ySz, &frames[k].dx,
                          &frames[k].dy,    &frames[k].fdx, &frames[k].fdy};
    for (size_t c = 0; c < 7; ++c) *fields[c] = static_cast<int32_t>(LoadLe32(bytes.data() + 4 * (c * frames.size() + k)));
  }
  return frames;
}

// --- animation mode

void CEditor::ClearAnimation() { animation_.frames.clear(); }

void CEditor::SelectPicture(int n) {
  if (!list_.usable || n < 0 || n >= list_.count) return;
  selected_ = n;
  ReadIcon(n, selectedIcon_, list_.names.icon);
  redrawGrab_ = true;
  Paint();
}

int CEditor::CellAt(int x, int y) const {
  // Negative points must go before the division, which rounds towards zero and would put x = -5
  // into column 0.
  if (x < 0 || y < 0 || x >= 10 * kCell || y >= 7 * kCell) return -1;
  // The point (140, 70) gives column 2 and row 1, so cell 12.
  return x / kCell + 10 * (y / kCell);
}

// Makes a frame from the selected picture, taking its size from the index record. False means that
// the user has been told to select one, and the caller must change nothing.
bool CEditor::NewFrame(lists::TFrame& frame) {
  if (selected_ < 0 || selected_ >= list_.count) {
    Box("Please select an icon to work with first", "Error");
    return false;
  }
  const lists::TPictureIndex& r = list_.records[selected_];
  frame = {selected_, 0, 0, r.xSize, r.ySize, 0, 0};
  return true;
}

void CEditor::CellOperation(int c) {
  // Drops the -1 that CellAt gives outside the grid. The range test relies on the cell operations
  // having neighbouring codes.
  if (c < 0 || operation_ < kOpInsertBefore || operation_ > kOpReplace) return;
  const int count = animation_.Count();
  // Only insert-before accepts the cell just behind the last frame, where it appends; it is thus
  // the one operation that works on an empty animation. With 3 frames it takes cells 0 to 3, the
  // others 0 to 2.
  if (operation_ == kOpInsertBefore ? c > count : c >= count) return;
  lists::TFrame frame;
  switch (operation_) {
    case kOpInsertBefore:
    case kOpInsertAfter:
      if (!NewFrame(frame)) return;
      if (count >= kMaxFrames) {
        Box("Animation is maxed out", "Sorry");
        return;
      }
      // A frame's index counts pictures within one list, so the first frame fixes which list the
      // animation belongs to.
      if (count == 0) animation_.list = list_.number;
      // Insert-after on cell 2 puts the frame at position 3, and the old frame 3 moves to 4.
      animation_.frames.insert(animation_.frames.begin() + (operation_ == kOpInsertBefore ? c : c + 1), frame);
      break;
    case kOpDelete:
      if ((warnings_ == kWarnDelete || warnings_ == kWarnAll) &&
          Box(Number("About to delete cell %5d, sure ?", c), "Warning", true) != plat::kBoxYes) {
        return;
      }
      animation_.frames.erase(animation_.frames.begin() + c);
      break;
    case kOpReplace:
      // Comes before the warning, so the user is not asked to give up a cell when there is no
      // picture to put in it.
      if (!NewFrame(frame)) return;
      if ((warnings_ == kWarnReplace || warnings_ == kWarnAll) &&
          Box(Number("About to delete and replace cell %5d, sure ?", c), "Warning", true) != plat::kBoxYes) {
        return;
      }
      animation_.frames[c] = frame;
      break;
  }
  // Reached only after a change; a refusal or a declined warning has returned above.
  Paint();
  SaveListState();
}

void CEditor::DrawCells(plat::DrawContext& dc) {
  dc.Fill({0, 0, 10 * kCell, 7 * kCell}, 0x000000);
  plat::PixelMap16 icon(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
  // Without a usable list no icon is read, and the grid shows only its lines on black.
  for (int k = 0; k < animation_.Count() && list_.usable; ++k) {
    if (!ReadIcon(animation_.frames[k].index, icon, list_.names.icon)) Fatal("Iconfile is NULL", "Error");
    // Cells fill row by row: frame 12 lands at x = 130, y = 65.
    dc.Blit(kCell * (k % 10), kCell * (k / 10), lists::kIconSide, lists::kIconSide, icon, 0, 0);
  }
  // The lines come after the icons so that these do not cover them.
  dc.SetPen(plat::ColorFromBgr(frameColour_));
  for (int k = 0; k < 10; ++k) {
    dc.MoveTo(kCell * k + kCell, 0);
    dc.LineTo(kCell * k + kCell, 7 * kCell);
  }
  for (int i = 0; i < 7; ++i) {
    dc.MoveTo(0, kCell * i + kCell);
    dc.LineTo(10 * kCell, kCell * i + kCell);
  }
}

// --- animation-list mode

// Whether stored animation a's data lies inside "anim.bin"; a box says when not.
bool CEditor::AnimationStored(int a) {
  // The caller must pass a valid record number. The sum is done in 64 bits and the offset is
  // subtracted from the file size, so large values from the index cannot overflow. At 28 bytes a
  // frame, 3 frames at offset 196 just fit a file of 280 bytes, and 4 do not.
  const lists::TAnimationIndex& r = anims_.records[a];
  if (r.offset >= 0 && r.frameCount >= 0 && int64_t{r.frameCount} * lists::kFrameBytes <= AnimDataSize() - int64_t{r.offset}) {
    return true;
  }
  Box(Number("Animation %d lies outside anim.bin", a), "Error");
  return false;
}

std::vector<uint8_t> CEditor::AnimationColumns() const { return EncodeColumns(animation_.frames); }

bool CEditor::LoadAnimation(int a) {
  const lists::TAnimationIndex r = anims_.records[a];
  // The checks on the record come before the questions, so the user is not asked to drop the
  // current animation for one that is then refused. A negative frame count passes here and is
  // caught by AnimationStored.
  if (r.frameCount > kMaxFrames) {
    Box(Number("Animation %d has %d frames, more than 70: it is not loaded", a, r.frameCount), "Error");
    return false;
  }
  if (r.list < 0 || r.list >= static_cast<int>(table_.lists.size())) {
    Box(Number("Animation %d is built from list %d, which the master file does not have", a, r.list), "Error");
    return false;
  }
  if (!AnimationStored(a)) return false;
  if (animation_.Count() > 0 && Box("Delete current animation and load new one ?", "Warning", true) != plat::kBoxYes) {
    return false;
  }
  // The frames' picture numbers have a meaning only in the list they were built from, so that list
  // has to be current before they are taken over. Declining leaves both list and animation
  // unchanged.
  if (r.list != list_.number) {
    if (Box("The animation is built from another tavlina, proceed by changing lists ?", "Warning", true) !=
        plat::kBoxYes) {
      return false;
    }
    SaveListState();
    LoadList(r.list);
    ReadFirstIcons();
    // Moves the menu's mark along with the list; this needs the list commands to be numbered in
    // list order from kCmdList.
    plat::CheckMenuRadio(plat::WindowMenu(window_), kCmdList, kCmdList + kMaxLists - 1, kCmdList + r.list);
  }
  FILE* file = plat::OpenFile(kAnimDataName, "rb");
  if (!file) Fatal("Could not open animbinfile", kAnimDataName);
  std::vector<uint8_t> bytes(static_cast<size_t>(r.frameCount) * lists::kFrameBytes);
  // A short read counts as a failure, and animation_ is replaced only once all the bytes are
  // there.
  bool read = std::fseek(file, r.offset, SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  std::fclose(file);
  if (!read) {
    Box(Number("Animation %d lies outside anim.bin", a), "Error");
    return false;
  }
  animation_.frames = DecodeColumns(bytes, r.frameCount);
  animation_.list = r.list;
  return true;
}

// Stores the current animation at 'position' as a new animation, or over the one there.
bool CEditor::StoreAnimation(int position, bool replace) {
  const std::vector<uint8_t> columns = AnimationColumns();
  const int frames = animation_.Count();
  const int count = static_cast<int>(anims_.records.size());
  lists::TAnimationIndex record;
  record.list = animation_.list;
  record.frameCount = frames;
  // With no other animation to keep, the data file is simply written anew from byte 0 and no
  // offsets have to be shifted. This also makes 'position' irrelevant and skips the check of the
  // old record.
  if (count == 0 || (replace && count == 1)) {
    if (!plat::WriteWholeFile(kAnimDataName, columns.data(), columns.size())) Fatal("Could not animbinfile (2)", kAnimDataName);
    anims_.records = {record};
    return true;
  }
  if (replace) {
    if (!AnimationStored(position)) return false;
    lists::TAnimationIndex& old = anims_.records[position];
    // Negative when the new animation is shorter: 3 frames over 5 give -56, and the data behind
    // moves down by 56 bytes.
    const int32_t delta = (frames - old.frameCount) * lists::kFrameBytes;
    if (!ReplaceBytes(nullptr, old.offset, static_cast<long>(old.frameCount) * lists::kFrameBytes, columns.data(),
                      static_cast<long>(columns.size()), nullptr, kAnimDataName)) {
      Box("Could not replace in anim.bin", "Error");
      return false;
    }
    // The replaced animation keeps its start; only those behind it move.
    for (int k = position + 1; k < count; ++k) anims_.records[k].offset += delta;
    record.offset = old.offset;
    old = record;
    return true;
  }
  // A full list refuses a new animation without a box; replacing one adds no record and has
  // already returned.
  if (count >= kMaxAnimations) return false;
  int64_t offset = 0;
  // The new data goes where the animation at 'position' starts now. For an append it goes to the
  // end of the last animation, taken from its record and not from the file size: offset 196 with 3
  // frames gives 280.
  if (position < count) {
    offset = anims_.records[position].offset;
  } else {
    if (!AnimationStored(position - 1)) return false;
    offset = anims_.records[position - 1].offset + int64_t{anims_.records[position - 1].frameCount} * lists::kFrameBytes;
  }
  if (!InsertBytes(nullptr, static_cast<long>(offset), static_cast<long>(columns.size()), columns.data(), nullptr,
                   kAnimDataName)) {
    Box("Could not insert into anim.bin", "Error");
    return false;
  }
  // Runs before the new record goes in, so the new offset is not shifted itself. Inserting 2
  // frames at position 1 adds 56 to the old records from 1 on, while the new one takes the old
  // start of record 1.
  for (int k = position; k < count; ++k) anims_.records[k].offset += static_cast<int32_t>(columns.size());
  record.offset = static_cast<int32_t>(offset);
  anims_.records.insert(anims_.records.begin() + position, record);
  return true;
}

bool CEditor::DeleteAnimation(int a) {
  const int count = static_cast<int>(anims_.records.size());
  // A sole animation needs no valid range, because deleting it empties the whole file; even a
  // record that points outside the file can be removed that way.
  if (count > 1 && !AnimationStored(a)) return false;
  if ((warnings_ == kWarnDelete || warnings_ == kWarnAll) &&
      Box(Number("About to delete animation nr. %5d, are you sure ?", a), "Attention", true) != plat::kBoxYes) {
    return false;
  }
  if (count == 1) {
    if (!plat::WriteWholeFile(kAnimDataName, "", 0)) {
      Box("Could not cut from anim.bin", "Error");
      return false;
    }
    anims_.records.clear();
    return true;
  }
  const lists::TAnimationIndex old = anims_.records[a];
  const int32_t size = old.frameCount * lists::kFrameBytes;
  if (!CutBytes(nullptr, old.offset, size, nullptr, kAnimDataName)) {
    Box("Could not cut from anim.bin", "Error");
    return false;
  }
  anims_.records.erase(anims_.records.begin() + a);
  // After the erase the follower of the deleted animation stands at a and count - 1 records
  // remain, so the loop starts at a itself.
  for (int k = a; k < count - 1; ++k) anims_.records[k].offset -= size;
  return true;
}

void CEditor::AnimationListOperation(int a) {
  if (operation_ == kOpNone || operation_ == kOpRunScript || operation_ > kOpView || !anims_.usable) return;
  const int count = static_cast<int>(anims_.records.size());
  // Storing needs a current animation; deleting and viewing do not.
  if (animation_.Count() == 0 && operation_ != kOpDelete && operation_ != kOpView) return;
  // The place behind the last animation serves insert-before alone, as an append. This also keeps
  // a + 1 for insert-after at or below the count, and leaves insert-before at 0 as the only start
  // for an empty list.
  if (a > count || (a == count && operation_ != kOpInsertBefore)) return;
  bool changed = false;
  switch (operation_) {
    case kOpView: changed = LoadAnimation(a); break;
    case kOpInsertBefore: changed = StoreAnimation(a, false); break;
    case kOpInsertAfter: changed = StoreAnimation(a + 1, false); break;
    case kOpDelete: changed = DeleteAnimation(a); break;
    case kOpReplace:
      // The question for a replace is asked here, since StoreAnimation does not ask;
      // DeleteAnimation asks its own.
      if ((warnings_ == kWarnReplace || warnings_ == kWarnAll) &&
          Box(Number("About to delete and replace animation nr. %5d, are you sure ?", a), "Attention", true) !=
              plat::kBoxYes) {
        return;
      }
      changed = StoreAnimation(a, true);
      break;
  }
  // False covers refusals, failures and declined questions: the strips and the saved state then
  // stay as they are.
  if (!changed) return;
  RebuildStrips();
  SaveListState();
  FullRedraw();
}

void CEditor::RebuildStrips() {
  const int count = static_cast<int>(anims_.records.size());
  std::vector<uint8_t> data;
  // The data file is read once for all slots, and not at all when no animation is in view; an
  // unreadable file is then no error.
  if (firstAnimation_ < count && !plat::ReadWholeFile(kAnimDataName, data)) Fatal("Could not open Binary file", "RereadAnim");
  plat::PixelMap16 icon(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
  for (int i = 0; i < kStripSlots; ++i) {
    TStrip& strip = strips_[i];
    // Emptied before the checks, so a slot that is skipped below does not keep its former
    // animation.
    strip = TStrip();
    const int a = firstAnimation_ + i;
    if (a >= count) continue;
    const lists::TAnimationIndex& r = anims_.records[a];
    // Animations that cannot be shown stay black: too many frames, data outside the file, a
    // list the master file does not have or cannot open.
    if (r.frameCount < 1 || r.frameCount > kMaxFrames || r.offset < 0 ||
        int64_t{r.offset} + int64_t{r.frameCount} * lists::kFrameBytes > static_cast<int64_t>(data.size()) ||
        r.list < 0 || r.list >= static_cast<int>(table_.lists.size()) || !UnusableName(table_.lists[r.list]).empty()) {
      continue;
    }
    std::vector<uint8_t> bytes(data.begin() + r.offset, data.begin() + r.offset + r.frameCount * lists::kFrameBytes);
    std::vector<lists::TFrame> frames = DecodeColumns(bytes, r.frameCount);
    // The frames are stacked downwards in one bitmap, so StepStrips can show frame f by copying
    // from y = kIconSide * f without reading a file.
    if (!strip.bitmap.Create(lists::kIconSide, lists::kIconSide * r.frameCount)) Fatal("Cannot allocate bitmap", "Error");
    // The icons come from the animation's own list, which need not be the one being edited.
    const std::string& iconFile = table_.lists[r.list].icon;
    plat::DrawContext dc(strip.bitmap);
    for (int f = 0; f < r.frameCount; ++f) {
      if (!ReadIcon(frames[f].index, icon, iconFile)) Fatal("Could not open Iconfile", "RereadAnim");
      dc.Blit(0, lists::kIconSide * f, lists::kIconSide, lists::kIconSide, icon, 0, 0);
    }
    strip.frames = r.frameCount;
  }
}

void CEditor::StepStrips(bool advance) {
  if (!window_ || !plat::IsWindow(window_)) return;
  plat::DrawContext dc(window_);
  const int count = static_cast<int>(anims_.records.size());
  for (int i = 0; i < kStripSlots; ++i) {
    // Slots stand 72 pixels apart: slot 2 starts at x = 152.
    const int x = 8 + 72 * i;
    TStrip& strip = strips_[i];
    if (firstAnimation_ + i >= count) {
      dc.Fill({x, kStripY, x + 66, kStripY + 66}, 0x000000);
      continue;
    }
    if (strip.frames > 0) {
      dc.Blit(x, kStripY, lists::kIconSide, lists::kIconSide, strip.bitmap, 0, lists::kIconSide * strip.frame);
      // Steps after drawing and wraps round: in a strip of 4 frames, frame 3 is followed by 0.
      // Without 'advance' the same frame is drawn again.
      if (advance) strip.frame = (strip.frame + 1) % strip.frames;
    } else {
      dc.Fill({x, kStripY, x + lists::kIconSide, kStripY + lists::kIconSide}, 0x000000);
    }
    dc.Text(x, kStripY, std::to_string(firstAnimation_ + i));
  }
  // Set after a plain redraw too, not only after a step.
  lastStripStep_ = plat::TimeMs();
}

void CEditor::ScrollAnimationStrip(int delta) {
  const int n = StripStep(firstAnimation_, static_cast<int>(anims_.records.size()), delta);
  // No movement, so the costly rebuild from the files is skipped.
  if (n == 0) return;
  firstAnimation_ += n;
  // The strips belong to slots and not to animations, so they must be rebuilt for the new
  // firstAnimation_ before they are drawn.
  RebuildStrips();
  StepStrips(false);
}

}  // namespace tavlina
