// StaticAudioStream: one sound channel, a whole sample in its own buffer played once, flat or at a
// 3-D position; samples from memory pass through one of six sample effects on their way in.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/audio_stream_services.h"
#include "sound/wave_file.h"

// The buffer bytes an effect adds behind the sample: 0, 0, -1 (cannot be made), 200, 10000, 30000.
int SampleEffectTailSize(int sampleSize, int effect);
// Writes 'sampleCount' 16-bit samples of the effect's output, from output sample sourceOffset / 2
// on, over a source of sourceLength bytes; sums saturate.
void ApplySampleEffect(const uint8_t* source, uint32_t sourceLength, uint32_t sourceOffset,
                       uint32_t sampleCount, uint8_t* destination, int effect);

class StaticAudioStream {
 public:
  StaticAudioStream() = default;
  ~StaticAudioStream() { Destroy(); }
  StaticAudioStream(const StaticAudioStream&) = delete;
  StaticAudioStream& operator=(const StaticAudioStream&) = delete;

  int Create(const char* fileName, AudioStreamServices* services, int is3d, int effect);
  int Create(const uint8_t* data, uint32_t size, const plat::WaveFormat& format, uint8_t silence,
             AudioStreamServices* services, int is3d, int effect);
  int Destroy();
  void Cue();
  void Play();
  void Play(float x, float y, float z);
  void Play(float x, float y, float z, float vx, float vy, float vz);
  void Stop();
  int IsPlaying() const;
  int WriteWaveData(uint32_t count);
  void WriteSilence(uint32_t count);
  uint32_t GetMaxWriteSize();
  int Copy(const uint8_t* data, uint32_t size, const plat::WaveFormat& format, uint8_t silence,
           AudioStreamServices* services);

  bool Created() const { return created_; }
  bool Is3d() const { return is3d_; }
  bool Written() const { return written_; }
  uint32_t BufferSize() const { return bufSize_; }
  plat::SoundBuffer* Buffer() const { return buffer_; }

 private:
  int MakeBuffer(const plat::WaveFormat& format);
  void StartPlaying(const float* position, const float* velocity);

  const uint8_t* readPointer_ = nullptr;
  uint8_t silence_ = 0;
  bool created_ = false;
  bool fromMemory_ = false;
  const uint8_t* dataStart_ = nullptr;
  bool written_ = false;
  bool is3d_ = false;
  int effect_ = 0;
  uint32_t bufSize_ = 0;
  AudioStreamServices* services_ = nullptr;
  plat::SoundBuffer* buffer_ = nullptr;
  std::unique_ptr<WaveFile> file_;
  bool cued_ = false;
  bool playing_ = false;
  plat::WaveFormat format_;
  uint32_t bufOffset_ = 0;
  uint32_t sampleSize_ = 0;
};
