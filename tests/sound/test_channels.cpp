// The channel allocator's answers, channel layer capacities and checks, and the sample effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "sound/channel_allocator.h"
#include "sound/sound_channels.h"
#include "sound/static_audio_stream.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks the sound channels from the bookkeeping up to the samples that come out.
// CChannelAllocator is tested alone as plain arithmetic on channel numbers, its answer being 0 for
// the same sample and owner again, 1 for a channel not used before and 2 for one taken over from
// an earlier use. CSoundChannels and StaticAudioStream then run on the headless sound backend,
// where a test moves the clock and reads back the recorded output. The sample effects are checked
// as functions and again through a playing channel.
TEST(ChannelAllocator, ReuseOwnersNeverUsedAndLeastRecent) {
  CChannelAllocator a(0, 11, 16, 0);
  int answer = -1;
  EXPECT_EQ(a.Allocate(5, 1, 0, &answer, 0), 0);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(a.Allocate(5, 1, 0, &answer, 0), 0);  // the same sample and owner: again
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(a.Allocate(5, 2, 0, &answer, 0), 1);  // another owner: another channel
  EXPECT_EQ(answer, 1);
  // Samples 10 to 18 fill channels 2 to 10, after 0 and 1 were taken above. Channel 0 was last
  // used before channel 1, so it is the next to be given up.
  for (int s = 10; s < 19; ++s) a.Allocate(s, 1, 0, &answer, 0);  // all 11 in use
  EXPECT_EQ(a.Allocate(99, 1, 0, &answer, 0), 0);  // the least recently used one, cut off
  EXPECT_EQ(answer, 2);
  // Finished channels go before playing ones, least recently released first.
  a.Release(4);
  a.Release(2);
  // Channel 1 is now the least recently used of those still playing, yet 4 is chosen because it
  // has finished, and before 2 because it was released first.
  EXPECT_EQ(a.Allocate(100, 1, 0, &answer, 0), 4);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(a.Allocate(101, 1, 0, &answer, 0), 2);
  // Each channel is listed once.
  std::vector<int> list = a.Recency();
  std::sort(list.begin(), list.end());
  // On a sorted list, std::unique returns the end only if no channel number occurs twice.
  EXPECT_EQ(std::unique(list.begin(), list.end()), list.end());
}

TEST(ChannelAllocator, HardwareFirstSizeLimitAndPromotion) {
  CChannelAllocator a(2, 9, 16, -1);
  int answer = -1;
  EXPECT_EQ(a.Allocate(1, 1, 0, &answer, 0), 0);
  EXPECT_EQ(a.Allocate(2, 1, 0, &answer, 0), 1);
  EXPECT_EQ(a.Allocate(7, 1, 0, &answer, 0), 2);  // X on the first software channel
  a.Release(0);
  a.Release(1);
  // The allocation above was the first for sample 7 and these fourteen make fifteen. It stays on
  // software channel 2 although both hardware channels are free, until the count reaches the
  // threshold of 16.
  for (int k = 2; k <= 15; ++k) {
    EXPECT_EQ(a.Allocate(7, 1, 0, &answer, 0), 2) << k;
    EXPECT_EQ(answer, 0);
  }
  EXPECT_EQ(a.Allocate(7, 1, 0, &answer, 0), 0);  // the 16th: moved to hardware
  EXPECT_EQ(answer, 2);
  // The move gives the old software channel back: State is 0 for a channel that was used and
  // released.
  EXPECT_EQ(a.State(2), 0);

  CChannelAllocator limited(2, 2, 16, 100);
  EXPECT_EQ(limited.Allocate(1, 1, 0, &answer, 150), 2);  // too big for hardware
  EXPECT_EQ(limited.Allocate(2, 1, 0, &answer, 50), 0);
  CChannelAllocator hardwareOnly(2, 0, 16, -1);
  // Both hardware channels are free, but a size of -1 is not placed on them, and with no software
  // channels the result is -1.
  EXPECT_EQ(hardwareOnly.Allocate(1, 1, 0, &answer, -1), -1);
}

class Channels : public testsupport::SoundTest {};

// Of the 12 channels asked for, 11 belong to the allocator in either case, as 0 + 11 or 3 + 8.
// Channel(0) stays outside it.
TEST_F(Channels, CapacitiesMakeTheAllocator) {
  struct Case {
    plat::SoundCaps caps;
    int hardware, software, limit;
  } cases[] = {{{0, 0, 0}, 0, 11, 0}, {{4, 2, 1000000}, 3, 8, 250000}};
  for (const Case& c : cases) {
    // The capacities must be set after the reset and before Init, which reads them to build the
    // allocator.
    plat::headless::ResetSound();
    plat::headless::SetSoundCaps(c.caps);
    CSoundChannels channels;
    ASSERT_EQ(channels.Init(reinterpret_cast<plat::Window>(1), 1, 12, 256, 1, 0), 1);
    EXPECT_EQ(channels.Allocator()->HardwareCount(), c.hardware);
    EXPECT_EQ(channels.Allocator()->SoftwareCount(), c.software);
    EXPECT_EQ(channels.Allocator()->Threshold(), 16);
    EXPECT_EQ(channels.Allocator()->HardwareSizeLimit(), c.limit);
  }
  plat::headless::ResetSound();
  plat::headless::RefuseSoundOutput(true);
  CSoundChannels none;
  EXPECT_EQ(none.Init(reinterpret_cast<plat::Window>(1), 1, 12, 256, 1, 0), 0);
}

TEST_F(Channels, BeyondHearingNothingHappensAndTheFirstChannelIsCut) {
  testsupport::TempFolder folder;
  testsupport::WaveSpec spec;
  spec.data = testsupport::Samples16(std::vector<int>(2000, 1000));
  testsupport::WriteBytes("s.wav", testsupport::WaveBytes(spec));
  Open(22050);
  CSoundChannels channels;
  ASSERT_EQ(channels.Init(reinterpret_cast<plat::Window>(1), 1, 12, 256, 1, 0), 1);
  channels.SetMaxDistance(50);
  int slot = channels.LoadSample("s.wav");
  ASSERT_EQ(slot, 0);
  plat::headless::ClearSoundCalls();
  channels.PlaySample3D(slot, 1, 50.1f, 0, 0, 0, 0);
  EXPECT_TRUE(plat::headless::SoundCalls().empty());
  // State is -1 for a channel never used, so a sound out of range does not even take a channel.
  EXPECT_EQ(channels.Allocator()->State(0), -1);
  // The distance is the square root of 30 * 30 + 40 * 40, exactly 50, so the limit itself still
  // counts as within hearing.
  channels.PlaySample3D(slot, 1, 30, 40, 0, 0, 0);  // exactly 50: heard
  EXPECT_EQ(channels.Allocator()->State(0), 1);
  // The allocator's channel 0 is Channel(1) here, because Channel(0) is kept apart and serves the
  // two PlaySample calls below.
  EXPECT_TRUE(channels.Channel(1)->IsPlaying());
  EXPECT_TRUE(channels.Channel(1)->Is3d());
  channels.PlaySample(slot, 0, 1);
  plat::SoundBuffer* first = channels.Channel(0)->Buffer();
  channels.PlaySample(slot, 0, 1);
  EXPECT_NE(channels.Channel(0)->Buffer(), nullptr);
  EXPECT_TRUE(channels.Channel(0)->IsPlaying());
  (void)first;
  int recreated = 0;
  for (const std::string& call : plat::headless::SoundCalls())
    recreated += call.rfind("create flags 0x2 ", 0) == 0;
  // One creation for each PlaySample call; the 3D sound played before them adds none with these
  // flags.
  EXPECT_EQ(recreated, 2);  // destroyed and made again each time
}

TEST_F(Channels, ALostBufferIsRewritten) {
  // Output and sample both run at 1000 frames a second, so one millisecond of the clock is one
  // frame.
  Open(1000);
  AudioStreamServices services;
  ASSERT_EQ(services.Initialize(reinterpret_cast<plat::Window>(1)), 1);
  std::vector<uint8_t> data = testsupport::Samples16({100, 200, 300});
  plat::WaveFormat format{1, 1, 1000, 2000, 2, 16};
  StaticAudioStream channel;
  ASSERT_EQ(channel.Create(data.data(), uint32_t(data.size()), format, 0, &services, 0, 0), 1);
  plat::headless::LoseSoundBuffers();
  channel.Play();  // lost: the data is to be written again
  EXPECT_FALSE(channel.Written());
  // Cleared between the two calls so that the recording starts with the Play that writes the data
  // again.
  plat::headless::ClearSoundRecording();
  channel.Play();
  EXPECT_TRUE(channel.Written());
  clock.Advance(3);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  // Three frames of stereo output make six values, so index 4 is the left side of the third
  // sample.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[4], 300);
}

// Runs an effect over whole samples and returns the result with its tail. Lengths are in bytes
// except the output length passed to ApplySampleEffect, which counts 16-bit samples. Effect 2 must
// not be passed, since its tail size of -1 would make the buffer one byte short.
std::vector<int16_t> Effect(const std::vector<int16_t>& in, int effect) {
  std::vector<uint8_t> src(in.size() * 2);
  std::memcpy(src.data(), in.data(), src.size());
  int tail = SampleEffectTailSize(int(src.size()), effect);
  std::vector<uint8_t> dst(src.size() + size_t(tail));
  ApplySampleEffect(src.data(), uint32_t(src.size()), 0, uint32_t(dst.size() / 2), dst.data(),
                    effect);
  std::vector<int16_t> out(dst.size() / 2);
  std::memcpy(out.data(), dst.data(), dst.size());
  return out;
}

// A channel over a 16-bit sample in memory plays it through its effect, tail and all.
TEST_F(Channels, AMemoryChannelPlaysItsSampleThroughItsEffect) {
  Open(1000);
  AudioStreamServices services;
  ASSERT_EQ(services.Initialize(reinterpret_cast<plat::Window>(1)), 1);
  std::vector<int16_t> values;
  // A rising ramp from -5000 to 6063 has no two equal values, so a shifted, dropped or reversed
  // sample shows up.
  for (int k = 0; k < 300; ++k) values.push_back(int16_t(k * 37 - 5000));
  std::vector<uint8_t> data(values.size() * 2);
  std::memcpy(data.data(), values.data(), data.size());
  plat::WaveFormat format{1, 1, 1000, 2000, 2, 16};
  for (int effect : {0, 1, 3}) {
    SCOPED_TRACE(effect);
    std::vector<int16_t> expected = Effect(values, effect);
    StaticAudioStream channel;
    ASSERT_EQ(channel.Create(data.data(), uint32_t(data.size()), format, 0, &services, 0, effect),
              1);
    plat::headless::ClearSoundRecording();
    channel.Play();
    // One millisecond per sample runs the channel to the very end of its tail: 300 for effects 0
    // and 1, and 400 for effect 3.
    clock.Advance(uint32_t(expected.size()));
    std::vector<int16_t> out = plat::headless::SoundRecording();
    ASSERT_EQ(out.size(), 2 * expected.size());
    // Mismatches are counted so that a failure gives one message and not hundreds.
    size_t wrong = 0;
    for (size_t k = 0; k < expected.size(); ++k) wrong += out[2 * k] != expected[k];
    EXPECT_EQ(wrong, 0u);
    EXPECT_FALSE(channel.IsPlaying());
  }
}

TEST(SampleEffects, TailsReverseMultiTapAndSaturation) {
  EXPECT_EQ(SampleEffectTailSize(100, 0), 0);
  EXPECT_EQ(SampleEffectTailSize(100, 1), 0);
  EXPECT_EQ(SampleEffectTailSize(100, 2), -1);
  // Tail sizes are in bytes: 200 is 100 samples, 10000 is 5000 samples and 30000 is 15000 samples.
  EXPECT_EQ(SampleEffectTailSize(100, 3), 200);
  EXPECT_EQ(SampleEffectTailSize(100, 4), 10000);
  EXPECT_EQ(SampleEffectTailSize(100, 5), 30000);
  EXPECT_EQ(Effect({1, 2}, 1), (std::vector<int16_t>{2, 1}));
  std::vector<int16_t> multi = Effect(std::vector<int16_t>(20000, 100), 5);
  ASSERT_EQ(multi.size(), 35000u);
  // Copies at 75, 50 and 25 percent follow at 5000, 10000 and 15000 samples, so the level climbs
  // 100, 175, 225, 250. The source ends at 20000, leaving 75 + 50 + 25 = 150, and then each copy
  // ends in turn, down to 25.
  const std::pair<size_t, int16_t> expected[] = {
      {0, 100},     {4999, 100},  {5000, 175},  {9999, 175},  {10000, 225},
      {14999, 225}, {15000, 250}, {19999, 250}, {20000, 150}, {24999, 150},
      {25000, 75},  {30000, 25},  {34999, 25}};
  for (auto [k, v] : expected) EXPECT_EQ(multi[k], v) << k;
  std::vector<int16_t> loud = Effect(std::vector<int16_t>(200, 30000), 3);
  // From sample 100 on the delayed copy is added: 30000 + 30000 = 60000, which would wrap to -5536
  // if it were not held at the 16-bit maximum.
  EXPECT_EQ(loud[150], 32767);  // sums saturate
  // The input is shorter than the delay of 100 samples, so the echo starts only after the source
  // has ended and fills the last three of the 103 samples.
  std::vector<int16_t> shortEcho = Effect({5, 6, 7}, 3);
  ASSERT_EQ(shortEcho.size(), 103u);
  EXPECT_EQ(shortEcho[0], 5);
  EXPECT_EQ(shortEcho[100], 5);
  EXPECT_EQ(shortEcho[102], 7);
}

}  // namespace
