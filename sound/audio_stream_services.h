// AudioStreamServices: the game's hold on the sound output.
#pragma once

#include "platform/sound/sound.h"
#include "platform/types.h"

class AudioStreamServices {
 public:
  AudioStreamServices() = default;
  ~AudioStreamServices() = default;
  // 1 when the output is open (opened here when it is not yet); 0 for a null window or no output.
  int Initialize(plat::Window window);
  bool Ready() const { return ready_; }
  plat::Window GetWindow() const { return window_; }
  // The output's hardware figures (all 0 here).
  plat::SoundCaps GetCaps() const;

 private:
  bool ready_ = false;
  plat::Window window_ = nullptr;
};
