// The receive pass on both sides of a loopback session: what a client takes from its server
// in each step of its join, what a server takes from its players, and the bytes of a hostile
// peer that either refuses and logs.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/call_log.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Le32;
using nettest::Machine;
using nettest::Message;

constexpr int16_t S = kNetServerMessage, R = kNetRequest, G = kNetGuaranteed;

class ReceivePass : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    SetCallRecording(true);
    gConsole = &console_;
  }
  void TearDown() override {
    gConsole = nullptr;
    SetCallRecording(false);
    NetTest::TearDown();
  }
  // The server sends bytes to the client, then a marker message; the client's passes run
  // until the marker is in its queue (emptied first), or until the condition holds when one is
  // given (a client not yet welcomed queues nothing).
  void ServerSends(Machine& server, Machine& client,
                   const std::vector<std::vector<uint8_t>>& messages,
                   std::function<bool()> done = nullptr) {
    ClearNetQueue(client.in.get());
    for (const auto& bytes : messages)
      ASSERT_EQ(
          server.session->Send(bytes.data(), static_cast<uint32_t>(bytes.size()), client.id, true),
          plat::NetResult::Ok);
    auto marker = Message(99, 0, kNetEveryone, S);
    server.session->Send(marker.data(), static_cast<uint32_t>(marker.size()), client.id, true);
    if (!done) done = [&] { return HasQueued(client, 99); };
    ASSERT_TRUE(client.PassUntil(done));
  }
  static bool HasQueued(Machine& m, int type) {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    for (int i = 0; i < m.in->GetCount(); ++i)
      if (m.in->GetMessage(i).type == type) return true;
    return false;
  }
  static std::vector<int> QueuedTypes(Machine& m) {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    std::vector<int> types;
    for (int i = 0; i < m.in->GetCount(); ++i) types.push_back(m.in->GetMessage(i).type);
    return types;
  }
  static int CallCount(const char* name) {
    std::vector<std::string> calls = RecordedCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }
  static int Refusals() {
    auto lines = ThreadLogLines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("Refused a message", 0) == 0;
    }));
  }
  static std::vector<uint8_t> Welcome(int32_t index) {
    return Message(23, 0, static_cast<uint8_t>(index), 0, Le32({index, index, 900, 3, 7, 1800}));
  }
  static std::vector<uint8_t> Packet(int16_t type, int32_t kind, int32_t id, int32_t position,
                                     std::vector<uint8_t> bytes) {
    std::vector<uint8_t> p = Le32({0, kind, id, position, static_cast<int32_t>(bytes.size())});
    p[0] = static_cast<uint8_t>(type);
    p.insert(p.end(), bytes.begin(), bytes.end());
    return p;
  }
  CConsole console_;
};

TEST_F(ReceivePass, AClientTakesEachJoinStepFromItsServerOnlyInItsTurn) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);

  // Before its welcome a client drops ordinary messages and refuses what comes out of turn.
  ServerSends(server, client,
              {Message(17, 0, kNetEveryone, S | G), Message(26, 0, 0xFF, S | G),
               Packet(33, 0, 1, 3, {1, 2, 3})},
              [] { return Refusals() == 2; });
  EXPECT_TRUE(QueuedTypes(client).empty());
  EXPECT_EQ(client.in->playerNumber, kNoPlayerNumber);

  // The welcome: the record, both queues' player number, the console line and the answer.
  ServerSends(server, client, {Welcome(3), Welcome(4)});
  EXPECT_EQ(client.in->playerNumber, 3);
  EXPECT_EQ(client.out->playerNumber, 3);
  EXPECT_EQ(std::vector<uint8_t>(client.in->GetWelcome(), client.in->GetWelcome() + 24),
            Le32({3, 3, 900, 3, 7, 1800}));
  EXPECT_EQ(console_.Lines(),
            (std::vector<std::string>{"Server acknowledged me. I am player 3", "Player acknowledges init..."}));
  EXPECT_EQ(CallCount("SendInitAck"), 1) << "the second welcome is refused";
  EXPECT_EQ(client.in->GetJoinStep(), TJoinStep::InitData);

  // Server messages that name it are queued now; others and requests are not.
  int before = Refusals();
  ServerSends(server, client,
              {Message(17, 0, 0x08, S), Message(18, 0, 0x04, S), Message(19, 0, 0xFF, R),
               Message(20, 0, 0xFF, S)});
  EXPECT_EQ(QueuedTypes(client), (std::vector<int>{17, 20, 99}));
  EXPECT_EQ(Refusals(), before + 1);

  // The init data comes as kind 0 only; the world delta once the world is ready; the start last.
  before = Refusals();
  ServerSends(
      server, client,
      {Packet(33, 1, 1, 1, {9}), Packet(33, 0, 2, 4, {0, 0, 0, 0}), Packet(33, 1, 3, 1, {6})});
  EXPECT_TRUE(client.transfer->Completed(0));
  EXPECT_EQ(client.transfer->initDataReceived, 1);
  EXPECT_EQ(client.in->GetJoinStep(), TJoinStep::WorldDelta);
  EXPECT_EQ(Refusals(), before + 2);
  client.in->started = 1;
  ServerSends(server, client, {Message(26, 0, 0xFF, S | G), Packet(33, 1, 4, 3, {7, 8, 9})});
  EXPECT_TRUE(client.transfer->Completed(1));
  EXPECT_EQ(client.transfer->deltaReceived, 1);
  EXPECT_EQ(client.in->GetJoinStep(), TJoinStep::StartSignal);
  // The start signal is only marked, once: the client's start applies it on its own thread.
  ServerSends(server, client, {Message(26, 0, 0xFF, S | G), Message(26, 0, 0xFF, S | G)});
  EXPECT_EQ(client.in->GetJoinStep(), TJoinStep::Started);
  EXPECT_EQ(CallCount("ApplyStartGame"), 0);
}

TEST_F(ReceivePass, AClientRefusesWelcomesSizesThatDoNotFitAndAcknowledgements) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  std::vector<uint8_t> shortWelcome = Welcome(3);
  shortWelcome.resize(8 + 20);
  std::vector<uint8_t> lying = Message(17, 0, 0xFF, S, {1, 2, 3, 4});
  lying[2] = 200;  // a payload size beyond what came
  std::vector<uint8_t> ack = {35, 0, 0, 0, 1, 0, 0, 0};
  ServerSends(
      server, client,
      {Welcome(0), Welcome(8), shortWelcome, Message(23, 0, 3, 0, Le32({3})), lying, {23}, ack},
      [] { return Refusals() == 7; });
  EXPECT_EQ(client.in->playerNumber, kNoPlayerNumber);
  auto lines = ThreadLogLines();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "Refused a message of type 17 from player 1: its size does not fit what came"),
      lines.end());
}

TEST_F(ReceivePass, AServerTakesRequestsFromItsPlayersAndNamesTheirSender) {
  Machine& server = Server();
  Machine& client = Client();
  Machine& stranger = Client();
  server.ListPlayers({client.id});
  auto send = [&](Machine& from, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(from.session->Send(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                 plat::kNetServerPlayer, true),
              plat::NetResult::Ok);
  };
  // A sender byte that lies is put right; everything below is refused.
  send(client, Message(12, 5, 0x01, R, Le32({100, 200})));
  std::vector<uint8_t> lying = Message(12, 1, 0x01, R, {1});
  lying[2] = 9;
  for (const auto& bytes :
       {Message(4, 1, 0x01, S | R | G, Le32({1, 2, 3, 0, -1})), Message(3, 1, 0x01, S | G),
        Message(23, 1, 0x01, R, Le32({1, 1, 0, 0, 0, 0})), Message(26, 1, 0x01, R),
        Message(32, 1, 0x01, R), Message(33, 1, 0x01, R), Message(34, 1, 0x01, R), lying})
    send(client, bytes);
  send(stranger, Message(12, 2, 0x01, R, Le32({1, 1})));
  send(client, Message(10, 1, 0x02, R, Le32({-1})));  // not for the server: dropped
  send(client, Message(11, 1, 0x01, R | G, Le32({0, 1})));
  ASSERT_TRUE(server.PassUntil([&] { return HasQueued(server, 11) && Refusals() == 9; }));
  ASSERT_EQ(QueuedTypes(server), (std::vector<int>{12, 11}));
  {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    EXPECT_EQ(server.in->GetMessage(0).sender, 1);
    EXPECT_EQ(server.in->GetMessage(0).receivers, 0x01);
    EXPECT_EQ(nettest::Le32({100, 200}),
              std::vector<uint8_t>(server.in->GetMessage(0).payload,
                                   server.in->GetMessage(0).payload + 8));
  }
  EXPECT_EQ(Refusals(), 9);

  // A server hands system messages to the catalogue and takes an acknowledgement for its
  // transfer list (here of a transfer it never sent).
  std::vector<uint8_t> ack = {35, 0, 0, 0, 42, 0, 0, 0};
  send(client, ack);
  ASSERT_TRUE(server.PassUntil([] {
    auto lines = ThreadLogLines();
    return std::find(lines.begin(), lines.end(),
                     "Received acknowledge transfer but don't know what it's talking about !!!") !=
           lines.end();
  }));
  std::vector<std::string> calls = RecordedCalls();
  EXPECT_NE(
      std::find_if(calls.begin(), calls.end(),
                   [](const std::string& c) { return c.rfind("HandleSystemMessage(", 0) == 0; }),
      calls.end());
}

TEST_F(ReceivePass, AFloodOfRefusalsIsLoggedOnlyAtFirst) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  std::vector<std::vector<uint8_t>> requests(40, Message(19, 0, 0xFF, R));
  auto quiet = [] {
    auto lines = ThreadLogLines();
    return std::find(lines.begin(), lines.end(), "Player 1: further lines about it are dropped") !=
           lines.end();
  };
  ServerSends(server, client, requests, quiet);
  EXPECT_EQ(Refusals(), 16);
}

}  // namespace
