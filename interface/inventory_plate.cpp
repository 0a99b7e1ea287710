// The inventory plate stand-in.
#include "interface/inventory_plate.h"

#include "characters/universal_inventory.h"
#include "core/call_log.h"

// Logs its construction and sets the inventory's open flag; a null inventory is accepted.
CInventoryPlate::CInventoryPlate(TInventory* inventory) : inventory_(inventory) {
  RecordCall("CInventoryPlate");
  if (inventory_) inventory_->open = true;
}
