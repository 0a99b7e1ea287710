// The script compiler stand-in: it passes over a character's script (noting its first line).
#include "characters/npc_script.h"

#include <string>

#include "characters/npc.h"
#include "core/call_log.h"
#include "core/parse_sentence.h"
#include "platform/files.h"

int CompileNpcScript(CNpc* npc, FILE* file) {
  std::string line, first;
  bool any = false;
  while (file && plat::ReadLine(file, line)) {
    if (!any) first = line;
    any = true;
    if (TParseSentence(line).Match("end npc")) break;
  }
  RecordCall("CompileNpcScript(%d:%s)", npc ? npc->GetNumber() : -1, first.c_str());
  return 1;
}
