// The game messages the shell sends (a stand-in until the message catalogue is built).
#pragma once

class CNetQueue;

void RequestWorldDelta(CNetQueue* outQueue);
void SendClientReady(CNetQueue* outQueue);
void SendResolution(CNetQueue* outQueue, int width, int height);
void SendSelectMember(CNetQueue* outQueue, int npc, int exclusive);
void SendNpcAction(CNetQueue* outQueue, int npc, int action, int a, int b, int c, int d);
