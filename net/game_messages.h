// The game-message catalogue: the senders, the server's relay, the dispatcher and the join's
// handlers (stand-ins until the catalogue is built: they note their calls and do nothing more).
#pragma once

#include <cstddef>
#include <cstdint>

class CNetQueue;
struct NetMessage;

void RequestWorldDelta(CNetQueue* outQueue);
void SendClientReady(CNetQueue* outQueue);
void SendResolution(CNetQueue* outQueue, int width, int height);
void SendSelectMember(CNetQueue* outQueue, int npc, int exclusive);
void SendNpcAction(CNetQueue* outQueue, int npc, int action, int a, int b, int c, int d);
// The client's answer to the welcome: the init-acknowledged request.
void SendInitAck(CNetQueue* outQueue);

// The server's answer to one request.
void RelayClientRequest(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// One server message applied on this machine.
void DispatchClientMessage(CNetQueue* inQueue, NetMessage* message, CNetQueue* outQueue);
// The server's reaction to a network system message (a player joining); receive thread.
void HandleSystemMessage(CNetQueue* inQueue, const uint8_t* message, size_t size,
                         CNetQueue* outQueue);
// The client's start signal; receive thread or dispatcher.
void ApplyStartGame(CNetQueue* inQueue);
