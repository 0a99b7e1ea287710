// TUniversalInventory: one inventory store of the world (a stand-in until inventories are
// built).
#pragma once

#include <string>

class CObjectManager;

class TUniversalInventory {
 public:
  // The store's files are "<base>b.000" and "<base>i.000".
  TUniversalInventory(CObjectManager* objects, const char* baseName, int storeNumber);
  // Writes the store back.
  ~TUniversalInventory();

 private:
  std::string base_;
};

// The world's three inventory stores ("static\invent", "static\oinvent", "static\minvent"),
// made by the loading sequence and destroyed (written back) with the window.
constexpr int kInventoryStores = 3;
extern TUniversalInventory* gInventories[kInventoryStores];
