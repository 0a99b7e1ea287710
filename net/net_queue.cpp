// The game-message queue stand-in.
#include "net/net_queue.h"

#include "core/call_log.h"

CNetQueue* gInQueue = nullptr;
CNetQueue* gOutQueue = nullptr;

CNetQueue::CNetQueue(int number) : playerNumber(static_cast<uint8_t>(number)) {
  RecordCall("CNetQueue(%d)", number);
}
void CNetQueue::SetManagerLinks() { RecordCall("CNetQueue::SetManagerLinks"); }

void SendNetMessages(CNetQueue*, CNetQueue*) { RecordCall("SendNetMessages"); }
void ProcessNetMessages(CNetQueue*, CNetQueue*) { RecordCall("ProcessNetMessages"); }
void ClearNetQueue(CNetQueue*) { RecordCall("ClearNetQueue"); }
