// AudioStream: a wave file of any length played through a looping buffer of two seconds that
// a timer refills four times a second.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/audio_stream_services.h"
#include "sound/timer.h"
#include "sound/wave_file.h"

class AudioStream {
 public:
  static constexpr uint32_t kBufferMs = 2000;
  static constexpr uint32_t kServiceMs = 250;
  static constexpr uint32_t kLoopingPlayTime = 0xFFFFFFFF;

  AudioStream() = default;
  ~AudioStream() { Destroy(); }
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  int Create(const char* fileName, AudioStreamServices* services, int loop);
  // Stops the stream (its timer gone, a running service waited for), then the buffer and file go.
  int Destroy();
  void Play();
  void Play(float x, float y, float z);
  void Play(float x, float y, float z, float vx, float vy, float vz);
  void Stop();
  // 1 from Play until the stream is stopped: by Stop, or by the first tick after the output
  // played a non-looping file's data.
  int IsPlaying() const;
  int SetVolume(int hundredthsDb);

  // One timer tick: refills the buffer up to its play cursor; 1, or 0 when busy or nothing was
  // written.
  int ServiceBuffer();

  uint32_t BufferSize() const { return bufSize_; }
  uint32_t PlayTime() const { return playTime_.load(); }
  uint32_t WriteOffset() const { return bufOffset_; }
  plat::SoundBuffer* Buffer() const { return buffer_; }
  const WaveFile* File() const { return file_.get(); }

 private:
  void Cue();
  void StartPlaying(const float* position, const float* velocity);
  uint32_t GetMaxWriteSize();
  int WriteWaveData(uint32_t count);
  int WriteSilence(uint32_t count);
  // Stops from the timer thread: no later tick starts, and the owner's Stop still waits for
  // this one to end.
  void StopFromService();
  // What both stops do once no tick will start: the buffer stopped, the stream no longer plays.
  void Halt();
  // Whether the output has played every byte of the file's data.
  bool PlayedOut();
  static int ServiceCallback(void* user);

  AudioStreamServices* services_ = nullptr;
  plat::SoundBuffer* buffer_ = nullptr;
  std::unique_ptr<WaveFile> file_;
  Timer timer_;
  bool cued_ = false;
  std::atomic<bool> playing_{false};
  std::atomic<int> busy_{0};
  uint32_t bufOffset_ = 0;
  uint32_t bufSize_ = 0;
  std::atomic<uint32_t> playTime_{0};
  bool looping_ = false;
};
