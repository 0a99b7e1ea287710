// The first editor's picture-list operations: insert before or after, replace, delete, view and
// bounding box on a picture of the strip, the data and icon files edited byte range by byte range.
#include <cstdint>
#include <cstdio>

#include "core/little_endian.h"
#include "core/replace_set.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tools/tavlina/byte_edit.h"
#include "tools/tavlina/editor.h"

namespace tavlina {
namespace {

// The format must take exactly one int; text beyond 95 characters is cut.
std::string Number(const char* format, int n) {
  char text[96];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace

// Carries out the current operation on picture n. A position equal to the count is accepted only
// for an insert before, which then appends; that is also how an empty list gets its first picture.
// Viewing is allowed on a list that is not editable, the other operations are not.
void CEditor::ListOperation(int n) {
  if (operation_ == kOpNone || operation_ == kOpRunScript || !list_.usable) return;
  const bool grabs = operation_ == kOpInsertBefore || operation_ == kOpInsertAfter || operation_ == kOpReplace;
  if (grabs && !grab_.Exists()) return;
  if (n > list_.count || (n == list_.count && operation_ != kOpInsertBefore)) return;
  if (operation_ != kOpView && !list_.editable) return;
  switch (operation_) {
    case kOpView:
      if (PictureReadable(n)) OpenViewer(n);
      FullRedraw();
      return;
    case kOpBoundingBox:
      if (PictureReadable(n)) OpenBoundingBox(n);
      SaveListState();
      FullRedraw();
      return;
    case kOpInsertBefore: InsertPicture(n); break;
    // Inserting after n is inserting before n + 1, so for the last picture p equals the count.
    case kOpInsertAfter: InsertPicture(n + 1); break;
    case kOpDelete: DeletePicture(n); break;
    case kOpReplace: ReplacePicture(n); break;
    default: return;
  }
  redrawStrip_ = true;
  Paint();
  // The operations change the data and icon files themselves, but records and cubes only in
  // memory, so the list state is saved right after them.
  SaveListState();
}

// Compares the bytes the record calls for with the bytes between its offset and the next. The
// operations use the wanted size as the length to cut or replace, so with a mismatch they would
// take bytes of a neighbour or leave some behind.
bool CEditor::PictureReadable(int i) {
  const lists::TPictureIndex& r = list_.records[i];
  const int64_t wanted = WantedBytes(i);
  if (wanted < 0) {
    char text[96];
    std::snprintf(text, sizeof text, "Picture %d has a size of %d x %d (1 to %d a side)", i, r.xSize, r.ySize,
                  lists::kMaxPictureSide);
    Box(text, "ERROR");
    return false;
  }
  const int64_t stored = StoredBytes(i);
  if (stored != wanted) {
    char text[64];
    std::snprintf(text, sizeof text, "Wanted %lld, got %lld", static_cast<long long>(wanted),
                  static_cast<long long>(stored));
    Box(text, "ERROR");
    return false;
  }
  return true;
}

void CEditor::RenderIcon(plat::PixelMap16& icon) const {
  if (!grab_.Exists()) return;
  plat::DrawContext dc(icon);
  // The whole grab is stretched to the square icon, whatever its proportions. The source rectangle
  // uses grab_.w, so the black padding column of an odd width stays out.
  dc.Stretch({0, 0, lists::kIconSide, lists::kIconSide}, grab_.bitmap, {0, 0, grab_.w, grab_.h});
}

std::vector<uint8_t> CEditor::IconBytes(const plat::PixelMap16& icon) const {
  std::vector<uint8_t> bytes(lists::kIconBytes);
  const uint16_t* bits = icon.Bits();
  // Pixels go out in memory order, bottom row first as the icon file keeps them, with the low byte
  // first on any machine.
  for (int k = 0; k < lists::kIconPixels; ++k) StoreLe16(bytes.data() + 2 * k, bits[k]);
  return bytes;
}

bool CEditor::ReadPictureBytes(int i, std::vector<uint8_t>& bytes) {
  // An unknown size is -1 and becomes an empty buffer here instead of a huge unsigned one.
  bytes.assign(static_cast<size_t>(std::max<int64_t>(WantedBytes(i), 0)), 0);
  FILE* file = plat::OpenFile(list_.names.data, "rb");
  if (!file) return false;
  if (!bytes.empty() && std::fseek(file, list_.records[i].offset, SEEK_SET) == 0) {
    size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    (void)read;  // what the file does not hold stays 0
  }
  std::fclose(file);
  return true;
}

// The data and icon files of a list of one picture written anew (or emptied): both, or neither.
bool CEditor::WriteOnlyPicture(const std::vector<uint8_t>& icon, const std::vector<uint8_t>& data) {
  TReplaceSet files;
  // The icon file is added first and so has number 0, which the FailedFile() test below relies on
  // to choose the message.
  plat::SafeFileWriter& icons = files.Add(list_.names.icon);
  plat::SafeFileWriter& pictures = files.Add(list_.names.data);
  const char* failed = nullptr;
  if (!icons.File() || !icons.Write(icon.data(), icon.size())) {
    failed = "Could not open icon file for writing";
  } else if (!pictures.File() || !pictures.Write(data.data(), data.size())) {
    failed = "Could not open datafile for writing";
  } else if (!files.Commit()) {
    failed = files.FailedFile() == 0 ? "Could not open icon file for writing" : "Could not open datafile for writing";
  }
  if (failed) Box(failed, "Damn");
  return !failed;
}

// Puts the grab in as picture p, from 0 to the count. Data bytes go in first, then the icon, and
// memory changes only after both succeeded, so a failure leaves records and strip as they were.
void CEditor::InsertPicture(int p) {
  plat::PixelMap16 icon(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
  RenderIcon(icon);
  const std::vector<uint8_t> data = grab_.DataBytes();
  const int32_t size = static_cast<int32_t>(data.size());
  lists::TPictureIndex record;
  record.xSize = grab_.w;
  record.ySize = grab_.h;
  record.isComposite = grab_.Composite() ? lists::kKindComposite : lists::kKindNormal;

  if (list_.count == 0) {
    if (!WriteOnlyPicture(IconBytes(icon), data)) return;
    list_.records = {record};
    list_.cubes = {lists::DefaultCube(grab_.w, grab_.h)};
    list_.count = 1;
    icons_[slotMap_[0]] = icon;
    return;
  }
  int64_t offset = 0;
  // The new picture takes over the offset of the one it pushes back. At the end there is none, so
  // the place is worked out from the last picture, whose size must then agree with the file.
  if (p < list_.count) {
    offset = list_.records[p].offset;
  } else {
    if (!PictureReadable(p - 1)) return;
    offset = list_.records[p - 1].offset + WantedBytes(p - 1);
  }
  // Record offsets are 32-bit, so the file may not grow past INT32_MAX. Subtracting in 64 bits
  // keeps the test itself from overflowing.
  if (DataFileSize() > INT32_MAX - int64_t{size} || list_.count >= kMaxPictures) {
    Box("Could not insert into " + list_.names.data, "Error");
    return;
  }
  if (!InsertBytes(nullptr, static_cast<long>(offset), size, data.data(), nullptr, list_.names.data.c_str())) {
    Box("Could not insert into " + list_.names.data, "Error");
    return;
  }
  const std::vector<uint8_t> iconBytes = IconBytes(icon);
  // Icons have a fixed size, so the one of picture p starts at p * 8192: picture 3 at 24576.
  if (!InsertBytes(nullptr, static_cast<long>(p) * lists::kIconBytes, lists::kIconBytes, iconBytes.data(), nullptr,
                   list_.names.icon.c_str())) {
    // Takes the data just inserted out again, so that both files go on holding the same pictures.
    CutBytes(nullptr, static_cast<long>(offset), size, nullptr, list_.names.data.c_str());
    Box("Could not insert into " + list_.names.icon, "Error");
    return;
  }
  // Runs before the new record is inserted, while p is still the old picture. With offsets 0, 200,
  // 500 and 300 bytes inserted at p = 1, the old ones become 500 and 800 and the new record gets
  // 200.
  for (int k = p; k < list_.count; ++k) list_.records[k].offset += size;
  record.offset = static_cast<int32_t>(offset);
  list_.records.insert(list_.records.begin() + p, record);
  list_.cubes.insert(list_.cubes.begin() + p, lists::DefaultCube(grab_.w, grab_.h));
  ++list_.count;

  const int slot = p - firstPicture_;
  if (slot >= 0 && slot < kStripSlots) {
    // Only the indexes in slotMap_ move, not the pixel maps; the icon pushed off the end gives its
    // map to the new one. Inserting at slot 2 turns 0 1 2 ... 9 into 0 1 9 2 ... 8. The copy runs
    // backward because the ranges overlap to the right.
    const int reused = slotMap_[kStripSlots - 1];
    std::copy_backward(slotMap_.begin() + slot, slotMap_.end() - 1, slotMap_.end());
    slotMap_[slot] = reused;
    icons_[reused] = icon;
  } else {
    icons_[kStripSlots] = icon;
  }
}

void CEditor::DeletePicture(int n) {
  // A single picture needs no check, because its files are emptied whole and no byte range is
  // computed from its record.
  if (list_.count > 1 && !PictureReadable(n)) return;
  if ((warnings_ == kWarnDelete || warnings_ == kWarnAll) &&
      Box(Number("About to delete nr. %5d, are you sure ?", n), "Attention", true) != plat::kBoxYes) {
    return;
  }
  if (list_.count == 1) {
    if (!WriteOnlyPicture({}, {})) return;
    list_.records.clear();
    list_.cubes.clear();
  } else {
    // Size and offset are taken while the record still exists; the loop after the erase needs the
    // size too.
    const int64_t size = WantedBytes(n);
    const long offset = list_.records[n].offset;
    plat::PixelMap16 old(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
    // The icon is cut first and kept here. If cutting the data then fails, it can be put back
    // without ever having to hold the picture's data.
    ReadIcon(n, old, list_.names.icon);
    if (!CutBytes(nullptr, static_cast<long>(n) * lists::kIconBytes, lists::kIconBytes, nullptr,
                  list_.names.icon.c_str())) {
      Box("Could not cut from " + list_.names.icon, "Error");
      return;
    }
    if (!CutBytes(nullptr, offset, static_cast<long>(size), nullptr, list_.names.data.c_str())) {
      const std::vector<uint8_t> back = IconBytes(old);
      InsertBytes(nullptr, static_cast<long>(n) * lists::kIconBytes, lists::kIconBytes, back.data(), nullptr,
                  list_.names.icon.c_str());
      Box("Could not cut from " + list_.names.data, "Error");
      return;
    }
    list_.records.erase(list_.records.begin() + n);
    // After the erase, index n is the following picture. Deleting the first of offsets 0, 200, 500
    // leaves 0 and 300.
    for (int k = n; k < static_cast<int>(list_.records.size()); ++k) list_.records[k].offset -= static_cast<int32_t>(size);
    list_.cubes.erase(list_.cubes.begin() + n);
  }
  --list_.count;

  const int slot = n - firstPicture_;
  // The icons below the gap move up and the freed map goes to the last slot; a picture in the last
  // slot has nothing below it to move. Deleting at slot 3 turns 0 ... 9 into 0 1 2 4 ... 9 3.
  if (slot >= 0 && slot < kStripSlots - 1) {
    const int freed = slotMap_[slot];
    std::copy(slotMap_.begin() + slot + 1, slotMap_.end(), slotMap_.begin() + slot);
    slotMap_[kStripSlots - 1] = freed;
  }
  plat::PixelMap16& last = icons_[slotMap_[kStripSlots - 1]];
  // The count is already lowered, so this asks whether a picture is left for the last slot; if so
  // its icon is read from the file, otherwise the slot turns black.
  if (firstPicture_ + kStripSlots - 1 < list_.count) {
    if (!ReadIcon(firstPicture_ + kStripSlots - 1, last, list_.names.icon)) Fatal("Could not open Iconfile", list_.names.icon);
  } else {
    BlankIcon(last);
  }
}

void CEditor::ReplacePicture(int n) {
  if (list_.count > 1 && !PictureReadable(n)) return;
  if ((warnings_ == kWarnReplace || warnings_ == kWarnAll) &&
      Box(Number("About to delete and replace nr. %5d, are you sure ?", n), "Attention", true) != plat::kBoxYes) {
    return;
  }
  plat::PixelMap16 icon(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
  RenderIcon(icon);
  const std::vector<uint8_t> data = grab_.DataBytes();
  lists::TPictureIndex record;
  record.xSize = grab_.w;
  record.ySize = grab_.h;
  record.isComposite = grab_.Composite() ? lists::kKindComposite : lists::kKindNormal;
  const int32_t size = static_cast<int32_t>(data.size());

  if (list_.count == 1) {
    if (!WriteOnlyPicture(IconBytes(icon), data)) return;
    list_.records = {record};
  } else {
    const int64_t old = WantedBytes(n);
    const long offset = list_.records[n].offset;
    // Tests the size the file would have afterwards: without the old bytes, with the new ones.
    if (DataFileSize() - old > INT32_MAX - int64_t{size}) {
      Box("Could not replace in " + list_.names.data, "Error");
      return;
    }
    std::vector<uint8_t> oldData, oldIcon;
    plat::PixelMap16 oldMap(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
    // Old data and old icon are read before anything is written, since the way back after a failed
    // icon write needs the data.
    ReadPictureBytes(n, oldData);
    ReadIcon(n, oldMap, list_.names.icon);
    oldIcon = IconBytes(oldMap);
    if (!ReplaceBytes(nullptr, offset, static_cast<long>(old), data.data(), size, nullptr, list_.names.data.c_str())) {
      Box("Could not replace in " + list_.names.data, "Error");
      return;
    }
    const std::vector<uint8_t> iconBytes = IconBytes(icon);
    if (!ReplaceBytes(nullptr, static_cast<long>(n) * lists::kIconBytes, lists::kIconBytes, iconBytes.data(),
                      lists::kIconBytes, nullptr, list_.names.icon.c_str())) {
      // The range to undo is now as long as the new data, so size is the length replaced and the
      // old bytes go in with their own length.
      ReplaceBytes(nullptr, offset, size, oldData.data(), static_cast<long>(oldData.size()), nullptr,
                   list_.names.data.c_str());
      Box("Could not replace in " + list_.names.icon, "Error");
      return;
    }
    // May be negative: 300 bytes replaced by 200 move the later pictures back by 100. The
    // picture's own offset does not change.
    const int32_t delta = static_cast<int32_t>(size - old);
    for (int k = n + 1; k < list_.count; ++k) list_.records[k].offset += delta;
    record.offset = static_cast<int32_t>(offset);
    list_.records[n] = record;
  }
  // The old cube belonged to the old picture, so it is replaced by the default for the new size.
  // With one picture in the list, n is 0.
  list_.cubes[n] = lists::DefaultCube(grab_.w, grab_.h);
  const int slot = n - firstPicture_;
  if (slot >= 0 && slot < kStripSlots) icons_[slotMap_[slot]] = icon;
}

}  // namespace tavlina
