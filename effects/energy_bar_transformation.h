// CEnergyBarTransformation: a bar picture filled to a value 0-100, the rest of the bar darkened
// (a stand-in until the energy bar is built: no bubbles; it darkens the part of the bar right
// of the value to a quarter).
#pragma once

#include <cstdint>
#include <vector>

#include "render/rle_sprite.h"

// Where the shown value comes from: the reader's value of the index each time it applies.
using TBarValueReader = int (*)(const void* owner, int index);

// The parameter block: the value's reader, the bar's box in the picture, the bubble count.
struct TEnergyBarBlock {
  TBarValueReader reader = nullptr;
  const void* owner = nullptr;
  int index = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int bubbles = 0;
};

class CEnergyBarTransformation {
 public:
  // Keeps a clean copy of the picture.
  void Init(const TRleSprite* picture, int lifetime, int is565, const TEnergyBarBlock& block);
  // The bar at the value read now; the source passes through once the effect is finished.
  const TRleSprite* Apply(const TRleSprite* source, int* changed);
  void Update(int is565);
  // -> 1: it may be deleted.
  int Release();
  int ShownValue() const;

 private:
  TEnergyBarBlock block_;
  int width_ = 0;
  int height_ = 0;
  int is565_ = 1;
  int age_ = 0;
  int lifetime_ = -1;
  int inUse_ = 0;
  int finished_ = 0;
  std::vector<uint16_t> clean_;
  TRleSpritePtr work_;
};

// The bar's pixels right of `split` within rows top .. bottom - 1 drop to a quarter of their
// brightness (a lit pixel stays lit).
void DarkenBarRest(std::vector<uint16_t>& pixels, int width, int height, int split, int top, int right, int bottom,
                   int is565);
