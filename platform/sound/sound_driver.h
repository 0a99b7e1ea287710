// Inside the sound layer: what a backend's output does, the audio lock and the mix that feeds it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/sound/sound.h"

namespace plat {

class SoundDriver {
 public:
  virtual ~SoundDriver() = default;
  // Opens the output asking for 44,100 Hz 16-bit stereo; the rate it took. False when refused.
  virtual bool Open(uint32_t* rate) = 0;
  virtual void Close() = 0;
  // Called at the entry of every buffer call, with the audio lock held: the headless output
  // mixes the frames due by the layer's clock here.
  virtual void CatchUp() {}
  // Called at the entry of every buffer call after CatchUp (the headless output's test hook).
  virtual void Entered() {}
  // Whether buffer calls are noted (the headless output keeps them for tests).
  virtual bool Records() const { return false; }
  virtual void Note(const std::string&) {}
  virtual SoundCaps Caps() { return {}; }
};

SoundDriver* MakeSdlSoundDriver();
SoundDriver* MakeHeadlessSoundDriver();

// Guards every voice for the main, timer and mixer threads.
std::recursive_mutex& AudioLock();
// Mixes 'frames' stereo frames of every playing voice into out (audio lock taken here).
void MixOutput(int16_t* out, int frames, uint32_t rate);

}  // namespace plat
