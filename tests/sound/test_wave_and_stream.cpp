// Wave files to results and codes, and streams against the headless output at the file's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "sound/audio_stream.h"
#include "sound/sound_channels.h"
#include "sound/wave_file.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::WaveSpec;

struct WaveCase {
  const char* what;
  WaveSpec spec;
  int result, error;
  uint32_t dataSize;
};

std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t k = 0; k < n; ++k) out[k] = uint8_t(k * 7 + 3);
  return out;
}

TEST(WaveFile, HeadersGiveResultsAndCodes) {
  testsupport::TempFolder folder;
  WaveSpec good;
  good.data = Bytes(400);
  WaveSpec shortFmt = good;
  shortFmt.fmtSize = 14;
  WaveSpec noChannels = good;
  noChannels.channels = 0;
  noChannels.align = 2;
  WaveSpec noRate = good;
  noRate.rate = 0;
  noRate.avg = 1;
  WaveSpec longData = good;
  longData.statedData = 100000;  // more than is there: cut to the blocks present
  WaveSpec oddData = good;
  oddData.data = Bytes(401);
  WaveSpec lessThanABlock = good;
  lessThanABlock.channels = 2;
  lessThanABlock.data = Bytes(3);
  WaveSpec extraBeyond = good;
  extraBeyond.tag = 2;
  extraBeyond.fmtSize = 18;  // extra size field 0 at byte 16 ... set below
  WaveSpec emptyData = good;
  emptyData.data.clear();
  const std::vector<WaveCase> cases = {
      {"PCM 16-bit mono", good, 1, 0, 400},
      {"a fmt chunk under 16 bytes", shortFmt, 0, kWaveErrorNotWave, 0},
      {"no channels", noChannels, 0, kWaveErrorNotWave, 0},
      {"no rate", noRate, 0, kWaveErrorNotWave, 0},
      {"data stated beyond the file", longData, 1, 0, 400},
      {"data cut to whole blocks", oddData, 1, 0, 400},
      {"less than one block of data", lessThanABlock, 0, kWaveErrorRead, 0},
      {"no data", emptyData, 1, 0, 0},
  };
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteBytes("t.wav", testsupport::WaveBytes(c.spec));
    WaveFile file;
    EXPECT_EQ(file.Open("t.wav", 0), c.result);
    EXPECT_EQ(file.Error(), c.error);
    EXPECT_EQ(file.DataSize(), c.dataSize);
  }
  // Not RIFF, missing, an extra size reaching past its chunk.
  testsupport::WriteBytes("n.wav", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  WaveFile notRiff;
  EXPECT_EQ(notRiff.Open("n.wav", 0), 0);
  EXPECT_EQ(notRiff.Error(), kWaveErrorNotWave);
  WaveFile missing;
  EXPECT_EQ(missing.Open("none.wav", 0), 0);
  EXPECT_EQ(missing.Error(), kWaveErrorNotOpened);
  std::vector<uint8_t> extra = testsupport::WaveBytes(extraBeyond);
  extra[20 + 16] = 0x10;  // extra size 16 in an 18-byte chunk
  testsupport::WriteBytes("e.wav", extra);
  WaveFile beyond;
  EXPECT_EQ(beyond.Open("e.wav", 0), 0);
  EXPECT_EQ(beyond.Error(), kWaveErrorNotWave);
  // Names from data stay inside the working folder.
  WaveFile outside;
  EXPECT_EQ(outside.Open("../t.wav", 0), 0);
}

TEST(WaveFile, PlayLengthInSixtyFourBitsAndLoopingReads) {
  testsupport::TempFolder folder;
  WaveSpec big;
  big.channels = 2;
  big.data = std::vector<uint8_t>(5000000, 0);
  testsupport::WriteBytes("big.wav", testsupport::WaveBytes(big));
  WaveFile file;
  ASSERT_EQ(file.Open("big.wav", 0), 1);
  EXPECT_EQ(file.AvgBytesPerSec(), 88200u);
  EXPECT_EQ(file.PlayLength(), 56689u);

  WaveSpec small;
  small.data = Bytes(10);
  testsupport::WriteBytes("s.wav", testsupport::WaveBytes(small));
  WaveFile loop;
  ASSERT_EQ(loop.Open("s.wav", 1), 1);
  std::vector<uint8_t> out(25);
  EXPECT_EQ(loop.Read(out.data(), 25), 25u);
  for (size_t k = 0; k < 25; ++k) EXPECT_EQ(out[k], small.data[k % 10]) << k;

  WaveSpec empty;
  testsupport::WriteBytes("z.wav", testsupport::WaveBytes(empty));
  WaveFile none;
  ASSERT_EQ(none.Open("z.wav", 1), 1);
  EXPECT_EQ(none.Read(out.data(), 4), 0u);
}

class Stream : public testsupport::SoundTest {
 protected:
  AudioStreamServices services;
  // A 16-bit mono file of distinct samples, its output at the file's rate.
  std::vector<int16_t> PutFile(const char* name, uint32_t frames) {
    std::vector<int16_t> values(frames);
    WaveSpec spec;
    for (uint32_t k = 0; k < frames; ++k) {
      values[k] = int16_t((k * 37) % 20000 - 10000);
      testsupport::Put16(spec.data, uint16_t(values[k]));
    }
    testsupport::WriteBytes(name, testsupport::WaveBytes(spec));
    return values;
  }
  void Start() {
    Open(22050);
    ASSERT_EQ(services.Initialize(reinterpret_cast<plat::Window>(1)), 1);
  }
  // A file of 3 s (its buffer 2 s) playing from an empty recording; its samples.
  std::vector<int16_t> PlayLongFile(AudioStream& stream) {
    std::vector<int16_t> values = PutFile("long.wav", 22050 * 3);
    Start();
    EXPECT_EQ(stream.Create("long.wav", &services, 0), 1);
    plat::headless::ClearSoundRecording();
    stream.Play();
    return values;
  }
};

TEST_F(Stream, AFileLongerThanItsBufferComesOutWholeThenSilenceThenStops) {
  testsupport::TempFolder folder;
  AudioStream stream;
  std::vector<int16_t> values = PlayLongFile(stream);
  EXPECT_EQ(stream.BufferSize(), 88200u);
  EXPECT_EQ(stream.PlayTime(), 3000u);
  EXPECT_EQ(timers.Count(), 1u);
  Pass(2999);
  EXPECT_TRUE(stream.IsPlaying());
  Pass(1);  // the tick at 3000 ms
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_EQ(timers.Count(), 0u);
  Pass(500);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  ASSERT_GE(out.size() / 2, values.size() + 22050 / 4);
  size_t wrong = 0;
  for (size_t k = 0; k < values.size(); ++k)
    wrong += out[2 * k] != values[k] || out[2 * k + 1] != values[k];
  EXPECT_EQ(wrong, 0u);
  for (size_t k = values.size(); k < out.size() / 2; ++k) ASSERT_EQ(out[2 * k], 0) << k;
}

TEST_F(Stream, ALoopRepeatsWithoutAGapUntilStopped) {
  testsupport::TempFolder folder;
  std::vector<int16_t> values =
      PutFile("loop.wav", 22050 * 5 / 2);  // 2.5 s: reads wrap in the file
  Start();
  AudioStream stream;
  ASSERT_EQ(stream.Create("loop.wav", &services, 1), 1);
  plat::headless::ClearSoundRecording();
  stream.Play();
  Pass(7000);
  EXPECT_TRUE(stream.IsPlaying());
  std::vector<int16_t> out = plat::headless::SoundRecording();
  size_t wrong = 0;
  for (size_t k = 0; k < out.size() / 2; ++k) wrong += out[2 * k] != values[k % values.size()];
  EXPECT_EQ(wrong, 0u);
  stream.Stop();
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_EQ(timers.Count(), 0u);
}

// A tick that comes while the previous one still runs writes nothing.
TEST_F(Stream, ABusyTickWritesNothing) {
  testsupport::TempFolder folder;
  AudioStream stream;
  std::vector<int16_t> values = PlayLongFile(stream);
  std::vector<int> nested;
  uint32_t offsetInside = 0;
  plat::headless::OnSoundCall([&] {
    uint32_t before = stream.WriteOffset();
    nested.push_back(stream.ServiceBuffer());
    offsetInside = stream.WriteOffset() - before;
  });
  Pass(250);
  plat::headless::OnSoundCall(nullptr);
  ASSERT_FALSE(nested.empty());
  EXPECT_EQ(std::count(nested.begin(), nested.end(), 1), 0);
  EXPECT_EQ(offsetInside, 0u);
  Pass(3000);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  size_t wrong = 0;
  for (size_t k = 0; k < values.size(); ++k) wrong += out[2 * k] != values[k];
  EXPECT_EQ(wrong, 0u);
}

// The stream follows its data, not the clock: played at half speed it lasts twice as long,
// and every sample of the file is heard before it stops.
TEST_F(Stream, ANonLoopingStreamStopsOnceItsDataHasBeenPlayed) {
  testsupport::TempFolder folder;
  AudioStream stream;
  std::vector<int16_t> values = PlayLongFile(stream);
  ASSERT_EQ(stream.Buffer()->SetFrequency(11025), plat::kSoundOk);
  Pass(5999);
  EXPECT_TRUE(stream.IsPlaying()) << "3 s have passed, but only half the data was played";
  Pass(1);  // the tick at 6000 ms
  EXPECT_FALSE(stream.IsPlaying());
  EXPECT_EQ(timers.Count(), 0u);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  ASSERT_GE(out.size() / 2, 2 * values.size());
  size_t wrong = 0;
  for (size_t k = 0; k < values.size(); ++k) wrong += out[4 * k] != values[k];  // every 2nd frame
  EXPECT_EQ(wrong, 0u);
}

TEST_F(Stream, AStreamThatNeverPlayedIsNotPlaying) {
  testsupport::TempFolder folder;
  PutFile("v.wav", 100);
  Start();
  AudioStream stream;
  ASSERT_EQ(stream.Create("v.wav", &services, 0), 1);
  EXPECT_EQ(stream.BufferSize(), 200u);  // shorter than 2 s: the data's size
  EXPECT_FALSE(stream.IsPlaying());
  AudioStream bad;
  EXPECT_EQ(bad.Create("none.wav", &services, 0), 0);
  bad.Play();
  EXPECT_FALSE(bad.IsPlaying());
}

// Streams on the layer's own timer thread and the real clock, as the game runs them.
class TimerThreadStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetBackend(plat::Backend::Headless);
    plat::headless::Reset();
    plat::headless::ResetSound();
    plat::SetTimerService(nullptr);
    ASSERT_TRUE(plat::OpenSoundOutput());
  }
  void TearDown() override {
    plat::StopTimerThread();
    plat::headless::ResetSound();
    plat::headless::Reset();
  }
  static void PutShortFile(const char* name, uint32_t frames) {
    WaveSpec spec;
    spec.data = testsupport::Samples16(std::vector<int>(frames, 3000));
    testsupport::WriteBytes(name, testsupport::WaveBytes(spec));
  }
};

// The channel layer destroys a stream as soon as it no longer plays, which is while the tick
// that stopped it may still be running: the destroy waits for that tick.
TEST_F(TimerThreadStreams, StreamsReusedAsSoonAsTheyEndOutliveTheirLastTick) {
  testsupport::TempFolder folder;
  PutShortFile("short.wav", 441);  // 20 ms
  CSoundChannels channels;
  ASSERT_EQ(channels.Init(reinterpret_cast<plat::Window>(1), 16, 1, 1, 1, 0), 1);
  int plays = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
  while (std::chrono::steady_clock::now() < until) {
    int stream = -1;
    plays += channels.PlayStream("short.wav", &stream, 0);
  }
  // Each play lasts until the first tick after its data: about a quarter of a second.
  EXPECT_GE(plays, 40);
}

// Stopping a looping stream while the timer thread waits for its next tick.
TEST_F(TimerThreadStreams, ALoopingStreamStoppedBetweenTicks) {
  testsupport::TempFolder folder;
  PutShortFile("loop.wav", 22050);
  AudioStreamServices services;
  ASSERT_EQ(services.Initialize(reinterpret_cast<plat::Window>(1)), 1);
  AudioStream stream;
  for (int k = 0; k < 6; ++k) {
    ASSERT_EQ(stream.Create("loop.wav", &services, 1), 1);
    stream.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(k * 60 + 10));
    EXPECT_TRUE(stream.IsPlaying());
    stream.Destroy();
    EXPECT_FALSE(stream.IsPlaying());
  }
}

}  // namespace
