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
