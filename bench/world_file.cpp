// Reading the world file: opening it with the whole-file check, one row decoded (the loaded
// window sliding by a row), the 80 rows of a whole window with its margins, against reading
// the same rows' bytes undecoded.
#include "world/world_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

constexpr int kWindowRows = 64 + 16;

// A world whose rows 100-299 hold four objects in every cell, the rest empty.
const std::string& WorldName() {
  static const std::string name = [] {
    std::string path = (std::filesystem::temp_directory_path() / "ryn-bench-world.000").string();
    CWorldFileWriter writer(path.c_str());
    std::vector<TMapCell> row(kMapColumns);
    for (int r = 0; r < kMapRows; ++r) {
      for (int c = 0; c < kMapColumns; ++c) {
        TMapCell& cell = row[size_t(c)];
        cell = EmptyMapCell();
        cell.floor = static_cast<int16_t>((r + c) % 5);
        if (r < 100 || r >= 300) continue;
        cell.count = 4;
        for (int i = 0; i < 4; ++i)
          cell.objects[i] = {PackPositionWord(i * 9, i * 7, (r * 512 + c) % 5000 + i),
                             PackShapeWord(i * 10, i + 1, 0)};
      }
      writer.AddRow(row.data());
    }
    writer.Commit();
    return path;
  }();
  return name;
}

void BM_OpenAndCheck(benchmark::State& state) {
  for (auto _ : state) {
    CWorldFile world;
    world.Open(WorldName().c_str(), "rb");
    world.SetLimits({8, 6000});
    benchmark::DoNotOptimize(world.CheckWorld().count);
  }
}
BENCHMARK(BM_OpenAndCheck)->Unit(benchmark::kMillisecond);

// Rows `count` from 150 on, decoded into cells.
void BM_ReadRowsDecoded(benchmark::State& state) {
  CWorldFile world;
  world.Open(WorldName().c_str(), "rb");
  world.SetLimits({8, 6000});
  std::vector<TMapCell> cells(kMapColumns);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int r = 150; r < 150 + count; ++r) world.ReadRow(r, cells.data());
    benchmark::DoNotOptimize(cells.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadRowsDecoded)->Arg(1)->Arg(kWindowRows);

// Reference: the same rows' bytes, read without decoding.
void BM_ReadRowsBytes(benchmark::State& state) {
  CWorldFile world;
  world.Open(WorldName().c_str(), "rb");
  std::vector<uint8_t> bytes;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int r = 150; r < 150 + count; ++r) world.ReadRowBytes(r, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReadRowsBytes)->Arg(1)->Arg(kWindowRows);

}  // namespace
