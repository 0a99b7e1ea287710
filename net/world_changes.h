// The world-change messages of objects and inventories (0-8, 17, 19-22): their payloads as
// their handlers take them, the senders, and the handlers every machine runs when the server
// sends the change back.
#pragma once

#include <cstdint>
#include <vector>

#include "world/object_semantics.h"

class CNetQueue;
class CNpc;
struct TObject;

// Message types.
enum : int16_t {
  kMsgPlaceObjectWithAttributes = 0,
  kMsgDropHeldObject = 1,
  kMsgPlaceObject = 2,
  kMsgObjectTaken = 3,
  kMsgTakeObject = 4,
  kMsgInventoryEntryTaken = 5,
  kMsgTakeInventoryEntry = 6,
  kMsgInventoryEntryPut = 7,
  kMsgPutInventoryEntry = 8,
  kMsgUseObject = 17,
  kMsgUseInventoryEntry = 19,
  kMsgArrangeInventory = 20,
  kMsgMarkInventoryEntry = 21,
  kMsgTrade = 22,
};

constexpr uint16_t kPlaceObjectWithAttributesSize = 36;
constexpr uint16_t kPlaceObjectSize = 16;
constexpr uint16_t kTakeHeaderSize = 20;
constexpr uint16_t kStackRecordSize = 12;
constexpr int kMaxStackRecords = 64;
constexpr uint16_t kInventoryTakeSize = 16;
constexpr uint16_t kInventoryPutSize = 48;
constexpr uint16_t kUseObjectSize = 16;
constexpr uint16_t kInventoryUseSize = 16;
constexpr uint16_t kArrangeSize = 8;
constexpr uint16_t kMarkSize = 16;
constexpr uint16_t kTradeSize = 8;
// The packing of a world point in the stacked-object records: x + 32768 y.
constexpr int kPackedRow = 32768;

// 0, 1, 2: an object placed (0 and 1 with its attribute record).
struct TPlacePayload {
  int x = 0, y = 0, z = 0, type = 0;
  int withAttributes = 0;
  TObjectSemantics semantics{};
};
// A record of an object resting on a taken one: its new height, slot and packed position.
struct TStackRecord {
  int z = 0, slot = 0, packed = 0;
};
// 3, 4: an object taken, and the objects whose height changes with it.
struct TTakePayload {
  int x = 0, y = 0, slot = 0, taker = -1;
  std::vector<TStackRecord> records;
};
// 5, 6: an inventory entry taken.
struct TInventoryTakePayload {
  int inventory = 0, entry = 0, npc = -1, store = 0;
};
// 7, 8: an entry put into an inventory or an equipment slot.
struct TInventoryPutPayload {
  int inventory = 0, type = 0, x = 0, y = 0, slot = -1, npc = -1, store = 0;
  TObjectSemantics semantics{};
};
struct TUsePayload {
  int x = 0, y = 0, slot = 0, user = -1;
};
struct TInventoryUsePayload {
  int store = 0, npc = -1, entry = 0, inventory = 0;
};
struct TArrangePayload {
  int store = 0, inventory = 0;
};
struct TMarkPayload {
  int store = 0, inventory = 0, entry = 0, mark = 0;
};
struct TTradePayload {
  int npc = 0, partner = 0;
};

// --- Senders (requests to the server, guaranteed)
// 0 with the attribute bytes, 2 without them.
void SendPlaceObject(CNetQueue* outQueue, int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes);
// 1; the controller waits for the answer.
void SendDropHeldObject(CNetQueue* outQueue, int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes);
// 4 with the objects resting on it whose height changes (the sender's world changes only when
// the answer comes); the controller waits.
void SendTakeObject(CNetQueue* outQueue, TObject* object, int taker);
// 3 with taker -1.
void SendTakeNotice(CNetQueue* outQueue, TObject* object);
// 6; the controller waits.
void SendInventoryRequest(CNetQueue* outQueue, int inventory, int entry, int npc, int store);
// 5.
void SendInventoryNotice(CNetQueue* outQueue, int inventory, int entry, int npc, int store);
// 8; the controller waits.
void RequestInventoryMove(CNetQueue* outQueue, int inventory, int type, uint32_t mask, const uint8_t* bytes, int x,
                          int y, int slot, int npc, int store);
// 7, told to all.
void SendInventoryMoveNotice(CNetQueue* outQueue, int inventory, int type, uint32_t mask, const uint8_t* bytes, int x,
                             int y, int slot, int npc, int store);
void SendUseObject(CNetQueue* outQueue, int npc, int x, int y, int slot);
void SendUseInventoryObject(CNetQueue* outQueue, int store, int npc, int entry, int inventory);
void SendArrangeInventory(CNetQueue* outQueue, int store, int inventory);
void SendInventorySlotValue(CNetQueue* outQueue, int store, int inventory, int entry, int mark);
void SendNpcValue(CNetQueue* outQueue, int npc, int partner);

// --- Encoding of the payloads (the senders' and the tests')
std::vector<uint8_t> EncodeTake(const TTakePayload& take);
std::vector<uint8_t> EncodeInventoryPut(const TInventoryPutPayload& put);

// --- Handlers (checked payloads; the world is ready)
void ApplyPlaceObject(CNetQueue* inQueue, const TPlacePayload& place, int type);
void ApplyObjectTaken(CNetQueue* inQueue, const TTakePayload& take);
void ApplyTakeObject(CNetQueue* inQueue, const TTakePayload& take);
// 5 (and the consumption of a carried inventory item): the entry leaves its inventory, taken
// off its character first, and the windows follow.
void MoveInventoryObject(CNetQueue* inQueue, const TInventoryTakePayload& take);
void ApplyTakeInventoryEntry(CNetQueue* inQueue, const TInventoryTakePayload& take);
// 7 (others) and 8 (the requester).
void ApplyInventoryPut(CNetQueue* inQueue, CNetQueue* outQueue, const TInventoryPutPayload& put, int requester);
void ApplyUseObject(CNetQueue* inQueue, const TUsePayload& use);
// -> 1 the entry stays, 0 it is gone.
int ApplyInventoryUse(CNetQueue* inQueue, const TInventoryUsePayload& use);
void ApplyArrangeInventory(CNetQueue* inQueue, const TArrangePayload& arrange);
void ApplyMarkInventoryEntry(CNetQueue* inQueue, const TMarkPayload& mark);
void ApplyTrade(CNetQueue* inQueue, const TTradePayload& trade);

// The controller's waiting flag cleared (an answer came, or one that will not come).
void EndWaiting(CNetQueue* queue);
