// CSoundChannels: the layer under the sound manager: the services, a few streams for voices and
// music, a fixed set of sample channels and a table of samples loaded into memory.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/types.h"
#include "sound/audio_stream.h"
#include "sound/audio_stream_services.h"
#include "sound/channel_allocator.h"
#include "sound/static_audio_stream.h"

// Owns the sound services, the streams, the channels and the bytes of the loaded samples.
// LoadSample returns the slot that the PlaySample calls take, while the stream and file plays name
// their file each time. The plain, 3D and 3DMoving forms differ in the Play record they fill and
// then share one private method per kind of source. Positions are relative to a listener at the
// origin, since distance is measured from zero.
class CSoundChannels {
 public:
  CSoundChannels();
  ~CSoundChannels();
  CSoundChannels(const CSoundChannels&) = delete;
  CSoundChannels& operator=(const CSoundChannels&) = delete;

  int Init(plat::Window window, int streams, int channels, int samples, int reserveFirst,
           int limit3d);
  void SetMaxDistance(float distance);
  // Answers -1 when the file cannot be read or no slot is free. A slot holds its sample until
  // UnloadSample or the next Init.
  int LoadSample(const char* path);
  void UnloadSample(int slot);
  // On 1 the stream's index is in *stream, which may be null; on 0 it is left untouched.
  int PlayStream(const char* fileName, int* stream, int loop);
  int PlayStream3D(const char* fileName, float x, float y, float z, int* stream, int loop);
  int PlayStream3DMoving(const char* fileName, float x, float y, float z, float vx, float vy,
                         float vz, int* stream, int loop);
  void StopStream(int stream);
  void SetStreamVolume(int stream, int volume);
  // toFirst asks for the reserved channel and cuts off what plays there; it has no effect unless
  // Init reserved one.
  void PlaySample(int slot, int owner, int toFirst);
  void PlaySample3D(int slot, int owner, float x, float y, float z, int toFirst, int effect);
  void PlaySample3DMoving(int slot, int owner, float x, float y, float z, float vx, float vy,
                          float vz, int toFirst);
  void PlayFile(const char* name, int toFirst);
  void PlayFile3D(const char* name, float x, float y, float z, int toFirst);
  void PlayFile3DMoving(const char* name, float x, float y, float z, float vx, float vy, float vz,
                        int toFirst);

  CChannelAllocator* Allocator() const { return allocator_.get(); }
  AudioStreamServices* Services() { return &services_; }
  int ChannelCount() const { return int(channels_.size()); }
  StaticAudioStream* Channel(int n) { return channels_[n].get(); }
  int StreamCount() const { return int(streams_.size()); }
  AudioStream* Stream(int n) { return streams_[n].get(); }
  int SamplesInUse() const { return samplesInUse_; }
  float MaxDistanceSquared() const { return maxDistance2_; }
  int Channels3d() const { return channels3d_; }

 private:
  struct Sample {
    std::vector<uint8_t> data;
    // Needed beside the data, because a file without data bytes still takes a slot.
    bool used = false;
    plat::WaveFormat format;
    uint8_t silence = 0;
  };
  // Steps of every play: what is idle is released, then the channel is chosen, made and played.
  struct Play {
    bool positional = false;
    float at[3] = {0, 0, 0};
    // Looked at before positional when a sound is started. A moving sound sets positional too, or
    // the distance check would be passed over.
    bool moving = false;
    float velocity[3] = {0, 0, 0};
  };
  void ReleaseIdle();
  bool TooFar(float x, float y, float z) const;
  int PlayStreamAt(const char* fileName, const Play& play, int* stream, int loop);
  void PlaySlot(int slot, int owner, const Play& play, int toFirst, int effect, int extra);
  void PlayNamedFile(const char* name, const Play& play, int toFirst);
  // Plays on the channel the allocator gives for the key, made anew by `make` when the
  // allocator answers so.
  void PlayOnAllocated(int key, int owner, int extra, const Play& play,
                       const std::function<void(int)>& make);
  void Start(StaticAudioStream& channel, const Play& play);
  void DestroyChannel(int n);

  // Declared ahead of the streams and channels that are given its address: members go in reverse
  // order, so it outlives them.
  AudioStreamServices services_;
  std::vector<std::unique_ptr<AudioStream>> streams_;
  std::vector<std::unique_ptr<StaticAudioStream>> channels_;
  std::vector<Sample> samples_;
  int samplesInUse_ = 0;
  // Kept squared for TooFar. Until SetMaxDistance is called, sounds up to 1.0e8 units away are
  // played.
  float maxDistance2_ = 1.0e16f;
  bool reserveFirst_ = false;
  // Null until Init has the services running.
  std::unique_ptr<CChannelAllocator> allocator_;
  int hwChannels_ = 0;
  int hwMemoryPerChannel_ = 0;
  int hw3dBuffers_ = 0;
  bool limit3d_ = false;
  // Goes up when a channel is made with a 3D buffer and down in DestroyChannel; it matters only
  // under limit3d_.
  int channels3d_ = 0;
};
