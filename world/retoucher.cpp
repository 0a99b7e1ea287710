// The retoucher stand-in.
#include "world/retoucher.h"

#include "core/call_log.h"

// Only records its construction and each tick in the call log; no object is touched.
CRetoucher* gRetoucher = nullptr;

CRetoucher::CRetoucher(CCellManager*, CNpcManager*, CAnimationManager*, CObjectManager*, CMap*) {
  RecordCall("CRetoucher");
}
void CRetoucher::Tick() { RecordCall("CRetoucher::Tick"); }
