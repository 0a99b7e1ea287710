// CInventoryPlate: the plate that shows an inventory's items (a stand-in until the plates are
// built): it marks the inventory open.
#pragma once

#include "interface/plate_base.h"

class TInventory;

class CInventoryPlate : public CPlateBase {
 public:
  explicit CInventoryPlate(TInventory* inventory);

 private:
  TInventory* inventory_;
};
