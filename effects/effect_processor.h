// CEffectProcessor: the keyed sprite transformations (a stand-in until effects are built).
#pragma once

class CEffectProcessor {
 public:
  CEffectProcessor();
  void UpdateEffects(int is565);
};
