// The map store: opening a world (index and walk grid built from every row and object) and
// sliding the loaded window by one row and by a whole window (cells read, objects made live),
// against the baseline of reading the loaded rows' bytes alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/object_type.h"

namespace {

constexpr int kTypes = 8;
constexpr int kLoadedRows = 64 + 8;

// A working folder with a type file and a world whose rows 100-299 hold two objects in every
// cell; the managers a map needs.
struct World {
  World() {
    const std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-map").string();
    std::filesystem::create_directories(folder);
    plat::SetCurrentFolder(folder);
    plat::RemoveFile("objects.000");
    plat::RemoveFile("extfree.000");
    std::vector<uint8_t> bytes(kTypes * kObjectTypeBytes);
    for (int i = 0; i < kTypes; ++i) {
      TObjectType type = MakeDefaultObjectType(i);
      EncodeObjectType(type, bytes.data() + size_t(i) * kObjectTypeBytes);
    }
    plat::WriteWholeFile("types.000", bytes.data(), bytes.size());
    cubes = std::make_unique<CCubeManager>("collide", 1, nullptr, 1u, 0u);
    TCube cube{0, 0, 0, 20, 50, 20, 0, 1, 0};
    for (int i = 0; i < kTypes; ++i) cubes->AddTemplate(&cube, 0);
    objects = std::make_unique<CObjectManager>("types.000", nullptr, cubes.get(), nullptr);
    grid = std::make_unique<CCellManager>(cubes.get(), objects.get());
    TObjectSemantics plain = objects->GetType(0)->semantics;
    for (int i = 0; i < 1000; ++i) objects->WriteRecord(i, plain);
    CWorldFileWriter writer("world.000");
    std::vector<TMapCell> row(kMapColumns);
    for (int r = 0; r < kMapRows; ++r) {
      for (int c = 0; c < kMapColumns; ++c) {
        TMapCell& cell = row[size_t(c)];
        cell = EmptyMapCell();
        cell.floor = static_cast<int16_t>((r + c) % 5);
        if (r < 100 || r >= 300) continue;
        cell.count = 2;
        for (int i = 0; i < 2; ++i)
          cell.objects[i] = {PackPositionWord(i * 20, i * 30, (r * 512 + c + i) % 1000),
                             PackShapeWord(0, (c + i) % kTypes, 0)};
      }
      writer.AddRow(row.data());
    }
    writer.Commit();
  }
  std::unique_ptr<CMap> Open() {
    auto map = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects.get(),
                                      cubes.get(), nullptr, nullptr, grid.get());
    objects->SetMap(map.get());
    return map;
  }
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CCellManager> grid;
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_OpenWorld(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    auto map = world.Open();
    benchmark::DoNotOptimize(map.get());
    world.objects->SetMap(nullptr);
  }
}
BENCHMARK(BM_OpenWorld)->Unit(benchmark::kMillisecond);

// Baseline of the opening: the same file opened and every row decoded, no grid built.
void BM_OpenAndDecodeOnly(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    CWorldFile file;
    file.Open("world.000", "rb");
    file.SetLimits({kTypes, 1000});
    benchmark::DoNotOptimize(file.CheckWorld().count);
  }
}
BENCHMARK(BM_OpenAndDecodeOnly)->Unit(benchmark::kMillisecond);

// The window slides down by `step` rows each time, inside the rows that hold objects.
void BM_SlideWindow(benchmark::State& state) {
  World& world = TheWorld();
  auto map = world.Open();
  const int step = static_cast<int>(state.range(0));
  int row = 110;
  for (auto _ : state) {
    row += step;
    if (row > 220) row = 110;
    map->SetView(100 * 64, row * 64);
    benchmark::DoNotOptimize(world.objects->GetObjectCount());
  }
  world.objects->SetMap(nullptr);
  state.SetLabel(std::to_string(world.objects->GetObjectCount()) + " live objects");
}
BENCHMARK(BM_SlideWindow)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

// Baseline: the loaded rows' stored bytes read from the file, nothing decoded or made live.
void BM_ReadLoadedRowBytes(benchmark::State& state) {
  TheWorld();
  CWorldFile file;
  file.Open("world.000", "rb");
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (int r = 150; r < 150 + kLoadedRows; ++r) file.ReadRowBytes(r, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadLoadedRowBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
