// The inventory store stand-in.
#include "characters/universal_inventory.h"

#include "core/call_log.h"

TUniversalInventory* gInventories[kInventoryStores] = {nullptr, nullptr, nullptr};

TUniversalInventory::TUniversalInventory(CObjectManager*, const char* baseName, int storeNumber)
    : base_(baseName) {
  RecordCall("TUniversalInventory(%s,%d)", baseName, storeNumber);
}
TUniversalInventory::~TUniversalInventory() {
  RecordCall("~TUniversalInventory(%s)", base_.c_str());
}

TInventory* TUniversalInventory::GetInventory(int number) {
  if (number < 0) return nullptr;
  return &inventories_[number];
}

int TUniversalInventory::FindFreeRecord() const {
  int id = 1;
  while (inventories_.count(id)) ++id;
  return id;
}

std::string EquippedClothingCode(TUniversalInventory*, int, int) { return ""; }

TInventory* GetInventory(TUniversalInventory* store, int number) {
  return store ? store->GetInventory(number) : nullptr;
}

int TInventory::FindEntryByAttr4(int key) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (HasAttribute(entries[i], kAttrKey) && GetAttribute(entries[i], kAttrKey) == key)
      return static_cast<int>(i);
  return -1;
}
