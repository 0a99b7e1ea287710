// CNetPlayers: the server's list of players (a stand-in until network players are built: it
// keeps each player's network id, which the message queues route by); NpcSnapshot, the state
// of a character as the server tells it (message 25 and the records of "predict.tmp"), and the
// routines that take, apply and compare snapshots.
#pragma once

#include <cstdint>
#include <vector>

class CMap;
class CSpriteEngine;
class CImageManager;
class CCubeManager;
class CSpriteSorter;
class CObjectManager;
class CNetQueue;
class CNpcManager;
class CAnimationManager;
class CEggManager;
class CParty;
class CNpc;

// A character's state, 28 bytes as stored and sent, little-endian.
struct NpcSnapshot {
  static constexpr int kBytes = 28;
  int16_t npc = 0;
  int32_t stamp = 0;  // the clock's total ticks when taken
  int32_t x = 0;
  int32_t y = 0;
  int16_t z = 0;
  uint8_t action = 0;
  uint8_t frame = 0;
  uint8_t direction = 0;
  uint8_t stepsLeft = 0;
  uint32_t flags = 0;

  void Encode(uint8_t* bytes) const;  // the two gaps written as zero
  static NpcSnapshot Decode(const uint8_t* bytes);
  // A snapshot the game can apply: an action below 14, a direction byte, a position on the
  // world plane (x 0-32767, y 0-65535, z 0-1023).
  bool IsValid() const;
};

void TakeNpcSnapshot(const CNpc* npc, NpcSnapshot* out);
// Puts the character into the snapshot's state (its action through the action setter, its
// current picture taken again).
void ApplyNpcSnapshot(CNpc* npc, const NpcSnapshot& snapshot);
// 1 when the character's x lies within x1 - 256 .. x2 and its y within y1 - 256 .. y2 (bounds
// included, either order).
int NpcInRectangle(const CNpc* npc, int x1, int y1, int x2, int y2);
// 1 when the character still is as the snapshot says, its steps counted down since.
int NpcSnapshotMatches(const CNpc* npc, const NpcSnapshot& snapshot);

class CNetPlayers {
 public:
  CNetPlayers(CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
              CSpriteSorter* sorter, CObjectManager* objects, CNetQueue* inQueue,
              CNetQueue* outQueue, CNpcManager* npcs, CAnimationManager* animations,
              CEggManager* eggs);
  // Appends a player; returns its index.
  int AddPlayer(CParty* party, uint32_t playerId);
  void CheckEggs();
  // A character was added to the NPC table (the stand-in counts them).
  void AddNpc();
  int GetNpcCount() const { return npcCount_; }

  int GetCount() const { return static_cast<int>(ids_.size()); }
  // The network id of the player at that index (0 for the local player and outside the list).
  uint32_t GetPlayerId(int index) const;
  // The index of the player with that network id, or -1. The local player has none.
  int IndexOfPlayerId(uint32_t playerId) const;

 private:
  std::vector<uint32_t> ids_;
  int npcCount_ = 0;
};

// The players list, made by the game start (null until then).
extern CNetPlayers* gPlayers;
