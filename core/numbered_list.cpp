// One numbered list of a picture or animation manager: its record file, on disk or in memory, and its block cache.
#include "core/numbered_list.h"

#include "core/message_box.h"
#include "core/ram_file.h"

namespace {

// Opens, reopens and closes the record file and block cache that together make one numbered list.
// Opening picks the kind of file from a bit mask, opens it, and only then sizes the cache, because
// the slot count comes from the opened file. A failed open ends the program through ErrorBox, so
// callers need no error path of their own.
constexpr int kGrowStep = 256;

}  // namespace

std::string NumberedName(const std::string& base, int n) { return base + "." + std::to_string(n); }

void OpenNumberedList(TNumberedList& list, int n, const TNumberedListSpec& spec, void* userData) {
  list.number = n;
  // The n < 32 test comes first because shifting a 32-bit value by 32 or more is undefined. Mask 5
  // (binary 101) puts lists 0 and 2 in memory.
  list.inMemory = n < 32 && (spec.inMemoryMask >> n & 1);
  std::string dataName = NumberedName(spec.dataBase, n);
  std::string indexName = NumberedName(spec.indexBase, n);
  if (list.inMemory)
    list.file = std::make_unique<TRamFile>(spec.recordBytes, spec.offsetField);
  else
    list.file = std::make_unique<TIndexedFile>(dataName.c_str(), indexName.c_str(),
                                               spec.recordBytes, spec.offsetField, 1);
  int code = list.file->Open("rb");
  if (code != 0)
    ErrorBox("Error opening file pair(%s,%s):%d", dataName.c_str(), indexName.c_str(), code);
  int count = list.file->GetCount();
  // Slot numbers are kept in 16 bits by the animations.
  if (count > TBlockCache::kMaxSlots)
    ErrorBox("%s %s holds %d %s, more than %d", spec.listKind, dataName.c_str(), count,
             spec.itemName, TBlockCache::kMaxSlots);
  list.cache = std::make_unique<TBlockCache>(count, kGrowStep, 0, spec.load, spec.free,
                                             list.inMemory ? 0 : count);
  list.cache->SetUserData(userData);
}

void CloseNumberedList(TNumberedList& list) {
  if (list.file) list.file->Close();
  list.file.reset();
  list.cache.reset();
}

void NumberedReadFailed(const TNumberedList& list, int id, const char* item, const std::string& name,
                        int code) {
  ErrorBox("Can't read %s %d of %s list %d (%s):%d", item, id, item, list.number, name.c_str(), code);
}

int ReopenNumberedList(TNumberedList& list) {
  if (list.file->GetCount() == 0) return 0;
  if (list.cache->AnyLocked()) return 1;
  list.cache->FreeAll();
  list.file->Close();
  // The same file object is opened again, so pointers to it stay good, and the cache keeps the
  // slot count of the first open.
  return list.file->Open("rb+");
}
