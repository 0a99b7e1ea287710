// The receive thread on a client of a loopback session: it fills the incoming queue while the
// main thread runs its passes, waits while the main thread holds the lock, keeps its log lines
// apart from the main thread's, and is stopped before its session goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "tests/net/net_fixture.h"

namespace {

using nettest::Machine;
using nettest::Message;

std::mutex gSeenMutex;
std::vector<int32_t> gSeen;
void RecordSequence(CNetQueue*, NetMessage* m, CNetQueue*) {
  int32_t seq;
  std::memcpy(&seq, m->payload, 4);
  std::lock_guard<std::mutex> lock(gSeenMutex);
  gSeen.push_back(seq);
}
void Ignore(CNetQueue*, NetMessage*, CNetQueue*) {}
const TNetHandlers kRecorder = {Ignore, RecordSequence};

class ReceiveThread : public nettest::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    gSeen.clear();
    SetNetHandlers(&kRecorder);
  }
  // A server and a welcomed client whose receive thread runs.
  void Start() {
    server_ = &Server();
    client_ = &JoinedClient(*server_);
    client_->Use();
    client_->in->playerNumber = 2;
    client_->out->playerNumber = 2;
    SetReceiveQueues(client_->in.get(), client_->out.get());
    ResumeReceiveThread();
  }
  plat::NetResult Send(int32_t seq, int16_t flags = kNetServerMessage) {
    auto bytes = Message(17, 0, kNetEveryone, flags, nettest::Le32({seq}));
    return server_->session->Send(bytes.data(), static_cast<uint32_t>(bytes.size()), client_->id,
                                  false);
  }
  Machine* server_ = nullptr;
  Machine* client_ = nullptr;
};

TEST_F(ReceiveThread, EveryMessageReachesTheProcessPassOnceAndInOrderWhileBothThreadsRun) {
  Start();
  constexpr int kCount = 3000;
  std::thread sender([&] {
    for (int i = 0; i < kCount; ++i) {
      EXPECT_EQ(Send(i), plat::NetResult::Ok);
      if (i % 100 == 0) Send(-1, kNetRequest);  // a client refuses requests
    }
  });
  int passes = 0;
  bool all = nettest::WaitFor(
      [&] {
        ProcessNetMessages(client_->in.get(), client_->out.get());
        DebugLog("main pass %d", ++passes);
        std::lock_guard<std::mutex> lock(gSeenMutex);
        return gSeen.size() >= kCount;
      },
      10000);
  sender.join();
  ASSERT_TRUE(all) << gSeen.size();
  std::vector<int32_t> expected(kCount);
  for (int i = 0; i < kCount; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(gSeen, expected);

  // The main thread's lines all went to the debug log, the pass's refusals to the thread log.
  auto mainLines = DebugLogLines();
  EXPECT_EQ(std::count_if(mainLines.begin(), mainLines.end(),
                          [](const std::string& l) { return l.rfind("main pass", 0) == 0; }),
            passes);
  auto passLines = ThreadLogLines();
  EXPECT_GE(std::count_if(passLines.begin(), passLines.end(),
                          [](const std::string& l) { return l.rfind("Refused", 0) == 0; }),
            1);
  EXPECT_TRUE(std::none_of(passLines.begin(), passLines.end(),
                           [](const std::string& l) { return l.rfind("main", 0) == 0; }));
}

TEST_F(ReceiveThread, MessagesWaitWhileTheMainThreadHoldsTheLockAndNoneIsLost) {
  Start();
  {
    std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
    int passesBefore = ReceivePassCount();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Send(i), plat::NetResult::Ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(client_->in->GetCount(), 0);
    EXPECT_LE(ReceivePassCount() - passesBefore, 1) << "a pass waits for the lock";
  }
  EXPECT_TRUE(nettest::WaitFor([&] { return client_->in->GetCount() == 100; }));
}

TEST_F(ReceiveThread, TheThreadEndsBeforeItsSessionIsDestroyed) {
  Start();
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    for (int i = 0; !stop && i < 200000; ++i) Send(i);  // fails once the client is gone
  });
  ASSERT_TRUE(nettest::WaitFor([&] { return client_->in->GetCount() > 100; }));
  client_->session.reset();  // while the thread is busy
  gDirectPlay = nullptr;
  EXPECT_FALSE(ReceiveThreadWaitsOn(nullptr));
  int passes = ReceivePassCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReceivePassCount(), passes) << "no pass runs after the session is gone";
  stop = true;
  sender.join();
}

}  // namespace
