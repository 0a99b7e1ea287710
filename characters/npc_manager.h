// CNpcManager: every character of the world and their per-tick update (a stand-in until the
// character manager is built).
#pragma once

#include <map>
#include <memory>

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CCellManager;
class CLocationList;
class TUniversalInventory;
class CWeaponManager;
class CSpriteEngine;
class CNpc;

class CNpcManager {
 public:
  CNpcManager(CImageManager* images, CCubeManager* cubes, CAnimationManager* animations,
              CCellManager* cells, CLocationList* locations, TUniversalInventory** inventories);
  ~CNpcManager();

  void Update(int mapX, int mapY);
  void LoadNpcData();
  void DrawOutlines(CSpriteEngine* engine);
  void SaveShootPositions(CNpc* npc);
  // Opens the multiplayer client's prediction file for reading.
  void OpenPredictFile(const char* name);
  void SetWeaponManager(CWeaponManager* weapons) { weapons_ = weapons; }
  CWeaponManager* GetWeaponManager() const { return weapons_; }
  // The character of that number (null for a negative number).
  CNpc* GetNpc(int number);

  // Characters move on ticks only while it is set.
  int running = 0;

 private:
  CWeaponManager* weapons_ = nullptr;
  std::map<int, std::unique_ptr<CNpc>> npcs_;
};

// The game's characters, made by the loading sequence (null until then).
extern CNpcManager* gNpcManager;
