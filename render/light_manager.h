// CLightManager: the lights of a frame and their blending (a stand-in until lighting is built).
#pragma once

class CLightManager {
 public:
  CLightManager() = default;
  // The light-blend mode (0 in play).
  void SetBlendMode(int mode);
  int GetBlendMode() const { return blendMode_; }

 private:
  int blendMode_ = 1;
};
