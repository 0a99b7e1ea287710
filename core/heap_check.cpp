// The heap check through the platform's in-use counter.
#include "core/heap_check.h"

#include "platform/system.h"

size_t HeapCheck(int /*tag*/) { return plat::HeapBytesInUse(); }
