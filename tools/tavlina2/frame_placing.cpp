// The frame positioner's frames, keys and picture.
#include "tools/tavlina2/frame_placing.h"

#include <string>

#include "platform/input.h"
#include "tools/tavlina2/boxes.h"

namespace tavlina2 {
namespace {

// Draws the picture with its top-left at (x0, y0), mirrored or not, copied or added at half
// intensity; clipped to the buffer.
void Put(std::vector<uint16_t>& buffer, const TFramePicture& picture, int x0, int y0, bool mirrored, bool half) {
  for (int y = 0; y < picture.height; ++y) {
    // The corner may lie outside the buffer on any side, so each row and column is tested by
    // itself.
    const int ty = y0 + y;
    if (ty < 0 || ty >= TFramePlacing::kHeight) continue;
    for (int x = 0; x < picture.width; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= TFramePlacing::kWidth) continue;
      // Mirroring reverses the columns only: in a picture 5 wide, x = 0 reads column 4.
      const int sx = mirrored ? picture.width - 1 - x : x;
      uint16_t p = picture.pixels[static_cast<size_t>(y) * picture.width + sx];
      uint16_t& out = buffer[static_cast<size_t>(ty) * TFramePlacing::kWidth + tx];
      // Two halved pixels cannot carry from one colour into the next: white gives 0x7BEF, and
      // twice that is 0xF7DE.
      out = half ? static_cast<uint16_t>(out + HalfPixel(p)) : p;
    }
  }
}

}  // namespace

// The reference point is not touched and stays where it was last put.
void TFramePlacing::Reset() {
  mode_ = kShowAnimated;
  flip_ = false;
  current_ = 0;
  position_ = 0;
  speed_ = kSpeedNormal;
  countdown_ = 0;
}

void TFramePlacing::SetMode(int mode) {
  mode_ = mode;
  if (mode == kShowStill) still_ = current_;
  // The blend frame stays fixed while plus and minus move current_, so two different frames can be
  // compared.
  if (mode == kShowBlend) blend_ = current_;
}

void TFramePlacing::SetSpeed(int passes) {
  speed_ = passes;
  // With the countdown at 0 the next pass advances at once instead of finishing the old, perhaps
  // longer, wait.
  countdown_ = 0;
}

void TFramePlacing::SetReference(int x, int y) {
  refX_ = x;
  refY_ = y;
}

void TFramePlacing::Pass(int frameCount) {
  if (mode_ != kShowAnimated || frameCount <= 0) return;
  // At speed 5 the countdown is reloaded with 5 and reaches 0 on the fifth pass after that, so a
  // frame stays for 5 passes.
  if (countdown_ > 0) --countdown_;
  if (countdown_ > 0) return;
  position_ = (position_ + 1) % frameCount;
  countdown_ = speed_;
}

void TFramePlacing::KeyUp(int key, bool ctrl, COneAnimationEdit& animation) {
  const int count = animation.FrameCount();
  // Also keeps the remainders below from dividing by zero.
  if (count <= 0) return;
  const int step = ctrl ? 10 : 1;
  int dx = 0, dy = 0;
  switch (key) {
    case plat::kVkSpace: ToggleFlip(); return;
    case plat::kVkAdd: current_ = (current_ + 1) % count; return;
    // Adding count first avoids a negative remainder: with 8 frames, 0 becomes 7.
    case plat::kVkSubtract: current_ = (current_ + count - 1) % count; return;
    case plat::kVkLeft: dx = -step; break;
    case plat::kVkRight: dx = step; break;
    case plat::kVkUp: dy = -step; break;
    case plat::kVkDown: dy = step; break;
    default: return;
  }
  // The animation may have become shorter since current_ was set. The arrows move this frame even
  // in the animated mode, where the picture shows position_ instead.
  current_ = std::min(current_, count - 1);
  // This is a copy; nothing changes in the animation until SetFrame stores it.
  lists::TFrame frame = animation.Frames()[static_cast<size_t>(current_)];
  (flip_ ? frame.fdx : frame.dx) += dx;
  (flip_ ? frame.fdy : frame.dy) += dy;
  animation.SetFrame(current_, frame);
}

std::vector<uint16_t> TFramePlacing::Render(const std::vector<lists::TFrame>& frames,
                                            const std::vector<TFramePicture>& pictures) const {
  std::vector<uint16_t> buffer(static_cast<size_t>(kWidth) * kHeight, 0);
  auto draw = [&](int k, bool half) {
    // The blend frame can be out of range by now, and the two vectors may differ in length; such a
    // frame is left out.
    if (k < 0 || k >= static_cast<int>(frames.size()) || k >= static_cast<int>(pictures.size())) return;
    const lists::TFrame& f = frames[static_cast<size_t>(k)];
    Put(buffer, pictures[static_cast<size_t>(k)], refX_ + (flip_ ? f.fdx : f.dx), refY_ + (flip_ ? f.fdy : f.dy),
        flip_, half);
  };
  const bool blend = mode_ == kShowBlend;
  draw(ShownFrame(), blend);
  // If the blend frame is also the current one, it is added to itself and appears at nearly full
  // brightness.
  if (blend) draw(blend_, true);
  return buffer;
}

std::vector<std::string> TFramePlacing::StatusLines(const std::vector<lists::TFrame>& frames) const {
  lists::TFrame f;
  if (current_ >= 0 && current_ < static_cast<int>(frames.size())) f = frames[static_cast<size_t>(current_)];
  // The last index, not the count: 8 frames read "Frame 0 of 7".
  const int last = static_cast<int>(frames.size()) - 1;
  return {Format("XSize, YSize = %d, %d", f.xSz, f.ySz),
          Format("Dx, Dy = %d, %d; FlipX, FlipY = %d, %d", f.dx, f.dy, f.fdx, f.fdy),
          flip_ ? Format("Frame %d of %d (flipped)", current_, last) : Format("Frame %d of %d", current_, last)};
}

}  // namespace tavlina2
