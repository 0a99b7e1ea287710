// WaveFile: a RIFF "WAVE" file read chunk by chunk; its format, and its data read in order,
// wrapping to the start of the data when opened to loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/sound/sound.h"

// Error codes kept in the object.
constexpr int kWaveErrorOutOfMemory = 258;
constexpr int kWaveErrorNotOpened = 259;
constexpr int kWaveErrorRead = 261;
constexpr int kWaveErrorSeek = 263;
constexpr int kWaveErrorNotWave = 272;

class WaveFile {
 public:
  WaveFile() = default;
  ~WaveFile();
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  // Opens a game file name (confined to the working folder); 1 or 0 with the error kept.
  int Open(const char* name, int loop);
  // Back to the start of the data; 1 or 0.
  int Cue();
  // Up to 'count' bytes of data; a looping file wraps to the start of its data and fills the
  // whole count (a looping file without data reads 0). 0 on a read fault.
  uint32_t Read(uint8_t* destination, uint32_t count);
  uint8_t GetSilenceData() const;

  int Error() const { return error_; }
  bool HasFormat() const { return hasFormat_; }
  const plat::WaveFormat& Format() const { return format_; }
  uint16_t ExtraSize() const { return uint16_t(extra_.size()); }
  const std::vector<uint8_t>& ExtraBytes() const { return extra_; }
  uint32_t DataSize() const { return dataSize_; }
  uint32_t AvgBytesPerSec() const { return format_.avgBytesPerSec; }
  uint32_t BytesRead() const { return bytesRead_; }
  // Data size x 1000 / average bytes per second, in milliseconds.
  uint32_t PlayLength() const { return playLength_; }
  bool Loops() const { return loop_; }

 private:
  int Fail(int error);
  void Close();
  // Finds the chunk inside [from, end): its data offset and stated size. False when absent.
  bool FindChunk(const char id[4], long from, long end, long* dataAt, uint32_t* size);

  FILE* file_ = nullptr;
  bool loop_ = false;
  int error_ = 0;
  bool hasFormat_ = false;
  plat::WaveFormat format_;
  std::vector<uint8_t> extra_;
  long riffEnd_ = 0;    // the end of the RIFF chunk, cut to the file
  long dataStart_ = 0;  // of the "data" chunk's bytes
  uint32_t dataSize_ = 0;
  uint32_t bytesRead_ = 0;
  uint32_t playLength_ = 0;
};
