// The channel layer: positional checks, the allocator's answers turned into channel work, the
// streams and the sample table.
#include "sound/sound_channels.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/message_box.h"

// Turns requests to play a sample, a file or a stream into work on a fixed set of channels. A
// positional request that is too far away is dropped; otherwise idle channels go back to the
// allocator, one is chosen, rebuilt if it holds something else, and started. When the first
// channel is reserved, channel 0 stays outside the allocator and serves the toFirst requests, so
// allocator numbers are one lower than channel numbers. Streams bypass the allocator and take the
// first idle one. Init comes before any play, since it creates the channels, the sample table and
// the allocator.
CSoundChannels::CSoundChannels() = default;

CSoundChannels::~CSoundChannels() {
  for (auto& stream : streams_) stream->Destroy();
  for (auto& channel : channels_) channel->Destroy();
}

// Builds the objects first and asks the device afterwards. When the services answer 0 no allocator
// is made, and ReleaseIdle and PlayOnAllocated return early while it is null.
int CSoundChannels::Init(plat::Window window, int streams, int channels, int samples,
                         int reserveFirst, int limit3d) {
  reserveFirst_ = reserveFirst != 0;
  limit3d_ = limit3d != 0;
  // The reserve needs a channel to exist, and the allocator counts below subtract it.
  if (reserveFirst_) channels = std::max(channels, 1);
  streams_.clear();
  channels_.clear();
  for (int k = 0; k < std::max(streams, 0); ++k)
    streams_.push_back(std::make_unique<AudioStream>());
  for (int k = 0; k < std::max(channels, 0); ++k)
    channels_.push_back(std::make_unique<StaticAudioStream>());
  samples_.assign(size_t(std::max(samples, 0)), Sample{});
  samplesInUse_ = 0;
  int result = services_.Initialize(window);
  if (!result) return 0;
  plat::SoundCaps caps = services_.GetCaps();
  hwChannels_ = int(std::min<uint32_t>(caps.maxHwMixingStaticBuffers, uint32_t(channels)));
  hw3dBuffers_ = int(caps.maxHw3dStaticBuffers);
  hwMemoryPerChannel_ = hwChannels_ ? int(caps.totalHwMemBytes / uint32_t(hwChannels_)) : 0;
  // The two counts add up to the channels the allocator may choose from. With 12 channels, 8 of
  // them hardware, and the first reserved, it gets 7 hardware and 4 software ones; channel 0 is
  // the one left out. Without hardware channels the reserve comes out of the software count,
  // because 0 - 1 would be negative.
  if (hwChannels_ && reserveFirst_)
    allocator_ = std::make_unique<CChannelAllocator>(hwChannels_ - 1, channels - hwChannels_, 16,
                                                     hwMemoryPerChannel_);
  else if (reserveFirst_)
    allocator_ = std::make_unique<CChannelAllocator>(0, channels - 1, 16, 0);
  else
    allocator_ = std::make_unique<CChannelAllocator>(hwChannels_, channels - hwChannels_, 16,
                                                     hwMemoryPerChannel_);
  return result;
}

void CSoundChannels::SetMaxDistance(float distance) { maxDistance2_ = distance * distance; }

// The slot is marked used only after the whole file was read, so a failed open or a short read
// leaves it free for the next load.
int CSoundChannels::LoadSample(const char* path) {
  auto slot =
      std::find_if(samples_.begin(), samples_.end(), [](const Sample& s) { return !s.used; });
  if (slot == samples_.end()) return -1;
  WaveFile file;
  if (!file.Open(path, 0)) return -1;
  // The data size was cut to what the file holds when it opened.
  std::vector<uint8_t> data(file.DataSize());
  if (!data.empty() && file.Read(data.data(), uint32_t(data.size())) != data.size()) return -1;
  slot->data = std::move(data);
  slot->format = file.Format();
  slot->silence = file.GetSilenceData();
  slot->used = true;
  ++samplesInUse_;
  return int(slot - samples_.begin());
}

void CSoundChannels::UnloadSample(int slot) {
  if (slot < 0 || slot >= int(samples_.size()) || !samples_[slot].used) return;
  samples_[slot] = Sample{};
  --samplesInUse_;
}

// A failed Create ends the search with 0 instead of trying the next stream. *stream is written
// only on success, so a caller can preset it to -1 and trust that value after a failure.
int CSoundChannels::PlayStreamAt(const char* fileName, const Play& play, int* stream, int loop) {
  if (play.positional && TooFar(play.at[0], play.at[1], play.at[2])) return 0;
  for (size_t n = 0; n < streams_.size(); ++n) {
    AudioStream& s = *streams_[n];
    if (s.IsPlaying()) continue;
    s.Destroy();
    if (!s.Create(fileName, &services_, loop)) return 0;
    if (play.moving)
      s.Play(play.at[0], play.at[1], play.at[2], play.velocity[0], play.velocity[1],
             play.velocity[2]);
    else if (play.positional)
      s.Play(play.at[0], play.at[1], play.at[2]);
    else
      s.Play();
    if (stream) *stream = int(n);
    return 1;
  }
  return 0;
}

int CSoundChannels::PlayStream(const char* fileName, int* stream, int loop) {
  return PlayStreamAt(fileName, Play{}, stream, loop);
}

int CSoundChannels::PlayStream3D(const char* fileName, float x, float y, float z, int* stream,
                                 int loop) {
  Play play{true, {x, y, z}};
  return PlayStreamAt(fileName, play, stream, loop);
}

int CSoundChannels::PlayStream3DMoving(const char* fileName, float x, float y, float z, float vx,
                                       float vy, float vz, int* stream, int loop) {
  Play play{true, {x, y, z}, true, {vx, vy, vz}};
  return PlayStreamAt(fileName, play, stream, loop);
}

void CSoundChannels::StopStream(int stream) {
  if (stream < 0 || stream >= int(streams_.size())) return;
  if (streams_[stream]->IsPlaying()) streams_[stream]->Destroy();
}

void CSoundChannels::SetStreamVolume(int stream, int volume) {
  if (stream < 0 || stream >= int(streams_.size()) || !streams_[stream]->IsPlaying()) return;
  if (!streams_[stream]->SetVolume(volume)) NoticeBox("Failed switching volume to %d", volume);
}

// Compares squares, which needs no root. With a maximum of 50 the limit is 2500: (30, 40, 0) gives
// exactly 2500 and is still played, (30, 41, 0) gives 2581 and is not.
bool CSoundChannels::TooFar(float x, float y, float z) const {
  return x * x + y * y + z * z > maxDistance2_;
}

// Runs ahead of the allocation, so that channels whose sound has ended count as finished when the
// allocator chooses. Channel n is n - 1 to the allocator when the first is reserved.
void CSoundChannels::ReleaseIdle() {
  if (!allocator_) return;
  for (int n = reserveFirst_ ? 1 : 0; n < int(channels_.size()); ++n)
    if (!channels_[n]->IsPlaying()) allocator_->Release(reserveFirst_ ? n - 1 : n);
}

// The channel is asked before Destroy resets it. Calling the channel's own Destroy or Create on a
// live 3D channel instead would leave channels3d_ too high.
void CSoundChannels::DestroyChannel(int n) {
  if (channels_[n]->Created() && channels_[n]->Is3d()) --channels3d_;
  channels_[n]->Destroy();
}

void CSoundChannels::Start(StaticAudioStream& channel, const Play& play) {
  if (play.moving)
    channel.Play(play.at[0], play.at[1], play.at[2], play.velocity[0], play.velocity[1],
                 play.velocity[2]);
  else if (play.positional)
    channel.Play(play.at[0], play.at[1], play.at[2]);
  else
    channel.Play();
}

void CSoundChannels::PlaySlot(int slot, int owner, const Play& play, int toFirst, int effect,
                              int extra) {
  if (play.positional && TooFar(play.at[0], play.at[1], play.at[2])) return;
  ReleaseIdle();
  if (slot < 0 || slot >= int(samples_.size()) || !samples_[slot].used) return;
  const Sample& sample = samples_[slot];
  auto make = [&](int n) {
    // Decided after the old buffer was given up. With limit3d_ set and four 3D buffers on the
    // device, a fifth 3D channel is made plain, and its position is then ignored.
    bool want3d = play.positional && !(limit3d_ && channels3d_ >= hw3dBuffers_);
    if (channels_[n]->Create(sample.data.data(), uint32_t(sample.data.size()), sample.format,
                             sample.silence, &services_, want3d, effect) &&
        want3d)
      ++channels3d_;
  };
  // Channel 0 is rebuilt on each such play, even for the same sample, because the allocator does
  // not track what it holds.
  if (toFirst && reserveFirst_ && !channels_.empty()) {
    channels_[0]->Stop();
    DestroyChannel(0);
    make(0);
    Start(*channels_[0], play);
    return;
  }
  PlayOnAllocated(slot, owner, extra, play, make);
}

// The common last part of sample and file plays. Answer 0 skips both blocks, so a channel that
// already holds the key is just started again and `make` does not run. The number given to `make`
// has the reserve already added.
void CSoundChannels::PlayOnAllocated(int key, int owner, int extra, const Play& play,
                                     const std::function<void(int)>& make) {
  if (!allocator_) return;
  int answer = 0;
  int c = allocator_->Allocate(key, owner, extra, &answer, 0);
  if (c < 0) return;
  int n = c + (reserveFirst_ ? 1 : 0);
  if (n >= int(channels_.size())) return;
  if (answer == 2) {
    DestroyChannel(n);
    DebugLog("RYNSound:Destroyed channel %d", n);
  }
  if (answer == 1 || answer == 2) {
    make(n);
    DebugLog("RYNSound:Created channel %d", n);
  }
  Start(*channels_[n], play);
  DebugLog("RYNSound:Playing channel %d", n);
}

void CSoundChannels::PlaySample(int slot, int owner, int toFirst) {
  PlaySlot(slot, owner, Play{}, toFirst, 0, 0);
}

// The effect goes in twice: once to build the buffer and once as the allocator's extra value, so
// that one sample with two effects makes two different requests.
void CSoundChannels::PlaySample3D(int slot, int owner, float x, float y, float z, int toFirst,
                                  int effect) {
  Play play{true, {x, y, z}};
  PlaySlot(slot, owner, play, toFirst, effect, effect);
}

void CSoundChannels::PlaySample3DMoving(int slot, int owner, float x, float y, float z, float vx,
                                        float vy, float vz, int toFirst) {
  Play play{true, {x, y, z}, true, {vx, vy, vz}};
  PlaySlot(slot, owner, play, toFirst, 0, 0);
}

void CSoundChannels::PlayNamedFile(const char* name, const Play& play, int toFirst) {
  if (!name) return;
  if (play.positional && TooFar(play.at[0], play.at[1], play.at[2])) return;
  ReleaseIdle();
  int hash = 0;
  // The hash takes the place of the slot number as the allocator's key, with owner -1. "ab" gives
  // 97 * 13 + 98 = 1359. The arithmetic is unsigned so that long names wrap; signed overflow would
  // be undefined.
  for (const char* p = name; *p; ++p) hash = int(unsigned(hash) * 13u + uint8_t(*p));
  bool want3d = play.positional && !(limit3d_ && channels3d_ >= hw3dBuffers_);
  auto make = [&](int n) {
    if (channels_[size_t(n)]->Create(name, &services_, want3d, 0) && want3d) ++channels3d_;
  };
  if (toFirst && reserveFirst_ && !channels_.empty()) {
    DestroyChannel(0);
    make(0);
    Start(*channels_[0], play);
    return;
  }
  PlayOnAllocated(hash, -1, 0, play, make);
}

void CSoundChannels::PlayFile(const char* name, int toFirst) {
  PlayNamedFile(name, Play{}, toFirst);
}

void CSoundChannels::PlayFile3D(const char* name, float x, float y, float z, int toFirst) {
  Play play{true, {x, y, z}};
  PlayNamedFile(name, play, toFirst);
}

void CSoundChannels::PlayFile3DMoving(const char* name, float x, float y, float z, float vx,
                                      float vy, float vz, int toFirst) {
  Play play{true, {x, y, z}, true, {vx, vy, vz}};
  PlayNamedFile(name, play, toFirst);
}
