// The party: members and their selection, the orders of the messages, the member menus with
// their spell choices, the statistics rows and head bars, the followers and the potion. Members
// mark no cells (a busy mark a member left on its cell before it joined goes).
#include "characters/party.h"

#include <strings.h>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "interface/menu_plate.h"
#include "interface/plate_base.h"
#include "interface/stats_plate.h"
#include "net/net_queue.h"
#include "net/world_changes.h"
#include "net/game_messages.h"
#include "render/screen_size.h"
#include "render/ryn_font.h"
#include "render/sprite_engine.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"

namespace {

// Keeps the list of a player's characters by index and turns clicks, menu commands and orders into
// changes on the CNpc objects behind them. Character() maps a member index to its CNpc, and the
// loops skip members for which it gives null. Selection lives in three places that must change
// together: the Bit() of the character's selectionMask, kMemberSelected on the member, and the
// count selected_. Menu clicks come in through plain callbacks, which find the party through
// gPlayer and split the id into member and item. Menus, rows and head bars are built only for a
// local party, so a party without them still takes orders.
constexpr int kInterfaceList = 3;
constexpr int kMenuX = 16;
constexpr int kMenuFromBottom = 48;
constexpr int kHitpointMarkerBelow = 65;
constexpr int kSecondMarkerBelow = 76;
constexpr int kPortraitDepth = -900;
constexpr int kPortraitRight = 640;
constexpr int kPortraitBottom = 480;
// Shared by the "Fight mode" and "Magic" entries; the main entry has a frame array of its own.
constexpr int kSubmenuFrame[3] = {233, 234, 235};

struct TVoice {
  const char* name;
  const char* sample;
};
// Matched against the character's whole name, without regard to case.
constexpr TVoice kVoices[] = {{"The vessa", "mmmvessa.wav"}, {"The orlin", "mmmo.wav"}, {"The brask", "mmmb.wav"}};

// A spell of the magic menu: its item number, pictures, known bit (byte 0 or 1 and mask) and
// the spell it chooses (-1 none).
struct TSpellItem {
  const char* label;
  int number;
  int picture;
  int highlight;
  int byte;
  int bit;
  int spell;
};
// A spell is offered when known[byte] & bit is set, so "Foramen" needs bit 0x02 of byte 1. The
// numbers must stay below kMenuItemsPerMember, or the split of the id in MenuCommand would land on
// another member. Rows with spell -1 can be listed in the menu, but choosing them changes nothing.
constexpr TSpellItem kSpells[] = {
    {"Freeze", 5, 206, 224, 0, 0x04, 2},        {"Acid rain", 6, 198, 216, 0, 0x02, 1},
    {"Acceleratus", 25, 211, 229, 0, 0x10, -1}, {"Disintegrate", 26, 200, 218, 0, 0x20, -1},
    {"Double", 27, 201, 219, 0, 0x40, -1},      {"Evil eye", 28, 203, 221, 0, 0x80, -1},
    {"Flash", 29, 204, 222, 1, 0x01, -1},       {"Foramen", 30, 205, 223, 1, 0x02, 9},
    {"Fulminictus", 31, 207, 225, 1, 0x04, -1}, {"Healing", 32, 208, 226, 1, 0x08, 11},
    {"Ignifaxus", 33, 209, 227, 1, 0x10, 12},   {"Lightning", 34, 210, 228, 1, 0x20, 13},
    {"Defense grid", 35, 199, 217, 1, 0x40, 14}, {"Teleport", 36, 197, 215, 1, 0x80, 15},
};

// Gives null for a number that is in no row, which is how ChooseSpell drops menu items that are
// not spells.
const TSpellItem* SpellOfItem(int item) {
  for (const TSpellItem& spell : kSpells)
    if (spell.number == item) return &spell;
  return nullptr;
}

// Whole percent, rounded toward zero: 15 of 40 gives 1500 / 40 = 37. A maximum below 1 gives 0,
// which also avoids a division by zero.
int Percent(int value, int maximum) { return maximum < 1 ? 0 : value * 100 / maximum; }

// Null until there is a player, so the callbacks below do nothing before that.
CParty* LocalParty() { return gPlayer ? gPlayer->GetParty() : nullptr; }

}  // namespace

// Gives null for a name without a voice; DrinkPotion then plays the potion sound alone.
const char* PartyVoiceSample(const std::string& name) {
  for (const TVoice& voice : kVoices)
    if (strcasecmp(name.c_str(), voice.name) == 0) return voice.sample;
  return nullptr;
}

CParty::CParty(CImageManager* images, CCubeManager* cubes, CAnimationManager* animations, CNpcManager* npcs,
               int playerNumber, int local)
    : playerNumber_(playerNumber), images_(images), cubes_(cubes), animations_(animations), npcs_(npcs), local_(local) {
  // Head markers exist only for the local party. Code that uses markers_ must therefore test it,
  // or test local_ first as BuildHeadsPanel does.
  if (local_) markers_ = std::make_unique<CHeadMarkers>(gSpriteEngine, images_);
}

// Gives back the picture lock that ChooseSpell holds for a member; -1 means that none is held.
CParty::~CParty() {
  for (TMember& member : members_)
    if (member.chosenSpellPicture >= 0 && images_) images_->UnlockPicture(kInterfaceList, member.chosenSpellPicture, 0);
}

// Takes a member index, not a character number. An index out of range gives null, so callers may
// pass the -1 of FirstSelected() straight in and test only the result.
CNpc* CParty::Character(int member) const {
  if (member < 0 || member >= GetCount() || !npcs_) return nullptr;
  return npcs_->GetNpc(GetMember(member).npc);
}

// The member is appended before its menu is built, because BuildMemberMenu works by index and
// needs the entry to exist. The result is that of the menu, so a party that is not local returns 0
// although the member has joined.
int CParty::AddMember(int npc) {
  RecordCall("CParty::AddMember(%d)", npc);
  members_.push_back(TMember{});
  members_.back().npc = npc;
  if (CNpc* character = npcs_ ? npcs_->GetNpc(npc) : nullptr) {
    // The cell is looked up at the foot point, and only for a placed character that marks cells.
    // This runs before kNpcMarksNoCells is set below, while the character still counts as one that
    // may have left a mark.
    if (character->MarksCells() && character->IsPlaced())
      if (TCell* cell = character->Links().cells
                            ? character->Links().cells->CellOfPixel(character->FootX(), character->FootY())
                            : nullptr)
        cell->flags &= static_cast<uint16_t>(~kCellBusy);
    character->flags |= kNpcPartyMember | kNpcMarksNoCells;
  }
  return BuildMemberMenu(GetCount() - 1);
}

void CParty::RemoveMember(int npc) {
  for (size_t i = 0; i < members_.size(); ++i)
    if (members_[i].npc == npc) {
      members_.erase(members_.begin() + static_cast<long>(i));
      return;
    }
}

// First means lowest index, not the order of the clicks. Gives -1 when nobody is selected.
int CParty::FirstSelected() const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetMember(i).flags & kMemberSelected) return i;
  return -1;
}

// Gives a character number, and only when exactly one member is selected; with two selected it is
// -1. Update() is looser and leads with the first selected member however many there are.
int CParty::Leader() const {
  const int first = FirstSelected();
  return selected_ == 1 && first >= 0 ? GetMember(first).npc : -1;
}

// --- Orders

int CParty::SelectInRect(int x1, int y1, int x2, int y2) {
  // The old selection is dropped only when the first living member inside is found, so an empty
  // rectangle leaves it as it was and returns 0.
  int chosen = 0;
  bool cleared = false;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || (character->flags & kNpcDead) || !character->FrameIntersects(x1, y1, x2, y2)) continue;
    // Any member inside replaces the whole selection.
    if (!cleared) {
      Deselect(-1);
      cleared = true;
    }
    // After the clearing above this is true only for a character already taken in this call, and
    // it keeps selected_ from counting that character twice.
    if (character->selectionMask & Bit()) continue;
    character->selectionMask |= Bit();
    GetMember(i).flags |= kMemberSelected;
    ++selected_;
    ++chosen;
  }
  return chosen;
}

// An npc of -1 means the whole party. Members whose bit is not set are skipped, so selected_ goes
// down once for each real change.
int CParty::Deselect(int npc) {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if ((npc != -1 && GetMember(i).npc != npc) || !character || !(character->selectionMask & Bit())) continue;
    character->selectionMask &= ~Bit();
    GetMember(i).flags &= ~(kMemberSelected | kMemberFocus);
    --selected_;
    ++count;
  }
  // The member menu closes with the last selected member, and also when nothing was selected to
  // begin with.
  if (selected_ == 0) ShowMemberMenu(-1);
  return count;
}

// With exclusive set the old selection goes first, even if npc then proves to be no member and the
// result is 0. Unlike SelectInRect this also sets kMemberFocus.
int CParty::Select(int npc, int exclusive) {
  if (exclusive) Deselect(-1);
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (GetMember(i).npc != npc || !character) continue;
    // Selecting a member again must not raise selected_; otherwise Deselect could never bring it
    // back to 0 and Leader() would stop seeing a single selection.
    const bool before = (character->selectionMask & Bit()) != 0;
    character->selectionMask |= Bit();
    GetMember(i).flags |= kMemberSelected | kMemberFocus;
    if (!before) ++selected_;
    return 1;
  }
  return 0;
}

int CParty::MoveSelectedTo(int x, int y) {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || !(GetMember(i).flags & kMemberSelected)) continue;
    // ReactToAttack returns at once for a character with this flag, so an attack does not turn it
    // from the ordered walk, even after it has been deselected.
    character->flags |= kNpcOnOrder;
    character->SetAttackTarget(-1, 0);
    // Its ground point arrives at the point.
    character->WalkTo(x - character->footOffsetX, y - character->footOffsetY);
    ++count;
  }
  return count;
}

// The offset is added to each character's own position, so the selected members keep their places
// relative to each other. No foot offset is taken off here, because x and y are already the
// position itself and not the ground point.
int CParty::MoveSelectedBy(int dx, int dy) {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || !(GetMember(i).flags & kMemberSelected)) continue;
    character->flags &= ~kNpcOnOrder;
    character->SetAttackTarget(-1, 0);
    character->StepToward(character->x + dx, character->y + dy);
    ++count;
  }
  return count;
}

int CParty::SelectedAttack(int target, int kind) {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || !(GetMember(i).flags & kMemberSelected)) continue;
    character->SetAttackTarget(target, 0);
    character->attackKind = kind;
    ++count;
  }
  return count;
}

int CParty::SelectedAttackNearest() {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || !(GetMember(i).flags & kMemberSelected)) continue;
    // Each member takes the enemy nearest to itself, so one order can give different targets. A
    // member that sees nobody keeps its old target but is still counted.
    const CNpc* enemy = npcs_ ? npcs_->GetNpc(character->nearestVisible) : nullptr;
    if (enemy) {
      character->flags |= kNpcAttackNearest;
      character->SetAttackTarget(enemy->GetNumber(), 0);
      character->attackKind = 0;
    }
    ++count;
  }
  return count;
}

// The position and slot name the object, which is looked up for each selected member. Without an
// object the member gets no new walk or use target, yet it is still counted.
int CParty::SelectedUseObjectAt(int x, int y, int slot) {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (!character || !(GetMember(i).flags & kMemberSelected)) continue;
    TObject* object = gObjectManager ? gObjectManager->FindObjectAt(x, y, slot) : nullptr;
    if (object) {
      // To the front point of its cube.
      int frontX = x, frontY = y;
      if (const TLiveCube* cube = gCubeManager ? gCubeManager->GetCube(object->cube) : nullptr) {
        // With x 1000, a cube offset of 10 and a length of 64, the front point is 1000 + 32 + 10 =
        // 1042. Without a cube the walk goes to the given point.
        frontX += cube->cube.length / 2 + cube->cube.x;
        frontY += cube->cube.depth / 2 + cube->cube.y;
      }
      character->FaceSpot(frontX, frontY);
      character->WalkTo(frontX - character->footOffsetX, frontY - character->footOffsetY);
      // Keeps the position that identifies the object, not the front point the character walks to.
      character->useTarget[0] = x;
      character->useTarget[1] = y;
      character->useTarget[2] = slot;
    }
    ++count;
  }
  return count;
}

// Changes no inventory itself but queues a move request. The object goes to its own slot if it has
// one and that slot is free, otherwise to a free place with slot -1. The result is 1 in every
// case, also when there is no character or inventory, so it tells nothing about success.
int CParty::GiveObjectToMember(int member, int type, uint32_t mask, const uint8_t* bytes) {
  CNpc* character = Character(member);
  if (!character) return 1;
  TInventory* inventory = GetInventory(gInventories[0], character->inventory);
  if (!inventory) return 1;
  // The id is copied while the inventory is held, because the requests are sent after
  // ReleaseInventory. Both paths that got an inventory release it once.
  const int id = inventory->GetId();
  // The values start at zero, so null bytes send zeros with the mask.
  TObjectSemantics semantics{mask, {}};
  if (bytes) std::memcpy(semantics.values, bytes, kSemanticsValueBytes);
  if (ObjectSemanticsFit(mask) && HasAttribute(semantics, kAttrSlot)) {
    const int slot = GetAttribute(semantics, kAttrSlot);
    if (inventory->IsSlotFree(slot)) {
      ReleaseInventory(inventory, 0);
      RequestInventoryMove(gOutQueue, id, type, mask, semantics.values, 0, 0, slot, character->GetNumber(), 0);
      return 1;
    }
  }
  int x = 0, y = 0;
  inventory->FindFreePlace(&x, &y, type);
  ReleaseInventory(inventory, 0);
  RequestInventoryMove(gOutQueue, id, type, mask, semantics.values, x, y, -1, character->GetNumber(), 0);
  return 1;
}

// --- Menus

int CParty::BuildMemberMenu(int member) {
  if (!local_ || member < 0 || member >= GetCount()) return 0;
  CNpc* character = Character(member);
  // Each member has its own range of command ids: item 5 of member 2 gets 2 * kMenuItemsPerMember
  // + 5. MenuCommand and the Find() calls rely on the same sum. A number below 0, as for "Back",
  // becomes kNoCommand.
  const int base = member * kMenuItemsPerMember;
  auto item = [base](const char* label, int number, int picture, int highlight, int toggle,
                     const int* frame = nullptr) {
    return new CMenuItem(label, label, label, number < 0 ? CMenuItem::kNoCommand : base + number, picture, toggle,
                         highlight, frame);
  };
  constexpr int kButtonFrame[3] = {27, 27, 27};
  CMenuItem* main = item("Main Menu", kItemMain, 27, 27, CMenuItem::kNoToggle, kButtonFrame);
  CMenuItem* fight = item("Fight mode", kItemMain, 72, 79, CMenuItem::kNoToggle, kSubmenuFrame);
  fight->AddChild(item("Close combat", kItemCloseCombat, 213, 231, 1));
  fight->AddChild(item("Ranged attack", kItemRangedAttack, 212, 230, 0));
  fight->AddChild(item("Back", -1, 214, 232, CMenuItem::kNoToggle));
  CMenuItem* magic = item("Magic", kItemMagic, 75, 82, CMenuItem::kNoToggle, kSubmenuFrame);
  // The known bits are read once, while the menu is built. Without a character the magic menu
  // holds only "Back".
  const uint8_t* known = character ? character->stats.classFlags : nullptr;
  for (const TSpellItem& spell : kSpells)
    if (known && (known[spell.byte] & spell.bit))
      magic->AddChild(item(spell.label, spell.number, spell.picture, spell.highlight, CMenuItem::kNoToggle));
  magic->AddChild(item("Back", -1, 214, 232, CMenuItem::kNoToggle));
  main->AddChild(item("Inventory", kItemInventory, 69, 76, CMenuItem::kNoToggle));
  main->AddChild(item("Chest", kItemChest, 70, 77, CMenuItem::kNoToggle));
  main->AddChild(item("Statistics", kItemStatistics, 71, 78, CMenuItem::kNoToggle));
  main->AddChild(fight);
  main->AddChild(item("Follow", kItemFollow, 73, 80, 0));
  main->AddChild(item("Stay", kItemStay, 74, 81, 1));
  main->AddChild(magic);
  main->LoadPictures();

  auto* plate = new CMenuPlate(main, gTextFont, 0, 1, 69);
  plate->SetAnchors(0, 0);
  plate->SetSpacing(0, 0, 1);
  plate->Layout();
  plate->SetCommandHandler(MemberMenuCallback);
  // On a screen 480 high the menu stands at y 480 - 48 = 432.
  plate->SetAnchors(kMenuX, gScreenHeight - kMenuFromBottom);
  GetMember(member).menuPlate = gPlates ? gPlates->AddMenuPlate(plate) : -1;
  // Without gPlates nobody takes the plate over, so it is deleted here and menuPlate stays -1.
  if (!gPlates) delete plate;
  GetMember(member).stats = CreateCharacterStats(GetMember(member).npc);
  RefreshMemberStats(member);
  return 1;
}

// Hides the menu now shown before showing another, so at most one member menu is open. Any index
// out of range, usually -1, just closes it. shownMenu_ holds a plate number, not a member index.
void CParty::ShowMemberMenu(int member) {
  RecordCall("CParty::ShowMemberMenu(%d)", member);
  if (!local_ || !gPlates) return;
  if (shownMenu_ >= 0) gPlates->HideMenuPlate(shownMenu_);
  shownMenu_ = -1;
  if (member < 0 || member >= GetCount() || GetMember(member).menuPlate < 0) return;
  gPlates->ShowMenuPlate(GetMember(member).menuPlate);
  shownMenu_ = GetMember(member).menuPlate;
}

void CParty::ShowMemberMenuAt(int x, int y, int member) {
  ShowMemberMenu(member);
  // When nothing was shown shownMenu_ is -1 and the point is ignored; that is why MenuCommand can
  // close the menu with 0, 0, -1.
  if (CMenuPlate* plate = gPlates && shownMenu_ >= 0 ? gPlates->GetMenuPlate(shownMenu_) : nullptr) {
    plate->SetAnchors(x, y);
    plate->Layout();
  }
}

// Any open member menu is closed, whichever member is asked for; changing to another member's menu
// this way takes two calls. Returns 1 after opening and 0 after closing.
int CParty::ToggleMemberMenuAt(int x, int y, int member) {
  if (shownMenu_ < 0) {
    ShowMemberMenuAt(x, y, member);
    if (gPlayer) gPlayer->memberMenuOpen = 1;
    return 1;
  }
  ShowMemberMenu(-1);
  if (gPlayer) gPlayer->memberMenuOpen = 0;
  return 0;
}

// The member index is not checked here; MenuCommand has done so through Character().
void CParty::SetToggle(int member, int item, int state) {
  CMenuPlate* plate = gPlates ? gPlates->GetMenuPlate(GetMember(member).menuPlate) : nullptr;
  CMenuItem* found = plate ? plate->GetRoot()->Find(member * kMenuItemsPerMember + item) : nullptr;
  // A switch is set only where it is one.
  if (found && found->toggle >= 0) found->toggle = state;
}

// Takes away only the highlight in the menu. The chosen spell, its item and its picture lock stay
// until ChooseSpell replaces them.
void CParty::ClearSpellChoice(int member) {
  TMember& m = GetMember(member);
  CMenuPlate* plate = gPlates ? gPlates->GetMenuPlate(m.menuPlate) : nullptr;
  if (CMenuItem* found = plate && m.chosenSpellItem >= 0
                             ? plate->GetRoot()->Find(member * kMenuItemsPerMember + m.chosenSpellItem)
                             : nullptr)
    found->highlighted = 0;
}

void CParty::ChooseSpell(int member, int item) {
  const TSpellItem* spell = SpellOfItem(item);
  // Item 25, "Acceleratus", has spell -1, so picking it leaves the earlier choice and its
  // highlight in place.
  if (!spell || spell->spell < 0) return;
  TMember& m = GetMember(member);
  // Must come before chosenSpellItem is overwritten, since that field tells which entry is still
  // highlighted.
  ClearSpellChoice(member);
  m.chosenSpell = spell->spell;
  m.chosenSpellItem = item;
  CMenuPlate* plate = gPlates ? gPlates->GetMenuPlate(m.menuPlate) : nullptr;
  if (CMenuItem* found = plate ? plate->GetRoot()->Find(member * kMenuItemsPerMember + item) : nullptr)
    found->highlighted = 1;
  if (!images_) return;
  // The old picture is unlocked before the new one is locked, so a member holds at most one lock.
  // A picture number beyond the list stores -1: the spell is chosen, but DrawPortrait has nothing
  // to show.
  if (m.chosenSpellPicture >= 0) images_->UnlockPicture(kInterfaceList, m.chosenSpellPicture, 0);
  m.chosenSpellPicture =
      spell->picture < images_->GetPictureCount(kInterfaceList) ? images_->LockPicture(kInterfaceList, spell->picture) : -1;
}

void CParty::MenuCommand(int id) {
  // Undoes the sum made in BuildMemberMenu: the quotient is the member and the remainder is the
  // item.
  const int member = id / kMenuItemsPerMember, item = id % kMenuItemsPerMember;
  CNpc* character = Character(member);
  if (!character) return;
  switch (item) {
    case kItemInventory:
    case kItemStatistics:
    case kItemChest:
      // "Inventory" opens the character window and "Chest" the inventory window.
      if (item == kItemInventory) character->OpenCharacterPlate(gTextFont);
      if (item == kItemStatistics) character->OpenStatsPlate(gTextFont);
      if (item == kItemChest) character->OpenInventoryPlate(gTextFont);
      ShowMemberMenuAt(0, 0, -1);
      return;
    case kItemCloseCombat:
      // Close combat and ranged attack work as a pair: the call that changes kNpcShooter sets one
      // switch and clears the other. Picking the mode already in use changes nothing.
      if (!(character->flags & kNpcShooter)) return;
      SetToggle(member, kItemCloseCombat, 1);
      SetToggle(member, kItemRangedAttack, 0);
      character->flags &= ~kNpcShooter;
      return;
    case kItemRangedAttack:
      if (character->flags & kNpcShooter) return;
      SetToggle(member, kItemCloseCombat, 0);
      SetToggle(member, kItemRangedAttack, 1);
      character->flags |= kNpcShooter;
      return;
    case kItemFollow:
      // Follow and stay form the same kind of pair, with kMemberFollows as the state; Update()
      // reads it.
      if (GetMember(member).flags & kMemberFollows) return;
      SetToggle(member, kItemFollow, 1);
      SetToggle(member, kItemStay, 0);
      GetMember(member).flags |= kMemberFollows;
      return;
    case kItemStay:
      if (!(GetMember(member).flags & kMemberFollows)) return;
      SetToggle(member, kItemFollow, 0);
      SetToggle(member, kItemStay, 1);
      GetMember(member).flags &= ~kMemberFollows;
      return;
    default:
      // Every other item ends here, and numbers without a row in kSpells are ignored.
      ChooseSpell(member, item);
  }
}

// A plain function, because the plate's handler gets only an id and no party.
void MemberMenuCallback(int id) {
  if (CParty* party = LocalParty()) party->MenuCommand(id);
}

void HeadClickedCallback(int id) {
  CParty* party = LocalParty();
  const int member = id - kHeadItemBase;
  // The id counts from kHeadItemBase, and the check drops one that no longer matches a member. A
  // party from LocalParty() also means that gPlayer is set, so it is used below without a test.
  if (!party || member < 0 || member >= party->GetCount()) return;
  const int npc = party->GetMember(member).npc;
  gPlayer->trackedNpc = npc;
  gPlayer->following = 1;
  // The selection is not changed here; a select message for this character goes into the out queue
  // instead.
  SendSelectMember(gOutQueue, npc, 1);
}

// --- Statistics and heads

void CParty::RefreshMemberStats(int member) {
  CNpc* character = Character(member);
  if (!local_ || !character) return;
  TMember& m = GetMember(member);
  const TNpcStatistics& s = character->stats;
  // The row numbers are fixed positions in the statistics window. A maximum of -1 is passed where
  // the code gives none, as for level and experience.
  if (TCharacterStats* rows = m.stats) {
    constexpr int kByteMaximum = 20;
    SetCharacterStat(rows, 0, s.level, -1, -1);
    SetCharacterStat(rows, 1, s.astralPoints, s.maxAstralPoints, -1);
    SetCharacterStat(rows, 2, s.attack.current, kByteMaximum, -1);
    SetCharacterStat(rows, 3, s.defense.current, kByteMaximum, -1);
    SetCharacterStat(rows, 4, s.dexterity.current, kByteMaximum, -1);
    SetCharacterStat(rows, 5, s.strength.current, kByteMaximum, -1);
    SetCharacterStat(rows, 6, s.experience, -1, -1);
    SetCharacterStat(rows, 7, s.hitpoints, s.maxHitpoints, -1);
    SetCharacterStat(rows, 8, s.intelligence.current, kByteMaximum, -1);
    SetCharacterStat(rows, 9, s.armor.current, -1, -1);
    SetCharacterStat(rows, 10, s.superstition.current, kByteMaximum, -1);
    SetCharacterStat(rows, 11, s.curiosity.current, kByteMaximum, -1);
    SetCharacterStat(rows, 12, s.violence.current, kByteMaximum, -1);
    SetCharacterStat(rows, 13, s.sight.current, kByteMaximum, -1);
    SetCharacterStat(rows, 14, s.weaponDamage.current, s.weaponDamage.current, s.weaponDice.current);
  }
  // The bars take percentages, not points. A party that is not local has returned above, and rows
  // and bars are filled independently of each other.
  if (markers_) {
    markers_->SetValue(m.hitpointMarker, Percent(s.hitpoints, s.maxHitpoints));
    markers_->SetValue(m.secondMarker, Percent(s.astralPoints, s.maxAstralPoints));
  }
}

void CParty::BuildHeadsPanel() {
  RecordCall("CParty::BuildHeadsPanel");
  if (!local_ || !gPlates) return;
  // A rebuild first removes the old panel and its markers. Setting the marker numbers to -1 keeps
  // them from naming removed markers until new ones are added.
  if (headsPanel_ >= 0) {
    gPlates->DeleteMenuPlate(headsPanel_);
    for (TMember& m : members_) {
      markers_->Remove(m.hitpointMarker);
      markers_->Remove(m.secondMarker);
      m.hitpointMarker = m.secondMarker = -1;
    }
  }
  auto* heads = new CMenuItem("Heads", "Heads", "Heads", CMenuItem::kNoCommand, 32, CMenuItem::kNoToggle, 32, nullptr);
  for (int i = 0; i < GetCount(); ++i) {
    const CNpc* character = Character(i);
    const int head = character ? character->stats.head : -1;
    // The button index equals the member index, which both HeadClickedCallback and the marker loop
    // below depend on. A member without a character still gets an empty button, so the later ones
    // do not shift.
    heads->AddChild(new CMenuItem(character ? character->name.c_str() : "", "", "", kHeadItemBase + i, head,
                                  CMenuItem::kNoToggle, head, nullptr));
  }
  auto* plate = new CMenuPlate(heads, gTextFont, 1, 1, 32);
  plate->SetSpacing(8, 8, GetCount());
  plate->SetCommandHandler(HeadClickedCallback);
  plate->SetAnchors(-8, 8);
  plate->Layout();
  headsPanel_ = gPlates->AddMenuPlate(plate);
  gPlates->ShowMenuPlate(headsPanel_);
  // Runs after Layout(), since the markers are placed from the laid-out buttons. For a button at y
  // 8 they stand at 73 and 84. The refresh comes last because it needs the new marker numbers to
  // fill the bars.
  for (int i = 0; i < GetCount(); ++i) {
    int x = 0, y = 0;
    plate->GetButtonPosition(i, &x, &y);
    TMember& m = GetMember(i);
    m.hitpointMarker = markers_->Add(0);
    markers_->SetPosition(m.hitpointMarker, x, y + kHitpointMarkerBelow);
    m.secondMarker = markers_->Add(1);
    markers_->SetPosition(m.secondMarker, x, y + kSecondMarkerBelow);
    RefreshMemberStats(i);
  }
}

// Draws one picture at most, that of the first selected member whose chosen spell has a loaded
// image. It sits in the lower right corner of a 640 by 480 area: a 64 by 64 picture starts at 576,
// 416.
void CParty::DrawPortrait() {
  RecordCall("CParty::DrawPortrait");
  if (!local_ || !images_ || !gSpriteEngine) return;
  for (const TMember& m : members_) {
    if (!(m.flags & kMemberSelected) || m.chosenSpellPicture < 0) continue;
    const TPictureDescriptor* picture = images_->GetPicture(kInterfaceList, m.chosenSpellPicture);
    if (!picture || !picture->image) continue;
    gSpriteEngine->AddOverlayItem(picture->image, kPortraitRight - picture->width, kPortraitBottom - picture->height,
                                  kPortraitDepth, 0);
    return;
  }
}

void CParty::Update() {
  const int first = FirstSelected();
  CNpc* leader = Character(first);
  // With nobody selected there is no leader, so no member takes a follow step and no step sounds
  // are played.
  if (!leader) return;
  // The leader may have been a follower until now; the flag goes so that it does not keep trailing
  // somebody.
  leader->flags &= ~kNpcFollowing;
  leader->PlayStepSound();
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* character = Character(i);
    if (i == first || !character) continue;
    // Only members set to follow move after the leader, but step sounds are played for the others
    // too.
    if (GetMember(i).flags & kMemberFollows) character->FollowStep(leader->GetNumber());
    character->PlayStepSound();
  }
}

// Acts on the first selected member only and fills its hitpoints up to the maximum. The rows and
// bars are refreshed before the sound manager is tested, so they are right without sound as well.
void CParty::DrinkPotion() {
  const int first = FirstSelected();
  CNpc* character = Character(first);
  if (!character) return;
  character->stats.hitpoints = character->stats.maxHitpoints;
  RefreshMemberStats(first);
  if (!gSoundManager) return;
  // The ground point in the sound's space.
  const int gx = character->FootX(), gy = character->FootY();
  // A foot point of 40000, 30000 gives x = 70000 - 65536 = 4464 and z = 2 * 35536 = 71072. The
  // character's own z is passed as the height between them.
  const int x = gx + gy - 65536, z = 2 * (65536 - gy);
  if (const char* voice = PartyVoiceSample(character->name))
    gSoundManager->PlaySampleByNameAt(character->GetNumber(), voice, x, character->z, z);
  gSoundManager->PlaySampleByNameAt(character->GetNumber(), "potion.wav", x, character->z, z);
}
// The reverse of GetMember(i).npc: from a character number to a member index, or -1 when it is not
// in the party.
int CParty::FindMember(int npc) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetMember(i).npc == npc) return i;
  return -1;
}

void CParty::ShowTargetMarker(int member, int target, int ticks) {
  // A fight sets its target every tick: the log keeps the changes only.
  if (member < 0 || member >= GetCount() || GetMember(member).markedTarget == target) return;
  // Stored so that the next call with the same target returns early, even if its ticks differ.
  GetMember(member).markedTarget = target;
  DebugLog("Member %d marks its target %d for %d ticks", member, target, ticks);
}

void CParty::SetLoopTrack(int member, int track) { RecordCall("CParty::SetLoopTrack(%d,%d)", member, track); }
