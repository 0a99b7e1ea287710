// Fuzzes the attribute file and its free list as the object manager reads them at start (and
// again when the world is reopened): any bytes as "extfree.000" and "objects.000". The list is read
// or refused whole; after the start-up repair it names each free record of the file exactly once
// and nothing else; records read back only as records that fit (or the fatal box); allocation hands
// out listed records first and stays within the map's twenty bits.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "world/object_manager.h"

using fuzzsupport::Require;
using fuzzsupport::Survives;

namespace {

// One manager for every input, made over one valid type (its files made empty); each input reopens
// its files, as a restart of the world does.
CObjectManager& Objects() {
  static CObjectManager* const objects = [] {
    fuzzsupport::AnswerBoxesInScratchFolder();
    TObjectType type = MakeDefaultObjectType(0);
    uint8_t stored[kObjectTypeBytes];
    EncodeObjectType(type, stored);
    fuzzsupport::PutFile(fuzzsupport::ScratchPath("objtypes"), stored, sizeof stored);
    const std::string typeFile = fuzzsupport::ScratchPath("objtypes");
    return new CObjectManager(typeFile.c_str(), nullptr, nullptr, nullptr);
  }();
  return *objects;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Objects();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 1 || size > 4096) return 0;
  const size_t listBytes = std::min<size_t>(size - 1, bytes[0]);
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("extfree.000"), bytes + 1, listBytes);
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("objects.000"), bytes + 1 + listBytes,
                       size - 1 - listBytes);

  CObjectManager* objects = &Objects();
  if (!Survives([&] { objects->ReopenSemantics("objects.000", "extfree.000"); }))
    return 0;  // a free list that is not what it says
  Require(Survives([&] { objects->CheckExternalInfo(); }), "the repair ended the program");

  const int records = objects->GetRecordCount();
  std::set<int> listed;
  for (int32_t number : objects->GetFreeList()) {
    if (number == kNoRecord) continue;
    Require(number >= 0 && number < records, "a listed record outside the file");
    Require(listed.insert(number).second, "a record listed twice");
  }
  for (int record = 0; record < records; ++record) {
    TObjectSemantics s;
    bool read = false;
    if (!Survives([&] { read = objects->ReadRecord(record, &s); }))
      continue;  // does not fit: refused
    Require(read, "a record inside the file was not read");
    Require(IsFreeSemantics(s) == (listed.count(record) == 1),
            "the free list and the file disagree");
    if (!IsFreeSemantics(s))
      Require(ObjectSemanticsFit(s.mask), "a record that does not fit was read");
  }
  for (size_t i = 0; i < listed.size(); ++i) {
    const int record = objects->AllocRecord();
    Require(listed.count(record) == 1, "a listed record was not handed out first");
  }
  const int fresh = objects->AllocRecord();
  Require(fresh == records && objects->GetRecordCount() == records + 1,
          "a new record not at the end");
  objects->FreeRecord(fresh);
  Require(objects->AllocRecord() == fresh, "a freed record not reused");
  return 0;
}
