// The magic system stand-in: a cast spell is deleted at once.
#include "effects/magic_system.h"

#include "core/call_log.h"
#include "effects/magic.h"

CMagicSystem* gMagicSystem = nullptr;

CMagicSystem::CMagicSystem(CPlayerController*) { RecordCall("CMagicSystem"); }
void CMagicSystem::SetLinks(CProjectileManager*, CSpriteEngine*, CEffectProcessor*) {
  RecordCall("CMagicSystem::SetLinks");
}
void CMagicSystem::Update() { RecordCall("CMagicSystem::Update"); }
void CMagicSystem::PrepareDraw(CVideoMem*, int is565) { RecordCall("CMagicSystem::PrepareDraw(%d)", is565); }
void CMagicSystem::Draw(CVideoMem*, int is565) { RecordCall("CMagicSystem::Draw(%d)", is565); }

int CMagicSystem::CastMagic(CMagic* spell, int level, int caster, int target, int is565, int extra) {
  RecordCall("CMagicSystem::CastMagic(%s,%d,%d,%d,%d,%d)", spell ? spell->Name() : "null", level, caster,
             target, is565, extra);
  delete spell;
  return 1;
}
