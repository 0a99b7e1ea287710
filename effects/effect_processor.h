// CEffectProcessor: the keyed sprite transformations (a stand-in until effects are built).
#pragma once

#include <cstdint>
#include <vector>

struct TRleSprite;

// The key of a transformation: kind (2 tile pictures, 101 objects), picture or object number,
// two more words (-1 when unused).
struct TEffectKey {
  int kind;
  int id;
  int a;
  int b;
};

// The pulsating ring's parameter block.
struct TRingParameters {
  float size = 100.0f;
  float start = 0.0f;
  float speed = 9.0f;
  float depth = 0.5f;
  float red = 0.1f;
  float green = 0.1f;
  float width = 30.0f;
  float blue = 0.1f;
  int outline = 0;  // drawn with an outline of the colour (a 16-bit pixel)
  uint16_t outlineColour = 0;
};

class CEffectProcessor {
 public:
  CEffectProcessor();
  void UpdateEffects(int is565);
  // The picture to draw for the key's transformations; null when no transformation is filed
  // under the key (the caller draws its own picture). The stand-in files none.
  const TRleSprite* ApplyEffects(const TEffectKey& key, const TRleSprite* picture);
  const uint16_t* ApplyEffects(const TEffectKey& key, const uint16_t* tile);
  // A pulsating ring over the picture under the key.
  void AddRing(const TEffectKey& key, const TRleSprite* picture, const TRingParameters& ring);
  // The water warp of a tile picture under the key.
  void AddWaterWarp(const TEffectKey& key);
  // Removes every transformation under the key. -> how many there were.
  int RemoveEffects(const TEffectKey& key);
  // Transformations filed under the key.
  int CountEffects(const TEffectKey& key) const;

 private:
  // The keys of the rings filed (the stand-in draws none of them).
  std::vector<TEffectKey> filed_;
};

// The game's effect processor, made by the loading sequence (null until then).
extern CEffectProcessor* gEffectProcessor;
