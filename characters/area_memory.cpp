// The area memories of the groups: rectangles added with a countdown, aged once a tick, and
// asked whether they hold a point.
#include "characters/area_memory.h"

#include "core/call_log.h"
#include "core/debug_log.h"

// Keeps a list of rectangles for each group and answers whether a point lies in one. The table
// owns the memories through unique pointers, and MemoryOfGroup makes one the first time a group
// asks for it. Add fills an entry, TickAll counts the entries of every memory down, and Contains
// looks only at those not yet freed. Entries are flagged free, not erased, so a memory's vector
// does not shrink.
TAreaMemoryTable* gAreaMemories = nullptr;

TAreaEntry* TAreaMemory::Add(const TAreaEntry& entry) {
  int at = -1;
  for (int i = hint_; i < GetCount(); ++i)
    if (entries_[static_cast<size_t>(i)].flags & kAreaFree) {
      at = i;
      break;
    }
  if (at < 0) {
    // Freed entries before the hint are not looked at: the memory grows instead.
    at = GetCount();
    TAreaEntry free;
    free.flags = kAreaFree;
    // The index was taken before this resize, so it is the first new entry: an empty memory gets
    // 16 free entries, entry 0 is filled and the hint becomes 1.
    entries_.resize(entries_.size() + kGrowth, free);
  }
  hint_ = at + 1;
  TAreaEntry& stored = entries_[static_cast<size_t>(at)];
  stored = entry;
  stored.flags &= ~kAreaFree;
  // The pointer leads into the vector, so a later Add that grows the memory invalidates it.
  return &stored;
}

void TAreaMemory::Tick() {
  for (TAreaEntry& entry : entries_) {
    if ((entry.flags & kAreaFree) || entry.countdown == -1) continue;
    // A countdown of 2 goes to 1, then to 0, and the third tick frees the entry; at 0 it still
    // counts for Contains.
    if (entry.countdown <= 0)
      entry.flags |= kAreaFree;
    else
      --entry.countdown;
  }
}

int TAreaMemory::Contains(int x, int y) const {
  for (const TAreaEntry& entry : entries_)
    if (!(entry.flags & kAreaFree) && entry.kind == kAreaSearched && entry.xFrom <= x && x <= entry.xTo &&
        entry.yFrom <= y && y <= entry.yTo)
      return 1;
  return 0;
}

TAreaMemoryTable::TAreaMemoryTable() { RecordCall("TAreaMemoryTable"); }

int TAreaMemoryTable::NewMemory() {
  int at = -1;
  for (int i = hint_; i < GetCount(); ++i)
    if (!slots_[static_cast<size_t>(i)]) {
      at = i;
      break;
    }
  if (at < 0) {
    at = GetCount();
    slots_.resize(slots_.size() + kGrowth);
  }
  slots_[static_cast<size_t>(at)] = std::make_unique<TAreaMemory>();
  hint_ = at + 1;
  return at;
}

void TAreaMemoryTable::TickAll() {
  RecordCall("TAreaMemoryTable::TickAll");
  for (const auto& memory : slots_)
    if (memory) memory->Tick();
}

TAreaMemory* TAreaMemoryTable::GetMemory(int index) const {
  return index >= 0 && index < GetCount() ? slots_[static_cast<size_t>(index)].get() : nullptr;
}

TAreaMemory* TAreaMemoryTable::MemoryOfGroup(int group) {
  if (group < 0) return nullptr;
  if (group > kMaxGroup) {
    DebugLog("Group %d has no area memory: nothing remembered", group);
    return nullptr;
  }
  // Growing moves only the unique pointers, so memories handed out earlier keep their addresses.
  // Group 20 in a table of 16 makes 21 slots, with 16 to 19 left empty.
  if (group >= GetCount()) slots_.resize(static_cast<size_t>(group) + 1);
  auto& slot = slots_[static_cast<size_t>(group)];
  if (!slot) slot = std::make_unique<TAreaMemory>();
  return slot.get();
}

void TAreaMemoryTable::RemoveMemory(int index) {
  if (index < 0 || index >= GetCount()) return;
  slots_[static_cast<size_t>(index)].reset();
}
