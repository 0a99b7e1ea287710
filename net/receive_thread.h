// The network receive thread, its busy flag and the receive lock that guards what it shares
// with the main thread (the message queues, the transfer list and the players list).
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

// Creates the receive thread, suspended, waiting on the event that the network sets whenever
// a message waits (CDirectPlay::CreatePlayer does it).
void StartReceiveThread(plat::Event* event);
// The queues its receive passes work on.
void SetReceiveQueues(CNetQueue* inQueue, CNetQueue* outQueue);
// Lets it run: from now on it runs a receive pass each time the event is set.
void ResumeReceiveThread();
// Stops it: the event is stopped so the thread wakes, the pass it may be in ends, and the
// thread is joined. Nothing is left running that could reach the session or the queues.
void StopReceiveThread();
// True when the receive thread waits on that event (the session that made it owns it).
bool ReceiveThreadWaitsOn(const plat::Event* event);
// Receive passes run so far (tests).
int ReceivePassCount();
