// The network layer's bytes: frames on a connection, the handshake and the other system frames,
// and the search datagrams. Every reader checks every length and value before it keeps one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/net.h"

namespace plat::wire {

constexpr uint32_t kMagic = 0x4E4E5952;        // "RYNN": the handshake
constexpr uint32_t kSearchMagic = 0x514E5952;  // "RYNQ": a search
constexpr uint32_t kAdvertMagic = 0x414E5952;  // "RYNA": a host's answer
constexpr uint16_t kVersion = 1;

// A frame: u32 length of the body, u8 kind, then the body.
constexpr size_t kFrameHeader = 5;
enum class FrameKind : uint8_t { Data = 0, System = 1 };
// The body of a system frame starts with its type byte.
enum class SystemType : uint8_t { Hello = 1, Accept = 2, Refuse = 3, Player = 4, Heartbeat = 5 };
enum class RefuseReason : uint8_t { Full = 1, OtherGame = 2, OtherSession = 3, OtherVersion = 4 };
// System frames are small; a longer one is a fault.
constexpr size_t kMaxSystemBody = 80;

// Appends one frame to out.
void AppendFrame(std::vector<uint8_t>& out, FrameKind kind, const void* body, size_t size);

// Cuts a connection's bytes into frames. A data body longer than the limit, a system body
// longer than kMaxSystemBody or an unknown kind is a fault: the reader stops for good and
// the connection must be dropped.
class FrameReader {
 public:
  explicit FrameReader(size_t maxDataBody) : maxData_(maxDataBody) {}
  void SetLimit(size_t maxDataBody) { maxData_ = maxDataBody; }

  // Feeds bytes; each complete frame goes to sink(kind, body, size) in order, which answers
  // false to refuse it (a fault too). False once the reader has failed: no frame is given
  // after the fault.
  template <typename Sink>
  bool Feed(const uint8_t* data, size_t size, Sink&& sink);

  // The fault, or null.
  const char* Fault() const { return fault_; }

 private:
  // Checks a header; sets the fault and returns false when it is refused.
  bool CheckHeader(const uint8_t* header, FrameKind* kind, size_t* body);
  bool Refuse() {
    fault_ = "a frame the session refused";
    pending_.clear();
    return false;
  }

  std::vector<uint8_t> pending_;
  size_t maxData_;
  const char* fault_ = nullptr;
};

// The handshake and the other system frames, as bodies (type byte first).
struct Hello {
  uint32_t magic = kMagic;
  uint16_t version = kVersion;
  NetAppId app{};
  NetInstanceId instance{};
};
struct SystemFrame {
  SystemType type = SystemType::Heartbeat;
  Hello hello;                               // Hello
  uint32_t id = 0;                           // Accept: the player id given
  uint32_t maxMessage = 0;                   // Accept: the session's largest message
  RefuseReason reason = RefuseReason::Full;  // Refuse
  std::string name;                          // Player: the player's name
};
std::vector<uint8_t> EncodeSystem(const SystemFrame& frame);
// False unless the body is exactly one system frame of a known type with sane fields.
bool ParseSystem(const uint8_t* body, size_t size, SystemFrame* out);

// Searches and answers, as UDP datagrams. A search is padded to the size of the largest
// answer, so a host never answers with more bytes than it was sent.
constexpr size_t kDatagramSize = 128;
std::vector<uint8_t> EncodeSearch(const NetAppId& app);
bool ParseSearch(const uint8_t* data, size_t size, NetAppId* app);
struct Advert {
  NetAppId app{};
  NetInstanceId instance{};
  uint8_t players = 0;
  uint8_t maxPlayers = 0;
  uint16_t port = 0;
  std::string name;
};
std::vector<uint8_t> EncodeAdvert(const Advert& advert);
bool ParseAdvert(const uint8_t* data, size_t size, Advert* out);

// True when the name holds no NUL and no control character (remote names are shown as text).
bool IsPlainName(const std::string& name);

template <typename Sink>
bool FrameReader::Feed(const uint8_t* data, size_t size, Sink&& sink) {
  if (fault_) return false;
  // Whole frames straight from the given bytes while nothing is pending.
  while (pending_.empty() && size >= kFrameHeader) {
    FrameKind kind;
    size_t body;
    if (!CheckHeader(data, &kind, &body)) return false;
    if (size < kFrameHeader + body) break;
    if (!sink(kind, data + kFrameHeader, body)) return Refuse();
    data += kFrameHeader + body;
    size -= kFrameHeader + body;
  }
  if (size == 0) return true;
  pending_.insert(pending_.end(), data, data + size);
  size_t used = 0;
  while (pending_.size() - used >= kFrameHeader) {
    FrameKind kind;
    size_t body;
    if (!CheckHeader(pending_.data() + used, &kind, &body)) {
      pending_.clear();
      return false;
    }
    if (pending_.size() - used < kFrameHeader + body) break;
    if (!sink(kind, pending_.data() + used + kFrameHeader, body)) return Refuse();
    used += kFrameHeader + body;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

}  // namespace plat::wire
