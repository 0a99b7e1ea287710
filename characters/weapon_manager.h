// CWeaponManager: the arrows and bolts in flight: shots of characters that fight from afar, of
// trap shooters and of the frame without input's shooting test, each a path object on a
// straight path followed in a table of slots; every tick a shot ages and hits the first
// character of another alignment in the walk-grid cell under it for 7 points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CNpcManager;
class CAnimationManager;
class CCellManager;
class TPathObjectList;
class CObjectManager;
class CCubeManager;
class CNpc;
class CPathObject;
struct TPathObjectSetup;
struct TPathWords;

// One shot's slot.
struct TProjectileSlot {
  int32_t free = 1;
  int32_t pathObject = -1;  // its slot in the path-object list
  int32_t flightTime = 0;   // ticks left
  int32_t shooter = -1;     // -1 none (traps)
  int32_t alignment = -1;   // characters of this alignment are not hit
};

class CWeaponManager {
 public:
  static constexpr int kShotAnimation = 17;
  static constexpr int kShotList = 1;
  static constexpr int kShotDamage = 7;
  static constexpr int kTrapAlignment = 255;
  static constexpr int kAtNpcSpeed = 60;
  static constexpr int kFromNpcSpeed = 48;
  static constexpr int kBetweenPointsSpeed = 16;
  static constexpr int kShotHeight = 64;
  // HitTest's answers besides a character.
  static constexpr int kNoHit = -1;
  static constexpr int kBlocked = -2;

  CWeaponManager(CNpcManager* npcs, CAnimationManager* animations, CCellManager* cells,
                 TPathObjectList* paths, CObjectManager* objects, CCubeManager* cubes);
  // The map window's origin, copied in every tick.
  void SetMapOrigin(int x, int y);

  // A character's shot at a character's foot point.
  void FireAtNpc(const CNpc* shooter, const CNpc* target);
  // A character's shot at a map point and height.
  void FireFromNpc(const CNpc* shooter, int x, int y, int height);
  // A trap's shot from a point of renderer space at the speed and angle (degrees, 0 along +X).
  void FireFromTrap(int x, int y, int z, float speed, int angle, int objectIndex);
  // A shot between two points of renderer space that spares nobody.
  void FireBetweenPoints(int sx, int sy, int sz, int tx, int ty, int tz);

  // Every shot in flight one tick on.
  void Update();
  // -> the character the shot hits, kNoHit, or kBlocked for a cell that stops sight.
  int HitTest(int slot) const;

  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  const TProjectileSlot& GetSlot(int i) const { return slots_[static_cast<size_t>(i)]; }
  int GetHint() const { return hint_; }

 private:
  int TakeSlot();
  void FreeSlot(int slot);
  // A flight from S to T (renderer space) at the speed; the shooter's or the trap's.
  void Launch(float sx, float sy, float sz, float tx, float tz, int speed, const CNpc* shooter, int alignment,
              bool cubes, bool fromNpc);
  // Where a character's shot leaves it (renderer space).
  static void ShotStart(const CNpc* shooter, float* x, float* y, float* z);
  // Puts the object on a straight path of the words into a new slot. -> the slot.
  int Register(CPathObject* object, const TPathWords& words, int flightTime, const TPathObjectSetup& setup, int shooter,
               int alignment, bool fromNpc);

  CNpcManager* npcs_;
  CAnimationManager* animations_;
  CCellManager* cells_;
  TPathObjectList* paths_;
  CObjectManager* objects_;
  CCubeManager* cubes_;
  std::vector<TProjectileSlot> slots_;
  int hint_ = -1;
  int windowX_ = 0;
  int windowY_ = 0;
};

// The game's weapon manager, made by the loading sequence (null until then).
extern CWeaponManager* gWeaponManager;
