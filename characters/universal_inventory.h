// TUniversalInventory and TInventory: the three inventory stores of the world (record files of
// 28-byte index records and 36-byte entries) and the reference-counted inventories they hand
// out; the use of an object that lies in an inventory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/indexed_file.h"
#include "world/object_semantics.h"

class CObjectManager;
class CNpc;
class TUniversalInventory;
struct TObject;

// One entry as stored: 36 bytes, little-endian.
struct TInventoryEntry {
  int32_t x = 0;  // the picture's place in the inventory window
  int32_t y = 0;
  int32_t type = 0;  // object type, also its picture in picture list 0
  int16_t slot = -1;  // equipment slot 0-9, -1 in the bag
  int16_t marked = 0;  // offered in the trade window
  TObjectSemantics semantics{};
};
constexpr int kInventoryEntryBytes = 36;
constexpr int kInventoryIndexBytes = 28;
constexpr int kInventoryNameBytes = 16;
constexpr int kInventoryNameLength = 15;
constexpr int kEquipmentSlots = 10;

void EncodeInventoryEntry(const TInventoryEntry& entry, uint8_t* bytes);
// False for an attribute record whose values would not fit (the entry is then left out).
bool DecodeInventoryEntry(const uint8_t* bytes, TInventoryEntry* entry);

// The index record: {offset kept by the record file, entry count, free flag, name}.
struct TInventoryRecord {
  int32_t offset = 0;
  int32_t count = 0;
  int32_t free = 0;
  std::string name;  // at most 15 characters
};
void EncodeInventoryRecord(const TInventoryRecord& record, uint8_t* bytes);
TInventoryRecord DecodeInventoryRecord(const uint8_t* bytes);

class TInventory {
 public:
  // Reads record id of the store's file (the entries it really holds); beyond the record
  // count it starts empty. Made only by the store.
  TInventory(int id, TIndexedFile* file, const char* name, TUniversalInventory* owner);
  TInventory(const TInventory&) = delete;
  TInventory& operator=(const TInventory&) = delete;

  int AddEntry(int x, int y, int type, const TObjectSemantics& semantics, int slot, int marked);
  void SetEntry(int index, int x, int y, int type, const TObjectSemantics& semantics, int slot, int marked);
  void RemoveEntry(int index);
  // Stores the entries as record id (appended at the record count). A failure is fatal.
  void Write();
  // One reference less, written first with the flag. -> 1 when it was the last (the caller
  // destroys the inventory).
  int Release(int write);

  int FindEntryByAttr4(int key) const;
  // 1 when an entry holds that store-1 inventory as its contents, directly or in nested
  // containers (a container met again on its own way in is skipped).
  int Contains(int id) const;
  int IsSlotFree(int slot) const;
  // The first entry in the equipment slot, -1 none.
  int FindSlot(int slot) const;
  // A place for a picture of the type: 1 found, -1 none (then below everything).
  int FindFreePlace(int* x, int* y, int type) const;
  // Lays the entries out in rows by picture area, smallest first (stable).
  void Arrange();
  // A live object of the entry's type and record (no attribute record of its own).
  TObject* MakeWorldObject(int entry) const;

  int GetCount() const { return static_cast<int>(entries_.size()); }
  bool ValidEntry(int index) const { return index >= 0 && index < GetCount(); }
  TInventoryEntry& Entry(int index) { return entries_[static_cast<size_t>(index)]; }
  const TInventoryEntry& Entry(int index) const { return entries_[static_cast<size_t>(index)]; }
  int GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  TUniversalInventory* GetStore() const { return owner_; }

 private:
  int ContainsAvoiding(int id, std::vector<int>& path) const;

  std::vector<TInventoryEntry> entries_;
  TIndexedFile* file_;
  int id_;
  std::string name_;
  TUniversalInventory* owner_;
};

class TUniversalInventory {
 public:
  // The store's files are "<base>b.000" and "<base>i.000", opened "rb+" or made fresh with the
  // "Root" inventory of one entry per object type.
  TUniversalInventory(CObjectManager* objects, const char* baseName, int storeNumber);
  // Closes the record file; loaded inventories are not freed.
  ~TUniversalInventory();
  TUniversalInventory(const TUniversalInventory&) = delete;
  TUniversalInventory& operator=(const TUniversalInventory&) = delete;

  // The inventory with one more reference: loaded, read, or new (a free record claimed, or
  // one appended); null only when the store has no file.
  TInventory* GetInventory(int id);
  int IsLoaded(int id) const;
  // The stored name; "" when id is not below the record count (see HasName).
  std::string GetName(int id);
  int Count();
  int FindFreeRecord();
  void FreeRecord(int id);
  int CreateRandomInventory();
  void RefreshAll();

  // Slot bookkeeping of TInventory::Release. -> the references left.
  int DropReference(int id);
  int GetReferences(int id) const;
  CObjectManager* GetObjects() const { return objects_; }
  int GetStoreNumber() const { return store_; }
  TIndexedFile* GetFile() { return &file_; }
  // The size of the type's picture (list 0), 0 x 0 without one; remembered per type.
  void PictureSize(int type, int* width, int* height);
  // Sizes for tests and tools without pictures: type t is sizes[t].
  void SetPictureSizes(std::vector<std::pair<int, int>> sizes) { sizes_ = std::move(sizes); }
  std::string DataFileName() const { return base_ + "b.000"; }
  std::string IndexFileName() const { return base_ + "i.000"; }

 private:
  struct TSlot {
    TInventory* inventory = nullptr;
    int references = 0;
  };
  void CreateFresh();
  int ReadRecord(int id, TInventoryRecord* record);
  TSlot& Slot(int id);
  TInventory* Adopt(TInventory* inventory);

  std::string base_;
  TIndexedFile file_;
  CObjectManager* objects_;
  int store_;
  int hint_ = 0;
  std::vector<TSlot> slots_;
  std::vector<std::pair<int, int>> sizes_;  // -1 x -1: not yet known
};

// The world's three inventory stores ("static\invent", "static\oinvent", "static\minvent"),
// made by the loading sequence and destroyed with the window.
constexpr int kInventoryStores = 3;
extern TUniversalInventory* gInventories[kInventoryStores];

// The inventory of the store with a reference (release it), null when there is no store.
TInventory* GetInventory(TUniversalInventory* store, int id);
// Releases with the write flag and destroys it when that was the last reference.
void ReleaseInventory(TInventory* inventory, int write);
// The inventory when the store has that id (no new one is made for a peer's number).
TInventory* GetExistingInventory(int store, int id);

// The use of entry `entry` by the user (or none) through the world's object use, on a
// temporary object made from it. -> 1 the entry stays (`out` its index now), 0 it is gone.
int UseInventoryObject(TInventory* inventory, int entry, CNpc* user, int* out);

// The clothing code (upper-cased) of the object an inventory holds in an equipment slot; ""
// when none.
std::string EquippedClothingCode(TUniversalInventory* store, int inventoryId, int slot);
