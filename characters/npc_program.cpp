// The interpreter stand-in: wander steps for the idle.
#include "characters/npc_program.h"

#include "characters/npc.h"

namespace {
constexpr int kWanderEvery = 32;
}

void RunNpcProgram(CNpc* npc) {
  if (!npc || (npc->flags & kNpcPartyMember) || !npc->IsPlaced()) return;
  const bool idle = !npc->InStep() && !npc->HasPath() && npc->walkTargetX == -1 && npc->slideTargetX == -1;
  if (idle && npc->idleCounter % kWanderEvery == 0) npc->WanderStep();
}
