// The game-message catalogue: the senders, the server's relay, the dispatcher and the join's
// handlers (stand-ins until the catalogue is built: they note their calls; the use of objects
// (17) is relayed and applied, and the characters' senders 17, 38 and 39 queue their
// messages).
#pragma once

#include <cstddef>
#include <cstdint>

class CNetQueue;
struct NetMessage;

// Message types of the characters.
constexpr int16_t kMsgUseObject = 17;
constexpr int16_t kMsgNpcStep = 38;
constexpr int16_t kMsgNpcStop = 39;
constexpr uint16_t kUseObjectSize = 16;
constexpr uint16_t kNpcStepSize = 4;
constexpr uint16_t kNpcStopSize = 4;

void RequestWorldDelta(CNetQueue* outQueue);
void SendClientReady(CNetQueue* outQueue);
void SendResolution(CNetQueue* outQueue, int width, int height);
void SendSelectMember(CNetQueue* outQueue, int npc, int exclusive);
void SendNpcAction(CNetQueue* outQueue, int npc, int action, int a, int b, int c, int d);
// The client's answer to the welcome: the init-acknowledged request.
void SendInitAck(CNetQueue* outQueue);
// The use of the object at a world address by a character (or -1): request 17, guaranteed.
void SendUseObject(CNetQueue* outQueue, int npc, int x, int y, int slot);
// A client's steering of a character: one tick's step in a direction (38), or its stop (39).
void RequestNpcUpdateValue(CNetQueue* outQueue, uint16_t npc, uint8_t direction);
void RequestNpcUpdate(CNetQueue* outQueue, uint16_t npc);

// The server's answer to one request.
void RelayClientRequest(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// One server message applied on this machine.
void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// The server's reaction to a network system message (a player joining); receive thread.
void HandleSystemMessage(CNetQueue* inQueue, const uint8_t* message, size_t size,
                         CNetQueue* outQueue);
// The client's start signal; receive thread or dispatcher.
void ApplyStartGame(CNetQueue* inQueue);
