// The session logic both network backends share.
#include "platform/net/session_core.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "platform/clock.h"

namespace plat {
namespace {

// Runs both sides of a session over a transport. A host keeps a Peer per connection and moves it
// from Hello through Accepted to Playing; a client keeps one Peer for its server and tracks the
// join in client_. The transport reports through LinkOpened, LinkBytes, LinkClosed and Tick, which
// work on the shared state under mutex_ and fill the one queue that Receive empties. The transport
// must be set before Host, FindSessions or Join is called. When a known connection is given up,
// DropPeer decides what the game and the log are told.
std::atomic<NetLogHook> gLogHook{nullptr};

// Formats the line, cut to the log's room, and hands it to the hook: through the cap when one
// is given.
void WriteNetLine(PeerLineCap* cap, uint64_t peer, const char* format, va_list args) {
  // The hook is loaded once, so clearing it meanwhile cannot put a null between the test and the
  // call. Without a hook nothing counts against the cap.
  NetLogHook hook = gLogHook.load();
  if (!hook) return;
  char line[256];
  if (std::vsnprintf(line, sizeof line, format, args) < 0) line[0] = '\0';
  if (!cap) {
    hook(line);
  } else if (std::optional<std::string> text = cap->Next(peer, line)) {
    hook(text->c_str());
  }
}

// Why a hello was refused, as the line about the dropped connection gives it.
const char* RefusalText(wire::RefuseReason reason) {
  switch (reason) {
    case wire::RefuseReason::Full:
      return "its join was refused (reason 1: the session is full)";
    case wire::RefuseReason::OtherGame:
      return "its join was refused (reason 2: another game)";
    case wire::RefuseReason::OtherSession:
      return "its join was refused (reason 3: another session)";
    case wire::RefuseReason::OtherVersion:
      return "its join was refused (reason 4: another version)";
  }
  return "its join was refused";
}

}  // namespace

void SetNetLogHook(NetLogHook hook) { gLogHook = hook; }

namespace netcore {

void NetLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteNetLine(nullptr, 0, format, args);
  va_end(args);
}

void SessionCore::PeerLog(LinkId link, const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteNetLine(&lines_, link, format, args);
  va_end(args);
}

// Four 32-bit draws fill the 16 bytes. Searches tell sessions apart by this id and a hello naming
// another one is refused, so each Host call makes a new id.
NetInstanceId NewInstanceId() {
  std::random_device device;
  NetInstanceId id;
  for (size_t i = 0; i < id.size(); i += 4) {
    uint32_t v = device();
    std::memcpy(id.data() + i, &v, 4);
  }
  return id;
}

SessionCore::SessionCore(const NetAppId& app, size_t maxMessage)
    : app_(app), maxMessage_(maxMessage) {}

SessionCore::~SessionCore() {
  // The transport calls back into this object, so it is shut down while the members are still
  // alive.
  if (transport_) transport_->Shutdown();
}

NetResult SessionCore::Host(int maxPlayers, std::string_view name) {
  if (maxPlayers < 1 || maxPlayers > kNetMaxPlayers) return NetResult::InvalidParams;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hosting_ || client_ != ClientState::None) return NetResult::Generic;
    // Set before Listen, so that a connection arriving as soon as listening starts finds a host,
    // and a second Host or a Join fails meanwhile. Listen itself runs without mutex_, which the
    // link callbacks take.
    hosting_ = true;
    maxPlayers_ = maxPlayers;
    name_ = std::string(name.substr(0, kNetMaxName));
    instance_ = NewInstanceId();
  }
  if (!transport_->Listen()) {
    std::lock_guard<std::mutex> lock(mutex_);
    hosting_ = false;
    return NetResult::Generic;
  }
  return NetResult::Ok;
}

NetResult SessionCore::FindSessions(std::vector<NetSessionInfo>* found) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hosting_) return NetResult::InvalidParams;
  }
  std::vector<NetSessionInfo> answers;
  transport_->Find(app_, &answers);
  found->clear();
  for (const NetSessionInfo& s : answers) {
    // Answers with the same instance id count as one session, and the first that shows room is
    // kept; one with 8 of 8 players is left out.
    bool seen = std::any_of(found->begin(), found->end(),
                            [&](const NetSessionInfo& f) { return f.instance == s.instance; });
    if (!seen && s.players < s.maxPlayers) found->push_back(s);
  }
  return NetResult::Ok;
}

NetResult SessionCore::Join(const NetSessionInfo& session) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hosting_ || client_ != ClientState::None) return NetResult::Generic;
    // Claims the client role before the lock is released for Connect, so a second Join or a Host
    // fails in the meantime.
    client_ = ClientState::Joining;
  }
  LinkId link = transport_->Connect(session);
  std::unique_lock<std::mutex> lock(mutex_);
  if (!link) {
    client_ = ClientState::None;
    return NetResult::NoConnection;
  }
  serverLink_ = link;
  uint32_t now = TimeMs();
  // LinkBytes ignores links that are not in peers_, so the peer must be entered before the host's
  // answer can be handled. The lock stays held from here until the wait.
  Peer& peer = peers_.emplace(link, Peer(maxMessage_)).first->second;
  peer.id = kNetServerPlayer;
  peer.openedMs = peer.heardMs = now;
  wire::SystemFrame hello;
  hello.type = wire::SystemType::Hello;
  hello.hello.app = app_;
  hello.hello.instance = session.instance;
  if (!SendSystem(link, peer, hello)) {
    DropPeer(link, true, "the hello could not be sent");
    client_ = ClientState::None;
    return NetResult::NoConnection;
  }
  // Waiting releases mutex_, which lets LinkBytes, LinkClosed or Tick settle client_. After a
  // time-out it is still Joining.
  joinAnswered_.wait_for(lock, std::chrono::milliseconds(kJoinWaitMs),
                         [this] { return client_ != ClientState::Joining; });
  if (client_ == ClientState::Joined) return NetResult::Ok;
  if (client_ == ClientState::Refused)
    NetLog("Network: the host refused the join (reason %d)", static_cast<int>(refusal_));
  NetResult result = client_ == ClientState::Refused ? NetResult::Refused : NetResult::NoConnection;
  // client_ must keep its value until after this call: if still Joining, DropPeer logs the failed
  // join; if Refused, it adds no second line. The peer may already be gone when the connection
  // ended during the wait.
  if (peers_.count(link)) DropPeer(link, true, "the host did not answer");
  // Back to None, so that Join or Host can be tried again on this object.
  client_ = ClientState::None;
  serverLink_ = 0;
  return result;
}

NetResult SessionCore::CreatePlayer(std::string_view name, Event* event, uint32_t* id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (playerCreated_) return NetResult::CantCreatePlayer;
  if (hosting_) {
    localId_ = kNetServerPlayer;
  } else if (client_ == ClientState::Joined) {
    auto it = peers_.find(serverLink_);
    if (it == peers_.end()) return NetResult::NoConnection;
    wire::SystemFrame player;
    player.type = wire::SystemType::Player;
    player.name = std::string(name.substr(0, kNetMaxName));
    // Checks the name as cut, before any state changes, so the caller can try again with another
    // name.
    if (!wire::IsPlainName(player.name)) return NetResult::InvalidParams;
    it->second.stage = Stage::Playing;
    if (!SendSystem(serverLink_, it->second, player)) {
      // The session was joined, so this also queues a session-lost message.
      DropPeer(serverLink_, true, "the player could not be announced");
      return NetResult::CantAddPlayer;
    }
  } else {
    return NetResult::NoConnection;
  }
  playerCreated_ = true;
  event_ = event;
  if (id) *id = localId_;
  // Messages delivered before this point found no event to set, for instance players who joined
  // before the host made its own.
  if (event_ && !queue_.empty()) event_->Set();
  return NetResult::Ok;
}

NetResult SessionCore::Send(uint32_t to, const void* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!playerCreated_) return NetResult::NotLoggedIn;
  if (!data || size == 0) return NetResult::InvalidParams;
  if (size > maxMessage_) return NetResult::SendTooBig;
  if (!hosting_) {
    // For a client both destinations mean the server, its only peer.
    if (to != kNetServerPlayer && to != kNetAllPlayers) return NetResult::InvalidPlayer;
    auto it = peers_.find(serverLink_);
    if (it == peers_.end()) return NetResult::PlayerGone;
    if (!SendFrame(serverLink_, it->second, wire::FrameKind::Data, data, size)) {
      DropPeer(serverLink_, true, "the host takes nothing");
      return NetResult::PlayerGone;
    }
    return NetResult::Ok;
  }
  if (to == kNetServerPlayer) return NetResult::InvalidPlayer;
  // DropPeer erases from peers_, which would break the loop over it, so failed links are collected
  // first and dropped afterwards.
  std::vector<LinkId> failed;
  bool found = false, known = false;
  for (auto& [link, peer] : peers_) {
    if (to != kNetAllPlayers && peer.id == to) known = true;
    if (peer.stage != Stage::Playing || (to != kNetAllPlayers && peer.id != to)) continue;
    found = true;
    if (!SendFrame(link, peer, wire::FrameKind::Data, data, size)) failed.push_back(link);
  }
  for (LinkId link : failed) DropPeer(link, true, "the player takes nothing");
  // A broadcast is Ok even when nobody is playing or some sends failed; the game learns of those
  // losses from player-gone messages.
  if (to == kNetAllPlayers) return NetResult::Ok;
  if (!found) {
    // Ids are handed out in rising order, so one below nextId_ that no peer holds belonged to
    // somebody who left. With nextId_ 5, a send to a departed 3 gives PlayerGone and one to 9
    // InvalidPlayer. A peer that is accepted but not yet playing also gives InvalidPlayer.
    bool gone = !known && to > kNetServerPlayer && to < nextId_;
    return gone ? NetResult::PlayerGone : NetResult::InvalidPlayer;
  }
  return failed.empty() ? NetResult::Ok : NetResult::PlayerGone;
}

NetResult SessionCore::Receive(uint32_t* from, void* buffer, size_t* size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return NetResult::NoMessages;
  Waiting& front = queue_.front();
  // A message that does not fit stays at the front and holds back those behind it until the caller
  // brings a large enough buffer.
  if (front.bytes.size() > *size) {
    *size = front.bytes.size();
    return NetResult::BufferTooSmall;
  }
  std::memcpy(buffer, front.bytes.data(), front.bytes.size());
  *size = front.bytes.size();
  *from = front.from;
  // Gives back room under the bound that TakeData checks.
  queuedBytes_ -= front.bytes.size();
  queue_.pop_front();
  return NetResult::Ok;
}

size_t SessionCore::MaxMessageSize() const {
  // The lock is needed because accepting a join can lower maxMessage_.
  std::lock_guard<std::mutex> lock(mutex_);
  return maxMessage_;
}

bool SessionCore::Hosting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hosting_;
}

uint16_t SessionCore::SearchPort() const { return transport_ ? transport_->SearchPort() : 0; }

void SessionCore::LinkOpened(LinkId link, uint32_t address) {
  std::lock_guard<std::mutex> lock(mutex_);
  const char* refusal = nullptr;
  if (!hosting_)
    refusal = "this machine hosts no session";
  else if (peers_.size() >= static_cast<size_t>(kMaxLinks))
    refusal = "the host holds as many connections as it keeps";
  else if (LinksFrom(address) >= kMaxLinksPerAddress)
    refusal = "its address holds as many connections as one address may";
  // A refused link never gets a Peer, so later bytes or a close reported for it are ignored.
  if (refusal) {
    PeerLog(link, "Network: a connection was refused: %s", refusal);
    transport_->CloseLink(link);
    return;
  }
  Peer& peer = peers_.emplace(link, Peer(maxMessage_)).first->second;
  peer.address = address;
  // All the clocks start now, so Tick measures its time-outs from the opening.
  peer.openedMs = peer.heardMs = peer.sentMs = TimeMs();
}

void SessionCore::LinkBytes(LinkId link, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = peers_.find(link);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  // Bytes that do not yet complete a frame count as a sign of life too.
  peer.heardMs = TimeMs();
  bool ok = peer.reader.Feed(data, size, [&](wire::FrameKind kind, const uint8_t* body, size_t n) {
    return TakeFrame(link, peer, kind, body, n);
  });
  // The drop waits until Feed has returned, because DropPeer destroys the peer whose reader is
  // running. A reason set by the handlers goes before the reader's own.
  if (!ok) DropPeer(link, true, peer.refusal ? peer.refusal : peer.reader.Fault());
}

void SessionCore::LinkClosed(LinkId link) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (peers_.count(link)) DropPeer(link, false, "its connection ended");
}

void SessionCore::Tick(uint32_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Collected first for the same reason as in Send: dropping a peer erases it from the map being
  // walked.
  std::vector<std::pair<LinkId, const char*>> drops;
  for (auto& [link, peer] : peers_) {
    if (nowMs - peer.heardMs > kPeerTimeoutMs) {
      drops.emplace_back(link, "nothing was heard from it for too long");
    } else if (hosting_ && peer.stage == Stage::Hello && nowMs - peer.openedMs > kHelloTimeoutMs) {
      drops.emplace_back(link, "it never said hello");
    } else if (hosting_ && peer.stage == Stage::Accepted &&
               nowMs - peer.acceptedMs > kPlayerTimeoutMs) {
      drops.emplace_back(link, "it never made its player");
    } else if (peer.stage != Stage::Hello && nowMs - peer.sentMs >= kHeartbeatMs) {
      wire::SystemFrame beat;
      if (!SendSystem(link, peer, beat)) drops.emplace_back(link, "it takes nothing");
    }
  }
  for (auto& [link, why] : drops)
    if (peers_.count(link)) DropPeer(link, true, why);
}

bool SessionCore::CurrentAdvert(wire::Advert* advert) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!hosting_) return false;
  advert->app = app_;
  advert->instance = instance_;
  advert->players = static_cast<uint8_t>(PlayersLocked());
  advert->maxPlayers = static_cast<uint8_t>(maxPlayers_);
  advert->name = name_;
  return true;
}

// Callers hold mutex_, so frames reach the transport in the order of the calls.
bool SessionCore::SendFrame(LinkId link, Peer& peer, wire::FrameKind kind, const void* body,
                            size_t size) {
  std::vector<uint8_t> frame;
  frame.reserve(wire::kFrameHeader + size);
  wire::AppendFrame(frame, kind, body, size);
  peer.sentMs = TimeMs();
  return transport_->SendBytes(link, frame.data(), frame.size());
}

bool SessionCore::SendSystem(LinkId link, Peer& peer, const wire::SystemFrame& frame) {
  std::vector<uint8_t> body = wire::EncodeSystem(frame);
  return SendFrame(link, peer, wire::FrameKind::System, body.data(), body.size());
}

bool SessionCore::TakeFrame(LinkId link, Peer& peer, wire::FrameKind kind, const uint8_t* body,
                            size_t size) {
  // Accepted in any stage and finished here, as LinkBytes has already noted the time. Passed on, a
  // heartbeat would count as an unexpected frame and cost the peer its connection.
  if (kind == wire::FrameKind::System && size == 1 &&
      body[0] == static_cast<uint8_t>(wire::SystemType::Heartbeat))
    return true;
  return hosting_ ? TakeHostFrame(link, peer, kind, body, size)
                  : TakeClientFrame(peer, kind, body, size);
}

bool SessionCore::TakeData(Peer& peer, uint32_t from, const uint8_t* body, size_t size) {
  if (peer.stage != Stage::Playing) return false;
  // queuedBytes_ covers waiting messages from all senders, so the total decides, not this peer's
  // share. Filling the bound exactly is allowed; one byte more ends the connection instead of
  // losing a message silently.
  if (queuedBytes_ + size > kReceiveQueueBound) {
    peer.refusal = "it sends faster than the game reads";
    return false;
  }
  Deliver(from, body, size);
  return true;
}

bool SessionCore::TakeHostFrame(LinkId link, Peer& peer, wire::FrameKind kind, const uint8_t* body,
                                size_t size) {
  if (kind == wire::FrameKind::Data) return TakeData(peer, peer.id, body, size);
  wire::SystemFrame frame;
  if (!wire::ParseSystem(body, size, &frame)) return false;
  if (peer.stage == Stage::Hello && frame.type == wire::SystemType::Hello) {
    wire::SystemFrame answer;
    answer.type = wire::SystemType::Refuse;
    // The first mismatch decides the reason: a hello with both another game and another version is
    // answered with OtherGame.
    if (frame.hello.magic != wire::kMagic || frame.hello.app != app_)
      answer.reason = wire::RefuseReason::OtherGame;
    else if (frame.hello.version != wire::kVersion)
      answer.reason = wire::RefuseReason::OtherVersion;
    else if (frame.hello.instance != instance_)
      answer.reason = wire::RefuseReason::OtherSession;
    else if (PlayersLocked() >= maxPlayers_)
      answer.reason = wire::RefuseReason::Full;
    else
      answer.type = wire::SystemType::Accept;
    if (answer.type == wire::SystemType::Refuse) {
      // The answer has to go out before false is returned, because LinkBytes then closes the link.
      SendSystem(link, peer, answer);
      peer.refusal = RefusalText(answer.reason);
      return false;
    }
    peer.stage = Stage::Accepted;
    peer.acceptedMs = TimeMs();
    // Given at the hello and not reused, so a connection that never makes its player leaves a gap
    // in the ids.
    peer.id = nextId_++;
    answer.id = peer.id;
    answer.maxMessage = static_cast<uint32_t>(maxMessage_);
    SendSystem(link, peer, answer);
    return true;
  }
  if (peer.stage == Stage::Accepted && frame.type == wire::SystemType::Player) {
    // An accepted hello holds no place: the room is counted again when the player comes.
    if (PlayersLocked() >= maxPlayers_) {
      // With room for 2, two connections can both be accepted while only the host is counted. The
      // first to make its player raises the count to 2, and the second ends here.
      peer.refusal = "the session was full when it made its player";
      return false;
    }
    // Must come before the count below, so that the number reported includes the newcomer.
    peer.stage = Stage::Playing;
    NetSystemMessage joined;
    joined.type = kNetSysPlayerJoined;
    joined.playerType = kNetPlayerTypePlayer;
    joined.id = peer.id;
    joined.players = static_cast<uint32_t>(PlayersLocked());
    joined.name = frame.name;
    DeliverSystem(joined);
    return true;
  }
  // Frames out of turn, such as a second hello or a player before the hello, end the connection.
  return false;
}

bool SessionCore::TakeClientFrame(Peer& peer, wire::FrameKind kind, const uint8_t* body,
                                  size_t size) {
  if (kind == wire::FrameKind::Data) return TakeData(peer, kNetServerPlayer, body, size);
  wire::SystemFrame frame;
  // A client takes a single system answer, and only while Join waits for it; after that, anything
  // but data and heartbeats drops the host.
  if (!wire::ParseSystem(body, size, &frame) || peer.stage != Stage::Hello ||
      client_ != ClientState::Joining)
    return false;
  if (frame.type == wire::SystemType::Accept) {
    peer.stage = Stage::Accepted;
    localId_ = frame.id;
    // The smaller side wins: 65536 here and 4096 at the host give 4096 for sends and for the
    // reader.
    maxMessage_ = std::min<size_t>(maxMessage_, frame.maxMessage);
    peer.reader.SetLimit(maxMessage_);
    client_ = ClientState::Joined;
  } else if (frame.type == wire::SystemType::Refuse) {
    // Still returns true, so that Join, once woken, drops the link and reports the refusal.
    refusal_ = frame.reason;
    client_ = ClientState::Refused;
  } else {
    return false;
  }
  joinAnswered_.notify_all();
  return true;
}

void SessionCore::Deliver(uint32_t from, const uint8_t* data, size_t size) {
  queue_.push_back({from, std::vector<uint8_t>(data, data + size)});
  queuedBytes_ += size;
  // event_ is null until CreatePlayer; earlier messages just wait in the queue.
  if (event_) event_->Set();
}

void SessionCore::DeliverSystem(const NetSystemMessage& message) {
  std::vector<uint8_t> bytes = EncodeNetSystemMessage(message);
  Deliver(kNetSystem, bytes.data(), bytes.size());
}

void SessionCore::DropPeer(LinkId link, bool closeLink, const char* why) {
  auto it = peers_.find(link);
  if (it == peers_.end()) return;
  // Moved out because the id and stage are needed after the erase. Erasing first also means the
  // peer no longer counts as a player below. References a caller holds to it are dead from here
  // on.
  Peer peer = std::move(it->second);
  peers_.erase(it);
  // closeLink is false when the transport itself reported the end.
  if (closeLink) transport_->CloseLink(link);
  if (hosting_) {
    if (peer.stage == Stage::Hello) {
      PeerLog(link, "Network: a connection that never joined was dropped: %s", why);
      return;
    }
    PeerLog(link, "Network: player %u is gone: %s", peer.id, why);
    // Only a playing peer was announced with a player-joined message, so only such a peer gets the
    // matching player-gone.
    if (peer.stage != Stage::Playing) return;
    NetSystemMessage goneMessage;
    goneMessage.type = kNetSysPlayerGone;
    goneMessage.playerType = kNetPlayerTypePlayer;
    goneMessage.id = peer.id;
    DeliverSystem(goneMessage);
    return;
  }
  if (link != serverLink_) return;
  if (client_ == ClientState::Joining) {
    NetLog("Network: the join failed: %s", why);
    // Any state but Joining ends the wait in Join, which turns this one into NoConnection.
    client_ = ClientState::Failed;
    joinAnswered_.notify_all();
    return;
  }
  if (client_ != ClientState::Joined) return;
  NetLog("Network: the session is lost: %s", why);
  // Once Join has returned Ok, nothing leads out of Lost: Host and Join then fail, and a new
  // session needs a new object.
  client_ = ClientState::Lost;
  NetSystemMessage lost;
  lost.type = kNetSysSessionLost;
  DeliverSystem(lost);
}

// Call with mutex_ held. The host counts as 1 even before it makes its own player: with two peers
// playing and one accepted the result is 3.
int SessionCore::PlayersLocked() const {
  int players = 1;
  for (const auto& [link, peer] : peers_)
    if (peer.stage == Stage::Playing) ++players;
  return players;
}

// Counts links in every stage, so connections that have not said hello use up an address's share
// too.
int SessionCore::LinksFrom(uint32_t address) const {
  int links = 0;
  for (const auto& [link, peer] : peers_)
    if (peer.address == address) ++links;
  return links;
}

}  // namespace netcore
}  // namespace plat
