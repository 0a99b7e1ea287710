// The frame positioner's state without its window: the frame shown, its speed and modes, the
// keys that move frames, and the 640 x 480 picture it draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lists/list_formats.h"
#include "tools/tavlina2/one_animation_edit.h"

namespace tavlina2 {

// One frame's picture as the list holds it: its record's size (not the frame's XSz x YSz).
struct TFramePicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
};

// Speeds in passes of the loop (a pass is 10 ms when nothing else waits).
enum : int { kSpeedFast = 5, kSpeedNormal = 40, kSpeedSlow = 140 };
enum : int { kShowAnimated = 0, kShowStill = 1, kShowBlend = 2 };

class TFramePlacing {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The settings every opening starts from: animated, not flipped, frame 0, normal speed.
  void Reset();
  void SetMode(int mode);  // still and blend take the current frame as theirs
  void ToggleFlip() { flip_ = !flip_; }
  void SetSpeed(int passes);
  void SetReference(int x, int y);

  // One pass of the loop: in the animated mode the countdown falls, and at 0 the next frame
  // is shown and the countdown reloaded.
  void Pass(int frameCount);
  // A key release: Space, numeric plus and minus, the arrows (10 pixels with Ctrl), which
  // move the current frame's Dx and Dy (FDx and FDy when flipped) in the animation.
  void KeyUp(int key, bool ctrl, COneAnimationEdit& animation);

  int Mode() const { return mode_; }
  bool Flipped() const { return flip_; }
  int CurrentFrame() const { return current_; }
  int ShownFrame() const { return mode_ == kShowAnimated ? position_ : current_; }
  int Speed() const { return speed_; }
  int ReferenceX() const { return refX_; }
  int ReferenceY() const { return refY_; }

  // The picture: black, the shown frame at the reference plus (Dx, Dy), or mirrored at the
  // reference plus (FDx, FDy); in the blend mode the blend frame too, every pixel of both at
  // half intensity and added where they meet. Pixels outside 640 x 480 are not drawn.
  std::vector<uint16_t> Render(const std::vector<lists::TFrame>& frames,
                               const std::vector<TFramePicture>& pictures) const;
  // The three text lines under the picture, of the current frame.
  std::vector<std::string> StatusLines(const std::vector<lists::TFrame>& frames) const;

 private:
  int mode_ = kShowAnimated;
  bool flip_ = false;
  int current_ = 0;
  int position_ = 0;
  int still_ = 0;
  int blend_ = 0;
  int speed_ = kSpeedNormal;
  int countdown_ = 0;
  int refX_ = 0;
  int refY_ = 0;
};

// Half intensity of a 565 pixel, as the blend adds them.
constexpr uint16_t HalfPixel(uint16_t p) { return static_cast<uint16_t>((p >> 1) & 0x7BEF); }

}  // namespace tavlina2
