// One numbered list of a picture or animation manager: its record file, on disk or in memory, and its block cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/block_cache.h"
#include "core/indexed_file.h"

struct TNumberedList {
  int number = 0;
  bool inMemory = false;
  std::unique_ptr<TIndexedFile> file;
  std::unique_ptr<TBlockCache> cache;
};

// How a manager's lists are opened.
struct TNumberedListSpec {
  std::string dataBase;   // "static\Packedb": list n is "static\Packedb.n"
  std::string indexBase;
  uint32_t inMemoryMask;  // bit n set: list n is composed in memory
  int recordBytes;
  int offsetField;
  const char* listKind;   // "Picture list", "Animation list": for the too-many message
  const char* itemName;   // "pictures", "animations"
  TBlockLoad load;
  TBlockFree free;
};

std::string NumberedName(const std::string& base, int n);

// Opens list n for reading and makes its cache with the given user data; a list that
// cannot be opened, or holds more items than slots can number, ends the program.
void OpenNumberedList(TNumberedList& list, int n, const TNumberedListSpec& spec, void* userData);
void CloseNumberedList(TNumberedList& list);
// 0 for a list without items and 1 while any of its items is locked, both changing nothing;
// otherwise frees all its items and opens it again ("rb+"), returning the result of that open.
int ReopenNumberedList(TNumberedList& list);
// Ends the program with "Can't read <item> <id> of <item> list <n> (<name>):<code>".
[[noreturn]] void NumberedReadFailed(const TNumberedList& list, int id, const char* item,
                                     const std::string& name, int code);

// The numbered lists of one manager, opened together at its construction and closed with
// it. The user data of list n's cache is its entry, which names the manager.
template <class Manager>
class TNumberedListSet {
 public:
  struct TList : TNumberedList {
    Manager* manager = nullptr;
  };

  TNumberedListSet(Manager* manager, int count, const TNumberedListSpec& spec)
      : dataBase_(spec.dataBase) {
    for (int n = 0; n < count; ++n) {
      auto list = std::make_unique<TList>();
      list->manager = manager;
      OpenNumberedList(*list, n, spec, list.get());
      lists_.push_back(std::move(list));
    }
  }
  ~TNumberedListSet() {
    for (auto& list : lists_) CloseNumberedList(*list);
  }
  TNumberedListSet(const TNumberedListSet&) = delete;
  TNumberedListSet& operator=(const TNumberedListSet&) = delete;

  int Count() const { return static_cast<int>(lists_.size()); }
  // Null for a list outside 0 .. count - 1.
  TList* List(int n) const { return n >= 0 && n < Count() ? lists_[n].get() : nullptr; }
  TBlockCache* Cache(int n) const { return List(n) ? List(n)->cache.get() : nullptr; }
  TIndexedFile* File(int n) const { return List(n) ? List(n)->file.get() : nullptr; }
  int ItemCount(int n) const { return List(n) ? List(n)->file->GetCount() : 0; }
  bool InMemory(int n) const { return List(n) && List(n)->inMemory; }
  // The data file's name, for messages.
  std::string Name(int n) const { return InMemory(n) ? "in memory" : NumberedName(dataBase_, n); }
  // Reads the record and bytes of item id (of the record after the one read last when `next`);
  // a read that fails ends the program with a box naming the item. -> the byte count.
  int ReadItem(TList& list, int id, bool next, void* record, std::vector<uint8_t>& bytes,
               const char* item) const {
    int size = next ? list.file->ReadNextRecord(id, record, bytes) : list.file->ReadRecord(id, record, bytes);
    if (size < 0) NumberedReadFailed(list, id, item, Name(list.number), size);
    return size;
  }
  // As ReopenNumberedList; 0 for a list outside 0 .. count - 1.
  int Reopen(int n) const { return List(n) ? ReopenNumberedList(*List(n)) : 0; }

  // The cache callbacks of a manager whose Read(list, id, next) makes one item's payload (the
  // record after the one read last when `next`): one item, and a run read front to back.
  template <auto Read>
  static void Load(int id, void** where, void* userData) {
    auto* list = static_cast<TList*>(userData);
    *where = (list->manager->*Read)(*list, id, false);
  }
  template <auto Read>
  static void LoadRange(int first, int last, int stride, uint8_t* where, void* userData) {
    auto* list = static_cast<TList*>(userData);
    // Counted apart from the id, so a run ending at the largest id ends.
    for (int64_t k = 0; k <= static_cast<int64_t>(last) - first; ++k) {
      int id = first + static_cast<int>(k);
      StoreRangePayload(where, stride, static_cast<int>(k), (list->manager->*Read)(*list, id, id != first));
    }
  }

 private:
  std::vector<std::unique_ptr<TList>> lists_;
  std::string dataBase_;
};
