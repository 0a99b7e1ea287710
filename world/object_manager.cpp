// The object manager: the type table, the attribute file with its free list, and the live
// objects of the map's loaded window with their cubes, falls, traps and animations.
#include "world/object_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "characters/trap_manager.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"

// The free functions at the end forward to this manager and do nothing while it is null.
CObjectManager* gObjectManager = nullptr;

namespace {

constexpr const char* kSemanticsFile = "objects.000";
constexpr const char* kFreeListFile = "extfree.000";
constexpr int kSoundUseAnimation = 4;
// Added to an object's record number to form the owner key of its sounds.
constexpr int kOwnerKeyBase = 1000;

// The attributes that survive a transformation: trap, chest, property.
constexpr int kKeptAttributes[] = {kAttrTrap, kAttrChest, kAttrProperty};

bool Has(const TObjectSemantics& s, int attribute) { return (s.mask >> attribute & 1u) != 0; }

// Gives the pattern that marks a record as unused; ClearRecord writes it and IsFreeSemantics
// recognises it.
TObjectSemantics FreePattern() {
  TObjectSemantics free;
  MakeFreeSemantics(free);
  return free;
}

}  // namespace

// ReadTypes needs images_ for the number of object pictures, so the members must be set before it
// runs.
CObjectManager::CObjectManager(const char* typeFile, CImageManager* images, CCubeManager* cubes,
                               CAnimationManager* animations)
    : typeFile_(typeFile ? typeFile : ""), images_(images), cubes_(cubes), animations_(animations) {
  RecordCall("CObjectManager(%s)", typeFile_.c_str());
  ReadTypes();
  // The vector's size is capacity, not the number of objects; count_ says how many entries at its
  // front are live.
  objects_.resize(kInitialCapacity);
  OpenSemantics(kSemanticsFile);
  LoadFreeList(kFreeListFile);
}

CObjectManager::~CObjectManager() = default;

// ---------------------------------------------------------------------------------------
// Types

void CObjectManager::ReadTypes() {
  // The type table must have at least one entry for each object picture, so the picture count is
  // taken first. Without an image manager it is 0 and the file alone decides the size.
  const int pictures = images_ ? std::max(images_->GetPictureCount(kObjectPictureList), 0) : 0;
  std::vector<uint8_t> bytes;
  if (!plat::FileExists(typeFile_)) {
    // One default record per object picture.
    bytes.resize(static_cast<size_t>(pictures) * kObjectTypeBytes);
    for (int i = 0; i < pictures; ++i) {
      TObjectType type = MakeDefaultObjectType(i);
      EncodeObjectType(type, bytes.data() + static_cast<size_t>(i) * kObjectTypeBytes);
    }
    plat::WriteWholeFile(typeFile_, bytes.data(), bytes.size());
  }
  // A file generated just above is read back too, so both cases pass through the same decoding and
  // checks.
  if (!plat::ReadWholeFile(typeFile_, bytes)) ErrorBox("Can't open %s", typeFile_.c_str());
  if (bytes.size() % kObjectTypeBytes != 0)
    ErrorBox("Can't read %s: %zu bytes is not a whole number of %d-byte object types",
             typeFile_.c_str(), bytes.size(), kObjectTypeBytes);
  const int stored = static_cast<int>(bytes.size() / kObjectTypeBytes);
  types_.resize(std::max(stored, pictures));
  for (int i = 0; i < stored; ++i) {
    DecodeObjectType(bytes.data() + static_cast<size_t>(i) * kObjectTypeBytes, &types_[i]);
    AdoptObjectType(types_[i], i);
    // A default record whose values would not fit is refused here, before any object copies it.
    ObjectSemanticsSize(types_[i].semantics.mask);
  }
  // Pictures added since the file was written get default types. With 50 stored types and 53
  // pictures, types 50 to 52 are made here and the file is rewritten with 53. Surplus stored types
  // are kept.
  for (int i = stored; i < pictures; ++i) types_[i] = MakeDefaultObjectType(i);
  if (stored < pictures) SaveTypes();
}

// Null for a number outside the table; callers use this as their test for a valid type.
const TObjectType* CObjectManager::GetType(int type) const {
  return type >= 0 && type < GetTypeCount() ? &types_[type] : nullptr;
}

TObjectType* CObjectManager::GetType(int type) {
  return type >= 0 && type < GetTypeCount() ? &types_[type] : nullptr;
}

// Rewrites the whole table at once, with a type's number being its position in the file.
void CObjectManager::SaveTypes() {
  std::vector<uint8_t> bytes(types_.size() * kObjectTypeBytes);
  for (size_t i = 0; i < types_.size(); ++i)
    EncodeObjectType(types_[i], bytes.data() + i * kObjectTypeBytes);
  if (!plat::WriteWholeFile(typeFile_, bytes.data(), bytes.size()))
    ErrorBox("Error writing %s", typeFile_.c_str());
}

// ---------------------------------------------------------------------------------------
// Live objects

int CObjectManager::OriginX() const { return map_ ? map_->GetWindowX() : 0; }
int CObjectManager::OriginY() const { return map_ ? map_->GetWindowY() : 0; }

// Live objects store positions relative to the loaded window's origin, so world coordinates need
// that origin added. Without a map the origin is 0.
int CObjectManager::WorldX(const TObject& object) const { return OriginX() + object.x; }
int CObjectManager::WorldY(const TObject& object) const { return OriginY() + object.y; }

// Takes world pixels and compares them with the window, whose size is counted in cells of 64
// pixels. Without a map nothing is inside.
bool CObjectManager::InWindow(int x, int y) const {
  if (!map_) return false;
  const int ox = OriginX(), oy = OriginY();
  return x >= ox && x <= ox + map_->GetWindowWidth() * 64 && y >= oy &&
         y <= oy + map_->GetWindowHeight() * 64;
}

// Entries beyond count_ are spare storage and give null. The pointer is good only until NewObject
// enlarges the list or DeleteObject shifts it.
TObject* CObjectManager::GetObject(int index) {
  return index >= 0 && index < count_ ? &objects_[index] : nullptr;
}

// Takes the next spare entry at the end of the list. The object starts without record, animation
// or picture, at position 0; the caller fills those in. Null is returned only for an unknown type.
TObject* CObjectManager::NewObject(int type) {
  const TObjectType* kind = GetType(type);
  if (!kind) {
    DebugLog("No object type %d (the table has %d): no object made", type, GetTypeCount());
    return nullptr;
  }
  if (count_ >= static_cast<int>(objects_.size())) {
    DebugLog(
        "Object list size has changed !!! Pointers which existed are now potentially void !!!");
    // Resizing may move the whole array, so an object pointer held across a NewObject call can
    // become invalid.
    objects_.resize(objects_.size() + growthStep_);
  }
  TObject& object = objects_[count_];
  // The entry may still hold a deleted object's leftovers. Zero would be a valid slot number, so
  // the slots and the record are set to their "none" values explicitly below.
  std::memset(&object, 0, sizeof object);
  object.cube = cubes_ ? cubes_->NewCube(type, kCubeList) : -1;
  if (TLiveCube* cube = cubes_ ? cubes_->GetCube(object.cube) : nullptr) {
    // The first matching flag wins: a type with both the back-wall and the floor flag gets mode 2.
    // With none of the three, the mode NewCube left stays.
    if (kind->drawFlags & kTypeDrawBackWall)
      cube->cube.wallMode = 2;
    else if (kind->drawFlags & kTypeDrawLeftWall)
      cube->cube.wallMode = 0;
    else if (kind->drawFlags & kTypeDrawFloor)
      cube->cube.wallMode = 1;
  }
  object.semantics = kind->semantics;
  object.type = type;
  object.index = static_cast<uint32_t>(count_);
  object.animationSlot = -1;
  object.pictureSlot = -1;
  object.record = kNoRecord;
  ++count_;
  return &object;
}

// Gives back the cube, the picture lock and the animation lock, but leaves the attribute record
// alone. Each handle is reset to -1, so releasing the same object twice does nothing the second
// time.
void CObjectManager::ReleaseObject(TObject& object) {
  if (cubes_ && object.cube >= 0) cubes_->FreeCube(object.cube);
  object.cube = -1;
  if (object.pictureSlot != -1 && images_)
    images_->UnlockPicture(kObjectPictureList, object.pictureSlot, 0);
  object.pictureSlot = -1;
  LockAnimation(&object, kNoAnimation);
}

// Ignores a pointer that is not into the live part of the list. Neither the map entry nor the
// attribute record is touched; callers see to the map themselves.
void CObjectManager::DeleteObject(TObject* object) {
  if (!object || object < objects_.data() || object >= objects_.data() + count_) return;
  const int at = static_cast<int>(object - objects_.data());
  // The handles must be released before the copy overwrites them.
  ReleaseObject(*object);
  // Closes the gap and keeps the order. Deleting index 2 of 5 moves 3 and 4 to 2 and 3, so
  // pointers and indices to later objects now name their successors. The handles move along with
  // the entries, and the leftover last entry is not released, since its copy owns them.
  std::copy(objects_.begin() + at + 1, objects_.begin() + count_, objects_.begin() + at);
  --count_;
  for (int i = at; i < count_; ++i) objects_[i].index = static_cast<uint32_t>(i);
}

// Empties the list but keeps its storage. Attributes are not saved here.
void CObjectManager::ReleaseAll() {
  for (int i = 0; i < count_; ++i) ReleaseObject(objects_[i]);
  count_ = 0;
}

// Lets go of the object's present animation before trying the new one, so after a failure the
// object has none. Asking for kNoAnimation is therefore the way to release, and counts as success.
bool CObjectManager::LockAnimation(TObject* object, int animation) {
  if (!object) return false;
  if (object->animationSlot != -1 && animations_) {
    // The frames' pictures are found through the descriptor, so they are unlocked while the
    // animation itself is still locked.
    animations_->UnlockFramePictures(
        animations_->GetAnimation(kAnimationList, object->animationSlot), 0);
    anim_unlock(animations_, object->animationSlot, kAnimationList, 0);
  }
  object->animationSlot = -1;
  object->frame = 0;
  if (animation == kNoAnimation) return true;
  if (!animations_ || animation < 0 || animation >= animations_->GetAnimationCount(kAnimationList))
    return false;
  const int slot = anim_lock(animations_, animation, kAnimationList, 1);
  if (slot < 0) return false;
  object->animationSlot = static_cast<int16_t>(slot);
  return true;
}

// Brings the cube to the object's position and height. Called again whenever either may have
// changed, since nothing else moves the cube along.
void CObjectManager::PlaceCube(TObject* object) {
  TLiveCube* live = object && cubes_ ? cubes_->GetCube(object->cube) : nullptr;
  if (!live) return;
  TCube& cube = live->cube;
  // Half the box's depth is added to x and taken from y. For an object at (100, 200) with a cube
  // at (10, 30) and depth 20, the placement is (120, 220).
  live->placedX = static_cast<int16_t>(object->x + cube.x + cube.depth / 2);
  live->placedY = static_cast<int16_t>(object->y + cube.y - cube.depth / 2);
  live->placedZ = object->z;
  // The cube's z serves as its base height from here on; SetFrameCube takes care to preserve it.
  cube.z = object->z;
  cube.flags &= static_cast<uint8_t>(~kCubeNotPlaced);
  const TObjectType* kind = GetType(object->type);
  if (!kind || !(kind->flags & kTypeNoLookThrough)) cube.flags |= kCubeLookThrough;
}

// Takes world pixels and returns the live index. The result -1 means either that nothing was made
// or that the object lies outside the window and went to the map only.
int CObjectManager::CreateObject(int type, int x, int y, int z, uint32_t mask,
                                 const uint8_t* bytes) {
  const TObjectType* kind = GetType(type);
  if (!kind || !map_) {
    DebugLog("CreateObject: no object type %d or no map: nothing made", type);
    return -1;
  }
  ObjectSemanticsSize(mask);
  TObjectSemantics semantics{};
  semantics.mask = mask;
  if (bytes) std::memcpy(semantics.values, bytes, kSemanticsValueBytes);
  // Heights are limited to ten bits, the width of the height field that SetObjectHeightAt writes
  // into the shape word.
  z = std::clamp(z, 0, 1023);
  const int animation = kind->animation;
  if (InWindow(x, y)) {
    const int ox = OriginX(), oy = OriginY();
    TObject* object = NewObject(type);
    if (animation != kNoAnimation && !LockAnimation(object, animation))
      DebugLog("CreateObject: type %d has no animation %d", type, animation);
    object->x = object->drawnX = object->previousX = x - ox;
    // The height is added to y in the stored position. With y 500, z 40 and a window origin of
    // 320, the object's y is 220.
    object->y = object->drawnY = object->previousY = y + z - oy;
    object->z = object->targetZ = static_cast<int16_t>(z);
    object->state |= kObjectInWindow;
    // Objects made while no game is open carry this mark, and TransformObject passes it on.
    if (!gameOpen_) object->state |= kObjectNotSaved;
    object->semantics = semantics;
    PlaceCube(object);
    // The object must have a record by the time SaveObjectExternalInfo runs, since that does
    // nothing for kNoRecord, as NewObject leaves it; so the map write comes first.
    map_->WriteObject(1, ox, oy, object);
    SaveObjectExternalInfo(object);
    MarkChanged(object);
    return static_cast<int>(object->index);
  }
  // Outside the window the object lives only as a map entry with its record.
  TObject* temporary = NewObject(type);
  // Here the world position itself is passed to WriteObject as the origin, so the offsets are 0
  // and z. Origin plus offset gives (x, y + z), the same as for an object inside the window.
  temporary->x = 0;
  temporary->y = z;
  temporary->z = temporary->targetZ = static_cast<int16_t>(z);
  temporary->semantics = semantics;
  map_->WriteObject(1, x, y, temporary);
  SaveObjectExternalInfo(temporary);
  // The temporary is the last entry, so deleting it shifts no other object.
  DeleteObject(temporary);
  return -1;
}

// Matches by cell and slot, not by pixel: x 130 and x 190 are both in column 2. Only live objects
// are searched.
TObject* CObjectManager::FindObjectAt(int x, int y, int slot) {
  for (int i = 0; i < count_; ++i) {
    const TObject& object = objects_[i];
    if (object.slot == slot && WorldX(object) / 64 == x / 64 && WorldY(object) / 64 == y / 64)
      return &objects_[i];
  }
  return nullptr;
}

void CObjectManager::RemoveObjectAt(int x, int y, int slot) {
  if (TObject* object = FindObjectAt(x, y, slot)) {
    MarkChanged(object);
    // The map write reads the object, so it has to happen before DeleteObject puts another one in
    // its place.
    if (map_) map_->WriteObject(2, OriginX(), OriginY(), object);
    DeleteObject(object);
    return;
  }
  // An object that is not live exists only as a map entry. Its two words are fetched first because
  // WriteEntry wants them back with the removal.
  uint32_t position = 0, shape = 0;
  if (map_ && map_->GetObjectWords(x / 64, y / 64, slot, &position, &shape))
    map_->WriteEntry(2, x, y, position, shape, slot);
}

// Changes the height in two places: a live object begins to move towards it in Update, while its
// map entry gets the final height at once.
void CObjectManager::SetObjectHeightAt(int x, int y, int slot, int z) {
  z = std::clamp(z, 0, 1023);
  for (int i = 0; i < count_; ++i) {
    TObject& object = objects_[i];
    // Compares exact pixels, unlike FindObjectAt, which accepts any position in the cell.
    if (object.slot == slot && WorldX(object) == x && WorldY(object) == y) {
      object.targetZ = static_cast<int16_t>(z);
      object.fallSpeed = 1;
      object.fallAcceleration = 2;
      MarkChanged(&object);
      break;
    }
  }
  uint32_t position = 0, shape = 0;
  // The low ten bits of the shape word are the height and the rest must survive. Shape 0x12345
  // with z 100 becomes 0x12000 | 0x64 = 0x12064.
  if (map_ && map_->GetObjectWords(x / 64, y / 64, slot, &position, &shape))
    map_->WriteEntry(0, x, y, position, (shape & ~0x3FFu) | static_cast<uint32_t>(z), slot);
}

// The mark lasts until the next Update, which clears it before looking for new changes.
void CObjectManager::MarkChanged(TObject* object) {
  if (object) object->state |= kObjectChanged;
}

// Returns 1 only if the use animation was started. An object that already has the breakable
// attribute is refused; AdvanceAnimation plays objects with that attribute forward once and holds
// the last frame.
int CObjectManager::StartAnimation(TObject* object) {
  if (!object) return 0;
  // The attributes are refreshed from the file first, so the test below sees the recorded state.
  LoadObjectExternalInfo(object);
  const TObjectType* kind = GetType(object->type);
  if (!kind || Has(object->semantics, kAttrBreakable) || kind->useAnimation <= 0) return 0;
  if (!LockAnimation(object, kind->useAnimation)) {
    DebugLog("StartAnimation: type %d has no use animation %d", object->type, kind->useAnimation);
    return 0;
  }
  SetAttribute(object->semantics, kAttrBreakable, 0);
  MarkChanged(object);
  SaveObjectExternalInfo(object);
  if (gSoundManager)
    gSoundManager->PlayObjectSound(object->record + kOwnerKeyBase, object->type, kSoundUseAnimation,
                                   WorldX(*object), WorldY(*object), object->z);
  return 1;
}

// Replaces the object by one of another type that keeps its slot, record and place. The old
// pointer must not be used afterwards, only the returned one; an unknown type returns the object
// unchanged.
TObject* CObjectManager::TransformObject(TObject* object, int newType, int windowX, int windowY,
                                         int restamp) {
  if (!object) return nullptr;
  if (!GetType(newType)) {
    DebugLog("TransformObject: no object type %d: the object stays as it is", newType);
    return object;
  }
  // A copy is needed because DeleteObject moves the next object into this entry.
  const TObject old = *object;
  const int worldX = windowX + old.x, worldY = windowY + old.y;
  // The old stamp is removed with the old position, type and mask, before any of them change.
  if (restamp && gCellManager)
    gCellManager->UnstampObject(worldX, worldY, old.z, old.type, old.semantics.mask);
  // The box is copied while the cube still exists, as DeleteObject frees it. Without a cube it
  // stays all zero and does not affect the position.
  TCube oldCube{};
  if (const TLiveCube* live = cubes_ ? cubes_->GetCube(old.cube) : nullptr) oldCube = live->cube;

  DeleteObject(object);
  // The new object goes to the end of the list, so its index usually differs from the old one. The
  // type was checked above, so this cannot return null.
  TObject* made = NewObject(newType);
  const TObjectType* kind = GetType(newType);
  TCube newCube{};
  if (const TLiveCube* live = cubes_ ? cubes_->GetCube(made->cube) : nullptr) newCube = live->cube;
  made->slot = old.slot;
  made->record = old.record;
  // Moves the object so that its box stays where it was. With old x 100 and box offsets 12 and 20,
  // the new x is 92, and 92 + 20 equals 100 + 12.
  made->x = made->drawnX = made->previousX = old.x + oldCube.x - newCube.x;
  made->y = made->drawnY = made->previousY = old.y + oldCube.y - newCube.y;
  made->z = made->targetZ = old.z;
  made->state = static_cast<uint8_t>(old.state & (kObjectInWindow | kObjectNotSaved));
  if (kind->animation != kNoAnimation && !LockAnimation(made, kind->animation))
    DebugLog("TransformObject: type %d has no animation %d", newType, kind->animation);
  for (int attribute : kKeptAttributes)
    if (Has(old.semantics, attribute) && Has(made->semantics, attribute))
      SetAttribute(made->semantics, attribute, GetAttribute(old.semantics, attribute));
  PlaceCube(made);
  MarkChanged(made);
  // Without restamp the file and the cells are left as they were, and the caller has to bring them
  // up to date.
  if (restamp) {
    SaveObjectExternalInfo(made);
    if (gCellManager)
      gCellManager->StampObject(windowX + made->x, windowY + made->y, made->z, newType,
                                made->semantics.mask);
  }
  return made;
}

// Advances each live object by one step: first its fall, then its trap, then its animation. The
// trap goes before the animation because AdvanceAnimation may take its frame from the trap.
void CObjectManager::Update() {
  RecordCall("CObjectManager::Update");
  for (int i = 0; i < count_; ++i) {
    TObject& object = objects_[i];
    object.state &= static_cast<uint8_t>(~kObjectChanged);
    object.previousX = object.drawnX;
    object.previousY = object.drawnY;
    if (object.z != object.targetZ) object.state |= kObjectChanged;

    const int distance = std::abs(object.z - object.targetZ);
    // A step is taken only if it stays short of the target, so the object never overshoots. From
    // 10 to 0 with speed 1 and acceleration 2, the heights are 9, 6, 1 and then 0. The same code
    // moves objects upwards.
    if (object.fallSpeed < distance) {
      object.z = static_cast<int16_t>(
          object.z + (object.z < object.targetZ ? object.fallSpeed : -object.fallSpeed));
      object.fallSpeed = static_cast<uint8_t>(object.fallSpeed + object.fallAcceleration);
    } else {
      object.z = object.targetZ;
    }

    if (Has(object.semantics, kAttrTrap) && traps_) {
      if (CTrap* trap = traps_->GetTrap(GetAttribute(object.semantics, kAttrTrap))) {
        int x = 0, y = 0, height = 0;
        if (const TLiveCube* live = cubes_ ? cubes_->GetCube(object.cube) : nullptr) {
          const TCube& cube = live->cube;
          // The trap's point is derived from the placement that PlaceCube last stored, one unit
          // above the box's top. Without a cube it is the point 0, 0, 0.
          x = OriginX() + live->placedX + cube.length / 2 - cube.depth / 4;
          y = OriginY() + live->placedY + cube.depth / 4;
          height = cube.z + cube.height + 1;
        }
        // Converts the three values in place, so the order of building and converting them
        // matters.
        MapToSpace(x, y, height);
        trap->Tick(x, y, height, static_cast<int>(object.index));
      }
    }
    AdvanceAnimation(object);
  }
}

// Picks the next frame from the first rule that applies, so the order of the branches is their
// priority. Position, box and changed mark are touched only if the frame really changes.
void CObjectManager::AdvanceAnimation(TObject& object) {
  if (object.animationSlot == -1 || !animations_) return;
  const TAnimationDescriptor* animation =
      animations_->GetAnimation(kAnimationList, object.animationSlot);
  if (!animation || animation->frameCount <= 0) return;
  const int n = animation->frameCount;
  const int last = n - 1;
  // The stored frame may not fit this animation's length, so it is brought into range before use.
  const int before = std::clamp<int>(object.frame, 0, last);
  const TObjectSemantics& s = object.semantics;
  const TObjectType* kind = GetType(object.type);
  int frame = before;
  CTrap* trap = Has(s, kAttrTrap) && traps_ ? traps_->GetTrap(GetAttribute(s, kAttrTrap)) : nullptr;
  // At rest on frame 0, a twinkling object starts with a chance of 4 in 100 per update; from frame
  // 1 on the other rules carry it. The modulo keeps a one-frame animation at 0.
  if (frame == 0 && kind && (kind->flags & kTypeTwinkle)) {
    if (plat::Random() % 100 < 4) frame = 1 % n;
  } else if (Has(s, kAttrBreakable)) {
    frame = std::min(frame + 1, last);
  } else if (Has(s, kAttrDoor) || Has(s, kAttrChest)) {
    // A closed door or chest runs back to frame 0 and an open one forward to the last, so changing
    // the attribute midway simply reverses the movement.
    frame = Has(s, kAttrClosed) ? std::max(frame - 1, 0) : std::min(frame + 1, last);
  } else if (trap) {
    // The double modulo also brings negative frames into range: -1 with 4 frames gives 3.
    frame = ((trap->frame % n) + n) % n;
  } else if (Has(s, kAttrNoLoop)) {
    frame = std::min(frame + 1, last);
  } else {
    frame = (frame + 1) % n;
  }
  object.frame = static_cast<int16_t>(frame);
  if (frame == before) return;
  const TAnimationFrame& shown = animation->Frame(frame);
  // Offsets are added to the object's own position, not to the previous drawn one, so they do not
  // accumulate.
  object.drawnX = object.x + shown.LeftOffset();
  object.drawnY = object.y + shown.TopOffset();
  // Reads object.frame, so the new frame must be stored first.
  SetFrameCube(object);
  MarkChanged(&object);
}

// Gives the object's cube the box belonging to the picture of the current frame, so that its
// extent follows the animation.
void CObjectManager::SetFrameCube(TObject& object) {
  TLiveCube* live = cubes_ ? cubes_->GetCube(object.cube) : nullptr;
  const TAnimationDescriptor* animation =
      animations_ ? animations_->GetAnimation(kAnimationList, object.animationSlot) : nullptr;
  if (!live || !animation) return;
  const TCube* model =
      cubes_->GetTemplate(animation->pictureList, animation->Frame(object.frame).PictureId());
  if (!model) return;  // lists without templates leave the cube as it is
  // The frame's box in place of the template part; the placement (with the base height)
  // and the wall mode stay.
  const int16_t base = live->cube.z, wallMode = live->cube.wallMode;
  live->cube = *model;
  live->cube.z = base;
  live->cube.wallMode = wallMode;
  // This drops the look-through flag too; the next PlaceCube sets it again if the type allows it,
  // and recomputes the placement from the new box.
  live->cube.flags = kCubeUsed;
}

// ---------------------------------------------------------------------------------------
// The attribute file

void CObjectManager::OpenSemantics(const char* file) {
  semanticsFile_ = file;
  // Mode "rb+" opens only an existing file and keeps its contents, so a failure here leads to the
  // attempt to create one.
  semantics_.reset(plat::OpenFile(semanticsFile_, "rb+"));
  if (semantics_) return;
  // The empty file is written only if none exists; one that exists but cannot be opened is not
  // overwritten.
  if (!plat::FileExists(semanticsFile_) && plat::WriteWholeFile(semanticsFile_, "", 0))
    NoticeBox("Generated %s", semanticsFile_.c_str());
  semantics_.reset(plat::OpenFile(semanticsFile_, "rb+"));
  if (!semantics_) ErrorBox("Can't generate %s", semanticsFile_.c_str());
}

// Derived from the file's size on each call, so an appended record counts at once. An incomplete
// record at the end is not counted.
int CObjectManager::GetRecordCount() const {
  if (!semantics_) return 0;
  const long size = plat::FileSize(semantics_.get());
  return size > 0 ? static_cast<int>(size / kSemanticsBytes) : 0;
}

// Having no record is normal and refused silently; any other number outside the file is logged
// with the caller's name.
bool CObjectManager::CheckRecord(int record, const char* what) const {
  if (record == kNoRecord) return false;
  if (record >= 0 && record < GetRecordCount()) return true;
  DebugLog("%s: record %d is outside %s (%d records)", what, record, semanticsFile_.c_str(),
           GetRecordCount());
  return false;
}

bool CObjectManager::ReadRecord(int record, TObjectSemantics* semantics) {
  if (!CheckRecord(record, "ReadRecord")) return false;
  uint8_t bytes[kSemanticsBytes];
  // The seek is needed for more than the position: C requires one between a write and a read on a
  // stream opened for both.
  if (std::fseek(semantics_.get(), static_cast<long>(record) * kSemanticsBytes, SEEK_SET) != 0 ||
      std::fread(bytes, 1, sizeof bytes, semantics_.get()) != sizeof bytes) {
    DebugLog("ReadRecord: record %d of %s cannot be read", record, semanticsFile_.c_str());
    return false;
  }
  if (!DecodeSemantics(bytes, semantics)) ErrorBox("Ill defined object semantics");
  return true;
}

// A mask of 0 can mean an unreadable record as well as one without attributes.
uint32_t CObjectManager::ReadRecordMask(int record) {
  TObjectSemantics semantics;
  return ReadRecord(record, &semantics) ? semantics.mask : 0;
}

// Reads the whole file in one go, and the index into the result is the record number. An empty
// result means no records or a failed read.
std::vector<uint32_t> CObjectManager::ReadAllRecordMasks() {
  const int records = GetRecordCount();
  std::vector<uint8_t> bytes(static_cast<size_t>(records) * kSemanticsBytes);
  if (records == 0 || std::fseek(semantics_.get(), 0, SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), semantics_.get()) != bytes.size())
    return {};
  std::vector<uint32_t> masks(static_cast<size_t>(records));
  for (int record = 0; record < records; ++record) {
    TObjectSemantics semantics;
    if (!DecodeSemantics(bytes.data() + static_cast<size_t>(record) * kSemanticsBytes, &semantics))
      ErrorBox("Ill defined object semantics");
    masks[static_cast<size_t>(record)] = semantics.mask;
  }
  return masks;
}

// Accepts a number equal to the record count, which appends; AllocRecord extends the file that
// way. Anything higher would leave a gap and is refused.
void CObjectManager::WriteRecord(int record, const TObjectSemantics& semantics) {
  if (record == kNoRecord || !semantics_) return;
  if (record < 0 || record > GetRecordCount() || record >= kRecordLimit) {
    DebugLog("WriteRecord: record %d is outside %s (%d records)", record, semanticsFile_.c_str(),
             GetRecordCount());
    return;
  }
  uint8_t bytes[kSemanticsBytes];
  EncodeSemantics(semantics, bytes);
  if (std::fseek(semantics_.get(), static_cast<long>(record) * kSemanticsBytes, SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, sizeof bytes, semantics_.get()) != sizeof bytes ||
      std::fflush(semantics_.get()) != 0)
    DebugLog("WriteRecord: record %d of %s cannot be written", record, semanticsFile_.c_str());
}

void CObjectManager::ClearRecord(int record) { WriteRecord(record, FreePattern()); }

// Lists the record as free and also overwrites it with the free pattern. Both are needed, because
// CheckExternalInfo treats a difference between list and file as damage.
void CObjectManager::FreeRecord(int record) {
  if (record == kNoRecord) return;
  if (record < 0 || record >= GetRecordCount()) {
    CheckRecord(record, "FreeRecord");
    return;
  }
  // A record listed twice would be handed to two objects, so it is added only if absent. Holes
  // left by AllocRecord are filled before the list grows.
  if (std::find(freeList_.begin(), freeList_.end(), record) == freeList_.end()) {
    auto empty = std::find(freeList_.begin(), freeList_.end(), kNoRecord);
    if (empty != freeList_.end())
      *empty = record;
    else
      freeList_.push_back(record);
  }
  ClearRecord(record);
}

// Reuses a listed record before extending the file. The entry taken becomes a kNoRecord hole
// rather than being erased: a list of kNoRecord, 7, 3 yields 7 and then 3.
int CObjectManager::AllocRecord() {
  for (int32_t& listed : freeList_) {
    if (listed == kNoRecord) continue;
    const int record = listed;
    listed = kNoRecord;
    return record;
  }
  // Numbers start at 0, so the record count is also the number of the next new record.
  const int record = GetRecordCount();
  if (record >= kRecordLimit) {
    NoticeBox("%s holds %d records, all that the map can name: no record for a new object",
              semanticsFile_.c_str(), record);
    return kNoRecord;
  }
  // Held at once, so a second request before the first is written gets another record.
  WriteRecord(record, TObjectSemantics{});
  return record;
}

// The object keeps its present attributes if it has no record, the record cannot be read or it is
// marked free.
void CObjectManager::LoadObjectExternalInfo(TObject* object) {
  if (!object || object->record == kNoRecord) return;
  TObjectSemantics read;
  if (!ReadRecord(object->record, &read)) return;
  if (IsFreeSemantics(read)) {
    DebugLog("LoadObjectExternalInfo: record %d of %s is free: the object keeps its semantics",
             object->record, semanticsFile_.c_str());
    return;
  }
  object->semantics = read;
}

void CObjectManager::SaveObjectExternalInfo(TObject* object) {
  if (!object || object->record == kNoRecord) return;
  // The mask is checked for size before the record is overwritten.
  ObjectSemanticsSize(object->semantics.mask);
  WriteRecord(object->record, object->semantics);
}

// ---------------------------------------------------------------------------------------
// The free list

void CObjectManager::LoadFreeList(const char* file) {
  freeListFile_ = file;
  // A missing file is first created from an empty list and then read like any other.
  if (!plat::FileExists(freeListFile_)) {
    freeList_.clear();
    SaveFreeList(file);
  }
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(freeListFile_, bytes) || bytes.size() < 4)
    ErrorBox("Error reading %s", file);
  const int32_t count = static_cast<int32_t>(LoadLe32(bytes.data()));
  // Dividing the bytes present avoids multiplying an unchecked count, which could overflow. Extra
  // bytes after the list are tolerated.
  if (count < 0 || static_cast<size_t>(count) > (bytes.size() - 4) / 4)
    ErrorBox("Error reading %s", file);
  freeList_.resize(count);
  for (int32_t i = 0; i < count; ++i)
    freeList_[i] = static_cast<int32_t>(LoadLe32(bytes.data() + 4 + 4 * i));
}

// Writes the count and then the numbers, each as four little-endian bytes. The kNoRecord holes are
// written too.
void CObjectManager::SaveFreeList(const char* file) {
  std::vector<uint8_t> bytes(4 + 4 * freeList_.size());
  StoreLe32(bytes.data(), static_cast<uint32_t>(freeList_.size()));
  for (size_t i = 0; i < freeList_.size(); ++i)
    StoreLe32(bytes.data() + 4 + 4 * i, static_cast<uint32_t>(freeList_[i]));
  if (!plat::WriteWholeFile(file, bytes.data(), bytes.size())) ErrorBox("Error creating %s", file);
}

// Makes the free list agree with the records that carry the free pattern. If records 4 and 9 are
// free and the list is 4, 4, 2, the second 4 and the 2 are dropped and 9 takes the first hole,
// which counts as three corrections.
void CObjectManager::CheckExternalInfo() {
  RecordCall("CObjectManager::CheckExternalInfo");
  const int records = GetRecordCount();
  std::vector<uint8_t> bytes(static_cast<size_t>(records) * kSemanticsBytes);
  if (records > 0 && (std::fseek(semantics_.get(), 0, SEEK_SET) != 0 ||
                      std::fread(bytes.data(), 1, bytes.size(), semantics_.get()) != bytes.size()))
    ErrorBox("Error reading %s", semanticsFile_.c_str());
  auto isFree = [&](int record) {
    if (record < 0 || record >= records) return false;
    TObjectSemantics s;
    const uint8_t* at = bytes.data() + static_cast<size_t>(record) * kSemanticsBytes;
    // The fields are loaded directly, since DecodeSemantics can refuse a record and this test
    // needs only the comparison with the free pattern.
    s.mask = LoadLe32(at);
    std::memcpy(s.values, at + 4, kSemanticsValueBytes);
    return IsFreeSemantics(s);
  };
  // Listed numbers that are not free records (in use, outside the file, or listed twice).
  int dropped = 0;
  std::unordered_set<int32_t> listed;
  for (int32_t& number : freeList_) {
    if (number == kNoRecord) continue;
    // The insertion is reached only for free records, so the set holds exactly the valid entries,
    // and a second occurrence fails to insert.
    if (!isFree(number) || !listed.insert(number).second) {
      number = kNoRecord;
      ++dropped;
    }
  }
  // Free records missing from the list.
  int added = 0;
  // Runs after the first pass so that FreeRecord can put missing records into the holes just made.
  for (int record = 0; record < records; ++record) {
    if (isFree(record) && !listed.count(record)) {
      FreeRecord(record);
      listed.insert(record);
      ++added;
    }
  }
  if (added + dropped == 0) return;
  NoticeBox("Corrupted extfree.000 (%d entries) Auto fixed it.", added + dropped);
  if (dropped > 0) NoticeBox("Possible redundant entries = %d", dropped);
  SaveFreeList(freeListFile_.c_str());
}

void CObjectManager::CopySemanticsFile(const char* file) {
  // The stream's position is remembered and put back after reading, so copying does not disturb
  // it. With no attribute file open, the copy is an empty file.
  const long at = semantics_ ? std::ftell(semantics_.get()) : 0;
  const int records = GetRecordCount();
  std::vector<uint8_t> bytes(static_cast<size_t>(records) * kSemanticsBytes);
  bool read = !semantics_ || records == 0 ||
              (std::fseek(semantics_.get(), 0, SEEK_SET) == 0 &&
               std::fread(bytes.data(), 1, bytes.size(), semantics_.get()) == bytes.size());
  if (semantics_) std::fseek(semantics_.get(), at, SEEK_SET);
  if (!read || !plat::WriteWholeFile(file, bytes.data(), bytes.size()))
    ErrorBox("Error creating %s", file);
}

void CObjectManager::ZapSemantics() {
  semantics_.reset();
  // Mode "wb+" empties the file on opening, so closing the old stream and reopening is all the
  // erasing needed.
  semantics_.reset(plat::OpenFile(semanticsFile_, "wb+"));
  if (!semantics_) ErrorBox("Error zapping %s", semanticsFile_.c_str());
  NoticeBox("Zapped %s", semanticsFile_.c_str());
}

// Switches to another pair of files. Unlike OpenSemantics, this treats a missing attribute file as
// an error, while a missing free list is still created by LoadFreeList.
void CObjectManager::ReopenSemantics(const char* semanticsFile, const char* freeListFile) {
  RecordCall("CObjectManager::ReopenSemantics(%s,%s)", semanticsFile, freeListFile);
  semantics_.reset();
  semanticsFile_ = semanticsFile;
  semantics_.reset(plat::OpenFile(semanticsFile_, "rb+"));
  if (!semantics_) ErrorBox("Can't open %s", semanticsFile);
  freeList_.clear();
  LoadFreeList(freeListFile);
}

// ---------------------------------------------------------------------------------------
// The attribute part of the world delta

bool CObjectManager::WriteDelta(const char* baseFile, std::vector<uint8_t>& out) {
  RecordCall("CObjectManager::WriteDelta(%s)", baseFile);
  std::vector<uint8_t> base;
  std::vector<uint8_t> current;
  if (!plat::ReadWholeFile(baseFile, base)) {
    DebugLog("WriteDelta: the base attribute file %s cannot be read", baseFile);
    return false;
  }
  // The file is read again by name below, so buffered writes must reach it first.
  if (semantics_) std::fflush(semantics_.get());
  if (!plat::ReadWholeFile(semanticsFile_, current)) {
    DebugLog("WriteDelta: %s cannot be read", semanticsFile_.c_str());
    return false;
  }
  TSemanticsDelta delta;
  const size_t baseCount = base.size() / kSemanticsBytes;
  delta.recordCount = static_cast<int32_t>(current.size() / kSemanticsBytes);
  for (size_t i = 0; i < static_cast<size_t>(delta.recordCount); ++i) {
    const uint8_t* record = &current[i * kSemanticsBytes];
    // Only records that differ from the base are stored. With 3 base records, 5 current ones and a
    // change in record 1, the pairs are 1, 3 and 4, in the ascending order that decoding demands.
    if (i < baseCount && std::memcmp(record, &base[i * kSemanticsBytes], kSemanticsBytes) == 0)
      continue;
    TSemanticsDelta::TPair pair;
    pair.record = static_cast<int32_t>(i);
    std::memcpy(pair.bytes, record, kSemanticsBytes);
    delta.pairs.push_back(pair);
  }
  delta.freeList = freeList_;
  const std::vector<uint8_t> part = EncodeSemanticsDelta(delta);
  // The part is appended to what the caller already has, and on failure out is left untouched.
  out.insert(out.end(), part.begin(), part.end());
  return true;
}

// Layout: record count, pair count, the pairs, the free list's length and its numbers. The buffer
// is sized exactly beforehand, so this sum must be changed together with the writes below.
std::vector<uint8_t> EncodeSemanticsDelta(const TSemanticsDelta& delta) {
  std::vector<uint8_t> out(8 + delta.pairs.size() * (4 + kSemanticsBytes) + 4 +
                           4 * delta.freeList.size());
  uint8_t* at = out.data();
  StoreLe32(at, static_cast<uint32_t>(delta.recordCount));
  StoreLe32(at + 4, static_cast<uint32_t>(delta.pairs.size()));
  at += 8;
  for (const TSemanticsDelta::TPair& pair : delta.pairs) {
    StoreLe32(at, static_cast<uint32_t>(pair.record));
    std::memcpy(at + 4, pair.bytes, kSemanticsBytes);
    at += 4 + kSemanticsBytes;
  }
  StoreLe32(at, static_cast<uint32_t>(delta.freeList.size()));
  at += 4;
  for (int32_t number : delta.freeList) {
    StoreLe32(at, static_cast<uint32_t>(number));
    at += 4;
  }
  return out;
}

// Checks every count and number before using it. The caller's delta is assigned only on success;
// on failure it is unchanged and error, if given, receives the reason.
bool DecodeSemanticsDelta(const uint8_t* bytes, size_t size, TSemanticsDelta* delta,
                          std::string* error) {
  auto refuse = [&](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  size_t at = 0;
  auto word = [&](int32_t* value) {
    // The position never exceeds size, so the subtraction cannot wrap round.
    if (size - at < 4) return false;
    *value = static_cast<int32_t>(LoadLe32(bytes + at));
    at += 4;
    return true;
  };
  TSemanticsDelta out;
  int32_t pairs = 0;
  if (!word(&out.recordCount) || !word(&pairs)) return refuse("attribute counts cut short");
  if (out.recordCount < 0 || out.recordCount > kRecordLimit)
    return refuse("attribute record count out of range");
  if (pairs < 0 || pairs > out.recordCount) return refuse("attribute pair count out of range");
  // Checked before the resize, so a false count cannot cause a large allocation, and the reads in
  // the loop below cannot run short.
  if (static_cast<size_t>(pairs) > (size - at) / (4 + kSemanticsBytes))
    return refuse("attribute pairs cut short");
  out.pairs.resize(static_cast<size_t>(pairs));
  int32_t previous = -1;
  for (TSemanticsDelta::TPair& pair : out.pairs) {
    word(&pair.record);
    // Strictly ascending numbers rule out duplicates and let CreateExternalObjectInfoFromDelta
    // merge with a single cursor. Starting from -1 admits record 0 and refuses negatives.
    if (pair.record <= previous || pair.record >= out.recordCount)
      return refuse("attribute pair out of order");
    previous = pair.record;
    std::memcpy(pair.bytes, bytes + at, kSemanticsBytes);
    at += kSemanticsBytes;
    TObjectSemantics semantics;
    if (!DecodeSemantics(pair.bytes, &semantics)) return refuse("ill defined attribute record");
  }
  int32_t freeCount = 0;
  if (!word(&freeCount)) return refuse("free list count cut short");
  // The free list must fill the rest exactly, so leftover bytes are refused as well as missing
  // ones.
  if (freeCount < 0 || static_cast<size_t>(freeCount) != (size - at) / 4 || (size - at) % 4 != 0)
    return refuse("free list length does not match the delta's size");
  out.freeList.resize(static_cast<size_t>(freeCount));
  for (int32_t& number : out.freeList) {
    word(&number);
    // The value kNoRecord is accepted because the saved list can contain holes.
    if (number < kNoRecord || number >= out.recordCount)
      return refuse("free record number out of range");
  }
  *delta = std::move(out);
  return true;
}

// Rebuilds the attribute file and free list from the base file and a delta. The results go to
// separate .new files, so the files in use are not written here.
void CreateExternalObjectInfoFromDelta(const char* baseFile, const uint8_t* part, size_t size) {
  RecordCall("CreateExternalObjectInfoFromDelta(%s,%zu)", baseFile, size);
  TSemanticsDelta delta;
  std::string error;
  if (!DecodeSemanticsDelta(part, size, &delta, &error))
    ErrorBox(kBadWorldDeltaText, error.c_str());
  std::vector<uint8_t> base;
  // An unreadable base counts as empty, so the delta must then supply every record itself.
  if (!plat::ReadWholeFile(baseFile, base)) base.clear();
  const size_t baseCount = base.size() / kSemanticsBytes;
  std::vector<uint8_t> records(static_cast<size_t>(delta.recordCount) * kSemanticsBytes);
  size_t next = 0;
  for (size_t i = 0; i < static_cast<size_t>(delta.recordCount); ++i) {
    uint8_t* record = &records[i * kSemanticsBytes];
    // The pairs are in ascending order, so one cursor is enough: a record comes from the next pair
    // if the numbers match, otherwise from the base.
    if (next < delta.pairs.size() && delta.pairs[next].record == static_cast<int32_t>(i)) {
      std::memcpy(record, delta.pairs[next++].bytes, kSemanticsBytes);
    } else if (i < baseCount) {
      std::memcpy(record, &base[i * kSemanticsBytes], kSemanticsBytes);
    } else {
      ErrorBox("Original file is too short in CreateExternalObjectInfoFromDelta !!!");
    }
  }
  if (!plat::WriteWholeFile("objects.new", records.data(), records.size()))
    ErrorBox("Can't open objects.new");
  // The same layout as SaveFreeList writes, so LoadFreeList can read the result.
  std::vector<uint8_t> freeList(4 + 4 * delta.freeList.size());
  StoreLe32(freeList.data(), static_cast<uint32_t>(delta.freeList.size()));
  for (size_t i = 0; i < delta.freeList.size(); ++i)
    StoreLe32(&freeList[4 + 4 * i], static_cast<uint32_t>(delta.freeList[i]));
  if (!plat::WriteWholeFile("extfree.new", freeList.data(), freeList.size()))
    ErrorBox("Can't open extfree.new");
}

// ---------------------------------------------------------------------------------------
// The game's object manager

TObject* FindObjectAt(int x, int y, int slot) {
  // Without a manager the answer is the same as for an object that is not found.
  return gObjectManager ? gObjectManager->FindObjectAt(x, y, slot) : nullptr;
}

void LoadObjectExternalInfo(TObject* object) {
  if (gObjectManager) gObjectManager->LoadObjectExternalInfo(object);
}

void SaveObjectExternalInfo(TObject* object) {
  if (gObjectManager) gObjectManager->SaveObjectExternalInfo(object);
}
