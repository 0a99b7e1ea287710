// Fuzzes the attribute record: any 20 stored bytes, then a run of up to 96 sets and removes
// driven by the rest. A record whose values would not fit is refused as it is read; every record that
// is read, and every change made to it, keeps its values within 15 bytes and reads back what
// a plain model of the attributes holds.
#include "world/object_semantics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::Require;

// Three changes for each of the 32 attributes reach every state a record can hold; longer
// runs would only make each input slower.
constexpr size_t kMaxChanges = 96;

// Every present attribute's value, read the slow way: its bytes found by walking the mask.
std::map<int, int> Model(const TObjectSemantics& s) {
  std::map<int, int> values;
  int at = 0;
  for (int attribute = 0; attribute < 32; ++attribute) {
    if (!(s.mask >> attribute & 1u)) continue;
    const int size = ObjectAttributeSize(attribute);
    Require(at + size <= kSemanticsMaxUsed, "a value past the 15 bytes");
    values[attribute] = size == 2   ? s.values[at] * 256 + s.values[at + 1]
                        : size == 1 ? s.values[at]
                                    : 0;
    at += size;
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < kSemanticsBytes) return 0;
  TObjectSemantics s;
  if (!DecodeSemantics(bytes, &s)) {
    Require(!ObjectSemanticsFit(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                static_cast<uint32_t>(bytes[3]) << 24),
            "a record that fits was refused");
    return 0;
  }
  if (IsFreeSemantics(s)) return 0;  // the free pattern is a file's empty slot, not an object
  uint8_t stored[kSemanticsBytes];
  EncodeSemantics(s, stored);
  Require(std::memcmp(stored, bytes, kSemanticsBytes) == 0, "the record does not store as read");

  std::map<int, int> model = Model(s);
  for (const auto& [attribute, value] : model)
    Require(GetAttribute(s, attribute) == value, "a value reads otherwise than it is stored");

  const size_t end = std::min(size, kSemanticsBytes + 3 * kMaxChanges);
  for (size_t i = kSemanticsBytes; i + 3 <= end; i += 3) {
    const int attribute = bytes[i] & 31;
    const bool remove = bytes[i] & 32;
    const int value = bytes[i + 1] << 8 | bytes[i + 2];
    const int sizeOf = ObjectAttributeSize(attribute);
    if (remove) {
      RemoveAttribute(s, attribute);
      model.erase(attribute);
    } else {
      const uint32_t after = s.mask | 1u << attribute;
      if (!ObjectSemanticsFit(after)) {
        // Refused whole: the fatal box, and nothing changed.
        TObjectSemantics before = s;
        Require(!fuzzsupport::Survives([&] { SetAttribute(s, attribute, value); }),
                "an overfull set was made");
        Require(std::memcmp(&before, &s, sizeof s) == 0, "a refused set changed the record");
        continue;
      }
      SetAttribute(s, attribute, value);
      model[attribute] = sizeOf == 2 ? value & 0xFFFF : sizeOf == 1 ? value & 0xFF : 0;
    }
    Require(Model(s) == model, "the attributes differ from the model after a change");
  }
  return 0;
}
