// The network receive thread's state that the rest of the game reads: its busy flag and the
// receive lock.
#pragma once

#include "platform/threads.h"

class CNetQueue;

// The receive thread calls this with true when it enters a receive pass and with false when
// it leaves it. It sets the process-wide busy flag and marks the calling thread as the one in
// the pass, so the logs can tell that thread's lines from every other thread's.
void SetReceiveBusy(bool busy);
// True while the receive thread is inside a receive pass (any thread may ask).
bool ReceiveBusy();
// True when the calling thread is the receive thread inside its receive pass.
bool InReceivePass();

// The receive lock: the receive thread fills the queues under it, the main thread takes it
// when it reads them. Recursive.
extern plat::RecursiveLock gReceiveLock;
// The start-up step that makes the lock ready (it needs no set-up here, so this only notes
// that the step ran).
void InitReceiveLock();
// Gives the receive thread its queues and lets it run (a multiplayer game; a stand-in until the
// network is built).
void ResumeReceiveThread(CNetQueue* inQueue, CNetQueue* outQueue);
