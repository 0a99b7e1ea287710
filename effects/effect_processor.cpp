// The effect processor stand-in.
#include "effects/effect_processor.h"

#include "core/call_log.h"

CEffectProcessor* gEffectProcessor = nullptr;

CEffectProcessor::CEffectProcessor() { RecordCall("CEffectProcessor"); }
void CEffectProcessor::UpdateEffects(int is565) { RecordCall("CEffectProcessor::UpdateEffects(%d)", is565); }
