// TRamFile: append, replace and read of records held in memory.
#include "core/ram_file.h"

#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

// Keeps numbered records in two byte vectors, one for index records and one for their data laid
// end to end, behind the TIndexedFile interface. WriteRecord appends or replaces; a replacement of
// another length moves the later bytes and shifts the later offsets, so each record still ends
// where the next begins. Reads turn a record number into a byte range through Bounds. While the
// pair is in use, the two size fields must change together with the vectors.
TRamFile::TRamFile(int recordSize, int offsetField) : TIndexedFile(nullptr, nullptr, recordSize, offsetField, 0) {}

// Starts an empty pair whatever the mode. Zeroing the sizes is also what lets WriteRecord work
// again after Close.
int TRamFile::Open(const char*) {
  dataSize_ = indexSize_ = 0;
  index_.clear();
  data_.clear();
  return 0;
}

// The sizes are left standing, so GetCount still gives the old count while haveBlocks_ makes reads
// fail.
int TRamFile::Close() {
  index_ = {};
  data_ = {};
  haveBlocks_ = false;
  return 0;
}

int TRamFile::GetCount() { return LayoutValid() ? indexSize_ / GetRecordSize() : 0; }

int TRamFile::SyncIndex(int) { return 0; }

// The end of a record is not stored but taken from its neighbour: with offsets 0, 10, 25 and 40
// data bytes, record 1 is bytes 10 to 25 and record 2 is 25 to 40. The caller must have checked i.
int TRamFile::Bounds(int i, int32_t& start, int32_t& end) {
  start = RecordOffset(RecordAt(i));
  end = i + 1 < GetCount() ? RecordOffset(RecordAt(i + 1)) : dataSize_;
  if (start < 0 || start > dataSize_) return -4;
  if (end < start || end > dataSize_) return -7;
  return 0;
}

int TRamFile::ReadIndex(int i, void* record) {
  if (!haveBlocks_ || !record || i < 0 || i >= GetCount()) return -1;
  std::memcpy(record, RecordAt(i), GetRecordSize());
  return 0;
}

// The offset inside the record is stored unchecked; one that does not fit shows up later as a code
// from Bounds.
int TRamFile::WriteIndex(int i, const void* record) {
  if (!haveBlocks_ || !record || i < 0 || i >= GetCount()) return -1;
  std::memcpy(RecordAt(i), record, GetRecordSize());
  return 0;
}

int TRamFile::ReadRecord(int i, void* record, std::vector<uint8_t>& data) {
  data.clear();
  if (!haveBlocks_ || i < 0 || i >= GetCount()) return -1;
  // Filled before the offsets are checked, so the caller has the index record even when -4, -7 or
  // -8 follows.
  if (record) std::memcpy(record, RecordAt(i), GetRecordSize());
  int32_t start = 0;
  int32_t end = 0;
  if (int result = Bounds(i, start, end)) return result;
  try {
    data.assign(data_.begin() + start, data_.begin() + end);
  } catch (const std::bad_alloc&) {
    return -8;
  }
  return end - start;
}

int TRamFile::ReadNextRecord(int i, void* record, std::vector<uint8_t>& data) {
  return ReadRecord(i, record, data);
}

int TRamFile::ReadRecords(int i, int n, std::vector<uint8_t>& records, std::vector<uint8_t>& data) {
  data.clear();
  int count = GetCount();
  // Comparing n with count - i avoids the overflow that i + n could have.
  if (!haveBlocks_ || n < 1 || i < 0 || i >= count || n > count - i) return -1;
  int32_t first = 0;
  int32_t end = 0;
  if (int result = Bounds(i, first, end)) return result;
  // Checks every later record as well; end is rewritten on each turn and finishes as the end of
  // the last one.
  for (int k = i + 1; k < i + n; ++k) {
    int32_t start = 0;
    if (int result = Bounds(k, start, end)) return result;
  }
  try {
    records.assign(RecordAt(i), RecordAt(i) + static_cast<size_t>(n) * GetRecordSize());
    data.assign(data_.begin() + first, data_.begin() + end);
  } catch (const std::bad_alloc&) {
    return -8;
  }
  return end - first;
}

int TRamFile::WriteRecord(int i, void* record, const void* data, int size) {
  if (!LayoutValid() || !record || size < 0 || (size > 0 && !data)) return -1;
  // Freed by Close: nothing is written until the next Open.
  if (!haveBlocks_ && (indexSize_ > 0 || dataSize_ > 0)) return -1;
  haveBlocks_ = true;
  int count = GetCount();
  if (i < 0 || i >= count) return Append(record, data, size);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  int32_t start = 0;
  int32_t end = 0;
  int bad = Bounds(i, start, end);
  bool last = i == count - 1;
  if (bad != 0) return last ? -9 : -27;
  int32_t oldSize = end - start;
  if (size - oldSize > INT32_MAX - dataSize_) return last ? -9 : -27;
  // A replaced record keeps its place, so the offset the caller's record held is overwritten
  // before it is stored.
  SetRecordOffset(record, start);
  // The room for a longer record is had before anything moves, so running out of memory
  // leaves every record as it was; with it the erase and insert cannot fail.
  try {
    if (size > oldSize) data_.reserve(data_.size() + static_cast<size_t>(size - oldSize));
  } catch (const std::exception&) {
    return last ? -9 : -27;
  }
  if (oldSize == size) {
    if (size > 0) std::memcpy(data_.data() + start, bytes, size);
  } else {
    data_.erase(data_.begin() + start, data_.begin() + end);
    data_.insert(data_.begin() + start, bytes, bytes + size);
  }
  std::memcpy(RecordAt(i), record, GetRecordSize());
  int32_t delta = size - oldSize;
  // Replacing 10 bytes by 14 gives a delta of 4, so a next record at 20 moves to 24. For the last
  // record the length is 0 and nothing shifts.
  ShiftOffsets(RecordAt(i + 1), static_cast<size_t>(count - i - 1) * GetRecordSize(), delta);
  dataSize_ += delta;
  return 0;
}

int TRamFile::Append(void* record, const void* data, int size) {
  if (size > INT32_MAX - dataSize_ || GetRecordSize() > INT32_MAX - indexSize_) return -1;
  SetRecordOffset(record, dataSize_);
  const uint8_t* recordBytes = static_cast<const uint8_t*>(record);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  try {
    index_.insert(index_.end(), recordBytes, recordBytes + GetRecordSize());
    data_.insert(data_.end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    // The sizes still hold the old lengths here, so resizing to them takes back an index record
    // whose data could not be added.
    index_.resize(static_cast<size_t>(indexSize_));
    data_.resize(static_cast<size_t>(dataSize_));
    return -1;
  }
  indexSize_ += GetRecordSize();
  dataSize_ += size;
  return 0;
}
