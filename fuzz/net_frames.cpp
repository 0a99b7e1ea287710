// Fuzzes what a host takes from a hostile peer's connection: the frame reader, the handshake
// and the other system frames, fed in chunks of any size, after a good hello or without one.
// Nothing a peer sends may reach the game but whole data messages of a player, each within the
// session's largest message.
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "platform/net/session_core.h"
#include "platform/net/wire.h"

namespace {

using fuzzsupport::Require;
using plat::netcore::LinkId;

// A transport that carries nothing: it only notes that the host closed the connection.
class NullTransport : public plat::netcore::Transport {
 public:
  bool Listen() override { return true; }
  uint16_t SearchPort() const override { return 0; }
  void Find(const plat::NetAppId&, std::vector<plat::NetSessionInfo>*) override {}
  LinkId Connect(const plat::NetSessionInfo&) override { return 0; }
  bool SendBytes(LinkId, const uint8_t*, size_t) override { return !closed; }
  void CloseLink(LinkId) override { closed = true; }
  void Shutdown() override {}
  bool closed = false;
};

constexpr plat::NetAppId kApp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr size_t kLargest = 548;

std::vector<uint8_t> Frame(plat::wire::FrameKind kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  plat::wire::AppendFrame(out, kind, body.data(), body.size());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const size_t chunk = 1 + data[1] % 64;
  data += 2;
  size -= 2;

  plat::netcore::SessionCore host(kApp, kLargest);
  auto transport = std::make_unique<NullTransport>();
  NullTransport* link = transport.get();
  host.SetTransport(std::move(transport));
  Require(host.Host(4, "fuzz") == plat::NetResult::Ok);
  plat::Event event;
  uint32_t id = 0;
  host.CreatePlayer("host", &event, &id);
  host.LinkOpened(7, 0);

  std::vector<uint8_t> bytes;
  if (mode & 1) {
    plat::wire::Advert advert;
    host.CurrentAdvert(&advert);
    plat::wire::SystemFrame hello;
    hello.type = plat::wire::SystemType::Hello;
    hello.hello.app = kApp;
    hello.hello.instance = advert.instance;
    bytes = Frame(plat::wire::FrameKind::System, plat::wire::EncodeSystem(hello));
    if (mode & 2) {
      plat::wire::SystemFrame player;
      player.type = plat::wire::SystemType::Player;
      player.name = "peer";
      auto more = Frame(plat::wire::FrameKind::System, plat::wire::EncodeSystem(player));
      bytes.insert(bytes.end(), more.begin(), more.end());
    }
  }
  bytes.insert(bytes.end(), data, data + size);
  for (size_t at = 0; at < bytes.size() && !link->closed; at += chunk)
    host.LinkBytes(7, bytes.data() + at, std::min(chunk, bytes.size() - at));

  std::vector<uint8_t> message(plat::kNetMaxMessage);
  for (;;) {
    size_t room = message.size();
    uint32_t from = 0;
    if (host.Receive(&from, message.data(), &room) != plat::NetResult::Ok) break;
    plat::NetSystemMessage system;
    if (from == plat::kNetSystem)
      Require(plat::ParseNetSystemMessage(message.data(), room, &system));
    else
      Require(from > plat::kNetServerPlayer && room >= 1 && room <= kLargest && (mode & 1));
  }
  // What the reader makes of the same bytes alone: frames within their limits, or a fault.
  plat::wire::FrameReader reader(kLargest);
  reader.Feed(data, size, [](plat::wire::FrameKind kind, const uint8_t* body, size_t n) {
    Require(n >= 1 &&
            n <= (kind == plat::wire::FrameKind::Data ? kLargest : plat::wire::kMaxSystemBody));
    plat::wire::SystemFrame frame;
    if (kind == plat::wire::FrameKind::System) plat::wire::ParseSystem(body, n, &frame);
    return true;
  });
  plat::wire::Advert advert;
  plat::wire::ParseAdvert(data, size, &advert);
  return 0;
}
