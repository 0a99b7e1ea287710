// CTrap and CTrapManager: the traps of the world, small state machines read from "traps.dat"
// that world objects name by their trap attribute: a trap's frame is its state, and setting a
// frame runs the actions of that frame (doors locked and unlocked, other traps toggled, broken
// or run for a random time, a user moved to a location); shooters fire while their frame
// stands, ticked by their objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMap;
class CNpc;
class CWeaponManager;
class CLocationList;
class CPlayerController;
class CTrapManager;

enum TTrapFlag : int32_t { kTrapLever = 0x1, kTrapShooter = 0x2, kTrapBroken = 0x4 };

enum TTrapActionKind : int32_t {
  kTrapDoor = 0,
  kTrapToggle = 1,
  kTrapShoot = 2,
  kTrapTeleport = 3,
  kTrapRandomToggle = 4,
  kTrapLoopTrack = 5,
  kTrapBreak = 6
};

// An action, run when its trap is set to its frame.
struct TTrapAction {
  int32_t frame = 0;
  int32_t kind = kTrapDoor;
  // Door: the key; toggle, random toggle and break: the trap; teleport: the location; loop
  // track: the track.
  int32_t number = 0;
  int32_t unlock = 0;  // door: 1 unlock, 0 lock
  // Shoot: the angle in degrees, the damage and weapon (not used), the reload (the line's
  // speed) and the ticks left of it.
  int16_t angle = 0;
  int16_t damage = 0;
  uint8_t reload = 0;
  int8_t reloadCountdown = 0;
  int16_t weapon = 0;
  // Random toggle: the run's ticks lie between these.
  int16_t minimum = 0;
  int16_t maximum = 0;
};

class CTrap {
 public:
  static constexpr float kShotSpeed = 32.0f;
  // Toggles that set off further toggles go at most this deep (two traps that toggle each
  // other would otherwise never end), and one trigger runs at most this many toggles in all
  // (a frame of several toggles of itself would otherwise branch without end inside the depth).
  static constexpr int kMaxToggleDepth = 16;
  static constexpr int kMaxToggles = 1024;

  explicit CTrap(CTrapManager* manager = nullptr);

  // Sets the frame and runs the frame's actions (a broken trap takes the frame only).
  void Trigger(int newFrame, CNpc* user);
  // The frame a toggle moves the trap to, turning at both ends (0, 1, ..., n - 1, n - 2, ...
  // 0, 1 ...); a trap of fewer than 2 frames stays at 0.
  int Toggled();
  // Once a tick, from the object that carries it, with the point (renderer space) on top of
  // the object's cube: the random run, then the shooters of the current frame.
  void Tick(int x, int y, int z, int objectIndex);

  bool IsBroken() const { return (flags & kTrapBroken) != 0; }
  void AddAction(const TTrapAction& action) { actions.push_back(action); }

  int32_t flags = 0;
  int32_t frame = 0;
  int32_t frameCount = 0;
  int32_t step = 1;
  int32_t countdown = 0;
  std::vector<TTrapAction> actions;

 private:
  // What a trigger's chain of toggles may still run, and whether its ends were logged.
  struct TToggleBudget {
    int left = kMaxToggles;
    bool tooDeep = false;
    bool spent = false;
  };
  // A link of the chain: how deep it is, and its trigger's budget.
  struct TToggleChain {
    int depth = 0;
    TToggleBudget* budget = nullptr;
  };
  void Run(int newFrame, CNpc* user, TToggleChain chain);
  void RunAction(const TTrapAction& action, CNpc* user, TToggleChain chain);
  void RunChain(int newFrame, CNpc* user);

  CTrapManager* manager_;
};

class CTrapManager {
 public:
  static constexpr int kGrowth = 16;
  // "trap #" names traps 0 to this; others are passed over.
  static constexpr int kMaxTrap = 4095;
  static constexpr int kLineSize = 1024;

  // Reads the traps file, "traps.dat" (none when it is missing).
  CTrapManager(CMap* map, CWeaponManager* weapons, CLocationList* locations, CPlayerController* player,
               const char* fileName = "traps.dat");
  // Reads one line of "traps.dat": every template that matches it runs.
  void ReadTrapsFile(const std::string& line);
  // Reads every line of the file. -> 0 when it cannot be opened.
  int ReadFile(const char* name);
  // -> 1 when the trap exists and was triggered at the frame.
  int TriggerTrap(int number, int frame);

  // The trap of that number, null when there is none.
  CTrap* GetTrap(int number) const {
    return number >= 0 && number < static_cast<int>(traps.size()) ? traps[number].get() : nullptr;
  }
  int GetCount() const { return static_cast<int>(traps.size()); }
  CMap* GetMap() const { return map_; }
  CWeaponManager* GetWeapons() const { return weapons_; }
  CLocationList* GetLocations() const { return locations_; }
  CPlayerController* GetPlayer() const { return player_; }

  // The traps, index = trap number.
  std::vector<std::unique_ptr<CTrap>> traps;

 private:
  CTrap* Current() const { return GetTrap(currentTrap_); }
  void AddToCurrent(TTrapAction action);

  CMap* map_;
  CWeaponManager* weapons_;
  CLocationList* locations_;
  CPlayerController* player_;
  // The reader's state: the trap and the frame its lines act on.
  int currentTrap_ = 0;
  int currentFrame_ = 0;
};

// The game's traps, made by the loading sequence (null until then).
extern CTrapManager* gTraps;
