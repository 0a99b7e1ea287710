// The mixer: voices in any playable format, resampled by linear steps in 1/65536 frames, with
// Q15 gains from volume, pan and 3-D position, summed into 16-bit stereo with saturation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound/sound.h"

namespace plat {

struct SoundVoice {
  int id = 0;
  uint32_t flags = 0;
  WaveFormat format;
  std::vector<uint8_t> data;
  uint32_t frames = 0;    // whole frames in data
  uint64_t position = 0;  // in 1/65536 frames
  uint64_t taken = 0;     // 1/65536 frames played since the last SetPosition, wraps counted
  bool playing = false;
  bool looping = false;
  bool lost = false;
  int volume = 0;  // hundredths of a decibel
  int pan = 0;
  uint32_t frequency = 0;  // 0: the format's rate
  float pos3d[3] = {0, 0, 0};
  float vel3d[3] = {0, 0, 0};
  int gainLeft = 32768;  // Q15
  int gainRight = 32768;
};

// Q15 gain of a volume: round(32768 x 10^(mB / 2000)), 0 at -10000 or less.
int VolumeGain(int hundredthsDb);
// Sets the voice's two gains from its volume and pan, or its volume and 3-D position: at a
// point of length d, a = 1 / max(d, 1) and q = x / max(d, 1); left = round(g a min(1, 1 - q)),
// right = round(g a min(1, 1 + q)).
void UpdateGains(SoundVoice& voice);
// Step in 1/65536 frames of one output frame: rate x 65536 / output rate.
uint64_t VoiceStep(const SoundVoice& voice, uint32_t outputRate);

// Adds 'frames' output frames of the voice to the stereo sums and moves it on; a one-shot
// voice that reaches its end stops there (position back to 0).
void MixVoice(SoundVoice& voice, int32_t* sums, int frames, uint32_t outputRate);
// Stereo sums to 16-bit samples, saturating.
void SaturateSums(const int32_t* sums, int16_t* out, int samples);

}  // namespace plat
