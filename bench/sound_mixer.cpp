// The mixer: 12 voices of mixed formats with 3-D gains for one second of 44.1 kHz stereo, beside a
// plain saturating sum of 12 stereo buffers; a stream's 250 ms service tick beside a plain copy;
// a buffer call of the headless output late in a long run beside the mixing it does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless_sound.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound/timer.h"
#include "platform/system.h"
#include "sound/audio_stream.h"

namespace {

constexpr uint32_t kRate = 44100;

std::vector<plat::SoundVoice> Voices() {
  std::vector<plat::SoundVoice> voices(12);
  const uint32_t rates[] = {11025, 22050, 44100};
  for (int k = 0; k < 12; ++k) {
    plat::SoundVoice& v = voices[k];
    int channels = 1 + k % 2;
    int bits = k % 3 == 0 ? 8 : 16;
    uint32_t rate = rates[k % 3];
    uint16_t align = uint16_t(channels * bits / 8);
    v.format = {plat::kWaveFormatPcm, uint16_t(channels), rate, rate * align, align,
                uint16_t(bits)};
    v.frames = rate / 3;
    v.data.resize(size_t(v.frames) * align);
    for (size_t b = 0; b < v.data.size(); ++b) v.data[b] = uint8_t(b * 31 + k);
    v.flags = plat::kBuffer3d;
    v.pos3d[0] = float(k - 6) * 0.3f;
    v.pos3d[2] = 1.5f;
    v.volume = -100 * k;
    v.looping = true;
    v.playing = true;
    plat::UpdateGains(v);
  }
  return voices;
}

// One second of output through the mixer; the counter gives the fraction of real time.
void BM_Mix12VoicesOneSecond(benchmark::State& state) {
  std::vector<plat::SoundVoice> voices = Voices();
  std::vector<int32_t> sums(kRate * 2);
  std::vector<int16_t> out(kRate * 2);
  for (auto _ : state) {
    std::fill(sums.begin(), sums.end(), 0);
    for (plat::SoundVoice& v : voices) plat::MixVoice(v, sums.data(), int(kRate), kRate);
    plat::SaturateSums(sums.data(), out.data(), int(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["fraction_of_real_time"] = benchmark::Counter(
      double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix12VoicesOneSecond)->Unit(benchmark::kMillisecond);

// The baseline: a plain saturating sum of 12 stereo 16-bit buffers of one second at 44.1 kHz.
void BM_PlainSaturatingSum12(benchmark::State& state) {
  std::vector<std::vector<int16_t>> buffers(12, std::vector<int16_t>(kRate * 2));
  for (size_t k = 0; k < buffers.size(); ++k)
    for (size_t s = 0; s < buffers[k].size(); ++s) buffers[k][s] = int16_t(s * 31 + k);
  std::vector<int32_t> sums(kRate * 2);
  std::vector<int16_t> out(kRate * 2);
  for (auto _ : state) {
    std::fill(sums.begin(), sums.end(), 0);
    for (const auto& b : buffers)
      for (size_t s = 0; s < b.size(); ++s) sums[s] += b[s];
    plat::SaturateSums(sums.data(), out.data(), int(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainSaturatingSum12)->Unit(benchmark::kMillisecond);

// A stream's service tick: 250 ms of 22,050 Hz 16-bit stereo (22,050 bytes) from its file into the
// buffer.
void BM_StreamServiceTick(benchmark::State& state) {
  plat::SetBackend(plat::Backend::Headless);
  static plat::VirtualClock clock(1000);
  plat::SetClockSource(&clock);
  static plat::ManualTimerService timers;
  plat::SetTimerService(&timers);
  plat::headless::SetSoundRate(22050);
  std::vector<uint8_t> file = {'R',  'I',  'F',  'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                               't',  ' ',  16,   0,   0, 0, 1,  0, 2,   0,   0x22, 0x56, 0,   0,
                               0x88, 0x58, 0x01, 0,   4, 0, 16, 0, 'd', 'a', 't',  'a'};
  uint32_t bytes = 88200 * 10;
  for (int k = 0; k < 4; ++k) file.push_back(uint8_t(bytes >> (8 * k)));
  file.resize(file.size() + bytes, 0x11);
  uint32_t riff = uint32_t(file.size() - 8);
  for (int k = 0; k < 4; ++k) file[4 + k] = uint8_t(riff >> (8 * k));
  std::FILE* f = std::fopen("bench_stream.wav", "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  AudioStreamServices services;
  services.Initialize(reinterpret_cast<plat::Window>(1));
  AudioStream stream;
  if (!stream.Create("bench_stream.wav", &services, 1)) {
    state.SkipWithError("the stream could not be made");
    return;
  }
  stream.Play();
  int64_t written = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clock.Advance(250);
    plat::headless::ClearSoundRecording();
    uint32_t before = stream.WriteOffset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(stream.ServiceBuffer());
    written += (stream.WriteOffset() + stream.BufferSize() - before) % stream.BufferSize();
  }
  state.counters["bytes_per_tick"] = double(written) / double(state.iterations());
  stream.Destroy();
  std::remove("bench_stream.wav");
}
BENCHMARK(BM_StreamServiceTick)->Unit(benchmark::kMicrosecond);

// The baseline: a plain copy of the tick's 22,050 bytes.
void BM_PlainCopyOfATick(benchmark::State& state) {
  std::vector<uint8_t> from(22050, 0x11), to(22050);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_PlainCopyOfATick)->Unit(benchmark::kMicrosecond);

// A call of the headless output once its recording holds all it keeps (a run past 95 s at
// 44.1 kHz, which every box's beep and every test that plays reaches): the millisecond due is
// mixed and the recording trimmed.
void BM_HeadlessCallOnAFullRecording(benchmark::State& state) {
  plat::SetBackend(plat::Backend::Headless);
  static plat::VirtualClock clock(1000);
  plat::SetClockSource(&clock);
  plat::headless::ResetSound();
  plat::headless::SetSoundRate(kRate);
  if (!plat::OpenSoundOutput()) {
    state.SkipWithError("no output");
    return;
  }
  for (uint64_t frames = 0; frames <= plat::headless::kMaxRecordedFrames; frames += kRate * 10) {
    clock.Advance(10000);
    plat::headless::MixedFrames();
  }
  for (auto _ : state) {
    clock.Advance(1);
    benchmark::DoNotOptimize(plat::headless::MixedFrames());
  }
  plat::headless::ResetSound();
  plat::SetClockSource(nullptr);
}
BENCHMARK(BM_HeadlessCallOnAFullRecording)->Unit(benchmark::kMicrosecond);

// The baseline: mixing that millisecond alone.
void BM_PlainMixOfAMillisecond(benchmark::State& state) {
  std::vector<int16_t> out(kRate / 1000 * 2);
  for (auto _ : state) {
    plat::MixOutput(out.data(), int(kRate / 1000), kRate);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PlainMixOfAMillisecond)->Unit(benchmark::kMicrosecond);

}  // namespace
