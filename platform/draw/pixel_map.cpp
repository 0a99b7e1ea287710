// 16-bit pixel maps: checked sizes and rows padded to whole 32-bit words.
#include "platform/draw/pixel_map.h"

namespace plat {

bool PixelMap16::Create(int width, int height, Rows rows) {
  pixels_.clear();
  width_ = height_ = pitch_ = 0;
  rows_ = rows;
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
  width_ = width;
  height_ = height;
  pitch_ = (width + 1) & ~1;
  pixels_.assign(static_cast<size_t>(pitch_) * height, 0);
  return true;
}

}  // namespace plat
