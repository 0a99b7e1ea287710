// The network layer's bytes: frames, system frames, search datagrams and system messages.
#include "platform/net/wire.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Little-endian fields appended to a byte vector.
class Writer {
 public:
  // Keeps a reference to the caller's vector and only adds at its end, so the vector must outlive
  // the writer and bytes already in it stay.
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  // Two U16 halves, low half first, so 0x12345678 is stored as 78 56 34 12 whatever the machine's
  // own byte order.
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Bytes(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
  }
  // The text in a field of exactly size bytes, zero-filled, its last byte always 0.
  void Field(const std::string& text, size_t size) {
    // Needs a size of at least 1, since size - 1 would wrap at 0. With size 64, a text of 70 bytes
    // keeps its first 63 and gets one zero; a text of 3 gets 61 zeros.
    size_t n = std::min(text.size(), size - 1);
    Bytes(text.data(), n);
    out_.insert(out_.end(), size - n, 0);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Little-endian fields read from a bounded byte range; every read checks the bytes left.
class Reader {
 public:
  // Points into the caller's bytes without copying them, so they must outlive the reader.
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  bool U8(uint8_t* v) {
    if (left_ < 1) return false;
    *v = *p_++;
    --left_;
    return true;
  }
  bool U16(uint16_t* v) {
    uint8_t a, b;
    // A failed second read has already used up the first byte, so after any false the reader must
    // be given up, not tried again.
    if (!U8(&a) || !U8(&b)) return false;
    *v = static_cast<uint16_t>(a | (b << 8));
    return true;
  }
  bool U32(uint32_t* v) {
    uint16_t a, b;
    // The high half is widened to uint32_t before its shift below: as a promoted int, a value of
    // 0x8000 or more would be shifted into the sign bit.
    if (!U16(&a) || !U16(&b)) return false;
    *v = a | (static_cast<uint32_t>(b) << 16);
    return true;
  }
  template <size_t N>
  bool Array(std::array<uint8_t, N>* out) {
    if (left_ < N) return false;
    std::memcpy(out->data(), p_, N);
    p_ += N;
    left_ -= N;
    return true;
  }
  bool Text(size_t size, std::string* out) {
    if (left_ < size) return false;
    out->assign(reinterpret_cast<const char*>(p_), size);
    p_ += size;
    left_ -= size;
    return true;
  }
  // A NUL-ended text in a field of exactly size bytes; false when it has no NUL.
  bool Field(size_t size, std::string* out) {
    if (left_ < size) return false;
    // The search stops at the field's end, so a field without a NUL cannot lead into the bytes
    // after it. Bytes behind the first NUL are skipped unread.
    const void* end = std::memchr(p_, 0, size);
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(p_), static_cast<const uint8_t*>(end) - p_);
    p_ += size;
    left_ -= size;
    return true;
  }
  size_t Left() const { return left_; }

 private:
  const uint8_t* p_;
  size_t left_;
};

}  // namespace

namespace wire {

// Adds after what out holds, so several frames can be gathered in one buffer. The size is not
// checked here: a body of 0 bytes, or one above the receiver's limit, is a fault in CheckHeader at
// the other end.
void AppendFrame(std::vector<uint8_t>& out, FrameKind kind, const void* body, size_t size) {
  Writer w(out);
  w.U32(static_cast<uint32_t>(size));
  w.U8(static_cast<uint8_t>(kind));
  w.Bytes(body, size);
}

bool FrameReader::CheckHeader(const uint8_t* header, FrameKind* kind, size_t* body) {
  // The length counts the body alone: header bytes 05 00 00 00 01 announce a system body of 5
  // bytes, 10 with the header.
  uint32_t length =
      header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<uint32_t>(header[3]) << 24);
  uint8_t k = header[4];
  if (k == static_cast<uint8_t>(FrameKind::Data)) {
    // Judged from the header alone, so an excessive length is refused without waiting for its
    // body. A length equal to the limit passes.
    if (length == 0 || length > maxData_) fault_ = "a data frame of a length outside the session's";
  } else if (k == static_cast<uint8_t>(FrameKind::System)) {
    if (length == 0 || length > kMaxSystemBody)
      fault_ = "a system frame of a length outside its own";
  } else {
    fault_ = "a frame of an unknown kind";
  }
  if (fault_) {
    // The header may lie inside pending_, so it must not be read after this. The fault stays set,
    // and Feed then refuses all later bytes.
    pending_.clear();
    return false;
  }
  *kind = static_cast<FrameKind>(k);
  *body = length;
  return true;
}

std::vector<uint8_t> EncodeSystem(const SystemFrame& frame) {
  std::vector<uint8_t> out;
  Writer w(out);
  w.U8(static_cast<uint8_t>(frame.type));
  switch (frame.type) {
    case SystemType::Hello:
      w.U32(frame.hello.magic);
      w.U16(frame.hello.version);
      w.Bytes(frame.hello.app.data(), frame.hello.app.size());
      w.Bytes(frame.hello.instance.data(), frame.hello.instance.size());
      break;
    case SystemType::Accept:
      w.U32(frame.id);
      w.U32(frame.maxMessage);
      break;
    case SystemType::Refuse:
      w.U8(static_cast<uint8_t>(frame.reason));
      break;
    case SystemType::Player: {
      // The body is 2 + n bytes and must fit kMaxSystemBody, so kNetMaxName must not exceed 78 or
      // the receiver would drop the connection.
      size_t n = std::min(frame.name.size(), kNetMaxName);
      w.U8(static_cast<uint8_t>(n));
      w.Bytes(frame.name.data(), n);
      break;
    }
    case SystemType::Heartbeat:
      break;
  }
  return out;
}

bool ParseSystem(const uint8_t* body, size_t size, SystemFrame* out) {
  Reader r(body, size);
  uint8_t type;
  if (!r.U8(&type)) return false;
  // Filled apart from *out, which is assigned only once every check has passed; a refused body
  // leaves the caller's frame as it was.
  SystemFrame f;
  f.type = static_cast<SystemType>(type);
  switch (f.type) {
    case SystemType::Hello:
      // The magic and version are read but not compared, so a hello from another version still
      // parses and the caller must compare them.
      if (!r.U32(&f.hello.magic) || !r.U16(&f.hello.version) || !r.Array(&f.hello.app) ||
          !r.Array(&f.hello.instance))
        return false;
      break;
    case SystemType::Accept:
      if (!r.U32(&f.id) || !r.U32(&f.maxMessage)) return false;
      // An accepted id lies above the server's own, and the message limit runs from 64 to
      // kNetMaxMessage, both included.
      if (f.id <= kNetServerPlayer || f.maxMessage < 64 || f.maxMessage > kNetMaxMessage)
        return false;
      break;
    case SystemType::Refuse: {
      uint8_t reason;
      if (!r.U8(&reason) || reason < 1 || reason > 4) return false;
      f.reason = static_cast<RefuseReason>(reason);
      break;
    }
    case SystemType::Player: {
      uint8_t n;
      // An empty name passes: n is 0, Text reads nothing and IsPlainName finds nothing to refuse.
      if (!r.U8(&n) || n > kNetMaxName || !r.Text(n, &f.name) || !IsPlainName(f.name)) return false;
      break;
    }
    case SystemType::Heartbeat:
      break;
    default:
      return false;
  }
  // Left-over bytes refuse the frame; a heartbeat, for example, must be its type byte and nothing
  // more.
  if (r.Left() != 0) return false;
  *out = std::move(f);
  return true;
}

std::vector<uint8_t> EncodeSearch(const NetAppId& app) {
  std::vector<uint8_t> out;
  Writer w(out);
  w.U32(kSearchMagic);
  w.U16(kVersion);
  w.Bytes(app.data(), app.size());
  out.resize(kDatagramSize, 0);
  return out;
}

bool ParseSearch(const uint8_t* data, size_t size, NetAppId* app) {
  // Only a fully padded search counts, which keeps an answer from being larger than its request.
  // The padding's content is not looked at.
  if (size != kDatagramSize) return false;
  Reader r(data, size);
  uint32_t magic;
  uint16_t version;
  return r.U32(&magic) && magic == kSearchMagic && r.U16(&version) && version == kVersion &&
         r.Array(app);
}

std::vector<uint8_t> EncodeAdvert(const Advert& advert) {
  std::vector<uint8_t> out;
  Writer w(out);
  w.U32(kAdvertMagic);
  w.U16(kVersion);
  w.Bytes(advert.app.data(), advert.app.size());
  w.Bytes(advert.instance.data(), advert.instance.size());
  w.U8(advert.players);
  w.U8(advert.maxPlayers);
  w.U16(advert.port);
  size_t n = std::min(advert.name.size(), kNetMaxName);
  w.U8(static_cast<uint8_t>(n));
  w.Bytes(advert.name.data(), n);
  return out;
}

bool ParseAdvert(const uint8_t* data, size_t size, Advert* out) {
  Reader r(data, size);
  uint32_t magic;
  uint16_t version;
  uint8_t nameLength;
  Advert a;
  if (!r.U32(&magic) || magic != kAdvertMagic || !r.U16(&version) || version != kVersion ||
      !r.Array(&a.app) || !r.Array(&a.instance) || !r.U8(&a.players) || !r.U8(&a.maxPlayers) ||
      !r.U16(&a.port) || !r.U8(&nameLength))
    return false;
  // The name must fill the datagram's remainder exactly: a length byte of 5 with 4 or 6 bytes left
  // is refused.
  if (nameLength > kNetMaxName || r.Left() != nameLength || !r.Text(nameLength, &a.name))
    return false;
  // A full session (players equal to maxPlayers) is still a valid answer, but port 0 is not, as
  // nobody could connect to it.
  if (a.maxPlayers < 1 || a.maxPlayers > kNetMaxPlayers || a.players > a.maxPlayers || a.port == 0)
    return false;
  if (!IsPlainName(a.name)) return false;
  *out = std::move(a);
  return true;
}

bool IsPlainName(const std::string& name) {
  // Read as unsigned char because, where char is signed, bytes from 0x80 up would be negative,
  // fall below 0x20 and refuse UTF-8 names.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace wire

std::vector<uint8_t> EncodeNetSystemMessage(const NetSystemMessage& message) {
  std::vector<uint8_t> out;
  Writer w(out);
  w.U32(message.type);
  if (message.type == kNetSysPlayerJoined) {
    w.U32(message.playerType);
    w.U32(message.id);
    w.U32(message.players);
    // The fixed field makes a joined message 80 bytes whatever the name's length: four U32 values
    // and 64 bytes of name. A gone message takes 12, and other types just the 4 of the type.
    w.Field(message.name, 64);
  } else if (message.type == kNetSysPlayerGone) {
    w.U32(message.playerType);
    w.U32(message.id);
  }
  return out;
}

bool ParseNetSystemMessage(const void* data, size_t size, NetSystemMessage* out) {
  Reader r(static_cast<const uint8_t*>(data), size);
  NetSystemMessage m;
  if (!r.U32(&m.type)) return false;
  switch (m.type) {
    case kNetSysPlayerJoined:
      if (!r.U32(&m.playerType) || !r.U32(&m.id) || !r.U32(&m.players) || !r.Field(64, &m.name))
        return false;
      break;
    case kNetSysPlayerGone:
      if (!r.U32(&m.playerType) || !r.U32(&m.id)) return false;
      break;
    case kNetSysSessionLost:
      break;
    default:
      return false;
  }
  // Each type has one exact size, 80, 12 or 4 bytes, so a longer message is refused as a shorter
  // one is.
  if (r.Left() != 0) return false;
  *out = std::move(m);
  return true;
}

}  // namespace plat
