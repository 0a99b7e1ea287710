// Inside the network layer: the session logic that both backends share (handshake, players,
// heartbeats, the receive queue and the system messages), over the links a transport gives.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/net.h"
#include "platform/net/peer_lines.h"
#include "platform/net/wire.h"

namespace plat::netcore {

// A connection of a transport; 0 is none.
using LinkId = uint64_t;

// A peer is sent a heartbeat after this long without a frame to it, and is gone once
// nothing was heard from it for the time-out. A connection must say hello within its limit,
// and a peer whose hello was accepted must make its player within the next (a player at the
// console types "run" in between).
constexpr uint32_t kHeartbeatMs = 1000;
constexpr uint32_t kPeerTimeoutMs = 10000;
constexpr uint32_t kHelloTimeoutMs = 5000;
constexpr uint32_t kPlayerTimeoutMs = 30000;
// How long a join waits for the host's answer.
constexpr uint32_t kJoinWaitMs = 5000;
// Messages waiting for the game beyond this many bytes: the peer sending more is dropped.
constexpr size_t kReceiveQueueBound = 64u << 20;
// Connections a host keeps at once, those still saying hello included; and from one address:
// room for every player of a session on one machine, and no more.
constexpr int kMaxLinks = 16;
constexpr int kMaxLinksPerAddress = kNetMaxPlayers;
// Log lines about one connection, and about all of them in a run.
constexpr int kLinesPerLink = 4;
constexpr int kLinesPerRun = 500;

// What a transport tells the session, from the transport's own thread. A transport never
// holds a lock of its own while it calls these.
class LinkEvents {
 public:
  virtual ~LinkEvents() = default;
  // A host: a new connection from the address (the transport's own form of it).
  virtual void LinkOpened(LinkId link, uint32_t address) = 0;
  virtual void LinkBytes(LinkId link, const uint8_t* data, size_t size) = 0;
  // The connection ended from the other side or by a failure (not after CloseLink).
  virtual void LinkClosed(LinkId link) = 0;
  // Regularly, at least every 250 ms: heartbeats and time-outs.
  virtual void Tick(uint32_t nowMs) = 0;
  // A host: what it answers a search with; false when it hosts nothing.
  virtual bool CurrentAdvert(wire::Advert* advert) = 0;
};

// How connections are made and bytes carried: the backend's part.
class Transport {
 public:
  virtual ~Transport() = default;
  // A host: takes connections and answers searches from now on; false when it cannot.
  virtual bool Listen() = 0;
  virtual uint16_t SearchPort() const = 0;
  // The answers to a search for the game, as they came (duplicates included).
  virtual void Find(const NetAppId& app, std::vector<NetSessionInfo>* found) = 0;
  // A client: a connection to the session's host; 0 when it cannot be made.
  virtual LinkId Connect(const NetSessionInfo& session) = 0;
  // Queues the bytes on the connection, whole or not at all; false when the connection is
  // gone or holds more unsent bytes than its bound (the peer takes nothing).
  virtual bool SendBytes(LinkId link, const uint8_t* data, size_t size) = 0;
  // Ends the connection once what was queued on it has gone out; no event follows for it.
  virtual void CloseLink(LinkId link) = 0;
  // Ends every connection and stops the transport's thread: no event comes afterwards.
  virtual void Shutdown() = 0;
};

// Writes a line to the layer's log hook (from any thread). Lines that a peer causes go through
// the session's bound instead (SessionCore::PeerLog).
void NetLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

class SessionCore : public NetSession, public LinkEvents {
 public:
  SessionCore(const NetAppId& app, size_t maxMessage);
  ~SessionCore() override;
  // Takes the transport; it must send its events to this session.
  void SetTransport(std::unique_ptr<Transport> transport) { transport_ = std::move(transport); }

  NetResult Host(int maxPlayers, std::string_view name) override;
  NetResult FindSessions(std::vector<NetSessionInfo>* found) override;
  NetResult Join(const NetSessionInfo& session) override;
  NetResult CreatePlayer(std::string_view name, Event* event, uint32_t* id) override;
  NetResult Send(uint32_t to, const void* data, size_t size) override;
  NetResult Receive(uint32_t* from, void* buffer, size_t* size) override;
  size_t MaxMessageSize() const override;
  bool Hosting() const override;
  uint16_t SearchPort() const override;

  void LinkOpened(LinkId link, uint32_t address) override;
  void LinkBytes(LinkId link, const uint8_t* data, size_t size) override;
  void LinkClosed(LinkId link) override;
  void Tick(uint32_t nowMs) override;
  bool CurrentAdvert(wire::Advert* advert) override;

 private:
  enum class Stage { Hello, Accepted, Playing };
  struct Peer {
    explicit Peer(size_t maxMessage) : reader(maxMessage) {}
    Stage stage = Stage::Hello;
    uint32_t id = 0;
    uint32_t address = 0;
    uint32_t openedMs = 0;
    uint32_t acceptedMs = 0;
    uint32_t heardMs = 0;
    uint32_t sentMs = 0;
    const char* refusal = nullptr;  // why a frame was refused, when it was
    wire::FrameReader reader;
  };
  enum class ClientState { None, Joining, Joined, Refused, Failed, Lost };

  // All with mutex_ held.
  bool SendFrame(LinkId link, Peer& peer, wire::FrameKind kind, const void* body, size_t size);
  bool SendSystem(LinkId link, Peer& peer, const wire::SystemFrame& frame);
  bool TakeFrame(LinkId link, Peer& peer, wire::FrameKind kind, const uint8_t* body, size_t size);
  bool TakeHostFrame(LinkId link, Peer& peer, wire::FrameKind kind, const uint8_t* body,
                     size_t size);
  bool TakeClientFrame(Peer& peer, wire::FrameKind kind, const uint8_t* body, size_t size);
  // A data frame of a playing peer, delivered as from `from` unless the receive queue is full.
  bool TakeData(Peer& peer, uint32_t from, const uint8_t* body, size_t size);
  void Deliver(uint32_t from, const uint8_t* data, size_t size);
  void DeliverSystem(const NetSystemMessage& message);
  // Forgets the peer (closing its link unless it closed itself) and reports it gone.
  void DropPeer(LinkId link, bool closeLink, const char* why);
  // The session's own player and every playing peer: what counts toward the session's limit.
  int PlayersLocked() const;
  int LinksFrom(uint32_t address) const;
  // A log line that the peer on the link caused, within the session's bound.
  void PeerLog(LinkId link, const char* format, ...) __attribute__((format(printf, 3, 4)));

  const NetAppId app_;
  std::unique_ptr<Transport> transport_;

  mutable std::mutex mutex_;
  std::condition_variable joinAnswered_;
  size_t maxMessage_;
  bool hosting_ = false;
  int maxPlayers_ = 0;
  std::string name_;
  NetInstanceId instance_{};
  ClientState client_ = ClientState::None;
  LinkId serverLink_ = 0;
  wire::RefuseReason refusal_ = wire::RefuseReason::Full;
  uint32_t localId_ = 0;
  bool playerCreated_ = false;
  Event* event_ = nullptr;
  std::map<LinkId, Peer> peers_;
  // Ids are never given twice: a host's player below the next id that has no peer is gone.
  uint32_t nextId_ = kNetServerPlayer + 1;
  PeerLineCap lines_{kLinesPerLink, kLinesPerRun, "Connection"};

  struct Waiting {
    uint32_t from;
    std::vector<uint8_t> bytes;
  };
  std::deque<Waiting> queue_;
  size_t queuedBytes_ = 0;
};

// A random instance id for a new session.
NetInstanceId NewInstanceId();

}  // namespace plat::netcore
