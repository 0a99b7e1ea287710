// The NPC script compiler: a character's script lines of the NPC list become its program (a
// stand-in until the scripts are built: it reads the script and compiles nothing).
#pragma once

#include <cstdio>

class CNpc;

// Reads the lines that follow up to "end npc" (or the end of the file). -> 1.
int CompileNpcScript(CNpc* npc, FILE* file);
