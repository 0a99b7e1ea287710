// The inventory plate stand-in: the entries it shows, told by their changes; it tells its owner
// when it goes.
#include "interface/plate.h"

#include <algorithm>

#include "characters/npc_manager.h"
#include "core/call_log.h"

CPlate::CPlate(int, int, int store, int inventoryId, CRynFont*, int owner, int kind)
    : store_(store), inventoryId_(inventoryId), owner_(owner) {
  RecordCall("CPlate(%d,%d,%d,%d)", store, inventoryId, owner, kind);
}

CPlate::~CPlate() {
  if (CNpc* npc = gNpcManager ? gNpcManager->GetNpc(owner_) : nullptr)
    if (npc->inventoryPlate == this) npc->InventoryPlateClosed();
}

void CPlate::SetBorder(int) {}

void CPlate::AddItem(int index, int, int) {
  RecordCall("CPlate::AddItem(%d)", index);
  items_.push_back(index);
}

void CPlate::RemoveItem(int index) {
  RecordCall("CPlate::RemoveItem(%d)", index);
  std::erase(items_, index);
  // The entries behind it moved down by one.
  for (int& item : items_)
    if (item > index) --item;
}

int CPlate::FindItem(int index) const {
  auto at = std::find(items_.begin(), items_.end(), index);
  return at == items_.end() ? -1 : static_cast<int>(at - items_.begin());
}

void CPlate::UpdateItem(int shownSlot, int index) {
  RecordCall("CPlate::UpdateItem(%d,%d)", shownSlot, index);
  if (shownSlot >= 0 && shownSlot < static_cast<int>(items_.size())) items_[static_cast<size_t>(shownSlot)] = index;
}

void CPlate::RefreshItemPositions() { RecordCall("CPlate::RefreshItemPositions"); }
