// The area-memory table stand-in.
#include "characters/area_memory.h"

#include "core/call_log.h"

TAreaMemoryTable* gAreaMemories = nullptr;

TAreaMemoryTable::TAreaMemoryTable() { RecordCall("TAreaMemoryTable"); }
void TAreaMemoryTable::TickAll() { RecordCall("TAreaMemoryTable::TickAll"); }
