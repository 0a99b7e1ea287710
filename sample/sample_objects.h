// The sample world's objects: its object types ("static\objects.000", one per picture of
// picture list 0, in picture order), their cube templates ("static\collide.0"), and the
// attribute records of the placed objects ("objects.000" with its free list "extfree.000").
#pragma once

#include <vector>

#include "sample/sample_world.h"
#include "world/cube_manager.h"
#include "world/object_semantics.h"
#include "world/object_type.h"

namespace sample {

// The object types, numbered as the pictures of list 0 (DrawObjectPictures' order).
enum TSampleType : int {
  kTypeTree,
  kTypeRock,
  kTypeBarrel,
  kTypeChest,
  kTypeCrate,
  kTypeSignpost,
  kTypeBush,
  kTypeWall,
  kTypeDoor,
  kTypeTorch,
  kTypeFood,
  kTypeTable,
  kTypeJug,
  kTypeGate,      // the yard's gate: a door of its own type and key
  kTypeWallSlit,  // a wall piece with a slit: it blocks walking, not sight; the slit's trap
  kTypeTorchOut,  // a torch put out: used, it burns again as a torch
  kTypeLever,     // the gate's lever: the lever's trap, its animation its two frames
  kTypeStone,     // the teleport stone's trap
  // Things to carry: a sword (worn in slot 3) and a shield (slot 4) with their bonuses, a coin,
  // the gate's key; lying on the ground they block no one's way.
  kTypeSword,
  kTypeShield,
  kTypeCoin,
  kTypeKey,
  kSampleTypeCount
};

// The key number of the sample door (attribute 5) and its chest (attribute 10). The door
// stands closed and unlocked; its key locks and unlocks it.
constexpr int kSampleDoorKey = 1;
constexpr int kSampleChestKey = 2;
// The key of the yard's gate (attribute 5); it stands closed and unlocked too.
constexpr int kSampleGateKey = 7;
// The equipment slots of the sword and the shield, their bonuses (the high byte of attributes
// 19 and 20: the sword's 27 gives 2 damage and 1 die), and their clothing codes.
constexpr int kSampleSwordSlot = 3;
constexpr int kSampleShieldSlot = 4;
constexpr int kSampleSwordBonus = 27;
constexpr int kSampleShieldBonus = 2;
constexpr const char* kSampleSwordCode = "MNA";
constexpr const char* kSampleShieldCode = "S";
// The owner of the hut's jug (attribute 26): the keeper, NPC 13 of the list.
constexpr int kSampleJugOwner = 13;
// The inventory number of the chest's contents (attribute 30).
constexpr int kSampleChestInventory = 1;
// A torch's light (attribute 11): bit 0 set, so it shines.
constexpr int kSampleTorchLight = 203;

// The type records, in type order.
std::vector<TObjectType> SampleObjectTypes();
// The cube template of each type (list 0), in type order.
std::vector<TCube> SampleCubeTemplates();

// "static\objects.000" and "static\collide.0".
void AddObjectTypes(CSampleOutput& output);

// The attribute records of the world's placed objects: the world's builder adds one for
// each object it places and writes the record number into the object's map entry.
class CSampleObjects {
 public:
  // A new record holding the type's default semantics. -> its record number.
  int Add(int type);
  TObjectSemantics& Record(int record) { return records_[record]; }
  const TObjectSemantics& Record(int record) const { return records_[record]; }
  int Count() const { return static_cast<int>(records_.size()); }
  // "objects.000" (the records) and "extfree.000" (no free records).
  void Store(CSampleOutput& output) const;

 private:
  std::vector<TObjectSemantics> records_;
};

}  // namespace sample
