// CPlate: the window that shows an inventory's items, a character's or a container's (a
// stand-in until the inventory plate is built: it notes the items it is told of and draws
// nothing).
#pragma once

#include <vector>

#include "interface/plate_base.h"

class CRynFont;

// The plate kinds.
constexpr int kPlateInventory = 1;
constexpr int kPlateCharacter = 2;
constexpr int kPlateStats = 3;

class CPlate : public CPlateBase {
 public:
  // Width and height 1, 1 fit the contents. The owner is the character whose inventory it shows
  // (-1 a container); kind 2 is a spawned character's.
  CPlate(int width, int height, int store, int inventoryId, CRynFont* font, int owner, int kind);
  ~CPlate() override;
  void SetBorder(int border);
  void AddItem(int index, int x, int y);
  void RemoveItem(int index);
  // The shown slot of the entry, -1 none.
  int FindItem(int index) const;
  void UpdateItem(int shownSlot, int index);
  void RefreshItemPositions();

  int GetStore() const { return store_; }
  int GetInventoryId() const { return inventoryId_; }
  int GetOwner() const { return owner_; }
  int PlateKind() const override { return kPlateInventory; }
  // The entries it shows, in shown-slot order.
  const std::vector<int>& Items() const { return items_; }

 protected:
  int store_;
  int inventoryId_;
  int owner_;
  std::vector<int> items_;
};
