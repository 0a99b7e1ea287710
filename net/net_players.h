// CNetPlayers: the server's list of players (a stand-in until network players are built: it
// keeps each player's network id, which the message queues route by).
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

class CNetPlayers {
 public:
  CNetPlayers(CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
              CSpriteSorter* sorter, CObjectManager* objects, CNetQueue* inQueue,
              CNetQueue* outQueue, CNpcManager* npcs, CAnimationManager* animations,
              CEggManager* eggs);
  // Appends a player; returns its index.
  int AddPlayer(CParty* party, uint32_t playerId);
  void CheckEggs();

  int GetCount() const { return static_cast<int>(ids_.size()); }
  // The network id of the player at that index (0 for the local player and outside the list).
  uint32_t GetPlayerId(int index) const;
  // The index of the player with that network id, or -1. The local player has none.
  int IndexOfPlayerId(uint32_t playerId) const;

 private:
  std::vector<uint32_t> ids_;
};

// The players list, made by the game start (null until then).
extern CNetPlayers* gPlayers;
