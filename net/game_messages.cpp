// The game-message catalogue: the payload checks, the senders of the orders and the join, the
// server's relay (to all, split, to the requester's party, carried out, refused) and the
// dispatcher of server messages.
#include "net/game_messages.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "core/time_manager.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/files.h"
#include "platform/net/net.h"
#include "sound/sound_manager.h"
#include "world/egg_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

namespace {

// The bit of player 0, which is the server's number in a session.
constexpr uint8_t kServerMask = 0x01;
constexpr int kMaxX = 32767, kMaxY = 65535, kMaxZ = 1023;
constexpr int kEquipmentSlotLast = 9;

// The payload sizes of the types, -1 where it varies or the type has no payload of its own.
constexpr int kSizes[kGameMessageTypes] = {
    36, 36, 16, -1, -1, 16, 16, 48, 48, 20,  // 0-9
    4,  8,  8,  8,  4,  4,  4,  16, 24, 16,  // 10-19
    8,  16, 8,  24, 8,  28, 0,  12, 0,  8,   // 20-29
    8,  8,  -1, -1, -1, -1, 4,  0,  4,  4,   // 30-39
};

// The relay of a request to every machine: sender 0, request bit off, server bit on.
int16_t RelayFlags(const NetMessage& request) {
  // The other flags stay as the requester set them, so a guaranteed request is relayed guaranteed.
  return static_cast<int16_t>((request.flags & ~kNetRequest) | kNetServerMessage);
}
// The payload goes on unchanged; the type is a parameter because the requester and the others may
// get different messages for one request.
void Relay(const NetMessage& request, CNetQueue* outQueue, uint8_t receivers, int16_t type) {
  QueueNetMessage(outQueue, type, request.size, 0, receivers, RelayFlags(request), request.payload);
}
// Player 3 gives 8. A number outside 0 to 7 gives 0, a mask without receivers, rather than a shift
// out of range.
uint8_t Bit(int player) { return player >= 0 && player < 8 ? static_cast<uint8_t>(1u << player) : 0; }

// Stamps the request with this machine's player number and addresses it to the server. Without a
// queue it does nothing, so the senders below need no check of their own.
void QueueRequest(CNetQueue* outQueue, int16_t type, const void* payload, uint16_t size, int guaranteed) {
  if (!outQueue) return;
  const int16_t flags = static_cast<int16_t>(kNetRequest | (guaranteed ? kNetGuaranteed : 0));
  QueueNetMessage(outQueue, type, size, outQueue->playerNumber, kServerMask, flags, size ? payload : nullptr);
}

// Up to six words as a request.
void QueueWords(CNetQueue* outQueue, int16_t type, std::initializer_list<int32_t> words, int guaranteed = 0) {
  // Room for exactly six words, and the loop does not check: a longer list would write past the
  // end. SendNpcAction uses all six.
  uint8_t payload[24] = {};
  size_t n = 0;
  for (int32_t w : words) StoreLe32(payload + 4 * n++, static_cast<uint32_t>(w));
  QueueRequest(outQueue, type, payload, static_cast<uint16_t>(4 * n), guaranteed);
}

void PlaySample(const char* name) {
  if (gSoundManager) gSoundManager->PlaySampleByName(name);
}

// --- Reading and checking payloads

struct TReader {
  // A reference, not a copy: the reader is good only as long as the message and its payload.
  const NetMessage& m;
  // A word that does not lie wholly inside the payload reads as 0. With 10 bytes, words 0 and 1
  // can be read, while word 2 would need bytes 8 to 11 and gives 0.
  int32_t Word(int i) const {
    return 4 * i + 4 <= m.size ? static_cast<int32_t>(LoadLe32(m.payload + 4 * i)) : 0;
  }
  // The attribute record: its mask and its 16 value bytes (behind the mask, or elsewhere).
  TObjectSemantics Semantics(int maskAt, int valuesAt = -1) const {
    TObjectSemantics s{};
    // By default the values follow the mask: a mask at 16 has its values from 20. The inventory
    // put has them apart, with the mask at 8 and the values at 32.
    if (valuesAt < 0) valuesAt = maskAt + 4;
    // A record that does not fit the payload comes back all zero instead of half filled.
    if (maskAt + 4 > m.size || valuesAt + kSemanticsValueBytes > m.size) return s;
    s.mask = LoadLe32(m.payload + maskAt);
    std::memcpy(s.values, m.payload + valuesAt, kSemanticsValueBytes);
    return s;
  }
};

// A failed check: the field and its value, for the refusal's line.
std::string Bad(const char* field, int value) { return std::string(field) + " " + std::to_string(value); }

bool NpcExists(int npc) { return gNpcManager && gNpcManager->GetNpc(npc); }
// Like the other checks here it returns an empty string for a good value and otherwise the text
// for the log line. With noneAllowed, -1 passes as "no character".
std::string CheckNpc(const char* field, int npc, bool noneAllowed) {
  if ((noneAllowed && npc == -1) || NpcExists(npc)) return "";
  return Bad(field, npc);
}
// Checks in the order x, y, z and names the first that is out of range. Callers whose message has
// no height pass 0 for z.
std::string CheckPoint(int x, int y, int z) {
  if (x < 0 || x > kMaxX) return Bad("x", x);
  if (y < 0 || y > kMaxY) return Bad("y", y);
  if (z < 0 || z > kMaxZ) return Bad("z", z);
  return "";
}
std::string CheckCellSlot(int slot) {
  const bool inCell = slot >= 0 && slot < kMaxCellObjects;
  // -1 has all bits set and so the extra-slot bit too; it has to be ruled out by itself.
  const bool extra = (static_cast<uint32_t>(slot) & kExtraSlot) != 0 && slot != -1;
  return inCell || extra ? "" : Bad("slot", slot);
}
// Without an object manager no type is known, so each one is refused.
std::string CheckType(int type) {
  return gObjectManager && type >= 0 && type < gObjectManager->GetTypeCount() ? "" : Bad("object type", type);
}
std::string CheckSemantics(const TObjectSemantics& s) {
  return ObjectSemanticsFit(s.mask) ? "" : Bad("attribute mask", static_cast<int>(s.mask));
}
// The store, the inventory below its count (no message makes one), and the entry below the
// inventory's count (-1 entry: not asked).
std::string CheckInventory(int store, int inventory, int entry) {
  // The range is tested before the store is used as an index, and a store that is not loaded is
  // refused like a wrong number.
  if (store < 0 || store >= kInventoryStores || !gInventories[store]) return Bad("store", store);
  if (inventory < 0 || inventory >= gInventories[store]->Count()) return Bad("inventory", inventory);
  if (entry == -1) return "";
  TInventory* held = gInventories[store]->GetInventory(inventory);
  const bool valid = held && held->ValidEntry(entry);
  // The inventory is handed back before the result is returned, so a bad entry does not leave it
  // held.
  ReleaseInventory(held, 0);
  return valid ? "" : Bad("entry", entry);
}
// -1 is accepted as well as the slots 0 to 9.
std::string CheckEquipmentSlot(int slot) {
  return slot >= -1 && slot <= kEquipmentSlotLast ? "" : Bad("equipment slot", slot);
}

// The first reason among the checks.
std::string First(std::initializer_list<std::string> reasons) {
  // The reasons in the list have all been worked out before the call, so a check passed to First
  // cannot count on an earlier one having succeeded.
  for (const std::string& r : reasons)
    if (!r.empty()) return r;
  return "";
}

// Checks the length and the count against each other before any record is read. DecodeTake relies
// on this when it loops over the count.
std::string CheckTake(const TReader& r) {
  const int count = r.Word(3);
  if (count < 0 || count > kMaxStackRecords) return Bad("count", count);
  // The number of whole records the payload holds behind its header. Records are three words each
  // and start at word 5.
  const int room = (r.m.size - kTakeHeaderSize) / kStackRecordSize;
  // At least one record must be there even when the count is 0, no bytes may be left over, and the
  // count may be lower than the room but not higher.
  if (r.m.size < kTakeHeaderSize + kStackRecordSize || (r.m.size - kTakeHeaderSize) % kStackRecordSize != 0 ||
      room > kMaxStackRecords || room < count)
    return Bad("size", r.m.size);
  std::string reason = First({CheckPoint(r.Word(0), r.Word(1), 0), CheckCellSlot(r.Word(2)), CheckNpc("taker", r.Word(4), true)});
  for (int i = 0; i < count && reason.empty(); ++i) {
    const int z = r.Word(5 + 3 * i), slot = r.Word(6 + 3 * i), packed = r.Word(7 + 3 * i);
    // Tested before the position is split, since remainder and quotient of a negative number would
    // not give a cell position.
    if (packed < 0) return Bad("packed position", packed);
    // The packed word is y * kPackedRow + x, so 2 * kPackedRow + 5 splits into x 5 and y 2.
    reason = First({CheckPoint(packed % kPackedRow, packed / kPackedRow, z), CheckCellSlot(slot)});
  }
  return reason;
}

// Expects the size to have been checked: CheckGameMessage does that first, and the step and stop
// cases read payload bytes directly. The managers' answers decide, so a message can pass on one
// machine and fail on another.
std::string CheckFields(const TReader& r) {
  const NetMessage& m = r.m;
  switch (m.type) {
    case kMsgPlaceObjectWithAttributes:
    case kMsgDropHeldObject:
      return First({CheckPoint(r.Word(0), r.Word(1), r.Word(2)), CheckType(r.Word(3)), CheckSemantics(r.Semantics(16))});
    case kMsgPlaceObject:
      return First({CheckPoint(r.Word(0), r.Word(1), r.Word(2)), CheckType(r.Word(3))});
    case kMsgObjectTaken:
    case kMsgTakeObject:
      return CheckTake(r);
    case kMsgInventoryEntryTaken:
    case kMsgTakeInventoryEntry:
      // The words come in the order inventory, entry, NPC, store, while CheckInventory wants the
      // store first.
      return First({CheckInventory(r.Word(3), r.Word(0), r.Word(1)), CheckNpc("NPC", r.Word(2), true)});
    case kMsgInventoryEntryPut:
    case kMsgPutInventoryEntry:
      return First({CheckInventory(r.Word(7), r.Word(0), -1), CheckType(r.Word(1)), CheckEquipmentSlot(r.Word(5)),
                    CheckNpc("NPC", r.Word(6), true), CheckSemantics(r.Semantics(8, 32))});
    case kMsgDeselect:
      return CheckNpc("NPC", r.Word(0), true);
    case kMsgSelectMember:
    case kMsgNpcAction:
    case kMsgSnapshotRequest:
    case kMsgSetRunning:
      return CheckNpc("NPC", r.Word(0), false);
    case kMsgWalkTo:
      return CheckPoint(r.Word(0), r.Word(1), 0);
    case kMsgAttack:
      return CheckNpc("target", r.Word(0), false);
    case kMsgHatchEgg: {
      const int egg = r.Word(0);
      // A missing egg manager is refused here, which is why the dispatcher can call Hatch without
      // a test.
      return gEggManager && gEggManager->IsValid(egg) ? "" : Bad("egg", egg);
    }
    case kMsgUseObject:
      return First({CheckPoint(r.Word(0), r.Word(1), 0), CheckCellSlot(r.Word(2)), CheckNpc("user", r.Word(3), true)});
    case kMsgUseInventoryEntry:
      // Here the order is store, NPC, entry, inventory, unlike in the take and put messages.
      return First({CheckInventory(r.Word(0), r.Word(3), r.Word(2)), CheckNpc("NPC", r.Word(1), true)});
    case kMsgArrangeInventory:
      return CheckInventory(r.Word(0), r.Word(1), -1);
    case kMsgMarkInventoryEntry:
      return CheckInventory(r.Word(0), r.Word(1), r.Word(2));
    case kMsgTrade:
      return First({CheckNpc("NPC", r.Word(0), false), CheckNpc("partner", r.Word(1), false)});
    case kMsgGoToObject:
      return First({CheckPoint(r.Word(0), r.Word(1), 0), CheckCellSlot(r.Word(2))});
    case kMsgNpcStep: {
      // The direction is the third byte, behind the 16-bit NPC number.
      const int direction = m.payload[2];
      return First({CheckNpc("NPC", LoadLe16(m.payload), false),
                    TDirection::IsValid(direction) ? "" : Bad("direction", direction)});
    }
    case kMsgNpcStop:
      return CheckNpc("NPC", LoadLe16(m.payload), false);
    default:
      return "";
  }
}

// --- Decoding (after the checks)

TPlacePayload DecodePlace(const TReader& r) {
  // The words lie in the same places in the three placing messages; only the plain one lacks the
  // attribute record.
  TPlacePayload p;
  p.x = r.Word(0);
  p.y = r.Word(1);
  p.z = r.Word(2);
  p.type = r.Word(3);
  p.withAttributes = r.m.type != kMsgPlaceObject;
  if (p.withAttributes) p.semantics = r.Semantics(16);
  return p;
}

TTakePayload DecodeTake(const TReader& r) {
  TTakePayload t;
  t.x = r.Word(0);
  t.y = r.Word(1);
  t.slot = r.Word(2);
  t.taker = r.Word(4);
  // The count is the sender's, but CheckTake has bounded it by the records that came.
  for (int i = 0; i < r.Word(3); ++i) t.records.push_back({r.Word(5 + 3 * i), r.Word(6 + 3 * i), r.Word(7 + 3 * i)});
  return t;
}

// Fills the members in the payload's own word order, which the checks read as inventory, entry,
// NPC and store.
TInventoryTakePayload DecodeInventoryTake(const TReader& r) { return {r.Word(0), r.Word(1), r.Word(2), r.Word(3)}; }

TInventoryPutPayload DecodeInventoryPut(const TReader& r) {
  TInventoryPutPayload p;
  p.inventory = r.Word(0);
  p.type = r.Word(1);
  p.x = r.Word(3);
  p.y = r.Word(4);
  p.slot = r.Word(5);
  p.npc = r.Word(6);
  p.store = r.Word(7);
  // The mask is word 2 and its values are words 8 to 11, which is why the plain fields above jump
  // from word 1 to word 3.
  p.semantics = r.Semantics(8, 32);
  return p;
}

// --- The server's takes under way

using TAddress = std::tuple<int, int, int>;
// The addresses (x, y, slot) of objects whose take was relayed but not yet applied on the server.
// RelayTake adds one, and the server's own DispatchClientMessage removes it.
std::set<TAddress>& PendingTakes() {
  static std::set<TAddress> takes;
  return takes;
}

// Live, or in the map's words at the address (as the theft report finds it).
bool ObjectThere(int x, int y, int slot) {
  if (!gObjectManager) return false;
  // A live object is looked for first; the map is asked only for one that is not live, and in
  // cells, so the pixel position is divided.
  if (gObjectManager->FindObjectAt(x, y, slot)) return true;
  uint32_t position = 0, shape = 0;
  return gMap && gMap->GetObjectWords(x / kCellPixels, y / kCellPixels, slot, &position, &shape);
}

// The party the players list holds for that player, which on the server is its copy of a remote
// party. Null when there is no queue or no list.
CParty* PartyOf(CNetQueue* queue, int player) {
  CNetPlayers* players = queue ? queue->GetPlayers() : nullptr;
  return players ? players->GetParty(player) : nullptr;
}

// The party of this machine's own player, in contrast to PartyOf.
CParty* OwnParty(CNetQueue* queue) {
  CPlayerController* player = queue ? queue->GetPlayerController() : nullptr;
  return player ? player->GetParty() : nullptr;
}

// The followed member of request 11 on this machine.
void FollowMember(CNetQueue* queue, int npc) {
  if (CPlayerController* player = queue ? queue->GetPlayerController() : nullptr) {
    player->trackedNpc = npc;
    player->following = 1;
  }
}

// The offsets of message 15's directions.
constexpr int kStepDx[8] = {0, -64, -64, -64, 0, 64, 64, 64};
// Read as pairs with the line above: direction 0 is (0, -64), 2 is (-64, 0), 3 is (-64, 64). A
// diagonal step moves 64 on both axes.
constexpr int kStepDy[8] = {-64, -64, 0, 64, 64, 64, 0, -64};

// Used twice for one request: by the server on its copy of the requester's party, and by the
// requester's machine on its own party, so that both hold the same selection.
void ApplySelection(CParty* party, const TReader& r) {
  if (!party) return;
  switch (r.m.type) {
    case kMsgSelectInRect: party->SelectInRect(r.Word(0), r.Word(1), r.Word(2), r.Word(3)); break;
    case kMsgDeselect: party->Deselect(r.Word(0)); break;
    case kMsgSelectMember: party->Select(r.Word(0), r.Word(1)); break;
    default: break;
  }
}

void RelayTake(CNetQueue* outQueue, const NetMessage& m, const TReader& r) {
  const int x = r.Word(0), y = r.Word(1), slot = r.Word(2), taker = r.Word(4);
  // Refused when the object is not there or another take of it is under way.
  const TAddress address{x, y, slot};
  // Two players can ask for one object before the first take is applied. The object is still there
  // then, so the claim is what refuses the second.
  if (!ObjectThere(x, y, slot) || PendingTakes().count(address)) {
    DebugLog("Refused the take of %d,%d,%d from player %d: it is not there to take", x, y, slot, m.sender);
    return;
  }
  // Claimed before the relays go out; the claim stays until the take comes back to the server's
  // own dispatcher.
  PendingTakes().insert(address);
  // The others get the notice and the requester the take itself. For player 2 the masks are 0xFB
  // and 0x04, so no machine gets both.
  Relay(m, outQueue, Bit(m.sender) ^ 0xFF, kMsgObjectTaken);
  Relay(m, outQueue, Bit(m.sender), kMsgTakeObject);
  if (taker != -1 && gNpcManager) gNpcManager->ReportTheft(x, y, slot, taker);
}

}  // namespace

// Shields the table from a type out of range, which gets -1 like one of varying size.
int FixedPayloadSize(int type) { return type >= 0 && type < kGameMessageTypes ? kSizes[type] : -1; }

// Checks the length first and then the fields, as CheckFields reads some bytes directly. An empty
// string means the message may be used.
std::string CheckGameMessage(const NetMessage& message) {
  const int type = message.type;
  // Takes carry a varying number of records, so only the header is required here and CheckTake
  // judges the full length.
  if (type == kMsgObjectTaken || type == kMsgTakeObject) {
    if (!message.payload || message.size < kTakeHeaderSize) return Bad("size", message.size);
  } else {
    const int size = FixedPayloadSize(type);
    // A type without a fixed size passes unjudged; the switch of the caller decides what becomes
    // of it.
    if (size < 0) return "";
    if (message.size != size) return Bad("size", message.size);
  }
  // Reached by types with a fixed size as well: a length without bytes behind it would be read
  // through null.
  if (message.size && !message.payload) return Bad("size", message.size);
  return CheckFields(TReader{message});
}

int PendingTakeCount() { return static_cast<int>(PendingTakes().size()); }
// Makes the claimed addresses free to be taken again.
void ClearPendingTakes() { PendingTakes().clear(); }

// --- Senders

void SendSelectInRect(CNetQueue* outQueue, int x1, int y1, int x2, int y2, int fifth) {
  // The larger values first.
  QueueWords(outQueue, kMsgSelectInRect, {std::max(x1, x2), std::max(y1, y2), std::min(x1, x2), std::min(y1, y2), fifth});
}
// An npc of -1 passes the server's check and goes to Deselect as it is.
void SendDeselect(CNetQueue* outQueue, int npc) { QueueWords(outQueue, kMsgDeselect, {npc}); }
void SendSelectMember(CNetQueue* outQueue, int npc, int exclusive) {
  RecordCall("SendSelectMember(%d,%d)", npc, exclusive);
  QueueWords(outQueue, kMsgSelectMember, {npc, exclusive});
}
void SendPartyMoveTo(CNetQueue* outQueue, int x, int y) { QueueWords(outQueue, kMsgWalkTo, {x, y}); }
void SendPartyAttack(CNetQueue* outQueue, int target, int kind) { QueueWords(outQueue, kMsgAttack, {target, kind}); }
// The server looks the direction up in the step tables; one outside 0 to 7 becomes a move by (0,
// 0).
void SendPartyStep(CNetQueue* outQueue, int direction) { QueueWords(outQueue, kMsgStep, {direction}); }
// The word of 16 is not read; it goes as zero.
void SendPartyAttackNearest(CNetQueue* outQueue) { QueueWords(outQueue, kMsgAttackNearest, {0}); }
void SendPartyGoToObject(CNetQueue* outQueue, int x, int y, int slot) { QueueWords(outQueue, kMsgGoToObject, {x, y, slot}); }
void SendNpcAction(CNetQueue* outQueue, int npc, int target, int kind, int x, int y, int z) {
  RecordCall("SendNpcAction(%d,%d,%d,%d,%d,%d)", npc, target, kind, x, y, z);
  QueueWords(outQueue, kMsgNpcAction, {npc, target, kind, x, y, z});
}
void SendNpcSetting(CNetQueue* outQueue, int npc, int on) { QueueWords(outQueue, kMsgSetRunning, {npc, on}); }
void SendViewPosition(CNetQueue* outQueue, int x, int y) { QueueWords(outQueue, kMsgViewPosition, {x, y}); }
void SendResolution(CNetQueue* outQueue, int width, int height) {
  RecordCall("SendResolution(%d,%d)", width, height);
  QueueWords(outQueue, kMsgScreenSize, {width, height});
}
// The 1 asks for guaranteed delivery, which the orders above go without.
void SendHatchEgg(CNetQueue* outQueue, int16_t egg) { QueueWords(outQueue, kMsgHatchEgg, {egg}, 1); }

// Packs its four bytes by hand to match the layout CheckFields reads. Npc 300 goes as 44 and 1,
// followed by the direction and a zero.
void RequestNpcUpdateValue(CNetQueue* outQueue, uint16_t npc, uint8_t direction) {
  const uint8_t payload[kNpcStepSize] = {static_cast<uint8_t>(npc), static_cast<uint8_t>(npc >> 8), direction, 0};
  QueueRequest(outQueue, kMsgNpcStep, payload, kNpcStepSize, 0);
}
// The number goes as a whole word, and the receiver reads its low two bytes. In little-endian
// order these come first, so 300 arrives as 300.
void RequestNpcUpdate(CNetQueue* outQueue, uint16_t npc) { QueueWords(outQueue, kMsgNpcStop, {npc}); }
void RequestNpcSnapshot(CNetQueue* outQueue, int npc, int second) {
  DebugLog("Requesting prediction for npc %d", npc);
  QueueWords(outQueue, kMsgSnapshotRequest, {npc, second});
}

// The first of the three join requests. TakeJoinStep takes them only in the order init
// acknowledgement, world request, client ready, each once.
void SendInitAck(CNetQueue* outQueue) {
  RecordCall("SendInitAck");
  QueueRequest(outQueue, kMsgInitAck, nullptr, 0, 1);
  console_print(gConsole, "Player acknowledges init...");
  PlaySample("multi\\sound9.wav");
}
// The last join request; the server answers it with the start of the game.
void SendClientReady(CNetQueue* outQueue) {
  RecordCall("SendClientReady");
  QueueWords(outQueue, kMsgClientReady, {0}, 1);
  PlaySample("multi\\sound5.wav");
}
void RequestWorldDelta(CNetQueue* outQueue) {
  RecordCall("RequestWorldDelta");
  QueueRequest(outQueue, kMsgWorldRequest, nullptr, 0, 1);
}
// Not a request but a message from the server, sent as player 0 to this one player.
// HandleClientReady sends it at the end of the join.
void SendStartGame(CNetQueue* outQueue, int player) {
  if (outQueue)
    QueueNetMessage(outQueue, kMsgStartGame, 0, 0, Bit(player), kNetServerMessage | kNetGuaranteed, nullptr);
}

// --- The join

namespace {

constexpr int kMaxTicksPerHour = 100000;
constexpr int kHoursPerDay = 24;

// Players who joined while the server still loaded (under the receive lock).
std::vector<uint32_t>& WaitingArrivals() {
  // Filled by HandleSystemMessage while there is no players list yet, and emptied by
  // WelcomeWaitingPlayers. Both use it under the receive lock.
  static std::vector<uint32_t> arrivals;
  return arrivals;
}

// The new player into the list and its welcome (23): its index, its party NPC (the index) and
// the clock. A player whose index names no character is not taken.
void Welcome(CNetPlayers* players, uint32_t playerId) {
  // The count before adding is the new player's place in the list, so it has to be read ahead of
  // AddPlayer.
  const int index = players->GetCount();
  // The index also names the player's character, so it must lie below the session's limit and
  // below the number of characters.
  if (index >= plat::kNetMaxPlayers || index >= players->GetNpcCount()) {
    console_print(gConsole, "Player (id=%u) cannot join: there is no character %d for it", playerId, index);
    return;
  }
  players->AddPlayer(nullptr, playerId);
  console_print(gConsole, "Player %d (id=%u)logged in", index, playerId);
  const TWelcomeClock clock = players->GetClock();
  // The message is built with its header here because it is sent straight to the player's network
  // id and not through a queue.
  uint8_t bytes[kNetHeaderSize + kWelcomeSize + kNetPaddingSize] = {};
  StoreLe16(bytes, static_cast<uint16_t>(kMsgWelcome));
  StoreLe16(bytes + 2, kWelcomeSize);
  bytes[5] = static_cast<uint8_t>(index);  // the new player's index, not a mask
  // The index stands twice, as player and as party NPC; DecodeWelcome refuses a welcome in which
  // the two differ.
  const int32_t words[6] = {index, index, clock.ticksLeft, clock.day, clock.hour, clock.ticksPerHour};
  for (int i = 0; i < 6; ++i) StoreLe32(bytes + kNetHeaderSize + 4 * i, static_cast<uint32_t>(words[i]));
  console_print(gConsole, "New player will get index %d", index);
  console_print(gConsole, "Time is Day=%d,Hour=%d,TLUN=%d", clock.day, clock.hour, clock.ticksLeft);
  SendPacketGuaranteed(bytes, sizeof bytes, playerId);
}

bool Hosting() { return gDirectPlay && gDirectPlay->host; }

}  // namespace

void HandleSystemMessage(CNetQueue* inQueue, const uint8_t* message, size_t size, CNetQueue*) {
  RecordCall("HandleSystemMessage(%zu)", size);
  plat::NetSystemMessage system;
  // Only the host keeps the list of players, so other machines drop the message, as they do one
  // that cannot be parsed.
  if (!inQueue || !Hosting() || !plat::ParseNetSystemMessage(message, size, &system)) return;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  CNetPlayers* players = inQueue->GetPlayers();
  std::vector<uint32_t>& waiting = WaitingArrivals();
  // Arrivals of another type than a player get no place in the list.
  if (system.type == plat::kNetSysPlayerJoined && system.playerType == plat::kNetPlayerTypePlayer) {
    if (players)
      Welcome(players, system.id);
    else
      waiting.push_back(system.id);
  } else if (system.type == plat::kNetSysPlayerGone) {
    // A player that leaves before its welcome is taken off the waiting list, or it would get an
    // index and a character later.
    std::erase(waiting, system.id);
    if (players) players->MarkGone(system.id);
  }
}

void WelcomeWaitingPlayers(CNetQueue* inQueue) {
  CNetPlayers* players = inQueue ? inQueue->GetPlayers() : nullptr;
  if (!players) return;
  // Published ahead of the loop, since each welcome carries what GetClock returns.
  players->PublishClock();
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // Welcomed in the order of arrival, so the earliest gets the lowest free index. Clearing
  // afterwards keeps a second call from welcoming anyone twice.
  for (uint32_t id : WaitingArrivals()) Welcome(players, id);
  WaitingArrivals().clear();
}

std::optional<TWelcome> DecodeWelcome(const uint8_t* payload, size_t size) {
  // The size must match exactly before the six words are read.
  if (!payload || size != kWelcomeSize) return std::nullopt;
  int32_t w[6];
  for (int i = 0; i < 6; ++i) w[i] = static_cast<int32_t>(LoadLe32(payload + 4 * i));
  const TWelcome welcome{w[0], w[1], w[2], w[3], w[4], w[5]};
  // Index 0 is refused because it is the server's own number. With 600 ticks per hour, hour 23 and
  // 600 ticks left is accepted, while hour 24 or 601 ticks is not.
  const bool valid = welcome.index >= 1 && welcome.index < plat::kNetMaxPlayers && welcome.partyNpc == welcome.index &&
                     welcome.ticksPerHour >= 1 && welcome.ticksPerHour <= kMaxTicksPerHour && welcome.hour >= 0 &&
                     welcome.hour < kHoursPerDay && welcome.day >= 0 && welcome.ticksLeft >= 0 &&
                     welcome.ticksLeft <= welcome.ticksPerHour;
  if (!valid) return std::nullopt;
  return welcome;
}

std::optional<NpcSnapshot> DecodeSnapshotMessage(const uint8_t* payload, size_t size) {
  // Decode gets no length, so the size has to be settled here.
  if (!payload || size != NpcSnapshot::kBytes) return std::nullopt;
  const NpcSnapshot snapshot = NpcSnapshot::Decode(payload);
  if (!snapshot.IsValid()) return std::nullopt;
  return snapshot;
}

void ApplyStartGame(CNetQueue* inQueue) {
  RecordCall("ApplyStartGame");
  DebugLog("Start game signal received");
  CPlayerController* player = inQueue ? inQueue->GetPlayerController() : nullptr;
  // A player that has started keeps its party and clock when the message comes again.
  if (!player || player->started) return;
  player->playerNumber = inQueue->playerNumber;
  // The welcome was checked when it came.
  const std::optional<TWelcome> welcome = DecodeWelcome(inQueue->GetWelcome(), kWelcomeSize);
  if (welcome) {
    // The character is added only if it exists on this machine; the panel is built after it so
    // that it can show the new member.
    if (NpcExists(welcome->partyNpc)) player->GetParty()->AddMember(welcome->partyNpc);
    player->GetParty()->BuildHeadsPanel();
    if (gTimeManager) {
      gTimeManager->SetHour(welcome->hour);
      gTimeManager->SetDay(welcome->day);
      gTimeManager->SetRates(welcome->ticksPerHour, 10, 10);
      gTimeManager->SetTicksLeft(welcome->ticksLeft);
    }
  }
  // Set last, and also when no valid welcome was kept. From then on the test at the top ends the
  // call.
  player->started = 1;
}

// The payload must have NpcSnapshot::kBytes bytes: no length is passed, and that many are read.
void ApplySnapshotMessage(const uint8_t* payload) {
  const std::optional<NpcSnapshot> snapshot = DecodeSnapshotMessage(payload, NpcSnapshot::kBytes);
  if (!snapshot) {
    DebugLog("Refused a prediction: its state is none a character can take");
    return;
  }
  DebugLog("Receiving prediction for npc %d", snapshot->npc);
  CNpc* npc = gNpcManager ? gNpcManager->GetNpc(snapshot->npc) : nullptr;
  // The snapshot can be well formed and still name a character this machine does not have.
  if (!npc) {
    DebugLog("Refused a prediction for npc %d: there is no such character here", snapshot->npc);
    return;
  }
  ApplyNpcSnapshot(npc, *snapshot);
}

void HandleInitAck(CNetQueue* inQueue, int requester) {
  RecordCall("HandleInitAck(%d)", requester);
  if (CNetPlayers* players = inQueue ? inQueue->GetPlayers() : nullptr) players->SendJoinData(requester);
  PlaySample("multi\\sound9.wav");
}

void HandleClientReady(CNetQueue* inQueue, CNetQueue* outQueue, int requester) {
  RecordCall("HandleClientReady(%d)", requester);
  // The server's copy of the player's party gets its hero, so its orders act here.
  CParty* party = PartyOf(inQueue, requester);
  // The hero's number is the player's index, as in the welcome. The search for it keeps a member
  // from being added twice.
  if (party && NpcExists(requester) && party->FindMember(requester) < 0) party->AddMember(requester);
  SendStartGame(outQueue, requester);
  PlaySample("multi\\sound6.wav");
}

void HandleWorldRequest(CNetQueue* inQueue, int requester) {
  RecordCall("HandleWorldRequest(%d)", requester);
  CNetPlayers* players = inQueue ? inQueue->GetPlayers() : nullptr;
  NetPlayer* player = players ? players->GetPlayer(requester) : nullptr;
  if (!player) return;
  // The delta is made anew for this request, so it holds the world as it is now. If it cannot be
  // made, nothing is queued and worldSent stays as it was.
  if (!gMap || !gMap->MakeDelta("world.org", "objects.org", "delta.000")) {
    DebugLog("No world delta goes to player %d", requester);
    return;
  }
  if (FILE* delta = plat::OpenFile("delta.000", "rb")) {
    if (gTransferList) {
      std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
      gTransferList->QueueFile(delta, "delta.000", kTransferWorldDelta, player->playerId);
    }
    // Can be closed right away, because QueueFile has copied the bytes.
    std::fclose(delta);
  }
  player->worldSent = 1;
  PlaySample("multi\\sound11.wav");
}

// Decides whether a request fits the player's state and, for a join request, moves the state on in
// the same call. Call it once per request: a second call for the same join request returns false.
bool TakeJoinStep(NetPlayer* player, int type) {
  if (!player) return false;
  struct TStep {
    int type;
    TPlayerJoin from, to;
  };
  // Each step names the one state it may start from. An init acknowledgement moves Welcomed to
  // BundleSent; sent again it finds BundleSent and is refused.
  static constexpr TStep kSteps[] = {{kMsgInitAck, TPlayerJoin::Welcomed, TPlayerJoin::BundleSent},
                                     {kMsgWorldRequest, TPlayerJoin::BundleSent, TPlayerJoin::DeltaSent},
                                     {kMsgClientReady, TPlayerJoin::DeltaSent, TPlayerJoin::Playing}};
  for (const TStep& step : kSteps) {
    if (step.type != type) continue;
    if (player->join != step.from) return false;
    player->join = step.to;
    return true;
  }
  // The view and the screen size may come at any time of the join; everything else has to wait
  // until the player is playing.
  return type == kMsgViewPosition || type == kMsgScreenSize || player->join == TPlayerJoin::Playing;
}

namespace {

// The character a request makes act (18, 22, 29, 38, 39) or selects (11): it must be a member
// of the requester's party. -1 for a request that names none.
int ActingNpc(const NetMessage& m, const TReader& r) {
  // The place of the NPC number depends on the type: a whole word in four of them, 16 bits in the
  // step and the stop.
  switch (m.type) {
    case kMsgSelectMember:
    case kMsgNpcAction:
    case kMsgTrade:
    case kMsgSetRunning:
      return r.Word(0);
    case kMsgNpcStep:
    case kMsgNpcStop:
      return LoadLe16(m.payload);
    default:
      return -1;
  }
}

constexpr int kLargestScreenWidth = 640, kLargestScreenHeight = 480;

}  // namespace

// --- Relay and dispatch

void RelayClientRequest(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue) {
  RecordCall("RelayClientRequest(%d)", message->type);
  if (!outQueue) return;
  const NetMessage& m = *message;
  // The payload is judged first, so a malformed join request does not use up its step. The cases
  // below also rely on it when they use an NPC without a null test.
  const std::string refused = CheckGameMessage(m);
  if (!refused.empty()) {
    DebugLog("Refused request %d from player %d: %s", m.type, m.sender, refused.c_str());
    return;
  }
  const TReader r{m};
  CParty* party = PartyOf(inQueue, m.sender);
  CNetPlayers* players = inQueue ? inQueue->GetPlayers() : nullptr;
  NetPlayer* player = players ? players->GetPlayer(m.sender) : nullptr;
  // The players list knows who may ask what (a test's server may have none).
  if (players && !TakeJoinStep(player, m.type)) {
    DebugLog("Dropped request %d from player %d: not a step of its join now", m.type, m.sender);
    return;
  }
  // A remote player acts only on its own party; the server's own requests come from its
  // characters' programs too, which move any character.
  if (const int acting = ActingNpc(m, r);
      player && !player->local && acting != -1 && (!party || party->FindMember(acting) < 0)) {
    // The player gets no answer; the refusal is just logged.
    DebugLog("Refused request %d from player %d: npc %d is not of its party", m.type, m.sender, acting);
    return;
  }
  switch (m.type) {
    case kMsgPlaceObjectWithAttributes:
    case kMsgPlaceObject:
    case kMsgObjectTaken:
    case kMsgInventoryEntryPut:
    case kMsgHatchEgg:
    case kMsgUseObject:
    case kMsgUseInventoryEntry:
    case kMsgArrangeInventory:
    case kMsgMarkInventoryEntry:
    case kMsgTrade:
    case kMsgSetRunning:
      // Shared changes are not applied here. They go to every machine, the server included, and
      // take effect in DispatchClientMessage.
      Relay(m, outQueue, kNetEveryone, m.type);
      return;
    case kMsgTakeObject:
      RelayTake(outQueue, m, r);
      return;
    case kMsgDropHeldObject:
    case kMsgTakeInventoryEntry:
    case kMsgPutInventoryEntry: {
      // The notice for the others has the number just below its request, except for the drop,
      // which they see as an ordinary placement with attributes.
      const int16_t notice = m.type == kMsgDropHeldObject ? kMsgPlaceObjectWithAttributes : static_cast<int16_t>(m.type - 1);
      Relay(m, outQueue, Bit(m.sender) ^ 0xFF, notice);
      Relay(m, outQueue, Bit(m.sender), m.type);
      return;
    }
    case kMsgSelectInRect:
    case kMsgDeselect:
    case kMsgSelectMember:
      // Changed on the server's copy at once, so that a following order to the party finds the
      // right members selected.
      ApplySelection(party, r);
      if (m.type == kMsgSelectMember && m.sender == 0) FollowMember(inQueue, r.Word(0));
      // The server's own player has its selection already; any other gets the message back and
      // applies it to its own party.
      if (m.sender != 0) Relay(m, outQueue, Bit(m.sender), m.type);
      return;
    case kMsgWalkTo:
      // Party orders are carried out on the server and not relayed. Without a party the order has
      // no effect.
      if (party) party->MoveSelectedTo(r.Word(0), r.Word(1));
      return;
    case kMsgAttack:
      if (party) party->SelectedAttack(r.Word(0), r.Word(1));
      return;
    case kMsgStep: {
      const int d = r.Word(0);
      // Guards the table index; for an unknown direction the party is asked to move by (0, 0).
      const bool known = d >= 0 && d < 8;
      if (party) party->MoveSelectedBy(known ? kStepDx[d] : 0, known ? kStepDy[d] : 0);
      return;
    }
    case kMsgAttackNearest:
      if (party) party->SelectedAttackNearest();
      return;
    case kMsgGoToObject:
      if (party) party->SelectedUseObjectAt(r.Word(0), r.Word(1), r.Word(2));
      return;
    case kMsgNpcAction:
      // The manager and the first NPC were proved to exist by the payload check, which is why
      // nothing is tested here.
      gNpcManager->GetNpc(r.Word(0))->Attack(r.Word(1), r.Word(2), r.Word(3), r.Word(4), r.Word(5));
      return;
    case kMsgSnapshotRequest:
      if (players) players->HandleSnapshotRequest(m.sender, m.payload);
      return;
    case kMsgNpcStep:
    case kMsgNpcStop: {
      // The requester moved the character already: its snapshot says so, and no correction goes.
      const int npc = LoadLe16(m.payload);
      if (m.type == kMsgNpcStep)
        gNpcManager->GetNpc(npc)->StepInDirection(m.payload[2]);
      else
        gNpcManager->GetNpc(npc)->Stop();
      // Comes after the step or stop, so that what is noted is the character's new state.
      if (players) players->NoteRequesterSnapshot(m.sender, npc);
      return;
    }
    case kMsgInitAck:
      HandleInitAck(inQueue, m.sender);
      console_print(gConsole, "Player %d acknowledged init. Communications line established.", m.sender);
      return;
    case kMsgClientReady:
      HandleClientReady(inQueue, outQueue, m.sender);
      console_print(gConsole, "Player %d is ready for playing.", m.sender);
      return;
    case kMsgWorldRequest:
      HandleWorldRequest(inQueue, m.sender);
      return;
    case kMsgViewPosition: {
      int x = r.Word(0), y = r.Word(1);
      // Clamped before it is stored, so the player's record and the console line show the same
      // corrected position.
      ClampViewPosition(gMap, &x, &y);
      if (player) {
        player->viewX = x;
        player->viewY = y;
      }
      console_print(gConsole, "Player %d's view is now at %d,%d", m.sender, x, y);
      return;
    }
    case kMsgScreenSize: {
      // A width of 800 is stored as 640 and a negative one as 0; the height is held to 0 to 480 in
      // the same way.
      const int width = std::clamp(r.Word(0), 0, kLargestScreenWidth);
      const int height = std::clamp(r.Word(1), 0, kLargestScreenHeight);
      if (player) {
        player->screenWidth = width;
        player->screenHeight = height;
      }
      console_print(gConsole, "Player %d's resolution is now %d,%d.", m.sender, width, height);
      PlaySample("multi\\sound7.wav");
      return;
    }
    default:
      NoticeBox("Server doesn't know how to transform message !!!");
  }
}

// Applies a message on this machine after the same payload check that the relay makes. The server
// runs through here as well for what it relayed to everyone.
void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue) {
  RecordCall("DispatchClientMessage(%d)", message->type);
  const NetMessage& m = *message;
  // Handled ahead of the readiness test below, so the start signal is not dropped while the world
  // is not marked ready.
  if (m.type == kMsgStartGame) {
    ApplyStartGame(inQueue);
    return;
  }
  // Only a world that is ready takes world changes.
  if (!inQueue || !inQueue->started) return;
  // These orders are carried out by the server in RelayClientRequest, so there is nothing left to
  // do here.
  if (m.type == kMsgWalkTo || m.type == kMsgStep) return;
  const std::string refused = CheckGameMessage(m);
  if (!refused.empty()) {
    DebugLog("Refused message %d: %s", m.type, refused.c_str());
    return;
  }
  const TReader r{m};
  switch (m.type) {
    case kMsgPlaceObjectWithAttributes:
    case kMsgDropHeldObject:
    case kMsgPlaceObject:
      // The type is passed along because the three messages share one layout and the decoded
      // payload does not say which it was.
      ApplyPlaceObject(inQueue, DecodePlace(r), m.type);
      return;
    case kMsgObjectTaken:
    case kMsgTakeObject: {
      const TTakePayload take = DecodeTake(r);
      // The server's claim ends once the take is applied here.
      if (inQueue->playerNumber == 0) PendingTakes().erase({take.x, take.y, take.slot});
      if (m.type == kMsgObjectTaken)
        ApplyObjectTaken(inQueue, take);
      else
        ApplyTakeObject(inQueue, take);
      return;
    }
    case kMsgInventoryEntryTaken:
      MoveInventoryObject(inQueue, DecodeInventoryTake(r));
      return;
    case kMsgTakeInventoryEntry:
      ApplyTakeInventoryEntry(inQueue, DecodeInventoryTake(r));
      return;
    case kMsgInventoryEntryPut:
    case kMsgPutInventoryEntry:
      // The last argument is true for the requester's own put and false for the notice of another
      // player's.
      ApplyInventoryPut(inQueue, outQueue, DecodeInventoryPut(r), m.type == kMsgPutInventoryEntry);
      return;
    case kMsgSelectInRect:
    case kMsgDeselect:
    case kMsgSelectMember:
      // On this side the selection belongs to the local player's party, not to one from the
      // players list.
      ApplySelection(OwnParty(inQueue), r);
      if (m.type == kMsgSelectMember) FollowMember(inQueue, r.Word(0));
      return;
    case kMsgHatchEgg:
      gEggManager->Hatch(r.Word(0));
      return;
    case kMsgUseObject:
      ApplyUseObject(inQueue, {r.Word(0), r.Word(1), r.Word(2), r.Word(3)});
      return;
    case kMsgUseInventoryEntry:
      // The words go on in payload order: store, NPC, entry, inventory.
      ApplyInventoryUse(inQueue, {r.Word(0), r.Word(1), r.Word(2), r.Word(3)});
      return;
    case kMsgArrangeInventory:
      ApplyArrangeInventory(inQueue, {r.Word(0), r.Word(1)});
      return;
    case kMsgMarkInventoryEntry:
      // The fourth value has 16 bits and is read as signed from byte 12, behind three whole words.
      ApplyMarkInventoryEntry(inQueue, {r.Word(0), r.Word(1), r.Word(2), static_cast<int16_t>(LoadLe16(m.payload + 12))});
      return;
    case kMsgTrade:
      ApplyTrade(inQueue, {r.Word(0), r.Word(1)});
      return;
    case kMsgNpcSnapshot:
      ApplySnapshotMessage(m.payload);
      return;
    case kMsgSetRunning:
      // The payload check has already found the character in the manager.
      gNpcManager->GetNpc(r.Word(0))->SetRunning(r.Word(1));
      return;
    default:
      NoticeBox("Can't parse message cause I don't know what it is");
  }
}
