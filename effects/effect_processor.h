// CEffectProcessor: the keyed sprite transformations (a stand-in until effects are built).
#pragma once

class CEffectProcessor {
 public:
  CEffectProcessor();
  void UpdateEffects(int is565);
};

// The game's effect processor, made by the loading sequence (null until then).
extern CEffectProcessor* gEffectProcessor;
