// The equipment plate stand-in: the entry of each body slot.
#include "interface/character_plate.h"

#include "characters/npc_manager.h"
#include "core/call_log.h"

// Keeps a table from body slot to inventory entry index and logs the calls that change it. PutItem
// and UpdateSlot write a slot, FindSlot searches the table, and RemoveItem renumbers it when an
// entry goes.
CCharacterPlate::CCharacterPlate(int width, int height, int store, int inventoryId, CRynFont* font, int owner,
                                 int kind)
    : CPlate(width, height, store, inventoryId, font, owner, kind) {
  RecordCall("CCharacterPlate(%d)", owner);
}

CCharacterPlate::~CCharacterPlate() {
  // The character is told only while it still points at this plate, so destroying another plate of
  // the same owner leaves its pointer alone.
  if (CNpc* npc = gNpcManager ? gNpcManager->GetNpc(owner_) : nullptr)
    if (npc->chestPlate == this) npc->ChestPlateClosed();
}

void CCharacterPlate::PutItem(int index, int slot) {
  RecordCall("CCharacterPlate::PutItem(%d,%d)", index, slot);
  if (slot >= 0 && slot < 10) slots[slot] = index;
}

void CCharacterPlate::RemoveItem(int index) {
  RecordCall("CCharacterPlate::RemoveItem(%d)", index);
  // Higher indexes move down to follow the shortened list: slots holding 2, 5 and 7 become 2, -1
  // and 6 when 5 is removed.
  for (int& shown : slots) {
    if (shown == index)
      shown = -1;
    else if (shown > index)
      --shown;
  }
}

int CCharacterPlate::FindSlot(int index) const {
  // The lowest matching slot wins; asking for -1 finds the first empty one.
  for (int s = 0; s < 10; ++s)
    if (slots[s] == index) return s;
  return -1;
}

void CCharacterPlate::UpdateSlot(int slot, int index) {
  RecordCall("CCharacterPlate::UpdateSlot(%d,%d)", slot, index);
  if (slot >= 0 && slot < 10) slots[slot] = index;
}
