// The characters' hot paths on the generated sample world's classes: CNpcManager::Update of
// 100, 500 and 2000 wandering guards spread over the 512 x 1024-cell grid (the time a tick
// takes as a share of the 50 ms tick); one whole pass of the proximity grid beside a
// brute-force pass over every pair (with the same line tests), and the grid's peak node count;
// CNpcManager::Draw of 200 characters in the view beside a plain copy of the 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/sample_folder.h"
#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "platform/files.h"
#include "platform/random.h"
#include "render/screen_size.h"
#include "render/sprite_sorter.h"
#include "sample/sample_characters.h"
#include "tests/support/character_managers.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"

namespace {

constexpr double kTickMs = 50.0;

// The managers of the loading rows over a freshly generated sample world, an empty walk grid
// (its borders blocked) and an NPC manager with the sample's classes.
struct TWorld : testsupport::TCharacterManagers {
  int guard = -1;
  bool ok = false;
};

TWorld& World() { return benchsupport::OpenedSampleWorld<TWorld>(); }

// A fresh manager with `count` guards on free cells all over the grid, each marking its cell.
void Populate(TWorld& w, int count, int aligned = 1) {
  w.npcs.reset();
  w.cells->Clear();
  w.MakeNpcManager();
  const std::string classes = sample::SampleClassLines() + "new class enemy\nstill 20,21,22,23,24\nwalk 25,26,27,28,29\n"
                              "set allignment 2\nset sight 10\nset hearing 6\nend class\n";
  w.AddClasses(classes);
  w.guard = w.npcs->FindClass(sample::kSampleGuardClass);
  const int enemy = w.npcs->FindClass("enemy");
  plat::SeedRandom(7);
  w.animations->BeginBatch(0, 0);
  for (int i = 0; i < count; ++i) w.npcs->AddNpc(nullptr, aligned == 1 || i % 2 ? w.guard : enemy, 1, 0, nullptr);
  w.animations->EndBatch(0);
  w.npcs->RebuildAllCubes();
  for (int i = 0; i < count; ++i) {
    CNpc* npc = w.npcs->GetNpc(i);
    int k, r;
    do {
      r = 2 + plat::Random() % 1020;
      k = r + 2 + plat::Random() % 508;
    } while (w.cells->FlagsAt(k, r) & kCellBusy);
    w.cells->CellAt(k, r)->flags |= kCellBusy;
    npc->SetTarget(64 * (k - r), 64 * r + 32);
    npc->GoIdle();
  }
  w.npcs->enabled = 1;
}

void NpcUpdate(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  Populate(w, static_cast<int>(state.range(0)));
  // Some ticks first, so the characters are in every state of their wandering.
  for (int i = 0; i < 64; ++i) w.npcs->Update(0, 0);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.npcs->Update(0, 0);
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  // The share of the 50 ms logic tick one update takes.
  state.counters["tick_share"] = seconds * 1000.0 / kTickMs / static_cast<double>(state.iterations());
}
BENCHMARK(NpcUpdate)->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The brute-force pass: every pair of other alignments judged with the grid's rules.
void BruteForcePass(CNpcManager& npcs, CCellManager& cells) {
  const int n = npcs.GetCount();
  for (int a = 0; a < n; ++a) {
    CNpc* self = npcs.GetNpc(a);
    int seen = -1, seenAt = CNpc::kNoDistance, heard = -1, heardAt = CNpc::kNoDistance, neighbours = 0;
    for (int b = 0; b < n; ++b) {
      const CNpc* other = npcs.GetNpc(b);
      if (b == a || other->stats.alignment == self->stats.alignment) continue;
      const double dx = self->FootX() - other->FootX(), dy = self->FootY() - other->FootY();
      const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 64;
      if (d < self->stats.sight.current && cells.CanSee(self->FootX(), self->FootY(), other->FootX(), other->FootY())) {
        if (d < seenAt) seen = b, seenAt = d;
        if (neighbours < CNpc::kNeighbours) self->neighbours[neighbours++] = b;
      }
      if (other->action != kActionStill && d < self->stats.hearing.current && d < heardAt) heard = b, heardAt = d;
    }
    self->nearestVisible = seen, self->nearestVisibleDistance = seenAt;
    self->nearestHeard = heard, self->nearestHeardDistance = heardAt;
    self->neighbourCount = neighbours;
  }
}

// Characters crowded into the middle of the plane (about 1.5 buckets of 512 pixels apart) or
// spread over all of it.
void PlaceForProximity(TWorld& w, int count, bool crowded) {
  Populate(w, count, 2);
  if (!crowded) return;
  for (int i = 0; i < count; ++i)
    w.npcs->GetNpc(i)->SetTarget(14000 + plat::Random() % 4000, 30000 + plat::Random() % 4000);
}

void ProximityPass(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  const int count = static_cast<int>(state.range(0));
  PlaceForProximity(w, count, state.range(1) != 0);
  CNpcProximityGrid& grid = w.npcs->GetProximityGrid();
  grid.SetQuota(count);
  for (auto _ : state) grid.Step();
  state.counters["peak_nodes"] = grid.GetPeakNodes();
}
BENCHMARK(ProximityPass)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

void ProximityBruteForce(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  PlaceForProximity(w, static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) BruteForcePass(*w.npcs, *w.cells);
}
BENCHMARK(ProximityBruteForce)->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

void NpcDraw(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  const int count = static_cast<int>(state.range(0));
  Populate(w, count);
  CSpriteSorter sorter(nullptr, w.cubes.get());
  w.npcs->viewX = 10000;
  w.npcs->viewY = 10000;
  for (int i = 0; i < count; ++i) {
    CNpc* npc = w.npcs->GetNpc(i);
    npc->SetTarget(10000 + plat::Random() % gScreenWidth, 10000 + plat::Random() % gScreenHeight);
    npc->AdvanceAnimation();
    npc->UpdateCube(0, 0);
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.npcs->Draw(&sorter, nullptr, nullptr);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    state.PauseTiming();
    sorter.Sort();  // empties the sorter for the next frame
    state.ResumeTiming();
  }
}
BENCHMARK(NpcDraw)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference of the drawing: one plain copy of a 640 x 480 frame of 16-bit pixels.
void FrameCopy(benchmark::State& state) {
  std::vector<uint16_t> from(640 * 480, 0x1234), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
