// A 1 MiB file through the file transfer over TCP on this machine, one acknowledged packet at a
// time, at payloads of 500 bytes, 8 KiB and the largest (64 KiB less the packet's margin); beside
// it the raw socket moving the same bytes in the same chunks with the same 8-byte answers, and
// streaming them whole. Bytes per second; the ratio of the two is the layer's cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/little_endian.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "platform/files.h"
#include "platform/net/net.h"
#include "platform/net/raw_stream.h"
#include "platform/threads.h"

namespace {

constexpr size_t kFileSize = 1 << 20;

void EnterFolder() {
  static bool entered = [] {
    std::string folder =
        (std::filesystem::temp_directory_path() / "ryn-bench-net-transfer").string();
    plat::MakeFolder(folder);
    plat::SetCurrentFolder(folder);
    std::vector<uint8_t> bytes(kFileSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31);
    return plat::WriteWholeFile("source.bin", bytes.data(), bytes.size());
  }();
  (void)entered;
}

// A server and a client of one TCP session on this machine, driven from one thread.
struct Pair {
  explicit Pair(size_t largest) {
    plat::SetNetMaxMessageForTest(largest);
    plat::SetNetSearchForTest(0, 300);
    // The players are made on the sessions themselves, each with an event this thread waits
    // on as the receive thread would.
    uint32_t id = 0;
    server.InitializeConnection(0);
    server.CreateSession(2, "bench");
    server.GetObject()->CreatePlayer("RYN player", &serverEvent, &id);
    plat::SetNetSearchForTest(server.GetObject()->SearchPort(), 300);
    client.InitializeConnection(0);
    client.ListSessions();
    ok = client.GetSessionCount() == 1 && client.JoinSession(0) == plat::NetResult::Ok &&
         client.GetObject()->CreatePlayer("RYN player", &clientEvent, &clientId) ==
             plat::NetResult::Ok;
    // The server hears of the player before it sends to it.
    std::vector<uint8_t> buffer(plat::kNetMaxMessage);
    uint32_t from = 1;
    if (ok) Next(server, serverEvent, buffer, &from);
    sender.SetSession(&server);
    plat::SetNetMaxMessageForTest(0);
    plat::SetNetSearchForTest(-1, 0);
  }
  // The next message of the session, waited for on its event.
  static uint32_t Next(CDirectPlay& at, plat::Event& event, std::vector<uint8_t>& buffer,
                       uint32_t* from) {
    for (;;) {
      uint32_t size = static_cast<uint32_t>(buffer.size());
      if (at.Receive(buffer.data(), &size, from) == plat::NetResult::Ok) return size;
      event.Wait(100);
    }
  }
  // One whole transfer; false when it did not complete.
  bool Transfer() {
    CFileTransfer receiver;
    receiver.SetSession(&client);
    FILE* file = plat::OpenFile("source.bin", "rb");
    sender.QueueFile(file, "source.bin", kTransferWorldDelta, clientId);
    std::fclose(file);
    sender.Pump();
    std::vector<uint8_t> buffer(plat::kNetMaxMessage);
    while (!receiver.deltaReceived) {
      uint32_t from = 0;
      uint32_t size = Next(client, clientEvent, buffer, &from);
      receiver.ReceivePacket(buffer.data(), size, from);
      size = Next(server, serverEvent, buffer, &from);
      sender.Acknowledge(buffer.data(), size, from);
    }
    return sender.GetOutgoingCount() == 0;
  }
  plat::Event serverEvent;
  plat::Event clientEvent;
  CDirectPlay server;
  CDirectPlay client;
  CFileTransfer sender;
  uint32_t clientId = 0;
  bool ok = false;
};

void BM_LayerTransfer(benchmark::State& state) {
  EnterFolder();
  size_t payload = static_cast<size_t>(state.range(0));
  Pair pair(payload + kTransferMargin);
  if (!pair.ok) {
    state.SkipWithError("no session over TCP on this machine");
    return;
  }
  for (auto _ : state)
    if (!pair.Transfer()) state.SkipWithError("the transfer did not complete");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_LayerTransfer)
    ->Arg(500)
    ->Arg(8192)
    ->Arg(65488)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The raw socket in the same steps: a chunk one way, an 8-byte answer back.
void BM_RawStopAndWait(benchmark::State& state) {
  size_t chunk = static_cast<size_t>(state.range(0));
  plat::RawStreamPair raw;
  if (!raw.Ok()) {
    state.SkipWithError("no TCP on this machine");
    return;
  }
  std::vector<uint8_t> packet(chunk + 20, 7), into(chunk + 20);
  uint8_t ack[8] = {35};
  for (auto _ : state) {
    for (size_t at = 0; at < kFileSize; at += chunk) {
      size_t n = std::min(chunk, kFileSize - at) + 20;
      raw.Send(0, packet.data(), n);
      raw.Receive(1, into.data(), n);
      raw.Send(1, ack, sizeof ack);
      raw.Receive(0, ack, sizeof ack);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_RawStopAndWait)
    ->Arg(500)
    ->Arg(8192)
    ->Arg(65488)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The raw socket streaming the megabyte with nothing in its way.
void BM_RawStream(benchmark::State& state) {
  plat::RawStreamPair raw;
  if (!raw.Ok()) {
    state.SkipWithError("no TCP on this machine");
    return;
  }
  std::vector<uint8_t> bytes(kFileSize, 7), into(kFileSize);
  for (auto _ : state) {
    plat::Thread reader;
    reader.Start([&] { raw.Receive(1, into.data(), into.size()); });
    raw.Send(0, bytes.data(), bytes.size());
    reader.Join();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_RawStream)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
