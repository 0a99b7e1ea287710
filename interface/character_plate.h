// CCharacterPlate: the window of a character's equipment, its body slots and what they hold (a
// stand-in until the equipment plate is built: it notes the slots it is told of).
#pragma once

#include "interface/plate.h"

class CCharacterPlate : public CPlate {
 public:
  CCharacterPlate(int width, int height, int store, int inventoryId, CRynFont* font, int owner, int kind);
  ~CCharacterPlate() override;
  void PutItem(int index, int slot);
  void RemoveItem(int index);
  // The body slot showing the entry, -1 none.
  int FindSlot(int index) const;
  void UpdateSlot(int slot, int index);
  int PlateKind() const override { return kPlateCharacter; }
  // The entry each body slot shows, -1 none.
  int slots[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
