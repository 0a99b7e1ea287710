// The TCP transport: one I/O thread per machine side polls its connections, the host's
// listening socket and its search socket; sends go out at once when the socket takes them and
// queue otherwise.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/net/transports.h"
#include "platform/system.h"

namespace plat::netcore {
namespace {

// Unsent bytes a connection may hold before its peer counts as taking nothing.
constexpr size_t kOutBound = 8u << 20;
// A connection closed by this side gets this long to send what it still holds.
constexpr uint32_t kCloseGraceMs = 2000;
// The upper bound of one poll, and so also how late the I/O thread can be for its own timed work.
// A pass that ends 99 ms after the last tick sends none, and the next may wait another 100 ms, so
// quiet ticks come at most about 199 ms apart, within the 250 ms LinkEvents asks for.
constexpr int kPollMs = 100;
// Connect blocks its caller for up to this long.
constexpr uint32_t kConnectWaitMs = 3000;
// Reads of one connection per wake, so that one busy peer does not starve the others.
constexpr int kReadsPerWake = 16;

// A sandbox or a machine without a network refuses the broadcast; that is said once.
std::atomic<bool> gBroadcastRefusalLogged{false};

// Turns off the kernel's gathering of small writes, so a short frame does not wait for the
// acknowledgement of an earlier one.
void SetNoDelay(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Takes both values in host byte order and swaps them here. The INADDR_ constants are in host
// order too, so they can be passed as they are.
sockaddr_in Address(uint32_t hostOrder, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(hostOrder);
  return a;
}

// The host RYN_HOST names, with its port when it gives one.
std::optional<sockaddr_in> SettingHost() {
  std::optional<std::string> setting = GetSetting("RYN_HOST");
  if (!setting) return std::nullopt;
  std::string host = *setting;
  uint16_t port = SearchTargetPort();
  // With "box:4100" the host becomes "box" and the port 4100. Without a colon the default search
  // port stays.
  size_t colon = host.rfind(':');
  if (colon != std::string::npos) {
    char* end = nullptr;
    long value = std::strtol(host.c_str() + colon + 1, &end, 10);
    // An empty port, as in "box:", parses as 0 and is refused by the same test as 70000 or "41x".
    if (*end != '\0' || value <= 0 || value > 65535) {
      NetLog("Network: RYN_HOST gives no port that can be used: %s", setting->c_str());
      return std::nullopt;
    }
    port = static_cast<uint16_t>(value);
    host.resize(colon);
  }
  addrinfo hints{};
  // Asking for IPv4 only is what makes the cast of ai_addr to sockaddr_in below correct.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    NetLog("Network: RYN_HOST names no host this machine knows: %s", setting->c_str());
    return std::nullopt;
  }
  // Copied out before freeaddrinfo, which releases the memory the result points into.
  sockaddr_in a = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  a.sin_port = htons(port);
  freeaddrinfo(found);
  return a;
}

// Callers' threads use Listen, Connect, SendBytes and CloseLink, while one I/O thread in Run
// reads, flushes, accepts and reports events. They meet in links_ under mutex_. CloseLink only
// marks a link; the I/O thread closes its descriptor, so a descriptor it is polling or reading
// cannot be closed and reused under it.
class TcpTransport : public Transport {
 public:
  explicit TcpTransport(LinkEvents& events) : events_(events) {
    int fds[2];
    // Both ends are non-blocking: the drain loop in Run must stop at an empty pipe, and Wake must
    // not block while its caller holds mutex_. If no pipe can be made, the thread notices changes
    // only when its poll ends.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      wakeRead_ = fds[0];
      wakeWrite_ = fds[1];
    }
  }
  ~TcpTransport() override { Shutdown(); }

  bool Listen() override;
  uint16_t SearchPort() const override { return searchPort_; }
  void Find(const NetAppId& app, std::vector<NetSessionInfo>* found) override;
  LinkId Connect(const NetSessionInfo& session) override;
  bool SendBytes(LinkId link, const uint8_t* data, size_t size) override;
  void CloseLink(LinkId link) override;
  void Shutdown() override;

 private:
  struct Link {
    int fd = -1;
    std::vector<uint8_t> out;
    // Bytes of out before this index have gone to the socket; those from it onward are still held.
    size_t sent = 0;
    bool closing = false;  // closed by this side: no event follows
    uint32_t closingSince = 0;
  };

  LinkId AddLink(int fd);
  void StartThread();
  void Wake();
  void Run();
  void AcceptAll();
  void AnswerSearches();
  // Reads what the connection has; false when it ended.
  bool ReadLink(LinkId id, int fd, uint8_t* buffer, size_t size);
  // Writes what the connection holds; false on a failure of the socket.
  static bool Flush(Link& link);
  // Drops the connection after a failure seen by the I/O thread and tells the session.
  void Ended(LinkId id);

  // Used by the I/O thread until Shutdown has joined it, so the session must outlive that moment.
  LinkEvents& events_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  // The sockets and ports are set by Listen before the thread starts, which is why Run reads them
  // without the lock.
  int listen_ = -1;
  int search_ = -1;
  uint16_t tcpPort_ = 0;
  uint16_t searchPort_ = 0;

  // Guards links_ and nextLink_, and the start of the thread. It is released before each call into
  // events_, because the session may call SendBytes or CloseLink from there and this mutex cannot
  // be taken twice.
  std::mutex mutex_;
  std::map<LinkId, Link> links_;
  // Counts up from 1, since 0 means no link. Ids are not reused, so a late call for a link that
  // ended finds nothing instead of a newer connection.
  LinkId nextLink_ = 1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> wakePending_{false};
  bool shut_ = false;
};

bool TcpTransport::Listen() {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return false;
  int on = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Port 0 lets the kernel choose a free one; getsockname then overwrites the address with the
  // port really bound, which the adverts carry.
  sockaddr_in any = Address(INADDR_ANY, 0);
  socklen_t length = sizeof any;
  if (bind(listen_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      ::listen(listen_, 8) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
    close(listen_);
    listen_ = -1;
    return false;
  }
  tcpPort_ = ntohs(any.sin_port);

  search_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Hosting goes on without a search socket. Searches are then not answered, and SearchPort stays
  // 0.
  if (search_ >= 0) {
    int wanted = HostSearchPortSetting();
    sockaddr_in at = Address(INADDR_ANY, static_cast<uint16_t>(wanted));
    if (bind(search_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
      NetLog(
          "Network: searches are answered on port %d already; this session is found only by its "
          "own port",
          wanted);
      at = Address(INADDR_ANY, 0);
      bind(search_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    length = sizeof at;
    if (getsockname(search_, reinterpret_cast<sockaddr*>(&at), &length) == 0)
      searchPort_ = ntohs(at.sin_port);
  }
  StartThread();
  return true;
}

// Blocks the caller for the whole search wait, even when answers come early, since more hosts may
// follow.
void TcpTransport::Find(const NetAppId& app, std::vector<NetSessionInfo>* found) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  std::vector<uint8_t> search = wire::EncodeSearch(app);
  bool broadcast = SearchBroadcasts();
  std::vector<sockaddr_in> targets;
  if (broadcast) targets.push_back(Address(INADDR_BROADCAST, SearchTargetPort()));
  // This machine is asked directly as well, so a host here is found when the broadcast is off or
  // refused. One that hears both questions answers twice.
  targets.push_back(Address(INADDR_LOOPBACK, SearchTargetPort()));
  if (std::optional<sockaddr_in> host = SettingHost()) targets.push_back(*host);
  for (size_t i = 0; i < targets.size(); ++i) {
    if (sendto(fd, search.data(), search.size(), 0, reinterpret_cast<sockaddr*>(&targets[i]),
               sizeof targets[i]) < 0 &&
        broadcast && i == 0 && !gBroadcastRefusalLogged.exchange(true))
      NetLog("Network: the local network refused the search broadcast (%s); searching this machine",
             std::strerror(errno));
  }
  // Set after the sends, so time spent looking up the RYN_HOST name does not shorten the wait for
  // answers.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SearchWaitMs());
  uint8_t buffer[512];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A time-out or an interrupted poll goes back to the deadline check, which alone ends the
    // loop.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    wire::Advert advert;
    if (n <= 0 || !wire::ParseAdvert(buffer, static_cast<size_t>(n), &advert) || advert.app != app)
      continue;
    NetSessionInfo info;
    info.name = advert.name;
    info.instance = advert.instance;
    info.players = advert.players;
    info.maxPlayers = advert.maxPlayers;
    // The address comes from the datagram's sender, but the port from the advert: the answer
    // leaves the search socket, while joins go to the listening socket.
    info.address = ntohl(from.sin_addr.s_addr);
    info.port = advert.port;
    found->push_back(std::move(info));
  }
  close(fd);
}

LinkId TcpTransport::Connect(const NetSessionInfo& session) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in to = Address(session.address, session.port);
  // A non-blocking connect normally reports EINPROGRESS. The socket turns writable on failure as
  // well as on success, so SO_ERROR has to tell which it was.
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    int error = errno;
    pollfd p{fd, POLLOUT, 0};
    socklen_t length = sizeof error;
    if (error != EINPROGRESS || poll(&p, 1, static_cast<int>(kConnectWaitMs)) != 1 ||
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      close(fd);
      return 0;
    }
  }
  LinkId id = AddLink(fd);
  StartThread();
  return id;
}

bool TcpTransport::SendBytes(LinkId id, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = links_.find(id);
  if (it == links_.end() || it->second.closing) return false;
  Link& link = it->second;
  size_t held = link.out.size() - link.sent;
  // Only an empty queue lets bytes go straight to the socket; otherwise they would overtake those
  // still held and break the stream's order.
  if (held == 0) {
    link.out.clear();
    link.sent = 0;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    ssize_t written = send(link.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      written = 0;
    }
    // If the socket takes 600 of 1000 bytes, the other 400 are queued below and the call still
    // succeeds.
    if (static_cast<size_t>(written) == size) return true;
    data += written;
    size -= static_cast<size_t>(written);
  } else if (held + size > kOutBound) {
    // Nothing has been queued at this point, so the message is refused whole. With 8388000 bytes
    // held, 1000 more would pass the bound of 8388608.
    return false;
  }
  link.out.insert(link.out.end(), data, data + size);
  Wake();
  return true;
}

void TcpTransport::CloseLink(LinkId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = links_.find(id);
  if (it == links_.end() || it->second.closing) return;
  // From here SendBytes refuses the link and ReadLink stops reading it, while Run still flushes
  // what it holds.
  it->second.closing = true;
  it->second.closingSince = TimeMs();
  Wake();
}

// Must not run on the I/O thread, which it joins, nor under a lock that an event handler needs, or
// the join would wait forever. Bytes still queued are not sent.
void TcpTransport::Shutdown() {
  if (shut_) return;
  shut_ = true;
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  // No lock is needed once the thread has been joined and callers have stopped using the
  // transport.
  for (auto& [id, link] : links_) close(link.fd);
  links_.clear();
  for (int* fd : {&listen_, &search_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

LinkId TcpTransport::AddLink(int fd) {
  SetNoDelay(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  LinkId id = nextLink_++;
  links_[id].fd = fd;
  return id;
}

// Listen and Connect both end here; a thread that already runs is kept.
void TcpTransport::StartThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

// Interrupts the poll, whose set was built before the change and so does not show it. Touches only
// atomics and the pipe, so it works with mutex_ held or not.
void TcpTransport::Wake() {
  if (wakeWrite_ >= 0 && !wakePending_.exchange(true)) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  }
}

void TcpTransport::Run() {
  std::vector<uint8_t> buffer(kNetMaxMessage);
  uint32_t lastTick = TimeMs();
  std::vector<pollfd> fds;
  std::vector<LinkId> ids;
  while (!stop_) {
    fds.clear();
    ids.clear();
    // The first three slots are fixed, so link i is at fds[3 + i]. A descriptor of -1, such as the
    // listening socket on a client, is ignored by poll and keeps its place.
    fds.push_back({wakeRead_, POLLIN, 0});
    fds.push_back({listen_, POLLIN, 0});
    fds.push_back({search_, POLLIN, 0});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Read under the lock, so it is not earlier than a closingSince set by CloseLink; a negative
      // difference would wrap to a huge one and end the grace at once. A wrap of the clock itself
      // does no harm: from 4294967000 to 704 is 1000 ms.
      uint32_t now = TimeMs();
      for (auto it = links_.begin(); it != links_.end();) {
        Link& link = it->second;
        bool held = link.out.size() > link.sent;
        if (link.closing && (!held || now - link.closingSince > kCloseGraceMs)) {
          close(link.fd);
          it = links_.erase(it);
          continue;
        }
        // POLLOUT is asked for only with bytes held, because an idle socket is nearly always
        // writable and would end each poll at once. A closing link drops POLLIN for a like reason:
        // its input is no longer read.
        short events = static_cast<short>((link.closing ? 0 : POLLIN) | (held ? POLLOUT : 0));
        fds.push_back({link.fd, events, 0});
        ids.push_back(it->first);
        ++it;
      }
    }
    int ready = poll(fds.data(), fds.size(), kPollMs);
    uint32_t now = TimeMs();
    // Comes before the test of ready, so heartbeats and time-outs run when no descriptor has
    // anything.
    if (now - lastTick >= static_cast<uint32_t>(kPollMs)) {
      lastTick = now;
      events_.Tick(now);
    }
    if (ready <= 0) continue;
    if (fds[0].revents) {
      char drain[64];
      wakePending_ = false;
      while (read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    if (fds[1].revents & POLLIN) AcceptAll();
    if (fds[2].revents & POLLIN) AnswerSearches();
    for (size_t i = 0; i < ids.size(); ++i) {
      short revents = fds[3 + i].revents;
      if (!revents) continue;
      bool failed = false;
      if (revents & POLLOUT) {
        // SendBytes may be appending to the same buffer from another thread.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = links_.find(ids[i]);
        failed = it != links_.end() && !Flush(it->second);
      }
      // Hang-ups and errors go through ReadLink too, so bytes that arrived before the end reach
      // the session ahead of LinkClosed.
      if (!failed && (revents & (POLLIN | POLLHUP | POLLERR)))
        failed = !ReadLink(ids[i], fds[3 + i].fd, buffer.data(), buffer.size());
      if (failed) Ended(ids[i]);
    }
  }
}

void TcpTransport::AcceptAll() {
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    int fd =
        accept4(listen_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // The link is in the map before the session hears of it, so the handler can already send on it
    // or close it.
    events_.LinkOpened(AddLink(fd), ntohl(from.sin_addr.s_addr));
  }
}

void TcpTransport::AnswerSearches() {
  // One byte more than a datagram of the protocol, so a longer one shows up as too long instead of
  // being cut to a fitting length.
  uint8_t buffer[wire::kDatagramSize + 1];
  // A bound per wake, so a flood of searches cannot hold up the links. The rest stays readable and
  // ends the next poll at once.
  for (int i = 0; i < 16; ++i) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    ssize_t n =
        recvfrom(search_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0) return;
    NetAppId app;
    wire::Advert advert;
    if (!wire::ParseSearch(buffer, static_cast<size_t>(n), &app) ||
        !events_.CurrentAdvert(&advert) || advert.app != app)
      continue;
    // The listening port is known only to the transport, so it is filled in here.
    advert.port = tcpPort_;
    std::vector<uint8_t> answer = wire::EncodeAdvert(advert);
    sendto(search_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
  }
}

bool TcpTransport::ReadLink(LinkId id, int fd, uint8_t* buffer, size_t size) {
  for (int i = 0; i < kReadsPerWake; ++i) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = links_.find(id);
      // Checked before each read, because the handler of the previous bytes may have closed the
      // link. That is no failure, so Ended must not run for it.
      if (it == links_.end() || it->second.closing) return true;
    }
    ssize_t n = recv(fd, buffer, size, MSG_DONTWAIT);
    if (n > 0) {
      events_.LinkBytes(id, buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Reached on a real error and on 0 bytes, which is the peer's orderly end.
    return false;
  }
  return true;
}

// Call with mutex_ held. A full socket is a success: the rest waits for the next POLLOUT.
bool TcpTransport::Flush(Link& link) {
  while (link.sent < link.out.size()) {
    ssize_t n = send(link.fd, link.out.data() + link.sent, link.out.size() - link.sent,
                     MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      // Keep the unsent tail only, so a slow peer does not make the buffer grow from its front.
      if (link.sent > link.out.size() / 2) {
        // Done only once more than half has gone, so each move copies fewer bytes than were sent:
        // with 600 of 1000 sent, 400 move.
        link.out.erase(link.out.begin(), link.out.begin() + static_cast<std::ptrdiff_t>(link.sent));
        link.sent = 0;
      }
      return true;
    }
    link.sent += static_cast<size_t>(n);
  }
  link.out.clear();
  link.sent = 0;
  return true;
}

void TcpTransport::Ended(LinkId id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = links_.find(id);
    if (it == links_.end()) return;
    // Read before the erase. A link this side was already closing ends silently, as Transport
    // promises for CloseLink.
    bool ours = it->second.closing;
    close(it->second.fd);
    links_.erase(it);
    if (ours) return;
  }
  events_.LinkClosed(id);
}

}  // namespace

// No thread runs yet; Listen or Connect starts it.
std::unique_ptr<Transport> MakeTcpTransport(LinkEvents& events) {
  return std::make_unique<TcpTransport>(events);
}

// Tries to open a socket and gives it back at once, sending nothing.
bool SocketsAvailable() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace plat::netcore
