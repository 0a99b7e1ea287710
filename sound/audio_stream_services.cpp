// The services: the output opens once; the listener stays at the origin with Doppler factor 10.
#include "sound/audio_stream_services.h"

int AudioStreamServices::Initialize(plat::Window window) {
  if (ready_) return 1;
  if (!window) return 0;
  if (!plat::OpenSoundOutput()) return 0;
  window_ = window;
  plat::SetSoundListener(0, 0, 0, 10.0f);
  ready_ = true;
  return 1;
}

plat::SoundCaps AudioStreamServices::GetCaps() const {
  return ready_ ? plat::GetSoundCaps() : plat::SoundCaps{};
}
