// The spells' common part: the start that names caster, target and kind, the stand-in's update
// that ends the spell at once, and the callbacks on its caster and target.
#include "effects/magic.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "effects/defense_grid.h"
#include "effects/teleport_magic.h"

void CMagic::Start(int startLevel, CEffectProcessor*, CProjectileManager*, int startCaster, int startTarget, int,
                   int) {
  level = startLevel;
  caster = startCaster;
  target = startTarget;
  kind = Kind();
}

int CMagic::Update() {
  OnCasterDone();
  OnTargetDone();
  return 1;
}

void CMagic::OnCasterDone() {
  if (CNpc* npc = caster != -1 && gNpcManager ? gNpcManager->GetNpc(caster) : nullptr) npc->OnSpellCasterDone();
}

void CMagic::OnTargetDone() {
  if (CNpc* npc = target != -1 && gNpcManager ? gNpcManager->GetNpc(target) : nullptr) npc->OnSpellTargetDone(kind);
}

void CTeleportMagic::AddPortal(int x, int y, int z) { portals_.push_back({x, y, z}); }

void CDefenseGrid::AddPost(int x, int y, int z) { posts_.push_back({x, y, z}); }
