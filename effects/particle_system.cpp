// The particle system stand-in.
#include "effects/particle_system.h"

#include "core/call_log.h"

// Each member only records its call in the call log, the two draw calls with is565; no particle is
// kept, moved or drawn.
CParticleSystem* gParticleSystem = nullptr;

CParticleSystem::CParticleSystem() { RecordCall("CParticleSystem"); }
void CParticleSystem::Update() { RecordCall("CParticleSystem::Update"); }
void CParticleSystem::PrepareDraw(CSpriteEngine*, CVideoMem*, int is565) {
  RecordCall("CParticleSystem::PrepareDraw(%d)", is565);
}
void CParticleSystem::Draw(CSpriteEngine*, CVideoMem*, int is565) { RecordCall("CParticleSystem::Draw(%d)", is565); }
