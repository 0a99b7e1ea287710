// CTrapManager: the traps of the world (a stand-in until traps are built).
#pragma once

class CMap;
class CWeaponManager;
class CLocationList;
class CPlayerController;

class CTrapManager {
 public:
  CTrapManager(CMap* map, CWeaponManager* weapons, CLocationList* locations, CPlayerController* player);
};

// The game's traps, made by the loading sequence (null until then).
extern CTrapManager* gTraps;
