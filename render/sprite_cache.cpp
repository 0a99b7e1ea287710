// The sprite cache stand-in: keeps the refresh period it is given.
#include "render/sprite_cache.h"

#include "core/call_log.h"

void CSpriteCache::SetRefreshPeriod(int period) {
  RecordCall("CSpriteCache::SetRefreshPeriod(%d)", period);
  period_ = period;
}
