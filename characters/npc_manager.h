// CNpcManager: every character of the world and their per-tick update (a stand-in until the
// character manager is built).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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
  // Character classes by name: the stand-in knows the classes added to it.
  int AddClass(const char* name);
  // The class of that name (ignoring case), -1 none.
  int FindClass(const char* name) const;
  // Adds a character of the class (spawned: made by an egg or a script) -> its number.
  int AddNpc(const char* name, int classIndex, int loading, int spawned, void* spriteSet);
  // A new area memory: the group of the characters of one hatch.
  int NewAreaMemory();

  // Characters move on ticks only while it is set.
  int running = 0;

 private:
  CWeaponManager* weapons_ = nullptr;
  std::map<int, std::unique_ptr<CNpc>> npcs_;
  std::vector<std::string> classes_;
  int areaMemories_ = 0;
};

// The game's characters, made by the loading sequence (null until then).
extern CNpcManager* gNpcManager;
