// TBlockCache: locking, ageing, reuse, freeing and batch loading of cached blocks.
#include "core/block_cache.h"

#include <algorithm>
#include <cstdlib>

#include "core/message_box.h"

namespace {

// Hands out loaded blocks by slot number and counts the locks on each slot. AllocBlock locks a
// slot that already holds the id or loads the block into the unlocked slot of greatest age,
// growing the list when every shared slot is locked; DeAllocBlock drops a lock and, on the last
// one, starts the slot's ageing. In a batch, requests for blocks not held are queued, then sorted
// and loaded in runs of neighbouring ids by RunBatch. Slots live in the base list's raw memory, so
// a growth can move them and slot references must be fetched again afterwards.
int Clamp(int n, int low, int high) { return std::min(std::max(n, low), high); }

}  // namespace

TBlockCache::TBlockCache(int initialSlots, int growStep, int freeWithFree, TBlockLoad load,
                         TBlockFree free, int fixedCount)
    : TArrayList(Clamp(initialSlots, 0, kMaxSlots), sizeof(TBlockSlot), 1),
      load_(load),
      growStep_(growStep > 0 ? growStep : 1),
      usedSlots_(0),
      freeWithFree_(freeWithFree),
      free_(free),
      fixedCount_(Clamp(fixedCount, 0, kMaxSlots)) {
  // Each fixed id needs its own slot, so the list is extended to hold them; if that fails, the
  // fixed count drops to the slots that exist.
  if (GetCount() < fixedCount_ && !SetCount(fixedCount_)) fixedCount_ = GetCount();
  for (int s = 0; s < GetCount(); ++s) MakeEmpty(At(s), s < fixedCount_ ? s : 0);
  usedSlots_ = fixedCount_;
}

// Runs before the base class frees the slot memory, so the slots can still be read here. Locked
// blocks are released too.
TBlockCache::~TBlockCache() {
  for (int s = 0; s < GetCount(); ++s) {
    TBlockSlot& slot = At(s);
    if (slot.valid) ReleasePayload(slot.payload);
  }
}

// Overwrites the slot without releasing its payload; a caller that empties a slot in use must take
// the payload out first.
void TBlockCache::MakeEmpty(TBlockSlot& slot, int id) {
  slot.lockCount = 0;
  slot.id = id;
  SetAge(slot, 1);
  slot.payload = nullptr;
  slot.valid = 0;
}

// The callback runs before std::free because it may need to read the payload. A valid slot whose
// loader stored nothing passes null, so the callback must accept null.
void TBlockCache::ReleasePayload(void* payload) {
  if (free_) free_(payload, userData_);
  if (freeWithFree_) std::free(payload);
}

int TBlockCache::FreeSlot(int s) {
  TBlockSlot& slot = At(s);
  if (slot.lockCount > 0) return 0;
  SetAge(slot, kFreedAge);
  if (slot.valid) {
    // The slot is emptied before the release, so a callback that looks at the cache no longer
    // finds the block there.
    slot.valid = 0;
    void* payload = slot.payload;
    slot.payload = nullptr;
    ReleasePayload(payload);
  }
  return 1;
}

int TBlockCache::Grow() {
  int first = GetCount();
  // At 65530 slots a step of 16 is cut to 5, which keeps 0xFFFF free to mean no slot.
  int step = std::min(growStep_, kMaxSlots - first);
  if (step <= 0 || !SetCount(first + step)) return -1;
  for (int s = first; s < GetCount(); ++s) MakeEmpty(At(s), 0);
  return first;
}

// A first lock expects the slot to hold its block already, since the payload is not touched. The
// age stamp can stay stale: Age reports 0 for locked slots and the last release stamps anew.
void TBlockCache::Lock(int s, int id) {
  TBlockSlot& slot = At(s);
  if (slot.lockCount > 0) {
    ++slot.lockCount;
    return;
  }
  slot.lockCount = 1;
  slot.id = id;
  slot.valid = 1;
}

int TBlockCache::Load(int s, int id) {
  if (At(s).valid) FreeSlot(s);
  TBlockSlot& slot = At(s);
  slot.lockCount = 1;
  slot.id = id;
  slot.valid = 1;
  // Cleared first, so a loader that stores nothing leaves null and not a stale pointer.
  slot.payload = nullptr;
  if (load_) load_(id, &At(s).payload, userData_);
  return s;
}

// The id must not be negative, as a fixed id is used directly as a slot number. Both branches test
// valid because a freed slot keeps its old id.
int TBlockCache::FindHeld(int id) const {
  if (id < fixedCount_) return At(id).valid ? id : -1;
  for (int s = fixedCount_; s < GetCount(); ++s) {
    const TBlockSlot& slot = At(s);
    if (slot.valid && slot.id == id) return s;
  }
  return -1;
}

int TBlockCache::AllocBlock(int id) {
  if (id < 0) return -1;
  if (id < fixedCount_) {
    if (At(id).valid) {
      Lock(id, id);
      return id;
    }
    return Load(id, id);
  }
  int oldest = -1;
  for (int s = fixedCount_; s < GetCount(); ++s) {
    const TBlockSlot& slot = At(s);
    if (slot.valid && slot.id == id) {
      Lock(s, id);
      return s;
    }
    // The smallest stamp means the greatest age. With the clock at 10, a slot released at stamp 7
    // has age 3, while one just freed has stamp -9999989 and wins. On a tie the lower slot number
    // is kept.
    if (slot.lockCount == 0 && (oldest < 0 || slot.ageStamp < At(oldest).ageStamp)) oldest = s;
  }
  if (oldest < 0) oldest = Grow();
  if (oldest < 0) return -1;
  // A high-water mark: it does not fall when blocks are freed.
  usedSlots_ = std::max(usedSlots_, oldest + 1);
  return Load(oldest, id);
}

int TBlockCache::DeAllocBlock(int s, int freeNow) {
  if (!Inside(s)) {
    NoticeBox("Out of bounds in DeAllocBlock()");
    return -1;
  }
  TBlockSlot& slot = At(s);
  if (slot.lockCount <= 0) {
    NoticeBox("Forbidden call to DeAllocBlock()");
    return -2;
  }
  if (--slot.lockCount > 0) return slot.lockCount;
  SetAge(slot, 1);
  // FreeSlot refuses locked slots, so this must follow the decrement; it also replaces the age
  // just set with kFreedAge.
  if (freeNow) FreeSlot(s);
  ++ageClock_;  // every unlocked slot, this one included, ages by one
  return 0;
}

int TBlockCache::BeginBatch(int capacity, TBlockBatchDone callback) {
  batchDone_ = callback;
  if (batchMode_) return 0;
  requests_.clear();
  // The capacity is only a reservation; more requests than this can be queued.
  requests_.reserve(static_cast<size_t>(Clamp(capacity, 0, kMaxSlots)));
  batchMode_ = 1;
  return 1;
}

void TBlockCache::Serve(const TRequest& request, int s) {
  if (request.out) *request.out = static_cast<uint16_t>(s);
  if (batchDone_) batchDone_(s, userData_, request.id);
}

int TBlockCache::QueueAllocBlock(uint16_t* out, int id) {
  if (!batchMode_ || id < 0) {
    if (out) *out = kNoSlot;
    return -1;
  }
  int s = FindHeld(id);
  if (s >= 0) {
    Lock(s, id);
    Serve(TRequest{id, out}, s);
    return s;
  }
  // The out pointer is kept until RunBatch writes through it, so its target must live that long.
  requests_.push_back(TRequest{id, out});
  return -1;
}

int TBlockCache::RunBatch(TBlockRangeLoad loader) {
  if (!batchMode_) return 0;
  std::vector<TRequest> requests;
  // The queue is taken over and batch mode ended before anything is served, so callbacks can start
  // a new batch without disturbing this list.
  requests.swap(requests_);
  batchMode_ = 0;
  // Sorting makes duplicates and neighbours adjacent; being stable, it serves requests for the
  // same id in the order they were queued.
  std::stable_sort(requests.begin(), requests.end(),
                   [](const TRequest& a, const TRequest& b) { return a.id < b.id; });
  int cursor = fixedCount_;
  size_t from = 0;
  while (from < requests.size()) {
    // A run: each id equals the one before or follows it; fixed and other ids load apart.
    size_t to = from + 1;
    bool fixed = requests[from].id < fixedCount_;
    // Sorted ids 3, 4, 4, 5, 9 with 4 fixed ids give the runs 3, then 4 4 5, then 9.
    while (to < requests.size() && requests[to].id - requests[to - 1].id <= 1 &&
           (requests[to].id < fixedCount_) == fixed)
      ++to;
    if (fixed)
      RunFixed(requests, from, to, loader);
    else
      RunDynamic(requests, from, to, loader, cursor);
    from = to;
  }
  return 1;
}

// Fixed ids load straight into their own slots; slots that hold their block already (loaded
// since the request was queued) are only locked.
void TBlockCache::RunFixed(const std::vector<TRequest>& requests, size_t from, size_t to,
                           TBlockRangeLoad loader) {
  LoadFixedRuns(requests[from].id, requests[to - 1].id, loader);
  for (size_t r = from; r < to; ++r) {
    Lock(requests[r].id, requests[r].id);
    Serve(requests[r], requests[r].id);
  }
}

// Takes empty slots and leaves released blocks cached, growing when none is left. The cursor is
// shared by all runs of a batch, so slots already passed are not searched again.
int TBlockCache::NextEmptySlot(int& cursor) {
  for (; cursor < GetCount(); ++cursor) {
    const TBlockSlot& slot = At(cursor);
    if (slot.lockCount == 0 && !slot.valid) return cursor++;
  }
  int first = Grow();
  if (first < 0) return -1;
  cursor = first + 1;
  return first;
}

// Other ids load into a temporary array and then take the next empty slots.
void TBlockCache::RunDynamic(const std::vector<TRequest>& requests, size_t from, size_t to,
                             TBlockRangeLoad loader, int& cursor) {
  int first = requests[from].id;
  int last = requests[to - 1].id;
  // One entry per id, not per request: requests for 7, 7, 8 and 9 need 3 entries, and id 8 lands
  // in entry 1.
  std::vector<TLoaded> loaded(static_cast<size_t>(last - first + 1), TLoaded{nullptr, 0});
  for (size_t k = 0; k < loaded.size(); ++k) loaded[k].id = first + static_cast<int>(k);
  // Blocks that no slot took (a loader stopped part-way) are released on the way out.
  struct TLeftovers {
    TBlockCache* cache;
    std::vector<TLoaded>& loaded;
    ~TLeftovers() {
      for (TLoaded& block : loaded)
        if (block.payload) cache->ReleasePayload(block.payload);
    }
  } leftovers{this, loaded};
  if (loader) loader(first, last, sizeof(TLoaded), reinterpret_cast<uint8_t*>(&loaded[0].payload), userData_);
  int s = -1;
  for (size_t r = from; r < to; ++r) {
    int id = requests[r].id;
    // A repeated id shares the slot of the request before it, provided that one got a slot.
    if (r > from && id == requests[r - 1].id && s >= 0) {
      Lock(s, id);
      Serve(requests[r], s);
      continue;
    }
    // A block loaded since its request was queued (a plain lock in the batch) is only
    // locked again, so every holder shares its one slot; the copy just read is released.
    s = FindHeld(id);
    if (s >= 0) {
      Lock(s, id);
      Serve(requests[r], s);
      continue;
    }
    s = NextEmptySlot(cursor);
    if (s < 0) {  // no slot can be made: the request stays unserved, its block is released
      if (requests[r].out) *requests[r].out = kNoSlot;
      continue;
    }
    // Fetched only now, as NextEmptySlot may have grown the list and moved the slots.
    TBlockSlot& slot = At(s);
    slot.payload = loaded[id - first].payload;
    // Ownership passes to the slot; without this the leftovers destructor would release a payload
    // still in use.
    loaded[id - first].payload = nullptr;
    slot.lockCount = 1;
    slot.id = id;
    slot.valid = 1;
    usedSlots_ = std::max(usedSlots_, s + 1);
    Serve(requests[r], s);
  }
}

// A locked slot always holds its block, so the slots without one are the unlocked empty ones.
int TBlockCache::LoadFixedRuns(int first, int last, TBlockRangeLoad loader) {
  int loadedCount = 0;
  for (int id = first; id <= last;) {
    if (At(id).valid) {
      ++id;
      continue;
    }
    int end = id;
    while (end < last && !At(end + 1).valid) ++end;
    // Valid before the loader runs, so whatever it stores is owned even if it stops part-way;
    // released until requests lock them.
    for (int k = id; k <= end; ++k) {
      At(k).payload = nullptr;
      At(k).valid = 1;
      SetAge(At(k), 1);
    }
    if (loader)
      loader(id, end, sizeof(TBlockSlot), reinterpret_cast<uint8_t*>(&At(id).payload), userData_);
    loadedCount += end - id + 1;
    id = end + 1;
  }
  return loadedCount;
}

int TBlockCache::PreloadFixedBlocks(int first, int last, TBlockRangeLoad loader) {
  // The range is clipped to the fixed ids; with none, last becomes -1 and the result is 0.
  return LoadFixedRuns(std::max(first, 0), std::min(last, fixedCount_ - 1), loader);
}

int TBlockCache::FreeReleasedBlocks() {
  for (int s = 0; s < GetCount(); ++s) {
    if (At(s).lockCount == 0 && At(s).valid) FreeSlot(s);
  }
  return GetCount();
}

int TBlockCache::FreeAll() {
  for (int s = 0; s < GetCount(); ++s) {
    TBlockSlot& slot = At(s);
    // Read before MakeEmpty clears it. Lock counts are dropped as well, so a former holder that
    // releases its emptied slot gets -2 from DeAllocBlock.
    void* payload = slot.valid ? slot.payload : nullptr;
    bool wasValid = slot.valid;
    MakeEmpty(slot, slot.id);
    if (wasValid) ReleasePayload(payload);
  }
  return GetCount();
}

int TBlockCache::AnyLocked() const {
  for (int s = 0; s < GetCount(); ++s) {
    if (At(s).lockCount > 0) return 1;
  }
  return 0;
}

// The range test comes first because At checks its index by assertion alone.
void* TBlockCache::Payload(int s) const { return Inside(s) ? At(s).payload : nullptr; }

int TBlockCache::LockCount(int s) const { return Inside(s) ? At(s).lockCount : 0; }

int TBlockCache::SlotId(int s) const { return Inside(s) ? At(s).id : 0; }

int TBlockCache::IsValid(int s) const { return Inside(s) ? At(s).valid : 0; }

int64_t TBlockCache::Age(int s) const {
  if (!Inside(s) || At(s).lockCount > 0) return 0;
  // A slot last released at clock 10 has stamp 9; that release moves the clock to 11, so its age
  // reads 2 and grows by one with each later last release.
  return ageClock_ - At(s).ageStamp;
}
