// Sound output: one output per process, sound buffers (static or looping, circular with two-part
// locks), their volume, pan, frequency, 3-D position and play position, mixed by our own mixer.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace plat {

// A PCM format: 8-bit unsigned or 16-bit signed, 1 or 2 channels, any rate.
struct WaveFormat {
  uint16_t formatTag = 1;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};
constexpr uint16_t kWaveFormatPcm = 1;
// Whether the mixer plays the format.
bool IsPlayableFormat(const WaveFormat& format);

// Buffer flags.
constexpr uint32_t kBufferPrimary = 0x1;
constexpr uint32_t kBufferStatic = 0x2;
constexpr uint32_t kBuffer3d = 0x10;
constexpr uint32_t kBufferVolume = 0x80;

// Results of buffer calls.
constexpr int kSoundOk = 0;
constexpr int kSoundFailed = -1;
constexpr int kSoundBufferLost = -2;
constexpr int kSoundBadArgument = -3;

// Status bits.
constexpr uint32_t kSoundPlaying = 0x1;
constexpr uint32_t kSoundLost = 0x2;
constexpr uint32_t kSoundLooping = 0x4;

// Volume and pan in hundredths of a decibel.
constexpr int kVolumeMax = 0;
constexpr int kVolumeMin = -10000;

struct SoundVoice;  // the mixer's record, inside the layer

// One sound buffer. Made by CreateSoundBuffer, ended by Release. Every call is safe from the
// main, timer and mixer threads: one audio lock guards the voices.
class SoundBuffer {
 public:
  // The range [offset, offset + bytes) in up to two parts: the second part (p2, n2) is the
  // buffer's start when the range wraps, else null and 0.
  int Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2);
  int Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2);
  // Gives a lost buffer its memory back (its contents are to be written again).
  int Restore();
  // The play cursor: every byte before it has been taken by the mixer and is not read again.
  // The write cursor is the same place.
  int GetPosition(uint32_t* play, uint32_t* write);
  int SetPosition(uint32_t play);
  // Bytes the mixer has played since the last SetPosition, every wrap of a looping buffer
  // counted (whole frames).
  int GetPlayedBytes(uint64_t* bytes);
  // Plays from the current position: a one-shot buffer stops by itself at its end.
  int Play(bool looping);
  // Stops and keeps the position.
  int Stop();
  uint32_t Status();
  int SetVolume(int hundredthsDb);
  int GetVolume(int* hundredthsDb);
  // -10000 (left only) to 10000 (right only).
  int SetPan(int hundredthsDb);
  // Frames a second to play at; 0 is the buffer's own rate.
  int SetFrequency(uint32_t rate);
  // Buffers made with kBuffer3d: the position relative to the listener (renderer space: x to
  // the listener's right), and a velocity that is kept without effect.
  int Set3dPosition(float x, float y, float z);
  int Set3dVelocity(float vx, float vy, float vz);
  uint32_t Size() const;
  const WaveFormat& Format() const;
  uint32_t Flags() const;
  int Id() const;
  // Stops the buffer and frees it.
  void Release();

 private:
  friend SoundBuffer* CreateSoundBuffer(uint32_t, uint32_t, const WaveFormat&);
  SoundBuffer() = default;
  ~SoundBuffer() = default;
  SoundVoice* voice_ = nullptr;
};

// Opens the process's output once (the sdl backend's audio device or the headless recorder);
// later calls give the first answer. False when no output can be had.
bool OpenSoundOutput();
bool SoundOutputOpen();
// Frames a second of the output (0 when closed).
uint32_t SoundOutputRate();
// Stops the output and the timer thread (at the program's end; also an end hook).
void CloseSoundOutput();

// What the output offers in hardware; there is none here, so all three are 0 unless a test
// sets them on the headless backend.
struct SoundCaps {
  uint32_t maxHwMixingStaticBuffers = 0;
  uint32_t maxHw3dStaticBuffers = 0;
  uint32_t totalHwMemBytes = 0;
};
SoundCaps GetSoundCaps();

// A buffer of that many bytes in the format (flags above); null when the output is closed, the
// format is not playable, or the size is 0 or not whole frames.
SoundBuffer* CreateSoundBuffer(uint32_t flags, uint32_t bytes, const WaveFormat& format);

// The listener stays at the origin; the Doppler factor is kept without effect.
void SetSoundListener(float x, float y, float z, float dopplerFactor);

// The beep: a short tone of 880 Hz. False (and nothing heard) when no output opens.
bool PlayBeepTone();

}  // namespace plat
