// The server's corrections of its clients' guesses: CNetPlayers::UpdatePredictions for 7
// clients and 500 wandering guards of the sample world around their views, beside the same
// loop doing only the rectangle tests; and the snapshot bytes a second that it sends (a
// logic tick every 50 ms, each message 28 bytes and its 12 of header and padding).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sample_folder.h"
#include "characters/npc_manager.h"
#include "characters/npc_script.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/files.h"
#include "platform/random.h"
#include "sample/sample_characters.h"
#include "tests/support/character_managers.h"

namespace {

constexpr int kClients = 7;
constexpr int kGuards = 500;
constexpr double kTicksPerSecond = 20.0;

struct TScene : testsupport::TCharacterManagers {
  CTimeManager clock{0};
  CNetQueue in{0}, out{0};
  std::unique_ptr<CNetPlayers> players;
  bool ok = false;
};

// Guards wandering over the 64-cell square that the clients' views cover, and the server's
// list of player 0 and the seven clients, each playing with a 640 x 480 view of its own.
TScene& Scene() {
  static TScene s;
  static const bool made = [] {
    if (!benchsupport::EnterNewSampleWorld()) return false;
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    s.Open("static\\store");
    s.MakeNpcManager();
    gNpcManager = s.npcs.get();
    gTimeManager = &s.clock;
    s.clock.SetRates(1800, 10, 10);
    const std::string classes = sample::SampleClassLines();
    plat::WriteWholeFile("classes.txt", classes.data(), classes.size());
    FILE* file = plat::OpenFile("classes.txt", "rt");
    std::string line;
    while (plat::ReadLine(file, line))
      if (line.rfind("new class ", 0) == 0) s.npcs->AddClass(file, line.substr(10).c_str());
    std::fclose(file);
    const int guard = s.npcs->FindClass(sample::kSampleGuardClass);
    plat::SeedRandom(7);
    s.animations->BeginBatch(0, 0);
    const uint16_t wander[] = {kCodeWander, 1000, 0};
    for (int i = 0; i < kGuards; ++i) {
      const int made = s.npcs->AddNpc(nullptr, guard, 1, 0, nullptr);
      s.npcs->GetNpc(made)->SetProgram(wander, 3);
    }
    s.animations->EndBatch(0);
    s.npcs->RebuildAllCubes();
    for (int i = 0; i < kGuards; ++i) {
      int k, r;
      do {
        r = 40 + plat::Random() % 64;
        k = r + 40 + plat::Random() % 64;
      } while (s.cells->FlagsAt(k, r) & kCellBusy);
      s.cells->CellAt(k, r)->flags |= kCellBusy;
      s.npcs->GetNpc(i)->SetTarget(64 * (k - r), 64 * r + 32);
      s.npcs->GetNpc(i)->GoIdle();
    }
    s.npcs->enabled = 1;
    s.players = std::make_unique<CNetPlayers>(nullptr, nullptr, s.images.get(), s.cubes.get(), nullptr, nullptr, &s.in,
                                              &s.out, s.npcs.get(), s.animations.get(), nullptr);
    s.players->AddPlayer(nullptr, 1);
    s.players->GetPlayer(0)->join = TPlayerJoin::Playing;
    for (int i = 1; i <= kClients; ++i) {
      NetPlayer* p = s.players->GetPlayer(s.players->AddPlayer(nullptr, static_cast<uint32_t>(i + 1)));
      p->join = TPlayerJoin::Playing;
      p->viewX = 2600 + 300 * i;
      p->viewY = 2600 + 250 * i;
      p->screenWidth = 640;
      p->screenHeight = 480;
    }
    s.ok = true;
    return true;
  }();
  (void)made;
  return s;
}

void Tick(TScene& s) {
  s.clock.Tick();
  s.npcs->Update(0, 0);
}

size_t DropQueued(CNetQueue& queue) {
  std::vector<NetMessage> batch;
  queue.TakeAll(batch);
  for (NetMessage& m : batch) delete[] m.payload;
  return batch.size();
}

void UpdatePredictions(benchmark::State& state) {
  TScene& s = Scene();
  if (!s.ok) return state.SkipWithError("no sample world");
  for (int i = 0; i < 64; ++i) Tick(s);
  s.players->UpdatePredictions();
  DropQueued(s.out);
  size_t sent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Tick(s);
    state.ResumeTiming();
    s.players->UpdatePredictions();
    state.PauseTiming();
    sent += DropQueued(s.out);
    state.ResumeTiming();
  }
  const double perTick = static_cast<double>(sent) / static_cast<double>(state.iterations());
  state.counters["snapshots_per_tick"] = perTick;
  state.counters["snapshot_bytes_per_s"] = perTick * (NpcSnapshot::kBytes + kNetHeaderSize + kNetPaddingSize) * kTicksPerSecond;
}
BENCHMARK(UpdatePredictions)->Unit(benchmark::kMicrosecond);

// The same walk over the clients and characters with the rectangle tests alone.
void RectangleTestsOnly(benchmark::State& state) {
  TScene& s = Scene();
  if (!s.ok) return state.SkipWithError("no sample world");
  int inView = 0;
  for (auto _ : state) {
    for (int i = 1; i <= kClients; ++i) {
      const NetPlayer* p = s.players->GetPlayer(i);
      for (int n = 0; n < s.npcs->GetCount(); ++n)
        inView += NpcInRectangle(s.npcs->GetNpc(n), p->viewX, p->viewY, p->viewX + p->screenWidth,
                                 p->viewY + p->screenHeight);
    }
    benchmark::DoNotOptimize(inView);
  }
  state.counters["in_view"] = static_cast<double>(inView) / static_cast<double>(state.iterations());
}
BENCHMARK(RectangleTestsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
