// The scripts' hot paths: RunNpcProgram of 2000 characters on the sample world's scripts (the
// share of the 50 ms tick one round takes); the insertion and removal of a line at the front
// of a 4096-word program beside a plain memmove of its words; the genetic tour search's
// generations per millisecond for 3 to 40 lamps, and its tour after 4 ms beside a greedy
// nearest-neighbour tour.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/sample_folder.h"
#include "characters/conversation_manager.h"
#include "characters/ga_manager.h"
#include "characters/npc_manager.h"
#include "characters/npc_program.h"
#include "characters/npc_script.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "platform/random.h"
#include "platform/system.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "tests/support/character_managers.h"
#include "world/location_list.h"

namespace {

constexpr double kTickMs = 50.0;

// The sample world's characters with their compiled scripts, over an empty walk grid.
struct TWorld : testsupport::TCharacterManagers {
  std::unique_ptr<CLocationList> locations;
  std::unique_ptr<CConversationManager> conversations;
  int scripted = 0;  // the characters the list made
  bool ok = false;
};

TWorld& World() {
  static TWorld w = [] {
    TWorld made;
    plat::SetBackend(plat::Backend::Headless);
    if (!benchsupport::EnterNewSampleWorld()) return made;
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    made.Open("static\\store");
    made.locations = std::make_unique<CLocationList>("location.000", made.cells.get());
    made.conversations = std::make_unique<CConversationManager>("convlist.dat");
    gConversationManager = made.conversations.get();
    made.MakeNpcManager(made.locations.get());
    made.scripted = made.npcs->LoadNpcData();
    made.ok = made.scripted > 0;
    return made;
  }();
  return w;
}

void RunPrograms(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  const int count = static_cast<int>(state.range(0));
  // The sample's scripts handed round to the characters added after them.
  w.animations->BeginBatch(0, 0);
  while (w.npcs->GetCount() < count) {
    const CNpc* model = w.npcs->GetNpc(w.npcs->GetCount() % w.scripted);
    const int made = w.npcs->AddNpc(nullptr, w.npcs->FindClass(model->GetClass()->name.c_str()), 1, 0, nullptr);
    if (model->programLength > 0) w.npcs->GetNpc(made)->SetProgram(model->program.get(), model->programLength);
  }
  w.animations->EndBatch(0);
  w.npcs->RebuildAllCubes();
  int withPrograms = 0;
  for (int i = 0; i < count; ++i) withPrograms += w.npcs->GetNpc(i)->programLength > 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      CNpc* npc = w.npcs->GetNpc(i);
      RunNpcProgram(npc);
      // Walks and steps are the movement's: their ends come at once here.
      npc->FreePath();
      npc->stepTicks = 0;
    }
    const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  state.counters["tick_share"] = seconds * 1000.0 / kTickMs / static_cast<double>(state.iterations());
  state.counters["with_programs"] = withPrograms;
}
BENCHMARK(RunPrograms)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A program of 4096 words in some 860 lines (a walk takes at most 1000): sleeping places,
// waits and jumps to line starts.
CNpc& LongProgram() {
  static CNpc npc(0);
  static bool made = false;
  if (made) return npc;
  std::vector<uint16_t> words;
  std::vector<int> starts;
  std::mt19937 random(1);
  while (words.size() + 7 <= size_t(kMaxProgramWords)) {
    starts.push_back(int(words.size()));
    switch (random() % 4) {
      case 0:
      case 1: words.insert(words.end(), {kCodeSleepType, 0, 1, 2, 3, 4, 5}); break;
      case 2: words.insert(words.end(), {kCodeWait, 5, 5}); break;
      default: words.insert(words.end(), {kCodeGoto, 0}); break;
    }
  }
  while (words.size() < size_t(kMaxProgramWords)) words.push_back(kCodeSetLoopPoint);
  for (size_t at = 0; at < words.size();) {
    const int length = ProgramLineLength(words[at]);
    if (words[at] == kCodeGoto) words[at + 1] = uint16_t(starts[random() % starts.size()]);
    at += size_t(length);
  }
  npc.SetProgram(words.data(), int(words.size()));
  made = true;
  return npc;
}

void InsertAndRemove(benchmark::State& state) {
  CNpc& npc = LongProgram();
  const uint16_t line[] = {kCodeGoto, 0};
  for (auto _ : state) {
    InsertProgramLine(&npc, 0, line);
    RemoveProgramLine(&npc, 0);
    benchmark::DoNotOptimize(npc.program.get());
  }
}
BENCHMARK(InsertAndRemove);

// The reference: the words moved up and back, as the two edits move them.
void MoveWords(benchmark::State& state) {
  std::vector<uint16_t> words(kMaxProgramWords + 8, 1);
  for (auto _ : state) {
    std::memmove(words.data() + 2, words.data(), kMaxProgramWords * 2);
    std::memmove(words.data(), words.data() + 2, kMaxProgramWords * 2);
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(MoveWords);

std::vector<TGaPoint> Lamps(int n) {
  std::mt19937 random(static_cast<uint32_t>(n));
  std::vector<TGaPoint> points(static_cast<size_t>(n));
  for (TGaPoint& p : points) p = TGaPoint{0, int32_t(random() % 2560), int32_t(random() % 2560), 0, 0};
  return points;
}

// The greedy tour: from lamp 0 always on to the nearest lamp not yet visited.
double GreedyTour(const std::vector<TGaPoint>& points) {
  const int n = int(points.size());
  std::vector<bool> visited(size_t(n), false);
  int at = 0;
  visited[0] = true;
  double length = 0;
  for (int step = 1; step < n; ++step) {
    int next = -1, best = 0;
    for (int j = 0; j < n; ++j)
      if (!visited[size_t(j)]) {
        const int d = CGaEngine::Distance(points[size_t(at)], points[size_t(j)]);
        if (next < 0 || d < best) next = j, best = d;
      }
    visited[size_t(next)] = true;
    length += best;
    at = next;
  }
  return length + CGaEngine::Distance(points[size_t(at)], points[0]);
}

void TourGenerations(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<TGaPoint> points = Lamps(n);
  plat::SeedRandom(1);
  CGaManager manager;
  const int run = manager.AddRun(std::max(3 * n, 30), points.data(), n, kEncodePermutation);
  manager.SetTourParameters(run);
  TGaPopulation& population = *manager.GetRun(run)->population;
  int64_t generations = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int g = 0; g < 100; ++g) manager.Engine().Generation(population);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    generations += 100;
  }
  state.counters["generations_per_ms"] = double(generations) / (seconds * 1000.0);
  // A fresh search given 4 ms, its best tour beside the greedy one.
  const int fresh = manager.AddRun(std::max(3 * n, 30), points.data(), n, kEncodePermutation);
  manager.SetTourParameters(fresh);
  TGaPopulation& searched = *manager.GetRun(fresh)->population;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < 4.0)
    manager.Engine().Generation(searched);
  state.counters["tour_4ms_vs_greedy"] = searched.bestFitness / GreedyTour(points);
}
BENCHMARK(TourGenerations)->Arg(3)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
