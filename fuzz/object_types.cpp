// Fuzzes the object type file as the object manager reads it at start: any bytes as the type
// file. The file is refused (the fatal box) unless it is whole records whose default
// attributes fit; an accepted table has one type a record, each named within its field and
// knowing its own index, new objects of each type start with its attributes, and the table
// saves and reads back the same.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "world/object_manager.h"

namespace {

using fuzzsupport::Require;
using fuzzsupport::Survives;

constexpr int kMaxObjects = 16;

}  // namespace

// The attribute file and its free list the manager also opens are made empty on first use, in
// the scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size == 0) return 0;  // a table that is not there is made from the pictures instead
  static const std::string typeFile = fuzzsupport::ScratchPath("types.000");
  fuzzsupport::PutFile(typeFile, bytes, size);
  std::unique_ptr<CObjectManager> objects;
  const bool read = Survives([&] {
    objects = std::make_unique<CObjectManager>(typeFile.c_str(), nullptr, nullptr, nullptr);
  });
  if (size % kObjectTypeBytes != 0) Require(!read, "a table of part of a record was read");
  if (!read) return 0;
  const int count = objects->GetTypeCount();
  Require(count == static_cast<int>(size / kObjectTypeBytes), "types lost or made up");
  for (int i = 0; i < count; ++i) {
    const TObjectType* type = objects->GetType(i);
    Require(type->index == i, "a type that does not know its index");
    Require(strnlen(type->name, kTypeNameBytes) < kTypeNameBytes && type->name[0] != 0,
            "a type name that does not end in its field");
    Require(ObjectSemanticsFit(type->semantics.mask), "a type whose attributes do not fit");
  }
  Require(objects->GetType(count) == nullptr && objects->GetType(-1) == nullptr,
          "a type beyond the table");
  for (int i = 0; i < count && i < kMaxObjects; ++i) {
    TObject* object = objects->NewObject(i);
    Require(object != nullptr && object->type == i, "no object made of a type of the table");
    Require(std::memcmp(&object->semantics, &objects->GetType(i)->semantics,
                        sizeof object->semantics) == 0,
            "a new object without its type's attributes");
    for (int attribute = 0; attribute < 32; ++attribute) GetAttribute(object->semantics, attribute);
  }
  objects->ReleaseAll();

  // Saved and read again, the same table.
  std::vector<uint8_t> stored(size_t(count) * kObjectTypeBytes);
  for (int i = 0; i < count; ++i)
    EncodeObjectType(*objects->GetType(i), &stored[size_t(i) * kObjectTypeBytes]);
  Require(Survives([&] { objects->SaveTypes(); }), "saving the types ended the program");
  objects.reset();
  CObjectManager again(typeFile.c_str(), nullptr, nullptr, nullptr);
  Require(again.GetTypeCount() == count, "a saved table reads back with another count");
  for (int i = 0; i < count; ++i) {
    uint8_t record[kObjectTypeBytes];
    EncodeObjectType(*again.GetType(i), record);
    Require(std::memcmp(record, &stored[size_t(i) * kObjectTypeBytes], kObjectTypeBytes) == 0,
            "a saved type reads back otherwise");
  }
  return 0;
}
