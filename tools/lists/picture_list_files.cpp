// The four files of a picture list: opening with recovery and count check, reads, edits in step.
#include "tools/lists/picture_list_files.h"

#include <cstring>

namespace lists {

TPictureListFiles::TPictureListFiles(const TPictureListNames& names)
    : names_(names),
      pictures_(names.data, names.index, kIndexRecordBytes, kPictureOffsetField),
      icons_(names.icon, kIconBytes),
      cubes_(names.cube, kCubeBytes) {}

std::vector<std::string> TPictureListFiles::FileOrder() const {
  return {names_.index, names_.data, names_.icon, names_.cube};
}

TListState TPictureListFiles::Open() {
  failedName_.clear();
  // Tested before anything else, so neither the recovery nor the opening touches a file outside
  // the working folder.
  if (!names_.confined) return state_ = TListState::Outside;
  // Runs before the lists are opened, so that they open the files as the recovery leaves them.
  recovery_ = RecoverReplaceSet(FileOrder());
  if (pictures_.Open() != 0) {
    failedName_ = names_.data + " or " + names_.index;
    return state_ = TListState::CannotOpen;
  }
  if (!icons_.Open()) {
    failedName_ = names_.icon;
    return state_ = TListState::CannotOpen;
  }
  if (!cubes_.Open()) {
    failedName_ = names_.cube;
    return state_ = TListState::CannotOpen;
  }
  CheckCounts();
  return state_;
}

void TPictureListFiles::CheckCounts() {
  if (!pictures_.IsOpen() || !icons_.IsOpen() || !cubes_.IsOpen()) {
    state_ = TListState::CannotOpen;
    return;
  }
  int count = pictures_.Count();
  // Record i of each file belongs to the same picture, which holds only while the counts agree.
  // With 12 pictures, 12 icons and 11 cubes the list can be viewed, but an edit could not keep the
  // files in step.
  state_ = count == icons_.Count() && count == cubes_.Count() ? TListState::Usable : TListState::ViewOnly;
}

int TPictureListFiles::Count() { return Readable() ? pictures_.Count() : 0; }

int TPictureListFiles::ReadIndexRecord(int i, TPictureIndex& record) {
  if (!Readable() || i < 0 || i >= pictures_.Count()) return -1;
  uint8_t bytes[kIndexRecordBytes];
  if (int result = pictures_.ReadIndex(i, bytes)) return result;
  DecodePictureIndex(bytes, record);
  return 0;
}

int TPictureListFiles::WriteIndexRecord(int i, const TPictureIndex& record) {
  if (!Editable()) return kListNotEditable;
  if (i < 0 || i >= pictures_.Count()) return -1;
  uint8_t bytes[kIndexRecordBytes];
  EncodePictureIndex(record, bytes);
  return pictures_.WriteIndex(i, bytes);
}

int TPictureListFiles::ReadCube(int i, TCube& cube) {
  uint8_t bytes[kCubeBytes];
  if (!Readable()) return -1;
  // The range of i is left to ReadInto, because in a view-only list the cubes may be fewer than
  // the pictures. On failure the caller's cube is unchanged.
  int result = cubes_.ReadInto(i, bytes);
  if (result < 0) return result;
  DecodeCube(bytes, cube);
  return 0;
}

int TPictureListFiles::WriteCube(int i, const TCube& cube) {
  if (!Editable()) return kListNotEditable;
  if (i < 0 || i >= cubes_.Count()) return -1;
  uint8_t bytes[kCubeBytes];
  EncodeCube(cube, bytes);
  return cubes_.Write(i, bytes, kCubeBytes, nullptr);
}

// Both records are overwritten in place (they change no count and no offset); should the
// index record fail, the old cube goes back.
int TPictureListFiles::WriteCubeAndRecord(int i, const TCube& cube, const TPictureIndex& record) {
  if (!Editable()) return kListNotEditable;
  TPictureIndex stored;
  TCube oldCube;
  if (int result = ReadIndexRecord(i, stored)) return result;
  // Both old records are read before anything is written: the cube is needed for going back and
  // the index record for its offset.
  if (int result = ReadCube(i, oldCube)) return result;
  if (int result = WriteCube(i, cube)) return result;
  TPictureIndex changed = record;
  // The caller's offset is ignored. The picture's data does not move here, so the record must go
  // on pointing at it.
  changed.offset = stored.offset;
  int result = WriteIndexRecord(i, changed);
  if (result != 0) WriteCube(i, oldCube);
  return result;
}

int TPictureListFiles::ReadIcon(int i, uint8_t* icon) {
  // Cleared before any check, so the caller gets a black icon on failure too. The buffer must hold
  // kIconBytes.
  std::memset(icon, 0, kIconBytes);
  if (!Readable() || i < 0) return -1;
  // A view-only list can have fewer icons than pictures. The black icon then counts as a success.
  if (i >= icons_.Count()) return 0;
  int result = icons_.ReadInto(i, icon);
  // A failed read may have filled part of the buffer, so it is cleared again.
  if (result < 0) std::memset(icon, 0, kIconBytes);
  return result < 0 ? result : 0;
}

int TPictureListFiles::ReadPicture(int i, TPictureIndex& record, std::vector<uint8_t>& data, int64_t& wanted) {
  data.clear();
  wanted = 0;
  if (!Readable() || i < 0 || i >= pictures_.Count()) return -1;
  uint8_t bytes[kIndexRecordBytes];
  int got = pictures_.Read(i, data, bytes);
  if (got < 0) return got;
  DecodePictureIndex(bytes, record);
  wanted = record.DataBytes();
  // The record is already filled in at this point, so the caller can still show its sizes and
  // kind.
  if (wanted < 0) {
    data.clear();
    return kPictureUnreadable;
  }
  // Makes the data exactly as long as the record demands. A 64 x 64 picture of kind 0 wants 8192
  // bytes: if 8000 were read, 192 zeros follow, and surplus bytes are cut off. The result stays
  // the one Read gave, beside the wanted size.
  data.resize(static_cast<size_t>(wanted), 0);
  return got;
}

// Common end of every insert, replace and delete. The new files are committed together only if
// every list was prepared; otherwise all are abandoned.
int TPictureListFiles::Edit(int prepared, TReplaceSet& files) {
  bool committed = prepared == 0 && files.Commit();
  if (prepared != 0) files.Abandon();
  // All three lists must finish, after a failure as well, before the counts are compared and the
  // state is set anew.
  int finished = pictures_.FinishEdit(committed);
  int icons = icons_.FinishEdit(committed);
  int cubes = cubes_.FinishEdit(committed);
  CheckCounts();
  // The earliest failure wins: preparing, then the commit (-6), then the first list that did not
  // finish.
  if (prepared != 0) return prepared;
  if (!committed) return -6;
  return finished != 0 ? finished : icons != 0 ? icons : cubes;
}

int TPictureListFiles::Insert(int i, TNewPicture& picture) { return Put(i, picture, false); }

int TPictureListFiles::Replace(int i, TNewPicture& picture) { return Put(i, picture, true); }

int TPictureListFiles::Put(int i, TNewPicture& picture, bool replace) {
  if (!Editable()) return kListNotEditable;
  // i may equal the count, which lets an insert go behind the last picture.
  if (i < 0 || i > pictures_.Count() || picture.icon.size() != static_cast<size_t>(kIconBytes)) return -1;
  uint8_t record[kIndexRecordBytes];
  EncodePictureIndex(picture.record, record);
  uint8_t cube[kCubeBytes];
  EncodeCube(picture.cube, cube);
  const int size = static_cast<int>(picture.data.size());
  TReplaceSet files;
  std::array<CRecordList*, 3> lists{&pictures_, &icons_, &cubes_};
  std::array<const void*, 3> bytes{picture.data.data(), picture.icon.data(), cube};
  std::array<int, 3> sizes{size, kIconBytes, kCubeBytes};
  int prepared = 0;
  for (size_t k = 0; k < lists.size() && prepared == 0; ++k) {
    // Only the pictures have an index file. The record is passed as writable bytes, so the
    // preparation can change it.
    void* indexRecord = k == 0 ? record : nullptr;
    prepared = replace ? lists[k]->PrepareReplace(i, bytes[k], sizes[k], indexRecord, files)
                       : lists[k]->PrepareInsert(i, bytes[k], sizes[k], indexRecord, files);
  }
  int result = Edit(prepared, files);
  // Reads the record back as the edit left it. After a failure the caller's record keeps its old
  // values.
  if (result == 0) DecodePictureIndex(record, picture.record);
  return result;
}

int TPictureListFiles::Delete(int i, int n) {
  if (!Editable()) return kListNotEditable;
  // Written as a subtraction because i + n could overflow for a large n. With 10 pictures and i =
  // 8, n may be 1 or 2.
  if (i < 0 || n <= 0 || i >= pictures_.Count() || n > pictures_.Count() - i) return -1;
  TReplaceSet files;
  int prepared = pictures_.PrepareDelete(i, n, files);
  if (prepared == 0) prepared = icons_.PrepareDelete(i, n, files);
  if (prepared == 0) prepared = cubes_.PrepareDelete(i, n, files);
  return Edit(prepared, files);
}

}  // namespace lists
