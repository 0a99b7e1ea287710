// TObjectSemantics: the packed attribute record of a world object (a presence mask and up to
// 15 value bytes), the table of value sizes, and the free functions that read and change it.
#pragma once

#include <cstdint>

// The stored record: 20 bytes, the same in memory and in every file that holds it.
struct TObjectSemantics {
  uint32_t mask;       // bit n set: attribute n present
  uint8_t values[16];  // the present attributes' values, packed in increasing bit order
};
static_assert(sizeof(TObjectSemantics) == 20, "the stored attribute record");

constexpr int kSemanticsBytes = 20;
constexpr int kSemanticsValueBytes = 16;
// The packed values never take more than this, although the area has 16 bytes.
constexpr int kSemanticsMaxUsed = 15;
constexpr uint32_t kFreeSemanticsMask = 0xFFFFFFFFu;

// The attribute bits and what they mean to the game.
enum : int {
  kAttrPoison = 0,        // 2: high byte duration, low byte impact
  kAttrSlot = 1,          // 1: equipment slot
  kAttrFood = 2,          // 1: hit points when eaten
  kAttrDrink = 3,         // 1: hit points when drunk
  kAttrKey = 4,           // 2: key number
  kAttrDoor = 5,          // 2: key number that opens this door
  kAttrTrap = 6,          // 2: trap number
  kAttrRoof = 7,          // 0: belongs to a roof
  kAttrCarried8 = 8,      // 2: carried, no meaning
  kAttrDisappears = 9,    // 0: removed after a use
  kAttrChest = 10,        // 2: key number that opens this chest
  kAttrLight = 11,        // 1: radius of the light it casts
  kAttrTransform = 12,    // 2: type it becomes after a use
  kAttrUse = 13,          // 0: usable by itself
  kAttrUseOn = 14,        // 2: type to be used on it (signed, negative any)
  kAttrPutOn = 15,        // 0: others may be put on it
  kAttrValue = 16,        // 2: price
  kAttrFunction = 17,     // 1: function number
  kAttrMove = 18,         // 0: can be moved
  kAttrWeapon = 19,       // 2: damage, shape
  kAttrArmor = 20,        // 2: class, shape
  kAttrLocked = 21,       // 0: locked
  kAttrBreakable = 22,    // 0: use animation started, runs to its end
  kAttrCanCarry = 23,     // 2: inventory picture (list 5)
  kAttrWalkThrough = 24,  // 0: does not block walking
  kAttrClosed = 25,       // 0: closed (a door or chest)
  kAttrProperty = 26,     // 2: owner's character number
  kAttrCarried27 = 27,    // 0: carried, no meaning
  kAttrPartBlock = 28,    // 0: blocks partly
  kAttrNoLoop = 29,       // 0: animation not cycled
  kAttrInventory = 30,    // 2: inventory of the container's contents
  kAttrModify = 31,       // 2: signed modifier
};

// Bytes of attribute n's value: 0 (a flag), 1 or 2; 0 for a number outside 0..31.
int ObjectAttributeSize(int attribute);

// The bytes the mask's values take, whatever their sum (never fatal).
int ObjectSemanticsBytes(uint32_t mask);
// True when the mask's values fit the record (15 bytes at most).
inline bool ObjectSemanticsFit(uint32_t mask) {
  return ObjectSemanticsBytes(mask) <= kSemanticsMaxUsed;
}

// The bytes the mask's values take; a mask whose values would not fit the record is the fatal
// "Ill defined object semantics".
int ObjectSemanticsSize(uint32_t mask);

// The attribute's value: 1-byte 0..255, 2-byte first byte x 256 + second (0..65535), flags 0.
// The position is the sum of the sizes of the set bits below it; the bit itself is not
// tested (callers test the mask first), and bytes beyond the value area read as 0. A mask
// that does not fit the record is fatal.
int GetObjectAttribute(const uint8_t* values, uint32_t mask, int attribute);

// `record` is the 4-byte mask followed by the value bytes; `values` is the area moved (the
// record's value area). Both return the record. A mask that does not fit, before or after
// the change, is fatal: no value is ever written past the 15 bytes.
//
// Removes a present attribute, closing the gap; an absent one changes nothing.
uint8_t* RemoveObjectAttribute(uint8_t* values, uint8_t* record, int attribute);
// Sets (or replaces) an attribute: the values above it move up, `high` goes at its place and,
// for a two-byte attribute, `low` behind it. Callers with one 16-bit number pass number / 256
// and number % 256.
uint8_t* SetObjectAttribute(uint8_t* values, uint8_t* record, int attribute, int high, int low);

// The stored record, field by field (the mask little-endian). Decode refuses (false, `out`
// untouched) a record whose mask's values would not fit; the free pattern decodes.
void EncodeSemantics(const TObjectSemantics& semantics, uint8_t* bytes);
bool DecodeSemantics(const uint8_t* bytes, TObjectSemantics* out);

// The free record of "objects.000": mask 0xFFFFFFFF and sixteen 0xFF bytes.
void MakeFreeSemantics(TObjectSemantics& semantics);
bool IsFreeSemantics(const TObjectSemantics& semantics);

// The record's own view of the functions above.
inline bool HasAttribute(const TObjectSemantics& s, int attribute) {
  return attribute >= 0 && attribute < 32 && (s.mask >> attribute & 1u) != 0;
}
inline int GetAttribute(const TObjectSemantics& s, int attribute) {
  return GetObjectAttribute(s.values, s.mask, attribute);
}
// Sets a 1-byte attribute to value & 255, a 2-byte one to value & 65535, a flag alone.
inline void SetAttribute(TObjectSemantics& s, int attribute, int value) {
  uint8_t* record = reinterpret_cast<uint8_t*>(&s);
  if (ObjectAttributeSize(attribute) == 2)
    SetObjectAttribute(s.values, record, attribute, (value >> 8) & 0xFF, value & 0xFF);
  else
    SetObjectAttribute(s.values, record, attribute, value & 0xFF, 0);
}
inline void RemoveAttribute(TObjectSemantics& s, int attribute) {
  RemoveObjectAttribute(s.values, reinterpret_cast<uint8_t*>(&s), attribute);
}
