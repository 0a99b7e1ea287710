// The game-message catalogue: every type's payload and road, the senders of the orders, the
// server's relay of a request, the dispatcher that applies a server message on every machine,
// and the join's handlers: the welcome, the start signal, the server's answers to the join's
// steps and the snapshot messages. Every payload is decoded and checked before a handler sees
// it; a message with a bad field is dropped with a line in the debug log naming the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "net/net_players.h"
#include "net/world_changes.h"

class CNetQueue;
struct NetMessage;

// Message types of the orders and the join (the world changes: world_changes.h).
enum : int16_t {
  kMsgSelectInRect = 9,
  kMsgDeselect = 10,
  kMsgSelectMember = 11,
  kMsgWalkTo = 12,
  kMsgAttack = 13,
  kMsgHatchEgg = 14,
  kMsgStep = 15,
  kMsgAttackNearest = 16,
  kMsgNpcAction = 18,
  kMsgSnapshotRequest = 24,
  kMsgNpcSnapshot = 25,
  kMsgGoToObject = 27,
  kMsgInitAck = 28,
  kMsgSetRunning = 29,
  kMsgViewPosition = 30,
  kMsgScreenSize = 31,
  kMsgClientReady = 36,
  kMsgWorldRequest = 37,
  kMsgNpcStep = 38,
  kMsgNpcStop = 39,
};
constexpr int kGameMessageTypes = 40;
constexpr uint16_t kNpcStepSize = 4;
constexpr uint16_t kNpcStopSize = 4;

// The payload size of a type whose size is fixed; -1 for 3 and 4 (20 + 12 k) and for types
// outside the table.
int FixedPayloadSize(int type);
// Why the message's payload is refused ("" when it is taken): its size, or the first field
// that names something this machine does not have.
std::string CheckGameMessage(const NetMessage& message);

// --- Senders (requests to the server)
void SendSelectInRect(CNetQueue* outQueue, int x1, int y1, int x2, int y2, int fifth);
void SendDeselect(CNetQueue* outQueue, int npc);
void SendSelectMember(CNetQueue* outQueue, int npc, int exclusive);
void SendPartyMoveTo(CNetQueue* outQueue, int x, int y);
void SendPartyAttack(CNetQueue* outQueue, int target, int kind);
void SendPartyStep(CNetQueue* outQueue, int direction);
void SendPartyAttackNearest(CNetQueue* outQueue);
void SendPartyGoToObject(CNetQueue* outQueue, int x, int y, int slot);
void SendNpcAction(CNetQueue* outQueue, int npc, int target, int kind, int x, int y, int z);
void SendNpcSetting(CNetQueue* outQueue, int npc, int on);
void SendViewPosition(CNetQueue* outQueue, int x, int y);
void SendResolution(CNetQueue* outQueue, int width, int height);
void SendHatchEgg(CNetQueue* outQueue, int16_t egg);
// A client's steering of a character: one tick's step in a direction (38), or its stop (39).
void RequestNpcUpdateValue(CNetQueue* outQueue, uint16_t npc, uint8_t direction);
void RequestNpcUpdate(CNetQueue* outQueue, uint16_t npc);
void RequestNpcSnapshot(CNetQueue* outQueue, int npc, int second);
// The join requests, and the server's start signal to one player.
void SendInitAck(CNetQueue* outQueue);
void SendClientReady(CNetQueue* outQueue);
void RequestWorldDelta(CNetQueue* outQueue);
void SendStartGame(CNetQueue* outQueue, int player);

// The server's answer to one request.
void RelayClientRequest(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// One server message applied on this machine.
void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// The server's reaction to a network system message (receive thread, under the receive
// lock): a player joining is welcomed (23) once the players list exists, and waits until
// then; a player leaving is marked gone.
void HandleSystemMessage(CNetQueue* inQueue, const uint8_t* message, size_t size,
                         CNetQueue* outQueue);
// The players who joined while the server still loaded, welcomed now (main thread, once the
// players list and the clock are set).
void WelcomeWaitingPlayers(CNetQueue* inQueue);

// The welcome (23): player index, party NPC, ticks left in the hour, day, hour, ticks per hour.
struct TWelcome {
  int index = 0;
  int partyNpc = 0;
  int ticksLeft = 0;
  int day = 0;
  int hour = 0;
  int ticksPerHour = 0;
};
// The welcome a client can take: index 1-7, its party NPC the index, ticks per hour 1-100000,
// hour 0-23, day 0 or more and the ticks left within the hour; nothing otherwise.
std::optional<TWelcome> DecodeWelcome(const uint8_t* payload, size_t size);
// A snapshot message (25) a client can apply: 28 bytes whose state is one the game can take
// (the character's existence is the handler's to check); nothing otherwise.
std::optional<NpcSnapshot> DecodeSnapshotMessage(const uint8_t* payload, size_t size);

// The client's start (main thread, once the receive pass has marked the start signal): the
// player number, the welcome's party member, the clock, and the start flag the join waits
// for. A second start signal changes nothing.
void ApplyStartGame(CNetQueue* inQueue);
// A snapshot message applied to its character (a character this machine lacks: dropped).
void ApplySnapshotMessage(const uint8_t* payload);
// Whether the server takes a request of the player now: the join's steps (28, 37, 36) come
// once and in this order, each moving the player on; before it plays, only the steps, its view
// (30) and its screen (31) are taken.
bool TakeJoinStep(NetPlayer* player, int type);
// The server's answers to a client's join steps: the master bundle (28), the start signal and
// the client's party member (36), the world delta (37).
void HandleInitAck(CNetQueue* inQueue, int requester);
void HandleClientReady(CNetQueue* inQueue, CNetQueue* outQueue, int requester);
void HandleWorldRequest(CNetQueue* inQueue, int requester);

// The takes the server relayed and no machine has applied yet (a second take of the same
// object is refused meanwhile).
int PendingTakeCount();
void ClearPendingTakes();
