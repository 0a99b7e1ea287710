// The process pass of a single-player server on the sample world's characters, types and
// stores, for 10,000 mixed messages: player 0's requests (a selection, steps, the run setting,
// a stop, one naming no character, which the checks refuse) and the server's messages that
// change the world (the run setting, arranging and marking a character's inventory).
// BM_ProcessPassHandled runs the catalogue's checks, relays and handlers;
// BM_ProcessPassUnhandled is the same bytes through the pass with handlers that do nothing, the
// road's own cost. Both report messages per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/sample_folder.h"
#include "core/little_endian.h"
#include "core/options_record.h"
#include "net/game_messages.h"
#include "net/net_queue.h"
#include "net/world_changes.h"
#include "platform/system.h"
#include "tests/support/message_world.h"

namespace {

constexpr int kMessages = 10000;

void Ignore(CNetQueue*, NetMessage*, CNetQueue*) {}
const TNetHandlers kNoHandlers = {Ignore, Ignore};

struct TMessage {
  int16_t type;
  int16_t flags;
  std::vector<uint8_t> payload;
};

std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> bytes;
  for (int32_t w : words) {
    bytes.resize(bytes.size() + 4);
    StoreLe32(&bytes[bytes.size() - 4], static_cast<uint32_t>(w));
  }
  return bytes;
}

// The world made once; the mix of messages, in the order they are queued.
struct TGame {
  TGame() {
    plat::SetBackend(plat::Backend::Headless);
    if (!benchsupport::EnterNewSampleWorld()) return;
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    if (!world.Open()) return;
    const int16_t request = kNetRequest | kNetGuaranteed, server = kNetServerMessage | kNetGuaranteed;
    const std::vector<TMessage> cycle = {
        {kMsgSelectMember, request, Words({0, 1})},
        {kMsgStep, request, Words({2})},
        {kMsgSetRunning, request, Words({0, 1})},
        {kMsgSetRunning, server, Words({0, 0})},
        {kMsgArrangeInventory, server, Words({0, 1})},
        {kMsgMarkInventoryEntry, server, Words({0, 1, 0, 1})},
        {kMsgStep, request, Words({6})},
        {kMsgNpcStop, request, {0, 0, 0, 0}},
        {kMsgSelectMember, request, Words({9999, 1})},  // refused: no such character
        {kMsgMarkInventoryEntry, server, Words({0, 1, 0, 0})},
    };
    for (int i = 0; i < kMessages; ++i) mix.push_back(cycle[static_cast<size_t>(i) % cycle.size()]);
    ready = true;
  }
  void Fill() {
    for (const TMessage& m : mix)
      QueueNetMessage(&world.in, m.type, static_cast<uint16_t>(m.payload.size()), 0, 0xFF, m.flags, m.payload.data());
  }
  testsupport::TMessageWorld world;
  std::vector<TMessage> mix;
  bool ready = false;
};

TGame& Game() {
  static TGame game;
  return game;
}

void Pass(benchmark::State& state, const TNetHandlers* handlers) {
  TGame& game = Game();
  if (!game.ready) {
    state.SkipWithError("the sample world's characters could not be made");
    return;
  }
  SetNetHandlers(handlers);
  for (auto _ : state) {
    state.PauseTiming();
    game.Fill();
    state.ResumeTiming();
    ProcessNetMessages(&game.world.in, &game.world.out);
    state.PauseTiming();
    ClearNetQueue(&game.world.out);
    ClearNetQueue(&game.world.in);
    state.ResumeTiming();
  }
  SetNetHandlers(nullptr);
  state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_ProcessPassHandled(benchmark::State& state) { Pass(state, nullptr); }
BENCHMARK(BM_ProcessPassHandled)->Unit(benchmark::kMillisecond);

void BM_ProcessPassUnhandled(benchmark::State& state) { Pass(state, &kNoHandlers); }
BENCHMARK(BM_ProcessPassUnhandled)->Unit(benchmark::kMillisecond);

}  // namespace
