// The raw and indexed record files of the lists: reads, single edits and prepared edits.
#include "tools/lists/record_list.h"

#include <algorithm>

#include "core/bin_chunk.h"
#include "core/replace_set.h"
#include "platform/files.h"

namespace lists {

// Stores a list's records in one of two ways: a flat file where record i starts at i *
// recordSize_, or an indexed pair whose work is handed to TIndexedFile. A raw edit that moves
// bytes is prepared as a new version in a TReplaceSet, committed by the set, then ended by
// FinishEdit, which reopens the file. Overwrites and appends go straight through the open handle
// instead. Between a successful Prepare call and FinishEdit, pending_ makes a raw list refuse
// writes and further Prepare calls, so FinishEdit must follow whether or not the commit worked.
CRawList::CRawList(std::string name, int recordSize) : name_(std::move(name)), recordSize_(recordSize) {}

CRawList::~CRawList() {
  if (file_) std::fclose(file_);
}

bool CRawList::Open() {
  if (file_) std::fclose(file_);
  // A record size of 0 or less opens nothing, which also keeps the division below from dividing by
  // zero.
  file_ = recordSize_ > 0 ? plat::OpenFile(name_, "rb+") : nullptr;
  size_ = file_ ? plat::FileSize(file_) : 0;
  if (size_ < 0) {
    std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
  }
  count_ = file_ ? static_cast<int>(size_ / recordSize_) : 0;
  return file_ != nullptr;
}

int CRawList::Write(int i, const void* data, int size, void*) {
  // i == count_ passes, as an append. A pending edit refuses the write because the prepared copy
  // would not contain it.
  if (!file_ || !data || size != recordSize_ || i < 0 || i > count_ || pending_) return -1;
  const long at = static_cast<long>(i) * recordSize_;
  if (std::fseek(file_, at, SEEK_SET) != 0) return -2;
  // The flush makes a failed write show here, before count_ and size_ move.
  if (std::fwrite(data, 1, static_cast<size_t>(size), file_) != static_cast<size_t>(size) ||
      std::fflush(file_) != 0) {
    return -3;
  }
  if (i == count_) {
    ++count_;
    // An append starts at the last whole record's end: with 20-byte records in a 50-byte file it
    // writes at 40, over the partial tail, and size_ becomes 60.
    size_ = std::max(size_, at + recordSize_);
  }
  return 0;
}

int CRawList::ReadInto(int i, void* buffer) {
  if (!file_ || !buffer || i < 0 || i >= count_) return -1;
  if (std::fseek(file_, static_cast<long>(i) * recordSize_, SEEK_SET) != 0) return -2;
  if (std::fread(buffer, 1, static_cast<size_t>(recordSize_), file_) != static_cast<size_t>(recordSize_)) return -3;
  return recordSize_;
}

int CRawList::Read(int i, std::vector<uint8_t>& data, void*) {
  // The buffer must have its full size before ReadInto fills it; a negative record size would turn
  // into a huge size_t, hence the test.
  data.assign(static_cast<size_t>(recordSize_ > 0 ? recordSize_ : 0), 0);
  int result = ReadInto(i, data.data());
  if (result < 0) data.clear();
  return result;
}

// Writes a copy of the file in which 'length' bytes at 'start' give way to 'size' bytes of data:
// length 0 inserts, size 0 deletes. On -4 pending_ stays false and the open handle is untouched.
int CRawList::PrepareCopy(long start, long length, const void* data, int size, TReplaceSet& files) {
  plat::SafeFileWriter& out = files.Add(name_);
  if (!BinChunk().CopyEdited(file_, size_, start, length, data, size, out)) return -4;
  pending_ = true;
  return 0;
}

int CRawList::PrepareInsert(int i, const void* data, int size, void*, TReplaceSet& files) {
  if (!file_ || !data || size != recordSize_ || i < 0 || i > count_ || pending_) return -1;
  return PrepareCopy(static_cast<long>(i) * recordSize_, 0, data, size, files);
}

int CRawList::PrepareReplace(int i, const void* data, int size, void*, TReplaceSet& files) {
  if (!file_ || !data || size != recordSize_ || i < 0 || i > count_ || pending_) return -1;
  // At i == count_ there is nothing to drop, so the replace becomes an append.
  long length = i < count_ ? recordSize_ : 0;
  return PrepareCopy(static_cast<long>(i) * recordSize_, length, data, size, files);
}

int CRawList::PrepareDelete(int i, int n, TReplaceSet& files) {
  // Comparing n with count_ - i avoids the overflow that i + n could have. With 20-byte records, i
  // = 2 and n = 3 drop 60 bytes from byte 40.
  if (!file_ || i < 0 || n <= 0 || i >= count_ || n > count_ - i || pending_) return -1;
  return PrepareCopy(static_cast<long>(i) * recordSize_, static_cast<long>(n) * recordSize_, nullptr, 0, files);
}

// Reopens after a failed commit too, so the argument is not needed; Open also works out size_ and
// count_ again.
int CRawList::FinishEdit(bool) {
  if (!pending_) return 0;
  pending_ = false;
  // The name may lead to a new file: the handle follows it.
  return Open() ? 0 : -5;
}

// A failed Prepare returns before the commit. After a failed commit FinishEdit still runs to clear
// pending_, but the result is -6 even if the reopening worked.
int CRawList::Commit(int prepared, TReplaceSet& files) {
  if (prepared != 0) return prepared;
  bool committed = files.Commit();
  int finished = FinishEdit(committed);
  return committed ? finished : -6;
}

int CRawList::Insert(int i, const void* data, int size, void* record) {
  // An append moves no bytes, so it skips the copy of the whole file.
  if (i == count_) return Write(i, data, size, record);
  TReplaceSet files;
  return Commit(PrepareInsert(i, data, size, record, files), files);
}

int CRawList::Delete(int i) {
  TReplaceSet files;
  return Commit(PrepareDelete(i, 1, files), files);
}

CIndexedList::CIndexedList(const std::string& dataName, const std::string& indexName, int recordSize,
                           int offsetField)
    : file_(dataName.c_str(), indexName.c_str(), recordSize, offsetField, 1) {}

int CIndexedList::Open() {
  int result = file_.Open("rb+");
  open_ = result == 0;
  return result;
}

int CIndexedList::Write(int i, const void* data, int size, void* record) {
  if (!open_ || i < 0 || i > Count()) return -1;
  return file_.WriteRecord(i, record, data, size);
}

int CIndexedList::Read(int i, std::vector<uint8_t>& data, void* record) {
  data.clear();
  // Gives empty data and 0 here, where the raw list returns -1.
  if (!open_ || i < 0 || i >= Count()) return 0;
  return file_.ReadRecord(i, record, data);
}

int CIndexedList::Insert(int i, const void* data, int size, void* record) {
  if (!open_ || i < 0 || i > Count()) return -1;
  return file_.InsertEntry(i, record, data, size);
}

int CIndexedList::Delete(int i) {
  if (!open_ || i < 0 || i >= Count()) return -1;
  return file_.RemoveEntry(i);
}

int CIndexedList::PrepareInsert(int i, const void* data, int size, void* record, TReplaceSet& files) {
  if (!open_ || i < 0 || i > Count()) return -1;
  return file_.PrepareInsertEntry(i, record, data, size, files);
}

int CIndexedList::PrepareReplace(int i, const void* data, int size, void* record, TReplaceSet& files) {
  if (!open_ || i < 0 || i > Count()) return -1;
  if (i == Count()) return file_.PrepareInsertEntry(i, record, data, size, files);
  return file_.PrepareReplaceRecord(i, record, data, size, files);
}

int CIndexedList::PrepareDelete(int i, int n, TReplaceSet& files) {
  // Only the open state is checked; i and n are passed on as given.
  if (!open_) return -1;
  return file_.PrepareRemoveEntries(i, n, files);
}

int CIndexedList::FinishEdit(bool committed) {
  int result = file_.FinishEdit(committed);
  // After a failed finish the list counts as closed, and reads and edits are refused until Open
  // succeeds.
  if (result != 0) open_ = false;
  return result;
}

}  // namespace lists
