// The network tests' fixture: the loopback hub as the network, a fresh folder and logs, and
// machines of a session in this process, each with its own session object, queues and
// transfer list that it puts into the game's globals while it acts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/debug_log.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/headless/loopback_hub.h"
#include "platform/net/net.h"
#include "tests/support/fatal_end.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"

namespace nettest {

// Waits until the condition holds, for at most a few seconds; false when it never did.
template <typename F>
bool WaitFor(F&& condition, int ms = 3000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A game message as it travels.
inline std::vector<uint8_t> Message(int16_t type, uint8_t sender, uint8_t receivers, int16_t flags,
                                    std::vector<uint8_t> payload = {}) {
  NetMessage m{type,          static_cast<uint16_t>(payload.size()), sender, receivers, flags,
               payload.data()};
  std::vector<uint8_t> bytes(payload.size() + 12);
  bytes.resize(WriteNetMessage(m, bytes.data()));
  return bytes;
}

inline std::vector<uint8_t> Le32(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

// One machine of a session: what the game keeps in its globals, kept here instead.
struct Machine {
  std::unique_ptr<CDirectPlay> session = std::make_unique<CDirectPlay>();
  std::unique_ptr<CNetQueue> in = std::make_unique<CNetQueue>(kNoPlayerNumber);
  std::unique_ptr<CNetQueue> out = std::make_unique<CNetQueue>(kNoPlayerNumber);
  std::unique_ptr<CFileTransfer> transfer = std::make_unique<CFileTransfer>();

  Machine() { transfer->SetSession(session.get()); }
  std::unique_ptr<CNetPlayers> players;
  uint32_t id = 0;

  // Puts this machine's objects into the globals.
  void Use() {
    gDirectPlay = session.get();
    gInQueue = in.get();
    gOutQueue = out.get();
    gTransferList = transfer.get();
    gPlayers = players.get();
  }
  // The server's players list: the local player and the clients' ids.
  void ListPlayers(std::initializer_list<uint32_t> clients) {
    players = std::make_unique<CNetPlayers>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            in.get(), out.get(), nullptr, nullptr, nullptr);
    players->AddPlayer(nullptr, 0);
    for (uint32_t c : clients) players->AddPlayer(nullptr, c);
    in->SetPlayers(players.get());
    out->SetPlayers(players.get());
  }
  // The next message for this machine, waiting for it to arrive; false when none came.
  bool Next(std::vector<uint8_t>* bytes, uint32_t* from) {
    bytes->assign(plat::kNetMaxMessage, 0);
    return WaitFor([&] {
      uint32_t size = static_cast<uint32_t>(bytes->size());
      if (session->Receive(bytes->data(), &size, from) != plat::NetResult::Ok) return false;
      bytes->resize(size);
      return true;
    });
  }
  // Receive passes, as the receive thread runs them, until the condition holds (this
  // machine in the globals).
  bool PassUntil(const std::function<bool()>& condition) {
    Use();
    return WaitFor([&] {
      SetReceiveBusy(true);
      {
        std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
        ReceiveNetMessages(in.get(), out.get());
      }
      SetReceiveBusy(false);
      return condition();
    });
  }
};

class NetTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetLogsForTest();
    plat::SetNetMaxMessageForTest(0);
    plat::headless::UseLoopbackNetwork(&hub_);
  }
  void TearDown() override {
    StopReceiveThread();
    SetNetHandlers(nullptr);
    SetNetSendFunction(nullptr);
    machines_.clear();
    gDirectPlay = nullptr;
    gInQueue = gOutQueue = nullptr;
    gTransferList = nullptr;
    gPlayers = nullptr;
    plat::headless::UseLoopbackNetwork(nullptr);
    plat::SetNetMaxMessageForTest(0);
    ResetLogsForTest();
    HeadlessTest::TearDown();
  }

  Machine& NewMachine() {
    machines_.push_back(std::make_unique<Machine>());
    return *machines_.back();
  }
  // A server of a session for that many players, its player created.
  Machine& Server(int maxPlayers = 4) {
    Machine& m = NewMachine();
    EXPECT_EQ(m.session->InitializeConnection(0), plat::NetResult::Ok);
    EXPECT_EQ(m.session->CreateSession(maxPlayers, "Test session"), plat::NetResult::Ok);
    EXPECT_EQ(m.session->CreatePlayer("RYN player", &m.id), 0);
    m.in->playerNumber = 0;
    m.out->playerNumber = 0;
    m.ListPlayers({});
    return m;
  }
  // A client that found and joined the first session, its player created.
  Machine& Client() {
    Machine& m = NewMachine();
    EXPECT_EQ(m.session->InitializeConnection(0), plat::NetResult::Ok);
    EXPECT_EQ(m.session->ListSessions(), plat::NetResult::Ok);
    EXPECT_GE(m.session->GetSessionCount(), 1);
    EXPECT_EQ(m.session->JoinSession(0), plat::NetResult::Ok);
    EXPECT_EQ(m.session->CreatePlayer("RYN player", &m.id), 0);
    return m;
  }
  // A client, once the server has heard of its player (only then does the server send to it).
  Machine& JoinedClient(Machine& server) {
    Machine& m = Client();
    EXPECT_EQ(SystemMessage(server, plat::kNetSysPlayerJoined).id, m.id);
    return m;
  }
  // The machine's messages until a system message of that type came; its decoded form.
  static plat::NetSystemMessage SystemMessage(Machine& m, uint32_t type) {
    plat::NetSystemMessage message;
    std::vector<uint8_t> bytes;
    uint32_t from = 99;
    while (m.Next(&bytes, &from)) {
      if (from == plat::kNetSystem &&
          plat::ParseNetSystemMessage(bytes.data(), bytes.size(), &message) && message.type == type)
        return message;
    }
    ADD_FAILURE() << "no system message of type " << type;
    return message;
  }

  testsupport::TempFolder folder_;
  plat::headless::LoopbackHub hub_;
  std::vector<std::unique_ptr<Machine>> machines_;
};

}  // namespace nettest
