// An inventory window of 100 entries of four picture sizes, laid out by Arrange:
// BM_FindFreePlace looks for room for one more picture (the band search), BM_Arrange lays
// the entries out again from scattered places; BM_BaselineScanEveryPosition finds the same
// room by trying every position of the window against every entry's rectangle, the plain
// way of asking the same question.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/universal_inventory.h"
#include "world/object_semantics.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr int kEntries = 100;
const std::vector<std::pair<int, int>> kSizes = {{10, 10}, {30, 10}, {16, 24}, {24, 16}};

struct TWindow {
  TWindow() {
    plat::SetBackend(plat::Backend::Headless);
    const std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-inventory").string();
    plat::MakeFolder(folder);
    plat::SetCurrentFolder(folder);
    store = std::make_unique<TUniversalInventory>(nullptr, "places", 0);
    store->SetPictureSizes(kSizes);
    inventory = store->GetInventory(1);
    for (int i = 0; i < kEntries; ++i)
      inventory->AddEntry(0, 0, (i * 7) % static_cast<int>(kSizes.size()), TObjectSemantics{}, -1, 0);
    inventory->Arrange();
    // One picture's room taken out of the middle, so the search has a hole to find.
    inventory->RemoveEntry(kEntries / 2);
  }
  ~TWindow() { ReleaseInventory(inventory, 0); }
  std::unique_ptr<TUniversalInventory> store;
  TInventory* inventory = nullptr;
};

void BM_FindFreePlace(benchmark::State& state) {
  TWindow window;
  TInventory* inventory = window.inventory;
  int x = 0, y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(inventory->FindFreePlace(&x, &y, 0));
  }
  state.counters["x"] = x;
  state.counters["y"] = y;
}
BENCHMARK(BM_FindFreePlace)->Unit(benchmark::kMicrosecond);

void BM_Arrange(benchmark::State& state) {
  TWindow window;
  TInventory* inventory = window.inventory;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < inventory->GetCount(); ++i) {
      inventory->Entry(i).x = (i * 37) % 200;
      inventory->Entry(i).y = (i * 53) % 150;
    }
    state.ResumeTiming();
    inventory->Arrange();
  }
}
BENCHMARK(BM_Arrange)->Unit(benchmark::kMicrosecond);

// Every position, row by row, until a 10 x 10 picture overlaps no entry.
void BM_BaselineScanEveryPosition(benchmark::State& state) {
  TWindow window;
  TInventory* inventory = window.inventory;
  struct TRect {
    int left, top, right, bottom;
  };
  std::vector<TRect> rects;
  int right = 0, bottom = 0;
  for (int i = 0; i < inventory->GetCount(); ++i) {
    int w = 0, h = 0;
    window.store->PictureSize(inventory->Entry(i).type, &w, &h);
    const TInventoryEntry& e = inventory->Entry(i);
    rects.push_back({e.x, e.y, e.x + w, e.y + h});
    right = std::max(right, e.x + w);
    bottom = std::max(bottom, e.y + h);
  }
  int fx = -1, fy = -1;
  for (auto _ : state) {
    fx = fy = -1;
    for (int y = 0; y < bottom && fx < 0; ++y)
      for (int x = 0; x + 10 <= right && fx < 0; ++x) {
        const bool free = std::none_of(rects.begin(), rects.end(), [&](const TRect& r) {
          return x < r.right && x + 10 > r.left && y < r.bottom && y + 10 > r.top;
        });
        if (free) {
          fx = x;
          fy = y;
        }
      }
    benchmark::DoNotOptimize(fx);
  }
  state.counters["x"] = fx;
  state.counters["y"] = fy;
}
BENCHMARK(BM_BaselineScanEveryPosition)->Unit(benchmark::kMicrosecond);

}  // namespace
