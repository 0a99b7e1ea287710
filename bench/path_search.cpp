// The path search on a 512 x 1024 grid with random walls and on the walk grid the map builds
// from the generated sample world: searches between the same start and goal pairs by the game's
// search (both ends, best first, the tick's 2048 rounds, resumed across ticks) and by a textbook A*
// (binary heap, admissible estimate, the same steps, costs and corner rules); nodes expanded per
// second, searches per tick, and the paths' cost against the shortest. Also the time of one whole
// tick's 2048 rounds spent by one long search.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "bench/sample_folder.h"
#include "platform/files.h"
#include "sample/sample_map.h"
#include "sample/sample_world.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

constexpr int kStepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
constexpr int kStepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};
constexpr int kStepCost[8] = {4, 4, 12, 6, 4, 4, 12, 6};
// The search's corner cells of a diagonal step, relative to the cell stepped into.
constexpr int kCornerCount[8] = {0, 0, 2, 1, 0, 0, 2, 2};
constexpr int kCornerK[8][2] = {{0, 0}, {0, 0}, {1, 1}, {-1, 0}, {0, 0}, {0, 0}, {-1, -1}, {0, 1}};
constexpr int kCornerR[8][2] = {{0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, -1}, {1, 0}};
constexpr int kBudget = 4096;

struct TPair {
  int sk, sr, gk, gr;
};

uint32_t gSeed = 2024;
int Random(int n) {
  gSeed = gSeed * 1103515245u + 12345u;
  return static_cast<int>((gSeed >> 16) % static_cast<uint32_t>(n));
}

int CostOf(const TPathStep* path, int count) {
  int cost = 0;
  for (int i = 1; i < count; ++i)
    for (int d = 0; d < 8; ++d)
      if (path[i].k - path[i - 1].k == kStepK[d] && path[i].r - path[i - 1].r == kStepR[d])
        cost += kStepCost[d];
  return cost;
}

// Textbook A*: a binary heap of (f, cell), costs so far per cell, closed cells skipped when
// popped again; estimate 4 x the straight distance (no step costs less per cell).
class TTextbookAStar {
 public:
  explicit TTextbookAStar(const CCellManager& grid, uint16_t mask)
      : blocked_(size_t(kGridCells)), g_(size_t(kGridCells)), seen_(size_t(kGridCells)) {
    for (int r = 0; r < kGridRows; ++r)
      for (int c = 0; c < kGridColumns; ++c)
        blocked_[size_t(r * kGridColumns + c)] = (grid.FlagsAt(c + r, r) & mask) != 0;
  }

  // The cost of the shortest path, -1 when none within the expansion limit.
  int Search(const TPair& p, int limit, int* expanded) {
    ++generation_;
    using TEntry = std::pair<int, int>;  // (f, cell index)
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    auto index = [](int k, int r) { return r * kGridColumns + (k - r); };
    auto blocked = [&](int k, int r) {
      int c = k - r;
      return r < 0 || r >= kGridRows || c < 0 || c >= kGridColumns || blocked_[size_t(index(k, r))];
    };
    auto estimate = [&](int k, int r) {
      double dk = p.gk - k, dr = p.gr - r;
      return static_cast<int>(4 * std::sqrt(dk * dk + dr * dr));
    };
    const int start = index(p.sk, p.sr), goal = index(p.gk, p.gr);
    Touch(start, 0);
    open.push({estimate(p.sk, p.sr), start});
    *expanded = 0;
    while (!open.empty() && *expanded < limit) {
      const auto [f, cell] = open.top();
      open.pop();
      const int r = cell / kGridColumns, k = cell % kGridColumns + r;
      const int g = g_[size_t(cell)];
      if (f > g + estimate(k, r)) continue;  // a stale entry
      if (cell == goal) return g;
      ++*expanded;
      for (int d = 0; d < 8; ++d) {
        const int nk = k + kStepK[d], nr = r + kStepR[d];
        if (blocked(nk, nr)) continue;
        bool corner = false;
        for (int i = 0; i < kCornerCount[d]; ++i)
          corner = corner || blocked(nk + kCornerK[d][i], nr + kCornerR[d][i]);
        if (corner) continue;
        const int next = index(nk, nr), ng = g + kStepCost[d];
        if (seen_[size_t(next)] == generation_ && g_[size_t(next)] <= ng) continue;
        Touch(next, ng);
        open.push({ng + estimate(nk, nr), next});
      }
    }
    return -1;
  }

 private:
  void Touch(int cell, int g) {
    seen_[size_t(cell)] = generation_;
    g_[size_t(cell)] = g;
  }
  std::vector<uint8_t> blocked_;
  std::vector<int> g_;
  std::vector<uint32_t> seen_;
  uint32_t generation_ = 0;
};

// The game's search resumed tick after tick; -> the path's cost or -1, *rounds its rounds.
int GameSearch(CCellManager& grid, const TPair& p, int* rounds) {
  *rounds = 0;
  grid.SetSearchBudget(kBudget);
  for (;;) {
    grid.ResetSearchSteps();
    int count = 0;
    auto path = grid.FindPath(p.sk, p.sr, p.gk, p.gr, &count, kCellBlocked, 1);
    *rounds += grid.GetSearchSteps();
    if (path) return CostOf(path.get(), count);
    if (grid.GetParkedSearchOwner() != 1) return -1;
    --*rounds;  // the round that parked runs again
  }
}

// A grid with start and goal pairs that both searches solve (the game's within its budget of
// 4096 rounds), and the shortest cost of each.
struct TWorld {
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
  std::unique_ptr<CMap> map;
  std::unique_ptr<CCellManager> grid;
  std::unique_ptr<TTextbookAStar> textbook;
  std::vector<TPair> pairs;
  std::vector<int> shortest;
};

// Up to 200 pairs from `pick` (false: no pair this try) that both searches solve.
template <typename F>
void AddPairs(TWorld& w, F pick) {
  w.textbook = std::make_unique<TTextbookAStar>(*w.grid, kCellBlocked);
  for (int tries = 0; tries < 20000 && w.pairs.size() < 200; ++tries) {
    TPair p;
    if (!pick(&p) || (p.sk == p.gk && p.sr == p.gr)) continue;
    int rounds = 0, expanded = 0;
    if (GameSearch(*w.grid, p, &rounds) < 0) continue;
    const int cost = w.textbook->Search(p, 2 * kBudget, &expanded);
    if (cost < 0) continue;
    w.pairs.push_back(p);
    w.shortest.push_back(cost);
  }
}

// The grid with a fifth of its cells walled at random, pairs at most 40 cells apart.
TWorld& RandomWorld() {
  static TWorld* world = [] {
    auto* w = new TWorld;
    w->grid = std::make_unique<CCellManager>(nullptr, nullptr);
    for (int r = 1; r < kGridRows - 1; ++r)
      for (int c = 1; c < kGridColumns - 2; ++c)
        if (Random(100) < 20) w->grid->GridCell(c, r)->flags |= kCellBlocked;
    auto freeCell = [&](int k0, int r0, int reach, int* k, int* r) {
      for (int tries = 0; tries < 100; ++tries) {
        *r = r0 + Random(2 * reach + 1) - reach;
        *k = k0 + Random(2 * reach + 1) - reach + (*r - r0);
        const TCell* cell = w->grid->CellAt(*k, *r);
        if (cell && !(cell->flags & kCellBlocked)) return true;
      }
      return false;
    };
    AddPairs(*w, [&](TPair* p) {
      return freeCell(256 + 512, 512, 400, &p->sk, &p->sr) &&
             freeCell(p->sk, p->sr, 40, &p->gk, &p->gr);
    });
    return w;
  }();
  return *world;
}

// The walk grid the map builds from the generated sample world (its hut's door locked), pairs
// of free cells on the island's land.
TWorld& SampleWorld() {
  static TWorld* world = [] {
    auto* w = new TWorld;
    if (!benchsupport::EnterNewSampleWorld()) return w;
    w->cubes = std::make_unique<CCubeManager>("static\\collide", 9, nullptr, 1u << 7 | 1u << 8, 12);
    w->objects =
        std::make_unique<CObjectManager>("static\\objects.000", nullptr, w->cubes.get(), nullptr);
    w->grid = std::make_unique<CCellManager>(w->cubes.get(), w->objects.get());
    w->map = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, w->objects.get(),
                                    w->cubes.get(), nullptr, nullptr, w->grid.get());
    w->objects->SetMap(w->map.get());
    // The island's free cells, by (k, r) = ((x + y) / 64, y / 64) of their middles.
    std::vector<TPair> cells;
    for (int row = 0; row < sample::kIslandCells; ++row)
      for (int column = 0; column < sample::kIslandCells; ++column) {
        const int y = (sample::kIslandRow + row) * 64 + 32;
        const int x = (sample::kIslandColumn + column) * 64 + 32;
        const TPair at{(x + y) / 64, y / 64, 0, 0};
        const TCell* cell = w->grid->CellAt(at.sk, at.sr);
        if (cell && !(cell->flags & kCellBlocked)) cells.push_back(at);
      }
    if (cells.empty()) return w;
    AddPairs(*w, [&](TPair* p) {
      const TPair& a = cells[size_t(Random(int(cells.size())))];
      const TPair& b = cells[size_t(Random(int(cells.size())))];
      *p = {a.sk, a.sr, b.sk, b.sr};
      return true;
    });
    return w;
  }();
  return *world;
}

using TWorldOf = TWorld& (*)();

void BM_FindPath(benchmark::State& state, TWorldOf of) {
  TWorld& w = of();
  if (w.pairs.empty()) {
    state.SkipWithError("no start and goal pairs");
    return;
  }
  int64_t rounds = 0, searches = 0;
  double costRatio = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < w.pairs.size(); ++i) {
      int r = 0;
      const int cost = GameSearch(*w.grid, w.pairs[i], &r);
      rounds += r;
      costRatio += double(cost) / w.shortest[i];
      ++searches;
    }
  }
  state.SetItemsProcessed(searches);
  // Each round expands a node on either side.
  state.counters["nodes/s"] = benchmark::Counter(2.0 * double(rounds), benchmark::Counter::kIsRate);
  state.counters["rounds/search"] = double(rounds) / double(searches);
  state.counters["searches/tick"] = 2048.0 * double(searches) / double(rounds);
  state.counters["cost/shortest"] = costRatio / double(searches);
}
BENCHMARK_CAPTURE(BM_FindPath, random, RandomWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, sample, SampleWorld)->Unit(benchmark::kMicrosecond);

void BM_TextbookAStar(benchmark::State& state, TWorldOf of) {
  TWorld& w = of();
  if (w.pairs.empty()) {
    state.SkipWithError("no start and goal pairs");
    return;
  }
  int64_t expandedTotal = 0, searches = 0;
  for (auto _ : state) {
    for (const TPair& p : w.pairs) {
      int expanded = 0;
      benchmark::DoNotOptimize(w.textbook->Search(p, 2 * kBudget, &expanded));
      expandedTotal += expanded;
      ++searches;
    }
  }
  state.SetItemsProcessed(searches);
  state.counters["nodes/s"] =
      benchmark::Counter(double(expandedTotal), benchmark::Counter::kIsRate);
  state.counters["nodes/search"] = double(expandedTotal) / double(searches);
  // A tick's 2048 rounds expand up to 4096 nodes.
  state.counters["searches/tick"] = 4096.0 * double(searches) / double(expandedTotal);
}
BENCHMARK_CAPTURE(BM_TextbookAStar, random, RandomWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextbookAStar, sample, SampleWorld)->Unit(benchmark::kMicrosecond);

// One tick's 2048 rounds spent by a search across the grid that parks: the worst a tick pays.
void BM_FullTick(benchmark::State& state) {
  TWorld& w = RandomWorld();
  const TPair far{200 + 100, 100, 400 + 900, 900};
  for (auto _ : state) {
    w.grid->DropParkedSearch(1);
    w.grid->ResetSearchSteps();
    w.grid->SetSearchBudget(1 << 30);
    int count = 0;
    benchmark::DoNotOptimize(
        w.grid->FindPath(far.sk, far.sr, far.gk, far.gr, &count, kCellBlocked, 1));
  }
  w.grid->DropParkedSearch(1);
  state.counters["rounds"] = w.grid->GetSearchSteps();
}
BENCHMARK(BM_FullTick)->Unit(benchmark::kMicrosecond);

}  // namespace
