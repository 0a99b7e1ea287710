// The NPC program interpreter: one logic tick of a character's compiled program, the
// insertion and removal of lines while it runs, and the program listing of the world editor.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "characters/npc_script.h"

class CNpc;

// A program walk gives up beyond this many lines.
constexpr int kProgramWalkLimit = 1000;

// One tick of the character's program.
void RunNpcProgram(CNpc* npc);
// Inserts the line (its length from its code) at the word position, moving the goto and
// remove operands of the other lines and the loop point that address that position or a later
// one. The program position is not changed. -> the words inserted (0 when nothing was).
int InsertProgramLine(CNpc* npc, int position, const uint16_t* line);
// Removes the line at the word position, moving the operands and the loop point that address
// a later position back (one that addresses the removed line then addresses the line now
// there). The program position is not changed. -> the words removed (0 when nothing was).
int RemoveProgramLine(CNpc* npc, int position);
// A line of an inserted routine.
struct TRoutineLine {
  uint16_t words[kLongestProgramLine];
  static TRoutineLine Of(std::initializer_list<uint16_t> words);
};
// Inserts the routine's lines at the program position, each followed by a remove line naming
// it, so the first runs next and the interrupted line resumes after the last. -> 1 when the
// whole routine went in (else nothing did).
int InsertRoutine(CNpc* npc, const TRoutineLine* lines, int count);

// The program listing, one debug-log line a line.
void DumpNpcData(CNpc* npc);
