// The network receive thread's busy flag, set around each receive pass, and its receive lock.
#include "net/receive_thread.h"

#include <atomic>

#include "core/call_log.h"

namespace {

std::atomic<bool> gReceiveBusy{false};
thread_local bool tInReceivePass = false;

}  // namespace

void SetReceiveBusy(bool busy) {
  tInReceivePass = busy;
  gReceiveBusy.store(busy);
}

bool ReceiveBusy() { return gReceiveBusy.load(); }

bool InReceivePass() { return tInReceivePass; }

plat::RecursiveLock gReceiveLock;

void InitReceiveLock() { RecordCall("InitReceiveLock"); }

void ResumeReceiveThread(CNetQueue*, CNetQueue*) { RecordCall("ResumeReceiveThread"); }
