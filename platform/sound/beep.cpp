// The beep: 880 Hz for 120 ms at a quarter of full scale, with 5 ms fades, made once at the
// output's rate and played again from its start at each beep.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/sound.h"
#include "platform/sound/sound_driver.h"

namespace plat {

namespace {

constexpr double kBeepHz = 880.0;
constexpr int kBeepMs = 120;
constexpr int kFadeMs = 5;
constexpr double kBeepLevel = 32768.0 / 4;

SoundBuffer* gTone = nullptr;

SoundBuffer* MakeTone(uint32_t rate) {
  const uint32_t frames = rate * kBeepMs / 1000;
  const uint32_t fade = rate * kFadeMs / 1000;
  WaveFormat format{kWaveFormatPcm, 1, rate, rate * 2, 2, 16};
  SoundBuffer* tone = CreateSoundBuffer(kBufferStatic | kBufferVolume, frames * 2, format);
  if (!tone) return nullptr;
  void* p1 = nullptr;
  uint32_t n1 = 0;
  if (tone->Lock(0, frames * 2, &p1, &n1, nullptr, nullptr) != kSoundOk) {
    tone->Release();
    return nullptr;
  }
  auto* out = static_cast<uint8_t*>(p1);
  for (uint32_t k = 0; k < frames; ++k) {
    double envelope = 1.0;
    if (k < fade) envelope = double(k) / fade;
    if (frames - 1 - k < fade) envelope = double(frames - 1 - k) / fade;
    int value = int(std::lround(kBeepLevel * envelope * std::sin(2.0 * M_PI * kBeepHz * k / rate)));
    out[2 * k] = uint8_t(value & 0xFF);
    out[2 * k + 1] = uint8_t((value >> 8) & 0xFF);
  }
  tone->Unlock(p1, n1, nullptr, 0);
  return tone;
}

}  // namespace

bool PlayBeepTone() {
  if (!OpenSoundOutput()) return false;
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  if (!gTone) gTone = MakeTone(SoundOutputRate());
  if (!gTone) return false;
  gTone->Stop();
  gTone->SetPosition(0);
  return gTone->Play(false) == kSoundOk;
}

// The tone goes with the output it was made for (tests start the headless output again).
void ForgetBeepTone() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  if (gTone) gTone->Release();
  gTone = nullptr;
}

}  // namespace plat
