// Hostile peers against a host and a client, on the loopback hub and over TCP on this machine:
// silent connections and hellos that never make a player keep nobody out; every dropped
// connection leaves one line and a flood of them a bounded number; players who come back, and
// a server that floods its client with packets, cause a bounded number of lines; a first packet
// that announces the largest file holds only what came.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/net/session_core.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::EitherNetwork;
using nettest::kElsewhere;
using nettest::Machine;
using nettest::Message;
using nettest::Network;
using nettest::RawPeer;
using nettest::WaitFor;
using plat::netcore::kLinesPerRun;
using plat::netcore::kMaxLinksPerAddress;

constexpr const char* kRunFull =
    "Further lines that peers cause are dropped for the rest of the run";

// The first frame a raw peer was sent, when it is a whole system frame.
bool FirstSystemFrame(const RawPeer& peer, plat::wire::SystemFrame* frame) {
  std::vector<uint8_t> bytes = peer.Received();
  if (bytes.size() < plat::wire::kFrameHeader) return false;
  size_t length = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | size_t(bytes[3]) << 24;
  if (bytes.size() < plat::wire::kFrameHeader + length) return false;
  return plat::wire::ParseSystem(bytes.data() + plat::wire::kFrameHeader, length, frame);
}

int Closed(const std::vector<std::unique_ptr<RawPeer>>& peers) {
  return static_cast<int>(
      std::count_if(peers.begin(), peers.end(), [](const auto& p) { return p->Closed(); }));
}

int ThreadLinesStarting(const std::string& text) {
  auto lines = ThreadLogLines();
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; }));
}

int ThreadLinesHaving(const std::string& text) {
  auto lines = ThreadLogLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// Lets the sessions' threads take what is due on the test's clock.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

class HostilePeers : public EitherNetwork {
 protected:
  void TearDown() override {
    EitherNetwork::TearDown();
    plat::SetClockSource(nullptr);
  }
  // A clock of the test's own, put in place before any session exists.
  void UseClock() { plat::SetClockSource(&clock_); }
  plat::VirtualClock clock_{1000};
};

// Connections from one address that say nothing: that address keeps only a session's worth, a
// player from this machine still joins, and each silent one is dropped at the hello's limit
// with one line.
TEST_P(HostilePeers, SilentLinksOfOneAddressLeaveRoomForPlayers) {
  UseClock();
  Machine& server = Server(4);
  std::vector<std::unique_ptr<RawPeer>> silent;
  for (int i = 0; i < kMaxLinksPerAddress + 4; ++i) silent.push_back(Raw(kElsewhere));
  ASSERT_TRUE(WaitFor([&] { return Closed(silent) == 4; }));
  Settle();
  EXPECT_EQ(Closed(silent), 4);
  EXPECT_EQ(LinesStarting("Network: a connection was refused: its address holds as many"), 4);
  Machine& client = JoinedClient(server);
  clock_.Advance(plat::netcore::kHelloTimeoutMs + 1000);
  ASSERT_TRUE(WaitFor([&] { return Closed(silent) == kMaxLinksPerAddress + 4; }));
  EXPECT_EQ(LinesStarting("Network: a connection that never joined was dropped: it never said "
                          "hello"),
            kMaxLinksPerAddress);
  uint8_t byte = 1;
  EXPECT_EQ(server.session->Send(&byte, 1, client.id, true), plat::NetResult::Ok);
}

// Hellos that never make a player hold no place in the session: a real player joins past
// them, a late player of theirs is refused when the session is full, and one that only beats
// its heart is dropped at the player's limit.
TEST_P(HostilePeers, AcceptedHellosWithoutAPlayerHoldNoPlace) {
  UseClock();
  Machine& server = Server(2);  // room for one client
  auto squatter = Raw(kElsewhere);
  auto late = Raw(kElsewhere);
  for (RawPeer* peer : {squatter.get(), late.get()}) {
    peer->Send(nettest::Hello(Found().instance));
    plat::wire::SystemFrame answer;
    ASSERT_TRUE(WaitFor([&] { return FirstSystemFrame(*peer, &answer); }));
    EXPECT_EQ(answer.type, plat::wire::SystemType::Accept);
  }
  Machine& client = JoinedClient(server);
  late->Send(nettest::PlayerFrame());
  ASSERT_TRUE(WaitFor([&] { return late->Closed(); }));
  EXPECT_EQ(
      LinesStarting("Network: player 3 is gone: the session was full when it made its player"), 1);
  for (uint32_t waited = 0; waited <= plat::netcore::kPlayerTimeoutMs; waited += 8000) {
    squatter->Send(nettest::Heartbeat());
    Settle();
    clock_.Advance(8000);
    Settle();
  }
  ASSERT_TRUE(WaitFor([&] { return squatter->Closed(); }));
  EXPECT_EQ(LinesStarting("Network: player 2 is gone: it never made its player"), 1);
  uint8_t byte = 1;
  EXPECT_EQ(server.session->Send(&byte, 1, client.id, true), plat::NetResult::Ok);
}

// Each connection the host drops before it joined, whatever it did, leaves one line.
TEST_P(HostilePeers, EveryConnectionDroppedBeforeItJoinedLeavesOneLine) {
  Machine& server = Server(2);
  plat::NetInstanceId other{7};
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool hostEnds;    // else the peer ends its connection
    const char* why;  // the end of its line, when the test names it
  } cases[] = {
      {"data before the hello", nettest::Frame(plat::wire::FrameKind::Data, {1, 2, 3}), true,
       nullptr},
      {"a frame of no known kind", {1, 0, 0, 0, 9, 0}, true, nullptr},
      {"a length of 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0}, true, nullptr},
      {"another session's hello", nettest::Hello(other), true,
       "its join was refused (reason 3: another session)"},
      {"half a hello, then the end", {20, 0, 0, 0, 1, 1, 2}, false, "its connection ended"},
  };
  int dropped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto peer = Raw();
      peer->Send(c.bytes);
      if (c.hostEnds)
        ASSERT_TRUE(WaitFor([&] { return peer->Closed(); }));
      else
        Settle();
    }
    ++dropped;
    ASSERT_TRUE(WaitFor([&] {
      return LinesStarting("Network: a connection that never joined was dropped: ") == dropped;
    }));
    if (c.why) {
      std::string last = DebugLogLines().back();
      EXPECT_EQ(last.substr(last.size() - std::string(c.why).size()), c.why);
    }
  }
  (void)server;
}

// A flood of short connections: the lines stop at the run's bound, and players still join.
TEST_P(HostilePeers, AFloodOfConnectionsLeavesABoundedNumberOfLines) {
  Machine& server = Server(2);
  for (int i = 0; i < kLinesPerRun + 50; ++i) {
    auto peer = Raw();
    peer->Send({1, 0, 0, 0, 9, 0});  // a frame of no known kind
    ASSERT_TRUE(WaitFor([&] { return peer->Closed(); })) << i;
  }
  EXPECT_EQ(LinesStarting("Network: a connection that never joined was dropped: "), kLinesPerRun);
  EXPECT_EQ(LinesStarting(kRunFull), 1);
  Machine& client = JoinedClient(server);
  EXPECT_NE(client.id, 0u);
}

// A player who leaves and comes back after each burst of refused messages: the refusals'
// lines stop at the run's bound however often it comes back.
TEST_P(HostilePeers, RefusalsOfPlayersWhoComeBackStopAtTheRunsBound) {
  Machine& server = Server(4);
  std::vector<uint8_t> burst = nettest::Hello(Found().instance);
  std::vector<uint8_t> player = nettest::PlayerFrame();
  burst.insert(burst.end(), player.begin(), player.end());
  std::vector<uint8_t> request =
      nettest::Frame(plat::wire::FrameKind::Data, Message(19, 0, kNetEveryone, kNetRequest));
  for (int i = 0; i < 20; ++i) burst.insert(burst.end(), request.begin(), request.end());
  burst.insert(burst.end(), {1, 0, 0, 0, 9, 0});  // then a fault: the host ends the connection
  for (int round = 0; round < 40; ++round) {
    auto peer = Raw();
    peer->Send(burst);
    ASSERT_TRUE(WaitFor([&] { return peer->Closed(); })) << round;
  }
  // Every player of the list is refused ("the sender is not a player of the list").
  ASSERT_TRUE(server.PassUntil([] { return ThreadLinesStarting(kRunFull) == 1; }));
  // What is left is read in silence.
  SetReceiveBusy(true);
  {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    while (ReceiveNetMessages(server.in.get(), server.out.get()) == plat::NetResult::Ok) {
    }
  }
  SetReceiveBusy(false);
  // 16 lines a player, each with the line that says its further ones are dropped, up to the
  // queue's bound of 500 lines in all.
  int refusals = ThreadLinesStarting("Refused a message of type 19");
  int notes = ThreadLinesHaving(": further lines about it are dropped");
  EXPECT_EQ(refusals + notes, 500);
  EXPECT_EQ(notes, 500 / 17);
  EXPECT_EQ(ThreadLinesStarting(kRunFull), 1);
}

// A hostile server: packets of no transfer by the thousand while the init data is awaited, and
// a first packet that announces the largest file a machine takes.
TEST_P(HostilePeers, AServersFloodOfPacketsCausesABoundedNumberOfLinesAndHoldsWhatCame) {
  Machine& server = Server();
  Machine& client = JoinedClient(server);
  client.in->playerNumber = 2;
  client.in->SetJoinStep(TJoinStep::InitData);
  auto packet = [](int16_t type, int32_t id, int32_t position, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> p =
        nettest::Le32({0, kTransferMasterBundle, id, position, static_cast<int32_t>(bytes.size())});
    p[0] = static_cast<uint8_t>(type);
    p.insert(p.end(), bytes.begin(), bytes.end());
    return p;
  };
  auto middle = packet(kMsgTransferMiddle, 7, 100, std::vector<uint8_t>(10, 1));
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(
        server.session->Send(middle.data(), static_cast<uint32_t>(middle.size()), client.id, true),
        plat::NetResult::Ok);
  auto first = packet(kMsgTransferFirst, 8, kMaxTransferSize, std::vector<uint8_t>(10, 2));
  server.session->Send(first.data(), static_cast<uint32_t>(first.size()), client.id, true);
  auto marker = Message(99, 0, kNetEveryone, kNetServerMessage);
  server.session->Send(marker.data(), static_cast<uint32_t>(marker.size()), client.id, true);
  ASSERT_TRUE(client.PassUntil([&] {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    return client.in->GetCount() > 0;
  }));
  EXPECT_EQ(ThreadLinesStarting("Refused a packet of transfer 7"), 32);
  EXPECT_EQ(ThreadLinesStarting("Player 1: further lines about it are dropped"), 1);
  EXPECT_LE(static_cast<int>(ThreadLogLines().size()), 40);
  EXPECT_EQ(client.transfer->GetIncomingCount(), 1);
  EXPECT_LT(client.transfer->HeldIncomingBytes(), 4096u);
}

INSTANTIATE_TEST_SUITE_P(Networks, HostilePeers, ::testing::Values(Network::Hub, Network::Tcp),
                         nettest::NetworkName);

}  // namespace
