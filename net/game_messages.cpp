// The game-message stand-ins, with the roads of the use and the placing of objects: their
// senders, their relay to every machine and their handlers, and the senders of a client's
// steering.
#include "net/game_messages.h"

#include <cstring>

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

// Handlers of 0 and 2: a new object, its place, type and record checked first.
void ApplyPlaceObject(const NetMessage& m) {
  const bool attributes = m.type == kMsgPlaceObjectWithAttributes;
  if (!m.payload || m.size != (attributes ? kPlaceObjectWithAttributesSize : kPlaceObjectSize) || !gObjectManager) return;
  const int x = Field(m, 0), y = Field(m, 1), z = Field(m, 2), type = Field(m, 3);
  if (x < 0 || x >= kMapColumns * kCellPixels || y < 0 || y >= kMapRows * kCellPixels || z < 0 || z > 1023) return;
  const TObjectType* kind = gObjectManager->GetType(type);
  if (!kind) return;
  TObjectSemantics semantics = kind->semantics;
  if (attributes) {
    semantics.mask = LoadLe32(m.payload + 16);
    std::memcpy(semantics.values, m.payload + 20, kSemanticsValueBytes);
  }
  if (!ObjectSemanticsFit(semantics.mask)) return;
  DebugLog("PARSING place object %d at %d,%d,%d", type, x, y, z);
  gObjectManager->CreateObject(type, x, y, z, semantics.mask, semantics.values);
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

void SendPlaceObject(CNetQueue* outQueue, int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes) {
  DebugLog("REQUESTING to place object %d at %d,%d,%d", type, x, y, z);
  uint8_t payload[kPlaceObjectWithAttributesSize] = {};
  StoreLe32(payload, static_cast<uint32_t>(x));
  StoreLe32(payload + 4, static_cast<uint32_t>(y));
  StoreLe32(payload + 8, static_cast<uint32_t>(z));
  StoreLe32(payload + 12, static_cast<uint32_t>(type));
  if (!bytes) {
    QueueRequest(outQueue, kMsgPlaceObject, kPlaceObjectSize, kNetRequest | kNetGuaranteed, payload);
    return;
  }
  StoreLe32(payload + 16, mask);
  std::memcpy(payload + 20, bytes, kSemanticsValueBytes);
  QueueRequest(outQueue, kMsgPlaceObjectWithAttributes, kPlaceObjectWithAttributesSize, kNetRequest | kNetGuaranteed,
               payload);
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
  if (!outQueue) return;
  const bool use = message->type == kMsgUseObject && message->size == kUseObjectSize;
  const bool place = (message->type == kMsgPlaceObjectWithAttributes && message->size == kPlaceObjectWithAttributesSize) ||
                     (message->type == kMsgPlaceObject && message->size == kPlaceObjectSize);
  if (use || place) RelayToAll(*message, outQueue);
}

void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue*) {
  RecordCall("DispatchClientMessage(%d)", message->type);
  // Only a world that is ready takes world changes.
  if (!inQueue || !inQueue->started) return;
  if (message->type == kMsgUseObject) ApplyUseObject(*message);
  if (message->type == kMsgPlaceObjectWithAttributes || message->type == kMsgPlaceObject) ApplyPlaceObject(*message);
}

void HandleSystemMessage(CNetQueue*, const uint8_t*, size_t size, CNetQueue*) {
  RecordCall("HandleSystemMessage(%zu)", size);
}
void ApplyStartGame(CNetQueue*) { RecordCall("ApplyStartGame"); }
