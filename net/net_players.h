// CNetPlayers: the server's list of players (a stand-in until network players are built).
#pragma once

#include <cstdint>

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
              CSpriteSorter* sorter, CObjectManager* objects, CNetQueue* inQueue, CNetQueue* outQueue,
              CNpcManager* npcs, CAnimationManager* animations, CEggManager* eggs);
  void AddPlayer(CParty* party, uint32_t playerId);
  void CheckEggs();
};

// The players list, made by the game start (null until then).
extern CNetPlayers* gPlayers;
