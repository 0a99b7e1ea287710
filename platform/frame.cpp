// Presented frames: a three-buffer hand-over from producers to the display.
#include "platform/frame.h"

#include <utility>

namespace plat {

void FrameSlot::Publish(int width, int height, const std::function<void(uint32_t*, int)>& fill) {
  if (width <= 0 || height <= 0) return;
  std::lock_guard<std::mutex> producer(produce_);
  spare_.width = width;
  spare_.height = height;
  spare_.pixels.resize(static_cast<size_t>(width) * height);
  fill(spare_.pixels.data(), width);
  std::lock_guard<std::mutex> guard(swap_);
  std::swap(spare_, pending_);
  pending_.sequence = ++sequence_;
  newestSize_ = {width, height};
  hasNew_ = true;
}

const Frame* FrameSlot::TakeNewest() {
  std::lock_guard<std::mutex> guard(swap_);
  if (!hasNew_) return nullptr;
  std::swap(shown_, pending_);
  hasNew_ = false;
  return &shown_;
}

bool FrameSlot::CopyNewest(Frame* out) const {
  std::lock_guard<std::mutex> guard(swap_);
  if (sequence_ == 0) return false;
  *out = hasNew_ ? pending_ : shown_;
  return true;
}

uint64_t FrameSlot::Published() const {
  std::lock_guard<std::mutex> guard(swap_);
  return sequence_;
}

Size FrameSlot::NewestSize() const {
  std::lock_guard<std::mutex> guard(swap_);
  return newestSize_;
}

}  // namespace plat
