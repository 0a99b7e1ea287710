// TRamFile: an indexed record file held in two memory blocks instead of a file pair.
#pragma once

#include <cstdint>
#include <vector>

#include "core/indexed_file.h"

// The same operations and record semantics as TIndexedFile, in memory: the lists the game
// fills while it runs. Reads return -1 while there are no blocks (before the first write
// and after Close), and the same checked codes as the file pair for bad offsets. Growth is
// geometric inside the blocks, so repeated appends stay cheap. A write that cannot get its
// memory fails and leaves every record as it was.
class TRamFile : public TIndexedFile {
 public:
  TRamFile(int recordSize, int offsetField);
  ~TRamFile() override = default;

  // Empties the file (the blocks stay allocated); 0 whatever the mode.
  int Open(const char* mode) override;
  // Frees both blocks; the sizes stay until the next Open, and nothing can be read or
  // written until then.
  int Close() override;
  int ReadRecord(int i, void* record, std::vector<uint8_t>& data) override;
  int ReadNextRecord(int i, void* record, std::vector<uint8_t>& data) override;
  int ReadRecords(int i, int n, std::vector<uint8_t>& records, std::vector<uint8_t>& data) override;
  int WriteRecord(int i, void* record, const void* data, int size) override;
  int GetCount() override;
  // Nothing to write back: 0.
  int SyncIndex(int keep) override;
  int ReadIndex(int i, void* record) override;
  int WriteIndex(int i, const void* record) override;

 private:
  uint8_t* RecordAt(int i) { return index_.data() + static_cast<size_t>(i) * GetRecordSize(); }
  // Start and end of record i's bytes, checked against the data: 0, -4 or -7.
  int Bounds(int i, int32_t& start, int32_t& end);
  int Append(void* record, const void* data, int size);

  int32_t dataSize_ = 0;
  int32_t indexSize_ = 0;
  bool haveBlocks_ = false;
  std::vector<uint8_t> index_;
  std::vector<uint8_t> data_;
};
