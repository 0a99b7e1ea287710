// The packed attribute record: value sizes, reading, setting and removing attributes.
#include "world/object_semantics.h"

#include <cstring>

#include "core/little_endian.h"
#include "core/message_box.h"

namespace {

// Bytes per value of attributes 0 to 31.
constexpr int8_t kSizes[32] = {2, 1, 1, 1, 2, 2, 2, 0, 2, 0, 2, 1, 2, 0, 2, 0,
                               2, 1, 0, 2, 2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 2, 2};

// Guards the table index and the shifts by attribute number, since shifting a 32-bit value by 32
// or more is undefined.
bool IsAttribute(int attribute) { return attribute >= 0 && attribute < 32; }

// Sum of the value sizes of the mask's bits below `attribute`.
int PositionOf(uint32_t mask, int attribute) {
  // With bits 0, 1 and 4 set (mask 0x13), attribute 4 leaves 0x03 below it, so its value starts at
  // byte 2 + 1 = 3.
  uint32_t below = attribute >= 32 ? mask : mask & ((1u << attribute) - 1u);
  return ObjectSemanticsBytes(below);
}

[[noreturn]] void IllDefined() { ErrorBox("Ill defined object semantics"); }

}  // namespace

int ObjectAttributeSize(int attribute) { return IsAttribute(attribute) ? kSizes[attribute] : 0; }

int ObjectSemanticsBytes(uint32_t mask) {
  int bytes = 0;
  // The loop ends after the highest set bit, so the table index stays within 31.
  for (int bit = 0; mask != 0; ++bit, mask >>= 1)
    if (mask & 1u) bytes += kSizes[bit];
  return bytes;
}

int ObjectSemanticsSize(uint32_t mask) {
  int bytes = ObjectSemanticsBytes(mask);
  if (bytes > kSemanticsMaxUsed) IllDefined();
  return bytes;
}

int GetObjectAttribute(const uint8_t* values, uint32_t mask, int attribute) {
  // Called for its fatal check alone; the returned size is not needed.
  ObjectSemanticsSize(mask);
  int size = ObjectAttributeSize(attribute);
  if (size == 0) return 0;
  int at = PositionOf(mask, attribute);
  // An absent attribute can point past the end: with bits 0 to 6, 8 and 10 set, attribute 12 lands
  // at 15 and its second byte at 16.
  auto byte = [&](int i) { return i < kSemanticsValueBytes ? values[i] : 0; };
  // The high byte comes first, unlike the little-endian mask: bytes 1 and 44 give 300.
  return size == 1 ? byte(at) : byte(at) * 256 + byte(at + 1);
}

uint8_t* RemoveObjectAttribute(uint8_t* values, uint8_t* record, int attribute) {
  uint32_t mask = LoadLe32(record);
  if (!IsAttribute(attribute) || !(mask >> attribute & 1u)) return record;
  int size = kSizes[attribute];
  if (size > 0) {
    int used = ObjectSemanticsSize(mask);
    int at = PositionOf(mask, attribute);
    // Upward, so each byte is read before it is overwritten. The last bytes keep their old
    // contents; only the mask tells what is in use.
    for (int i = at; i < used - size; ++i) values[i] = values[i + size];
  }
  StoreLe32(record, mask & ~(1u << attribute));
  return record;
}

// A flag has no value bytes, so it skips the size checks and the move, and `high` and `low` are
// ignored.
uint8_t* SetObjectAttribute(uint8_t* values, uint8_t* record, int attribute, int high, int low) {
  if (!IsAttribute(attribute)) return record;
  int size = kSizes[attribute];
  uint32_t bit = 1u << attribute;
  if (size > 0) {
    // The whole record is checked before anything moves, the new value counted in.
    ObjectSemanticsSize(LoadLe32(record));
    // The OR counts a present attribute once, so replacing a value in a full 15-byte record
    // passes.
    ObjectSemanticsSize(LoadLe32(record) | bit);
  }
  // Once the old value is gone, replacing is the same as inserting. The mask must be loaded again
  // afterwards, because the removal changed it.
  RemoveObjectAttribute(values, record, attribute);
  uint32_t mask = LoadLe32(record);
  if (size > 0) {
    // With 3 bytes below, 4 above and a size of 2, bytes 3 to 6 move to 5 to 8 and the new value
    // takes 3 and 4.
    int below = PositionOf(mask, attribute);
    int above = ObjectSemanticsBytes(mask) - below;
    // Downward, so the moved bytes stay whole.
    for (int i = below + above + size - 1; i >= below + size; --i) values[i] = values[i - size];
    values[below] = static_cast<uint8_t>(high);
    if (size == 2) values[below + 1] = static_cast<uint8_t>(low);
  }
  StoreLe32(record, mask | bit);
  return record;
}

void MakeFreeSemantics(TObjectSemantics& semantics) {
  semantics.mask = kFreeSemanticsMask;
  std::memset(semantics.values, 0xFF, sizeof semantics.values);
}

bool IsFreeSemantics(const TObjectSemantics& semantics) {
  if (semantics.mask != kFreeSemanticsMask) return false;
  for (uint8_t v : semantics.values)
    if (v != 0xFF) return false;
  return true;
}

void EncodeSemantics(const TObjectSemantics& semantics, uint8_t* bytes) {
  StoreLe32(bytes, semantics.mask);
  std::memcpy(bytes + 4, semantics.values, kSemanticsValueBytes);
}

bool DecodeSemantics(const uint8_t* bytes, TObjectSemantics* out) {
  TObjectSemantics read;
  read.mask = LoadLe32(bytes);
  std::memcpy(read.values, bytes + 4, kSemanticsValueBytes);
  // The free mask stands for 35 value bytes and fails the fit test, so it passes only when all
  // sixteen value bytes are 0xFF too.
  if (!ObjectSemanticsFit(read.mask) && !IsFreeSemantics(read)) return false;
  *out = read;
  return true;
}
