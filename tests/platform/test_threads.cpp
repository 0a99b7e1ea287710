// Events, suspended threads, recursive locks, the clocks and the random sequence.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/threads.h"

namespace {

// Checks the event, thread, lock, clock and random wrappers through what a caller can observe.
// Zero-length waits read an event's state without blocking, and atomic flags show what another
// thread has done. The clock source, the random hook and the seed are global, so tests that
// install a source or hook remove it before they end.
TEST(Events, AutoResetReleasesOneWaitAndFallsBack) {
  plat::Event event;
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Events, ManualResetStaysSignalledUntilReset) {
  plat::Event event(plat::Event::Kind::ManualReset);
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(Events, StopWakesAWaitingThreadForACleanEnd) {
  plat::Event event;
  std::atomic<int> rounds{0};
  plat::Thread worker;
  worker.Start([&] {
    while (event.Wait()) ++rounds;
  });
  event.Set();
  while (rounds.load() == 0) plat::SleepMs(1);
  // The first round must be counted before this, or the stop could overtake the Set. Stop makes
  // Wait return false, which ends the worker's loop and lets Join return.
  event.Stop();
  worker.Join();
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(rounds.load(), 1);
  EXPECT_FALSE(event.Wait());  // stays stopped
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  plat::Thread thread;
  thread.Start([&] { ran = true; }, /*suspended=*/true);
  thread.SetPriority(plat::ThreadPriority::Highest);  // a refusal is ignored
  plat::SleepMs(20);
  EXPECT_FALSE(ran.load());
  thread.Resume();
  thread.Join();
  EXPECT_TRUE(ran.load());
}

TEST(Threads, RecursiveLockMayBeTakenAgainByItsOwner) {
  plat::RecursiveLock lock;
  std::lock_guard<plat::RecursiveLock> outer(lock);
  std::lock_guard<plat::RecursiveLock> inner(lock);
  // Starts as true, so that false can only come from the other thread's failed attempt.
  bool other = true;
  plat::Thread thread;
  thread.Start([&] { other = lock.TryEnter(); });
  thread.Join();
  EXPECT_FALSE(other);
}

TEST(Clocks, VirtualClockIsInjectedAndWraps) {
  // The clock starts 16 ms before the 32-bit wrap: 40 ms later it reads 24, and the unsigned
  // difference is still 40.
  plat::VirtualClock clock(0xFFFFFFF0u);
  plat::SetClockSource(&clock);
  uint32_t then = plat::TimeMs();
  plat::SleepMs(40);  // sleeping moves virtual time
  uint32_t now = plat::TimeMs();
  EXPECT_LT(now, then);
  EXPECT_EQ(now - then, 40u);
  EXPECT_EQ(plat::PerfFrequency(), 1000000u);
  // The clock is a local object and must not stay installed once the test returns.
  plat::SetClockSource(nullptr);
  uint64_t a = plat::PerfCounter();
  plat::SleepMs(2);
  EXPECT_GT(plat::PerfCounter(), a);
}

TEST(RandomNumbers, SequenceFromSeedOneIsFixed) {
  plat::SeedRandom(1);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(plat::Random());
  EXPECT_EQ(first, (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
  plat::SeedRandom(1);
  EXPECT_EQ(plat::Random(), 16838);
  int lowest = plat::kRandomMax, highest = 0;
  // The sequence is fixed by the seed, so reaching both ends of the range does not depend on luck.
  for (int i = 0; i < 100000; ++i) {
    int r = plat::Random();
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, plat::kRandomMax);
}

TEST(RandomNumbers, HookStandsInForTheGenerator) {
  plat::SetRandomHook([] { return 7; });
  EXPECT_EQ(plat::Random(), 7);
  plat::SetRandomHook(nullptr);
}

}  // namespace
