// TIndexedFile: the record-file pair, its cached index and its checked reads and edits.
#include "core/indexed_file.h"

#include <climits>
#include <cstring>
#include <new>

#include "core/bin_chunk.h"
#include "core/little_endian.h"
#include "core/replace_set.h"
#include "platform/files.h"

namespace {

// Measures an open file; -1 when it cannot be measured or does not fit 32 bits.
int32_t MeasuredSize(FILE* file) {
  long size = plat::FileSize(file);
  return size < 0 || size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

}  // namespace

// Opens nothing. Without a data name the object has no files: the index name is ignored, the cache
// stays off and Open returns -1. The record layout is not tested until Open.
TIndexedFile::TIndexedFile(const char* dataName, const char* indexName, int recordSize, int offsetField,
                           int cacheIndex)
    : hasFiles_(dataName != nullptr),
      dataName_(dataName ? dataName : ""),
      indexName_(dataName && indexName ? indexName : ""),
      recordSize_(recordSize),
      offsetField_(offsetField),
      cacheWanted_(dataName ? cacheIndex : 0),
      cacheIndex_(cacheWanted_) {}

TIndexedFile::~TIndexedFile() {
  if (hasFiles_) TIndexedFile::Close();
}

bool TIndexedFile::LayoutValid() const {
  // The four bytes of the offset field must lie wholly inside the record: with 36-byte records,
  // field positions 0 to 32 are accepted.
  return recordSize_ > 0 && offsetField_ >= 0 && offsetField_ <= recordSize_ - 4;
}

int32_t TIndexedFile::RecordOffset(const void* record) const {
  return static_cast<int32_t>(LoadLe32(static_cast<const uint8_t*>(record) + offsetField_));
}

void TIndexedFile::SetRecordOffset(void* record, int32_t offset) const {
  StoreLe32(static_cast<uint8_t*>(record) + offsetField_, static_cast<uint32_t>(offset));
}

void TIndexedFile::ShiftOffsets(uint8_t* records, size_t bytes, int32_t delta) const {
  // Adds delta to the offset of each complete record. The sum is unsigned, so a negative delta
  // wraps to the right result without signed overflow: offset 250 with delta -150 becomes 100.
  for (size_t at = 0; at + recordSize_ <= bytes; at += recordSize_) {
    uint8_t* record = records + at;
    SetRecordOffset(record, static_cast<int32_t>(static_cast<uint32_t>(RecordOffset(record)) +
                                                 static_cast<uint32_t>(delta)));
  }
}

bool TIndexedFile::Writable() const {
  // "rb" is read-only, while "rb+", "wb" and "ab" can write. mode_ keeps its value after Close, so
  // callers test IsOpen as well.
  return mode_.find_first_of("wa+") != std::string::npos;
}

bool TIndexedFile::Appending() const { return mode_.find('a') != std::string::npos; }

void TIndexedFile::CloseFiles() {
  // Also used when just one of the two files opened. The sizes and the cache are left to the
  // caller.
  dataPosition_ = -1;
  if (dataFile_) std::fclose(dataFile_);
  if (indexFile_) std::fclose(indexFile_);
  dataFile_ = indexFile_ = nullptr;
}

int TIndexedFile::Open(const char* mode) {
  if (IsOpen()) Close();
  if (!hasFiles_ || !mode || !LayoutValid()) return -1;
  dataFile_ = plat::OpenFile(dataName_, mode);
  if (!dataFile_) return -1;
  indexFile_ = plat::OpenFile(indexName_, mode);
  if (!indexFile_) {
    CloseFiles();
    return -2;
  }
  dataSize_ = MeasuredSize(dataFile_);
  indexSize_ = MeasuredSize(indexFile_);
  dataPosition_ = -1;
  // An index that is not a whole number of records is refused with -3: 100 bytes of 36-byte
  // records leave a remainder of 28. The pair is closed then, unlike the -3 of a failed cache load
  // below, which leaves it open.
  int result = dataSize_ < 0 ? -1 : indexSize_ < 0 ? -2 : indexSize_ % recordSize_ != 0 ? -3 : 0;
  mode_ = mode;
  // The old cache describes what was open before, so it goes even if this opening fails.
  DropCache();
  if (result != 0) {
    CloseFiles();
    dataSize_ = indexSize_ = 0;
    return result;
  }
  // Every opening caches as the constructor asked, whatever SyncIndex did since; a cache
  // that cannot be read is dropped and the pair stays open without it.
  cacheIndex_ = cacheWanted_;
  // An empty index needs no read: the cache stays on with no bytes, and Append extends it from
  // there.
  if (cacheIndex_ && indexSize_ > 0) return LoadCache();
  return 0;
}

int TIndexedFile::Close() {
  if (!hasFiles_) return 0;
  int result = 0;
  // SyncIndex(0) drops the cache and clears cacheIndex_, which is why Open has to restore the flag
  // from cacheWanted_.
  if (cacheIndex_ && IsOpen()) result = SyncIndex(0);
  CloseFiles();
  return result;
}

int TIndexedFile::GetCount() {
  if (!IsOpen() || recordSize_ <= 0) return 0;
  // The count comes from the tracked index size, so Append and FinishEdit change it simply by
  // updating indexSize_: 108 bytes of 36-byte records are 3 records.
  return indexSize_ / recordSize_;
}

void TIndexedFile::Report(FILE* out) const {
  std::fprintf(out, "Binary file name %s\n", dataName_.c_str());
  std::fprintf(out, "Index file name %s\n", indexName_.c_str());
  std::fprintf(out, "Index struct size %d\n", recordSize_);
  std::fprintf(out, "Index struct offset field %d\n", offsetField_);
  std::fprintf(out, "Binary file size %dbytes \n", static_cast<int>(dataSize_));
  std::fprintf(out, "Index file size %dbytes \n", static_cast<int>(indexSize_));
}

void TIndexedFile::DropCache() {
  cache_.clear();
  // clear alone keeps the capacity; shrink_to_fit asks for the memory to be given back.
  cache_.shrink_to_fit();
}

// Reads the whole index file into the cache and turns the cache on; -3 drops it.
int TIndexedFile::LoadCache() {
  try {
    cache_.assign(static_cast<size_t>(indexSize_), 0);
  } catch (const std::bad_alloc&) {
    cache_.clear();
  }
  // The size comparison catches a failed allocation, which left the cache empty. The read goes
  // directly to the file: FetchIndexBytes could find cacheIndex_ still set and copy the zeroed
  // cache onto itself.
  bool ok = cache_.size() == static_cast<size_t>(indexSize_) &&
            ReadIndexFile(0, cache_.size(), cache_.data(), -3, -3) == 0;
  if (!ok) {
    DropCache();
    cacheIndex_ = 0;
    return -3;
  }
  cacheIndex_ = 1;
  return 0;
}

bool TIndexedFile::InCache(int64_t at, size_t bytes) const {
  // Subtracting instead of adding avoids overflow. With 108 cached bytes, 36 bytes at 72 fit
  // exactly, while 36 bytes at 108 find no room left.
  return at >= 0 && static_cast<uint64_t>(at) <= cache_.size() && bytes <= cache_.size() - static_cast<size_t>(at);
}

int TIndexedFile::ReadIndexFile(int64_t at, size_t bytes, void* out, int seekCode, int readCode) {
  // Seeks on every read because the same stream is also written, and C requires a repositioning
  // between a write and a following read.
  if (std::fseek(indexFile_, static_cast<long>(at), SEEK_SET) != 0) return seekCode;
  if (bytes > 0 && std::fread(out, 1, bytes, indexFile_) != bytes) return readCode;
  return 0;
}

int TIndexedFile::FetchIndexBytes(int64_t at, size_t bytes, void* out, int seekCode, int readCode) {
  if (!cacheIndex_) return ReadIndexFile(at, bytes, out, seekCode, readCode);
  // A range outside the cache yields the read code, as a short read from the file would.
  if (!InCache(at, bytes)) return readCode;
  if (bytes > 0) std::memcpy(out, cache_.data() + at, bytes);
  return 0;
}

int TIndexedFile::FetchIndex(int i, void* record, int seekCode, int readCode) {
  // i is not checked here; the callers keep it inside 0 .. count - 1. The position is computed in
  // 64 bits so the product cannot overflow an int.
  return FetchIndexBytes(int64_t{i} * recordSize_, static_cast<size_t>(recordSize_), record, seekCode, readCode);
}

int TIndexedFile::FetchOffset(int i, int32_t& offset, int seekCode, int readCode) {
  uint8_t field[4];
  // Fetches just the four offset bytes, which is all that is needed to find where a neighbouring
  // record's data starts.
  if (int result = FetchIndexBytes(int64_t{i} * recordSize_ + offsetField_, sizeof field, field, seekCode, readCode))
    return result;
  offset = static_cast<int32_t>(LoadLe32(field));
  return 0;
}

// The file first: the cache only ever holds what the file holds.
int TIndexedFile::StoreIndex(int i, const void* record, int seekCode, int writeCode) {
  const int64_t at = int64_t{i} * recordSize_;
  // Tested before the file is touched, so the copy into the cache at the end cannot run past it.
  if (cacheIndex_ && !InCache(at, static_cast<size_t>(recordSize_))) return writeCode;
  if (std::fseek(indexFile_, static_cast<long>(at), SEEK_SET) != 0) return seekCode;
  if (std::fwrite(record, 1, recordSize_, indexFile_) != static_cast<size_t>(recordSize_) ||
      std::fflush(indexFile_) != 0) {
    return writeCode;
  }
  if (cacheIndex_) std::memcpy(cache_.data() + at, record, recordSize_);
  return 0;
}

int TIndexedFile::LoadWholeIndex(std::vector<uint8_t>& index, int seekCode, int readCode) {
  // Gives the edits a private copy to change; the live cache stays as it is until FinishEdit swaps
  // the new index in.
  index.assign(static_cast<size_t>(indexSize_), 0);
  return FetchIndexBytes(0, index.size(), index.data(), seekCode, readCode);
}

// A record does not store its length: its data runs up to the next record's offset, or to the end
// of the data file for the last one. With offsets 0, 100, 250 and 400 data bytes, record 1 has 250
// - 100 = 150 bytes and record 2 has 400 - 250 = 150. Returns the byte count, 0 for an empty
// record, or a negative code; `record` may be null, and may already be filled when a later step
// fails.
int TIndexedFile::ReadOne(int i, void* record, std::vector<uint8_t>& data) {
  data.clear();
  if (!IsOpen()) return -1;
  int count = GetCount();
  if (i < 0 || i >= count) return -1;
  int32_t offset = 0;
  if (record) {
    if (int result = FetchIndex(i, record, -2, -3)) return result;
    offset = RecordOffset(record);
  } else if (int result = FetchOffset(i, offset, -2, -3)) {
    return result;
  }
  if (offset < 0 || offset > dataSize_) return -4;
  // A read that starts where the last one ended needs no seek (a seek drops the buffer);
  // any other read seeks, the sequential ones too.
  if (offset != dataPosition_) {
    // Forgotten before the seek, so a failed seek cannot leave a position that a later read would
    // trust.
    dataPosition_ = -1;
    if (std::fseek(dataFile_, offset, SEEK_SET) != 0) return -4;
    dataPosition_ = offset;
  }
  int32_t next = dataSize_;
  if (i + 1 < count) {
    if (int result = FetchOffset(i + 1, next, -5, -6)) return result;
  }
  // Offsets that run backwards or past the data file would give a negative or too large size.
  if (next < offset || next > dataSize_) return -7;
  int32_t size = next - offset;
  if (size == 0) return 0;
  try {
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return -8;
  }
  if (std::fread(data.data(), 1, data.size(), dataFile_) != data.size()) {
    // After a short read the stream position is unknown, so the next read must seek.
    dataPosition_ = -1;
    data.clear();
    return -7;
  }
  dataPosition_ = offset + size;
  return size;
}

int TIndexedFile::ReadRecord(int i, void* record, std::vector<uint8_t>& data) {
  return ReadOne(i, record, data);
}

int TIndexedFile::ReadNextRecord(int i, void* record, std::vector<uint8_t>& data) {
  // The same work as ReadRecord; reading in sequence saves its seek through dataPosition_, not
  // through this entry point.
  return ReadOne(i, record, data);
}

// Reads n neighbouring records with one data read. The bytes of record k start in `data` at its
// offset minus the first record's offset: for offsets 0, 100, 250, reading two records from 0
// returns 250 bytes, with the second record at byte 100.
int TIndexedFile::ReadRecords(int i, int n, std::vector<uint8_t>& records, std::vector<uint8_t>& data) {
  data.clear();
  if (!IsOpen()) return -1;
  int count = GetCount();
  // Written as n > count - i because i + n could overflow.
  if (n <= 0 || i < 0 || i >= count || n > count - i) return -1;
  try {
    records.assign(static_cast<size_t>(n) * recordSize_, 0);
  } catch (const std::bad_alloc&) {
    return -8;
  }
  if (int result = FetchIndexBytes(int64_t{i} * recordSize_, records.size(), records.data(), -2, -3)) return result;
  int32_t first = RecordOffset(records.data());
  // Stays -1 on every early return below, so the next read seeks again.
  dataPosition_ = -1;
  if (first < 0 || first > dataSize_ || std::fseek(dataFile_, first, SEEK_SET) != 0) return -4;
  int32_t end = dataSize_;
  if (i + n < count) {
    if (int result = FetchOffset(i + n, end, -5, -6)) return result;
  }
  // Every record of the run must start in order inside it, so callers can split the bytes.
  int32_t previous = first;
  for (int k = 1; k < n; ++k) {
    int32_t offset = RecordOffset(records.data() + static_cast<size_t>(k) * recordSize_);
    if (offset < previous) return -7;
    previous = offset;
  }
  // The last record of the run must not end before it starts, which the loop above could not test.
  if (end < previous || end > dataSize_) return -7;
  int32_t total = end - first;
  if (total == 0) return 0;
  try {
    data.resize(static_cast<size_t>(total));
  } catch (const std::bad_alloc&) {
    return -8;
  }
  if (std::fread(data.data(), 1, data.size(), dataFile_) != data.size()) {
    data.clear();
    return -7;
  }
  dataPosition_ = first + total;
  return total;
}

int TIndexedFile::ReadIndex(int i, void* record) {
  if (!IsOpen() || !record || i < 0 || i >= GetCount()) return -1;
  return FetchIndex(i, record, -2, -3);
}

int TIndexedFile::WriteIndex(int i, const void* record) {
  // Refused when appending, because such a stream writes at the end wherever it was positioned.
  if (!IsOpen() || !Writable() || Appending() || !record || i < 0 || i >= GetCount()) return -1;
  // The record is stored as given, its offset field included. A changed offset would move the data
  // boundary of this record and of the one before it, so callers should start from what ReadIndex
  // returned.
  return StoreIndex(i, record, -2, -3);
}

// An index outside the present records, negative ones included, appends; a valid one replaces. The
// caller's record is modified: its offset field receives the place where the data goes.
int TIndexedFile::WriteRecord(int i, void* record, const void* data, int size) {
  if (!IsOpen() || !Writable() || !record || size < 0 || (size > 0 && !data)) return -1;
  dataPosition_ = -1;
  int count = GetCount();
  if (i < 0 || i >= count) return Append(record, data, size);
  // A pair opened for appending writes every byte at the end: it cannot replace.
  if (Appending()) return -1;
  return Replace(i, record, data, size);
}

// Cuts a file that a failed append lengthened back to its old size.
void TIndexedFile::TruncateBack(FILE*& file, const std::string& name, long size) {
  long now = plat::FileSize(file);
  // The size members advance only after a complete append, so they still hold the old length here.
  // A file that did not grow is left alone.
  if (now > size) BinChunk().Cut(&file, size, now - size, name.c_str());
}

// The index record goes first: should the data not follow, the pair holds one more empty
// record at worst (never a longer last one), and both files are cut back.
int TIndexedFile::Append(void* record, const void* data, int size) {
  // Both sums must stay within 32 bits, since sizes and offsets are kept as int32_t; tested before
  // anything is written.
  if (size > INT32_MAX - dataSize_) return -5;
  if (recordSize_ > INT32_MAX - indexSize_) return -3;
  SetRecordOffset(record, dataSize_);
  if (cacheIndex_) {
    try {
      // Reserved before the files are written, so running out of memory cannot leave the cache
      // behind the files.
      cache_.reserve(cache_.size() + recordSize_);
    } catch (const std::bad_alloc&) {
      return -3;
    }
  }
  if (std::fseek(indexFile_, indexSize_, SEEK_SET) != 0) return -2;
  if (std::fwrite(record, 1, recordSize_, indexFile_) != static_cast<size_t>(recordSize_) ||
      std::fflush(indexFile_) != 0) {
    TruncateBack(indexFile_, indexName_, indexSize_);
    return -3;
  }
  // An empty record needs no data write: its offset is the data size, and the record appended
  // after it gets the same offset.
  if (size > 0) {
    int result = 0;
    if (std::fseek(dataFile_, dataSize_, SEEK_SET) != 0) {
      result = -4;
    } else if (std::fwrite(data, 1, size, dataFile_) != static_cast<size_t>(size) ||
               std::fflush(dataFile_) != 0) {
      result = -5;
    }
    if (result != 0) {
      TruncateBack(dataFile_, dataName_, dataSize_);
      TruncateBack(indexFile_, indexName_, indexSize_);
      return result;
    }
  }
  if (cacheIndex_) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    cache_.insert(cache_.end(), bytes, bytes + recordSize_);  // room was reserved
  }
  // Advanced last, because the failure paths above cut the files back to these values.
  indexSize_ += recordSize_;
  dataSize_ += size;
  return 0;
}

// Every replacement, of the same size or not, rewrites both files (the codes name the
// steps of the last or of a middle record).
int TIndexedFile::Replace(int i, void* record, const void* data, int size) {
  const bool last = i == GetCount() - 1;
  const int dataCode = last ? -9 : -27;
  const int indexCode = last ? -11 : -26;
  TReplaceSet files;
  return CommitOwnEdit(PrepareReplaceRecord(i, record, data, size, files), files, indexCode, dataCode);
}

int TIndexedFile::CommitOwnEdit(int prepared, TReplaceSet& files, int indexCode, int dataCode) {
  if (prepared != 0) return prepared;
  bool committed = files.Commit();
  // Runs after a failed commit too, since the pending state must be cleared and the handles
  // reopened in either case.
  int finished = FinishEdit(committed);
  // PrepareRewrite adds the index before the data file and the set started empty, so file 0 is the
  // index.
  if (!committed) return files.FailedFile() == 0 ? indexCode : dataCode;
  return finished;
}

int TIndexedFile::PrepareReplaceRecord(int i, void* record, const void* data, int size, TReplaceSet& files) {
  if (!IsOpen() || !Writable() || Appending() || !record || size < 0 || (size > 0 && !data)) return -1;
  // One edit at a time: a prepared one blocks the others until FinishEdit.
  if (pending_.active || i < 0 || i >= GetCount()) return -1;
  const bool last = i == GetCount() - 1;
  int32_t start = 0;
  int32_t end = dataSize_;
  if (int result = last ? FetchOffset(i, start, -10, -8) : FetchOffset(i, start, -14, -16)) return result;
  if (!last) {
    if (int result = FetchOffset(i + 1, end, -14, -17)) return result;
  }
  const int badCode = last ? -9 : -27;
  if (start < 0 || end < start || end > dataSize_) return badCode;
  const int32_t oldSize = end - start;
  // The data file grows by the difference alone. Neither size is negative, so the subtraction
  // cannot overflow.
  if (size - oldSize > INT32_MAX - dataSize_) return badCode;
  SetRecordOffset(record, start);
  std::vector<uint8_t> newIndex;
  if (int result = last ? LoadWholeIndex(newIndex, -10, -8) : LoadWholeIndex(newIndex, -29, -24)) return result;
  std::memcpy(newIndex.data() + static_cast<size_t>(i) * recordSize_, record, recordSize_);
  size_t later = static_cast<size_t>(i + 1) * recordSize_;
  // Records after i move by the change in size: if record 1 of offsets 0, 100, 250 grows from 150
  // to 170 bytes, the last offset becomes 270. For the last record nothing remains to shift.
  ShiftOffsets(newIndex.data() + later, newIndex.size() - later, size - oldSize);
  const int dataCode = last ? (size == oldSize ? -13 : -9) : (size == oldSize ? -21 : -27);
  const int indexCode = last ? -11 : (size == oldSize ? -19 : -26);
  return PrepareRewrite(start, oldSize, data, size, std::move(newIndex), files, indexCode, dataCode);
}

int TIndexedFile::PrepareInsertEntry(int i, void* record, const void* data, int size, TReplaceSet& files) {
  if (!IsOpen() || !Writable() || Appending() || !record || size < 0 || (size > 0 && !data)) return -1;
  if (pending_.active) return -1;
  const int count = GetCount();
  if (size > INT32_MAX - dataSize_ || recordSize_ > INT32_MAX - indexSize_) return -3;
  int32_t at = dataSize_;
  if (i >= 0 && i < count) {
    // The new entry takes over the data offset of the record it pushes back; for any other i it
    // goes to the end of the data.
    if (FetchOffset(i, at, -2, -2) != 0) return -2;
    if (at < 0 || at > dataSize_) return -2;
  } else {
    i = count;
  }
  std::vector<uint8_t> newIndex;
  if (LoadWholeIndex(newIndex, -2, -2) != 0) return -2;
  const size_t place = static_cast<size_t>(i) * recordSize_;
  SetRecordOffset(record, at);
  const uint8_t* bytes = static_cast<const uint8_t*>(record);
  try {
    newIndex.insert(newIndex.begin() + static_cast<std::ptrdiff_t>(place), bytes, bytes + recordSize_);
  } catch (const std::bad_alloc&) {
    return -3;
  }
  size_t later = place + recordSize_;
  // The old record i and those after it move up by the inserted bytes: 20 bytes inserted at 1 turn
  // offsets 0, 100, 250 into 0, 100, 120, 270.
  ShiftOffsets(newIndex.data() + later, newIndex.size() - later, size);
  return PrepareRewrite(at, 0, data, size, std::move(newIndex), files, -3, -3);
}

int TIndexedFile::PrepareRemoveEntries(int i, int n, TReplaceSet& files) {
  if (!IsOpen() || !Writable() || Appending()) return -1;
  if (pending_.active) return -1;
  const int count = GetCount();
  if (i < 0 || n <= 0 || i >= count || n > count - i) return -1;
  int32_t start = 0;
  int32_t end = dataSize_;
  if (FetchOffset(i, start, -2, -2) != 0) return -2;
  if (i + n < count && FetchOffset(i + n, end, -2, -2) != 0) return -2;
  if (start < 0 || end < start || end > dataSize_) return -2;
  std::vector<uint8_t> newIndex;
  if (LoadWholeIndex(newIndex, -2, -2) != 0) return -2;
  const size_t place = static_cast<size_t>(i) * recordSize_;
  newIndex.erase(newIndex.begin() + static_cast<std::ptrdiff_t>(place),
                 newIndex.begin() + static_cast<std::ptrdiff_t>(place + static_cast<size_t>(n) * recordSize_));
  // The delta is minus the removed length: removing record 1 of offsets 0, 100, 250 cuts bytes 100
  // to 250, and the old offset 250 becomes 100.
  ShiftOffsets(newIndex.data() + place, newIndex.size() - place, start - end);
  return PrepareRewrite(start, end - start, nullptr, 0, std::move(newIndex), files, -3, -3);
}

int TIndexedFile::PrepareRewrite(int32_t start, int32_t length, const void* data, int size,
                                 std::vector<uint8_t> newIndex, TReplaceSet& files, int indexCode,
                                 int dataCode) {
  dataPosition_ = -1;
  // The index must be added first: CommitOwnEdit tells the two files apart by this order.
  plat::SafeFileWriter& indexOut = files.Add(indexName_);
  if (!indexOut.Write(newIndex.data(), newIndex.size())) return indexCode;
  plat::SafeFileWriter& dataOut = files.Add(dataName_);
  if (!BinChunk().CopyEdited(dataFile_, dataSize_, start, length, data, size, dataOut)) return dataCode;
  // Set once both new files are written, so a failed preparation leaves no pending edit behind.
  pending_.active = true;
  pending_.index = std::move(newIndex);
  pending_.dataSize = dataSize_ - length + size;
  return 0;
}

int TIndexedFile::FinishEdit(bool committed) {
  if (!pending_.active) return 0;
  TPending pending = std::move(pending_);
  // Moving does not clear the active flag, so the state is reset explicitly; otherwise every later
  // edit would be refused.
  pending_ = TPending{};
  if (committed) {
    // Without a commit the sizes keep their old values, and ReopenFiles is told not to rely on the
    // cache.
    indexSize_ = static_cast<int32_t>(pending.index.size());
    dataSize_ = pending.dataSize;
    if (cacheIndex_) cache_.swap(pending.index);
  }
  return ReopenFiles(committed);
}

// The names may lead to new files: the handles follow them, and the sizes and the cache are
// taken again from what the files hold. A file that cannot be reopened, or that disagrees,
// leaves the pair closed rather than half open.
int TIndexedFile::ReopenFiles(bool cacheCurrent) {
  dataPosition_ = -1;
  std::fclose(dataFile_);
  std::fclose(indexFile_);
  // Opened with "rb+" whatever mode_ says, because a pair first opened with "wb" would be emptied
  // by using that mode again.
  dataFile_ = plat::OpenFile(dataName_, "rb+");
  indexFile_ = plat::OpenFile(indexName_, "rb+");
  if (!dataFile_ || !indexFile_) {
    CloseFiles();
    return -1;
  }
  int32_t dataSize = MeasuredSize(dataFile_);
  int32_t indexSize = MeasuredSize(indexFile_);
  if (dataSize < 0 || indexSize < 0 || indexSize % recordSize_ != 0) {
    CloseFiles();
    return -1;
  }
  bool same = dataSize == dataSize_ && indexSize == indexSize_;
  dataSize_ = dataSize;
  indexSize_ = indexSize;
  // The index is read again unless the cache came from this commit and both measured sizes match
  // the expected ones.
  if (cacheIndex_ && !(cacheCurrent && same) && LoadCache() != 0) return -1;
  return 0;
}

int TIndexedFile::InsertEntry(int i, void* record, const void* data, int size) {
  if (!IsOpen() || !Writable() || !record) return -1;
  // A place outside the present records means adding at the end, which WriteRecord does without
  // rewriting the files.
  if (i < 0 || i >= GetCount()) return WriteRecord(i, record, data, size);
  TReplaceSet files;
  return CommitOwnEdit(PrepareInsertEntry(i, record, data, size, files), files, -4, -4);
}

int TIndexedFile::RemoveEntry(int i) { return RemoveEntries(i, 1); }

int TIndexedFile::RemoveEntries(int i, int n) {
  if (!IsOpen() || !Writable()) return -1;
  // A range that does not lie wholly inside the records removes nothing and counts as success; it
  // is not clipped.
  if (i < 0 || n <= 0 || i >= GetCount() || n > GetCount() - i) return 0;
  TReplaceSet files;
  return CommitOwnEdit(PrepareRemoveEntries(i, n, files), files, -4, -4);
}

// Every edit is in the index file already: there is never anything to write back.
int TIndexedFile::SyncIndex(int keep) {
  if (!hasFiles_ || !indexFile_) return -1;
  if (cacheIndex_) {
    // An empty cache is simply turned off; keep = 0 drops a full one.
    if (cache_.empty() || !keep) {
      DropCache();
      cacheIndex_ = 0;
      return 0;
    }
  }
  // Reached when the cache was off, or when a filled one is to be kept; either way the whole index
  // is read from the file again.
  return LoadCache();
}
