// The character-choice dialog stand-in: chooses none.
#include "editor/select_npc_dialog.h"

#include "core/call_log.h"

int ShowSelectNpcDialog() {
  RecordCall("ShowSelectNpcDialog");
  return -1;
}
