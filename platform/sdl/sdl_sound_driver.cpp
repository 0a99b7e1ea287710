// The SDL output: SDL audio opened on the display thread (SDL_AUDIODRIVER picks the driver),
// asking 44,100 Hz 16-bit stereo and taking the device's rate; its callback pulls our mix.
#include <SDL.h>

#include <cstdio>
#include <functional>

#include "platform/sound/sound_driver.h"

namespace plat {

// The display thread's call (sdl_window_driver.cpp); runs the call here when there is no display.
void CallOnDisplayThread(const std::function<void()>& call);

namespace {

class SdlSoundDriver : public SoundDriver {
 public:
  bool Open(uint32_t* rate) override {
    bool opened = false;
    CallOnDisplayThread([&] { opened = OpenHere(rate); });
    return opened;
  }

  void Close() override {
    CallOnDisplayThread([&] {
      if (device_) SDL_CloseAudioDevice(device_);
      device_ = 0;
      if (ownInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      ownInit_ = false;
    });
  }

 private:
  bool OpenHere(uint32_t* rate) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound output: %s\n", SDL_GetError());
        return false;
      }
      ownInit_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlSoundDriver::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      std::fprintf(stderr, "No sound output: %s\n", SDL_GetError());
      return false;
    }
    rate_ = uint32_t(have.freq);
    *rate = rate_;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlSoundDriver*>(user);
    MixOutput(reinterpret_cast<int16_t*>(stream), bytes / 4, self->rate_);
  }

  SDL_AudioDeviceID device_ = 0;
  bool ownInit_ = false;
  uint32_t rate_ = 44100;
};

}  // namespace

SoundDriver* MakeSdlSoundDriver() { return new SdlSoundDriver; }

}  // namespace plat
