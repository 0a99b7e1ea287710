// The NPC program interpreter: one tick of a character's program (a stand-in until the
// scripts are built: a placed, idle character outside the party takes a wander step every 32
// ticks of its idle counter, so the world's people move).
#pragma once

class CNpc;

void RunNpcProgram(CNpc* npc);
