// A machine of a TCP session on this machine that the network tests start as a child: the
// server sends a joining client its welcome, a bundle and, when asked for it, a large file;
// the client finds the server by its search port, joins and takes all of it through its
// receive thread. Each writes what it has done into files of its folder.
//
//   net_peer host LARGEST SIZE        writes "port" (its search port), then serves one client
//   net_peer host-stall LARGEST SIZE  the same, but stops the large file halfway ("midway")
//   net_peer client PORT              joins, takes both files, writes "result"
//   net_peer client-lost PORT         joins, waits for its session to be lost, writes "result"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/little_endian.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/net/net.h"
#include "platform/system.h"

namespace {

using Clock = std::chrono::steady_clock;

// The bytes both ends agree on.
std::string Pattern(size_t size, int seed) {
  std::string s(size, '\0');
  uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>(x >> 16);
  }
  return s;
}

void Write(const char* name, const std::string& text) {
  plat::WriteWholeFile(name, text.data(), text.size());
}

constexpr const char* kSessionName = "Two processes";

bool Expired(Clock::time_point start, int seconds) {
  return Clock::now() - start > std::chrono::seconds(seconds);
}

int Host(bool stall, size_t largest, size_t size) {
  plat::SetNetMaxMessageForTest(largest);
  plat::SetNetSearchForTest(0, 0);
  plat::MakeFolder("src");
  Write("src/npclist.dat", Pattern(3000, 1));
  Write("src/inventb.000", Pattern(700, 2));
  Write("src/predict.tmp", Pattern(28 * 5, 3));
  Write("big.bin", Pattern(size, 4));
  FILE* files[3] = {plat::OpenFile("src/npclist.dat", "rb"),
                    plat::OpenFile("src/inventb.000", "rb"),
                    plat::OpenFile("src/predict.tmp", "rb")};
  const char* names[3] = {"npclist.dat", "static\\inventb.000", "predict.tmp"};
  PackFiles("master.ini", files, names, 3);
  for (FILE* f : files) std::fclose(f);

  CDirectPlay session;
  CFileTransfer transfer;
  transfer.SetSession(&session);
  uint32_t id = 0;
  if (session.InitializeConnection(0) != plat::NetResult::Ok ||
      session.CreateSession(2, kSessionName) != plat::NetResult::Ok ||
      session.CreatePlayer("RYN player", &id) != 0)
    return 3;
  Write("port", std::to_string(session.GetObject()->SearchPort()));

  uint32_t client = 0;
  int acknowledged = 0;
  bool bigQueued = false;
  std::vector<uint8_t> buffer(plat::kNetMaxMessage);
  auto start = Clock::now();
  while (!Expired(start, 30)) {
    uint32_t size = static_cast<uint32_t>(buffer.size()), from = 0;
    if (session.Receive(buffer.data(), &size, &from) != plat::NetResult::Ok) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    plat::NetSystemMessage system;
    if (from == plat::kNetSystem && plat::ParseNetSystemMessage(buffer.data(), size, &system)) {
      if (system.type == plat::kNetSysPlayerGone && system.id == client) return 0;
      if (system.type != plat::kNetSysPlayerJoined || client) continue;
      client = system.id;
      uint8_t welcome[36] = {23, 0, 24, 0, 0, 1, 0, 0};
      StoreLe32(welcome + 8, 1);
      StoreLe32(welcome + 12, 1);
      StoreLe32(welcome + 16, 900);   // ticks left in the hour
      StoreLe32(welcome + 28, 1800);  // ticks per hour
      session.Send(welcome, sizeof welcome, client, true);
      FILE* bundle = plat::OpenFile("master.ini", "rb");
      transfer.QueueFile(bundle, "master.ini", kTransferMasterBundle, client);
      std::fclose(bundle);
      transfer.Pump();
      continue;
    }
    if (from != client || size < 2) continue;
    int type = LoadLe16(buffer.data());
    if (type == kMsgTransferAck) {
      if (bigQueued && stall && ++acknowledged == 100) {
        Write("midway", "100");
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // until killed
      }
      transfer.Acknowledge(buffer.data(), size, from);
    } else if (type == 37 && !bigQueued) {
      bigQueued = true;
      FILE* big = plat::OpenFile("big.bin", "rb");
      transfer.QueueFile(big, "delta.000", kTransferWorldDelta, client);
      std::fclose(big);
      transfer.Pump();
    }
  }
  return 4;
}

// Waits for the condition, flushing the outgoing queue as the join's waits do.
template <typename F>
bool FlushUntil(F&& condition, int seconds) {
  auto start = Clock::now();
  while (!condition()) {
    if (Expired(start, seconds)) return false;
    SendNetMessages(gOutQueue, gInQueue);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

int Client(bool expectLoss, const char* port) {
  std::string host = std::string("127.0.0.1:") + port;
  setenv("RYN_HOST", host.c_str(), 1);
  plat::SetNetSearchForTest(-1, 300);
  plat::MakeFolder("static");
  gConsole = new CConsole;
  gDirectPlay = new CDirectPlay;
  gInQueue = new CNetQueue(kNoPlayerNumber);
  gOutQueue = new CNetQueue(kNoPlayerNumber);
  gDirectPlay->InitializeConnection(0);
  // The search also asks the standard port of this machine, where a game of another test may
  // host: the server is the session of its own name. A loaded machine may answer late: the
  // search goes on for up to half a minute.
  auto ours = [] {
    for (int i = 0; i < gDirectPlay->GetSessionCount(); ++i)
      if (std::string(gDirectPlay->GetSessionName(i)) == kSessionName) return i;
    return -1;
  };
  auto searching = Clock::now();
  while (ours() < 0 && !Expired(searching, 30)) gDirectPlay->ListSessions();
  if (ours() < 0) return 3;
  if (gDirectPlay->JoinSession(ours()) != plat::NetResult::Ok) return 9;
  uint32_t id = 0;
  if (gDirectPlay->CreatePlayer("RYN player", &id) != 0) return 4;
  gTransferList = new CFileTransfer;
  SetReceiveQueues(gInQueue, gOutQueue);
  ResumeReceiveThread();

  if (!FlushUntil([] { return gInQueue->playerNumber != kNoPlayerNumber; }, 10)) return 5;
  if (!FlushUntil([] { return gTransferList->initDataReceived.load() != 0; }, 10)) return 6;
  gInQueue->started = 1;
  QueueNetMessage(gOutQueue, 37, 0, gOutQueue->playerNumber, 1, kNetRequest | kNetGuaranteed,
                  nullptr);
  SendNetMessages(gOutQueue, gInQueue);

  if (!expectLoss) {
    if (!FlushUntil([] { return gTransferList->deltaReceived.load() != 0; }, 20)) return 7;
    Write("result", "player " + std::to_string(int(gInQueue->playerNumber)) + " joined as " +
                        std::to_string(id));
    delete gDirectPlay;
    return 0;
  }
  auto lost = [] {
    int n = 0;
    for (const plat::BoxRecord& box : plat::ShownBoxes()) n += box.text == "Session lost";
    return n;
  };
  if (!FlushUntil([&] { return lost() > 0; }, 20)) return 8;
  // The game goes on: more requests go nowhere, quietly.
  for (int i = 0; i < 50; ++i) {
    QueueNetMessage(gOutQueue, 30, 0, gOutQueue->playerNumber, 1, kNetRequest, nullptr);
    SendNetMessages(gOutQueue, gInQueue);
    gTransferList->Pump();
  }
  Write("result", "lost " + std::to_string(lost()) + " boxes " +
                      std::to_string(plat::ShownBoxes().size()) + " delta " +
                      std::to_string(gTransferList->deltaReceived.load()));
  delete gDirectPlay;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::SetBackend(plat::Backend::Headless);
  if (argc < 3) return 2;
  std::string what = argv[1];
  if ((what == "host" || what == "host-stall") && argc == 4)
    return Host(what == "host-stall", std::strtoul(argv[2], nullptr, 10),
                std::strtoul(argv[3], nullptr, 10));
  if (what == "client" || what == "client-lost") return Client(what == "client-lost", argv[2]);
  return 2;
}
