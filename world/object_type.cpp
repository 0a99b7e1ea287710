// The stored object type record: new records and records as read.
#include "world/object_type.h"

#include <cstdio>
#include <cstring>

TObjectType MakeDefaultObjectType(int index) {
  TObjectType type;
  std::memset(&type, 0, sizeof type);
  type.animation = kNoAnimation;
  AdoptObjectType(type, index);
  return type;
}

void AdoptObjectType(TObjectType& type, int index) {
  type.name[kTypeNameBytes - 1] = '\0';
  if (type.name[0] == '\0') std::snprintf(type.name, sizeof type.name, "Object %d", index);
  type.index = index;
}
