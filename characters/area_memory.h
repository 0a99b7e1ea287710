// TAreaMemoryTable: what the characters remember of places (a stand-in until area memory is
// built).
#pragma once

class TAreaMemoryTable {
 public:
  TAreaMemoryTable();
  // Ages every memory by one tick.
  void TickAll();
};

// The game's area memories, made by the loading sequence (null until then).
extern TAreaMemoryTable* gAreaMemories;
