// The message road of a single-player game for 100,000 small messages: queueing them, the send
// pass that copies them to the incoming queue, and the process pass that hands them on. Each
// reports messages per second; the passes also the longest time one of them held the receive
// lock (after a first pass that warms the road up). The baselines do the least the same work
// needs, on a plain vector without a lock: a record and a heap copy of the payload per message
// queued or copied, a call and a free per message handed on. The ratio of the two rates is the
// road's cost.
#include "net/net_queue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "net/net_players.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr int kMessages = 100000;

void Ignore(CNetQueue*, NetMessage*, CNetQueue*) {}
const TNetHandlers kNoHandlers = {Ignore, Ignore};

// A single-player server's queues, in a folder of their own for the debug log.
struct Road {
  Road() {
    // The queue's growth notices of the first fill are recorded, not shown.
    plat::SetBackend(plat::Backend::Headless);
    std::string folder = (std::filesystem::temp_directory_path() / "ryn-bench-net-queue").string();
    plat::MakeFolder(folder);
    plat::SetCurrentFolder(folder);
    players.AddPlayer(nullptr, 0);
    for (CNetQueue* q : {&in, &out}) {
      q->SetPlayers(&players);
      q->playerNumber = 0;
    }
    SetNetHandlers(&kNoHandlers);
    // Once through: the arrays grow and the passes' batches find their room.
    Fill();
    SendNetMessages(&out, &in);
    ProcessNetMessages(&in, &out);
  }
  void Fill() {
    int32_t payload[2] = {1, 2};
    for (int i = 0; i < kMessages; ++i) {
      payload[0] = i;
      QueueNetMessage(&out, 12, sizeof payload, 0, 0x01, kNetRequest, payload);
    }
  }
  CNetQueue in{0};
  CNetQueue out{0};
  CNetPlayers players{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      &in,     &out,    nullptr, nullptr, nullptr};
};

Road& TheRoad() {
  static Road road;
  return road;
}

double Microseconds(uint64_t ticks) {
  return static_cast<double>(ticks) * 1e6 / static_cast<double>(plat::PerfFrequency());
}

void BM_QueueMessages(benchmark::State& state) {
  Road& road = TheRoad();
  for (auto _ : state) {
    road.Fill();
    state.PauseTiming();
    ClearNetQueue(&road.out);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_QueueMessages)->Unit(benchmark::kMillisecond);

void BM_SendPass(benchmark::State& state) {
  Road& road = TheRoad();
  uint64_t longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    road.Fill();
    ResetPassLockTicks();
    state.ResumeTiming();
    SendNetMessages(&road.out, &road.in);
    state.PauseTiming();
    longest = std::max(longest, LongestPassLockTicks());
    ClearNetQueue(&road.in);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.counters["lock_us"] = Microseconds(longest);
}
BENCHMARK(BM_SendPass)->Unit(benchmark::kMillisecond);

void BM_ProcessPass(benchmark::State& state) {
  Road& road = TheRoad();
  uint64_t longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    road.Fill();
    SendNetMessages(&road.out, &road.in);
    ResetPassLockTicks();
    state.ResumeTiming();
    ProcessNetMessages(&road.in, &road.out);
    state.PauseTiming();
    longest = std::max(longest, LongestPassLockTicks());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.counters["lock_us"] = Microseconds(longest);
}
BENCHMARK(BM_ProcessPass)->Unit(benchmark::kMillisecond);

// The baselines' records, in a vector that keeps its room from run to run.
struct PlainRoad {
  PlainRoad() {
    from.reserve(kMessages);
    to.reserve(kMessages);
  }
  static void Fill(std::vector<NetMessage>& into) {
    int32_t payload[2] = {1, 2};
    for (int i = 0; i < kMessages; ++i) {
      payload[0] = i;
      NetMessage m{12, sizeof payload, 0, 0x01, kNetRequest, new uint8_t[sizeof payload]};
      std::memcpy(m.payload, payload, sizeof payload);
      into.push_back(m);
    }
  }
  static void Free(std::vector<NetMessage>& messages) {
    for (NetMessage& m : messages) delete[] m.payload;
    messages.clear();
  }
  std::vector<NetMessage> from;
  std::vector<NetMessage> to;
};

void BM_BaselineQueue(benchmark::State& state) {
  PlainRoad road;
  for (auto _ : state) {
    PlainRoad::Fill(road.from);
    state.PauseTiming();
    PlainRoad::Free(road.from);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BaselineQueue)->Unit(benchmark::kMillisecond);

void BM_BaselineSendPass(benchmark::State& state) {
  PlainRoad road;
  for (auto _ : state) {
    state.PauseTiming();
    PlainRoad::Fill(road.from);
    state.ResumeTiming();
    for (NetMessage& m : road.from) {
      NetMessage copy = m;
      copy.payload = new uint8_t[m.size];
      std::memcpy(copy.payload, m.payload, m.size);
      road.to.push_back(copy);
      delete[] m.payload;
    }
    road.from.clear();
    state.PauseTiming();
    PlainRoad::Free(road.to);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BaselineSendPass)->Unit(benchmark::kMillisecond);

void BM_BaselineProcessPass(benchmark::State& state) {
  PlainRoad road;
  NetMessageHandler volatile handler = Ignore;
  for (auto _ : state) {
    state.PauseTiming();
    PlainRoad::Fill(road.from);
    state.ResumeTiming();
    for (NetMessage& m : road.from) {
      handler(nullptr, &m, nullptr);
      delete[] m.payload;
    }
    road.from.clear();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BaselineProcessPass)->Unit(benchmark::kMillisecond);

}  // namespace
