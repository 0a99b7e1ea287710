// The sound layer's buffers and its one output: the voices live here under the audio lock, and
// the backend's output pulls their mix.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound/timer.h"
#include "platform/system.h"

namespace plat {

namespace {

// Holds the table of voices and the single output that drains it. Buffer calls that read or change
// playback construct an Entry, which takes the audio lock and has an open driver catch up first;
// MixOutput takes the same lock, sums the voices and saturates the result. OpenSoundOutput has to
// succeed before CreateSoundBuffer gives out buffers, and its first answer stands until
// ResetSoundOutput. The driver itself is opened and closed outside the audio lock.
struct OutputState {
  SoundDriver* driver = nullptr;
  bool tried = false;
  bool open = false;
  uint32_t rate = 0;
  int nextId = 1;
  std::vector<SoundVoice*> voices;
  std::vector<int32_t> sums;
};

OutputState& State() {
  static OutputState* state =
      new OutputState;  // never destroyed: the mixer thread may outlive statics
  return *state;
}

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  OutputState& s = State();
  // Nothing is formatted unless the driver records. Longer notes are cut to 255 characters.
  if (!s.driver || !s.driver->Records()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  s.driver->Note(text);
}

// Takes the audio lock and lets the output catch up before a call.
struct Entry {
  // As a member it is initialized before the constructor body, so State is read under the lock,
  // which is then held until the Entry leaves scope.
  std::lock_guard<std::recursive_mutex> guard{AudioLock()};
  Entry() {
    OutputState& s = State();
    if (s.open && s.driver) {
      s.driver->CatchUp();
      s.driver->Entered();
    }
  }
};

void EndHook() { CloseSoundOutput(); }

}  // namespace

// Recursive because PlayBeepTone holds it while calling buffer methods, whose Entry takes it
// again. It is never freed, so a thread still running at exit can lock it.
std::recursive_mutex& AudioLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex;
  return *lock;
}

void MixOutput(int16_t* out, int frames, uint32_t rate) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  OutputState& s = State();
  // Zeroes the scratch sums for this pull, since MixVoice only adds to them. Sharing one vector
  // works because the lock is held until the samples are written out.
  s.sums.assign(size_t(frames) * 2, 0);
  for (SoundVoice* voice : s.voices) MixVoice(*voice, s.sums.data(), frames, rate);
  SaturateSums(s.sums.data(), out, frames * 2);
}

bool IsPlayableFormat(const WaveFormat& f) {
  if (f.formatTag != kWaveFormatPcm) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec == 0 || f.samplesPerSec > 1000000) return false;
  // 16-bit stereo must have 2 x 16 / 8 = 4. The mixer strides by blockAlign and other code divides
  // by it, so a mismatch would misplace samples.
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

bool OpenSoundOutput() {
  // Opening waits for the backend (the display thread), so it is not done under the audio lock.
  static std::mutex* opening = new std::mutex;
  // Held for the whole call, so a second thread waits for the finished answer instead of seeing
  // tried set while open is still false.
  std::lock_guard<std::mutex> once(*opening);
  SoundDriver* driver = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(AudioLock());
    OutputState& s = State();
    // A failure is remembered too: later calls return false without asking the driver again.
    if (s.tried) return s.open;
    s.tried = true;
    if (!s.driver)
      s.driver =
          CurrentBackend() == Backend::Headless ? MakeHeadlessSoundDriver() : MakeSdlSoundDriver();
    driver = s.driver;
  }
  uint32_t rate = 0;
  bool open = driver->Open(&rate) && rate > 0;
  {
    std::lock_guard<std::recursive_mutex> guard(AudioLock());
    OutputState& s = State();
    s.open = open;
    s.rate = open ? rate : 0;
  }
  // Guarded by the opening mutex and untouched by a reset, so reopening does not add the end hook
  // twice.
  static bool hooked = false;
  if (open && !hooked) {
    hooked = true;
    AddEndHook(EndHook);
  }
  return open;
}

bool SoundOutputOpen() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  return State().open;
}

uint32_t SoundOutputRate() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  return State().rate;
}

void CloseSoundOutput() {
  // Comes before the open check, so the timer thread is told to stop even when no output is open.
  StopTimerThread();
  SoundDriver* driver = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(AudioLock());
    OutputState& s = State();
    if (!s.open) return;
    // Cleared under the lock before the driver closes, so a later Entry no longer calls into it
    // and a second close returns early. The tried flag stays set, so OpenSoundOutput then answers
    // false until a reset.
    s.open = false;
    s.rate = 0;
    driver = s.driver;
  }
  // Outside the lock: the device's callback may be waiting for it.
  if (driver) driver->Close();
}

// The headless backend starts again: output closed, voices forgotten (tests only).
void ResetSoundOutput() {
  CloseSoundOutput();
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  OutputState& s = State();
  s.tried = false;
  // Drops the pointers without deleting the voices: each SoundBuffer still owns its own, and a
  // later Release simply finds nothing to erase.
  s.voices.clear();
}

SoundCaps GetSoundCaps() {
  Entry entry;
  OutputState& s = State();
  return s.open && s.driver ? s.driver->Caps() : SoundCaps{};
}

SoundBuffer* CreateSoundBuffer(uint32_t flags, uint32_t bytes, const WaveFormat& format) {
  Entry entry;
  OutputState& s = State();
  Note("create flags 0x%x bytes %u format %u %ux%u %u", flags, bytes, format.formatTag,
       format.channels, format.bitsPerSample, format.samplesPerSec);
  // The order matters: the format check ensures a nonzero blockAlign before the remainder is
  // taken.
  if (!s.open || !IsPlayableFormat(format) || bytes == 0 || bytes % format.blockAlign != 0)
    return nullptr;
  if (flags & kBufferPrimary) return nullptr;  // the output's own format is the mixer's
  auto voice = std::make_unique<SoundVoice>();
  voice->id = s.nextId++;
  voice->flags = flags;
  voice->format = format;
  // Silence is 0x80 in 8-bit data, because the mixer subtracts 128.
  voice->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  voice->frames = bytes / format.blockAlign;
  UpdateGains(*voice);
  SoundBuffer* buffer = new SoundBuffer;
  // The buffer owns the voice from here on; the table only borrows the pointer until Release.
  buffer->voice_ = voice.release();
  s.voices.push_back(buffer->voice_);
  Note("created %d", buffer->voice_->id);
  return buffer;
}

void SetSoundListener(float x, float y, float z, float dopplerFactor) {
  Entry entry;
  Note("listener %g %g %g doppler %g", x, y, z, dopplerFactor);
}

int SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
                      uint32_t* n2) {
  Entry entry;
  SoundVoice& v = *voice_;
  Note("lock %d %u %u", v.id, offset, bytes);
  *p1 = nullptr;
  *n1 = 0;
  if (p2) *p2 = nullptr;
  if (n2) *n2 = 0;
  uint32_t size = uint32_t(v.data.size());
  if (v.lost) return kSoundBufferLost;
  // The range may run past the end and wrap, but it may not be longer than the buffer.
  if (offset >= size || bytes > size || bytes == 0) return kSoundBadArgument;
  // With size 1000, offset 900 and 300 bytes, the first part is 100 bytes and the second is 200
  // from the start.
  uint32_t first = std::min(bytes, size - offset);
  *p1 = v.data.data() + offset;
  *n1 = first;
  if (first < bytes) {
    if (!p2 || !n2) return kSoundBadArgument;
    *p2 = v.data.data();
    *n2 = bytes - first;
  }
  return kSoundOk;
}

// Lock hands out pointers straight into the voice's data, so there is nothing to copy back and the
// call is only noted.
int SoundBuffer::Unlock(void*, uint32_t n1, void*, uint32_t n2) {
  Entry entry;
  Note("unlock %d %u %u", voice_->id, n1, n2);
  return kSoundOk;
}

int SoundBuffer::Restore() {
  Entry entry;
  Note("restore %d", voice_->id);
  // Only the flag changes: position, looping and the playing state stay as they were.
  voice_->lost = false;
  return kSoundOk;
}

int SoundBuffer::GetPosition(uint32_t* play, uint32_t* write) {
  Entry entry;
  SoundVoice& v = *voice_;
  // The fraction is dropped: 2.5 frames of 16-bit stereo report byte 8.
  uint32_t at = uint32_t(v.position >> 16) * v.format.blockAlign;
  if (play) *play = at;
  if (write) *write = at;
  return kSoundOk;
}

int SoundBuffer::SetPosition(uint32_t play) {
  Entry entry;
  SoundVoice& v = *voice_;
  Note("setposition %d %u", v.id, play);
  if (play >= v.data.size()) return kSoundBadArgument;
  // Rounds down to a whole frame: byte 7 with a blockAlign of 4 becomes frame 1, reported back as
  // byte 4.
  v.position = uint64_t(play / v.format.blockAlign) << 16;
  v.taken = 0;
  return kSoundOk;
}

// Uses taken, which does not wrap: after 2500 frames of a 1000-frame loop started at 0 it reports
// 2500 frames' worth of bytes, where GetPosition shows frame 500.
int SoundBuffer::GetPlayedBytes(uint64_t* bytes) {
  Entry entry;
  SoundVoice& v = *voice_;
  *bytes = (v.taken >> 16) * v.format.blockAlign;
  return kSoundOk;
}

int SoundBuffer::Play(bool looping) {
  Entry entry;
  SoundVoice& v = *voice_;
  Note("play %d%s", v.id, looping ? " loop" : "");
  if (v.lost) return kSoundBufferLost;
  // The position is left alone, so this resumes after Stop. On a buffer already playing, only the
  // looping mode can change.
  v.playing = true;
  v.looping = looping;
  return kSoundOk;
}

int SoundBuffer::Stop() {
  Entry entry;
  Note("stop %d", voice_->id);
  voice_->playing = false;
  return kSoundOk;
}

uint32_t SoundBuffer::Status() {
  Entry entry;
  SoundVoice& v = *voice_;
  if (v.lost) return kSoundLost;
  if (!v.playing) return 0;
  return kSoundPlaying | (v.looping ? kSoundLooping : 0);
}

int SoundBuffer::SetVolume(int hundredthsDb) {
  Entry entry;
  Note("volume %d %d", voice_->id, hundredthsDb);
  if (hundredthsDb > kVolumeMax || hundredthsDb < kVolumeMin) return kSoundBadArgument;
  voice_->volume = hundredthsDb;
  // The mixer reads only the stored gains, so a new volume is unheard until they are recomputed.
  UpdateGains(*voice_);
  return kSoundOk;
}

int SoundBuffer::GetVolume(int* hundredthsDb) {
  Entry entry;
  *hundredthsDb = voice_->volume;
  return kSoundOk;
}

int SoundBuffer::SetPan(int hundredthsDb) {
  Entry entry;
  Note("pan %d %d", voice_->id, hundredthsDb);
  if (hundredthsDb > 10000 || hundredthsDb < -10000) return kSoundBadArgument;
  // A 3-D voice stores the pan, but UpdateGains ignores it and uses the position instead.
  voice_->pan = hundredthsDb;
  UpdateGains(*voice_);
  return kSoundOk;
}

int SoundBuffer::SetFrequency(uint32_t rate) {
  Entry entry;
  Note("frequency %d %u", voice_->id, rate);
  if (rate > 1000000) return kSoundBadArgument;
  // No gain update is needed: MixVoice works out its step from this on each call.
  voice_->frequency = rate;
  return kSoundOk;
}

int SoundBuffer::Set3dPosition(float x, float y, float z) {
  Entry entry;
  SoundVoice& v = *voice_;
  Note("position3d %d %g %g %g", v.id, x, y, z);
  if (!(v.flags & kBuffer3d)) return kSoundFailed;
  v.pos3d[0] = x;
  v.pos3d[1] = y;
  v.pos3d[2] = z;
  UpdateGains(v);
  return kSoundOk;
}

int SoundBuffer::Set3dVelocity(float vx, float vy, float vz) {
  Entry entry;
  SoundVoice& v = *voice_;
  Note("velocity3d %d %g %g %g", v.id, vx, vy, vz);
  if (!(v.flags & kBuffer3d)) return kSoundFailed;
  v.vel3d[0] = vx;
  v.vel3d[1] = vy;
  v.vel3d[2] = vz;
  return kSoundOk;
}

uint32_t SoundBuffer::Size() const { return uint32_t(voice_->data.size()); }
const WaveFormat& SoundBuffer::Format() const { return voice_->format; }
uint32_t SoundBuffer::Flags() const { return voice_->flags; }
int SoundBuffer::Id() const { return voice_->id; }

void SoundBuffer::Release() {
  {
    Entry entry;
    OutputState& s = State();
    Note("release %d", voice_->id);
    // The voice must leave the table before it is deleted, both under the lock, or MixOutput could
    // walk into freed memory.
    s.voices.erase(std::remove(s.voices.begin(), s.voices.end(), voice_), s.voices.end());
    delete voice_;
  }
  delete this;
}

// The headless output's access to the voices (tests lose buffers through it).
void ForEachVoice(void (*visit)(SoundVoice&)) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  // The visitor runs under the lock and must not create or release buffers, which would change the
  // vector being walked.
  for (SoundVoice* voice : State().voices) visit(*voice);
}

}  // namespace plat
