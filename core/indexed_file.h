// TIndexedFile: numbered records of any length in a data file and an index file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The index file is a headerless array of fixed-size index records; each holds the signed
// 32-bit little-endian data offset of its record at the offset-field position. Record i runs
// in the headerless data file from its offset to record i + 1's offset, the last one to the
// end of the data file.
//
// Results are 0 (or a size) on success and negative codes on failure: -1 not open (or not
// open for writing, or an index outside 0 .. count - 1); the other codes name the step that
// failed. Offsets read from the files are checked: one outside the data file gives the seek
// code of the data (-4), one that runs backwards or past the end gives the read code (-7).
//
// Every edit reaches both files before the call returns, cached index or not: the cache
// only serves reads, so a program that ends without closing leaves a whole pair. A
// replacement (of any size) writes new data and index files through temporary files and
// renames them into place; one that fails leaves both files, and the open pair, as they
// were. A failed append cuts both files back.
class TIndexedFile {
 public:
  // Copies the names; opens nothing. A null data name makes an object without files (the
  // in-memory subclass): the index name and the cache flag are then ignored.
  TIndexedFile(const char* dataName, const char* indexName, int recordSize, int offsetField,
               int cacheIndex);
  TIndexedFile(const TIndexedFile&) = delete;
  TIndexedFile& operator=(const TIndexedFile&) = delete;
  // Closes as Close does.
  virtual ~TIndexedFile();

  // Opens both files with the mode ("rb", "rb+", "wb+", "ab", ...), measures them and, with
  // the constructor's cache flag, reads the whole index into memory. 0; -1 no data name or
  // the data file does not open; -2 the index file does not open; -3 the index size is not
  // a whole number of records (nothing stays open), or the cache read failed (the cache is
  // dropped and the pair stays open, uncached).
  virtual int Open(const char* mode);
  // Drops the cache (SyncIndex(0)) and closes both files; nothing is left to write. 0.
  virtual int Close();
  // Reads index record i into 'record' (record-size bytes, or null when not wanted) and the
  // record's bytes into 'data' (resized to them). Returns the data size, or -1 .. -8.
  virtual int ReadRecord(int i, void* record, std::vector<uint8_t>& data);
  // As ReadRecord, for consecutive records after a ReadRecord of the first one: the data file
  // is read from where the last read left it, without a seek; a record that does not follow
  // the one read last is sought.
  virtual int ReadNextRecord(int i, void* record, std::vector<uint8_t>& data);
  // n consecutive index records from i into 'records' and all their bytes into 'data';
  // returns the total data size.
  virtual int ReadRecords(int i, int n, std::vector<uint8_t>& records, std::vector<uint8_t>& data);
  // Appends (i < 0 or i >= count) or replaces record i with 'size' bytes; the record's data
  // offset is written into the caller's record. 0 or a negative code.
  virtual int WriteRecord(int i, void* record, const void* data, int size);
  // The record count (0 when nothing is open).
  virtual int GetCount();
  // keep = 0: drops the cache (index reads go to the file); keep = 1: loads it again from the
  // file. Without a cache, either loads it and turns it on. 0; -1 not open; -3 the read
  // failed (the cache stays off).
  virtual int SyncIndex(int keep);
  // Copies index record i into the caller's buffer of record-size bytes. 0, -1, -2, -3.
  virtual int ReadIndex(int i, void* record);
  // Overwrites index record i (i below the count) in the file, and in the cache once the file
  // holds it. 0, -1, -2, -3.
  virtual int WriteIndex(int i, const void* record);

  const char* GetDataFileName() const { return hasFiles_ ? dataName_.c_str() : nullptr; }
  const char* GetIndexFileName() const { return hasFiles_ ? indexName_.c_str() : nullptr; }
  // True while index reads are served from memory.
  bool IndexCached() const { return cacheIndex_ != 0; }
  int GetRecordSize() const { return recordSize_; }
  int GetOffsetField() const { return offsetField_; }
  // The data offset stored in an index record, and storing one.
  int32_t RecordOffset(const void* record) const;
  void SetRecordOffset(void* record, int32_t offset) const;

 protected:
  // The record size can hold the offset field.
  bool LayoutValid() const;
  // Moves the data offset of every whole index record in [records, records + bytes) by delta.
  void ShiftOffsets(uint8_t* records, size_t bytes, int32_t delta) const;

 private:
  bool IsOpen() const { return hasFiles_ && dataFile_ && indexFile_; }
  bool Writable() const;
  bool Appending() const;
  void CloseFiles();
  int ReadOne(int i, void* record, std::vector<uint8_t>& data);
  // `bytes` bytes of the index from byte `at`: from the cache when it is on, else the file.
  int FetchIndexBytes(int64_t at, size_t bytes, void* out, int seekCode, int readCode);
  int ReadIndexFile(int64_t at, size_t bytes, void* out, int seekCode, int readCode);
  bool InCache(int64_t at, size_t bytes) const;
  int FetchIndex(int i, void* record, int seekCode, int readCode);
  int FetchOffset(int i, int32_t& offset, int seekCode, int readCode);
  int StoreIndex(int i, const void* record, int seekCode, int writeCode);
  int LoadWholeIndex(std::vector<uint8_t>& index, int seekCode, int readCode);
  int LoadCache();
  void DropCache();
  int Append(void* record, const void* data, int size);
  int Replace(int i, void* record, const void* data, int size);
  int RewritePair(int32_t start, int32_t length, const void* data, int size,
                  const std::vector<uint8_t>& oldIndex, std::vector<uint8_t>& newIndex, int dataCode,
                  int indexCode);
  void TruncateBack(FILE*& file, const std::string& name, long size);

  bool hasFiles_;
  std::string dataName_;
  std::string indexName_;
  int recordSize_;
  int offsetField_;
  FILE* dataFile_ = nullptr;
  FILE* indexFile_ = nullptr;
  std::string mode_;
  int32_t dataSize_ = 0;
  int32_t indexSize_ = 0;
  // Where the data file stands after the last read, when known; -1 otherwise.
  int64_t dataPosition_ = -1;
  // The constructor's cache flag, which every Open restores.
  int cacheWanted_;
  int cacheIndex_;
  // The whole index while the cache is on (its size is the index size).
  std::vector<uint8_t> cache_;
};
