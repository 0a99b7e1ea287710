// CProjectileManager: the flying projectiles (a stand-in until projectiles are built).
#pragma once

class TPathObjectList;
class CObjectManager;
class CCubeManager;
class CCellManager;
class CNpcManager;

class CProjectileManager {
 public:
  CProjectileManager(TPathObjectList* paths, CObjectManager* objects, CCubeManager* cubes,
                     CCellManager* cells, CNpcManager* npcs);
  // The map window's origin, copied in every tick.
  void SetMapOrigin(int x, int y);
  void Tick();
  void Update();
};

// The game's projectiles, made by the loading sequence (null until then).
extern CProjectileManager* gProjectileManager;
