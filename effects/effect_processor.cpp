// The effect processor stand-in: it keeps no transformations, every picture is drawn plain.
#include "effects/effect_processor.h"

#include "core/call_log.h"

CEffectProcessor* gEffectProcessor = nullptr;

CEffectProcessor::CEffectProcessor() { RecordCall("CEffectProcessor"); }
void CEffectProcessor::UpdateEffects(int is565) {
  RecordCall("CEffectProcessor::UpdateEffects(%d)", is565);
}

const TRleSprite* CEffectProcessor::ApplyEffects(const TEffectKey&, const TRleSprite*) {
  return nullptr;
}
const uint16_t* CEffectProcessor::ApplyEffects(const TEffectKey&, const uint16_t*) {
  return nullptr;
}

void CEffectProcessor::AddRing(const TEffectKey& key, const TRleSprite*, const TRingParameters&) {
  RecordCall("CEffectProcessor::AddRing(%d,%d)", key.kind, key.id);
}
void CEffectProcessor::AddWaterWarp(const TEffectKey& key) {
  RecordCall("CEffectProcessor::AddWaterWarp(%d,%d)", key.kind, key.id);
}
void CEffectProcessor::RemoveEffects(const TEffectKey& key) {
  RecordCall("CEffectProcessor::RemoveEffects(%d,%d)", key.kind, key.id);
}
