// Reading every record of a 10,000-record pair: opened afresh each time (cold) and on a pair
// kept open (warm), record by record or sequentially, with and without the cached index,
// against one plain read of the whole data file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "platform/files.h"
#include "platform/random.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kRecordSize = 36;

struct Pair {
  std::string data;
  std::string index;
  long dataBytes = 0;
};

// Writes the pair once: records of 16 to 1039 bytes.
const Pair& ThePair() {
  static const Pair pair = [] {
    Pair p;
    std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-record-pair").string();
    plat::MakeFolder(folder);
    p.data = folder + "/Packedb.0";
    p.index = folder + "/Packedi.0";
    plat::WriteWholeFile(p.data, "", 0);
    plat::WriteWholeFile(p.index, "", 0);
    TIndexedFile file(p.data.c_str(), p.index.c_str(), kRecordSize, 0, 1);
    file.Open("rb+");
    plat::SeedRandom(1);
    std::vector<uint8_t> bytes(1040, 0xA5);
    std::vector<uint8_t> record(kRecordSize, 0);
    for (int i = 0; i < kRecords; ++i) {
      int size = 16 + plat::Random() % 1024;
      file.WriteRecord(-1, record.data(), bytes.data(), size);
      p.dataBytes += size;
    }
    file.Close();
    return p;
  }();
  return pair;
}

// Reads every record; 'sequential' reads all but the first without a seek.
long ReadEvery(TIndexedFile& file, bool sequential) {
  std::vector<uint8_t> data;
  long total = 0;
  for (int i = 0; i < file.GetCount(); ++i) {
    int size = sequential && i > 0 ? file.ReadNextRecord(i, nullptr, data) : file.ReadRecord(i, nullptr, data);
    total += size;
  }
  return total;
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * ThePair().dataBytes);
}

// Arguments: cached index (0/1), sequential reads (0/1).
void BM_ReadAllCold(benchmark::State& state) {
  const Pair& pair = ThePair();
  for (auto _ : state) {
    TIndexedFile file(pair.data.c_str(), pair.index.c_str(), kRecordSize, 0, static_cast<int>(state.range(0)));
    if (file.Open("rb") != 0) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(ReadEvery(file, state.range(1) != 0));
  }
  Report(state);
}

void BM_ReadAllWarm(benchmark::State& state) {
  const Pair& pair = ThePair();
  TIndexedFile file(pair.data.c_str(), pair.index.c_str(), kRecordSize, 0, static_cast<int>(state.range(0)));
  if (file.Open("rb") != 0) state.SkipWithError("open failed");
  for (auto _ : state) benchmark::DoNotOptimize(ReadEvery(file, state.range(1) != 0));
  Report(state);
}

// The reference: one read of the whole data file.
void BM_ReferenceWholeDataFile(benchmark::State& state) {
  const Pair& pair = ThePair();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    plat::ReadWholeFile(pair.data, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  Report(state);
}

BENCHMARK(BM_ReadAllCold)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"cached", "sequential"});
BENCHMARK(BM_ReadAllWarm)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"cached", "sequential"});
BENCHMARK(BM_ReferenceWholeDataFile);

}  // namespace
