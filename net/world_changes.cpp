// The world-change messages: the senders of object and inventory changes, and their handlers,
// which every machine runs when the server sends the change back (the requester included).
#include "net/world_changes.h"

#include <cstring>

#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "interface/character_plate.h"
#include "interface/plate.h"
#include "interface/plate_base.h"
#include "interface/trade_window.h"
#include "net/net_queue.h"
#include "platform/random.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

constexpr uint8_t kServerMask = 0x01;
constexpr int kRandomPlace = 256;

// A request from this machine to the server.
void QueueRequest(CNetQueue* outQueue, int16_t type, const std::vector<uint8_t>& payload, int guaranteed = 1) {
  if (!outQueue) return;
  // Every sender in this file leaves guaranteed at 1, which gives 2 | 4 = 6; passing 0 would leave
  // the request flag 2 alone.
  const int16_t flags = static_cast<int16_t>(kNetRequest | (guaranteed ? kNetGuaranteed : 0));
  QueueNetMessage(outQueue, type, static_cast<uint16_t>(payload.size()), outQueue->playerNumber, kServerMask, flags,
                  payload.empty() ? nullptr : payload.data());
}

// Little-endian words, in order.
struct TWords {
  std::vector<uint8_t> bytes;
  // Grows the buffer by four bytes and stores the value there. Returning the object lets calls be
  // chained, and the order of the chain is the order on the wire.
  TWords& Put(int32_t value) {
    const size_t at = bytes.size();
    bytes.resize(at + 4);
    StoreLe32(&bytes[at], static_cast<uint32_t>(value));
    return *this;
  }
  TWords& Put(const uint8_t* values, size_t n) {
    // Null still takes up n bytes, all zero, so the fields behind it keep their offsets.
    if (values)
      bytes.insert(bytes.end(), values, values + n);
    else
      bytes.resize(bytes.size() + n, 0);
    return *this;
  }
};

void StartWaiting(CNetQueue* queue) {
  if (CPlayerController* player = queue ? queue->GetPlayerController() : nullptr) player->StartWaiting();
}

CMouseCursor* Cursor(CNetQueue* queue) {
  CPlayerController* player = queue ? queue->GetPlayerController() : nullptr;
  return player ? player->GetInputDevice() : nullptr;
}

void ClearHighlight(CNetQueue* queue) {
  if (CPlayerController* player = queue ? queue->GetPlayerController() : nullptr) player->ClearObjectHighlight();
}

// Gives null for -1, which stands for no character, and before the manager exists; callers test
// the result or pass the null on.
CNpc* Character(int npc) { return gNpcManager && npc != -1 ? gNpcManager->GetNpc(npc) : nullptr; }

// The windows that show an inventory: a container's inventory window, or a character's
// inventory and character windows.
struct TWindows {
  CPlate* inventory = nullptr;
  CCharacterPlate* character = nullptr;
};
// A character found by npc decides alone: the inventory and store numbers are used only when there
// is none. Either field may stay null, so callers test each before use.
TWindows WindowsOf(int npc, int inventory, int store) {
  TWindows windows;
  if (CNpc* owner = Character(npc)) {
    windows.inventory = owner->inventoryPlate;
    windows.character = owner->chestPlate;
  } else if (gPlates) {
    windows.inventory = gPlates->FindInventoryPlate(inventory, store);
  }
  return windows;
}

void SetHeights(const TTakePayload& take) {
  // Undoes the packing done in TakeOf, x + kPackedRow * y: the remainder is x and the quotient y.
  // An object at 5,3 travels as 3 * kPackedRow + 5. This works only while x is at least 0 and
  // below kPackedRow.
  for (const TStackRecord& r : take.records)
    gObjectManager->SetObjectHeightAt(r.packed % kPackedRow, r.packed / kPackedRow, r.slot, r.z);
}

TInventoryPutPayload PutPayload(int inventory, int type, uint32_t mask, const uint8_t* bytes, int x, int y, int slot,
                                int npc, int store) {
  TInventoryPutPayload put;
  put.inventory = inventory;
  put.type = type;
  put.semantics.mask = mask;
  if (bytes) std::memcpy(put.semantics.values, bytes, kSemanticsValueBytes);
  put.x = x;
  put.y = y;
  put.slot = slot;
  put.npc = npc;
  put.store = store;
  return put;
}

std::vector<uint8_t> PlaceBytes(int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes) {
  TWords words;
  words.Put(x).Put(y).Put(z).Put(type);
  // The mask and values go in only when bytes are given, so the length depends on it: 16 bytes
  // without them, 20 + kSemanticsValueBytes with them. The sender must pick a message type that
  // matches.
  if (bytes) words.Put(static_cast<int32_t>(mask)).Put(bytes, kSemanticsValueBytes);
  return words.bytes;
}

std::vector<uint8_t> FourWords(int a, int b, int c, int d) { return TWords().Put(a).Put(b).Put(c).Put(d).bytes; }

}  // namespace

// --- Encoding

std::vector<uint8_t> EncodeTake(const TTakePayload& take) {
  TWords words;
  // Five words of head (20 bytes), then 12 bytes a record: three records make 56 bytes. None and
  // one both make 32, and the count in the fourth word tells them apart.
  words.Put(take.x).Put(take.y).Put(take.slot).Put(static_cast<int32_t>(take.records.size())).Put(take.taker);
  for (const TStackRecord& r : take.records) words.Put(r.z).Put(r.slot).Put(r.packed);
  // Room for one record at least, zeroed when none is written.
  if (take.records.empty()) words.Put(0).Put(0).Put(0);
  return words.bytes;
}

std::vector<uint8_t> EncodeInventoryPut(const TInventoryPutPayload& p) {
  // Eight words, 32 bytes, come first and the attribute values last. The mask travels apart from
  // its values, unlike in PlaceBytes, where they are adjacent.
  return TWords()
      .Put(p.inventory)
      .Put(p.type)
      .Put(static_cast<int32_t>(p.semantics.mask))
      .Put(p.x)
      .Put(p.y)
      .Put(p.slot)
      .Put(p.npc)
      .Put(p.store)
      .Put(p.semantics.values, kSemanticsValueBytes)
      .bytes;
}

// --- Senders

void SendPlaceObject(CNetQueue* outQueue, int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes) {
  DebugLog("REQUESTING to place object %d at %d,%d,%d", type, x, y, z);
  // The same test on bytes picks the message type here and the payload's length in PlaceBytes, so
  // the two agree. No waiting starts, as nothing leaves the pointer.
  QueueRequest(outQueue, bytes ? kMsgPlaceObjectWithAttributes : kMsgPlaceObject, PlaceBytes(x, y, z, type, mask, bytes));
}

void SendDropHeldObject(CNetQueue* outQueue, int x, int y, int z, int type, uint32_t mask, const uint8_t* bytes) {
  // Dropping has a single message type, so a null bytes is replaced by zeros to keep the payload
  // in its long form with mask and values.
  static const uint8_t kNoBytes[kSemanticsValueBytes] = {};
  QueueRequest(outQueue, kMsgDropHeldObject, PlaceBytes(x, y, z, type, mask, bytes ? bytes : kNoBytes));
  // The controller waits until the drop comes back; ApplyPlaceObject then empties the pointer and
  // ends the wait.
  StartWaiting(outQueue);
}

namespace {
TTakePayload TakeOf(TObject* object, int taker) {
  TTakePayload take;
  take.x = gObjectManager->WorldX(*object);
  take.y = gObjectManager->WorldY(*object);
  take.slot = object->slot;
  take.taker = taker;
  const std::vector<int> stack = gObjectManager->CollectStack(object);
  // Starts at 1, so the first entry of the collected stack gets no record. An object whose z is 40
  // and targetZ 24 is recorded with 24, then its targetZ is set back to 40; SetHeights applies the
  // 24 when the message is handled.
  for (size_t i = 1; i < stack.size(); ++i) {
    TObject* resting = gObjectManager->GetObject(stack[i]);
    if (!resting) continue;
    if (resting->targetZ != resting->z && static_cast<int>(take.records.size()) < kMaxStackRecords)
      take.records.push_back({resting->targetZ, resting->slot,
                              gObjectManager->WorldX(*resting) + kPackedRow * gObjectManager->WorldY(*resting)});
    // This world changes only when the answer comes back.
    resting->targetZ = resting->z;
  }
  return take;
}
}  // namespace

void SendTakeObject(CNetQueue* outQueue, TObject* object, int taker) {
  // Returns before StartWaiting as well: with no request sent, no answer would come to end the
  // wait.
  if (!object || !gObjectManager) return;
  QueueRequest(outQueue, kMsgTakeObject, EncodeTake(TakeOf(object, taker)));
  StartWaiting(outQueue);
}

void SendTakeNotice(CNetQueue* outQueue, TObject* object) {
  if (!object || !gObjectManager) return;
  // Taker -1 names no character. The notice starts no wait, since its handler, ApplyObjectTaken,
  // puts nothing onto the pointer.
  QueueRequest(outQueue, kMsgObjectTaken, EncodeTake(TakeOf(object, -1)));
}

void SendInventoryRequest(CNetQueue* outQueue, int inventory, int entry, int npc, int store) {
  // The word order is part of the message format. It differs between the inventory messages:
  // SendUseInventoryObject puts store first and inventory last.
  QueueRequest(outQueue, kMsgTakeInventoryEntry, FourWords(inventory, entry, npc, store));
  StartWaiting(outQueue);
}

void SendInventoryNotice(CNetQueue* outQueue, int inventory, int entry, int npc, int store) {
  QueueRequest(outQueue, kMsgInventoryEntryTaken, FourWords(inventory, entry, npc, store));
}

void RequestInventoryMove(CNetQueue* outQueue, int inventory, int type, uint32_t mask, const uint8_t* bytes, int x,
                          int y, int slot, int npc, int store) {
  QueueRequest(outQueue, kMsgPutInventoryEntry,
               EncodeInventoryPut(PutPayload(inventory, type, mask, bytes, x, y, slot, npc, store)));
  StartWaiting(outQueue);
}

void SendInventoryMoveNotice(CNetQueue* outQueue, int inventory, int type, uint32_t mask, const uint8_t* bytes, int x,
                             int y, int slot, int npc, int store) {
  QueueRequest(outQueue, kMsgInventoryEntryPut,
               EncodeInventoryPut(PutPayload(inventory, type, mask, bytes, x, y, slot, npc, store)));
}

void SendUseObject(CNetQueue* outQueue, int npc, int x, int y, int slot) {
  DebugLog("REQUESTING to use object at %d,%d,%d by %d", x, y, slot, npc);
  QueueRequest(outQueue, kMsgUseObject, FourWords(x, y, slot, npc));
}

void SendUseInventoryObject(CNetQueue* outQueue, int store, int npc, int entry, int inventory) {
  QueueRequest(outQueue, kMsgUseInventoryEntry, FourWords(store, npc, entry, inventory));
}

void SendArrangeInventory(CNetQueue* outQueue, int store, int inventory) {
  QueueRequest(outQueue, kMsgArrangeInventory, TWords().Put(store).Put(inventory).bytes);
}

void SendInventorySlotValue(CNetQueue* outQueue, int store, int inventory, int entry, int mark) {
  // The mark is 16 bits; the two bytes behind it are zero.
  TWords words;
  // Going through uint16_t keeps a negative mark from filling the upper half: -1 becomes 65535,
  // sent as FF FF 00 00. ApplyMarkInventoryEntry casts it back to int16_t and gets -1 again.
  words.Put(store).Put(inventory).Put(entry).Put(static_cast<int32_t>(static_cast<uint16_t>(mark)));
  QueueRequest(outQueue, kMsgMarkInventoryEntry, words.bytes);
}

void SendNpcValue(CNetQueue* outQueue, int npc, int partner) {
  QueueRequest(outQueue, kMsgTrade, TWords().Put(npc).Put(partner).bytes);
}

// --- Handlers

void EndWaiting(CNetQueue* queue) {
  if (CPlayerController* player = queue ? queue->GetPlayerController() : nullptr) player->waiting = 0;
}

void ApplyPlaceObject(CNetQueue* inQueue, const TPlacePayload& place, int type) {
  if (!gObjectManager) return;
  DebugLog("PARSING place object %d at %d,%d,%d", place.type, place.x, place.y, place.z);
  if (place.withAttributes)
    gObjectManager->CreateObject(place.type, place.x, place.y, place.z, place.semantics.mask, place.semantics.values);
  else
    gObjectManager->CreateObject(place.type, place.x, place.y, place.z, 0, nullptr);
  // Placing and dropping share the creation above. Only a drop came from the pointer, so only a
  // drop empties it and ends the wait.
  if (type != kMsgDropHeldObject) return;
  if (CMouseCursor* cursor = Cursor(inQueue)) cursor->DropObject();
  EndWaiting(inQueue);
}

void ApplyObjectTaken(CNetQueue* inQueue, const TTakePayload& take) {
  if (!gObjectManager) return;
  ClearHighlight(inQueue);
  // The heights are set first, while the taken object is still in its place; the records find
  // their objects by position and slot, not by number.
  SetHeights(take);
  gObjectManager->RemoveObjectAt(take.x, take.y, take.slot);
}

void ApplyTakeObject(CNetQueue* inQueue, const TTakePayload& take) {
  if (!gObjectManager) return;
  ClearHighlight(inQueue);
  SetHeights(take);
  TObject* object = gObjectManager->FindObjectAt(take.x, take.y, take.slot);
  // Gone meanwhile: nothing comes onto the pointer, and the controller waits no longer.
  if (!object) {
    DebugLog("I was told to take an object, but I can't find it at %d,%d,%d", take.x, take.y, take.slot);
    EndWaiting(inQueue);
    return;
  }
  // The external info is loaded before type and semantics go to the pointer, and the object is
  // removed last because both are read from it.
  gObjectManager->LoadObjectExternalInfo(object);
  if (CMouseCursor* cursor = Cursor(inQueue)) cursor->CarryObject(object->type, object->semantics);
  gObjectManager->RemoveObjectAt(take.x, take.y, take.slot);
  EndWaiting(inQueue);
}

namespace {
// Handlers 5 and 6: the entry out of its inventory (taken off its character first); 6 also
// puts it onto the pointer.
void TakeEntry(CNetQueue* inQueue, const TInventoryTakePayload& take, bool toPointer) {
  // Each inventory obtained here must be released on every way out. This function passes 0 when it
  // changed nothing and 1 after removing the entry.
  TInventory* inventory = GetExistingInventory(take.store, take.inventory);
  if (!inventory) return;
  if (!inventory->ValidEntry(take.entry)) {
    ReleaseInventory(inventory, 0);
    return;
  }
  const TInventoryEntry entry = inventory->Entry(take.entry);
  if (toPointer)
    if (CMouseCursor* cursor = Cursor(inQueue)) cursor->CarryObject(entry.type, entry.semantics);
  CNpc* owner = Character(take.npc);
  int changedLook = 0;
  // Slot -1 means the entry is not worn, so there is nothing to take off. A result of 2 means the
  // character's look changed; the animations are reloaded at the end, once the inventory and
  // windows are up to date.
  if (owner && entry.slot != -1) changedLook = owner->UnequipItem(entry.slot, entry.type, entry.semantics) == 2;
  inventory->RemoveEntry(take.entry);
  ReleaseInventory(inventory, 1);
  const TWindows windows = WindowsOf(take.npc, take.inventory, take.store);
  if (windows.inventory) windows.inventory->RemoveItem(take.entry);
  if (windows.character) windows.character->RemoveItem(take.entry);
  // changedLook can be non-zero only when owner was found, so owner needs no test here.
  if (changedLook) owner->ReloadAnimations();
}
}  // namespace

void MoveInventoryObject(CNetQueue* inQueue, const TInventoryTakePayload& take) { TakeEntry(inQueue, take, false); }

void ApplyTakeInventoryEntry(CNetQueue* inQueue, const TInventoryTakePayload& take) {
  TakeEntry(inQueue, take, true);
  EndWaiting(inQueue);
}

void ApplyInventoryPut(CNetQueue* inQueue, CNetQueue* outQueue, const TInventoryPutPayload& put, int requester) {
  TInventory* inventory = GetExistingInventory(put.store, put.inventory);
  if (!inventory) {
    if (requester) EndWaiting(inQueue);
    return;
  }
  CNpc* owner = Character(put.npc);
  int changedLook = 0;
  // Equipping comes before any other change, so a refusal (0) can leave with the pointer, the
  // inventory and the windows as they were. Slot -1 puts the entry in unworn and skips this step.
  if (owner && put.slot != -1) {
    const int result = owner->EquipItem(put.slot, put.type, put.semantics);
    if (result == 0) {
      // It does not belong in that slot: it stays on the pointer, and the waiting ends.
      ReleaseInventory(inventory, 0);
      if (requester) EndWaiting(inQueue);
      return;
    }
    changedLook = result == 2;
  }
  if (requester)
    if (CMouseCursor* cursor = Cursor(inQueue)) cursor->DropObject();
  // Looked up before AddEntry: afterwards the new entry would hold the same slot and the search
  // could find that one instead.
  const int displaced = put.slot != -1 ? inventory->FindSlot(put.slot) : -1;
  if (displaced >= 0) {
    const TInventoryEntry old = inventory->Entry(displaced);
    // The server chooses where it comes back unequipped, the same on every machine.
    if (inQueue && inQueue->GetPlayers()) {
      // Both coordinates are drawn once, where the players list is set, and sent in the message; a
      // draw on each machine would give different places. The -1 behind them makes the old entry
      // come back unworn.
      const int x = plat::Random() % kRandomPlace, y = plat::Random() % kRandomPlace;
      SendInventoryMoveNotice(outQueue, put.inventory, old.type, old.semantics.mask, old.semantics.values,
                              x, y, -1, put.npc, put.store);
    }
    // Takes the old entry out without touching the pointer. It obtains and releases the inventory
    // by itself, while this function still holds its own until after AddEntry.
    MoveInventoryObject(inQueue, {put.inventory, displaced, put.npc, put.store});
  }
  // Added only after the displaced entry is out, so the index returned is the one the windows need
  // below.
  const int index = inventory->AddEntry(put.x, put.y, put.type, put.semantics, put.slot, 0);
  ReleaseInventory(inventory, 1);
  if (requester) EndWaiting(inQueue);
  const TWindows windows = WindowsOf(put.npc, put.inventory, put.store);
  // A container's window shows each entry added; a character's inventory window gets only unworn
  // ones, and worn ones go to the character window. With npc 7 and slot 3 only PutItem runs; with
  // npc 7 and slot -1 only AddItem.
  if (windows.inventory && (put.npc == -1 || put.slot == -1)) windows.inventory->AddItem(index, put.x, put.y);
  if (windows.character && put.slot != -1) windows.character->PutItem(index, put.slot);
  if (changedLook) owner->ReloadAnimations();
}

void ApplyUseObject(CNetQueue* inQueue, const TUsePayload& use) {
  DebugLog("PARSING use object at %d,%d,%d by %d", use.x, use.y, use.slot, use.user);
  ClearHighlight(inQueue);
  // A user of -1 is passed on as a null character.
  if (gMap) gMap->UseObjectAt(Character(use.user), use.x, use.y, use.slot);
}

int ApplyInventoryUse(CNetQueue*, const TInventoryUsePayload& use) {
  TInventory* inventory = GetExistingInventory(use.store, use.inventory);
  if (!inventory) return 0;
  const TWindows windows = WindowsOf(use.npc, use.inventory, use.store);
  // The windows' places are looked up by the old index before the use, because the use may give
  // the entry a new one. If entry 4 becomes 6, the place found for 4 is then updated to show 6.
  const int shown = windows.inventory ? windows.inventory->FindItem(use.entry) : -1;
  const int slot = windows.character ? windows.character->FindSlot(use.entry) : -1;
  int now = use.entry;
  const int result = UseInventoryObject(inventory, use.entry, Character(use.npc), &now);
  // A result of 0 means the entry is gone, so the windows drop it. Otherwise now holds its index,
  // which is checked before it is read.
  if (result) {
    const bool equipped = inventory->ValidEntry(now) && inventory->Entry(now).slot != -1;
    if (windows.inventory && shown >= 0 && (use.npc == -1 || !equipped)) windows.inventory->UpdateItem(shown, now);
    if (windows.character && slot >= 0 && equipped) windows.character->UpdateSlot(slot, now);
  } else {
    // The old index is used here, as the windows still know the entry by it.
    if (windows.inventory) windows.inventory->RemoveItem(use.entry);
    if (windows.character) windows.character->RemoveItem(use.entry);
  }
  ReleaseInventory(inventory, 1);
  return result;
}

void ApplyArrangeInventory(CNetQueue*, const TArrangePayload& arrange) {
  TInventory* inventory = GetExistingInventory(arrange.store, arrange.inventory);
  if (!inventory) return;
  inventory->Arrange();
  ReleaseInventory(inventory, 1);
  // The window is refreshed after Arrange, so that it takes up the new positions. Only a window
  // found by inventory and store is refreshed, not one reached through a character.
  if (CPlate* window = gPlates ? gPlates->FindInventoryPlate(arrange.inventory, arrange.store) : nullptr)
    window->RefreshItemPositions();
}

void ApplyMarkInventoryEntry(CNetQueue*, const TMarkPayload& mark) {
  TInventory* inventory = GetExistingInventory(mark.store, mark.inventory);
  if (!inventory) return;
  // An entry number that is not valid changes no mark, yet the trade window is still told below.
  if (inventory->ValidEntry(mark.entry)) inventory->Entry(mark.entry).marked = static_cast<int16_t>(mark.mark);
  ReleaseInventory(inventory, 1);
  if (gTradeWindow) gTradeWindow->MarkChanged();
}

void ApplyTrade(CNetQueue*, const TTradePayload& trade) {
  if (CNpc* npc = Character(trade.npc)) npc->TradeWith(trade.partner);
}
