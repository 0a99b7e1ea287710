// The behaviour's hot paths on the generated sample world's fighters: a logic tick of 200
// characters of two alignments fighting in pairs, beside the same 200 asleep with no enemy in
// sight; CWeaponManager::Update with 500 shots in flight, beside a loop that only steps each
// shot and reads its cell; CAlertBoard::React of 500 characters over 256 alerts, beside a loop
// that compares their kinds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/sample_folder.h"
#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/npc_manager.h"
#include "characters/weapon_manager.h"
#include "core/options_record.h"
#include "effects/motion_path.h"
#include "effects/path_object_list.h"
#include "platform/files.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "sample/sample_characters.h"
#include "tests/support/character_managers.h"
#include "world/cell_manager.h"

namespace {

struct TWorld : testsupport::TCharacterManagers {
  int guard = -1, poacher = -1;
  bool ok = false;
};

TWorld& World() { return benchsupport::OpenedSampleWorld<TWorld>(); }

// A fresh manager over an empty grid with the sample's classes.
void MakeManager(TWorld& w) {
  w.npcs.reset();
  w.cells->Clear();
  w.MakeNpcManager();
  const std::string classes = sample::SampleClassLines();
  w.AddClasses(classes);
  w.guard = w.npcs->FindClass(sample::kSampleGuardClass);
  w.poacher = w.npcs->FindClass(sample::kSamplePoacherClass);
  w.npcs->enabled = 1;
}

// A character of the class on the centre of grid cell (k, r), marking it busy.
CNpc* Place(TWorld& w, int classIndex, int k, int r) {
  CNpc* npc = w.npcs->GetNpc(w.npcs->AddNpc(nullptr, classIndex, 0, 0, nullptr));
  npc->SetTarget(64 * (k - r), 64 * r + 32);
  w.cells->CellAt(k, r)->flags |= kCellBusy;
  npc->GoIdle();
  npc->stats.hitpoints = npc->stats.maxHitpoints = 30000;  // none falls while it is measured
  return npc;
}

// 200 characters in 100 pairs spread over the grid: a guard beside a poacher, each the other's
// target (fighting), or 200 guards alone, asleep.
void Populate(TWorld& w, bool fighting) {
  MakeManager(w);
  plat::SeedRandom(7);
  for (int pair = 0; pair < 100; ++pair) {
    const int r = 20 + (pair / 10) * 90, k = r + 20 + (pair % 10) * 45;
    CNpc* a = Place(w, w.guard, k, r);
    CNpc* b = Place(w, fighting ? w.poacher : w.guard, k + (fighting ? 1 : 20), r);
    if (fighting) {
      a->SetAttackTarget(b->GetNumber(), 0);
      b->SetAttackTarget(a->GetNumber(), 0);
    } else {
      for (CNpc* npc : {a, b}) {
        npc->SetMood(kMoodSleepy);
        npc->flags |= kNpcSleeping;
      }
    }
  }
}

void FightTick(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  CAlertBoard board;
  TAreaMemoryTable memories;
  gMessageBoard = &board;
  gAreaMemories = &memories;
  Populate(w, state.range(0) != 0);
  for (int i = 0; i < 32; ++i) w.npcs->Update(0, 0);  // every pair at its blows
  for (auto _ : state) w.npcs->Update(0, 0);
  state.counters["characters"] = w.npcs->GetCount();
  gMessageBoard = nullptr;
  gAreaMemories = nullptr;
}
// 1: fighting; 0: the same 200 asleep, no enemy in sight.
BENCHMARK(FightTick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 500 trap shots at random places of the grid, flying along the world's x.
void Shots(CWeaponManager& weapons, int count) {
  for (int i = 0; i < count; ++i) {
    int x = 2000 + plat::Random() % 28000, y = 2000 + plat::Random() % 60000, z = 64;
    MapToSpace(x, y, z);
    weapons.FireFromTrap(x, y, z, 32.0f, 0, 0);
  }
}

int InFlight(const CWeaponManager& weapons) {
  int n = 0;
  for (int i = 0; i < weapons.GetSlotCount(); ++i) n += !weapons.GetSlot(i).free;
  return n;
}

void WeaponUpdate(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  MakeManager(w);
  TPathObjectList paths;
  CWeaponManager weapons(w.npcs.get(), w.animations.get(), w.cells.get(), &paths, nullptr, w.cubes.get());
  plat::SeedRandom(3);
  Shots(weapons, 500);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    weapons.Update();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The shots step with their path objects (not measured); ended ones are fired again.
    UpdatePathObjects(&paths);
    if (InFlight(weapons) < 500) Shots(weapons, 500 - InFlight(weapons));
  }
  state.counters["shots"] = InFlight(weapons);
}
BENCHMARK(WeaponUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference: 500 straight paths, each stepped and the walk-grid cell under it read.
void StepAndReadCells(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  std::vector<CLinearPath> paths(500);
  plat::SeedRandom(3);
  for (CLinearPath& path : paths) {
    int x = 2000 + plat::Random() % 28000, y = 2000 + plat::Random() % 60000, z = 64;
    MapToSpace(x, y, z);
    path.Init(CLinearPath::Words(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 32, 8, 0));
  }
  for (auto _ : state) {
    int busy = 0;
    for (CLinearPath& path : paths) {
      path.Step();
      float px, py, pz;
      path.GetPosition(&px, &py, &pz);
      int x = static_cast<int>(px), y = static_cast<int>(py), h = static_cast<int>(pz);
      SpaceToMap(x, y, h);
      if (const TCell* cell = w.cells->CellOfPixel(x, y)) busy += cell->flags & kCellBusy;
    }
    benchmark::DoNotOptimize(busy);
  }
}
BENCHMARK(StepAndReadCells)->Unit(benchmark::kMicrosecond);

// 500 characters and 256 alerts of every kind, none of which concerns them (each reacting one
// names somebody else or another alignment), so every React reads the whole board.
struct TBoardScene {
  CAlertBoard board;
  std::vector<CNpc*> characters;
};

void MakeBoardScene(TWorld& w, TBoardScene& scene) {
  MakeManager(w);
  for (int i = 0; i < 500; ++i) {
    const int r = 10 + (i / 25) * 40, k = r + 10 + (i % 25) * 20;
    scene.characters.push_back(Place(w, w.guard, k, r));
  }
  for (int i = 0; i < 256; ++i) {
    TAlert alert;
    alert.kind = i % kAlertKinds;
    alert.sender = i % 500;
    alert.timeToLive = -1;
    if (i % 2)
      alert.alignment = 9;
    else
      alert.target = 9999;
    alert.x = 1000 + i;
    alert.y = 2000;
    alert.radius1 = 100;
    alert.radius2 = 300;
    scene.board.Post(alert);
  }
}

void BoardReact(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  TBoardScene scene;
  MakeBoardScene(w, scene);
  for (auto _ : state) {
    int reacted = 0;
    for (CNpc* npc : scene.characters) reacted += scene.board.React(npc);
    benchmark::DoNotOptimize(reacted);
  }
}
BENCHMARK(BoardReact)->Unit(benchmark::kMicrosecond);

// The reference: the same characters and alerts, only the kinds that have a reaction counted.
void CompareKinds(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no sample world");
  TBoardScene scene;
  MakeBoardScene(w, scene);
  for (auto _ : state) {
    int reacting = 0;
    for (const CNpc* npc : scene.characters) {
      benchmark::DoNotOptimize(npc);
      for (int i = 0; i < scene.board.GetCount(); ++i) {
        const int kind = scene.board.GetAlert(i).kind;
        reacting += kind == kAlertHelp || kind == kAlertAttack || kind == kAlertKillLights || kind == kAlertSleep ||
                    kind == kAlertLunch || kind == kAlertMeeting;
      }
    }
    benchmark::DoNotOptimize(reacting);
  }
}
BENCHMARK(CompareKinds)->Unit(benchmark::kMicrosecond);

}  // namespace
