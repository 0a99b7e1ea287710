// The magic system: casting into the first free slot, the spells' ticks and draws, the
// per-caster defence grids and portal spells.
#include "effects/magic_system.h"

#include <algorithm>

#include "characters/player_controller.h"
#include "core/call_log.h"
#include "effects/defense_grid.h"
#include "effects/magic.h"
#include "effects/teleport_magic.h"
#include "render/debug_draw.h"
#include "render/screen_size.h"

// Owns the running spells, defence grids and portal spells in three lists whose empty slots are
// null and get reused. CastMagic starts a spell and files it; Update ticks everything and deletes
// the spells and portals that report their end, while grids stay until the destructor. PrepareDraw
// and Draw share DrawPass, which walks spells and then portals with one camera point. Grids and
// portals are also found by the number of their character.
CMagicSystem* gMagicSystem = nullptr;

namespace {

// The first null slot of the list, which grows by the step when it has none.
template <typename T>
size_t FreeSlot(std::vector<T>& list, int growth, bool (*empty)(const T&)) {
  // Reusing the first gap leaves the other entries at their indices.
  for (size_t i = 0; i < list.size(); ++i)
    if (empty(list[i])) return i;
  const size_t first = list.size();
  // With 8 full slots and a growth of 4 the list becomes 12 long and index 8 is returned. Growing
  // can move the elements, so no reference into the list may be held across this call.
  list.resize(list.size() + static_cast<size_t>(growth));
  return first;
}

}  // namespace

CMagicSystem::CMagicSystem(CPlayerController* player) : player_(player) { RecordCall("CMagicSystem"); }

CMagicSystem::~CMagicSystem() {
  // Deleting null does nothing, so empty slots need no test.
  for (CMagic* spell : spells_) delete spell;
  for (auto& grid : grids_) delete grid.object;
  for (auto& portal : portals_) delete portal.object;
}

void CMagicSystem::SetLinks(CProjectileManager* projectiles, CSpriteEngine* engine, CEffectProcessor* effects) {
  RecordCall("CMagicSystem::SetLinks");
  // These three are borrowed: the destructor leaves them alone. A spell's Start gets the links set
  // at the time of its cast.
  projectiles_ = projectiles;
  engine_ = engine;
  effects_ = effects;
}

int CMagicSystem::CastMagic(CMagic* spell, int level, int caster, int target, int is565, int extra) {
  RecordCall("CMagicSystem::CastMagic(%s,%d,%d,%d,%d,%d)", spell ? spell->Name() : "null", level, caster, target, is565,
             extra);
  if (!spell) return 1;
  // Only the low byte counts, and the cap comes after: 258 is taken as 2, while -1 becomes 255 and
  // then kMaxLevel.
  level = std::clamp(level & 0xFF, 0, kMaxLevel);
  const size_t slot = FreeSlot<CMagic*>(spells_, kSpellGrowth, [](CMagic* const& s) { return s == nullptr; });
  // From here the system owns the spell, and Update deletes it when it ends, so the caller must
  // not.
  spells_[slot] = spell;
  spell->Start(level, effects_, projectiles_, caster, target, is565, extra);
  return 1;
}

void CMagicSystem::Update() {
  RecordCall("CMagicSystem::Update");
  // Taken by reference so that the slot itself becomes null; a copy would leave a dangling pointer
  // for the next tick and the destructor.
  for (CMagic*& spell : spells_)
    if (spell && spell->Update()) {
      delete spell;
      spell = nullptr;
    }
  for (auto& grid : grids_)
    if (grid.object) grid.object->Update();
  for (auto& portal : portals_)
    if (portal.object && portal.object->Update()) {
      delete portal.object;
      portal.object = nullptr;  // its key stays until the slot is reused
    }
}

void CMagicSystem::Camera(float* x, float* y, float* z) const {
  // The middle of the view in map pixels, converted to space below: viewX 200 on a screen 640 wide
  // gives 520. Without a player the view starts at 0.
  int cx = (player_ ? player_->viewX : 0) + gScreenWidth / 2, cy = (player_ ? player_->viewY : 0) + gScreenHeight / 2,
      cz = 0;
  MapToSpace(cx, cy, cz);
  *x = static_cast<float>(cx);
  *y = static_cast<float>(cy);
  *z = static_cast<float>(cz);
}

void CMagicSystem::DrawPass(CVideoMem* videoMem, int is565, bool prepare) {
  float x, y, z;
  Camera(&x, &y, &z);
  auto draw = [&](CMagic* spell) {
    if (!spell) return;
    if (prepare)
      spell->PrepareDraw(videoMem, is565, engine_, effects_, projectiles_, x, y, z);
    else
      spell->Draw(videoMem, is565, engine_, effects_, projectiles_, x, y, z);
  };
  for (CMagic* spell : spells_) draw(spell);
  for (auto& portal : portals_) draw(portal.object);
}

void CMagicSystem::PrepareDraw(CVideoMem* videoMem, int is565) {
  RecordCall("CMagicSystem::PrepareDraw(%d)", is565);
  DrawPass(videoMem, is565, true);
}

void CMagicSystem::Draw(CVideoMem* videoMem, int is565) {
  RecordCall("CMagicSystem::Draw(%d)", is565);
  DrawPass(videoMem, is565, false);
}

int CMagicSystem::AddDefenseGrid(CDefenseGrid* grid, int npc) {
  // Takes over the grid; the value returned is the key, not the slot.
  const size_t slot = FreeSlot<TKeyed<CDefenseGrid>>(grids_, kKeyedGrowth, [](const TKeyed<CDefenseGrid>& k) {
    return k.object == nullptr;
  });
  grids_[slot] = {grid, npc};
  return npc;
}

CDefenseGrid* CMagicSystem::FindDefenseGrid(int npc) const {
  for (const auto& grid : grids_)
    if (grid.key == npc) return grid.object;
  return nullptr;
}

int CMagicSystem::AddPortalSpell(CTeleportMagic* spell, int npc) {
  // Unlike CastMagic this does not call Start, so the spell keeps the state it arrives with.
  const size_t slot = FreeSlot<TKeyed<CTeleportMagic>>(portals_, kKeyedGrowth, [](const TKeyed<CTeleportMagic>& k) {
    return k.object == nullptr;
  });
  portals_[slot] = {spell, npc};
  return npc;
}

CTeleportMagic* CMagicSystem::FindPortalSpell(int npc) const {
  // An ended portal still matches by key and yields null. A new one takes the first empty slot, at
  // or before any such leftover, so it is met first as long as a character has one live portal at
  // a time.
  for (const auto& portal : portals_)
    if (portal.key == npc) return portal.object;
  return nullptr;
}
