// Fuzzes the record-pair reader: any index and data bytes, read record by record, in runs
// and sequentially, then edited; every read stays inside the data that is there.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "core/ram_file.h"
#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::PutFile;
using fuzzsupport::Require;
using fuzzsupport::ScratchPath;

// Reads every record three ways; each size that comes back is the bytes delivered and fits
// in the data.
void ReadAll(TIndexedFile& file, long dataSize) {
  // One buffer of exactly one record serves the whole loop, so the reader must never write more
  // than GetRecordSize() bytes into it.
  std::vector<uint8_t> record(file.GetRecordSize());
  std::vector<uint8_t> data;
  int count = file.GetCount();
  for (int i = 0; i < count; ++i) {
    // A negative size is a refusal, which arbitrary index bytes may well cause, so only sizes of
    // zero or more are checked.
    int size = file.ReadRecord(i, record.data(), data);
    if (size >= 0) Require(data.size() == static_cast<size_t>(size) && size <= dataSize);
    size = file.ReadNextRecord(i, nullptr, data);
    if (size >= 0) Require(data.size() == static_cast<size_t>(size) && size <= dataSize);
  }
  std::vector<uint8_t> records;
  // Runs of up to five start at every third record, so neighbours overlap, and min() cuts the last
  // ones at the end: seven records give 0-4, 3-6 and 6.
  for (int i = 0; i < count; i += 3) {
    int total = file.ReadRecords(i, std::min(count - i, 5), records, data);
    if (total >= 0) Require(data.size() == static_cast<size_t>(total) && total <= dataSize);
  }
  // The index just past the last record must be refused, which also covers a file with no records,
  // where the loops above do nothing.
  Require(file.ReadRecord(count, nullptr, data) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 5) return 0;
  // Record sizes run from 4 to 43, and the offset field starts at most at size minus 4, so its
  // four bytes always lie inside the record. A size of 4 leaves only offset 0.
  const int recordSize = 4 + bytes[0] % 40;
  const int offsetField = bytes[1] % (recordSize - 3);
  const bool cache = bytes[2] & 1;
  // Bit 0 of this byte picks the cache; editing needs bits 1 and 2 both clear, which is one value
  // in four.
  const bool edit = (bytes[2] & 6) == 0;
  const uint8_t* rest = bytes + 5;
  const size_t restSize = size - 5;
  // The wanted index length is little-endian and capped at what is left; the data gets the
  // remainder, possibly nothing.
  const size_t indexSize = std::min<size_t>(restSize, bytes[3] | bytes[4] << 8);
  const uint8_t* data = rest + indexSize;
  const size_t dataSize = restSize - indexSize;
  std::vector<uint8_t> newBytes(data, data + std::min<size_t>(dataSize, 9));

  static const std::string dataName = ScratchPath("fz.bin"), indexName = ScratchPath("fz.idx");
  PutFile(dataName, data, dataSize);
  PutFile(indexName, rest, indexSize);
  {
    TIndexedFile file(dataName.c_str(), indexName.c_str(), recordSize, offsetField, cache);
    if (file.Open(edit ? "rb+" : "rb") == 0) {
      ReadAll(file, static_cast<long>(dataSize));
      if (edit && file.GetCount() > 0) {
        std::vector<uint8_t> record(recordSize, 0x5A);
        file.WriteRecord(bytes[1] % file.GetCount(), record.data(), newBytes.data(),
                         static_cast<int>(newBytes.size()));
        // The write may have added the new bytes, at most nine, so the bound grows by that much.
        // Its result is not checked, because the bound also holds when it is refused.
        ReadAll(file, static_cast<long>(dataSize + newBytes.size()));
      }
      file.Close();
    }
  }

  // The in-memory file with the same index records put over records it wrote itself.
  TRamFile ram(recordSize, offsetField);
  // Division drops a partial record at the end of the index bytes, so each WriteIndex below reads
  // a whole one.
  const int count = static_cast<int>(indexSize / recordSize);
  std::vector<uint8_t> record(recordSize, 0);
  for (int i = 0; i < count; ++i) {
    // Each record gets the next three data bytes. With 7 bytes the records get 3, 3 and 1, and
    // from then on 'from' stays at 7 and the length is 0.
    size_t from = std::min(dataSize, static_cast<size_t>(i) * 3);
    size_t length = std::min<size_t>(dataSize - from, 3);
    Require(ram.WriteRecord(-1, record.data(), data + from, static_cast<int>(length)) == 0);
  }
  long ramData = 0;
  std::vector<uint8_t> scratch;
  for (int i = 0; i < count; ++i) {
    // The record is read before its index bytes are replaced, so the sum counts the lengths as
    // written. max() keeps a refusal's negative result from lowering the bound.
    ramData += std::max(0, ram.ReadRecord(i, nullptr, scratch));
    Require(ram.WriteIndex(i, rest + static_cast<size_t>(i) * recordSize) == 0);
  }
  ReadAll(ram, ramData);
  if (count > 0) {
    ram.WriteRecord(bytes[1] % count, record.data(), newBytes.data(), static_cast<int>(newBytes.size()));
    ReadAll(ram, ramData + static_cast<long>(newBytes.size()));
  }
  return 0;
}
