// TBlockCache: loaded blocks kept in reference-counted, ageing slots, with batch loading.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/array_list.h"

// Loads block `id` and stores its payload at `where` (null when there is nothing to load).
using TBlockLoad = void (*)(int id, void** where, void* userData);
// Releases what a payload owns; for a cache that does not free payloads with the allocator's
// free, it also deletes the payload object itself.
using TBlockFree = void (*)(void* payload, void* userData);
// Called for every request that a batch serves, at once or when the batch runs.
using TBlockBatchDone = void (*)(int slot, void* userData, int id);
// Loads the blocks `first` .. `last` and stores the payload of id at where + stride x (id - first)
// (with StoreRangePayload).
using TBlockRangeLoad = void (*)(int first, int last, int stride, uint8_t* where, void* userData);

// For range loaders: the payload of the k-th id of a run into its place.
inline void StoreRangePayload(uint8_t* where, int stride, int k, void* payload) {
  std::memcpy(where + static_cast<size_t>(stride) * static_cast<size_t>(k), &payload, sizeof payload);
}

// A slot: empty (not valid, unlocked), locked (lock count >= 1, age 0) or released (valid,
// unlocked, ageing with every later last release anywhere in the cache).
struct TBlockSlot {
  int32_t lockCount;
  int32_t id;
  // Ages are kept lazily: an unlocked slot's age is the cache's age clock minus this stamp,
  // so ageing every slot is one step of the clock.
  int64_t ageStamp;
  void* payload;
  int32_t valid;
};

// Ids 0 .. fixed count - 1 have a slot of their own (slot i for id i); other ids share the
// slots beyond, taking the released one that has lingered longest. Slot numbers stay below
// 0xFFFF, so owners can keep them in 16 bits with 0xFFFF meaning none. Not thread-safe.
class TBlockCache : private TArrayList {
 public:
  static constexpr int kMaxSlots = 0xFFFF;
  static constexpr uint16_t kNoSlot = 0xFFFF;
  // The age a freed slot gets, so that it is the first to be reused.
  static constexpr int64_t kFreedAge = 9999999;

  // freeWithFree: 1 releases payloads with std::free after the free callback; 0 leaves the
  // deletion of the payload object to the free callback. A grow step of 0 means 1.
  TBlockCache(int initialSlots, int growStep, int freeWithFree, TBlockLoad load, TBlockFree free,
              int fixedCount);
  TBlockCache(const TBlockCache&) = delete;
  TBlockCache& operator=(const TBlockCache&) = delete;
  // Releases every valid payload.
  ~TBlockCache();

  // Locks block `id`, loading it when no slot holds it. -> slot, or -1 for a negative id or
  // when no slot could be made.
  int AllocBlock(int id);
  // Releases one lock. -> the locks left; -1 (slot outside the cache) and -2 (slot without
  // locks) are reported with a notice and change nothing. With free-now the last release
  // frees the block at once.
  int DeAllocBlock(int slot, int freeNow);

  // Starts batch mode with room for `capacity` requests. -> 1, or 0 when already in batch
  // mode; the callback is replaced in both cases.
  int BeginBatch(int capacity, TBlockBatchDone callback);
  // Locks a block that a slot already holds (the slot goes to *out at once) or queues the
  // request until RunBatch. -> the slot, or -1 when queued. Outside batch mode, or for a
  // negative id, nothing is queued: *out becomes kNoSlot and the result is -1.
  int QueueAllocBlock(uint16_t* out, int id);
  // Loads the queued requests in runs of consecutive ids, one loader call per run, locks
  // their slots and fills their outs. -> 1, or 0 when not in batch mode.
  int RunBatch(TBlockRangeLoad loader);

  // Loads the fixed ids first .. last that no slot holds yet, in runs, and leaves them
  // released. -> the number loaded.
  int PreloadFixedBlocks(int first, int last, TBlockRangeLoad loader);
  // Frees the block of every released slot. -> the slot count.
  int FreeReleasedBlocks();
  // Frees every block, locked ones included, and empties every slot. -> the slot count.
  int FreeAll();
  // 1 when any slot is locked.
  int AnyLocked() const;

  // The payload of a slot (null outside the cache); valid while the slot is locked.
  void* Payload(int slot) const;
  int SlotCount() const { return GetCount(); }
  int UsedSlots() const { return usedSlots_; }
  int FixedCount() const { return fixedCount_; }
  int InBatch() const { return batchMode_; }
  int QueuedRequests() const { return static_cast<int>(requests_.size()); }
  // Slot state, for owners and tests (0 outside the cache).
  int LockCount(int slot) const;
  int SlotId(int slot) const;
  int IsValid(int slot) const;
  // 0 while locked; from 1 upwards while released or empty.
  int64_t Age(int slot) const;

  void SetUserData(void* userData) { userData_ = userData; }
  void* UserData() const { return userData_; }

 private:
  struct TRequest {
    int32_t id;
    uint16_t* out;
  };
  struct TLoaded {
    void* payload;
    int32_t id;
  };

  TBlockSlot& At(int slot) const { return *static_cast<TBlockSlot*>(GetItem(slot)); }
  bool Inside(int slot) const { return slot >= 0 && slot < GetCount(); }
  void SetAge(TBlockSlot& slot, int64_t age) { slot.ageStamp = ageClock_ - age; }
  void MakeEmpty(TBlockSlot& slot, int id);
  void ReleasePayload(void* payload);
  int FreeSlot(int slot);
  int Load(int slot, int id);
  void Lock(int slot, int id);
  // Adds a group of empty slots. -> the first new slot, or -1.
  int Grow();
  // The slot that holds a valid block of the id without loading, or -1.
  int FindHeld(int id) const;
  void Serve(const TRequest& request, int slot);
  // Loads the fixed ids first .. last that no slot holds, a loader call per run of them, and
  // leaves them released. -> the number loaded.
  int LoadFixedRuns(int first, int last, TBlockRangeLoad loader);
  void RunFixed(const std::vector<TRequest>& requests, size_t from, size_t to, TBlockRangeLoad loader);
  void RunDynamic(const std::vector<TRequest>& requests, size_t from, size_t to,
                  TBlockRangeLoad loader, int& cursor);
  int NextEmptySlot(int& cursor);

  TBlockLoad load_;
  int growStep_;
  int usedSlots_;
  int freeWithFree_;
  TBlockFree free_;
  std::vector<TRequest> requests_;
  TBlockBatchDone batchDone_ = nullptr;
  int fixedCount_;
  void* userData_ = nullptr;
  int batchMode_ = 0;
  int64_t ageClock_ = 0;
};
