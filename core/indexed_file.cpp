// TIndexedFile: the record-file pair, its cached index and its checked reads and edits.
#include "core/indexed_file.h"

#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "core/bin_chunk.h"
#include "core/little_endian.h"
#include "platform/files.h"

namespace {

// Measures an open file; -1 when it cannot be measured or does not fit 32 bits.
int32_t MeasuredSize(FILE* file) {
  long size = plat::FileSize(file);
  return size < 0 || size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

}  // namespace

TIndexedFile::TIndexedFile(const char* dataName, const char* indexName, int recordSize, int offsetField,
                           int cacheIndex)
    : hasFiles_(dataName != nullptr),
      dataName_(dataName ? dataName : ""),
      indexName_(dataName && indexName ? indexName : ""),
      recordSize_(recordSize),
      offsetField_(offsetField),
      cacheIndex_(dataName ? cacheIndex : 0) {}

TIndexedFile::~TIndexedFile() {
  if (hasFiles_) TIndexedFile::Close();
}

bool TIndexedFile::LayoutValid() const {
  return recordSize_ > 0 && offsetField_ >= 0 && offsetField_ <= recordSize_ - 4;
}

int32_t TIndexedFile::RecordOffset(const void* record) const {
  return static_cast<int32_t>(LoadLe32(static_cast<const uint8_t*>(record) + offsetField_));
}

void TIndexedFile::SetRecordOffset(void* record, int32_t offset) const {
  StoreLe32(static_cast<uint8_t*>(record) + offsetField_, static_cast<uint32_t>(offset));
}

void TIndexedFile::ShiftOffsets(uint8_t* records, size_t bytes, int32_t delta) const {
  for (size_t at = 0; at + recordSize_ <= bytes; at += recordSize_) {
    uint8_t* record = records + at;
    SetRecordOffset(record, static_cast<int32_t>(static_cast<uint32_t>(RecordOffset(record)) +
                                                 static_cast<uint32_t>(delta)));
  }
}

bool TIndexedFile::Writable() const {
  return mode_.find_first_of("wa+") != std::string::npos;
}

bool TIndexedFile::Appending() const { return mode_.find('a') != std::string::npos; }

void TIndexedFile::CloseFiles() {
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
  int result = dataSize_ < 0 ? -1 : indexSize_ < 0 ? -2 : indexSize_ % recordSize_ != 0 ? -3 : 0;
  mode_ = mode;
  cache_.clear();
  cacheChanged_ = false;
  if (result == 0 && cacheIndex_ && indexSize_ > 0) result = LoadCache();
  if (result != 0) {
    CloseFiles();
    dataSize_ = indexSize_ = 0;
  }
  return result;
}

int TIndexedFile::Close() {
  if (!hasFiles_) return 0;
  int result = 0;
  if (cacheIndex_ && IsOpen()) result = SyncIndex(0);
  CloseFiles();
  return result;
}

int TIndexedFile::GetCount() {
  if (!IsOpen() || recordSize_ <= 0) return 0;
  return indexSize_ / recordSize_;
}

// Reads the whole index file into the cache and turns the cache on; -3 drops it.
int TIndexedFile::LoadCache() {
  try {
    cache_.assign(static_cast<size_t>(indexSize_), 0);
  } catch (const std::bad_alloc&) {
    cache_.clear();
  }
  bool ok = cache_.size() == static_cast<size_t>(indexSize_) &&
            ReadIndexFile(0, cache_.size(), cache_.data(), -3, -3) == 0;
  cacheChanged_ = false;
  if (!ok) {
    cache_.clear();
    cache_.shrink_to_fit();
    cacheIndex_ = 0;
    return -3;
  }
  cacheIndex_ = 1;
  return 0;
}

bool TIndexedFile::InCache(int64_t at, size_t bytes) const {
  return at >= 0 && static_cast<uint64_t>(at) <= cache_.size() && bytes <= cache_.size() - static_cast<size_t>(at);
}

int TIndexedFile::ReadIndexFile(int64_t at, size_t bytes, void* out, int seekCode, int readCode) {
  if (std::fseek(indexFile_, static_cast<long>(at), SEEK_SET) != 0) return seekCode;
  if (bytes > 0 && std::fread(out, 1, bytes, indexFile_) != bytes) return readCode;
  return 0;
}

int TIndexedFile::FetchIndexBytes(int64_t at, size_t bytes, void* out, int seekCode, int readCode) {
  if (!cacheIndex_) return ReadIndexFile(at, bytes, out, seekCode, readCode);
  if (!InCache(at, bytes)) return readCode;
  if (bytes > 0) std::memcpy(out, cache_.data() + at, bytes);
  return 0;
}

int TIndexedFile::FetchIndex(int i, void* record, int seekCode, int readCode) {
  return FetchIndexBytes(int64_t{i} * recordSize_, static_cast<size_t>(recordSize_), record, seekCode, readCode);
}

int TIndexedFile::FetchOffset(int i, int32_t& offset, int seekCode, int readCode) {
  uint8_t field[4];
  if (int result = FetchIndexBytes(int64_t{i} * recordSize_ + offsetField_, sizeof field, field, seekCode, readCode))
    return result;
  offset = static_cast<int32_t>(LoadLe32(field));
  return 0;
}

int TIndexedFile::StoreIndex(int i, const void* record, int seekCode, int writeCode) {
  if (cacheIndex_) {
    if (!InCache(int64_t{i} * recordSize_, static_cast<size_t>(recordSize_))) return writeCode;
    std::memcpy(cache_.data() + static_cast<size_t>(i) * recordSize_, record, recordSize_);
    cacheChanged_ = true;
    return 0;
  }
  if (std::fseek(indexFile_, static_cast<long>(i) * recordSize_, SEEK_SET) != 0) return seekCode;
  if (std::fwrite(record, 1, recordSize_, indexFile_) != static_cast<size_t>(recordSize_) ||
      std::fflush(indexFile_) != 0) {
    return writeCode;
  }
  return 0;
}

int TIndexedFile::LoadWholeIndex(std::vector<uint8_t>& index, int seekCode, int readCode) {
  index.assign(static_cast<size_t>(indexSize_), 0);
  return FetchIndexBytes(0, index.size(), index.data(), seekCode, readCode);
}

int TIndexedFile::ReadOne(int i, void* record, std::vector<uint8_t>& data, bool seek) {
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
  // A read that starts where the last one ended needs no seek (a seek drops the buffer).
  if (seek && offset != dataPosition_) {
    dataPosition_ = -1;
    if (std::fseek(dataFile_, offset, SEEK_SET) != 0) return -4;
    dataPosition_ = offset;
  }
  int32_t next = dataSize_;
  if (i + 1 < count) {
    if (int result = FetchOffset(i + 1, next, -5, -6)) return result;
  }
  if (next < offset || next > dataSize_) return -7;
  int32_t size = next - offset;
  if (size == 0) return 0;
  try {
    data.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return -8;
  }
  bool whole = std::fread(data.data(), 1, data.size(), dataFile_) == data.size();
  if (!whole) dataPosition_ = -1;
  else if (seek) dataPosition_ = offset + size;
  else if (dataPosition_ >= 0) dataPosition_ += size;
  if (!whole) {
    data.clear();
    return -7;
  }
  return size;
}

int TIndexedFile::ReadRecord(int i, void* record, std::vector<uint8_t>& data) {
  return ReadOne(i, record, data, true);
}

int TIndexedFile::ReadNextRecord(int i, void* record, std::vector<uint8_t>& data) {
  return ReadOne(i, record, data, false);
}

int TIndexedFile::ReadRecords(int i, int n, std::vector<uint8_t>& records, std::vector<uint8_t>& data) {
  data.clear();
  if (!IsOpen()) return -1;
  int count = GetCount();
  if (n <= 0 || i < 0 || i >= count || n > count - i) return -1;
  try {
    records.assign(static_cast<size_t>(n) * recordSize_, 0);
  } catch (const std::bad_alloc&) {
    return -8;
  }
  if (int result = FetchIndexBytes(int64_t{i} * recordSize_, records.size(), records.data(), -2, -3)) return result;
  int32_t first = RecordOffset(records.data());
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
  if (!IsOpen() || !Writable() || Appending() || !record || i < 0 || i >= GetCount()) return -1;
  return StoreIndex(i, record, -2, -3);
}

int TIndexedFile::WriteRecord(int i, void* record, const void* data, int size) {
  if (!IsOpen() || !Writable() || !record || size < 0 || (size > 0 && !data)) return -1;
  dataPosition_ = -1;
  int count = GetCount();
  if (i < 0 || i >= count) return Append(record, data, size);
  // A pair opened for appending writes every byte at the end: it cannot replace.
  if (Appending()) return -1;
  if (i == count - 1) return ReplaceLast(i, record, data, size);
  return ReplaceMiddle(i, record, data, size);
}

// Cuts a file that a failed append lengthened back to its old size.
void TIndexedFile::TruncateBack(FILE*& file, const std::string& name, long size) {
  long now = plat::FileSize(file);
  if (now > size) BinChunk().Cut(&file, size, now - size, name.c_str());
}

int TIndexedFile::Append(void* record, const void* data, int size) {
  if (size > INT32_MAX - dataSize_) return -5;
  if (recordSize_ > INT32_MAX - indexSize_) return -3;
  SetRecordOffset(record, dataSize_);
  if (!cacheIndex_) {
    if (std::fseek(indexFile_, indexSize_, SEEK_SET) != 0) return -2;
    if (std::fwrite(record, 1, recordSize_, indexFile_) != static_cast<size_t>(recordSize_) ||
        std::fflush(indexFile_) != 0) {
      TruncateBack(indexFile_, indexName_, indexSize_);
      return -3;
    }
  }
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
      if (!cacheIndex_) TruncateBack(indexFile_, indexName_, indexSize_);
      return result;
    }
  }
  if (cacheIndex_) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    cache_.insert(cache_.end(), bytes, bytes + recordSize_);
    cacheChanged_ = true;
  }
  indexSize_ += recordSize_;
  dataSize_ += size;
  return 0;
}

// Same-size replacement: the record and its bytes are overwritten where they stand.
int TIndexedFile::WriteInPlace(int i, const void* record, int32_t offset, const void* data, int size,
                               int indexSeekCode, int indexWriteCode, int dataSeekCode, int dataWriteCode) {
  if (int result = StoreIndex(i, record, indexSeekCode, indexWriteCode)) return result;
  if (size <= 0) return 0;
  if (std::fseek(dataFile_, offset, SEEK_SET) != 0) return dataSeekCode;
  if (std::fwrite(data, 1, size, dataFile_) != static_cast<size_t>(size) || std::fflush(dataFile_) != 0) {
    return dataWriteCode;
  }
  return 0;
}

int TIndexedFile::ReplaceLast(int i, void* record, const void* data, int size) {
  int32_t offset = 0;
  if (int result = FetchOffset(i, offset, -10, -8)) return result;
  if (offset < 0 || offset > dataSize_ || size > INT32_MAX - offset) return -9;
  SetRecordOffset(record, offset);
  if (dataSize_ - offset == size) return WriteInPlace(i, record, offset, data, size, -10, -11, -12, -13);
  std::vector<uint8_t> index;
  if (int result = LoadWholeIndex(index, -10, -8)) return result;
  std::memcpy(index.data() + static_cast<size_t>(i) * recordSize_, record, recordSize_);
  if (int result = RewritePair(offset, dataSize_ - offset, data, size, index, -9, -11)) return result;
  dataSize_ = offset + size;
  return 0;
}

int TIndexedFile::ReplaceMiddle(int i, void* record, const void* data, int size) {
  int32_t start = 0;
  int32_t end = 0;
  if (int result = FetchOffset(i, start, -14, -16)) return result;
  if (int result = FetchOffset(i + 1, end, -14, -17)) return result;
  if (start < 0 || end < start || end > dataSize_) return -27;
  SetRecordOffset(record, start);
  int32_t oldSize = end - start;
  if (oldSize == size) return WriteInPlace(i, record, start, data, size, -18, -19, -20, -21);
  if (size - oldSize > INT32_MAX - dataSize_) return -27;
  int32_t delta = size - oldSize;
  std::vector<uint8_t> index;
  if (int result = LoadWholeIndex(index, -29, -24)) return result;
  std::memcpy(index.data() + static_cast<size_t>(i) * recordSize_, record, recordSize_);
  size_t later = static_cast<size_t>(i + 1) * recordSize_;
  ShiftOffsets(index.data() + later, index.size() - later, delta);
  if (int result = RewritePair(start, oldSize, data, size, index, -27, -26)) return result;
  dataSize_ += delta;
  return 0;
}

// Replaces [start, start + length) of the data with the new bytes and the index with
// 'newIndex'. Both new files are written in full before either is renamed into place; a
// cached index changes in memory only once the data is in place.
int TIndexedFile::RewritePair(int32_t start, int32_t length, const void* data, int size,
                              std::vector<uint8_t>& newIndex, int dataCode, int indexCode) {
  plat::SafeFileWriter dataOut(dataName_);
  if (!BinChunk().CopyEdited(dataFile_, dataSize_, start, length, data, size, dataOut)) return dataCode;
  std::optional<plat::SafeFileWriter> indexOut;
  if (!cacheIndex_) {
    indexOut.emplace(indexName_);
    if (!indexOut->Write(newIndex.data(), newIndex.size())) return indexCode;
  }
  if (!dataOut.Commit()) return dataCode;
  std::fclose(dataFile_);
  dataFile_ = plat::OpenFile(dataName_, "rb+");
  int result = dataFile_ ? 0 : dataCode;
  if (cacheIndex_) {
    cache_.swap(newIndex);
    cacheChanged_ = true;
  } else {
    if (!indexOut->Commit()) return indexCode;
    std::fclose(indexFile_);
    indexFile_ = plat::OpenFile(indexName_, "rb+");
    if (!indexFile_ && result == 0) result = indexCode;
  }
  // A file that cannot be reopened leaves the pair closed rather than half open.
  if (result != 0) CloseFiles();
  return result;
}

int TIndexedFile::SyncIndex(int keep) {
  if (!hasFiles_ || !indexFile_) return -1;
  if (cacheIndex_ && !cache_.empty()) {
    if (cacheChanged_) {
      plat::SafeFileWriter out(indexName_);
      if (!out.Write(cache_.data(), cache_.size()) || !out.Commit()) return -2;
      std::fclose(indexFile_);
      indexFile_ = plat::OpenFile(indexName_, "rb+");
      if (!indexFile_) return -2;
      cacheChanged_ = false;
    }
    if (!keep) {
      cache_.clear();
      cache_.shrink_to_fit();
      cacheIndex_ = 0;
      return 0;
    }
  } else if (cacheIndex_) {
    cacheIndex_ = 0;
    return 0;
  }
  return LoadCache();
}
