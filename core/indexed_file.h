// TIndexedFile: numbered records of any length in a data file and an index file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class TReplaceSet;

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
// replacement (of any size), an insertion and a removal write new data and index files in
// full beside the old ones and put them in place together (TReplaceSet, the index first);
// one that fails leaves both files, and the open pair, as they were. A failed append cuts
// both files back.
//
// The rewriting edits also come in two steps, for files that change together with the pair
// (the icon and cube files of a picture list): a Prepare call writes the pair's new files
// into the caller's set and changes nothing else; once the caller has committed the set (or
// given up), FinishEdit makes the open pair follow what its files now hold.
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
  // Prints the pair in six lines: both file names, the record size, the offset field and
  // both file sizes.
  void Report(FILE* out) const;

  // Inserts a record before entry i (i at or past the count appends, as WriteRecord): its
  // data goes at entry i's offset, and every later offset grows by 'size'. The record's data
  // offset is written into the caller's record. 0; -1 not open (or not writable); -2 the
  // index cannot be read; -3 a new file cannot be written; -4 they cannot be put in place.
  int InsertEntry(int i, void* record, const void* data, int size);
  // Removes entry i and its bytes; later offsets fall by its size. 0 (also for an i out of
  // range: nothing is removed), or the codes of InsertEntry.
  int RemoveEntry(int i);
  // Removes entries i .. i + n - 1 in one rewrite, as n removals of entry i would.
  int RemoveEntries(int i, int n);

  // The first step of InsertEntry (an i at or past the count appends too), RemoveEntries and
  // a replacing WriteRecord (0 <= i < count): the pair's new index and data files are
  // written into 'files' (index first). Codes as InsertEntry's; nothing pending on failure.
  int PrepareInsertEntry(int i, void* record, const void* data, int size, TReplaceSet& files);
  int PrepareRemoveEntries(int i, int n, TReplaceSet& files);
  int PrepareReplaceRecord(int i, void* record, const void* data, int size, TReplaceSet& files);
  // The second step, after the set was committed (true) or was not: the pair takes its new
  // contents, or reads again what its files hold. 0; -1 when a file cannot be reopened (the
  // pair is then closed).
  int FinishEdit(bool committed);
  bool EditPending() const { return pending_.active; }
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
  // Writes the new index and the data with [start, start + length) replaced by the bytes into
  // the set and keeps what the pair becomes.
  int PrepareRewrite(int32_t start, int32_t length, const void* data, int size,
                     std::vector<uint8_t> newIndex, TReplaceSet& files, int indexCode, int dataCode);
  // Prepare, commit, finish in one go; the codes of the file that failed.
  int CommitOwnEdit(int prepared, TReplaceSet& files, int indexCode, int dataCode);
  int ReopenFiles(bool cacheCurrent);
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
  // What a prepared edit makes of the pair.
  struct TPending {
    bool active = false;
    std::vector<uint8_t> index;
    int32_t dataSize = 0;
  };
  TPending pending_;
};
