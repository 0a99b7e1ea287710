// The multiplayer world delta on a world of about 100,000 objects with 1,000 changed cells
// and 1,000 changed records: the server's MakeDelta and the client's ApplyDelta, against
// reading the two world files' bytes (MakeDelta's reference) and copying the base world
// and its attribute file byte for byte (ApplyDelta's reference).
#include "world/world_delta.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

constexpr int kRecords = 50 * 512 * 4;

// The working folder with "world.org"/"objects.org", the changed "world.000"/"objects.000",
// and the server's object manager on them.
CObjectManager* Server() {
  static std::unique_ptr<CObjectManager> objects = [] {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "ryn-bench-delta").string();
    std::filesystem::create_directories(folder);
    plat::SetCurrentFolder(folder);
    for (const char* name : {"world.org", "world.000"}) {
      CWorldFileWriter writer(name);
      std::vector<TMapCell> row(kMapColumns);
      for (int r = 0; r < kMapRows; ++r) {
        for (int c = 0; c < kMapColumns; ++c) {
          TMapCell& cell = row[size_t(c)];
          cell = EmptyMapCell();
          cell.floor = static_cast<int16_t>((r + c) % 5);
          if (r < 100 || r >= 150) continue;
          cell.count = 4;
          for (int i = 0; i < 4; ++i) {
            const int record = ((r - 100) * 512 + c) * 4 + i;
            cell.objects[i] = {PackPositionWord(i * 9, i * 7, record),
                               PackShapeWord(i * 10, i + 1, 0)};
          }
          // The server's world: every 25th cell of its rows has lost an object.
          if (name[6] == '0' && c % 25 == 0) cell.objects[3].shape |= kMapObjectRemoved;
        }
        writer.AddRow(row.data());
      }
      writer.Commit();
    }
    std::vector<uint8_t> records(size_t(kRecords) * 20, 0);
    for (int i = 0; i < kRecords; ++i) std::memcpy(&records[size_t(i) * 20], "\x04\0\0\0", 4);
    plat::WriteWholeFile("objects.org", records.data(), records.size());
    for (int i = 0; i < kRecords; i += kRecords / 1000) records[size_t(i) * 20 + 4] = 9;
    plat::WriteWholeFile("objects.000", records.data(), records.size());
    plat::WriteWholeFile("extfree.000", "\0\0\0\0", 4);
    return std::make_unique<CObjectManager>("objtypes.000", nullptr, nullptr, nullptr);
  }();
  return objects.get();
}

void BM_MakeDelta(benchmark::State& state) {
  CObjectManager* objects = Server();
  for (auto _ : state)
    MakeWorldDelta("world.000", "world.org", "objects.org", {}, objects, "delta.000");
}
BENCHMARK(BM_MakeDelta)->Unit(benchmark::kMillisecond);

// Reference: the bytes of both world files read whole.
void BM_ReadBothWorlds(benchmark::State& state) {
  Server();
  std::vector<uint8_t> a, b;
  for (auto _ : state) {
    plat::ReadWholeFile("world.000", a);
    plat::ReadWholeFile("world.org", b);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_ReadBothWorlds)->Unit(benchmark::kMillisecond);

void BM_ApplyDelta(benchmark::State& state) {
  MakeWorldDelta("world.000", "world.org", "objects.org", {}, Server(), "delta.000");
  std::vector<uint8_t> delta;
  plat::ReadWholeFile("delta.000", delta);
  state.counters["delta bytes"] = static_cast<double>(delta.size());
  for (auto _ : state) ApplyWorldDelta("world.org", "objects.org", delta.data(), delta.size());
}
BENCHMARK(BM_ApplyDelta)->Unit(benchmark::kMillisecond);

// Reference: the base world and attribute file copied byte for byte.
void BM_CopyBaseFiles(benchmark::State& state) {
  Server();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    plat::ReadWholeFile("world.org", bytes);
    plat::WriteWholeFile("world.new", bytes.data(), bytes.size());
    plat::ReadWholeFile("objects.org", bytes);
    plat::WriteWholeFile("objects.new", bytes.data(), bytes.size());
  }
}
BENCHMARK(BM_CopyBaseFiles)->Unit(benchmark::kMillisecond);

}  // namespace
