// The block cache: locks and releases, ageing and the order of reuse, freeing, the misuse
// notices, growth, and batch loading into fixed and shared slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/block_cache.h"
#include "core/message_box.h"
#include "platform/dialogs/msgbox.h"

namespace {

// What the callbacks saw; payloads are malloc'd ints holding their id.
struct Log {
  // Ids loaded one at a time through Load. Batch and preload runs are logged in `ranges` instead,
  // so an empty `loads` shows that the single loader was not used.
  std::vector<int> loads;
  std::vector<int> frees;
  // Both ends are inclusive: a run of the single id 1 has first and last equal to 1.
  struct Range {
    int first, last, stride;
  };
  std::vector<Range> ranges;
  std::vector<std::pair<int, int>> served;  // (slot, id)
};
// The callbacks are plain functions that ignore their context argument, so they reach the running
// test's log through this pointer. The caches are locals of the test bodies and die before
// TearDown clears it, so the frees made by their destructors are still logged.
Log* gLog = nullptr;

void* NewPayload(int id) {
  int* payload = static_cast<int*>(std::malloc(sizeof(int)));
  *payload = id;
  return payload;
}
void Load(int id, void** where, void*) {
  gLog->loads.push_back(id);
  *where = NewPayload(id);
}
// A null payload is logged as -1, which keeps it apart from the ids the tests load.
void Free(void* payload, void*) { gLog->frees.push_back(payload ? *static_cast<int*>(payload) : -1); }
void LoadRange(int first, int last, int stride, uint8_t* where, void*) {
  gLog->ranges.push_back({first, last, stride});
  // The 64-bit counter keeps both the subtraction and the step past the last index from
  // overflowing, even for a run from 0 to INT32_MAX, where an int counter could never exceed the
  // limit.
  for (int64_t k = 0; k <= static_cast<int64_t>(last) - first; ++k)
    StoreRangePayload(where, stride, static_cast<int>(k), NewPayload(first + static_cast<int>(k)));
}
void Served(int slot, void*, int id) { gLog->served.emplace_back(slot, id); }

int PayloadId(const TBlockCache& cache, int slot) {
  auto* payload = static_cast<int*>(cache.Payload(slot));
  return payload ? *payload : -1;
}

class BlockCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log_;
    // The shown boxes are kept outside the fixture, so those of an earlier test would spoil the
    // checks that none was shown.
    plat::ClearShownBoxes();
  }
  void TearDown() override { gLog = nullptr; }

  // `slots` is the initial size, `grow` the number of slots added when the shared ones run out,
  // and `fixed` the count of ids, from 0 up, that own the slot of the same number.
  std::unique_ptr<TBlockCache> Make(int slots, int grow, int fixed) {
    return std::make_unique<TBlockCache>(slots, grow, 1, Load, Free, fixed);
  }

  Log log_;
};

TEST_F(BlockCacheTest, TwoLocksOnOneIdShareTheSlotUntilBothAreReleased) {
  auto cache = Make(4, 4, 0);
  int slot = cache->AllocBlock(7);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(cache->AllocBlock(7), slot);
  EXPECT_EQ(cache->LockCount(slot), 2);
  EXPECT_EQ(cache->Age(slot), 0);
  // DeAllocBlock returns the locks that remain, so the first of two releases gives 1 and the last
  // gives 0.
  EXPECT_EQ(cache->DeAllocBlock(slot, 0), 1);
  EXPECT_EQ(cache->DeAllocBlock(slot, 0), 0);
  // Released, the block lingers and a new lock takes it without loading.
  EXPECT_TRUE(cache->IsValid(slot));
  EXPECT_EQ(PayloadId(*cache, slot), 7);
  EXPECT_EQ(cache->AllocBlock(7), slot);
  EXPECT_EQ(log_.loads, std::vector<int>{7});
  EXPECT_TRUE(log_.frees.empty());
}

TEST_F(BlockCacheTest, MisuseOfDeAllocBlockIsReportedAndChangesNothing) {
  auto cache = Make(3, 1, 0);
  int locked = cache->AllocBlock(1);
  // With three slots, -1 and 3 are outside the cache and give -1. The neighbour of the locked slot
  // exists but holds no lock, which gives -2 instead.
  struct {
    int slot;
    int result;
    const char* notice;
  } cases[] = {
      {-1, -1, "Out of bounds in DeAllocBlock()"},
      {3, -1, "Out of bounds in DeAllocBlock()"},
      {locked + 1, -2, "Forbidden call to DeAllocBlock()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    plat::ClearShownBoxes();
    EXPECT_EQ(cache->DeAllocBlock(c.slot, 1), c.result);
    auto boxes = plat::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.notice);
    EXPECT_EQ(boxes[0].caption, kNoticeBoxCaption);
    EXPECT_EQ(cache->LockCount(locked), 1);
    // An unused slot has age 1. A refused call must not run the ageing step, which would make it
    // 2, nor free anything although the call asks for it.
    EXPECT_EQ(cache->Age(locked + 1), 1);
    EXPECT_EQ(cache->SlotCount(), 3);
  }
  // A slot released to no locks is misused by one more release.
  EXPECT_EQ(cache->DeAllocBlock(locked, 0), 0);
  int64_t age = cache->Age(locked);
  EXPECT_EQ(cache->DeAllocBlock(locked, 0), -2);
  EXPECT_EQ(cache->Age(locked), age);
  EXPECT_TRUE(cache->IsValid(locked));
}

TEST_F(BlockCacheTest, ANewIdReusesTheLongestReleasedSlot) {
  auto cache = Make(2, 1, 0);
  int a = cache->AllocBlock(10);
  int b = cache->AllocBlock(20);
  // After this release a has age 2; the release of b then takes it to 3 while b gets 2. The
  // greatest age is reused first, so id 30 evicts id 10.
  cache->DeAllocBlock(a, 0);
  cache->DeAllocBlock(b, 0);
  EXPECT_GT(cache->Age(a), cache->Age(b));
  EXPECT_EQ(cache->AllocBlock(30), a);
  EXPECT_EQ(log_.frees, std::vector<int>{10});
  EXPECT_EQ(PayloadId(*cache, a), 30);
  // The other block still lingers in its slot.
  EXPECT_EQ(cache->AllocBlock(20), b);
  EXPECT_EQ(cache->SlotCount(), 2);
}

TEST_F(BlockCacheTest, EveryLastReleaseAgesEveryUnlockedSlot) {
  auto cache = Make(3, 1, 0);
  int s0 = cache->AllocBlock(1);
  int s1 = cache->AllocBlock(2);
  int s2 = cache->AllocBlock(3);
  cache->DeAllocBlock(s0, 0);
  // The last release sets the age to 1, and the ageing step that follows counts the slot itself,
  // giving 2. The next release takes it to 3 in the same way.
  EXPECT_EQ(cache->Age(s0), 2);
  cache->DeAllocBlock(s1, 0);
  EXPECT_EQ(cache->Age(s0), 3);
  EXPECT_EQ(cache->Age(s1), 2);
  EXPECT_EQ(cache->Age(s2), 0);  // locked slots do not age
  // A release that frees at once leaves the greatest age: 9999999 before the ageing step.
  cache->DeAllocBlock(s2, 1);
  EXPECT_EQ(cache->Age(s2), TBlockCache::kFreedAge + 1);
  EXPECT_FALSE(cache->IsValid(s2));
  EXPECT_EQ(cache->Payload(s2), nullptr);
  EXPECT_EQ(log_.frees, std::vector<int>{3});
  // The freed slot's age far exceeds those of s0 and s1, so it is taken first and their lingering
  // blocks are spared.
  EXPECT_EQ(cache->AllocBlock(4), s2);
}

TEST_F(BlockCacheTest, WithEverySharedSlotLockedTheCacheGrowsByItsStep) {
  auto cache = Make(2, 3, 0);
  cache->AllocBlock(1);
  cache->AllocBlock(2);
  EXPECT_EQ(cache->UsedSlots(), 2);
  // Both slots are locked, so the cache adds three: slot 2 serves this lock, and slots 3 and 4 are
  // spare, empty and of age 1. UsedSlots therefore says 3 while SlotCount says 5.
  EXPECT_EQ(cache->AllocBlock(3), 2);
  EXPECT_EQ(cache->SlotCount(), 5);
  EXPECT_EQ(cache->UsedSlots(), 3);
  EXPECT_EQ(cache->Age(4), 1);
  EXPECT_FALSE(cache->IsValid(4));
}

// Slot numbers stay below 0xFFFF: the cache never holds more slots, so a lock that would
// need a new one gets -1 while released slots are still reused.
TEST_F(BlockCacheTest, SlotsStopAtTheCap) {
  constexpr int kMax = TBlockCache::kMaxSlots;
  struct {
    const char* what;
    int initial, grow, fixed;
    int shared;  // slots beyond the fixed ones that locks can still get
  } cases[] = {
      {"a group cut at the cap", kMax - 3, 256, kMax - 3, 3},
      {"groups of one", kMax - 2, 1, kMax - 2, 2},
      {"fixed ids fill the cap", 0, 256, kMax, 0},
      {"asked beyond the cap", kMax + 10, 1, kMax + 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cache = Make(c.initial, c.grow, c.fixed);
    // Derived from the cap rather than from c.fixed, since a request for kMax + 10 fixed ids is
    // cut to kMax.
    const int fixed = kMax - c.shared;
    EXPECT_EQ(cache->FixedCount(), fixed);
    // Ids from 100000 up lie beyond the fixed range, so they take the shared slots in order. In
    // the first case the growth step of 256 is cut to the 3 slots still left.
    for (int k = 0; k < c.shared; ++k) EXPECT_EQ(cache->AllocBlock(100000 + k), fixed + k);
    EXPECT_EQ(cache->AllocBlock(100000 + c.shared), -1);
    EXPECT_EQ(cache->SlotCount(), kMax);
    // This is the last fixed id, fixed - 1. Its slot is reserved, so it can still be locked when
    // the shared slots are used up.
    EXPECT_EQ(cache->AllocBlock(kMax - 1 - c.shared), kMax - 1 - c.shared);  // a fixed id
    // With no shared slots, `fixed` equals kMax and is not a slot number, so there is nothing to
    // release.
    if (c.shared > 0) {
      EXPECT_EQ(cache->DeAllocBlock(fixed, 0), 0);
      EXPECT_EQ(cache->AllocBlock(200000), fixed);
    }
  }
}

// A batch run of new ids with fewer slots left than ids: the requests that get no slot are
// left unserved and their loaded blocks released.
TEST_F(BlockCacheTest, BatchRequestsWithoutASlotAreLeftUnserved) {
  constexpr int kMax = TBlockCache::kMaxSlots;
  // All but two slots belong to fixed ids, leaving two for the three distinct ids queued below.
  auto cache = Make(kMax - 2, 256, kMax - 2);
  ASSERT_EQ(cache->BeginBatch(4, Served), 1);
  const int ids[4] = {70000, 70001, 70002, 70002};
  uint16_t out[4] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cache->QueueAllocBlock(&out[i], ids[i]), -1);
  EXPECT_EQ(cache->RunBatch(LoadRange), 1);
  ASSERT_EQ(log_.ranges.size(), 1u);
  // The run is loaded whole, 70000 to 70002, before the shortage shows. The block of 70002 was
  // loaded once for its two requests, so it is freed once, and both handles get kNoSlot.
  EXPECT_EQ(log_.ranges[0].last, 70002);
  EXPECT_EQ(out[0], kMax - 2);
  EXPECT_EQ(out[1], kMax - 1);
  EXPECT_EQ(out[2], TBlockCache::kNoSlot);
  EXPECT_EQ(out[3], TBlockCache::kNoSlot);
  EXPECT_EQ(log_.served.size(), 2u);
  EXPECT_EQ(log_.frees, std::vector<int>{70002});
  EXPECT_EQ(cache->SlotCount(), kMax);
  EXPECT_EQ(PayloadId(*cache, kMax - 1), 70001);
}

TEST_F(BlockCacheTest, FixedIdsHaveTheirOwnSlots) {
  // The initial size of 0 is raised to the four fixed slots, which count as used from the start.
  auto cache = Make(0, 2, 4);
  EXPECT_EQ(cache->SlotCount(), 4);
  EXPECT_EQ(cache->UsedSlots(), 4);
  EXPECT_EQ(cache->AllocBlock(2), 2);
  EXPECT_EQ(cache->AllocBlock(0), 0);
  EXPECT_EQ(cache->SlotId(3), 3);
  // A negative id is refused before the loader runs, as the log at the end confirms.
  EXPECT_EQ(cache->AllocBlock(-1), -1);
  // Ids beyond the fixed ones share slots after them.
  EXPECT_EQ(cache->AllocBlock(9), 4);
  // Id 9 found no shared slot, so the cache grew by its step of 2, from 4 to 6.
  EXPECT_EQ(cache->SlotCount(), 6);
  EXPECT_EQ(log_.loads, (std::vector<int>{2, 0, 9}));
}

TEST_F(BlockCacheTest, FreeingReleasedBlocksAndEverything) {
  auto cache = Make(0, 1, 3);
  cache->AllocBlock(0);
  cache->DeAllocBlock(cache->AllocBlock(1), 0);
  EXPECT_EQ(cache->AnyLocked(), 1);
  // The result is 3 though a single block is freed: slot 0 is locked and slot 2 was never loaded.
  // It must not be read as the number of blocks freed.
  EXPECT_EQ(cache->FreeReleasedBlocks(), 3);
  EXPECT_EQ(log_.frees, std::vector<int>{1});
  EXPECT_TRUE(cache->IsValid(0));
  EXPECT_FALSE(cache->IsValid(1));
  // Unlike FreeReleasedBlocks, this also frees the locked block 0 and drops its lock. The slots
  // return to the unused state, age 1, so the next lock on id 0 has to load again.
  EXPECT_EQ(cache->FreeAll(), 3);
  EXPECT_EQ(log_.frees, (std::vector<int>{1, 0}));
  EXPECT_EQ(cache->AnyLocked(), 0);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(cache->Age(s), 1);
    EXPECT_FALSE(cache->IsValid(s));
  }
  EXPECT_EQ(cache->AllocBlock(0), 0);
  EXPECT_EQ(log_.loads, (std::vector<int>{0, 1, 0}));
}

TEST_F(BlockCacheTest, TheDestructorFreesEveryBlock) {
  {
    auto cache = Make(0, 1, 2);
    cache->AllocBlock(0);
    // Id 5 is released at once and lingers while id 0 stays locked; the destructor must free both
    // kinds.
    cache->DeAllocBlock(cache->AllocBlock(5), 0);
  }
  EXPECT_EQ(log_.frees, (std::vector<int>{0, 5}));
}

// Requests 5, 5, 6: one loader call for the run, id 5's slot with two locks, one callback per
// request; with a fixed count above 6 the run loads straight into slots 5 and 6.
TEST_F(BlockCacheTest, BatchLoadsRunsOfIdsInOneCall) {
  struct {
    const char* what;
    int fixed;
    // Ids are served in ascending order, not in the order queued. Id 6 is queued first, yet with
    // shared slots id 5 gets slot 0 and id 6 slot 1.
    int slot5, slot6;
    int stride;
  } cases[] = {
      {"shared slots", 0, 0, 1, static_cast<int>(sizeof(void*) + sizeof(void*))},
      {"fixed slots", 8, 5, 6, static_cast<int>(sizeof(TBlockSlot))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's log spans both cases, so the entries of the first would otherwise be counted
    // in the second.
    log_ = Log{};
    auto cache = Make(0, 4, c.fixed);
    // The 2 given here is no limit: three requests are queued below, and all of them are served.
    ASSERT_EQ(cache->BeginBatch(2, Served), 1);
    uint16_t out[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    EXPECT_EQ(cache->QueueAllocBlock(&out[0], 6), -1);
    EXPECT_EQ(cache->QueueAllocBlock(&out[1], 5), -1);
    EXPECT_EQ(cache->QueueAllocBlock(&out[2], 5), -1);
    EXPECT_EQ(cache->QueuedRequests(), 3);
    // A queued request leaves its handle untouched until RunBatch, so the marker value must still
    // be there.
    EXPECT_EQ(out[0], 0xAAAA);
    EXPECT_EQ(cache->RunBatch(LoadRange), 1);
    ASSERT_EQ(log_.ranges.size(), 1u);
    EXPECT_EQ(log_.ranges[0].first, 5);
    EXPECT_EQ(log_.ranges[0].last, 6);
    EXPECT_EQ(log_.ranges[0].stride, c.stride);
    EXPECT_EQ(out[0], c.slot6);
    EXPECT_EQ(out[1], c.slot5);
    EXPECT_EQ(out[2], c.slot5);
    EXPECT_EQ(cache->LockCount(c.slot5), 2);
    EXPECT_EQ(cache->LockCount(c.slot6), 1);
    EXPECT_EQ(PayloadId(*cache, c.slot5), 5);
    EXPECT_EQ(PayloadId(*cache, c.slot6), 6);
    EXPECT_EQ(log_.served.size(), 3u);
    EXPECT_EQ(cache->InBatch(), 0);
    EXPECT_TRUE(log_.loads.empty());
  }
}

TEST_F(BlockCacheTest, BatchSplitsRunsAtGapsAndAtTheFixedCount) {
  auto cache = Make(0, 4, 4);
  cache->BeginBatch(8, nullptr);
  uint16_t out[5];
  // In ascending order these are 2, 3, 4, 5, 9. The gap before 9 splits the run, and so does the
  // fixed count of 4: ids 2 and 3 own their slots while 4 and 5 need shared ones, so the two
  // halves load separately although the ids are adjacent.
  int ids[5] = {9, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) cache->QueueAllocBlock(&out[i], ids[i]);
  cache->RunBatch(LoadRange);
  ASSERT_EQ(log_.ranges.size(), 3u);
  EXPECT_EQ(log_.ranges[0].first, 2);
  EXPECT_EQ(log_.ranges[0].last, 3);
  EXPECT_EQ(log_.ranges[1].first, 4);
  EXPECT_EQ(log_.ranges[1].last, 5);
  EXPECT_EQ(log_.ranges[2].first, 9);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 3);
  for (int i : {0, 3, 4}) {
    // Shared ids must stay out of slots 0 to 3, which belong to the fixed ids. Which shared slot
    // each one gets is left open.
    EXPECT_GE(out[i], 4);
    EXPECT_EQ(PayloadId(*cache, out[i]), ids[i]);
  }
}

TEST_F(BlockCacheTest, BatchServesHeldBlocksAtOnce) {
  auto cache = Make(0, 4, 0);
  int slot = cache->AllocBlock(3);
  cache->DeAllocBlock(slot, 0);
  EXPECT_EQ(cache->BeginBatch(4, Served), 1);
  EXPECT_EQ(cache->BeginBatch(4, Served), 0);  // already batching
  uint16_t out = 0;
  // The released block is still loaded, so the request is answered at once: the handle is filled,
  // the lock taken and the callback run, with nothing left in the queue for RunBatch.
  EXPECT_EQ(cache->QueueAllocBlock(&out, 3), slot);
  EXPECT_EQ(out, slot);
  EXPECT_EQ(cache->LockCount(slot), 1);
  ASSERT_EQ(log_.served.size(), 1u);
  EXPECT_EQ(log_.served[0], std::make_pair(slot, 3));
  EXPECT_EQ(cache->QueuedRequests(), 0);
  EXPECT_EQ(cache->RunBatch(LoadRange), 1);
  EXPECT_TRUE(log_.ranges.empty());
}

// A block locked after its request was queued (a plain lock inside the batch) keeps its one
// slot: the batch locks it again instead of loading a second copy, so both holders share it.
TEST_F(BlockCacheTest, BatchLocksBlocksLoadedSinceTheyWereQueued) {
  for (int fixed : {0, 8}) {
    SCOPED_TRACE(fixed ? "fixed slots" : "shared slots");
    log_ = Log{};
    auto cache = Make(0, 4, fixed);
    cache->BeginBatch(2, nullptr);
    uint16_t out = 0xAAAA;
    EXPECT_EQ(cache->QueueAllocBlock(&out, 5), -1);
    // Id 5 was not loaded when it was queued, but this plain lock loads it before the run.
    // RunBatch has to look again and add a second lock to the same slot.
    int slot = cache->AllocBlock(5);
    ASSERT_GE(slot, 0);
    cache->RunBatch(LoadRange);
    EXPECT_EQ(out, slot);
    EXPECT_EQ(cache->LockCount(slot), 2);
    EXPECT_EQ(PayloadId(*cache, slot), 5);
    EXPECT_EQ(cache->DeAllocBlock(slot, 0), 1);
    EXPECT_EQ(cache->DeAllocBlock(slot, 0), 0);
    EXPECT_FALSE(cache->AnyLocked());
    // Two locks met exactly two releases, so no misuse notice may have appeared.
    EXPECT_TRUE(plat::ShownBoxes().empty());
  }
}

TEST_F(BlockCacheTest, ABatchRunEndingAtTheLargestIdEnds) {
  auto cache = Make(0, 4, 0);
  cache->BeginBatch(2, nullptr);
  uint16_t out[2] = {0xAAAA, 0xAAAA};
  // The run ends at the largest int. Working out the id after it in 32 bits would overflow, so the
  // end of a run must be found without that step.
  cache->QueueAllocBlock(&out[0], INT32_MAX);
  cache->QueueAllocBlock(&out[1], INT32_MAX - 1);
  cache->RunBatch(LoadRange);
  ASSERT_EQ(log_.ranges.size(), 1u);
  EXPECT_EQ(PayloadId(*cache, out[0]), INT32_MAX);
  EXPECT_EQ(PayloadId(*cache, out[1]), INT32_MAX - 1);
}

TEST_F(BlockCacheTest, OutsideABatchNothingIsQueued) {
  auto cache = Make(0, 4, 0);
  uint16_t out = 7;
  EXPECT_EQ(cache->QueueAllocBlock(&out, 1), -1);
  // Without a batch nothing will fill the handle later, so it is set to kNoSlot at once instead of
  // keeping its old 7. The negative id below is treated alike, even inside a batch.
  EXPECT_EQ(out, TBlockCache::kNoSlot);
  EXPECT_EQ(cache->RunBatch(LoadRange), 0);
  cache->BeginBatch(1, nullptr);
  out = 7;
  EXPECT_EQ(cache->QueueAllocBlock(&out, -3), -1);
  EXPECT_EQ(out, TBlockCache::kNoSlot);
  EXPECT_EQ(cache->QueuedRequests(), 0);
}

TEST_F(BlockCacheTest, PreloadingLeavesFixedBlocksReleased) {
  auto cache = Make(0, 1, 6);
  cache->AllocBlock(2);
  // The range reaches past the last fixed id and is cut at 5. Id 2 is already loaded and splits it
  // into 1 and 3 to 5, which makes the 4 blocks returned.
  EXPECT_EQ(cache->PreloadFixedBlocks(1, 9, LoadRange), 4);
  ASSERT_EQ(log_.ranges.size(), 2u);
  EXPECT_EQ(log_.ranges[0].first, 1);
  EXPECT_EQ(log_.ranges[0].last, 1);
  EXPECT_EQ(log_.ranges[1].first, 3);
  EXPECT_EQ(log_.ranges[1].last, 5);
  EXPECT_EQ(cache->LockCount(4), 0);
  EXPECT_TRUE(cache->IsValid(4));
  // The preloaded block had no locks but was valid, so this lock finds it in place and the single
  // loader has still seen only id 2.
  EXPECT_EQ(cache->AllocBlock(4), 4);
  EXPECT_EQ(log_.loads, std::vector<int>{2});
}

}  // namespace
