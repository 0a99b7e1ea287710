// TAreaMemoryTable and TAreaMemory: what a group of characters remembers of the places its
// members have searched, each rectangle for a while; a character's group is the index of its
// group's memory in the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One remembered rectangle (pixels, both ends inside).
struct TAreaEntry {
  int32_t kind = 0;        // kAreaSearched; only that kind is tested
  int32_t countdown = 0;   // ticks left, -1 for ever
  int32_t flags = 0;       // kAreaFree
  int32_t xFrom = 0, xTo = 0;
  int32_t yFrom = 0, yTo = 0;
};
static_assert(sizeof(TAreaEntry) == 28);

constexpr int32_t kAreaSearched = 1;
constexpr int32_t kAreaFree = 0x1;

class TAreaMemory {
 public:
  static constexpr int kGrowth = 16;

  // Copies the entry into the first free entry from the hint on (the memory grows by 16 free
  // entries when there is none). -> the stored entry, marked in use.
  TAreaEntry* Add(const TAreaEntry& entry);
  // Counts every entry in use down; one at 0 or below becomes free.
  void Tick();
  // -> 1 when an entry in use of the searched kind holds the point.
  int Contains(int x, int y) const;

  int GetCount() const { return static_cast<int>(entries_.size()); }
  const TAreaEntry& GetEntry(int i) const { return entries_[static_cast<size_t>(i)]; }

 private:
  std::vector<TAreaEntry> entries_;
  int hint_ = 0;
};

class TAreaMemoryTable {
 public:
  static constexpr int kGrowth = 16;
  // The groups a script may name (code 38); beyond them nothing is remembered.
  static constexpr int kMaxGroup = 1023;

  TAreaMemoryTable();
  // A new, empty memory in the first empty slot from the hint on (16 empty slots more when
  // there is none). -> its index.
  int NewMemory();
  // Ages every memory by one tick (once per game frame's logic tick).
  void TickAll();
  // The memory of that index, null for an empty slot or an index outside the table.
  TAreaMemory* GetMemory(int index) const;
  // The memory of a character's group: a group a script named past the table, or in an empty
  // slot, gets an empty memory (the table grows up to it). Null for no group (negative) and
  // for a group above kMaxGroup (logged).
  TAreaMemory* MemoryOfGroup(int group);
  void RemoveMemory(int index);
  int GetCount() const { return static_cast<int>(slots_.size()); }

 private:
  std::vector<std::unique_ptr<TAreaMemory>> slots_;
  int hint_ = 0;
};

// The game's area memories, made by the loading sequence (null until then).
extern TAreaMemoryTable* gAreaMemories;
