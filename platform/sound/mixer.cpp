// The mixer's arithmetic, exact to the integer so that recordings can be compared frame by frame.
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// One channel of frame i as a 16-bit value: 8-bit b is (b - 128) x 256.
inline int SampleAt(const SoundVoice& voice, uint32_t frame, int channel) {
  const uint8_t* p = voice.data.data() + size_t(frame) * voice.format.blockAlign;
  // Byte 0 gives -32768, 128 gives 0 and 255 gives 32512.
  if (voice.format.bitsPerSample == 8) return (int(p[channel]) - 128) * 256;
  // The low byte comes first. The cast to int16_t restores the sign: bytes 0x00, 0x80 give -32768.
  return int16_t(uint16_t(p[channel * 2]) | uint16_t(p[channel * 2 + 1]) << 8);
}

}  // namespace

int VolumeGain(int hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0;
  if (hundredthsDb > 0) hundredthsDb = 0;
  // For example, -600 gives 32768 x 10^-0.3, about 16423, or roughly half amplitude.
  return int(std::lround(32768.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

void UpdateGains(SoundVoice& voice) {
  double g = VolumeGain(voice.volume);
  if (voice.flags & kBuffer3d) {
    double x = voice.pos3d[0], y = voice.pos3d[1], z = voice.pos3d[2];
    // The floor of 1 avoids dividing by zero at the listener and keeps nearby sounds from being
    // amplified.
    double d = std::max(std::sqrt(x * x + y * y + z * z), 1.0);
    double a = 1.0 / d;
    double q = x / d;
    // At x = 2, y = z = 0: a = 0.5 and q = 1, so the left gain is 0 and the right is g / 2.
    voice.gainLeft = int(std::lround(g * a * std::min(1.0, 1.0 - q)));
    voice.gainRight = int(std::lround(g * a * std::min(1.0, 1.0 + q)));
    return;
  }
  // Pan lowers the far side by its hundredths of a decibel.
  double left = g, right = g;
  if (voice.pan > 0) left = voice.pan >= 10000 ? 0 : g * std::pow(10.0, -voice.pan / 2000.0);
  if (voice.pan < 0) right = voice.pan <= -10000 ? 0 : g * std::pow(10.0, voice.pan / 2000.0);
  voice.gainLeft = int(std::lround(left));
  voice.gainRight = int(std::lround(right));
}

uint64_t VoiceStep(const SoundVoice& voice, uint32_t outputRate) {
  uint32_t rate = voice.frequency ? voice.frequency : voice.format.samplesPerSec;
  if (outputRate == 0) return 0;
  // A 22050 Hz voice on a 44100 Hz output steps 32768, half a frame per output frame.
  return uint64_t(rate) * 65536 / outputRate;
}

void MixVoice(SoundVoice& voice, int32_t* sums, int frames, uint32_t outputRate) {
  if (!voice.playing || voice.lost || voice.frames == 0) return;
  const uint64_t step = VoiceStep(voice, outputRate);
  const uint64_t end = uint64_t(voice.frames) << 16;
  const bool stereo = voice.format.channels == 2;
  const int gl = voice.gainLeft;
  const int gr = voice.gainRight;
  if (voice.position >= end) voice.position = voice.looping ? voice.position % end : 0;
  for (int f = 0; f < frames; ++f) {
    uint32_t i = uint32_t(voice.position >> 16);
    int64_t fraction = int64_t(voice.position & 0xFFFF);
    uint32_t j = i + 1;
    // The last frame has no successor: a loop blends towards frame 0, while a one-shot holds its
    // last sample.
    if (j >= voice.frames) j = voice.looping ? 0 : i;
    int l0 = SampleAt(voice, i, 0);
    int l1 = SampleAt(voice, j, 0);
    // The product needs 64 bits: a difference of 65535 times a fraction of 65535 overflows 32.
    int left = l0 + int(((int64_t(l1) - l0) * fraction) >> 16);
    int right = left;
    if (stereo) {
      int r0 = SampleAt(voice, i, 1);
      int r1 = SampleAt(voice, j, 1);
      right = r0 + int(((int64_t(r1) - r0) * fraction) >> 16);
    }
    sums[2 * f] += (left * gl) >> 15;
    sums[2 * f + 1] += (right * gr) >> 15;
    voice.position += step;
    voice.taken += step;
    if (voice.position >= end) {
      if (voice.looping) {
        // A modulo, not a reset to 0, keeps the overshoot so the loop stays in time, and it copes
        // with a step longer than the whole buffer.
        voice.position %= end;
      } else {
        // The rest of the sums keep what other voices added. The taken count is not cleared, so
        // the played total survives the end.
        voice.playing = false;
        voice.position = 0;
        return;
      }
    }
  }
}

void SaturateSums(const int32_t* sums, int16_t* out, int samples) {
  // Clamping waits until the voices are summed, so loud voices of opposite sign can still cancel.
  for (int k = 0; k < samples; ++k) out[k] = int16_t(std::clamp(sums[k], -32768, 32767));
}

}  // namespace plat
