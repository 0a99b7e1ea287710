// The game-message stand-ins.
#include "net/game_messages.h"

#include "core/call_log.h"
#include "net/net_queue.h"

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

void RelayClientRequest(CNetQueue*, NetMessage* message, CNetQueue*) {
  RecordCall("RelayClientRequest(%d)", message->type);
}
void DispatchClientMessage(CNetQueue*, NetMessage* message, CNetQueue*) {
  RecordCall("DispatchClientMessage(%d)", message->type);
}
void HandleSystemMessage(CNetQueue*, const uint8_t*, size_t size, CNetQueue*) {
  RecordCall("HandleSystemMessage(%zu)", size);
}
void ApplyStartGame(CNetQueue*) { RecordCall("ApplyStartGame"); }
