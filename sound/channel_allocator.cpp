// The allocator's steps. The recency list holds each channel once: a channel claimed or touched
// moves to its most recent end (entering it when not listed); a software channel whose sample
// moved to hardware keeps its place.
#include "sound/channel_allocator.h"

#include <algorithm>

CChannelAllocator::CChannelAllocator(int hardwareCount, int softwareCount, int threshold,
                                     int hardwareSizeLimit)
    : hardware_(std::max(0, hardwareCount)),
      software_(std::max(0, softwareCount)),
      threshold_(threshold),
      sizeLimit_(hardwareSizeLimit),
      channels_(size_t(hardware_ + software_)) {}

bool CChannelAllocator::Same(int c, int sample, int owner, int extra) const {
  const Channel& ch = channels_[c];
  return ch.state >= 0 && ch.sample == sample && ch.owner == owner && ch.extra == extra;
}

void CChannelAllocator::MakeMostRecent(int channel) {
  recency_.erase(std::remove(recency_.begin(), recency_.end(), channel), recency_.end());
  recency_.push_back(channel);
}

void CChannelAllocator::Touch(int channel) {
  MakeMostRecent(channel);
  ++channels_[channel].state;
}

void CChannelAllocator::Claim(int channel, int sample, int owner, int extra) {
  channels_[channel] = {sample, owner, extra, 1};
  MakeMostRecent(channel);
}

int CChannelAllocator::LeastRecent(int first, int last, bool finishedOnly) const {
  for (int c : recency_)
    if (c >= first && c < last && (!finishedOnly || channels_[c].state == 0)) return c;
  return -1;
}

int CChannelAllocator::Allocate(int sample, int owner, int extra, int* answer, int size) {
  const int total = hardware_ + software_;
  *answer = 0;
  if (size < 0 && software_ == 0) return -1;
  const bool hardwareAllowed = size >= 0 && (sizeLimit_ == -1 || size < sizeLimit_);
  // 2. The same sample on hardware.
  if (hardwareAllowed)
    for (int c = 0; c < hardware_; ++c)
      if (Same(c, sample, owner, extra)) {
        Touch(c);
        *answer = 0;
        return c;
      }
  // 3. The same sample on software, promoted when used often enough.
  for (int c = hardware_; c < total; ++c) {
    if (!Same(c, sample, owner, extra)) continue;
    Touch(c);
    if (threshold_ != -1 && channels_[c].state >= threshold_ && hardwareAllowed) {
      for (int h = 0; h < hardware_; ++h) {
        if (channels_[h].state > 0) continue;
        *answer = channels_[h].state == -1 ? 1 : 2;
        channels_[c].state = 0;
        Claim(h, sample, owner, extra);
        return h;
      }
    }
    *answer = 0;
    return c;
  }
  // 4, 5. A never-used channel.
  if (hardwareAllowed)
    for (int c = 0; c < hardware_; ++c)
      if (channels_[c].state == -1) {
        Claim(c, sample, owner, extra);
        *answer = 1;
        return c;
      }
  for (int c = hardware_; c < total; ++c)
    if (channels_[c].state == -1) {
      Claim(c, sample, owner, extra);
      *answer = 1;
      return c;
    }
  // 6, 7. The least recently listed finished channel.
  int c = hardwareAllowed ? LeastRecent(0, hardware_, true) : -1;
  if (c < 0) c = LeastRecent(hardwareAllowed ? 0 : hardware_, total, true);
  // 8. The least recently listed channel, even though it plays.
  if (c < 0) c = LeastRecent(size < 0 || !hardwareAllowed ? hardware_ : 0, total, false);
  if (c < 0) return -1;
  Claim(c, sample, owner, extra);
  *answer = 2;
  return c;
}

void CChannelAllocator::Release(int channel) {
  if (channel < 0 || channel >= int(channels_.size())) return;
  if (channels_[channel].state < 1) return;
  if (std::find(recency_.begin(), recency_.end(), channel) == recency_.end()) return;
  channels_[channel].state = 0;
  MakeMostRecent(channel);
}
