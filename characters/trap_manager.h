// CTrapManager: the traps of the world (a stand-in until traps are built).
#pragma once

#include <memory>
#include <vector>

class CMap;
class CWeaponManager;
class CLocationList;
class CPlayerController;

// One trap: its current frame (the trap's state).
class CTrap {
 public:
  // Runs the trap's timer once a tick at the point (renderer space) on top of the cube of
  // the object that carries it.
  void Tick(int x, int y, int z, int objectIndex);

  int frame = 0;
};

class CTrapManager {
 public:
  CTrapManager(CMap* map, CWeaponManager* weapons, CLocationList* locations, CPlayerController* player);
  // The trap of that number, null when there is none.
  CTrap* GetTrap(int number) const {
    return number >= 0 && number < static_cast<int>(traps.size()) ? traps[number].get() : nullptr;
  }

  // The traps, index = trap number (none until traps are read).
  std::vector<std::unique_ptr<CTrap>> traps;
};

// The game's traps, made by the loading sequence (null until then).
extern CTrapManager* gTraps;
