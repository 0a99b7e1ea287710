// The effect processor stand-in: it keeps the keys of the rings filed, draws none of them;
// every picture is drawn plain.
#include "effects/effect_processor.h"

#include <algorithm>

#include "core/call_log.h"

// Keeps a plain list of keys: AddRing appends to it, while RemoveEffects and CountEffects search
// it by comparing whole keys. The list has no influence on drawing, because both ApplyEffects
// overloads return null whatever is filed. Most calls also note themselves in the call record.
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

namespace {
bool SameKey(const TEffectKey& a, const TEffectKey& b) {
  // All four words must agree, the unused ones included: {2, 5, -1, -1} does not match {2, 5, 0,
  // -1}.
  return a.kind == b.kind && a.id == b.id && a.a == b.a && a.b == b.b;
}
}  // namespace

void CEffectProcessor::AddRing(const TEffectKey& key, const TRleSprite*, const TRingParameters&) {
  RecordCall("CEffectProcessor::AddRing(%d,%d)", key.kind, key.id);
  // Duplicates are kept: after two rings under one key CountEffects gives 2, and a single
  // RemoveEffects drops both and returns 2.
  filed_.push_back(key);
}
// Files no key, so CountEffects and RemoveEffects do not see a warp.
void CEffectProcessor::AddWaterWarp(const TEffectKey& key) {
  RecordCall("CEffectProcessor::AddWaterWarp(%d,%d)", key.kind, key.id);
}
int CEffectProcessor::RemoveEffects(const TEffectKey& key) {
  RecordCall("CEffectProcessor::RemoveEffects(%d,%d)", key.kind, key.id);
  const int before = static_cast<int>(filed_.size());
  std::erase_if(filed_, [&](const TEffectKey& k) { return SameKey(k, key); });
  return before - static_cast<int>(filed_.size());
}

int CEffectProcessor::CountEffects(const TEffectKey& key) const {
  return static_cast<int>(std::count_if(filed_.begin(), filed_.end(), [&](const TEffectKey& k) { return SameKey(k, key); }));
}
