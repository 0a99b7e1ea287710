// The fog map stand-in.
#include "render/fog_map.h"

#include "core/call_log.h"

void CFogMap::RevealAll() { RecordCall("CFogMap::RevealAll"); }
