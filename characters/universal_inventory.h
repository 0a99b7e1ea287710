// TUniversalInventory: one inventory store of the world (a stand-in until inventories are
// built).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "world/object_semantics.h"

// One inventory: its items' attribute records; open while a plate shows it.
class TInventory {
 public:
  // The first item whose attribute 4 (key) is the number, -1 none.
  int FindEntryByAttr4(int key) const;
  std::vector<TObjectSemantics> entries;
  bool open = false;
};

class CObjectManager;

class TUniversalInventory {
 public:
  // The store's files are "<base>b.000" and "<base>i.000".
  TUniversalInventory(CObjectManager* objects, const char* baseName, int storeNumber);
  // Writes the store back.
  ~TUniversalInventory();

  // The inventory of that number, made empty when asked for the first time; null for a
  // negative number.
  TInventory* GetInventory(int number);
  // The first inventory id that no inventory uses (1 or more).
  int FindFreeRecord() const;

 private:
  std::string base_;
  std::map<int, TInventory> inventories_;
};

// The world's three inventory stores ("static\invent", "static\oinvent", "static\minvent"),
// made by the loading sequence and destroyed (written back) with the window.
constexpr int kInventoryStores = 3;
extern TUniversalInventory* gInventories[kInventoryStores];
// The inventory of that number in the store, null when there is no store.
TInventory* GetInventory(TUniversalInventory* store, int number);
// The clothing code (upper-cased) of the object an inventory holds in an equipment slot; ""
// when none (the stand-in's inventories hold no equipment).
std::string EquippedClothingCode(TUniversalInventory* store, int inventoryId, int slot);
