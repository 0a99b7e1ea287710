// The game-message queues and their passes: queueing, sending, processing and receiving.
#include "net/net_queue.h"

#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/receive_thread.h"
#include "platform/clock.h"
#include "sound/sound_manager.h"

// Carries game messages between the machines through an in queue and an out queue. SendNetMessages
// empties the out queue: a server sends to its clients and copies what concerns itself to its in
// queue, while a client sends its requests to the server. ReceiveNetMessages checks what arrives
// against the sender and the join step and fills the in queue, which ProcessNetMessages empties
// into the handlers. A queue owns a copy of each payload; TakeAll hands the copies to the pass,
// which frees them. The queues are guarded by gReceiveLock, which TakeAll holds just long enough
// to copy the messages out.
CNetQueue* gInQueue = nullptr;
CNetQueue* gOutQueue = nullptr;

namespace {

constexpr int kQueueElements = 1024;
// A receive pass takes at most this many messages before it lets the lock go; the receive
// thread then runs another pass at once. A peer that sends without end so cannot hold the
// lock, and the main thread waiting for it, for ever.
constexpr int kMessagesPerPass = 1024;
const char* const kQueueGrowthNotice =
    "Problem. Message queue will be reallocated. Your system might crash.";
// Refusal lines per sender, and in all.
constexpr int kRefusalsLogged = 16;
constexpr int kRefusalsLoggedInAll = 500;

const TNetHandlers kCatalogue = {RelayClientRequest, DispatchClientMessage};
std::atomic<const TNetHandlers*> gHandlers{&kCatalogue};
std::atomic<NetSendFunction> gSend{nullptr};
std::atomic<uint64_t> gLongestLockTicks{0};

plat::NetResult Send(const void* data, uint32_t size, uint32_t to, bool guaranteed) {
  // The pointer is loaded once into a local, so another thread setting it back to null between the
  // test and the call does no harm.
  if (NetSendFunction send = gSend.load()) return send(data, size, to, guaranteed);
  return guaranteed ? SendPacketGuaranteed(data, size, to) : SendPacket(data, size, to);
}

void NoteLockHeld(uint64_t since) {
  uint64_t held = plat::PerfCounter() - since;
  uint64_t longest = gLongestLockTicks.load();
  // A failed exchange reloads longest with the value another thread stored, and the loop ends when
  // that value is at least as large as held, so a shorter time cannot replace a longer one.
  while (held > longest && !gLongestLockTicks.compare_exchange_weak(longest, held)) {
  }
}

// Player 3 gives 0x08. A number of 8 or more has no bit in the byte and gives 0, which matches no
// receivers at all.
uint8_t PlayerBit(uint8_t player) { return player < 8 ? static_cast<uint8_t>(1u << player) : 0; }

void PlaySample(const char* name) {
  if (gSoundManager) gSoundManager->PlaySampleByName(name);
}

void Refuse(CNetQueue* in, uint32_t from, int type, const char* why) {
  in->LogRefusal(from, type, why);
}

bool Hosting() { return gDirectPlay && gDirectPlay->host; }

// A pass's batch: it takes the room a finished pass of this thread left, so a pass allocates
// nothing once the queues have settled (a pass run inside another starts with none).
struct TBatch {
  TBatch() { messages.swap(Spare()); }
  ~TBatch() {
    // Clearing keeps the vector's room, which is the point of handing it back. It frees no
    // payloads, so the pass must have deleted them before the batch ends.
    messages.clear();
    messages.swap(Spare());
  }
  static std::vector<NetMessage>& Spare() {
    // One spare per thread, so passes on different threads share nothing here and need no lock.
    thread_local std::vector<NetMessage> spare;
    return spare;
  }
  std::vector<NetMessage> messages;
};

// The welcome, on a client that waits for it: the record, the player number of both queues,
// and the answer.
void TakeWelcome(CNetQueue* in, CNetQueue* out, const NetMessage& message) {
  std::optional<TWelcome> welcome = DecodeWelcome(message.payload, message.size);
  if (!welcome) {
    Refuse(in, plat::kNetServerPlayer, message.type, "a welcome no client can take");
    return;
  }
  const int index = welcome->index;
  // The payload lies in the receive buffer, which the next packet overwrites, so the record is
  // copied. TakeOnClient has already made sure that it is exactly kWelcomeSize long.
  in->SetWelcome(message.payload);
  // Both queues need the number: the in queue to pick out the messages meant for this player, the
  // out queue because SendNetMessages acts as the server when its number is 0.
  in->playerNumber = static_cast<uint8_t>(index);
  out->playerNumber = static_cast<uint8_t>(index);
  in->SetJoinStep(TJoinStep::InitData);
  console_print(gConsole, "Server acknowledged me. I am player %d", index);
  PlaySample("multi\\sound4.wav");
  SendInitAck(out);
}

// A transfer packet on a client: only the kind its join step waits for.
void TakeTransferPacket(CNetQueue* in, const uint8_t* bytes, size_t size, uint32_t from) {
  TJoinStep step = in->GetJoinStep();
  int kind = step == TJoinStep::InitData                    ? 0
             : step == TJoinStep::WorldDelta && in->started ? 1
                                                            : -1;
  int type = static_cast<int16_t>(LoadLe16(bytes));
  if (!gTransferList || kind < 0) return Refuse(in, from, type, "no transfer is awaited");
  // The size is tested first, so the kind is not read from beyond the end of a short packet.
  if (size < kTransferHeaderSize || static_cast<int32_t>(LoadLe32(bytes + 4)) != kind)
    return Refuse(in, from, type, "not the transfer awaited");
  gTransferList->ReceivePacket(bytes, size, from);
  if (step == TJoinStep::InitData && gTransferList->Completed(0))
    in->SetJoinStep(TJoinStep::WorldDelta);
  // step still has the value read on entry, so one packet moves the join on by one step at most,
  // even if both transfers are complete.
  if (step == TJoinStep::WorldDelta && gTransferList->Completed(1))
    in->SetJoinStep(TJoinStep::StartSignal);
}

// The checks run from the sender to the join step to the receivers. Transfer packets and join
// messages are dealt with at once, and the rest is queued for the main thread's processing pass.
void TakeOnClient(CNetQueue* in, CNetQueue* out, const uint8_t* bytes, size_t size, uint32_t from) {
  int type = static_cast<int16_t>(LoadLe16(bytes));
  if (from != plat::kNetServerPlayer)
    return Refuse(in, from, type, "a client hears only its server");
  // Transfer packets branch off before ReadNetMessage because their bytes from offset 4 hold the
  // transfer kind, where a game message has its sender, receivers and flags.
  if (type >= kMsgTransferMiddle && type <= kMsgTransferLast)
    return TakeTransferPacket(in, bytes, size, from);
  NetMessage message;
  if (!ReadNetMessage(bytes, size, &message))
    return Refuse(in, from, type, "its size does not fit what came");
  switch (type) {
    case kMsgWelcome:
      if (in->GetJoinStep() != TJoinStep::Welcome || message.size != kWelcomeSize)
        return Refuse(in, from, type, "no welcome is awaited");
      return TakeWelcome(in, out, message);
    case kMsgStartGame:
      if (in->GetJoinStep() != TJoinStep::StartSignal || message.size != 0)
        return Refuse(in, from, type, "no start signal is awaited");
      // Only marked here: the client's start loop applies it on the main thread.
      in->SetJoinStep(TJoinStep::Started);
      return;
    case kMsgTransferAck:
      return Refuse(in, from, type, "a client sends no files");
  }
  if (!(message.flags & kNetServerMessage))
    return Refuse(in, from, type, "a server message is all a server sends");
  uint8_t local = in->playerNumber;
  // Dropped without a refusal line: a message for several players is sent to all of them, so a
  // client normally sees some that do not name it.
  if (local == kNoPlayerNumber || !(message.receivers & PlayerBit(local))) return;
  QueueNetMessage(in, message.type, message.size, message.sender, message.receivers, message.flags,
                  message.payload);
}

void TakeOnServer(CNetQueue* in, const uint8_t* bytes, size_t size, uint32_t from) {
  int type = static_cast<int16_t>(LoadLe16(bytes));
  CNetPlayers* players = in->GetPlayers();
  // The sender is identified by its network id alone. An unknown id gives -1 and the server's own
  // player is 0, so both fail the next test.
  int index = players ? players->IndexOfPlayerId(from) : -1;
  if (index <= 0) return Refuse(in, from, type, "the sender is not a player of the list");
  // An acknowledgement goes to the transfer list as raw bytes and is not queued; without a list it
  // is dropped.
  if (type == kMsgTransferAck) {
    if (gTransferList) gTransferList->Acknowledge(bytes, size, from);
    return;
  }
  if (type == kMsgWelcome || type == kMsgStartGame ||
      (type >= kMsgTransferMiddle && type <= kMsgTransferLast))
    return Refuse(in, from, type, "only a server sends it");
  NetMessage message;
  if (!ReadNetMessage(bytes, size, &message))
    return Refuse(in, from, type, "its size does not fit what came");
  // Both bits are tested at once: the request bit must be set and the server bit clear, so a
  // message carrying both is refused.
  if ((message.flags & (kNetRequest | kNetServerMessage)) != kNetRequest)
    return Refuse(in, from, type, "a client's message is a request and nothing more");
  if (!(message.receivers & 1)) return;
  // The list index found above takes the place of the sender byte in the message, so handlers see
  // the player the packet really came from.
  QueueNetMessage(in, message.type, message.size, static_cast<uint8_t>(index), message.receivers,
                  message.flags, message.payload);
}

// Where the server sends a server message of its own: false when it stays on this machine
// (no other player, or only the server named) or names a player the list does not hold. The
// list is read under the receive lock, which the receive thread holds while it grows it; the
// send itself goes without the lock.
bool ServerDestination(const CNetQueue* outQueue, const NetMessage& m, uint32_t* to) {
  if (!(m.flags & kNetServerMessage) || m.receivers == 0x01) return false;
  uint8_t others = m.receivers & 0xFE;
  // With receivers 0x08 one bit is left, its index is 3 and the message goes to player 3. With
  // 0x06 two bits are left, so it goes to all players and the clients it does not name drop it in
  // TakeOnClient.
  bool named = m.receivers != kNetEveryone && std::has_single_bit(others);
  int index = named ? std::countr_zero(others) : 0;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  const CNetPlayers* players = outQueue->GetPlayers();
  // A list with one entry holds the server's own player alone, so there is nobody to send to.
  if (!players || players->GetCount() <= 1) return false;
  if (named && index >= players->GetCount()) {
    DebugLog("A message of type %d names player %d, who is not in the list", m.type, index);
    return false;
  }
  *to = named ? players->GetPlayerId(index) : plat::kNetAllPlayers;
  return true;
}

}  // namespace

// The size field counts the payload alone, without header or padding, while the returned length
// includes both. The buffer must have room for all three.
size_t WriteNetMessage(const NetMessage& message, uint8_t* buffer) {
  StoreLe16(buffer, static_cast<uint16_t>(message.type));
  StoreLe16(buffer + 2, message.size);
  buffer[4] = message.sender;
  buffer[5] = message.receivers;
  StoreLe16(buffer + 6, static_cast<uint16_t>(message.flags));
  // An empty message has a null payload, so the copy is skipped.
  if (message.size) std::memcpy(buffer + kNetHeaderSize, message.payload, message.size);
  std::memset(buffer + kNetHeaderSize + message.size, 0, kNetPaddingSize);
  return kNetHeaderSize + message.size + kNetPaddingSize;
}

bool ReadNetMessage(const uint8_t* bytes, size_t length, NetMessage* message) {
  if (length < kNetHeaderSize) return false;
  uint16_t size = LoadLe16(bytes + 2);
  // A packet longer than header and payload is accepted, since WriteNetMessage adds padding; a
  // shorter one would have the payload read past its end.
  if (size > kNetMaxPayload || kNetHeaderSize + size > length) return false;
  message->type = static_cast<int16_t>(LoadLe16(bytes));
  message->size = size;
  message->sender = bytes[4];
  message->receivers = bytes[5];
  message->flags = static_cast<int16_t>(LoadLe16(bytes + 6));
  // Points into the caller's bytes instead of copying them, so the message is good only until that
  // buffer is reused. Append makes the lasting copy.
  message->payload = size ? const_cast<uint8_t*>(bytes + kNetHeaderSize) : nullptr;
  return true;
}

CNetQueue::CNetQueue(int number)
    : playerNumber(static_cast<uint8_t>(number)),
      messages_(kQueueElements, sizeof(NetMessage), 1),
      refusalLines_(kRefusalsLogged, kRefusalsLoggedInAll, "Player") {
  RecordCall("CNetQueue(%d)", number);
}

CNetQueue::~CNetQueue() { Clear(); }

void CNetQueue::SetManagerLinks() { RecordCall("CNetQueue::SetManagerLinks"); }

int CNetQueue::GetCount() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return count_;
}

// Takes no lock, and the reference points into the array, which Append can reallocate, so it must
// not be kept across a change of the queue.
const NetMessage& CNetQueue::GetMessage(int index) const {
  return *static_cast<const NetMessage*>(messages_.GetItem(index));
}

void CNetQueue::LogRefusal(uint32_t from, int type, const char* why) {
  PeerLog(refusalLines_, from, "Refused a message of type %d from player %u: %s", type, from, why);
}

void CNetQueue::SetWelcome(const uint8_t* payload) { std::memcpy(welcome_, payload, kWelcomeSize); }

void CNetQueue::Append(const NetMessage& message, const void* payload) {
  bool grown = false;
  {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    // count_ is the number of messages queued and messages_.GetCount() the number of slots; the
    // array grows when the two meet and does not shrink when a pass empties it.
    if (count_ == messages_.GetCount()) {
      if (!messages_.SetCount(messages_.GetCount() + growStep_))
        ErrorBox("Not enough memory for the message queue");
      grown = true;
    }
    NetMessage& slot = *static_cast<NetMessage*>(messages_.GetItem(count_));
    slot = message;
    slot.payload = nullptr;
    if (message.size) {
      // The slot gets its own copy, so the caller may reuse or free its buffer as soon as the call
      // returns.
      slot.payload = new (std::nothrow) uint8_t[message.size];
      if (!slot.payload) ErrorBox("Not enough memory for the message queue");
      std::memcpy(slot.payload, payload, message.size);
    }
    ++count_;
  }
  // The notice shows once the lock is free, so the receive thread is not held up while it is
  // open; the receive thread itself never waits on a box and logs it instead.
  if (grown) {
    if (InReceivePass())
      ThreadLog("%s", kQueueGrowthNotice);
    else
      NoticeBox("%s", kQueueGrowthNotice);
  }
}

void CNetQueue::TakeAll(std::vector<NetMessage>& batch) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // Read after the lock is obtained, so the time spent waiting for it is not counted.
  uint64_t since = plat::PerfCounter();
  const NetMessage* first = static_cast<const NetMessage*>(messages_.GetItem(0));
  // Copying the messages copies their payload pointers, and setting count_ to 0 without freeing
  // makes the batch their one owner. Messages queued from now on wait for the next pass.
  batch.assign(first, first + count_);
  count_ = 0;
  NoteLockHeld(since);
}

void CNetQueue::Clear() {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // Stops at count_ because the slots beyond it may still hold pointers that TakeAll has handed to
  // a batch; freeing those would free them twice.
  for (int i = 0; i < count_; ++i) delete[] static_cast<NetMessage*>(messages_.GetItem(i))->payload;
  count_ = 0;
}

void QueueNetMessage(CNetQueue* queue, int16_t type, uint16_t size, uint8_t sender,
                     uint8_t receivers, int16_t flags, const void* payload) {
  // The same limit as in ReadNetMessage, so a message that could be queued here is not refused for
  // its size by the receiver. One that is too large is dropped whole, not cut.
  if (size > kNetMaxPayload) {
    DebugLog("Refused to queue a message of type %d: %u bytes do not fit a message", type, size);
    return;
  }
  queue->Append({type, size, sender, receivers, flags, nullptr}, payload);
}

void SendNetMessages(CNetQueue* outQueue, CNetQueue* inQueue) {
  RecordCall("SendNetMessages");
  if (gDirectPlay) gDirectPlay->ShowPendingNotices();
  TBatch batch;
  static uint8_t buffer[kNetBufferSize];
  outQueue->TakeAll(batch.messages);
  bool server = outQueue->playerNumber == 0;
  for (NetMessage& m : batch.messages) {
    bool guaranteed = m.flags & kNetGuaranteed;
    uint32_t to = plat::kNetServerPlayer;
    // A client sends its requests to the server and nothing else; other messages in its out queue
    // are freed unsent.
    if (!server) {
      if (m.flags & kNetRequest)
        Send(buffer, static_cast<uint32_t>(WriteNetMessage(m, buffer)), to, guaranteed);
    } else {
      // The server's own copy goes through the in queue, so ProcessNetMessages handles it like one
      // that arrived. Both branches can apply: receivers 0x09 means a copy here and a packet to
      // player 3.
      if (m.receivers & 1)
        QueueNetMessage(inQueue, m.type, m.size, m.sender, m.receivers, m.flags, m.payload);
      if (ServerDestination(outQueue, m, &to))
        Send(buffer, static_cast<uint32_t>(WriteNetMessage(m, buffer)), to, guaranteed);
    }
    delete[] m.payload;
  }
}

void ProcessNetMessages(CNetQueue* inQueue, CNetQueue* outQueue) {
  RecordCall("ProcessNetMessages");
  TBatch batch;
  inQueue->TakeAll(batch.messages);
  // Loaded once, so a change of handlers during the pass takes effect with the next one and a
  // batch is not split between two sets.
  const TNetHandlers* handlers = gHandlers.load();
  uint8_t local = inQueue->playerNumber;
  for (NetMessage& m : batch.messages) {
    if (m.receivers & PlayerBit(local)) {
      // The server flag is tested first, so a message with both flags is dispatched and not
      // relayed. Relaying is left to player 0, the server.
      if (m.flags & kNetServerMessage)
        handlers->dispatch(inQueue, &m, outQueue);
      else if (local != 0)
        NoticeBox("!!!Client received a request !!!");
      else if (m.flags & kNetRequest)
        handlers->relay(inQueue, &m, outQueue);
      else
        NoticeBox("Don't know what to do with message !!!");
    }
    // Freed as soon as the handler returns, and also when the message was not for this player, so
    // a handler must copy what it wants to keep.
    delete[] m.payload;
  }
}

void ClearNetQueue(CNetQueue* queue) {
  RecordCall("ClearNetQueue");
  queue->Clear();
}

plat::NetResult ReceiveNetMessages(CNetQueue* inQueue, CNetQueue* outQueue) {
  // One buffer serves all packets, so whatever is to outlast a packet has to be copied before the
  // next turn of the loop.
  static uint8_t buffer[kNetBufferSize];
  for (int taken = 0; taken < kMessagesPerPass; ++taken) {
    // Set anew for each packet: it goes in as the room in the buffer and comes back as the length
    // received, so a short packet would otherwise limit the next.
    uint32_t size = kNetBufferSize;
    uint32_t from = 0;
    plat::NetResult result = ReceivePackets(buffer, &size, &from);
    if (result != plat::NetResult::Ok) return result;
    if (from == plat::kNetSystem) {
      HandleSystemMessage(inQueue, buffer, size, outQueue);
      continue;
    }
    TakeReceivedMessage(inQueue, outQueue, buffer, size, from, Hosting());
  }
  // Ok here means that the limit was reached and more may be waiting; any other result has already
  // ended the pass above.
  return plat::NetResult::Ok;
}

void TakeReceivedMessage(CNetQueue* inQueue, CNetQueue* outQueue, const uint8_t* bytes, size_t size,
                         uint32_t from, bool hosting) {
  // The type takes two bytes, and both functions below read it without a check of their own. The
  // refusal is logged with type -1 because there is none to show.
  if (size < 2) return Refuse(inQueue, from, -1, "it is too short to have a type");
  if (hosting)
    TakeOnServer(inQueue, bytes, size, from);
  else
    TakeOnClient(inQueue, outQueue, bytes, size, from);
}

// A null pointer brings back the built-in handlers, so the pass need not test for null. The table
// passed in must outlive its use, as only its address is kept.
void SetNetHandlers(const TNetHandlers* handlers) { gHandlers = handlers ? handlers : &kCatalogue; }

// Null brings back the DirectPlay functions that Send falls back on.
void SetNetSendFunction(NetSendFunction send) { gSend = send; }

uint64_t LongestPassLockTicks() { return gLongestLockTicks.load(); }

void ResetPassLockTicks() { gLongestLockTicks = 0; }
