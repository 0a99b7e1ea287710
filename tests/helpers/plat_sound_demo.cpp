// Streams a known sequence through the sound layer at the device's rate: a looping buffer of one
// second refilled up to its play cursor by a periodic timer, for the seconds given (default 2).
// Under SDL's "disk" driver the file it writes must hold the sequence unchanged: with a file name
// as second argument the demo reads it back and checks. Prints the rate and what it found.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sound/sound.h"
#include "platform/sound/timer.h"

namespace {

// Left k: 1 + (k x 7) mod 20000, right: its negative; never 0, so the start can be found.
int16_t Left(uint64_t k) { return int16_t(1 + (k * 7) % 20000); }

struct Feeder {
  plat::SoundBuffer* buffer = nullptr;
  uint32_t size = 0;
  uint32_t offset = 0;
  uint64_t frame = 0;  // frames written so far
  uint64_t total = 0;  // frames to write, then silence

  void Write(uint32_t bytes) {
    void *p1, *p2;
    uint32_t n1, n2;
    if (bytes == 0 || buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2) != plat::kSoundOk) return;
    Fill(static_cast<int16_t*>(p1), n1 / 4);
    if (p2) Fill(static_cast<int16_t*>(p2), n2 / 4);
    buffer->Unlock(p1, n1, p2, n2);
    offset = (offset + n1 + n2) % size;
  }
  void Fill(int16_t* out, uint32_t frames) {
    for (uint32_t f = 0; f < frames; ++f, ++frame) {
      int16_t l = frame < total ? Left(frame) : 0;
      out[2 * f] = l;
      out[2 * f + 1] = int16_t(-l);
    }
  }
  void Tick() {
    uint32_t play = 0, write = 0;
    buffer->GetPosition(&play, &write);
    uint32_t free = play >= offset ? play - offset : play + size - offset;
    Write(free);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 2;
  if (!plat::OpenSoundOutput()) {
    std::printf("no sound output\n");
    return 1;
  }
  uint32_t rate = plat::SoundOutputRate();
  plat::WaveFormat format{plat::kWaveFormatPcm, 2, rate, rate * 4, 4, 16};
  Feeder feeder;
  feeder.size = rate * 4;
  feeder.total = uint64_t(rate) * seconds;
  feeder.buffer = plat::CreateSoundBuffer(plat::kBufferVolume, feeder.size, format);
  if (!feeder.buffer) return 1;
  feeder.Write(feeder.size - 4);  // all but one frame: the offset never catches the cursor
  feeder.buffer->SetPosition(0);
  feeder.buffer->Play(true);
  uint32_t timer = plat::StartPeriodicTimer(250, [&] { feeder.Tick(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1000 * seconds + 1500));
  plat::KillPeriodicTimer(timer);
  feeder.buffer->Stop();
  feeder.buffer->Release();
  plat::CloseSoundOutput();
  std::printf("rate %u frames %llu\n", rate, static_cast<unsigned long long>(feeder.total));
  if (argc < 3) return 0;
  std::FILE* file = std::fopen(argv[2], "rb");
  if (!file) {
    std::printf("no file %s\n", argv[2]);
    return 1;
  }
  // The sequence starts at the first sound frame and runs on unchanged.
  int16_t frame[2];
  uint64_t at = 0, k = 0, start = 0;
  bool started = false;
  while (std::fread(frame, sizeof frame, 1, file) == 1 && k < feeder.total) {
    if (!started && frame[0] == 0 && frame[1] == 0) {
      ++at;
      continue;
    }
    if (!started) start = at;
    started = true;
    if (frame[0] != Left(k) || frame[1] != -Left(k)) {
      std::printf("changed at frame %llu of the sequence\n", static_cast<unsigned long long>(k));
      std::fclose(file);
      return 1;
    }
    ++k;
    ++at;
  }
  std::fclose(file);
  std::printf("%llu frames unchanged from frame %llu\n", static_cast<unsigned long long>(k),
              static_cast<unsigned long long>(start));
  return k == feeder.total ? 0 : 1;
}
