// CNetQueue and NetMessage: the outgoing and incoming game-message queues, their wire format,
// and the send, process and receive passes every order of the game takes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/array_list.h"
#include "platform/net/net.h"
#include "platform/net/peer_lines.h"

class CPlayerController;
class CNetPlayers;

// Flags of a message.
constexpr int16_t kNetServerMessage = 1;  // from the server to the machines of the mask
constexpr int16_t kNetRequest = 2;        // from a client to the server
constexpr int16_t kNetGuaranteed = 4;

// The wire: an 8-byte header, the payload, 4 bytes of padding.
constexpr size_t kNetHeaderSize = 8;
constexpr size_t kNetPaddingSize = 4;
constexpr size_t kNetBufferSize = 65536;
constexpr size_t kNetMaxPayload = kNetBufferSize - kNetHeaderSize - kNetPaddingSize;
// The receiver mask that names every player.
constexpr uint8_t kNetEveryone = 0xFF;
// The player number of a client the server has not yet welcomed.
constexpr uint8_t kNoPlayerNumber = 255;

// Message types the network road handles itself.
constexpr int16_t kMsgWelcome = 23;
constexpr int16_t kMsgStartGame = 26;
constexpr int16_t kMsgTransferMiddle = 32;
constexpr int16_t kMsgTransferFirst = 33;
constexpr int16_t kMsgTransferLast = 34;
constexpr int16_t kMsgTransferAck = 35;
constexpr size_t kWelcomeSize = 24;

// One queued message; the payload is the queue's own copy (null when the size is 0).
struct NetMessage {
  int16_t type;
  uint16_t size;
  uint8_t sender;
  uint8_t receivers;
  int16_t flags;
  uint8_t* payload;
};

// Writes the message as it travels (the padding zeroed) into a buffer of at least
// size + 12 bytes; returns the length written.
size_t WriteNetMessage(const NetMessage& message, uint8_t* buffer);
// Reads a message's header from received bytes; false unless the payload its header gives
// lies inside them (the padding may be missing). The payload points into the bytes.
bool ReadNetMessage(const uint8_t* bytes, size_t length, NetMessage* message);

// Where a client stands in its join: what it takes from the server next.
enum class TJoinStep { Welcome, InitData, WorldDelta, StartSignal, Started };

class CNetQueue {
 public:
  // The player number 255 means "not yet given by the server".
  explicit CNetQueue(int playerNumber);
  ~CNetQueue();
  CNetQueue(const CNetQueue&) = delete;
  CNetQueue& operator=(const CNetQueue&) = delete;

  // The queue of the other direction, whose player number the welcome sets too.
  void LinkTo(CNetQueue* other) { linked_ = other; }
  void SetPlayerController(CPlayerController* player) { player_ = player; }
  void SetPlayers(CNetPlayers* players) { players_ = players; }
  // The managers the message handlers use, given once they exist.
  void SetManagerLinks();

  CPlayerController* GetPlayerController() const { return player_; }
  CNetPlayers* GetPlayers() const { return players_; }
  CNetQueue* GetLinked() const { return linked_; }
  // Messages waiting (under the receive lock).
  int GetCount() const;
  // The message at that position (under the receive lock; tests).
  const NetMessage& GetMessage(int index) const;
  // The payload of the last welcome taken.
  const uint8_t* GetWelcome() const { return welcome_; }
  void SetWelcome(const uint8_t* payload);

  // Under the receive lock: appends a message with a copy of its payload, growing the array
  // by the grow step when it is full.
  void Append(const NetMessage& message, const void* payload);
  // Takes every message out into the batch, whose room is kept from pass to pass (the caller
  // frees the payloads); the lock is held only meanwhile.
  void TakeAll(std::vector<NetMessage>& batch);
  // Frees every payload; the queue is empty afterwards.
  void Clear();

  // The client's join step (under the receive lock).
  TJoinStep GetJoinStep() const { return joinStep_; }
  void SetJoinStep(TJoinStep step) { joinStep_ = step; }

  // Logs that the receive pass refused a message of the type from that player, and why: a few
  // lines for each player, a bounded number in all, however often players come back.
  void LogRefusal(uint32_t from, int type, const char* why);

  std::atomic<uint8_t> playerNumber;
  std::atomic<int> started{0};  // the world is ready for messages

 private:
  TArrayList messages_;
  int growStep_ = 256;
  int count_ = 0;
  CNetQueue* linked_ = nullptr;
  CPlayerController* player_ = nullptr;
  CNetPlayers* players_ = nullptr;
  uint8_t welcome_[kWelcomeSize] = {};
  TJoinStep joinStep_ = TJoinStep::Welcome;
  plat::PeerLineCap refusalLines_;
};

// The incoming and outgoing game-message queues, made by the loading sequence (null until then).
extern CNetQueue* gInQueue;
extern CNetQueue* gOutQueue;

// Appends a message with a copy of the payload (none for size 0). A full queue grows by its
// grow step after a line in the debug log. A payload longer than kNetMaxPayload is refused.
void QueueNetMessage(CNetQueue* queue, int16_t type, uint16_t size, uint8_t sender,
                     uint8_t receivers, int16_t flags, const void* payload);
// The send pass: a client sends its requests to the server; the server copies what it
// addresses to itself into the incoming queue and sends the rest to its players.
void SendNetMessages(CNetQueue* outQueue, CNetQueue* inQueue);
// The process pass: the server relays requests and both apply server messages.
void ProcessNetMessages(CNetQueue* inQueue, CNetQueue* outQueue);
// Drops every message.
void ClearNetQueue(CNetQueue* queue);
// The receive pass (the receive thread, under the receive lock): reads every waiting network
// message and queues, handles or refuses each. Returns the result that ended it.
plat::NetResult ReceiveNetMessages(CNetQueue* inQueue, CNetQueue* outQueue);
// What the receive pass does with one message of a player (not a system message): queues it,
// handles it, or refuses and logs it, as a server or as a client takes it.
void TakeReceivedMessage(CNetQueue* inQueue, CNetQueue* outQueue, const uint8_t* bytes, size_t size,
                         uint32_t from, bool hosting);

// What the passes hand messages to: the message catalogue's handlers, or recorders in tests.
using NetMessageHandler = void (*)(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
struct TNetHandlers {
  NetMessageHandler relay;     // the server's answer to a request
  NetMessageHandler dispatch;  // a server message applied on this machine
};
// Null restores the catalogue's.
void SetNetHandlers(const TNetHandlers* handlers);
// How the send pass sends; null restores SendPacket and SendPacketGuaranteed.
using NetSendFunction = plat::NetResult (*)(const void* data, uint32_t size, uint32_t to,
                                            bool guaranteed);
void SetNetSendFunction(NetSendFunction send);

// The longest time a send or process pass held the receive lock, in performance-counter
// ticks, since the last reset.
uint64_t LongestPassLockTicks();
void ResetPassLockTicks();
