// TObjectType: the stored object type record of "static\objects.000" (148 bytes), one per
// picture of the object picture list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/object_semantics.h"

// Drawing flags (byte 28).
enum : uint8_t {
  kTypeDrawShadow = 0x04,
  kTypeDrawRealBlack = 0x10,
  kTypeDrawBackWall = 0x20,
  kTypeDrawLeftWall = 0x40,
  kTypeDrawFloor = 0x80,
};
// Flags (byte 29).
enum : uint8_t {
  kTypeNoLookThrough = 0x01,
  kTypeTwinkle = 0x02,
};

constexpr int kNoAnimation = -1;
constexpr int kTypeNameBytes = 16;

// Laid out as stored, little-endian; the bytes the game does not read (the editor's) are kept
// as they were read and written back unchanged.
struct TObjectType {
  TObjectSemantics semantics;  // 0: copied into every new object of the type
  uint8_t unused20[4];         // 20
  int32_t animation;           // 24: animation list 1, kNoAnimation none
  uint8_t drawFlags;           // 28
  uint8_t flags;               // 29
  uint8_t unused30[2];         // 30
  char name[kTypeNameBytes];   // 32: zero-terminated
  int32_t index;               // 48: the record's own index, set at every load
  uint8_t unused52[4];         // 52
  int32_t useAnimation;        // 56: started by StartAnimation when above 0
  uint8_t editor[88];          // 60: the editor's fields
};
static_assert(sizeof(TObjectType) == 148, "the stored object type record");
static_assert(offsetof(TObjectType, animation) == 24 && offsetof(TObjectType, drawFlags) == 28 &&
                  offsetof(TObjectType, name) == 32 && offsetof(TObjectType, index) == 48 &&
                  offsetof(TObjectType, useAnimation) == 56 && offsetof(TObjectType, editor) == 60,
              "the stored object type fields");
constexpr int kObjectTypeBytes = sizeof(TObjectType);

// The stored record, field by field; the editor's bytes are carried unchanged. Decoding
// does not judge the default semantics (the manager does).
void EncodeObjectType(const TObjectType& type, uint8_t* bytes);
void DecodeObjectType(const uint8_t* bytes, TObjectType* type);

// The clothing code of the type (the editor's text at byte 60, at most 15 characters): the
// letters a worn object gives a clothed character's keys.
constexpr int kClothingCodeBytes = 16;
std::string ClothingCode(const TObjectType& type);
void SetClothingCode(TObjectType& type, const char* code);

// A new record: all zeros but the animation (none), the name "Object <index>" and the index.
TObjectType MakeDefaultObjectType(int index);
// Prepares a record read from the file as record `index`: the name ends within its field,
// an empty name becomes "Object <index>", the own index is set.
void AdoptObjectType(TObjectType& type, int index);
