// The weapon manager: launching shots of characters, traps and points on straight paths, the
// hit test in the walk-grid cell under a shot, and the tick that ages shots and hurts the hit.
#include "characters/weapon_manager.h"

#include <cmath>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "effects/motion_path.h"
#include "effects/path_object_list.h"
#include "render/debug_draw.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"

// Shots are launched as path objects on straight lines, and each is followed by a slot in a table.
// The Fire methods work out a start, an aim and an alignment to spare, and Register ties a new
// path object to a slot. Update then runs once a tick: it ages each used slot, asks HitTest what
// lies under the shot, and on a hit deals damage and ends the shot. Slots are reused through a
// hint, so a slot number means a given shot only while that shot flies. Positions are kept in
// renderer space and turned back into map pixels for the hit test.
CWeaponManager* gWeaponManager = nullptr;

namespace {

constexpr int kFlightDistance = 1024;  // a shot of speed v flies 1024 / v ticks
constexpr int kTrapFlightTime = 1000;
constexpr float kTrapClimb = 8.0f;
constexpr int kShotDirections = 9;
constexpr int kShotFrameMode = 4;
constexpr int kCharacterShotDrawDelay = 2;
constexpr int kHitSoundKey = 1;

// The velocity from S to T in the plane of X and Z at the speed: toward T, along X when the
// points are the same.
void AimedVelocity(float sx, float sz, float tx, float tz, float speed, float* vx, float* vz) {
  const float dx = tx - sx, dz = tz - sz;
  const float d = std::sqrt(dz * dz + dx * dx);
  // Rounding can push the quotient just past 1 or -1, where acos gives NaN, so it is clamped. acos
  // covers only 0 to pi, which loses the sign of Z; the last line restores it. From (0,0) to
  // (30,-40) at speed 60, d is 50 and the cosine 0.6, giving vx 36 and vz 48, turned to -48.
  const float theta = d > 0 ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, dx / d))) : 0.0f;
  *vx = speed * std::cos(theta);
  *vz = speed * std::sin(theta);
  if (tz < sz) *vz = -*vz;
}

// The lifetime must equal the flight time given to Register: Update only drops an expired slot and
// leaves the path object to end by this lifetime.
TPathObjectSetup ShotSetup(int lifetime, bool cubes) {
  TPathObjectSetup setup;
  setup.animation = CWeaponManager::kShotAnimation;
  setup.list = CWeaponManager::kShotList;
  setup.frameMode = kShotFrameMode;
  setup.switch88 = 1;
  setup.drawFlags = 0;
  setup.lifetime = lifetime;
  setup.cube1 = cubes ? 1 : -1;
  setup.cube2 = cubes ? 1 : -1;
  setup.directions = kShotDirections;
  setup.spriteKind = 1;
  return setup;
}

}  // namespace

CWeaponManager::CWeaponManager(CNpcManager* npcs, CAnimationManager* animations, CCellManager* cells,
                               TPathObjectList* paths, CObjectManager* objects, CCubeManager* cubes)
    : npcs_(npcs), animations_(animations), cells_(cells), paths_(paths), objects_(objects), cubes_(cubes) {
  RecordCall("CWeaponManager");
}

void CWeaponManager::SetMapOrigin(int x, int y) {
  RecordCall("CWeaponManager::SetMapOrigin(%d,%d)", x, y);
  windowX_ = x;
  windowY_ = y;
}

// --- Slots

int CWeaponManager::TakeSlot() {
  int slot = hint_;
  if (slot >= 0) {
    // The hint is the lowest free slot, or -1 when none is free, so the search for the next one
    // can start just above it. With slots 1 and 3 free and hint 1, this takes 1 and leaves the
    // hint at 3.
    hint_ = -1;
    for (int i = slot + 1; i < GetSlotCount(); ++i)
      if (slots_[static_cast<size_t>(i)].free) {
        hint_ = i;
        break;
      }
  } else {
    slot = GetSlotCount();
    slots_.emplace_back();
  }
  slots_[static_cast<size_t>(slot)].free = 0;
  return slot;
}

void CWeaponManager::FreeSlot(int slot) {
  slots_[static_cast<size_t>(slot)].free = 1;
  // Lowering the hint keeps it at the lowest free slot; without this, slots below it would not be
  // found again.
  if (hint_ < 0 || slot < hint_) hint_ = slot;
}

// --- Launching

void CWeaponManager::ShotStart(const CNpc* shooter, float* x, float* y, float* z) {
  // Both offsets depend on the shooter's current action and direction, so the start must be taken
  // at the moment of firing.
  const int d = shooter->Direction().AnimationIndex();
  const TAnimationSlot& slot = shooter->slots[shooter->action];
  int mx = shooter->x + slot.cubeOffsetX[d] + slot.shootPositions[d].x;
  int my = shooter->y + slot.cubeOffsetY[d] + slot.shootPositions[d].y;
  int height = kShotHeight;
  MapToSpace(mx, my, height);
  *x = static_cast<float>(mx);
  *y = static_cast<float>(my);
  *z = static_cast<float>(height);
}

int CWeaponManager::Register(CPathObject* object, const TPathWords& words, int flightTime, const TPathObjectSetup& setup,
                             int shooter, int alignment, bool fromNpc) {
  // The slot is taken before any reference into the table is made, since growing the vector can
  // move its elements.
  const int slot = TakeSlot();
  auto* path = new CLinearPath;
  path->Init(words);
  object->Init(path, setup);
  if (fromNpc) {
    object->ShowCube();
    object->SetDrawDelay(kCharacterShotDrawDelay);
  }
  TProjectileSlot& s = slots_[static_cast<size_t>(slot)];
  s.pathObject = AddPathObject(paths_, object);
  // A negative slot means the list did not take the object, so it is deleted here.
  if (s.pathObject < 0) delete object;
  s.flightTime = flightTime;
  s.shooter = shooter;
  s.alignment = alignment;
  return slot;
}

void CWeaponManager::Launch(float sx, float sy, float sz, float tx, float tz, int speed, const CNpc* shooter,
                            int alignment, bool cubes, bool fromNpc) {
  float vx = 0, vz = 0;
  AimedVelocity(sx, sz, tx, tz, static_cast<float>(speed), &vx, &vz);
  // Integer division, so the speed must not be zero: 60 gives 17 ticks, 48 gives 21 and 16 gives
  // 64. The Y velocity below is 0, so the shot keeps its starting Y whatever the target's is.
  const int flightTime = kFlightDistance / speed;
  Register(new CAnimPathObject, CLinearPath::Words(sx, sy, sz, vx, 0, vz), flightTime, ShotSetup(flightTime, cubes),
           shooter ? shooter->GetNumber() : -1, alignment, fromNpc);
}

void CWeaponManager::FireAtNpc(const CNpc* shooter, const CNpc* target) {
  // Both pointers are checked before the log line because it reads both numbers.
  if (!shooter || !target) return;
  RecordCall("CWeaponManager::FireAtNpc(%d,%d)", shooter->GetNumber(), target->GetNumber());
  float sx, sy, sz;
  ShotStart(shooter, &sx, &sy, &sz);
  int tx = target->FootX(), ty = target->FootY(), tz = kShotHeight;
  MapToSpace(tx, ty, tz);
  Launch(sx, sy, sz, static_cast<float>(tx), static_cast<float>(tz), kAtNpcSpeed, shooter, shooter->stats.alignment,
         true, true);
}

void CWeaponManager::FireFromNpc(const CNpc* shooter, int x, int y, int height) {
  RecordCall("CWeaponManager::FireFromNpc(%d,%d,%d,%d)", shooter ? shooter->GetNumber() : -1, x, y, height);
  if (!shooter) return;
  float sx, sy, sz;
  ShotStart(shooter, &sx, &sy, &sz);
  int tx = x, ty = y, tz = height;
  MapToSpace(tx, ty, tz);
  Launch(sx, sy, sz, static_cast<float>(tx), static_cast<float>(tz), kFromNpcSpeed, shooter, shooter->stats.alignment,
         true, true);
}

void CWeaponManager::FireFromTrap(int x, int y, int z, float speed, int angle, int) {
  // The path object first: the start is the point less its first frame's hot spot (and its
  // cube's anchor, 0 here).
  auto* object = new CAnimPathObject;
  int hx = 0, hy = 0;
  object->GetFrameOffset(&hx, &hy, 0);
  // The angle turns in the X-Z plane: at speed 10, angle 0 gives velocity (10, 0) and angle 90
  // about (0, 10). Unlike the other shots, this one also has a Y velocity.
  const float a = static_cast<float>(angle) * static_cast<float>(M_PI) / 180.0f;
  const TPathWords words = CLinearPath::Words(static_cast<float>(x - hx), static_cast<float>(y - hy),
                                              static_cast<float>(z), speed * std::cos(a), kTrapClimb, speed * std::sin(a));
  Register(object, words, kTrapFlightTime, ShotSetup(kTrapFlightTime, true), -1, kTrapAlignment, false);
}

void CWeaponManager::FireBetweenPoints(int sx, int sy, int sz, int tx, int, int tz) {
  Launch(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz), static_cast<float>(tx),
         static_cast<float>(tz), kBetweenPointsSpeed, nullptr, -1, false, false);
}

// --- Flight

int CWeaponManager::HitTest(int slot) const {
  const TProjectileSlot& s = slots_[static_cast<size_t>(slot)];
  float px = 0, py = 0, pz = 0;
  GetPathObjectPosition(paths_, s.pathObject, &px, &py, &pz);
  int x = static_cast<int>(px), y = static_cast<int>(py), height = static_cast<int>(pz);
  SpaceToMap(x, y, height);
  const TCell* cell = cells_ ? cells_->CellOfPixel(x, y) : nullptr;
  if (!cell) return kNoHit;
  // Characters are looked for only in a busy cell. The flag that stops sight counts only when the
  // cell is not busy.
  if (!(cell->flags & kCellBusy)) return (cell->flags & kCellNoLook) ? kBlocked : kNoHit;
  for (int i = 0; npcs_ && i < npcs_->GetCount(); ++i) {
    const CNpc* npc = npcs_->GetNpc(i);
    // The alignment was copied at launch, so a character is compared with what the shooter's was
    // then, not with what it is now.
    if (!npc || (npc->flags & kNpcDead) || npc->stats.alignment == s.alignment) continue;
    if (cells_->CellOfPixel(npc->FootX(), npc->FootY()) != cell) continue;
    // The shooter normally drops out by alignment above; it gets here only if its alignment has
    // changed since the launch, and the search then ends without a hit.
    return i == s.shooter ? kNoHit : i;
  }
  return kNoHit;
}

void CWeaponManager::Update() {
  RecordCall("CWeaponManager::Update");
  for (int i = 0; i < GetSlotCount(); ++i) {
    TProjectileSlot& s = slots_[static_cast<size_t>(i)];
    if (s.free) continue;
    // The time is counted down before the hit test, so a shot launched with 17 ticks is tested on
    // 16 of them and expires on the last.
    if (--s.flightTime <= 0) {
      FreeSlot(i);  // the path object ends by its own lifetime
      continue;
    }
    const int hit = HitTest(i);
    if (hit == kNoHit) continue;
    // A character's index is zero or more, so kBlocked skips the damage and only ends the shot
    // below.
    if (hit >= 0) {
      CNpc* victim = npcs_->GetNpc(hit);
      int sx = victim->FootX(), sy = victim->FootY(), sz = victim->z;
      MapToSpace(sx, sy, sz);
      if (gSoundManager) gSoundManager->PlayGeneralSound(0, kHitSoundKey, sx, sy, sz, 1);
      victim->TakeDamage(npcs_->GetNpc(s.shooter), kShotDamage);
    }
    RemovePathObject(paths_, s.pathObject);
    FreeSlot(i);
  }
}
