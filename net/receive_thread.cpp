// The receive thread: one receive pass under the receive lock each time the network wakes it.
#include "net/receive_thread.h"

#include <atomic>
#include <memory>

#include "core/call_log.h"
#include "net/net_queue.h"

namespace {

std::atomic<bool> gReceiveBusy{false};
// One copy per thread: it reads true only on the thread that raised it, while gReceiveBusy reads
// the same for all threads.
thread_local bool tInReceivePass = false;

std::unique_ptr<plat::Thread> gThread;
plat::Event* gEvent = nullptr;
std::atomic<CNetQueue*> gIn{nullptr};
std::atomic<CNetQueue*> gOut{nullptr};
std::atomic<bool> gStop{false};
std::atomic<int> gPasses{0};

void ReceiveThreadProc() {
  while (!gStop) {
    if (!gEvent->Wait()) break;
    // With either queue unset the wake is spent without a pass, and the thread waits for the next
    // one.
    if (!gIn.load() || !gOut.load()) continue;
    // A pass that stopped at its limit leaves messages waiting: the next one starts at once.
    plat::NetResult result = plat::NetResult::Ok;
    while (result == plat::NetResult::Ok && !gStop) {
      // Raised before the lock is taken, so the flag also covers time spent waiting for
      // gReceiveLock.
      SetReceiveBusy(true);
      {
        std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
        ++gPasses;
        result = ReceiveNetMessages(gIn.load(), gOut.load());
      }
      SetReceiveBusy(false);
    }
  }
}

}  // namespace

void SetReceiveBusy(bool busy) {
  tInReceivePass = busy;
  gReceiveBusy.store(busy);
}

bool ReceiveBusy() { return gReceiveBusy.load(); }

bool InReceivePass() { return tInReceivePass; }

plat::RecursiveLock gReceiveLock;

void InitReceiveLock() { RecordCall("InitReceiveLock"); }

void StartReceiveThread(plat::Event* event) {
  StopReceiveThread();
  gEvent = event;
  gStop = false;
  gThread = std::make_unique<plat::Thread>();
  gThread->Start(ReceiveThreadProc, true);
  gThread->SetPriority(plat::ThreadPriority::Highest);
}

void SetReceiveQueues(CNetQueue* inQueue, CNetQueue* outQueue) {
  gIn = inQueue;
  gOut = outQueue;
}

void ResumeReceiveThread() {
  RecordCall("ResumeReceiveThread");
  if (gThread) gThread->Resume();
}

void StopReceiveThread() {
  if (!gThread) return;
  // The flag is set before the event is stopped, so the woken thread finds it. Resume covers a
  // thread still suspended, for which Join would otherwise wait forever. gEvent is cleared only
  // after Join because the thread reads it. The caller must not hold gReceiveLock, which a pass
  // under way may need.
  gStop = true;
  if (gEvent) gEvent->Stop();
  gThread->Resume();
  gThread->Join();
  gThread.reset();
  gEvent = nullptr;
}

bool ReceiveThreadWaitsOn(const plat::Event* event) { return gThread && event && gEvent == event; }

int ReceivePassCount() { return gPasses.load(); }
