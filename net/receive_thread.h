// The network receive thread's state that the rest of the game reads: its busy flag.
#pragma once

// The receive thread calls this with true when it enters a receive pass and with false when
// it leaves it. It sets the process-wide busy flag and marks the calling thread as the one in
// the pass, so the logs can tell that thread's lines from every other thread's.
void SetReceiveBusy(bool busy);
// True while the receive thread is inside a receive pass (any thread may ask).
bool ReceiveBusy();
// True when the calling thread is the receive thread inside its receive pass.
bool InReceivePass();
