// The game-message stand-ins, with the road of the use of objects: its sender, its relay to
// every machine and its handler, and the senders of a client's steering.
#include "net/game_messages.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "net/net_queue.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

namespace {

constexpr uint8_t kServerMask = 0x01;

// A request from this machine to the server.
void QueueRequest(CNetQueue* outQueue, int16_t type, uint16_t size, int16_t flags, const void* payload) {
  if (!outQueue) return;
  QueueNetMessage(outQueue, type, size, outQueue->playerNumber, kServerMask, flags, payload);
}

// The request turned into a server message to every machine.
void RelayToAll(const NetMessage& request, CNetQueue* outQueue) {
  const int16_t flags = static_cast<int16_t>((request.flags & ~kNetRequest) | kNetServerMessage);
  QueueNetMessage(outQueue, request.type, request.size, 0, kNetEveryone, flags, request.payload);
}

int32_t Field(const NetMessage& m, int i) { return static_cast<int32_t>(LoadLe32(m.payload + 4 * i)); }

// Handler of 17: the object at the address, used by the character named (or nobody).
void ApplyUseObject(const NetMessage& m) {
  if (m.size != kUseObjectSize || !m.payload) return;
  const int x = Field(m, 0), y = Field(m, 1), slot = Field(m, 2), user = Field(m, 3);
  DebugLog("PARSING use object at %d,%d,%d by %d", x, y, slot, user);
  // Addresses and characters from the network are checked before the world sees them.
  const bool inCell = slot >= 0 && slot < kMaxCellObjects;
  const bool extra = (static_cast<uint32_t>(slot) & kExtraSlot) != 0;
  if (x < 0 || x >= kMapColumns * kCellPixels || y < 0 || y >= kMapRows * kCellPixels || !(inCell || extra)) return;
  CNpc* character = nullptr;
  if (user != -1) {
    character = gNpcManager ? gNpcManager->GetNpc(user) : nullptr;
    if (!character) return;
  }
  if (gMap) gMap->UseObjectAt(character, x, y, slot);
}

}  // namespace

void RequestWorldDelta(CNetQueue*) { RecordCall("RequestWorldDelta"); }
void SendClientReady(CNetQueue*) { RecordCall("SendClientReady"); }
void SendResolution(CNetQueue*, int width, int height) {
  RecordCall("SendResolution(%d,%d)", width, height);
}
void SendSelectMember(CNetQueue*, int npc, int exclusive) {
  RecordCall("SendSelectMember(%d,%d)", npc, exclusive);
}
void SendNpcAction(CNetQueue*, int npc, int action, int a, int b, int c, int d) {
  RecordCall("SendNpcAction(%d,%d,%d,%d,%d,%d)", npc, action, a, b, c, d);
}
void SendInitAck(CNetQueue*) { RecordCall("SendInitAck"); }

void SendUseObject(CNetQueue* outQueue, int npc, int x, int y, int slot) {
  DebugLog("REQUESTING to use object at %d,%d,%d by %d", x, y, slot, npc);
  uint8_t payload[kUseObjectSize];
  StoreLe32(payload, static_cast<uint32_t>(x));
  StoreLe32(payload + 4, static_cast<uint32_t>(y));
  StoreLe32(payload + 8, static_cast<uint32_t>(slot));
  StoreLe32(payload + 12, static_cast<uint32_t>(npc));
  QueueRequest(outQueue, kMsgUseObject, kUseObjectSize, kNetRequest | kNetGuaranteed, payload);
}

void RequestNpcUpdateValue(CNetQueue* outQueue, uint16_t npc, uint8_t direction) {
  const uint8_t payload[kNpcStepSize] = {static_cast<uint8_t>(npc), static_cast<uint8_t>(npc >> 8), direction, 0};
  QueueRequest(outQueue, kMsgNpcStep, kNpcStepSize, kNetRequest, payload);
}

void RequestNpcUpdate(CNetQueue* outQueue, uint16_t npc) {
  uint8_t payload[kNpcStopSize];
  StoreLe32(payload, npc);
  QueueRequest(outQueue, kMsgNpcStop, kNpcStopSize, kNetRequest, payload);
}

void RelayClientRequest(CNetQueue*, NetMessage* message, CNetQueue* outQueue) {
  RecordCall("RelayClientRequest(%d)", message->type);
  if (message->type == kMsgUseObject && message->size == kUseObjectSize && outQueue) RelayToAll(*message, outQueue);
}

void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue*) {
  RecordCall("DispatchClientMessage(%d)", message->type);
  // Only a world that is ready takes world changes.
  if (message->type == kMsgUseObject && inQueue && inQueue->started) ApplyUseObject(*message);
}

void HandleSystemMessage(CNetQueue*, const uint8_t*, size_t size, CNetQueue*) {
  RecordCall("HandleSystemMessage(%zu)", size);
}
void ApplyStartGame(CNetQueue*) { RecordCall("ApplyStartGame"); }
