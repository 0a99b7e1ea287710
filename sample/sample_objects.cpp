// The sample world's object types with their default attributes and cube templates, and the
// attribute records of its placed objects.
#include "sample/sample_objects.h"

#include <cstring>

#include "core/little_endian.h"

namespace sample {

namespace {

struct TTypeSpec {
  const char* name;
  // The box: length, depth and height; centred on the object's position.
  int length, depth, height;
  uint8_t drawFlags;
  uint8_t flags;
};

constexpr TTypeSpec kTypes[kSampleTypeCount] = {
    {"Tree", 24, 24, 110, kTypeDrawShadow, kTypeNoLookThrough},
    {"Rock", 40, 32, 30, kTypeDrawShadow, 0},
    {"Barrel", 30, 24, 40, kTypeDrawShadow, 0},
    {"Chest", 38, 32, 26, kTypeDrawShadow, 0},
    {"Crate", 28, 36, 28, kTypeDrawShadow, 0},
    {"Signpost", 8, 8, 60, kTypeDrawShadow, 0},
    {"Bush", 36, 32, 30, kTypeDrawShadow, 0},
    // A wall is 62 long so that it covers one grid cell; the door is lower than 100, so it
    // never blocks sight.
    {"Wall", 62, 16, 120, kTypeDrawBackWall, kTypeNoLookThrough},
    {"Door", 56, 8, 99, kTypeDrawBackWall, 0},
    {"Torch", 8, 8, 60, 0, 0},
    {"Food", 16, 12, 8, 0, 0},
    {"Table", 48, 48, 40, kTypeDrawShadow, 0},
    {"Jug", 12, 12, 20, 0, 0},
    // The gate fills its wall cell as a wall piece does; the slit's piece is lower than 100,
    // so sight passes it.
    {"Gate", 56, 8, 90, kTypeDrawBackWall, 0},
    {"Wall slit", 62, 16, 99, kTypeDrawBackWall, 0},
    {"Torch (out)", 8, 8, 60, 0, 0},
    {"Lever", 12, 12, 40, kTypeDrawShadow, 0},
    {"Stone", 24, 16, 70, kTypeDrawShadow, 0},
    {"Sword", 24, 8, 4, 0, 0},
    {"Shield", 20, 12, 8, 0, 0},
    {"Coin", 8, 8, 2, 0, 0},
    {"Key", 12, 6, 2, 0, 0},
};

// Things a character carries: taken up, and walked over where they lie.
void Portable(TObjectSemantics& s) {
  SetAttribute(s, kAttrMove, 0);
  SetAttribute(s, kAttrWalkThrough, 0);
}

// The attributes each type's objects start with.
void SetDefaults(int type, TObjectSemantics& s) {
  switch (type) {
    case kTypeDoor:
      SetAttribute(s, kAttrDoor, kSampleDoorKey);
      SetAttribute(s, kAttrClosed, 0);  // lockable: opens and closes on use
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeGate:
      SetAttribute(s, kAttrDoor, kSampleGateKey);
      SetAttribute(s, kAttrClosed, 0);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeChest:
      SetAttribute(s, kAttrChest, kSampleChestKey);
      SetAttribute(s, kAttrInventory, kSampleChestInventory);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeTorch:
      // Radius (203 >> 3) x 6, bit 0 lit, bits 1-2 the torch fire's colour; used, it goes out.
      SetAttribute(s, kAttrLight, kSampleTorchLight);
      SetAttribute(s, kAttrTransform, kTypeTorchOut);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeTorchOut:
      SetAttribute(s, kAttrTransform, kTypeTorch);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeFood:
      SetAttribute(s, kAttrFood, 5);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeTable:
      SetAttribute(s, kAttrPutOn, 0);
      break;
    case kTypeJug:
      SetAttribute(s, kAttrMove, 0);
      SetAttribute(s, kAttrDrink, 3);
      SetAttribute(s, kAttrUse, 0);
      break;
    // The traps of "traps.dat": used, the lever and the stone toggle theirs; the slit's ticks.
    case kTypeWallSlit:
      SetAttribute(s, kAttrTrap, kSampleSlitTrap);
      break;
    case kTypeLever:
      SetAttribute(s, kAttrTrap, kSampleLeverTrap);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeStone:
      SetAttribute(s, kAttrTrap, kSampleStoneTrap);
      SetAttribute(s, kAttrUse, 0);
      break;
    case kTypeSword:
      SetAttribute(s, kAttrSlot, kSampleSwordSlot);
      SetAttribute(s, kAttrValue, 20);
      Portable(s);
      SetAttribute(s, kAttrWeapon, kSampleSwordBonus << 8);
      break;
    case kTypeShield:
      SetAttribute(s, kAttrSlot, kSampleShieldSlot);
      SetAttribute(s, kAttrValue, 15);
      Portable(s);
      SetAttribute(s, kAttrArmor, kSampleShieldBonus << 8);
      break;
    case kTypeCoin:
      SetAttribute(s, kAttrValue, 1);
      Portable(s);
      break;
    case kTypeKey:
      SetAttribute(s, kAttrKey, kSampleGateKey);
      Portable(s);
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<TObjectType> SampleObjectTypes() {
  std::vector<TObjectType> types;
  for (int i = 0; i < kSampleTypeCount; ++i) {
    TObjectType type = MakeDefaultObjectType(i);
    std::strncpy(type.name, kTypes[i].name, sizeof type.name - 1);
    type.drawFlags = kTypes[i].drawFlags;
    type.flags = kTypes[i].flags;
    if (i == kTypeLever) type.animation = kSampleLeverAnimation;
    if (i == kTypeGate) type.animation = kSampleGateAnimation;
    SetDefaults(i, type.semantics);
    if (i == kTypeSword) SetClothingCode(type, kSampleSwordCode);
    if (i == kTypeShield) SetClothingCode(type, kSampleShieldCode);
    types.push_back(type);
  }
  return types;
}

std::vector<TCube> SampleCubeTemplates() {
  std::vector<TCube> cubes;
  for (const TTypeSpec& spec : kTypes) {
    TCube cube{};
    // Placed at the object's position, the footprint's centre comes to lie on it.
    cube.x = static_cast<int16_t>(-spec.length / 2 - spec.depth / 4);
    cube.y = static_cast<int16_t>(spec.depth / 4);
    cube.length = static_cast<int16_t>(spec.length);
    cube.depth = static_cast<int16_t>(spec.depth);
    cube.height = static_cast<int16_t>(spec.height);
    cubes.push_back(cube);
  }
  return cubes;
}

void AddObjectTypes(CSampleOutput& output) {
  std::vector<TObjectType> types = SampleObjectTypes();
  std::vector<uint8_t> typeBytes(types.size() * kObjectTypeBytes);
  for (size_t i = 0; i < types.size(); ++i)
    EncodeObjectType(types[i], typeBytes.data() + i * kObjectTypeBytes);
  output.Add("static\\objects.000", std::move(typeBytes));

  std::vector<TCube> cubes = SampleCubeTemplates();
  std::vector<uint8_t> cubeBytes(cubes.size() * kCubeTemplateBytes);
  for (size_t i = 0; i < cubes.size(); ++i)
    EncodeCube(cubes[i], cubeBytes.data() + i * kCubeTemplateBytes);
  output.Add("static\\collide.0", std::move(cubeBytes));
}

int CSampleObjects::Add(int type) {
  TObjectSemantics s{};
  SetDefaults(type, s);
  records_.push_back(s);
  return Count() - 1;
}

void CSampleObjects::Store(CSampleOutput& output) const {
  std::vector<uint8_t> records(records_.size() * kSemanticsBytes);
  for (size_t i = 0; i < records_.size(); ++i)
    EncodeSemantics(records_[i], records.data() + i * kSemanticsBytes);
  output.Add("objects.000", std::move(records));
  std::vector<uint8_t> freeList(4, 0);  // no free records
  output.Add("extfree.000", std::move(freeList));
}

}  // namespace sample
