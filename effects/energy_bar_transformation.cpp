// The energy bar stand-in: the clean picture copied, the bar right of the value darkened.
#include "effects/energy_bar_transformation.h"

#include <algorithm>

#include "render/rle_blit.h"

// Renders a bar picture whose unfilled part is darkened, rebuilding it only when needed. Init
// draws the picture once into clean_, over zeros, so pixels the sprite leaves out stay 0. Apply
// copies clean_, darkens the copy right of the current value and encodes it into work_, which it
// hands out again until Update starts a new tick or the source changes. Once the lifetime is over,
// Apply passes its source through.
void CEnergyBarTransformation::Init(const TRleSprite* picture, int lifetime, int is565, const TEnergyBarBlock& block) {
  block_ = block;
  lifetime_ = lifetime;
  is565_ = is565;
  age_ = inUse_ = finished_ = 0;
  width_ = picture ? picture->Width() : 0;
  height_ = picture ? picture->Height() : 0;
  clean_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  if (picture && width_ > 0 && height_ > 0) DrawRleSprite(clean_.data(), picture, width_, height_, 0, 0, 0);
}

int CEnergyBarTransformation::ShownValue() const {
  // Without a reader the bar counts as empty; the clamp keeps the split within the bar's box.
  const int value = block_.reader ? block_.reader(block_.owner, block_.index) : 0;
  return std::clamp(value, 0, 100);
}

const TRleSprite* CEnergyBarTransformation::Apply(const TRleSprite* source, int* changed) {
  if (finished_) {
    inUse_ = 0;
    return source;
  }
  // The cached picture serves only while the caller reports an unchanged source; a null `changed`
  // forces a rebuild at each call.
  if (inUse_ && changed && *changed == 0 && work_) return work_.get();
  if (changed) *changed = 1;
  if (width_ <= 0 || height_ <= 0) return source;
  // Starts from the clean copy each time; darkening the last result again would make the bar ever
  // darker.
  std::vector<uint16_t> pixels = clean_;
  // With left 10, right 60 and value 50 the split is 50 * 50 / 100 + 10 = 35, so columns 35 to 59
  // darken; at 100 it equals right and none do.
  const int split = ShownValue() * (block_.right - block_.left) / 100 + block_.left;
  DarkenBarRest(pixels, width_, height_, split, block_.top, block_.right, block_.bottom, is565_);
  work_.reset(EncodeRleSprite(pixels.data(), width_, height_));
  inUse_ = 1;
  return work_.get();
}

void CEnergyBarTransformation::Update(int is565) {
  is565_ = is565;
  ++age_;
  // Makes the next Apply read the value anew.
  inUse_ = 0;
  // A negative lifetime never ends; a lifetime of 3 ends at the third Update.
  if (lifetime_ >= 0 && age_ >= lifetime_) finished_ = 1;
}

int CEnergyBarTransformation::Release() {
  clean_.clear();
  work_.reset();
  return 1;
}

void DarkenBarRest(std::vector<uint16_t>& pixels, int width, int height, int split, int top, int right, int bottom,
                   int is565) {
  const int greenBits = is565 ? 6 : 5;
  const int greenShift = 5, redShift = is565 ? 11 : 10;
  const int greenMask = (1 << greenBits) - 1;
  for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
    for (int x = std::max(split, 0); x < std::min(right, width); ++x) {
      uint16_t& p = pixels[static_cast<size_t>(y * width + x)];
      if (!p) continue;
      // Each channel is divided on its own so no bits spill into its neighbour: 0xFFFF in 565
      // gives 7, 15 and 7, which is 0x39E7.
      const int r = (p >> redShift & 31) / 4, g = (p >> greenShift & greenMask) / 4, b = (p & 31) / 4;
      const uint16_t dark = static_cast<uint16_t>(r << redShift | g << greenShift | b);
      // 0 is the empty background skipped above, so a pixel with every channel below 4 becomes 1
      // instead: 0x0003 turns into 1.
      p = dark ? dark : 1;
    }
}
