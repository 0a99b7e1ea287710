// The options plate stand-in.
#include "interface/options_plate.h"

#include "core/call_log.h"

COptionsPlate* gOptionsPlate = nullptr;

COptionsPlate::COptionsPlate(CSpriteEngine*, CRynFont*) { RecordCall("COptionsPlate"); }
