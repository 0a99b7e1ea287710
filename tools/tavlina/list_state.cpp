// The first editor's lists: the master file, the current list's records in memory, the animation
// pair's records, the icon strip, the list state written back, and the file-names dialog.
#include <cstdio>

#include "core/little_endian.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/menus/menu.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"
#include "tools/tavlina/resources.h"

namespace tavlina {
namespace {

// The size of a file, 0 when it is missing; -1 when it exists but cannot be opened.
long FileBytes(const std::string& name) {
  // Tells a missing file from one that cannot be opened: LoadAnimationPair takes 0 as an empty
  // list but ends with an error on -1.
  if (!plat::FileExists(name)) return 0;
  FILE* file = plat::OpenFile(name, "rb");
  if (!file) return -1;
  long size = plat::FileSize(file);
  std::fclose(file);
  return size;
}

// The first 'count' records of 'size' bytes of a file; those the file does not hold are 0.
// Gives how many it held.
int ReadRecords(const std::string& name, int count, int size, std::vector<uint8_t>& bytes) {
  // The buffer gets its full size before the file is opened, so callers can decode 'count' records
  // even when this gives 0.
  bytes.assign(static_cast<size_t>(count) * size, 0);
  FILE* file = plat::OpenFile(name, "rb");
  if (!file) return 0;
  size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  // Only whole records count: with a size of 10, a file of 25 bytes gives 2, although the 5 bytes
  // left over do stand in the third record of the buffer.
  return static_cast<int>(read / size);
}

bool WriteRecords(const std::string& name, const std::vector<uint8_t>& bytes) {
  return plat::WriteWholeFile(name, bytes.data(), bytes.size());
}

// The master file puts one word on a line without quoting, five words to a list, so a line break
// within a name would be read as two words and shift all that follow.
bool HoldsBlank(const std::string& word) { return word.find_first_of(" \t\r\n\v\f") != std::string::npos; }

// The editor whose file-names dialog is open. FileNamesProc is handed no editor, so
// FileNamesDialog sets this just for the time of the DialogBox call.
CEditor* gDialogEditor = nullptr;

}  // namespace

// Returns only when the table holds at least one list. The failing cases have no break: the switch
// counts on Fatal not coming back.
void CEditor::ReadMasterFileOrEnd() {
  std::string longWord;
  switch (ReadMasterFile(table_, longWord)) {
    case TMasterRead::Ok: return;
    case TMasterRead::NoFile: Fatal("Cannot open master file", "Serious error");
    case TMasterRead::LongWord: Fatal("Master file word too long: " + longWord, "Serious error");
    case TMasterRead::Empty: Fatal("Master file is empty (need at least 1 list)", "Error");
  }
}

// Command numbers follow the position in the table, so list 3 is command 10003. The radio range
// covers all 16 possible numbers, whatever the count of lists, and the mark goes to the list now
// loaded.
void CEditor::BuildListMenu() {
  plat::Menu popup = plat::SubMenu(plat::WindowMenu(window_), 4);
  plat::RemoveAllMenuItems(popup);
  for (int n = 0; n < static_cast<int>(table_.lists.size()); ++n) plat::AppendMenuItem(popup, kCmdList + n, table_.lists[n].name);
  plat::CheckMenuRadio(plat::WindowMenu(window_), kCmdList, kCmdList + kMaxLists - 1, kCmdList + list_.number);
}

void CEditor::LoadAnimationPair() {
  // Starting from a fresh pair drops the records of the previous load, so nothing old is written
  // back if the file has shrunk or is gone.
  anims_ = TAnimationPair();
  const long size = FileBytes(kAnimIndexName);
  if (size < 0) Fatal("Could not open animidxfile", kAnimIndexName);
  const long count = size / lists::kIndexRecordBytes;
  if (count > kMaxAnimations) {
    Box("anim.idx holds " + std::to_string(count) + " animations, more than 32768: they are not loaded", "Error");
    // With 'usable' off, SaveListState leaves anim.idx alone; otherwise the empty record vector
    // would be written over the file that was too large to load.
    anims_.usable = false;
    return;
  }
  std::vector<uint8_t> bytes;
  ReadRecords(kAnimIndexName, static_cast<int>(count), lists::kIndexRecordBytes, bytes);
  anims_.records.resize(static_cast<size_t>(count));
  for (long k = 0; k < count; ++k) {
    lists::DecodeAnimationIndex(bytes.data() + k * lists::kIndexRecordBytes, anims_.records[static_cast<size_t>(k)]);
  }
}

// Replaces the list in memory without saving it: call SaveListState first if changes are to be
// kept. The icon strip is not filled here either; that takes a call to ReadFirstIcons afterwards.
// A number outside the table leaves the present list as it is.
void CEditor::LoadList(int n) {
  if (n < 0 || n >= static_cast<int>(table_.lists.size())) return;
  // Reset before any check, so that each early return below leaves a list without records rather
  // than a mixture of the old and the new one.
  list_ = TCurrentList();
  list_.number = n;
  list_.names = table_.lists[static_cast<size_t>(n)];
  // Set even if the list turns out unusable: SaveListState may still have to write the animation
  // pair, which is loaded on its own.
  listLoaded_ = true;
  firstPicture_ = 0;
  LoadAnimationPair();

  const std::string bad = UnusableName(list_.names);
  if (!bad.empty()) {
    Box("List \"" + list_.names.name + "\" is not opened: its file name " + bad +
            " is missing or lies outside the folder",
        "Error");
    return;
  }
  // The icon file alone decides how many pictures the list has. A missing, unopenable or empty one
  // gives 0, and an incomplete icon at the end is not counted.
  const long icons = FileBytes(list_.names.icon);
  const long count = icons > 0 ? icons / lists::kIconBytes : 0;
  if (count > kMaxPictures) {
    Box("List \"" + list_.names.name + "\" holds " + std::to_string(count) +
            " pictures, more than 65536: it is not loaded",
        "Error");
    return;
  }
  list_.usable = true;
  list_.count = static_cast<int>(count);

  std::vector<uint8_t> bytes;
  // Both reads ask for exactly list_.count records, so the index and cube vectors always match the
  // icons in length, and the zeros ReadRecords fills in are decoded like any other record.
  const int indexHeld = ReadRecords(list_.names.index, list_.count, lists::kIndexRecordBytes, bytes);
  list_.records.resize(static_cast<size_t>(list_.count));
  for (int k = 0; k < list_.count; ++k) lists::DecodePictureIndex(bytes.data() + k * lists::kIndexRecordBytes, list_.records[k]);
  const int cubesHeld = ReadRecords(list_.names.cube, list_.count, lists::kCubeBytes, bytes);
  list_.cubes.resize(static_cast<size_t>(list_.count));
  for (int k = 0; k < list_.count; ++k) lists::DecodeCube(bytes.data() + k * lists::kCubeBytes, list_.cubes[k]);

  // Files with more records than the icons: the list is shown but never written, so that
  // nothing of them is lost. Fewer records: the missing ones are 0.
  const long indexRecords = FileBytes(list_.names.index) / lists::kIndexRecordBytes;
  const long cubeRecords = FileBytes(list_.names.cube) / lists::kCubeBytes;
  // Saving writes list_.count records, so with 10 icons and 12 cubes the last two cubes would be
  // cut off. Turning 'editable' off prevents that.
  if (indexRecords > count || cubeRecords > count) {
    list_.editable = false;
    Box("The files of list \"" + list_.names.name + "\" disagree (" + std::to_string(count) + " icons, " +
            std::to_string(indexRecords) + " index records, " + std::to_string(cubeRecords) +
            " cubes): it is shown but not changed",
        "Warning");
    return;
  }
  list_.editable = true;
  // Too few records is only a warning, and the list stays editable: the next SaveListState writes
  // both files at full length, with the zero records included.
  for (auto [held, name] : {std::pair{indexHeld, &list_.names.index}, std::pair{cubesHeld, &list_.names.cube}}) {
    if (held < list_.count) {
      Box(*name + " holds " + std::to_string(held) + " of the list's " + std::to_string(list_.count) +
              " records: the others are taken as 0",
          "Warning");
    }
  }
}

// Gives false only when the icon file cannot be opened, and the icon is then black. A negative
// picture number or a failed seek also gives black, but counts as success.
bool CEditor::ReadIcon(int picture, plat::PixelMap16& icon, const std::string& iconFile) {
  BlankIcon(icon);
  FILE* file = plat::OpenFile(iconFile, "rb");
  if (!file) return false;
  uint8_t bytes[lists::kIconBytes] = {};
  if (picture >= 0 && std::fseek(file, static_cast<long>(picture) * lists::kIconBytes, SEEK_SET) == 0) {
    size_t read = std::fread(bytes, 1, sizeof bytes, file);
    (void)read;  // a short icon shows black where the file ends
  }
  std::fclose(file);
  uint16_t* bits = icon.Bits();
  // Pixels are stored low byte first: the bytes 0x34 0x12 become 0x1234 on any machine.
  for (int k = 0; k < lists::kIconPixels; ++k) bits[k] = LoadLe16(bytes + 2 * k);
  return true;
}

void CEditor::BlankIcon(plat::PixelMap16& icon) {
  std::fill(icon.Bits(), icon.Bits() + lists::kIconPixels, uint16_t{0});
}

void CEditor::ReadFirstIcons() {
  // slotMap_ tells which icon bitmap stands at each place of the strip. A full reload puts it back
  // in plain order, undoing the rotation left by ScrollStrip.
  for (int k = 0; k < kStripSlots; ++k) slotMap_[k] = k;
  for (int k = 0; k < kStripSlots; ++k) {
    const int picture = firstPicture_ + k;
    if (picture < list_.count) {
      if (!ReadIcon(picture, icons_[k], list_.names.icon)) list_.count = 0;
    } else {
      BlankIcon(icons_[k]);
    }
  }
  redrawStrip_ = true;
}

// Writes the index, the animation records and the cubes from memory; icons and picture data are
// not touched. 'saving_' turns a call made during a save into a no-op.
void CEditor::SaveListState() {
  if (!listLoaded_ || saving_) return;
  saving_ = true;
  // An unusable list has no records in memory, and writing it would empty its files. The animation
  // pair has its own flag, so it is saved even when the list is not.
  if (list_.usable && list_.editable) {
    std::vector<uint8_t> bytes(static_cast<size_t>(list_.count) * lists::kIndexRecordBytes);
    for (int k = 0; k < list_.count; ++k) lists::EncodePictureIndex(list_.records[k], bytes.data() + k * lists::kIndexRecordBytes);
    if (!WriteRecords(list_.names.index, bytes)) Fatal("Cannot open index file for writing", "Error");
  }
  if (anims_.usable) {
    std::vector<uint8_t> bytes(anims_.records.size() * lists::kIndexRecordBytes);
    for (size_t k = 0; k < anims_.records.size(); ++k) {
      lists::EncodeAnimationIndex(anims_.records[k], bytes.data() + k * lists::kIndexRecordBytes);
    }
    if (!WriteRecords(kAnimIndexName, bytes)) Fatal("Cannot open animidxfile for writing", kAnimIndexName);
  }
  if (list_.usable && list_.editable) {
    std::vector<uint8_t> bytes(static_cast<size_t>(list_.count) * lists::kCubeBytes);
    for (int k = 0; k < list_.count; ++k) lists::EncodeCube(list_.cubes[k], bytes.data() + k * lists::kCubeBytes);
    if (!WriteRecords(list_.names.cube, bytes)) Fatal("Cannot open cube file for writing", "Error");
  }
  saving_ = false;
}

long CEditor::DataFileSize() const {
  long size = FileBytes(list_.names.data);
  return size < 0 ? 0 : size;
}

// The size in the data file that the record's sides call for, or -1 if the number or a side is out
// of range. A normal picture of 100 by 50 wants 10000 bytes, one of another kind 20000. The
// product is 64-bit from its first factor on.
int64_t CEditor::WantedBytes(int i) const {
  if (i < 0 || i >= list_.count) return -1;
  const lists::TPictureIndex& r = list_.records[i];
  if (r.xSize < 1 || r.ySize < 1 || r.xSize > lists::kMaxPictureSide || r.ySize > lists::kMaxPictureSide) return -1;
  return int64_t{r.xSize} * r.ySize * (r.isComposite == lists::kKindNormal ? 2 : 4);
}

int64_t CEditor::StoredBytes(int i) const {
  if (i < 0 || i >= list_.count) return -1;
  // No length is stored, so a picture reaches to the offset of the next one, and the last to the
  // end of the data file. With offsets 0 and 10000 in a file of 30000 bytes, picture 0 has 10000
  // and picture 1 has 20000.
  const int64_t end = i + 1 < list_.count ? list_.records[i + 1].offset : DataFileSize();
  return end - list_.records[i].offset;
}

// Cuts a scroll down to what the list allows. With 5 pictures more than slots and 'first' at 2, a
// delta of 10 gives 3; back from 'first' 3, a delta of -10 gives -3. A list that fits in the strip
// never moves forward.
int StripStep(int first, int count, int delta) {
  if (delta > 0) return count <= kStripSlots ? 0 : std::max(0, std::min(delta, count - kStripSlots - first));
  return std::max(delta, -first);
}

void CEditor::ScrollStrip(int delta) {
  int n = StripStep(firstPicture_, list_.count, delta);
  if (n == 0) return;
  // When no icon stays in view there is nothing to reuse, so the whole strip is read again.
  if (n >= kStripSlots || n <= -kStripSlots) {
    firstPicture_ += n;
    ReadFirstIcons();
  } else {
    for (; n > 0; --n) {
      // One step reads one icon: the bitmap that leaves at the left is filled anew and comes back
      // at the right, and just the map entries move. Three slots 0 1 2 become 1 2 0.
      const int freed = slotMap_[0];
      std::copy(slotMap_.begin() + 1, slotMap_.end(), slotMap_.begin());
      slotMap_[kStripSlots - 1] = freed;
      ++firstPicture_;
      // StripStep has limited n, so this picture number is still below list_.count.
      ReadIcon(firstPicture_ + kStripSlots - 1, icons_[freed], list_.names.icon);
    }
    for (; n < 0; ++n) {
      const int freed = slotMap_[kStripSlots - 1];
      // The entries move up by one within the same array, so the copy has to run from the end; a
      // forward copy would spread the first entry over all of them.
      std::copy_backward(slotMap_.begin(), slotMap_.end() - 1, slotMap_.end());
      slotMap_[0] = freed;
      --firstPicture_;
      ReadIcon(firstPicture_, icons_[freed], list_.names.icon);
    }
  }
  redrawStrip_ = true;
  Paint();
}

// --- the file-names dialog

void CEditor::FileNamesDialog() {
  // Saved first, because LoadList(0) below throws away the records in memory.
  SaveListState();
  // An empty table gives -1 here and then 0 on the next line; ShowFileNames adds the entry that 0
  // refers to.
  if (dialogList_ >= static_cast<int>(table_.lists.size())) dialogList_ = static_cast<int>(table_.lists.size()) - 1;
  if (dialogList_ < 0) dialogList_ = 0;
  gDialogEditor = this;
  plat::DialogBox(FileNamesTemplate(), window_, FileNamesProc);
  gDialogEditor = nullptr;
  while (!table_.lists.empty() && table_.lists.back().name.empty()) table_.lists.pop_back();
  if (table_.lists.empty()) Fatal("There should be at least one list.", "Error");
  BuildListMenu();
  // The names of any list may have changed in the dialog, so the editor starts again from list 0.
  // BuildListMenu has marked the old list number, which is why the radio mark is set once more
  // below.
  LoadList(0);
  ReadFirstIcons();
  plat::CheckMenuRadio(plat::WindowMenu(window_), kCmdList, kCmdList + kMaxLists - 1, kCmdList);
  SaveListState();
  FullRedraw();
}

void CEditor::ShowFileNames(plat::Window dialog) {
  // dialogList_ has to lie within the table: FileNamesDialog clamps it, and the Next button adds
  // an entry before stepping onto a new one.
  if (table_.lists.empty()) table_.lists.emplace_back();
  const lists::TPictureListNames& l = table_.lists[static_cast<size_t>(dialogList_)];
  plat::SetItemText(dialog, kIdListName, l.name);
  plat::SetItemText(dialog, kIdDataName, l.data);
  plat::SetItemText(dialog, kIdIndexName, l.index);
  plat::SetItemText(dialog, kIdIconName, l.icon);
  plat::SetItemText(dialog, kIdCubeName, l.cube);
}

// Stores the five fields only after every one has passed, so a refused entry leaves the table
// unchanged. Empty names are let through, since a new list may be filled in bit by bit.
bool CEditor::TakeFileNames(plat::Window dialog) {
  lists::TPictureListNames l;
  const int ids[5] = {kIdListName, kIdDataName, kIdIndexName, kIdIconName, kIdCubeName};
  std::string* words[5] = {&l.name, &l.data, &l.index, &l.icon, &l.cube};
  for (int k = 0; k < 5; ++k) {
    *words[k] = plat::ItemText(dialog, ids[k], kWordTooLong - 1);
    if (HoldsBlank(*words[k])) {
      plat::ShowMessageBox(dialog, "A list name or file name holds no blanks: \"" + *words[k] + "\"", "Error");
      return false;
    }
    // Field 0 is the list's name, not a path, so the folder check skips it.
    if (k > 0 && !words[k]->empty() && !plat::IsConfinedName(*words[k])) {
      plat::ShowMessageBox(dialog, "The file name " + *words[k] + " lies outside the folder", "Error");
      return false;
    }
  }
  table_.lists[static_cast<size_t>(dialogList_)] = l;
  return true;
}

plat::LResult CEditor::FileNamesProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  CEditor* e = gDialogEditor;
  if (!e) return 0;
  if (message == plat::kMsgInitDialog) {
    for (int id : {kIdListName, kIdDataName, kIdIndexName, kIdIconName, kIdCubeName}) {
      // At most 99 characters, because the master file is refused on reading if any word has 100
      // or more.
      plat::SetItemLimit(dialog, id, kWordTooLong - 1);
    }
    e->ShowFileNames(dialog);
    return 1;
  }
  if (message != plat::kMsgCommand) return 0;
  const int id = plat::LowWord(static_cast<plat::LParam>(wParam));
  if (id == kIdCancel) {
    plat::EndDialog(dialog, kIdCancel);
    return 1;
  }
  if (id != kIdOk && id != kIdPrevious && id != kIdNext && id != kIdSave) return 0;
  // Previous, Next, Save and OK first store the fields shown, and do nothing more if these are
  // refused. Cancel has returned before this, so it drops the shown fields but not entries stored
  // by earlier buttons.
  if (!e->TakeFileNames(dialog)) return 1;
  const int count = static_cast<int>(e->table_.lists.size());
  switch (id) {
    case kIdOk: plat::EndDialog(dialog, kIdOk); break;
    case kIdPrevious:
      if (e->dialogList_ > 0) --e->dialogList_;
      e->ShowFileNames(dialog);
      break;
    case kIdNext:
      if (e->dialogList_ + 1 < kMaxLists) {
        ++e->dialogList_;
        // Stepping past the last list adds a blank one, up to index 15. Blank lists left at the
        // end are removed when the dialog closes.
        if (e->dialogList_ == count) e->table_.lists.emplace_back();
      }
      e->ShowFileNames(dialog);
      break;
    case kIdSave: {
      for (const lists::TPictureListNames& l : e->table_.lists) {
        // Stops at the first list without a name, as MasterFileText does, so the check covers
        // exactly the shown lists that get written.
        if (l.name.empty()) break;
        if (l.data.empty() || l.index.empty() || l.icon.empty() || l.cube.empty()) {
          plat::ShowMessageBox(dialog, "List \"" + l.name + "\" has an empty file name: the master file is not written",
                               "Error");
          return 1;
        }
      }
      if (!WriteMasterFile(e->table_)) e->Fatal("Cannot write to master file", "Serious error");
      break;
    }
  }
  return 1;
}

}  // namespace tavlina
