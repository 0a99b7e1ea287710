// The inventory store stand-in.
#include "characters/universal_inventory.h"

#include "core/call_log.h"

TUniversalInventory* gInventories[kInventoryStores] = {nullptr, nullptr, nullptr};

TUniversalInventory::TUniversalInventory(CObjectManager*, const char* baseName, int storeNumber) : base_(baseName) {
  RecordCall("TUniversalInventory(%s,%d)", baseName, storeNumber);
}
TUniversalInventory::~TUniversalInventory() { RecordCall("~TUniversalInventory(%s)", base_.c_str()); }
