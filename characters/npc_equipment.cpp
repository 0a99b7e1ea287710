// A character's equipment and belongings: equipping and its bonuses, the starting inventories,
// trading, its three windows, the use that waits for a target, and placing it on a point or a
// bed.
#include <algorithm>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "interface/character_plate.h"
#include "interface/plate.h"
#include "interface/plate_base.h"
#include "interface/stats_plate.h"
#include "platform/random.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"
#include "world/world_file.h"

namespace {

constexpr int kWindowBorder = 16;
constexpr int kRandomPlace = 256;
constexpr int kSleepList = kActionSleep;

// The bonus of attribute 19 or 20: its value's high byte.
int BonusByte(const TObjectSemantics& s, int attribute) { return GetAttribute(s, attribute) >> 8 & 0xFF; }

// Both halves of the pair move together and wrap at 256, so adding and later subtracting the same
// delta restores them exactly: 250 + 10 is stored as 4, and 4 - 10 as 250 again.
void AddToPair(TStatPair& pair, int delta) {
  pair.current = static_cast<uint8_t>(pair.current + delta);
  pair.base = static_cast<uint8_t>(pair.base + delta);
}

// The bonuses of the object on (+1) or off (-1). -> true when one applied.
bool ApplyBonuses(TNpcStatistics& stats, const TObjectSemantics& s, int sign) {
  bool applied = false;
  if (HasAttribute(s, kAttrWeapon)) {
    const int b = BonusByte(s, kAttrWeapon);
    // One byte carries two bonuses: the remainder by 25 goes to the damage and the quotient to the
    // dice. A byte of 53 gives 3 damage and 2 dice.
    AddToPair(stats.weaponDamage, sign * (b % 25));
    AddToPair(stats.weaponDice, sign * (b / 25));
    applied = true;
  }
  if (HasAttribute(s, kAttrArmor)) {
    AddToPair(stats.armor, sign * BonusByte(s, kAttrArmor));
    applied = true;
  }
  return applied;
}

// The local party's statistics view of a member follows its values.
void RefreshIfMember(const CNpc& npc) {
  // Without a local player or party, or for a character outside that party, member stays -1 and
  // nothing is refreshed.
  CParty* party = gPlayer ? gPlayer->GetParty() : nullptr;
  const int member = party ? party->FindMember(npc.GetNumber()) : -1;
  if (member >= 0) party->RefreshMemberStats(member);
}

// A null inventory is worth 0, and a marked entry without a value attribute adds nothing.
int ValueOfMarked(const TInventory* inventory) {
  int total = 0;
  for (int i = 0; inventory && i < inventory->GetCount(); ++i) {
    const TInventoryEntry& e = inventory->Entry(i);
    if (e.marked && HasAttribute(e.semantics, kAttrValue)) total += GetAttribute(e.semantics, kAttrValue);
  }
  return total;
}

}  // namespace

// --- Equipment

int CNpc::EquipItem(int slot, int, const TObjectSemantics& semantics) {
  // Refusals come before any statistic is touched, so a result of 0 means nothing changed.
  if (!ObjectSemanticsFit(semantics.mask) || !HasAttribute(semantics, kAttrSlot) ||
      GetAttribute(semantics, kAttrSlot) != slot)
    return 0;
  const bool bonus = ApplyBonuses(stats, semantics, 1);
  RefreshIfMember(*this);
  // 2 needs both an applied bonus and a sprite set; any other accepted object gives 1.
  return bonus && spriteSet_ ? 2 : 1;
}

// The slot isn't compared here as it is in EquipItem. The bonuses come off unconditionally, so
// each call has to answer one earlier EquipItem with the same semantics, or the statistics drift.
int CNpc::UnequipItem(int, int, const TObjectSemantics& semantics) {
  if (!ObjectSemanticsFit(semantics.mask)) return 1;
  const bool bonus = ApplyBonuses(stats, semantics, -1);
  RefreshIfMember(*this);
  return bonus && spriteSet_ ? 2 : 1;
}

// Applies the bonuses of entries already sitting in slots. They are added on top of the current
// statistics, so a second call without unequipping in between counts them twice.
void CNpc::EquipAll() {
  TInventory* held = GetInventory(links_.store, inventory);
  if (!held) return;
  for (int slot = 0; slot < kEquipmentSlots; ++slot) {
    const int entry = held->FindSlot(slot);
    if (entry >= 0) EquipItem(slot, held->Entry(entry).type, held->Entry(entry).semantics);
  }
  ReleaseInventory(held, 0);
}

void CNpc::FillClassInventory() {
  if (!class_ || class_->defaultObjects.empty()) return;
  TInventory* held = GetInventory(links_.store, inventory);
  if (!held) return;
  CObjectManager* objects = links_.store->GetObjects();
  const std::vector<TDefaultObject>& defaults = class_->defaultObjects;
  // Both ends of the range are included: a minimum of 2 and a maximum of 5 give a span of 4, and a
  // remainder of 3 makes 5 objects. A maximum below the minimum gives a span of 1, hence the
  // minimum itself, and keeps the modulo from dividing by zero.
  const int span = std::max(class_->objectRangeMax - class_->objectRangeMin + 1, 1);
  const int wanted = class_->objectRangeMin + plat::Random() % span;
  // Counted per default entry, not per type: two entries naming the same type each have their own
  // maximum.
  std::vector<int> counts(defaults.size(), 0);
  size_t at = 0;
  for (int made = 0; made < wanted;) {
    // A round over every default object that adds nothing ends the walk.
    bool added = false;
    // The cursor carries on from the entry after the last one added instead of starting at the
    // front, so early entries don't crowd out later ones.
    for (size_t tries = 0; tries < defaults.size() && !added; ++tries) {
      const TDefaultObject& object = defaults[at];
      const size_t here = at;
      at = (at + 1) % defaults.size();
      // A type the table no longer has is passed over.
      const TObjectType* kind = objects ? objects->GetType(object.type) : nullptr;
      // The chance is rolled only for an entry that has a type and is below its maximum. A chance
      // of 100 passes every roll, as the remainder is at most 99.
      if (!kind || counts[here] >= object.maximum || plat::Random() % 100 >= object.chance) continue;
      const int x = plat::Random() % kRandomPlace, y = plat::Random() % kRandomPlace;
      held->AddEntry(x, y, object.type, kind->semantics, -1, 0);
      ++counts[here];
      ++made;
      added = true;
    }
    // A round can also fail through the rolls alone, so the character may end up with fewer
    // objects than wanted.
    if (!added) break;
  }
  ReleaseInventory(held, 1);
}

// --- Trade

int CNpc::TradeOfferIsLess(int other) const {
  const CNpc* partner = links_.npcs ? links_.npcs->GetNpc(other) : nullptr;
  TInventory* mine = GetInventory(links_.store, inventory);
  TInventory* theirs = partner ? GetInventory(partner->links_.store, partner->inventory) : nullptr;
  // A missing partner counts as 0, and equal offers aren't less: 30 against 50 gives 1, 50 against
  // 50 gives 0.
  const int less = ValueOfMarked(mine) < ValueOfMarked(theirs) ? 1 : 0;
  ReleaseInventory(theirs, 0);
  ReleaseInventory(mine, 0);
  return less;
}

void CNpc::TradeWith(int other) {
  CNpc* partner = links_.npcs ? links_.npcs->GetNpc(other) : nullptr;
  if (!partner || partner == this) return;
  TInventory* mine = GetInventory(links_.store, inventory);
  TInventory* theirs = GetInventory(partner->links_.store, partner->inventory);
  // The two must be different inventories, because the move reads entries of one by reference
  // while adding to the other.
  if (mine && theirs && mine != theirs) {
    // Each side's marked entries go over, no longer offered there.
    auto moveMarked = [](TInventory* from, TInventory* to, int keep) {
      for (int i = 0; i < keep; ++i) {
        const TInventoryEntry& e = from->Entry(i);
        if (e.marked) to->AddEntry(e.x, e.y, e.type, e.semantics, -1, 0);
      }
    };
    // Both counts are taken before anything moves, so the loops below stop at the original sizes:
    // with 5 and 3 entries, the second move looks at entries 0 to 2 only, however many the first
    // one added.
    const int mineCount = mine->GetCount(), theirsCount = theirs->GetCount();
    moveMarked(mine, theirs, mineCount);
    moveMarked(theirs, mine, theirsCount);
    // Removal runs from the end so that it can't shift an entry still to be looked at.
    for (int i = mineCount - 1; i >= 0; --i)
      if (mine->Entry(i).marked) mine->RemoveEntry(i);
    for (int i = theirsCount - 1; i >= 0; --i)
      if (theirs->Entry(i).marked) theirs->RemoveEntry(i);
  }
  ReleaseInventory(theirs, theirs && theirs != mine);
  ReleaseInventory(mine, 1);
}

// --- Windows

void CNpc::OpenInventoryPlate(CRynFont* font) {
  // The pointer doubles as the open flag: a second call does nothing until InventoryPlateClosed
  // resets it.
  if (inventoryPlate || !links_.store) return;
  auto* plate = new CPlate(1, 1, links_.store->GetStoreNumber(), inventory, font, number_,
                           (flags & kNpcSpawned) ? 2 : 0);
  plate->SetBorder(kWindowBorder);
  if (TInventory* held = GetInventory(links_.store, inventory)) {
    for (int i = 0; i < held->GetCount(); ++i)
      if (held->Entry(i).slot == -1) plate->AddItem(i, held->Entry(i).x, held->Entry(i).y);
    ReleaseInventory(held, 0);
  }
  inventoryPlate = plate;
  CPlateBase::AddPlate(gPlates, plate);
}

// The window is remembered in chestPlate, so ChestPlateClosed is what lets it open again. It takes
// the entries that have a slot, the ones OpenInventoryPlate leaves out.
void CNpc::OpenCharacterPlate(CRynFont* font) {
  if (chestPlate || !links_.store) return;
  auto* plate = new CCharacterPlate(1, 1, links_.store->GetStoreNumber(), inventory, font, number_,
                                    (flags & kNpcSpawned) ? 2 : 0);
  if (TInventory* held = GetInventory(links_.store, inventory)) {
    for (int i = 0; i < held->GetCount(); ++i)
      if (held->Entry(i).slot != -1) plate->PutItem(i, held->Entry(i).slot);
    ReleaseInventory(held, 0);
  }
  chestPlate = plate;
  CPlateBase::AddPlate(gPlates, plate);
}

void CNpc::OpenStatsPlate(CRynFont* font) {
  auto* plate = new CStatsPlate(gPlayer ? gPlayer->GetParty() : nullptr, font, number_);
  statsPlate = plate;
  CPlateBase::AddPlate(gPlates, plate);
}

void CNpc::OpenAsChest(CRynFont* font) { OpenInventoryPlate(font); }

// The closing calls only forget the pointer; they don't delete the plate.
void CNpc::InventoryPlateClosed() { inventoryPlate = nullptr; }
void CNpc::ChestPlateClosed() { chestPlate = nullptr; }
void CNpc::StatsPlateClosed() { statsPlate = nullptr; }

// --- The use that waits for a target

void CNpc::SetPendingInventoryUse(const TInventory* held, int entry, const TObject* object) {
  // With either argument null, an earlier pending use stays in force.
  if (!held || !object) return;
  pendingUse.kind = kPendingInventoryItem;
  pendingUse.values[0] = held->GetId();
  pendingUse.values[1] = entry;
  pendingUse.values[2] = held->GetStore() ? held->GetStore()->GetStoreNumber() : 0;
  carriedType = object->type;
  carriedSemantics = object->semantics;
}

void CNpc::SetPendingObjectUse(const TObject* object, int value) {
  if (!object) return;
  pendingUse.kind = kPendingWorldObject;
  // The value is split in two parts, and values[1] * 32768 + values[0] restores it: 70000 becomes
  // 4464 and 2.
  pendingUse.values[0] = value % 32768;
  pendingUse.values[1] = value / 32768;
  pendingUse.values[2] = object->slot;
  carriedType = object->type;
  carriedSemantics = object->semantics;
}

void CNpc::ClearPendingUse() {
  pendingUse = TPendingUse{};
  // carriedSemantics keeps its old content; the type of -1 is what says nothing is carried.
  carriedType = -1;
}

// --- Placing

void CNpc::PlaceAtPoint(int pointX, int pointY) {
  // The old cell has to be released while x and y still give the old foot position; the new one is
  // marked only after they change.
  CCellManager* cells = links_.cells;
  if (cells && MarksCells())
    if (TCell* cell = cells->CellOfPixel(FootX(), FootY())) cell->flags &= static_cast<uint16_t>(~kCellBusy);
  const int row = pointY / kCellPixels * kCellPixels;
  // Cells are slanted, so the column is found on x plus the row's y, which is then taken off
  // again. With 64-pixel cells, the point (100, 70) has row 64 and footX 64; its remainder of 36
  // is over half a cell, so footX becomes 128, and footY is 96.
  int footX = (pointX + row) / kCellPixels * kCellPixels - row;
  if (pointX % kCellPixels > kCellPixels / 2) footX += kCellPixels;
  const int footY = row + kCellPixels / 2;
  const int newX = footX - footOffsetX, newY = footY - footOffsetY;
  // The drawn position shifts by the same distance as the real one, keeping any offset between
  // them, so this must come before x and y are overwritten.
  drawX += newX - x;
  drawY += newY - y;
  x = newX;
  y = newY;
  if (cells && MarksCells())
    if (TCell* cell = cells->CellOfPixel(FootX(), FootY())) cell->flags |= kCellBusy;
  if (cells && (flags & kNpcPartyMember)) cells->MarkSeen(FootX(), FootY(), stats.sight.current);
}

void CNpc::SetSleepPosition(const TObject* bed) {
  // Every early return below leaves the position at -1.
  sleepX = sleepY = -1;
  sleepZ = -1;
  if (!bed || !(slots[kSleepList].flags & kSlotAnimated) || !links_.cubes) return;
  const TLiveCube* cube = links_.cubes->GetCube(bed->cube);
  if (!cube) return;
  const TCube& c = cube->cube;
  sleepType = c.depth > c.length ? 1 : 0;
  // The first frame of the sleep animation on that side, centred on the bed's cube.
  const TAnimationDescriptor* animation = GetAnimation(kActionSleep, sleepType);
  // Without a frame the size is 0, and the position is then the plain centre of the cube.
  const int frameWidth = animation && animation->frameCount > 0 ? animation->Frame(0).Width() : 0;
  const int frameHeight = animation && animation->frameCount > 0 ? animation->Frame(0).Height() : 0;
  const int bedX = links_.store && links_.store->GetObjects() ? links_.store->GetObjects()->WorldX(*bed) : bed->x;
  const int bedY = links_.store && links_.store->GetObjects() ? links_.store->GetObjects()->WorldY(*bed) : bed->y;
  // With bedX 500, c.x 0, a length of 80 and a frame 60 wide, this gives 500 + 40 - 30 = 510.
  // Depth runs towards smaller y, so the next line subtracts its half.
  sleepX = bedX + c.x + c.length / 2 - frameWidth / 2;
  sleepY = bedY + c.y - c.depth / 2 - frameHeight / 2;
  // One unit above the top of the bed's cube.
  sleepZ = static_cast<int16_t>(bed->z + c.height + 1);
}
