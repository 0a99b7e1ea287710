// The retoucher: the list of jobs, their countdowns, and handing them to their characters.
#include "world/retoucher.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "world/map.h"
#include "world/object_semantics.h"

CRetoucher* gRetoucher = nullptr;

CRetoucher::CRetoucher(CCellManager* cells, CNpcManager* npcs, CAnimationManager* animations,
                       CObjectManager* objects, CMap* map)
    : cells_(cells), npcs_(npcs), animations_(animations), objects_(objects), map_(map) {
  RecordCall("CRetoucher");
}

TRetouch* CRetoucher::GetRetouch(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &entries_[size_t(index)];
}

int CRetoucher::Add(const TRetouch* retouch) {
  int index = firstFree_ < 0 ? 0 : firstFree_;
  while (index < GetCount() && !entries_[size_t(index)].free) ++index;
  if (index == GetCount()) entries_.push_back(TRetouch{});
  TRetouch& entry = entries_[size_t(index)];
  entry = *retouch;
  entry.free = 0;
  firstFree_ = index + 1;
  DebugLog("Retouch %d:%d,%d,%d", index, entry.x, entry.y, entry.slot);
  return index;
}

void CRetoucher::Remove(int index) {
  TRetouch* entry = GetRetouch(index);
  if (!entry) return;
  entry->free = 1;
  if (index < firstFree_) firstFree_ = index;
}

// The character's flags word; 0 for no character.
int CRetoucher::CharacterFlags(int character) const {
  CNpc* npc = character >= 0 && npcs_ ? npcs_->GetNpc(character) : nullptr;
  return npc ? npc->flags : 0;
}

void CRetoucher::Tick() {
  RecordCall("CRetoucher::Tick");
  // Run may file or free entries through the lines it inserts: go by index.
  for (int i = 0; i < GetCount(); ++i) {
    TRetouch& entry = entries_[size_t(i)];
    if (entry.free || entry.countdown < 0) continue;
    if (entry.countdown > 0) {
      --entry.countdown;
    } else if (entry.character >= 0 && (CharacterFlags(entry.character) & kBusy)) {
      entry.countdown = kRetryTicks;
    } else {
      entry.countdown = -1;
      Run(&entry, i);
    }
  }
}

void CRetoucher::Run(TRetouch* retouch, int index) {
  if (!retouch || retouch->character < 0 || !npcs_) return;
  CNpc* npc = npcs_->GetNpc(retouch->character);
  if (!npc) return;
  switch (retouch->kind) {
    case kRetouchCreate:
      GoRetouchCreateObject(npc, index);
      break;
    case kRetouchUse:
      goretouchuseobject(npc, index);
      break;
    case kRetouchUseUnlessLit:
      if (npc->flags & (kBusy | kBusyToo)) {
        retouch->countdown = kRetryTicks;
      } else if (!(map_ && (map_->GetObjectMaskAt(retouch->x, retouch->y, retouch->slot) &
                            (1u << kAttrLight)))) {
        goretouchuseobject(npc, index);
      }
      break;
    default:
      break;
  }
}

int CRetoucher::Trigger(int character, int kind) {
  for (int i = 0; i < GetCount(); ++i) {
    TRetouch& entry = entries_[size_t(i)];
    if (entry.free || entry.kind != kind || entry.character != character || entry.countdown < 0)
      continue;
    entry.countdown = -1;
    Run(&entry, i);
    return 1;
  }
  return 0;
}

void CRetoucher::MoveObject(int x, int y, int slot, int newX, int newY, int newSlot) {
  for (int i = 0; i < GetCount(); ++i) {
    TRetouch& entry = entries_[size_t(i)];
    if (entry.free || (entry.kind != kRetouchUse && entry.kind != kRetouchUseUnlessLit)) continue;
    if (entry.x != x || entry.y != y || entry.slot != slot) continue;
    DebugLog("Retouch %d:%d,%d,%d changes into %d,%d,%d", i, x, y, slot, newX, newY, newSlot);
    entry.x = newX;
    entry.y = newY;
    entry.slot = newSlot;
  }
}
