// The network tests' fixture: the loopback hub (or TCP on this machine) as the network, a
// fresh folder and logs, machines of a session in this process, each with its own session
// object, queues and transfer list that it puts into the game's globals while it acts, and
// raw peers that a test drives byte by byte.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "platform/net/wire.h"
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

using RawPeer = plat::headless::LoopbackHub::RawPeer;
constexpr uint32_t kHere = plat::headless::LoopbackHub::kAddress;  // 127.0.0.1
constexpr uint32_t kElsewhere = 0x7F000002;                        // 127.0.0.2

// A raw peer over TCP: a socket connected to a host of this machine, from the address given.
class TcpRawPeer : public RawPeer {
 public:
  TcpRawPeer(uint32_t from, uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      ADD_FAILURE() << "no TCP connection to port " << port;
      closed_ = true;
    }
  }
  ~TcpRawPeer() override {
    if (fd_ >= 0) close(fd_);
  }
  void Send(const std::vector<uint8_t>& bytes) override {
    size_t at = 0;
    while (!closed_ && at < bytes.size()) {
      ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
  }
  std::vector<uint8_t> Received() const override {
    Drain();
    return received_;
  }
  bool Closed() const override {
    Drain();
    return closed_;
  }

 private:
  void Drain() const {
    uint8_t buffer[4096];
    while (!closed_) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        received_.insert(received_.end(), buffer, buffer + n);
      } else {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
        return;
      }
    }
  }
  int fd_ = -1;
  mutable std::vector<uint8_t> received_;
  mutable bool closed_ = false;
};

// The frames a raw peer sends.
inline std::vector<uint8_t> Frame(plat::wire::FrameKind kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  plat::wire::AppendFrame(out, kind, body.data(), body.size());
  return out;
}
inline std::vector<uint8_t> SystemFrame(const plat::wire::SystemFrame& frame) {
  return Frame(plat::wire::FrameKind::System, plat::wire::EncodeSystem(frame));
}
inline std::vector<uint8_t> Hello(const plat::NetInstanceId& instance) {
  plat::wire::SystemFrame f;
  f.type = plat::wire::SystemType::Hello;
  f.hello.app = kApplicationId;
  f.hello.instance = instance;
  return SystemFrame(f);
}
inline std::vector<uint8_t> PlayerFrame() {
  plat::wire::SystemFrame f;
  f.type = plat::wire::SystemType::Player;
  f.name = "RYN player";
  return SystemFrame(f);
}
inline std::vector<uint8_t> Heartbeat() { return SystemFrame(plat::wire::SystemFrame{}); }

class NetTest : public testsupport::HeadlessTest {
 protected:
  // Over TCP on this machine instead of the hub (set by the constructor of a test fixture).
  explicit NetTest(bool tcp = false) : tcp_(tcp) {}
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetLogsForTest();
    plat::SetNetMaxMessageForTest(0);
    if (tcp_)
      plat::SetNetSearchForTest(0, kSearchMs);  // a port of the system's choosing
    else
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
    plat::SetNetSearchForTest(-1, 0);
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
    // Searches over TCP ask the port this host answers on.
    if (tcp_) plat::SetNetSearchForTest(m.session->GetObject()->SearchPort(), kSearchMs);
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

  // What a search finds of the first session (the hello names its instance; a TCP peer
  // connects to its port). Searched once.
  const plat::NetSessionInfo& Found() {
    if (!found_.name.empty()) return found_;
    auto probe = plat::OpenNetProvider(0, kApplicationId);
    std::vector<plat::NetSessionInfo> found;
    EXPECT_EQ(probe->FindSessions(&found), plat::NetResult::Ok);
    if (found.empty()) {
      ADD_FAILURE() << "no session found";
      return found_;
    }
    return found_ = found[0];
  }
  // A raw peer connected to the first session's host from the address.
  std::unique_ptr<RawPeer> Raw(uint32_t from = kHere) {
    if (!tcp_) return hub_.ConnectRaw(0, from);
    return std::make_unique<TcpRawPeer>(from, Found().port);
  }
  // Lines of the debug log (the layer's reports, the main thread's) that begin with the text.
  static int LinesStarting(const std::string& text) {
    auto lines = DebugLogLines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; }));
  }

  static constexpr uint32_t kSearchMs = 300;
  const bool tcp_;
  testsupport::TempFolder folder_;
  plat::headless::LoopbackHub hub_;
  std::vector<std::unique_ptr<Machine>> machines_;
  plat::NetSessionInfo found_;
};

// The two networks a test of peers runs on.
enum class Network { Hub, Tcp };
inline std::string NetworkName(const ::testing::TestParamInfo<Network>& info) {
  return info.param == Network::Hub ? "Hub" : "Tcp";
}
class EitherNetwork : public NetTest, public ::testing::WithParamInterface<Network> {
 protected:
  EitherNetwork() : NetTest(GetParam() == Network::Tcp) {}
};

}  // namespace nettest
