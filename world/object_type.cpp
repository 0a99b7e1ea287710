// The stored object type record: new records and records as read.
#include "world/object_type.h"

#include <cstdio>
#include <cstring>

#include "core/little_endian.h"

TObjectType MakeDefaultObjectType(int index) {
  TObjectType type;
  // Clears the unused and editor bytes as well, and leaves the name empty so that AdoptObjectType
  // fills it in.
  std::memset(&type, 0, sizeof type);
  type.animation = kNoAnimation;
  AdoptObjectType(type, index);
  return type;
}

void AdoptObjectType(TObjectType& type, int index) {
  // Must come before any use of the name as a string, since a stored field may have no terminator.
  type.name[kTypeNameBytes - 1] = '\0';
  // Fifteen characters fit, so an index of more than eight digits is cut short.
  if (type.name[0] == '\0') std::snprintf(type.name, sizeof type.name, "Object %d", index);
  type.index = index;
}

void EncodeObjectType(const TObjectType& type, uint8_t* bytes) {
  EncodeSemantics(type.semantics, bytes);
  std::memcpy(bytes + 20, type.unused20, 4);
  StoreLe32(bytes + 24, static_cast<uint32_t>(type.animation));
  bytes[28] = type.drawFlags;
  bytes[29] = type.flags;
  std::memcpy(bytes + 30, type.unused30, 2);
  std::memcpy(bytes + 32, type.name, kTypeNameBytes);
  StoreLe32(bytes + 48, static_cast<uint32_t>(type.index));
  std::memcpy(bytes + 52, type.unused52, 4);
  StoreLe32(bytes + 56, static_cast<uint32_t>(type.useAnimation));
  std::memcpy(bytes + 60, type.editor, sizeof type.editor);
}

void DecodeObjectType(const uint8_t* bytes, TObjectType* type) {
  // Copied without DecodeSemantics, which would refuse a mask that does not fit; such a mask stays
  // in the type, and reading an attribute through it is fatal.
  type->semantics.mask = LoadLe32(bytes);
  std::memcpy(type->semantics.values, bytes + 4, kSemanticsValueBytes);
  std::memcpy(type->unused20, bytes + 20, 4);
  type->animation = static_cast<int32_t>(LoadLe32(bytes + 24));
  type->drawFlags = bytes[28];
  type->flags = bytes[29];
  std::memcpy(type->unused30, bytes + 30, 2);
  std::memcpy(type->name, bytes + 32, kTypeNameBytes);
  type->index = static_cast<int32_t>(LoadLe32(bytes + 48));
  std::memcpy(type->unused52, bytes + 52, 4);
  type->useAnimation = static_cast<int32_t>(LoadLe32(bytes + 56));
  std::memcpy(type->editor, bytes + 60, sizeof type->editor);
}

std::string ClothingCode(const TObjectType& type) {
  const char* text = reinterpret_cast<const char*>(type.editor);
  // The bound stops the read at 15 characters even when the editor's bytes hold no zero.
  return std::string(text, strnlen(text, kClothingCodeBytes - 1));
}

void SetClothingCode(TObjectType& type, const char* code) {
  // Clearing all 16 bytes first removes the rest of a longer old code and leaves the last byte as
  // terminator, which strncpy does not write when it cuts a code at 15. The other 72 editor bytes
  // are untouched.
  std::memset(type.editor, 0, kClothingCodeBytes);
  std::strncpy(reinterpret_cast<char*>(type.editor), code, kClothingCodeBytes - 1);
}
