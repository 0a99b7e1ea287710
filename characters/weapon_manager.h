// CWeaponManager: the weapons in use, shots and strikes (a stand-in until weapons are built).
#pragma once

class CNpcManager;
class CAnimationManager;
class CCellManager;
class TPathObjectList;
class CObjectManager;
class CCubeManager;
class CNpc;

class CWeaponManager {
 public:
  CWeaponManager(CNpcManager* npcs, CAnimationManager* animations, CCellManager* cells,
                 TPathObjectList* paths, CObjectManager* objects, CCubeManager* cubes);
  // The map window's origin, copied in every tick.
  void SetMapOrigin(int x, int y);
  void Update();
  // Fires the character's weapon at the point and height.
  void FireFromNpc(CNpc* npc, int x, int y, int height);
};

// The game's weapon manager, made by the loading sequence (null until then).
extern CWeaponManager* gWeaponManager;
