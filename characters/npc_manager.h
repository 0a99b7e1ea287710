// CNpcManager: every character and every character class of the world: the NPC list read at
// loading (npc_list.cpp), the tick of every character on the machine that owns the world and
// of those in view on a client, their drawing, and the questions others ask about them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "characters/npc.h"
#include "characters/npc_class.h"
#include "characters/npc_proximity_grid.h"

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CCellManager;
class CLocationList;
class TUniversalInventory;
class CWeaponManager;
class CSpriteEngine;
class CSpriteSorter;
class CEffectProcessor;
class CCharacterSpriteSet;

class CNpcManager {
 public:
  static constexpr int kGrowth = 16;
  static constexpr int kNoLink = -1;

  CNpcManager(CImageManager* images, CCubeManager* cubes, CAnimationManager* animations,
              CCellManager* cells, CLocationList* locations, TUniversalInventory** inventories);
  ~CNpcManager();
  CNpcManager(const CNpcManager&) = delete;
  CNpcManager& operator=(const CNpcManager&) = delete;

  // --- The table
  // Makes a character of the class (spawned: by an egg or a script, its inventory in the third
  // store). -> its NPC number.
  int AddNpc(const char* name, int classIndex, int loading, int spawned, CCharacterSpriteSet* spriteSet);
  // -> the new first free slot.
  int RemoveNpc(int slot);
  void RemoveDeadSpawned();
  // The character of that number, null for a free slot or a number outside the table.
  CNpc* GetNpc(int number) const;
  int GetCount() const { return static_cast<int>(npcs_.size()); }
  int GetFirstFree() const { return firstFree_; }
  int FindNpcByName(const char* name) const;
  int FindNpcByInventory(int inventoryId, const TUniversalInventory* store) const;
  int FindAdjacentEnemy(int npc) const;
  int GetAttackerCount(int npc) const;
  void SetAttackerCount(int npc, int count);
  // The characters that mark no cells (the parties'), as the last update found them.
  const std::vector<int>& PartyCharacters() const { return party_; }
  void RefreshPartyCharacters();

  // --- The NPC list and the classes (npc_list.cpp)
  // "Loading npc data": the list read inside one animation batch, then every character's cubes.
  int LoadNpcData();
  int ReadNpcList();
  // A class block from the open file (its lines up to "end class"). -> its class index.
  int AddClass(FILE* file, const char* name);
  int FindClass(const char* name) const;
  CNpcClass* GetClass(int index) const;
  int GetClassCount() const { return static_cast<int>(classes_.size()); }
  CCharacterSpriteSet* LoadSpriteSet(const char* baseName);
  int GetSpriteSetCount() const { return spriteSetCount_; }
  // The world editor's rewrites of one line of the list (a character's sleeping place or
  // kitchen, its class's shoot positions), through "npclist.tmp". -> 1 when rewritten.
  int SaveSleepLine(int npc);
  int SaveKitchenLine(int npc);
  int SaveShootPositions(int npc);
  void RebuildAllCubes();

  // --- Ticks and drawing
  void Update(int windowX, int windowY);
  void UpdateInView(int windowX, int windowY, int viewX, int viewY);
  void Draw(CSpriteSorter* sorter, CSpriteEngine* engine, CEffectProcessor* effects);
  void PrepareFrames();
  void DrawOutlines(CSpriteEngine* engine);
  // Every character's cube placed against a new window origin.
  void PlaceCubes(int windowX, int windowY);

  // --- Questions
  int CanSeeWithin(int x1, int y1, int x2, int y2, const CNpc* npc) const;
  void ReportTheft(int x, int y, int slot, int thief);
  // Applies the snapshot file's records to the characters, slot by slot.
  void LoadNpcStates(const char* fileName);
  int NewAreaMemory();

  void SetWeaponManager(CWeaponManager* weapons);
  CWeaponManager* GetWeaponManager() const { return weapons_; }
  CCellManager* GetCellManager() const { return cells_; }
  CLocationList* GetLocations() const { return locations_; }
  TUniversalInventory* GetStore(int index) const;
  CNpcProximityGrid& GetProximityGrid() { return grid_; }
  // The map window's origin given to the last update (cubes are placed against it).
  int GetWindowX() const { return windowX_; }
  int GetWindowY() const { return windowY_; }
  // The number of object types default objects must stay below (from the object manager).
  void SetObjectTypeCount(int count) { objectTypes_ = count; }

  // The top-left of the view on the world plane, set by the player controller.
  int viewX = 0;
  int viewY = 0;
  // Characters run only once the game has started.
  int enabled = 0;
  // A live cube picked for inspection (debug), -1 none.
  int pickedCube = -1;

 private:
  TNpcLinks Links(int spawned) const;
  int EditorRewrite(int npc, int kind);

  CImageManager* images_;
  CCubeManager* cubes_;
  CAnimationManager* animations_;
  CCellManager* cells_;
  CLocationList* locations_;
  TUniversalInventory** stores_;
  CWeaponManager* weapons_ = nullptr;
  std::vector<std::unique_ptr<CNpc>> npcs_;
  std::vector<int32_t> attackers_;
  int firstFree_ = -1;
  std::vector<std::unique_ptr<CNpcClass>> classes_;
  std::vector<std::unique_ptr<CCharacterSpriteSet>> spriteSets_;
  int spriteSetCount_ = 0;
  CNpcProximityGrid grid_;
  int windowX_ = 0;
  int windowY_ = 0;
  std::vector<int> party_;
  int objectTypes_ = -1;
};

// The game's characters, made by the loading sequence (null until then).
extern CNpcManager* gNpcManager;
