// The RIFF reader. Every chunk size is checked against its parent and the file; the data is
// cut to the whole blocks present.
#include "sound/wave_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace {

// Open walks the chunks for the format, then has Cue walk them again for the data, which leaves
// the file position on the first data byte. Read depends on that position and bytesRead_ moving
// together, and calls Cue again to wrap a looping file. A fault that Open or Cue meets in the file
// goes through Fail, which closes it, so Cue and Read then return 0 until another Open succeeds.
constexpr long kFormTypeEnd = 12;  // "RIFF", size, "WAVE"

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

WaveFile::~WaveFile() { Close(); }

void WaveFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

int WaveFile::Fail(int error) {
  error_ = error;
  Close();
  hasFormat_ = false;
  extra_.clear();
  dataSize_ = 0;
  return 0;
}

// The size comes back as stated, not cut to 'end', so the caller must check it.
bool WaveFile::FindChunk(const char id[4], long from, long end, long* dataAt, uint32_t* size) {
  long at = from;
  while (at + 8 <= end) {
    uint8_t header[8];
    if (std::fseek(file_, at, SEEK_SET) != 0 || std::fread(header, 1, 8, file_) != 8) return false;
    uint32_t stated = U32(header + 4);
    if (std::memcmp(header, id, 4) == 0) {
      *dataAt = at + 8;
      *size = stated;
      return true;
    }
    // Chunks are padded to even length: 5 bytes stated at offset 12 put the next header at 26. The
    // next <= at test ends the walk where a huge size turns negative in a 32-bit long.
    long next = at + 8 + long(stated) + long(stated & 1);
    if (next <= at || next > end) return false;
    at = next;
  }
  return false;
}

int WaveFile::Open(const char* name, int loop) {
  Close();
  error_ = 0;
  hasFormat_ = false;
  extra_.clear();
  dataSize_ = bytesRead_ = playLength_ = 0;
  loop_ = loop != 0;
  if (!name) return Fail(kWaveErrorNotOpened);
  file_ = plat::OpenConfined(name, "rb");
  if (!file_) return Fail(kWaveErrorNotOpened);
  long fileSize = plat::FileSize(file_);
  uint8_t riff[12];
  if (fileSize < kFormTypeEnd || std::fread(riff, 1, 12, file_) != 12)
    return Fail(kWaveErrorNotWave);
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return Fail(kWaveErrorNotWave);
  // The stated size leaves out the first 8 bytes, so 36 means an end at 44.
  riffEnd_ = std::min<long>(fileSize, 8 + long(U32(riff + 4)));

  long fmtAt = 0;
  uint32_t fmtSize = 0;
  if (!FindChunk("fmt ", kFormTypeEnd, riffEnd_, &fmtAt, &fmtSize)) return Fail(kWaveErrorNotWave);
  if (fmtSize < 16 || fmtAt + long(fmtSize) > riffEnd_) return Fail(kWaveErrorNotWave);
  // A 16-bit extra size can't reach past 18 + 65535 bytes, so the cap keeps a huge stated size
  // from becoming a huge allocation.
  std::vector<uint8_t> fmt(std::min<uint32_t>(fmtSize, 18 + 65535));
  if (std::fseek(file_, fmtAt, SEEK_SET) != 0 ||
      std::fread(fmt.data(), 1, fmt.size(), file_) != fmt.size())
    return Fail(kWaveErrorRead);
  format_.formatTag = U16(&fmt[0]);
  format_.channels = U16(&fmt[2]);
  format_.samplesPerSec = U32(&fmt[4]);
  format_.avgBytesPerSec = U32(&fmt[8]);
  format_.blockAlign = U16(&fmt[12]);
  format_.bitsPerSample = U16(&fmt[14]);
  if (format_.formatTag != plat::kWaveFormatPcm) {
    // The extra size must be there and the extra bytes inside the chunk.
    if (fmt.size() < 18) return Fail(kWaveErrorNotWave);
    uint16_t extra = U16(&fmt[16]);
    if (18 + size_t(extra) > fmt.size()) return Fail(kWaveErrorNotWave);
    extra_.assign(fmt.begin() + 18, fmt.begin() + 18 + extra);
  }
  // Cue divides by blockAlign and the play length by avgBytesPerSec, so zeros must be refused
  // before either runs.
  if (!format_.channels || !format_.samplesPerSec || !format_.blockAlign || !format_.avgBytesPerSec)
    return Fail(kWaveErrorNotWave);
  hasFormat_ = true;
  if (!Cue()) return 0;
  // The product needs 64 bits: 5,000,000 bytes at 176,400 a second give 28,344 ms, but times 1000
  // they overflow 32 bits.
  playLength_ = uint32_t(
      std::min<uint64_t>(uint64_t(dataSize_) * 1000 / format_.avgBytesPerSec, 0xFFFFFFFEu));
  return 1;
}

int WaveFile::Cue() {
  if (!file_) {
    error_ = kWaveErrorNotOpened;
    return 0;
  }
  if (std::fseek(file_, kFormTypeEnd, SEEK_SET) != 0) return Fail(kWaveErrorSeek);
  long dataAt = 0;
  uint32_t stated = 0;
  if (!FindChunk("data", kFormTypeEnd, riffEnd_, &dataAt, &stated)) return Fail(kWaveErrorNotWave);
  uint32_t present = uint32_t(std::clamp<long>(riffEnd_ - dataAt, 0, 0x7FFFFFFF));
  uint32_t size = std::min(stated, present);
  // With blocks of 4, 1003 bytes become 1000. An empty chunk is accepted, but one that states data
  // without a whole block present fails.
  size -= size % format_.blockAlign;
  if (stated > 0 && size == 0) return Fail(kWaveErrorRead);
  if (std::fseek(file_, dataAt, SEEK_SET) != 0) return Fail(kWaveErrorSeek);
  dataStart_ = dataAt;
  dataSize_ = size;
  bytesRead_ = 0;
  return 1;
}

uint32_t WaveFile::Read(uint8_t* destination, uint32_t count) {
  if (!file_) {
    error_ = kWaveErrorNotOpened;
    return 0;
  }
  uint32_t done = 0;
  // With 100 bytes of data, 80 read and 50 wanted, a looping file gives 20, wraps, then gives 30.
  while (done < count) {
    uint32_t left = dataSize_ - bytesRead_;
    uint32_t take = std::min(count - done, left);
    if (take > 0) {
      if (std::fread(destination + done, 1, take, file_) != take) {
        error_ = kWaveErrorRead;
        return 0;
      }
      bytesRead_ += take;
      done += take;
    }
    if (done == count || !loop_) break;
    // Without this, a looping file with no data would cue forever.
    if (dataSize_ == 0) return 0;  // nothing to wrap to
    if (!Cue()) return 0;
  }
  return done;
}

uint8_t WaveFile::GetSilenceData() const {
  // 8-bit samples are unsigned, so silence is their midpoint.
  return hasFormat_ && format_.bitsPerSample == 8 ? 0x80 : 0;
}
