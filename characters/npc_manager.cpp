// The NPC manager: the table of characters, their creation and removal, the tick of every
// character (server) or of those in view (client), the drawing, and the questions about them.
#include "characters/npc_manager.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "characters/area_memory.h"
#include "characters/npc_program.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/character_sprite_set.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "net/net_players.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

// Keeps the characters in a table where the index is the NPC number and a removed character leaves
// a null slot for reuse. AddNpc and RemoveNpc keep attackers_ the same length as the table and
// firstFree_ on the lowest empty slot. A tick, Update or UpdateInView, moves the characters and
// places their cubes against the window origin; Draw then uses viewX and viewY, a separate origin.
// The searches go through the table in number order and skip empty slots.
CNpcManager* gNpcManager = nullptr;

namespace {

constexpr int kSpawnedStore = 2;
constexpr int kListStore = 0;
// In pixels, tested on each axis by itself, so the area is a square and a foot point exactly 64
// away still counts.
constexpr int kAdjacent = 64;
constexpr int kPickedColourUnused = 15243;
constexpr int kPickedColourLeftOut = 31;
constexpr int kPickedColour = 0x7fff;
constexpr int kFogRadiusPerSight = 3;

}  // namespace

// The inventories array is kept by pointer and read at each GetStore call, so it must outlive the
// manager.
CNpcManager::CNpcManager(CImageManager* images, CCubeManager* cubes, CAnimationManager* animations,
                         CCellManager* cells, CLocationList* locations, TUniversalInventory** inventories)
    : images_(images),
      cubes_(cubes),
      animations_(animations),
      cells_(cells),
      locations_(locations),
      stores_(inventories),
      grid_(this, cells) {
  RecordCall("CNpcManager");
}

// Members are destroyed in reverse order of declaration, so without the explicit clear classes_
// and grid_ would be gone before the characters, which were made with pointers to their classes.
CNpcManager::~CNpcManager() {
  // The characters first: they give their cubes and animations back.
  npcs_.clear();
}

// The cast is needed because a const method hands out a pointer through which characters may
// change the manager. Every field is taken as it stands at the call.
TNpcLinks CNpcManager::Links(int spawned) const {
  TNpcLinks links;
  links.images = images_;
  links.cubes = cubes_;
  links.animations = animations_;
  links.cells = cells_;
  links.locations = locations_;
  links.npcs = const_cast<CNpcManager*>(this);
  links.weapons = weapons_;
  links.store = GetStore(spawned ? kSpawnedStore : kListStore);
  return links;
}

TUniversalInventory* CNpcManager::GetStore(int index) const {
  return stores_ && index >= 0 && index < kInventoryStores ? stores_[index] : nullptr;
}

// Bundles that Links made earlier keep the pointer they had, so set this before adding characters
// that need it.
void CNpcManager::SetWeaponManager(CWeaponManager* weapons) { weapons_ = weapons; }

// --- The table

int CNpcManager::AddNpc(const char* name, int classIndex, int loading, int spawned, CCharacterSpriteSet* spriteSet) {
  CNpcClass* npcClass = GetClass(classIndex);
  if (!npcClass) {
    DebugLog("AddNpc: no class %d", classIndex);
    return -1;
  }
  TUniversalInventory* store = GetStore(spawned ? kSpawnedStore : kListStore);
  // A negative firstFree_ means the table has no hole, so the new character goes at the end.
  const bool appended = firstFree_ < 0;
  int number;
  int startX = kUnplacedX, startY = kUnplacedY;
  if (appended) {
    // 1. At the end of the table.
    number = GetCount();
    // The slot is null until the finished character is moved in, so GetNpc(number) gives null
    // while the constructor runs.
    npcs_.emplace_back();
    attackers_.push_back(0);
  } else {
    // 2. Into the first free slot.
    number = firstFree_;
    attackers_[static_cast<size_t>(number)] = 0;
    startX = kReusedSlotX;
    startY = kReusedSlotY;
  }
  // A spawned character takes whatever record is free in its store. Others get a fixed one, number
  // + 1: character 0 has record 1. A missing store also falls back to the fixed number.
  const int inventoryId = spawned && store ? store->FindFreeRecord() : number + 1;
  auto npc = std::make_unique<CNpc>(startX, startY, npcClass, Links(spawned), loading, number, inventoryId, spriteSet);
  CNpc* made = npc.get();
  npcs_[static_cast<size_t>(number)] = std::move(npc);
  if (!appended) {
    firstFree_ = -1;
    // The slot just filled was the lowest hole, so only higher ones need looking at. With holes at
    // 3 and 7, filling 3 makes 7 the first free; with no hole left it stays -1.
    for (int i = number + 1; i < GetCount(); ++i)
      if (!npcs_[static_cast<size_t>(i)]) {
        firstFree_ = i;
        break;
      }
  }
  // 3. Spawned characters: scaled, and given their class's objects.
  if (spawned) {
    made->flags |= kNpcSpawned;
    made->ScaleStats(gOptions.secondPercentage);
  }
  if (name) made->name = name;
  // Comes before EquipAll so that the class's objects are already in the inventory when equipment
  // is chosen.
  if (spawned) made->FillClassInventory();
  made->EquipAll();
  // Only a longer table is reported; filling a hole leaves the count as it was.
  if (appended && gPlayers) gPlayers->AddNpc();
  RecordCall("CNpcManager::AddNpc(%s,%d,%d,%d)=%d", name ? name : "-", classIndex, loading, spawned, number);
  return number;
}

// Empties the slot without shifting the others, so all other NPC numbers stay valid. Pointers to
// the removed character do not.
int CNpcManager::RemoveNpc(int slot) {
  CNpc* npc = GetNpc(slot);
  if (!npc) return firstFree_;
  // Its inventory record may be handed out again.
  if (TUniversalInventory* store = npc->Links().store) store->FreeRecord(npc->inventory);
  npcs_[static_cast<size_t>(slot)].reset();
  attackers_[static_cast<size_t>(slot)] = 0;
  // Keeps the lowest hole: with 7 free, removing 3 gives 3, and removing 9 after that still gives
  // 3.
  if (firstFree_ < 0 || slot < firstFree_) firstFree_ = slot;
  return firstFree_;
}

void CNpcManager::RemoveDeadSpawned() {
  for (int i = 0; i < GetCount(); ++i) {
    const CNpc* npc = GetNpc(i);
    if (npc && (npc->flags & kNpcDead) && (npc->flags & kNpcSpawned) && !(npc->flags & kNpcPartyMember)) RemoveNpc(i);
  }
}

// The table keeps ownership. Adding characters moves only the owning pointers, so a result stays
// valid until its own character is removed.
CNpc* CNpcManager::GetNpc(int number) const {
  return number >= 0 && number < GetCount() ? npcs_[static_cast<size_t>(number)].get() : nullptr;
}

int CNpcManager::GetAttackerCount(int npc) const {
  return npc >= 0 && npc < GetCount() ? attackers_[static_cast<size_t>(npc)] : 0;
}

void CNpcManager::SetAttackerCount(int npc, int count) {
  if (npc >= 0 && npc < GetCount()) attackers_[static_cast<size_t>(npc)] = count;
}

// Ignores case and returns the lowest number when names repeat; a null name gives -1.
int CNpcManager::FindNpcByName(const char* name) const {
  for (int i = 0; name && i < GetCount(); ++i)
    if (const CNpc* npc = GetNpc(i); npc && strcasecmp(npc->name.c_str(), name) == 0) return i;
  return -1;
}

// Record numbers repeat between stores, so the store must match as well.
int CNpcManager::FindNpcByInventory(int inventoryId, const TUniversalInventory* store) const {
  for (int i = 0; i < GetCount(); ++i)
    if (const CNpc* npc = GetNpc(i); npc && npc->inventory == inventoryId && npc->Links().store == store) return i;
  return -1;
}

// An enemy straight ahead wins at once; otherwise the highest-numbered one in reach is returned.
// With 4, 9 and 12 in reach, facing 9 gives 9, and facing none of them gives 12.
int CNpcManager::FindAdjacentEnemy(int n) const {
  const CNpc* self = GetNpc(n);
  if (!self) return -1;
  int last = -1;
  for (int i = 0; i < GetCount(); ++i) {
    const CNpc* other = GetNpc(i);
    if (!other || i == n || !other->IsAlive() || other->stats.alignment == self->stats.alignment) continue;
    if (std::abs(other->FootX() - self->FootX()) > kAdjacent || std::abs(other->FootY() - self->FootY()) > kAdjacent)
      continue;
    if (self->DirectionTo(other) == self->Direction()) return i;
    last = i;
  }
  return last;
}

void CNpcManager::RefreshPartyCharacters() {
  party_.clear();
  for (int i = 0; i < GetCount(); ++i)
    if (const CNpc* npc = GetNpc(i); npc && (npc->flags & kNpcMarksNoCells)) party_.push_back(i);
}

// --- Ticks

void CNpcManager::Update(int windowX, int windowY) {
  // Stored before the enabled test, so GetWindowX and GetWindowY are current even while characters
  // stand still.
  windowX_ = windowX;
  windowY_ = windowY;
  // 1. Nothing until the game has started.
  if (!enabled) return;
  // 2 and 3. The path searches' steps of the tick, the proximity grid's share.
  if (cells_) cells_->ResetSearchSteps();
  // Must precede the character loop, because CNpc::Tick reads this list in AvoidParty.
  RefreshPartyCharacters();
  // An eighth of the table per tick, at least one: 40 characters give 5, while 5 give 0, raised to
  // 1.
  grid_.SetQuota(std::max(1, GetCount() / 8));
  grid_.Step();
  // 4. Every character in order.
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* npc = GetNpc(i);
    if (!npc) continue;
    npc->CollectLightTour(0);
    if (!(npc->stats.statusByte & kStatusFrozen)) {
      npc->TickCounters();
      if (!(npc->flags & kNpcDead) && npc->PauseTick()) {
        // A dying character no longer thinks, but still needs Tick, which finishes its death once
        // the step runs out.
        if (!(npc->flags & kNpcDying)) {
          RunNpcProgram(npc);
          npc->GoalTick();
          npc->EnemyAwareness();
        }
        npc->Tick();
      }
      // Tested again because the status may have changed during the tick.
      if (!(npc->stats.statusByte & kStatusFrozen)) npc->AdvanceAnimation();
    }
    // Done for frozen and dead characters too, since the window origin may have moved under them.
    npc->UpdateCube(windowX, windowY);
  }
}

// Runs no programs, goals or path following; ClientTick only carries on a step, ends an action or
// goes idle. Characters outside the rectangle are left untouched, cubes included.
void CNpcManager::UpdateInView(int windowX, int windowY, int inViewX, int inViewY) {
  windowX_ = windowX;
  windowY_ = windowY;
  if (!enabled) return;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* npc = GetNpc(i);
    if (!npc || !NpcInRectangle(npc, inViewX, inViewY, inViewX + gScreenWidth, inViewY + gScreenHeight)) continue;
    npc->TickCounters();
    npc->ClientTick();
    npc->AdvanceAnimation();
    npc->UpdateCube(windowX, windowY);
  }
}

void CNpcManager::PlaceCubes(int windowX, int windowY) {
  windowX_ = windowX;
  windowY_ = windowY;
  for (int i = 0; i < GetCount(); ++i)
    if (CNpc* npc = GetNpc(i)) npc->UpdateCube(windowX, windowY);
}

// --- Drawing

void CNpcManager::PrepareFrames() {
  // 64-bit, because squared distances overflow 32 bits early: 50000 squared is already 2.5
  // billion.
  const int64_t cx = viewX + gScreenWidth / 2, cy = viewY + gScreenHeight / 2;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* npc = GetNpc(i);
    if (!npc) continue;
    const int64_t dx = npc->x - cx, dy = npc->y - cy;
    // Party members are exempt from the release however far off they are, and go on to the
    // visibility test.
    if (dx * dx + dy * dy >= int64_t(CNpc::kFrameReleaseDistance) * CNpc::kFrameReleaseDistance &&
        !(npc->flags & kNpcPartyMember)) {
      npc->ReleaseFramePictures();
      continue;
    }
    const TAnimationSlot& slot = npc->slots[npc->action];
    if (!(slot.flags & kSlotAnimated) || slot.picturesLocked || !slot.Has(0)) continue;
    const TAnimationDescriptor* animation = npc->GetAnimation(npc->action, 0);
    if (!animation || animation->frameCount <= 0) continue;
    const TAnimationFrame& first = animation->Frame(0);
    // The first frame's box stands for the whole animation. Height z is subtracted because screen
    // y grows downwards.
    const int left = npc->x + first.LeftOffset() - viewX, top = npc->y + first.TopOffset() - npc->z - viewY;
    if (left + first.Width() > 0 && left < gScreenWidth && top + first.Height() > 0 && top < gScreenHeight)
      npc->LockSlotPictures(npc->action);
  }
}

void CNpcManager::Draw(CSpriteSorter* sorter, CSpriteEngine* engine, CEffectProcessor* effects) {
  PrepareFrames();
  CFogMap* fog = engine ? engine->GetFogMap() : nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    CNpc* npc = GetNpc(i);
    if (!npc) continue;
    if ((npc->flags & kNpcPartyMember) && fog)
      fog->Reveal(npc->FootX(), npc->FootY(), viewX, viewY, npc->stats.sight.current * kFogRadiusPerSight);
    npc->Draw(viewX, viewY, sorter, engine, effects);
  }
  if (const TLiveCube* picked = cubes_ ? cubes_->GetCube(pickedCube) : nullptr) {
    const TCube& c = picked->cube;
    const int colour = !(c.flags & kCubeUsed) ? kPickedColourUnused : (c.flags & kCubeNotPlaced) ? kPickedColourLeftOut : kPickedColour;
    // Cubes are placed against the window origin but drawn against the view, hence the last term:
    // a view at 1100 with the window at 1000 shifts the box 100 to the left.
    DrawObjectBox(&c, picked->placedX - c.depth / 2 - c.x - (viewX - windowX_),
                  picked->placedY + c.depth / 2 - c.y - (viewY - windowY_), colour, engine);
    // The pick lasts for one drawing and must be set again to show in the next.
    pickedCube = -1;
  }
}

void CNpcManager::DrawOutlines(CSpriteEngine* engine) {
  RecordCall("CNpcManager::DrawOutlines");
  for (int i = 0; i < GetCount(); ++i)
    if (CNpc* npc = GetNpc(i)) npc->DrawOutline(viewX, viewY, engine);
}

// --- Questions

int CNpcManager::CanSeeWithin(int x1, int y1, int x2, int y2, const CNpc* npc) const {
  if (npc) {
    // The limit itself is out of sight: sight 5 reaches 320 pixels, so 319 passes and 320 fails. A
    // null npc skips this test and leaves only the line of sight.
    const int64_t dx = x2 - x1, dy = y2 - y1, reach = int64_t(npc->stats.sight.current) * 64;
    if (dx * dx + dy * dy >= reach * reach) return 0;
  }
  return cells_ ? cells_->CanSee(x1, y1, x2, y2) : 1;
}

void CNpcManager::ReportTheft(int x, int y, int slot, int thief) {
  const CNpc* taker = GetNpc(thief);
  if (!gObjectManager || !gMap || !taker) return;
  TObject* object = gObjectManager->FindObjectAt(x, y, slot);
  bool temporary = false;
  if (!object) {
    uint32_t position = 0, shape = 0;
    if (!gMap->GetObjectWords(x / kCellPixels, y / kCellPixels, slot, &position, &shape)) return;
    object = gMap->MakeObjectFromWords(x - gMap->GetWindowX(), y - gMap->GetWindowY(), slot, position, shape);
    if (!object) return;
    temporary = true;
  }
  gObjectManager->LoadObjectExternalInfo(object);
  // Without an owner the -1 makes GetNpc return null, so nobody is told, but the clean-up below
  // still runs.
  const int owner = HasAttribute(object->semantics, kAttrProperty) ? GetAttribute(object->semantics, kAttrProperty) : -1;
  if (const CNpc* ownerNpc = GetNpc(owner)) {
    for (int i = 0; i < GetCount(); ++i) {
      CNpc* asked = GetNpc(i);
      // An owner with group -1 is the only one asked; otherwise every member of the owner's group
      // is, each judged by its own sight.
      if (!asked || (ownerNpc->group == -1 ? i != owner : asked->group != ownerNpc->group)) continue;
      if (CanSeeWithin(asked->FootX(), asked->FootY(), taker->FootX(), taker->FootY(), asked))
        asked->RaiseEmotion("Robbed", thief);
    }
  }
  // Only an object built here from the map's words is deleted; one found by FindObjectAt stays
  // with the manager.
  if (temporary) gObjectManager->DeleteObject(object);
}

void CNpcManager::LoadNpcStates(const char* fileName) {
  RecordCall("CNpcManager::LoadNpcStates(%s)", fileName);
  FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) ErrorBox("Couldn't open %s for reading", fileName);
  uint8_t record[NpcSnapshot::kBytes];
  for (int slot = 0; slot < GetCount(); ++slot) {
    // A short file ends the states; a bad record is passed over.
    if (std::fread(record, 1, sizeof record, file) != sizeof record) break;
    CNpc* npc = GetNpc(slot);
    // The record has been read by now, so an empty slot uses up its own and later records still
    // match their slots.
    if (!npc) continue;
    const NpcSnapshot snapshot = NpcSnapshot::Decode(record);
    if (!snapshot.IsValid()) {
      DebugLog("%s: the state of npc %d is damaged: passed over", fileName, slot);
      continue;
    }
    ApplyNpcSnapshot(npc, snapshot);
  }
  std::fclose(file);
}

int CNpcManager::NewAreaMemory() {
  const int memory = gAreaMemories ? gAreaMemories->NewMemory() : -1;
  RecordCall("CNpcManager::NewAreaMemory=%d", memory);
  return memory;
}
