// Object use: doors and chests with their keys, objects used on others, traps, food and
// drink, containers, transformations and objects that disappear after a use.
#include <algorithm>

#include "characters/npc.h"
#include "characters/party.h"
#include "characters/trap_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "interface/plate.h"
#include "net/net_queue.h"
#include "net/world_changes.h"
#include "net/console.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/retoucher.h"

namespace {

enum { kSoundOpen = 0, kSoundClose = 1, kSoundUnlock = 3 };
enum { kNothingToUse = 9, kCarriedDropped = 10 };

int Signed16(int value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// The owner of an object (attribute 26), -1 none.
int PropertyOf(const TObjectSemantics& s) {
  return HasAttribute(s, kAttrProperty) ? GetAttribute(s, kAttrProperty) : -1;
}

// The carried object's semantics with the used object's own attributes 12, 14 and 31; the
// object stays as it was when they would not fit the record.
TObjectSemantics Modified(const TObjectSemantics& carried, const TObjectSemantics& own) {
  TObjectSemantics merged = carried;
  for (int attribute : {kAttrTransform, kAttrUseOn, kAttrModify}) {
    RemoveAttribute(merged, attribute);
    if (!HasAttribute(own, attribute)) continue;
    if (!ObjectSemanticsFit(merged.mask | 1u << attribute)) return own;
    SetAttribute(merged, attribute, GetAttribute(own, attribute));
  }
  return merged;
}

// The carried object is used up on another: out of its inventory, or off the map.
void ConsumeCarried(CNpc* user, CObjectManager* objects) {
  const TPendingUse use = user->pendingUse;
  user->ClearPendingUse();
  if (use.kind == kPendingInventoryItem)
    MoveInventoryObject(gInQueue, {use.values[0], use.values[1], user->GetNumber(), use.values[2]});
  else if (use.kind == kPendingWorldObject)
    objects->RemoveObjectAt(use.values[0], use.values[1], use.values[2]);
}

}  // namespace

TObject* CObjectManager::UseObject(int x, int y, TObject* object, CNpc* user, int where) {
  if (!object) return nullptr;
  const TObjectType* kind = GetType(object->type);
  if (user && user->debug && gConsole)
    gConsole->Print("%s uses %s", user->name.c_str(), kind ? kind->name : "?");
  TObjectSemantics& s = object->semantics;
  const int ownerKey = object->record + 1000;
  auto sound = [&](int action) {
    if (gSoundManager)
      gSoundManager->PlayObjectSound(ownerKey, object->type, action, x, y, object->z);
  };
  // A change of the footprint's flags: off with the old mask, on with the new.
  auto restamp = [&](auto change) {
    const uint32_t before = s.mask;
    change();
    if (where == 0 || !gCellManager) return;
    gCellManager->UnstampObject(x, y, object->z, object->type, before);
    gCellManager->StampObject(x, y, object->z, object->type, s.mask);
  };
  auto finish = [&]() {
    if (user) user->FinishUse();
    return object;
  };

  // 2. Used on, or usable by itself.
  if (HasAttribute(s, kAttrUseOn)) {
    if (!user) return finish();
    const int wanted = Signed16(GetAttribute(s, kAttrUseOn));
    const TObjectSemantics carried = user->carriedSemantics;
    if (user->carriedType >= 0 && (wanted < 0 || wanted == user->carriedType) &&
        PropertyOf(carried) == PropertyOf(s)) {
      ConsumeCarried(user, this);
      RemoveAttribute(s, kAttrUseOn);
      if (HasAttribute(carried, kAttrModify) && Signed16(GetAttribute(carried, kAttrModify)) < 0)
        s = Modified(carried, s);
      return finish();
    }
    if (user->carriedType >= 0) user->ClearPendingUse();
    user->PlaySound(kCarriedDropped, 0);
    return finish();
  }
  if (user && user->carriedType >= 0) {
    user->PlaySound(kCarriedDropped, 0);
    user->ClearPendingUse();
    return finish();
  }
  if (!HasAttribute(s, kAttrUse)) {
    // An object that is carried about waits to be used on another: an inventory item, or one
    // that can be moved.
    if (user && where == 0) {
      TInventory* held = GetExistingInventory(x >> 30, x & ((1 << 30) - 1));
      user->SetPendingInventoryUse(held, y, object);
      ReleaseInventory(held, 0);
    } else if (user && HasAttribute(s, kAttrMove)) {
      user->SetPendingObjectUse(object, x + kPackedRow * y);
    } else if (user) {
      user->PlaySound(kNothingToUse, 0);
    }
    return finish();
  }

  // 3. Doors and chests: a key unlocks, else each use opens or closes.
  if (HasAttribute(s, kAttrDoor) || HasAttribute(s, kAttrChest)) {
    if (HasAttribute(s, kAttrLocked)) {
      const int key = GetAttribute(s, HasAttribute(s, kAttrDoor) ? kAttrDoor : kAttrChest);
      TInventory* carried = user ? GetExistingInventory(0, user->inventory) : nullptr;
      if (carried && carried->FindEntryByAttr4(key) >= 0) {
        restamp([&] { RemoveAttribute(s, kAttrLocked); });
        sound(kSoundUnlock);
      }
      ReleaseInventory(carried, 0);
    } else {
      const bool closing = !HasAttribute(s, kAttrClosed);
      restamp([&] {
        if (closing)
          SetAttribute(s, kAttrClosed, 0);
        else
          RemoveAttribute(s, kAttrClosed);
      });
      sound(closing ? kSoundClose : kSoundOpen);
    }
  }
  // 4. Traps: toggled to their next frame, held to the object's animation frames.
  if (HasAttribute(s, kAttrTrap)) {
    const int number = GetAttribute(s, kAttrTrap);
    CTrap* trap = traps_ ? traps_->GetTrap(number) : nullptr;
    if (!trap) {
      NoticeBox("Undefined trap (%d) toggled", number);
    } else if (!trap->IsBroken()) {
      const TAnimationDescriptor* animation =
          animations_ && object->animationSlot != -1 ? animations_->GetAnimation(kAnimationList, object->animationSlot)
                                                     : nullptr;
      const int frames = animation ? animation->frameCount : 0;
      trap->Trigger(std::clamp(trap->Toggled(), 0, std::max(0, frames - 1)), user);
      sound(kSoundOpen);
    }
  }
  // 5. Food, then drink.
  for (int attribute : {kAttrFood, kAttrDrink}) {
    if (!HasAttribute(s, attribute) || !user) continue;
    user->stats.hitpoints = static_cast<int16_t>(user->stats.hitpoints + GetAttribute(s, attribute));
    if (const char* voice = PartyVoiceSample(user->name))
      if (gSoundManager) gSoundManager->PlaySampleByNameAt(user->GetNumber(), voice, user->x, user->y, 0);
  }
  // 7. An open container shows its contents (inventories of the second store).
  if (HasAttribute(s, kAttrInventory) && !HasAttribute(s, kAttrClosed)) {
    const int contents = GetAttribute(s, kAttrInventory);
    if (gInventories[1] && contents < gInventories[1]->Count() && gPlates && !gPlates->FindInventoryPlate(contents, 1))
      CPlateBase::AddPlate(gPlates, new CPlate(1, 1, 1, contents, nullptr, -1, 0));
  }
  // 6. Disappears after the use.
  const bool remove = HasAttribute(s, kAttrDisappears);
  // 8. Transforms.
  if (HasAttribute(s, kAttrTransform)) {
    if (remove) {
      NoticeBox("Object is being used that disappears and transforms at the same time !!!");
    } else {
      object = TransformObject(object, GetAttribute(s, kAttrTransform), OriginX(), OriginY(),
                               where != 0);
      if (object) {
        if (gSoundManager)
          gSoundManager->PlayObjectSound(object->record + 1000, object->type, kSoundOpen, x, y,
                                         object->z);
      } else {
        DebugLog("Object was removed after transformation !!!");
      }
    }
  }
  // 9. The end of the use.
  if (user) user->FinishUse();
  if (!remove || !object) return object;
  if (where != 0)
    RemoveObjectAt(x, y, object->slot);
  else
    DeleteObject(object);
  return nullptr;
}

// Into another cell: the old entry removed with its record, a new entry with a new record; the
// attributes are saved there and the retouches follow to the new slot.
void CMap::MoveEntry(int x, int y, int slot, int nx, int ny, TObject* result) {
  RemoveEntry(x, y, slot, result->record);
  result->slot = AddEntry(nx, ny, WordsOf(*result, nx, ny), &result->record);
}

// The use keeps the walk grid up to date with every change it makes (a transformation's old
// footprint off with the old type and mask, the new one on), so its outcome goes back into the
// map's entries without a second stamp.
int CMap::UseObjectAt(CNpc* user, int x, int y, int slot) {
  if (!objects_) return 0;
  if (TObject* live = objects_->FindObjectAt(x, y, slot)) {
    objects_->LoadObjectExternalInfo(live);
    TObject* result = objects_->UseObject(x, y, live, user, -1);
    if (!result) return 0;
    const int nx = objects_->WorldX(*result), ny = objects_->WorldY(*result), ns = result->slot;
    if (nx == x && ny == y && ns == slot) {
      WriteObject(0, windowX_, windowY_, result);
      objects_->SaveObjectExternalInfo(result);
      return 1;
    }
    DebugLog("U1:%d,%d,%d becomes %d,%d,%d (IN MEMORY)", x, y, slot, nx, ny, ns);
    if (nx / kCellPixels == x / kCellPixels && ny / kCellPixels == y / kCellPixels) {
      WriteObject(0, windowX_, windowY_, result);
    } else {
      MoveEntry(x, y, slot, nx, ny, result);
    }
    objects_->SaveObjectExternalInfo(result);
    if (gRetoucher) gRetoucher->MoveObject(x, y, slot, nx, ny, result->slot);
    if (nx == x && ny == y) NoticeBox("U1:Use has a tile index problem");
    return 1;
  }

  // Outside the window: a temporary live object made from the entry.
  uint32_t position = 0, shape = 0;
  if (!GetObjectWords(x / kCellPixels, y / kCellPixels, slot, &position, &shape)) {
    NoticeBox("U1:Tried to use non existing object !!!");
    return 0;
  }
  TObject* temporary = MakeObjectFromWords(x - windowX_, y - windowY_, slot, position, shape);
  if (!temporary) return 0;
  TObject* result = objects_->UseObject(x, y, temporary, user, 1);
  if (!result) return 0;  // removed with its entry
  const int nx = objects_->WorldX(*result), ny = objects_->WorldY(*result);
  const bool slotChanged = result->slot != slot;
  if (nx / kCellPixels == x / kCellPixels && ny / kCellPixels == y / kCellPixels)
    RewriteEntry(nx, ny, slot, WordsOf(*result, nx, ny));
  else
    MoveEntry(x, y, slot, nx, ny, result);
  if (nx != x || ny != y || result->slot != slot) {
    DebugLog("U1:%d,%d,%d becomes %d,%d,%d (ON DISK)", x, y, slot, nx, ny, result->slot);
    if (gRetoucher) gRetoucher->MoveObject(x, y, slot, nx, ny, result->slot);
    if (slotChanged) NoticeBox("U1:Use has a little tile index problem. !!! BUGGGER ALERT !!!");
  }
  objects_->SaveObjectExternalInfo(result);
  objects_->DeleteObject(result);
  return 1;
}
