// Channels of whole samples and the sample effects.
#include "sound/static_audio_stream.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/message_box.h"

namespace {

// Delays in bytes of 16-bit data.
constexpr int kEchoDelay = 200;
// This is 5000 samples of two bytes. The even count keeps an echo in stereo data, where left and
// right alternate, on its own side.
constexpr int kLongDelay = 10000;

// Echo sums can leave the 16-bit range: 30000 + 30000 is held at 32767, where a plain cast would
// wrap it to -5536.
int16_t Saturated(int32_t value) { return int16_t(std::clamp(value, -32768, 32767)); }

// Source sample n (0 outside the sample).
int32_t Source(const uint8_t* source, uint32_t count, int64_t n) {
  if (n < 0 || n >= int64_t(count)) return 0;
  // Low byte first. The bytes 0xFF 0xFF make 65535, which the cast to int16_t turns into -1.
  return int16_t(uint16_t(source[2 * n] | source[2 * n + 1] << 8));
}

// Output sample n of the effect.
int32_t EffectSample(const uint8_t* source, uint32_t count, int64_t n, int effect) {
  switch (effect) {
    case 0:
      return Source(source, count, n);
    case 1:
      return Source(source, count, int64_t(count) - 1 - n);
    // Past the end of the source only the delayed part is left: with 1000 samples, output 1050 is
    // source sample 950 alone. The buffer's tail makes room for it.
    case 3:
      return Source(source, count, n) + Source(source, count, n - kEchoDelay / 2);
    case 4:
      return Source(source, count, n) + Source(source, count, n - kLongDelay / 2) / 2;
    // Three fading repeats: a lone sample of 8000 at index 0 comes out as 8000 at 0, 6000 at 5000,
    // 4000 at 10000 and 2000 at 15000. Hence a tail of three long delays.
    case 5: {
      const int64_t tap = kLongDelay / 2;
      return Source(source, count, n) + 3 * Source(source, count, n - tap) / 4 +
             Source(source, count, n - 2 * tap) / 2 + Source(source, count, n - 3 * tap) / 4;
    }
    default:
      return 0;
  }
}

}  // namespace

// -1 is a refusal, not a size: MakeBuffer creates nothing for it, and WriteWaveData raises it to 0
// before adding.
int SampleEffectTailSize(int, int effect) {
  switch (effect) {
    case 0:
    case 1:
      return 0;
    case 3:
      return kEchoDelay;
    case 4:
      return kLongDelay;
    case 5:
      return 3 * kLongDelay;
    default:
      return -1;
  }
}

// Lengths and offsets are in bytes, sampleCount in 16-bit samples, so destination needs 2 *
// sampleCount bytes. The first output sample is sourceOffset / 2, which lets a buffer split in two
// be filled by two calls.
void ApplySampleEffect(const uint8_t* source, uint32_t sourceLength, uint32_t sourceOffset,
                       uint32_t sampleCount, uint8_t* destination, int effect) {
  if (effect == 2) return;
  uint32_t count = sourceLength / 2;
  int64_t first = sourceOffset / 2;
  for (uint32_t k = 0; k < sampleCount; ++k) {
    int16_t value = Saturated(EffectSample(source, count, first + k, effect));
    destination[2 * k] = uint8_t(value & 0xFF);
    destination[2 * k + 1] = uint8_t((uint16_t(value) >> 8) & 0xFF);
  }
}

// Reads sampleSize_, effect_ and is3d_, so both Create methods set them first. The sum is made in
// 64 bits because sample plus tail could wrap in 32.
int StaticAudioStream::MakeBuffer(const plat::WaveFormat& format) {
  int tail = SampleEffectTailSize(int(sampleSize_), effect_);
  if (tail < 0) return 0;
  uint64_t size = uint64_t(sampleSize_) + uint64_t(tail);
  if (size == 0 || size > 0x7FFFFFFF) return 0;
  bufSize_ = uint32_t(size);
  uint32_t flags = plat::kBufferStatic | (is3d_ ? plat::kBuffer3d : 0);
  buffer_ = plat::CreateSoundBuffer(flags, bufSize_, format);
  if (!buffer_) return 0;
  format_ = format;
  return 1;
}

int StaticAudioStream::Create(const char* fileName, AudioStreamServices* services, int is3d,
                              int effect) {
  Destroy();
  if (!fileName || !services || !services->Ready()) return 0;
  auto file = std::make_unique<WaveFile>();
  if (!file->Open(fileName, 0)) return 0;
  services_ = services;
  fromMemory_ = false;
  is3d_ = is3d != 0;
  effect_ = effect;
  sampleSize_ = file->DataSize();
  silence_ = file->GetSilenceData();
  file_ = std::move(file);
  if (!MakeBuffer(file_->Format())) {
    file_.reset();
    return 0;
  }
  created_ = true;
  written_ = false;
  Cue();
  return 1;
}

// Keeps the data pointer, not a copy: the bytes must outlive any Cue that writes them again, such
// as the one after a lost buffer.
int StaticAudioStream::Create(const uint8_t* data, uint32_t size, const plat::WaveFormat& format,
                              uint8_t silence, AudioStreamServices* services, int is3d,
                              int effect) {
  Destroy();
  if (!data || !services || !services->Ready()) return 0;
  services_ = services;
  fromMemory_ = true;
  dataStart_ = readPointer_ = data;
  sampleSize_ = size;
  silence_ = silence;
  is3d_ = is3d != 0;
  // The effects work on 16-bit samples; other data is copied plain.
  effect_ = format.bitsPerSample == 16 ? effect : (effect == 2 ? 2 : 0);
  written_ = false;
  if (!MakeBuffer(format)) return 0;
  created_ = true;
  Cue();
  return 1;
}

// The sound is stopped while buffer_ is still there to take the call. Both Create methods begin
// here, so they start without an old buffer or file.
int StaticAudioStream::Destroy() {
  Stop();
  if (buffer_) buffer_->Release();
  buffer_ = nullptr;
  file_.reset();
  created_ = false;
  cued_ = false;
  written_ = false;
  return 1;
}

// Two flags keep replays cheap: written_ says that the buffer holds the sample, cued_ that it
// stands at the start. After a normal play only cued_ is false, so the next Cue moves the position
// to 0 and copies nothing.
void StaticAudioStream::Cue() {
  if (cued_ || !buffer_) return;
  bufOffset_ = 0;
  buffer_->SetPosition(0);
  if (!written_) {
    readPointer_ = dataStart_;
    if (file_) file_->Cue();
    // Written only when the write succeeded, so that the next Cue tries again.
    if (WriteWaveData(sampleSize_))
      written_ = true;
    else
      NoticeBox("Error writing wave data");
  }
  cued_ = true;
}

void StaticAudioStream::StartPlaying(const float* position, const float* velocity) {
  if (!buffer_) return;
  // playing_ stays true when a sound ends by itself, so a replay also passes through Stop, which
  // clears it.
  if (playing_) Stop();
  Cue();
  if (is3d_ && position) buffer_->Set3dPosition(position[0], position[1], position[2]);
  if (is3d_ && velocity) buffer_->Set3dVelocity(velocity[0], velocity[1], velocity[2]);
  int result = buffer_->Play(false);
  if (result == plat::kSoundOk) {
    playing_ = true;
    cued_ = false;
  } else if (result == plat::kSoundBufferLost) {
    // This play stays silent. With both flags down the next one writes the sample again, and
    // WriteWaveData restores the buffer if Lock reports the loss.
    written_ = false;
    cued_ = false;
  }
}

void StaticAudioStream::Play() { StartPlaying(nullptr, nullptr); }

void StaticAudioStream::Play(float x, float y, float z) {
  float position[3] = {x, y, z};
  StartPlaying(position, nullptr);
}

void StaticAudioStream::Play(float x, float y, float z, float vx, float vy, float vz) {
  float position[3] = {x, y, z};
  float velocity[3] = {vx, vy, vz};
  StartPlaying(position, velocity);
}

void StaticAudioStream::Stop() {
  if (!playing_) return;
  if (buffer_) buffer_->Stop();
  playing_ = false;
}

// Asks the buffer, because playing_ is not cleared when a sound runs out.
// CSoundChannels::ReleaseIdle relies on this to find finished channels.
int StaticAudioStream::IsPlaying() const {
  return buffer_ && buffer_->Status() == plat::kSoundPlaying ? 1 : 0;
}

int StaticAudioStream::WriteWaveData(uint32_t count) {
  uint32_t play = 0, write = 0;
  buffer_->GetPosition(&play, &write);
  // count covers the source alone, so the tail is added: 20000 bytes with effect 4 lock 30000, or
  // bufSize_ if that is smaller.
  uint32_t lockSize =
      std::min(bufSize_, count + uint32_t(std::max(0, SampleEffectTailSize(int(count), effect_))));
  if (lockSize == 0) return 0;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  int result = buffer_->Lock(bufOffset_, lockSize, &p1, &n1, &p2, &n2);
  if (result == plat::kSoundBufferLost) {
    buffer_->Restore();
    result = buffer_->Lock(bufOffset_, lockSize, &p1, &n1, &p2, &n2);
  }
  if (result != plat::kSoundOk) return 0;
  int ok = 1;
  if (fromMemory_) {
    if (format_.bitsPerSample == 16) {
      ApplySampleEffect(readPointer_, count, 0, n1 / 2, static_cast<uint8_t*>(p1), effect_);
      // The lock came in two pieces. Passing n1 as the byte offset makes the effect go on where
      // the first piece stopped.
      if (p2 && n2)
        ApplySampleEffect(readPointer_, count, n1, n2 / 2, static_cast<uint8_t*>(p2), effect_);
    } else {
      std::memcpy(p1, readPointer_, std::min(n1, count));
      if (p2 && n2 && count > n1) std::memcpy(p2, readPointer_ + n1, std::min(n2, count - n1));
    }
    readPointer_ += std::min(count, n1 + n2);
  } else {
    if (file_->Read(static_cast<uint8_t*>(p1), n1) != n1) ok = 0;
    if (ok && p2 && n2 && file_->Read(static_cast<uint8_t*>(p2), n2) != n2) ok = 0;
  }
  bufOffset_ = sampleSize_ ? (bufOffset_ + n1 + n2) % sampleSize_ : 0;
  // Also reached after a short read, so that the lock is given back either way.
  buffer_->Unlock(p1, n1, p2, n2);
  return ok;
}

// Fills from bufOffset_ without moving it, so a later write begins at the same place.
void StaticAudioStream::WriteSilence(uint32_t count) {
  if (!buffer_ || count == 0) return;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer_->Lock(bufOffset_, std::min(count, bufSize_), &p1, &n1, &p2, &n2) != plat::kSoundOk)
    return;
  std::memset(p1, silence_, n1);
  if (p2) std::memset(p2, silence_, n2);
  buffer_->Unlock(p1, n1, p2, n2);
}

uint32_t StaticAudioStream::GetMaxWriteSize() {
  if (fromMemory_) return 0x0FFFFFFF;
  if (!buffer_) return 0;
  uint32_t play = 0, write = 0;
  if (buffer_->GetPosition(&play, &write) != plat::kSoundOk || play == bufOffset_) return 0;
  // The room runs from bufOffset_ round to the play position. In a buffer of 1000 with bufOffset_
  // 300, play 500 leaves 200 and play 100 leaves 100 + 1000 - 300 = 800. Equal positions count as
  // no room.
  return play > bufOffset_ ? play - bufOffset_ : play + bufSize_ - bufOffset_;
}

// Swaps the source but keeps the buffer and its effect, so the format must match and the size must
// fit. No sample bytes move here: written_ is cleared, and the next Play cues and writes them, so
// data must still be there then.
int StaticAudioStream::Copy(const uint8_t* data, uint32_t size, const plat::WaveFormat& format,
                            uint8_t silence, AudioStreamServices*) {
  if (!created_ || !buffer_ || !data) return 0;
  // Another format would play wrongly: refused.
  if (std::memcmp(&format, &format_, sizeof format) != 0) {
    DebugLog("Different wave formats in StaticAudioStream::Copy");
    return 0;
  }
  if (size > bufSize_) {
    DebugLog("Pad value was %d (%d - %d)", int(bufSize_) - int(size), int(bufSize_), int(size));
    return 0;
  }
  Stop();
  fromMemory_ = true;
  file_.reset();
  dataStart_ = readPointer_ = data;
  sampleSize_ = size;
  silence_ = silence;
  cued_ = false;
  playing_ = false;
  written_ = false;
  return 1;
}
