// The stream: prefilled and rewound, then kept ahead of the play cursor by ServiceBuffer on the
// timer thread; a file that does not loop is followed by silence and stops at the first tick
// after the output has played all of its data.
#include "sound/audio_stream.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"

// Create sizes the buffer, opens the file and cues both, so the first Play starts from data
// already in place; a successful Play then starts the timer, whose ticks run ServiceBuffer.
// bufOffset_ is where the next write goes, and the span from there round to the play cursor has
// been heard and may be overwritten. Both stops end the ticks before Halt stops the buffer.
// Stopping is no pause: the next Play rewinds the file and fills the buffer from its start.
int AudioStream::Create(const char* fileName, AudioStreamServices* services, int loop) {
  Destroy();
  looping_ = loop != 0;
  services_ = services;
  if (!fileName || !services || !services->Ready()) return 0;
  auto file = std::make_unique<WaveFile>();
  if (!file->Open(fileName, loop)) return 0;
  const plat::WaveFormat& format = file->Format();
  uint64_t twoSeconds = uint64_t(format.avgBytesPerSec) * kBufferMs / 1000;
  // Whole sample blocks only, so the wrap never splits one: 88200 bytes with a block of 16 become
  // 88192. A file shorter than this gets a buffer of just its own size.
  twoSeconds -= twoSeconds % format.blockAlign;
  bufSize_ = uint32_t(std::min<uint64_t>(twoSeconds, file->DataSize()));
  playTime_ = looping_ ? kLoopingPlayTime : file->PlayLength();
  buffer_ = plat::CreateSoundBuffer(plat::kBuffer3d | plat::kBufferVolume, bufSize_, format);
  if (!buffer_) {
    bufSize_ = 0;
    playTime_ = 0;
    return 0;
  }
  file_ = std::move(file);
  cued_ = false;
  Cue();
  return 1;
}

int AudioStream::Destroy() {
  Stop();
  if (buffer_) buffer_->Release();
  buffer_ = nullptr;
  file_.reset();
  cued_ = false;
  bufSize_ = 0;
  return 1;
}

void AudioStream::Cue() {
  // A buffer that Create has cued is not filled a second time by the first Play. The full write
  // brings bufOffset_ round to 0, level with the play cursor.
  if (cued_ || !buffer_ || !file_) return;
  bufOffset_ = 0;
  file_->Cue();
  buffer_->SetPosition(0);
  WriteWaveData(bufSize_);
  cued_ = true;
}

void AudioStream::StartPlaying(const float* position, const float* velocity) {
  if (!buffer_) return;
  if (playing_) Stop();
  Cue();
  if (position) buffer_->Set3dPosition(position[0], position[1], position[2]);
  if (velocity) buffer_->Set3dVelocity(velocity[0], velocity[1], velocity[2]);
  // The buffer loops even when the file does not; the end of the data is found by PlayedOut.
  if (buffer_->Play(true) != plat::kSoundOk) return;
  if (!looping_ && playTime_ == 0 && file_) playTime_ = file_->PlayLength();
  // Set before the timer exists, because Halt does nothing while playing_ is false and a tick may
  // already end the stream.
  playing_ = true;
  cued_ = false;
  timer_.Create(kServiceMs, kServiceMs, this, &AudioStream::ServiceCallback);
}

void AudioStream::Play() { StartPlaying(nullptr, nullptr); }

void AudioStream::Play(float x, float y, float z) {
  float position[3] = {x, y, z};
  StartPlaying(position, nullptr);
}

void AudioStream::Play(float x, float y, float z, float vx, float vy, float vz) {
  float position[3] = {x, y, z};
  float velocity[3] = {vx, vy, vz};
  StartPlaying(position, velocity);
}

void AudioStream::Stop() {
  // The timer goes first, waiting for a running service (even one that stopped the stream
  // itself), so nothing touches buffer or file after.
  timer_.Kill();
  Halt();
}

void AudioStream::StopFromService() {
  // Kill would wait here for the very service that is calling it.
  timer_.KillFromCallback();
  Halt();
}

void AudioStream::Halt() {
  if (playing_.exchange(false)) {
    if (buffer_) buffer_->Stop();
    playTime_ = 0;
  }
}

int AudioStream::IsPlaying() const { return playing_.load() ? 1 : 0; }

bool AudioStream::PlayedOut() {
  uint64_t played = 0;
  return buffer_ && file_ && buffer_->GetPlayedBytes(&played) == plat::kSoundOk &&
         played >= file_->DataSize();
}

int AudioStream::SetVolume(int hundredthsDb) {
  if (!buffer_) return 0;
  int result = buffer_->SetVolume(hundredthsDb);
  if (result != plat::kSoundOk) {
    DebugLog("Failure caused by %d", result);
    return 0;
  }
  return 1;
}

uint32_t AudioStream::GetMaxWriteSize() {
  uint32_t play = 0, write = 0;
  if (buffer_->GetPosition(&play, &write) != plat::kSoundOk) return 0;
  // Equal offsets count as a full buffer, as they are right after Cue, so nothing is written.
  if (play == bufOffset_) return 0;
  // With a buffer of 88200, a write offset of 80000 and the play cursor at 10000, the free span
  // wraps: 10000 + 88200 - 80000 = 18200 bytes.
  return play > bufOffset_ ? play - bufOffset_ : play + bufSize_ - bufOffset_;
}

int AudioStream::WriteWaveData(uint32_t count) {
  if (count == 0) return 1;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer_->Lock(bufOffset_, count, &p1, &n1, &p2, &n2) != plat::kSoundOk) return 0;
  int ok = 1;
  uint32_t got1 = file_->Read(static_cast<uint8_t*>(p1), n1);
  uint32_t got2 = 0;
  if (got1 != n1) ok = 0;
  if (ok && p2 && n2) {
    got2 = file_->Read(static_cast<uint8_t*>(p2), n2);
    if (got2 != n2) ok = 0;
  }
  // Moves by the bytes really read, so after a short read the next write joins on without a gap.
  bufOffset_ = (bufOffset_ + got1 + got2) % bufSize_;
  buffer_->Unlock(p1, got1, p2, got2);
  return ok;
}

int AudioStream::WriteSilence(uint32_t count) {
  if (count == 0) return 1;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer_->Lock(bufOffset_, count, &p1, &n1, &p2, &n2) != plat::kSoundOk) return 0;
  // The silent byte depends on the format: 8-bit wave samples rest at 128, 16-bit ones at 0.
  uint8_t silence = file_->GetSilenceData();
  std::memset(p1, silence, n1);
  if (p2) std::memset(p2, silence, n2);
  bufOffset_ = (bufOffset_ + n1 + n2) % bufSize_;
  buffer_->Unlock(p1, n1, p2, n2);
  return 1;
}

int AudioStream::ServiceCallback(void* user) {
  return static_cast<AudioStream*>(user)->ServiceBuffer();
}

int AudioStream::ServiceBuffer() {
  // A tick that finds another still at work gives up instead of waiting.
  if (busy_.exchange(1)) return 0;
  int result = 1;
  // The output may lag the clock by its device buffer: the stream ends once the data itself
  // has been played, so its tail is heard whole.
  if (!looping_ && PlayedOut()) {
    StopFromService();
  } else if (buffer_ && file_) {
    uint32_t free = GetMaxWriteSize();
    if (free == 0) {
      result = 0;
    } else {
      // A looping file counts as endless, so it takes the plain refill below. Otherwise, with 3000
      // bytes left and 20000 free, 3000 bytes of data are followed by 17000 of silence, which
      // covers old sound before the cursor comes round again.
      uint32_t left = file_->Loops() ? 0x0FFFFFFF : file_->DataSize() - file_->BytesRead();
      if (left == 0)
        result = WriteSilence(free);
      else if (left >= free)
        result = WriteWaveData(free);
      else if ((result = WriteWaveData(left)) != 0)
        result = WriteSilence(free - left);
    }
  }
  busy_.exchange(0);
  return result;
}
