// The network: sessions that a server creates and clients find and join, players, sends and
// receives with the layer's system messages, over TCP sockets (or the loopback hub in tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads.h"

namespace plat {

// Player ids. As a destination kNetAllPlayers means every player but the sender; as a sender
// kNetSystem marks the layer's own messages.
constexpr uint32_t kNetAllPlayers = 0;
constexpr uint32_t kNetSystem = 0;
constexpr uint32_t kNetServerPlayer = 1;

// A session holds at most this many players, the server's included.
constexpr int kNetMaxPlayers = 8;
// The largest message, and the default size of a session's messages.
constexpr size_t kNetMaxMessage = 65536;
// The longest session or player name kept (longer names are cut).
constexpr size_t kNetMaxName = 63;

// Results. Ok is 0; every other value is a failure.
enum class NetResult : int {
  Ok = 0,
  NoMessages,
  BufferTooSmall,
  Generic,
  InvalidObject,
  InvalidPlayer,
  InvalidParams,
  InvalidFlags,
  NoConnection,
  CantCreatePlayer,
  CantAddPlayer,
  Busy,
  SendTooBig,
  NotLoggedIn,
  // The player was reported gone (a player-gone or session-lost message came before).
  PlayerGone,
  // The host refused the join: the session is full, or it is another game or session.
  Refused,
};

// The game's own fixed id: sessions of other programs are never found or joined.
using NetAppId = std::array<uint8_t, 16>;
using NetInstanceId = std::array<uint8_t, 16>;

// A session found by a search.
struct NetSessionInfo {
  std::string name;
  NetInstanceId instance{};
  int players = 0;
  int maxPlayers = 0;
  // Where the host takes connections (the backend's own address form).
  uint32_t address = 0;
  uint16_t port = 0;
};

// System messages (sender kNetSystem), little-endian: u32 type, then by type
// PlayerJoined: u32 player type (1, a player), u32 id, u32 players now, 64-byte name (NUL-ended);
// PlayerGone: u32 player type, u32 id; SessionLost: nothing.
constexpr uint32_t kNetSysPlayerJoined = 0x0003;
constexpr uint32_t kNetSysPlayerGone = 0x0005;
constexpr uint32_t kNetSysSessionLost = 0x0031;
constexpr uint32_t kNetPlayerTypePlayer = 1;
constexpr size_t kNetSysJoinedSize = 16 + 64;
constexpr size_t kNetSysGoneSize = 12;
constexpr size_t kNetSysLostSize = 4;

struct NetSystemMessage {
  uint32_t type = 0;
  uint32_t playerType = 0;
  uint32_t id = 0;
  uint32_t players = 0;
  std::string name;
};
std::vector<uint8_t> EncodeNetSystemMessage(const NetSystemMessage& message);
// False when the bytes are not a whole system message of a known type.
bool ParseNetSystemMessage(const void* data, size_t size, NetSystemMessage* out);

// One machine's side of the network through one provider: at most one session, which it
// hosts or has joined. Callable from any thread.
class NetSession {
 public:
  virtual ~NetSession() = default;

  // Creates a session of at most maxPlayers (1 to kNetMaxPlayers) and becomes its server.
  virtual NetResult Host(int maxPlayers, std::string_view name) = 0;
  // Searches for sessions of this game that have room; takes about a second on sockets.
  virtual NetResult FindSessions(std::vector<NetSessionInfo>* found) = 0;
  // Joins a session found by a search: its host checks the game, the session and the room.
  virtual NetResult Join(const NetSessionInfo& session) = 0;
  // The local player: the server's is kNetServerPlayer; a client's is the id its server gave.
  // Creating a client's player tells the server (a player-joined message). From then on the
  // event is set whenever a message waits.
  virtual NetResult CreatePlayer(std::string_view name, Event* event, uint32_t* id) = 0;
  // Sends to one player or to every other one. Every send is delivered reliably and in order.
  virtual NetResult Send(uint32_t to, const void* data, size_t size) = 0;
  // Takes the oldest waiting message from any sender. *size gives the room and gets the
  // length; a message longer than the room stays (BufferTooSmall, *size its length).
  virtual NetResult Receive(uint32_t* from, void* buffer, size_t* size) = 0;
  // The session's largest message.
  virtual size_t MaxMessageSize() const = 0;
  virtual bool Hosting() const = 0;
  // The port the host answers searches on (0 when none), for tests that find it by address.
  virtual uint16_t SearchPort() const = 0;
};

// The providers this machine has: "TCP/IP" when sockets can be opened, none otherwise (the
// loopback hub's "Loopback" while a test has put it in place).
std::vector<std::string> NetProviders();
// A new machine side on provider index; null for an index outside the list.
std::unique_ptr<NetSession> OpenNetProvider(int index, const NetAppId& app);

// Reports of the layer (refused peers, dropped connections) go to this function; null: none.
using NetLogHook = void (*)(const char* line);
void SetNetLogHook(NetLogHook hook);

// Tests: the largest message of sessions opened afterwards (0: the default).
void SetNetMaxMessageForTest(size_t size);
// Tests: the port hosts answer searches on (0: one the system chooses) and how long a search
// waits for answers; a port of -1 and a wait of 0 restore the defaults. While a test has
// changed them, searches ask only this machine and RYN_HOST, never the local network.
void SetNetSearchForTest(int port, uint32_t waitMs);

// The search port of a host when no test has changed it.
constexpr uint16_t kNetSearchPort = 28702;

}  // namespace plat
