// CChannelAllocator: which channel a new sample plays on: the one holding the same sample for the
// same owner, else a never-used one, else the least recently used finished one, else the least
// recently used one; hardware channels first, and a sample often used on a software channel
// moves to a free hardware channel.
#pragma once

#include <vector>

class CChannelAllocator {
 public:
  CChannelAllocator(int hardwareCount, int softwareCount, int threshold, int hardwareSizeLimit);

  // -> channel, or -1. Answer 0: it holds the sample, play it again; 1: it is empty, create it;
  // 2: it holds another sample, destroy and create it.
  int Allocate(int sample, int owner, int extra, int* answer, int size);
  // A channel in use becomes finished and the most recent entry of the list.
  void Release(int channel);

  int HardwareCount() const { return hardware_; }
  int SoftwareCount() const { return software_; }
  int Threshold() const { return threshold_; }
  int HardwareSizeLimit() const { return sizeLimit_; }
  int State(int channel) const { return channels_[channel].state; }
  const std::vector<int>& Recency() const { return recency_; }

 private:
  struct Channel {
    int sample = 0, owner = 0, extra = 0;
    int state = -1;  // -1 never used, 0 finished, n >= 1 in use
  };
  bool Same(int channel, int sample, int owner, int extra) const;
  void MakeMostRecent(int channel);
  void Touch(int channel);
  void Claim(int channel, int sample, int owner, int extra);
  // The least recently listed channel in [first, last) whose state passes; -1 when none.
  int LeastRecent(int first, int last, bool finishedOnly) const;

  int hardware_;
  int software_;
  int threshold_;
  int sizeLimit_;
  std::vector<Channel> channels_;
  std::vector<int> recency_;  // least recently used first; each channel at most once
};
