// The sound layer on the headless output: the mixer's exact frames, buffer calls, the timer
// thread's kill, and the beep's tone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/dialogs/msgbox.h"
#include "platform/sound/mixer.h"
#include "tests/support/sound_fixture.h"

namespace {

using testsupport::SoundTest;

// Most tests here play small hand-made sounds and compare the recorded output sample by sample. A
// mixer test opens the output at a chosen rate, fills a buffer between Lock and Unlock, plays it
// and advances the fixture's clock. The recording then holds left and right samples in turn, so
// frame f sits at 2f and 2f + 1. The timer thread tests run in real time instead, with short
// sleeps and atomic counters, while the manual timer test moves its time by hand.
struct VoiceCase {
  const char* what;
  plat::WaveFormat format;
  std::vector<uint8_t> data;
  int volume;
  bool is3d;
  float x, y, z;
  bool loop;
  int frames;
  std::vector<int> left, right;  // expected output frames
};

// The block size is one frame over all channels: 16-bit stereo gives 2 x 16 / 8 = 4 bytes, so 1000
// Hz makes 4000 bytes a second.
plat::WaveFormat Pcm(uint32_t rate, int channels, int bits) {
  uint16_t align = uint16_t(channels * bits / 8);
  return {plat::kWaveFormatPcm, uint16_t(channels), rate, rate * align, align, uint16_t(bits)};
}

class Mixer : public SoundTest {};

// The output runs at 1000 Hz, so one millisecond is one frame.
TEST_F(Mixer, VoicesGiveExactFrames) {
  using testsupport::Samples16;
  // At half rate each source frame spans two output frames, the second halfway to its neighbour:
  // 0, (0 + 1000) / 2 = 500, 1000. After the last frame a one-shot has no neighbour and repeats
  // 1000, while a loop blends with its first frame and gives 500. The 8-bit bytes 138 and 108
  // become 10 x 256 = 2560 and -20 x 256 = -5120. With 32768 as full gain, -6 dB gives 10000 x
  // 16423 / 32768 = 5011.9, cut to 5011.
  const std::vector<VoiceCase> cases = {
      {"16-bit mono at the output's rate, then its end",
       Pcm(1000, 1, 16),
       Samples16({1000, -2000, 3000}),
       0,
       false,
       0,
       0,
       0,
       false,
       5,
       {1000, -2000, 3000, 0, 0},
       {1000, -2000, 3000, 0, 0}},
      {"8-bit: (b - 128) x 256",
       Pcm(1000, 1, 8),
       {138, 108, 128},
       0,
       false,
       0,
       0,
       0,
       false,
       3,
       {2560, -5120, 0},
       {2560, -5120, 0}},
      {"stereo sides",
       Pcm(1000, 2, 16),
       Samples16({100, -100, 200, -200}),
       0,
       false,
       0,
       0,
       0,
       false,
       3,
       {100, 200, 0},
       {-100, -200, 0}},
      {"half rate: halfway values, s0 at a one-shot's end",
       Pcm(500, 1, 16),
       Samples16({0, 1000}),
       0,
       false,
       0,
       0,
       0,
       false,
       5,
       {0, 500, 1000, 1000, 0},
       {0, 500, 1000, 1000, 0}},
      {"half rate looping: the first frame follows the last",
       Pcm(500, 1, 16),
       Samples16({0, 1000}),
       0,
       false,
       0,
       0,
       0,
       true,
       5,
       {0, 500, 1000, 500, 0},
       {0, 500, 1000, 500, 0}},
      {"double rate takes every other frame",
       Pcm(2000, 1, 16),
       Samples16({1, 2, 3, 4, 5}),
       0,
       false,
       0,
       0,
       0,
       false,
       4,
       {1, 3, 5, 0},
       {1, 3, 5, 0}},
      {"-6 dB: gain 16423",
       Pcm(1000, 1, 16),
       Samples16({10000}),
       -600,
       false,
       0,
       0,
       0,
       false,
       1,
       {5011},
       {5011}},
      {"-100 dB is silent",
       Pcm(1000, 1, 16),
       Samples16({10000}),
       -10000,
       false,
       0,
       0,
       0,
       false,
       1,
       {0},
       {0}},
      {"3-D at x 2: a = 1/2, q = 1",
       Pcm(1000, 1, 16),
       Samples16({10000}),
       0,
       true,
       2,
       0,
       0,
       false,
       1,
       {0},
       {5000}},
      {"3-D at x -0.5: inside unit distance",
       Pcm(1000, 1, 16),
       Samples16({10000}),
       0,
       true,
       -0.5f,
       0,
       0,
       false,
       1,
       {10000},
       {5000}},
      {"3-D at y 4: a quarter on both sides",
       Pcm(1000, 1, 16),
       Samples16({10000}),
       0,
       true,
       0,
       4,
       0,
       false,
       1,
       {2500},
       {2500}},
      {"a loop wraps",
       Pcm(1000, 1, 16),
       Samples16({1, 2, 3}),
       0,
       false,
       0,
       0,
       0,
       true,
       7,
       {1, 2, 3, 1, 2, 3, 1},
       {1, 2, 3, 1, 2, 3, 1}},
  };
  Open(1000);
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The 3-D flag goes only to the cases that set a position; the others must come out unpanned.
    uint32_t flags = plat::kBufferStatic | plat::kBufferVolume | (c.is3d ? plat::kBuffer3d : 0);
    plat::SoundBuffer* b = plat::CreateSoundBuffer(flags, uint32_t(c.data.size()), c.format);
    ASSERT_TRUE(b);
    void *p1, *p2;
    uint32_t n1, n2;
    // A lock of the whole buffer from offset 0 does not wrap, so the first part takes all the data
    // and the copy can ignore the second.
    ASSERT_EQ(b->Lock(0, uint32_t(c.data.size()), &p1, &n1, &p2, &n2), plat::kSoundOk);
    std::copy(c.data.begin(), c.data.end(), static_cast<uint8_t*>(p1));
    b->Unlock(p1, n1, p2, n2);
    b->SetVolume(c.volume);
    // Volume falls as 1 / distance but never rises above full inside distance 1, and the far side
    // also loses the share |x| / max(distance, 1). At x 2 that is half volume with the left side
    // gone: 0 and 5000. At x -0.5 it is full volume with the right side halved: 10000 and 5000.
    if (c.is3d) b->Set3dPosition(c.x, c.y, c.z);
    // Cleared just before Play, so that the recording's first frame is this voice's first frame
    // and its length can be checked exactly.
    plat::headless::ClearSoundRecording();
    ASSERT_EQ(b->Play(c.loop), plat::kSoundOk);
    clock.Advance(uint32_t(c.frames));
    std::vector<int16_t> out = plat::headless::SoundRecording();
    ASSERT_EQ(out.size(), size_t(c.frames) * 2);
    for (int f = 0; f < c.frames; ++f) {
      EXPECT_EQ(out[2 * f], c.left[f]) << "frame " << f;
      EXPECT_EQ(out[2 * f + 1], c.right[f]) << "frame " << f;
    }
    // A one-shot reads as stopped once its last frame is taken: the single-frame cases advance by
    // one frame and already expect 0.
    EXPECT_EQ(b->Status(), c.loop ? plat::kSoundPlaying | plat::kSoundLooping : 0u);
    b->Release();
  }
}

// Frame by frame: 30000 + 30000 clamps to 32767, -60000 clamps to -32768, and 100 + 100 is 200.
// With a stopped, b alone gives its 200. Then a resumes at its own 200 while b is at 300, which
// makes 500, and last a plays its 300 after b has ended.
TEST_F(Mixer, SumsSaturateAndStopRestartKeepsPosition) {
  Open(1000);
  // Makes a 16-bit mono buffer of two bytes a value and fills it; the caller must release it.
  auto make = [](std::vector<int> values) {
    plat::SoundBuffer* b =
        plat::CreateSoundBuffer(plat::kBufferStatic, uint32_t(values.size() * 2), Pcm(1000, 1, 16));
    void *p1, *p2;
    uint32_t n1, n2;
    b->Lock(0, b->Size(), &p1, &n1, &p2, &n2);
    std::vector<uint8_t> bytes = testsupport::Samples16(values);
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p1));
    b->Unlock(p1, n1, p2, n2);
    return b;
  };
  plat::SoundBuffer* a = make({30000, -30000, 100, 200, 300});
  plat::SoundBuffer* b = make({30000, -30000, 100, 200, 300});
  a->Play(false);
  b->Play(false);
  clock.Advance(3);
  a->Stop();
  uint32_t play = 0, write = 0;
  // Positions are byte offsets, so three frames of two bytes read as 6.
  a->GetPosition(&play, &write);
  EXPECT_EQ(play, 6u);  // three frames taken
  clock.Advance(1);
  a->Play(false);  // from where it stopped
  clock.Advance(2);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  std::vector<int16_t> left;
  // Mono voices give both sides the same samples, so the left side is enough.
  for (size_t k = 0; k < out.size(); k += 2) left.push_back(out[k]);
  EXPECT_EQ(left, (std::vector<int16_t>{32767, -32768, 200, 200, 500, 300}));
  a->Release();
  b->Release();
}

TEST_F(Mixer, LocksComeInTwoPartsAndLostBuffersRefuseUntilRestored) {
  Open(1000);
  plat::SoundBuffer* b = plat::CreateSoundBuffer(plat::kBufferStatic, 100, Pcm(1000, 1, 16));
  ASSERT_TRUE(b);
  void *p1, *p2;
  uint32_t n1, n2;
  // The range runs past the end of the 100-byte buffer: bytes 80 to 99 form the first part, and
  // the other 20 wrap round to the buffer's start.
  ASSERT_EQ(b->Lock(80, 40, &p1, &n1, &p2, &n2), plat::kSoundOk);
  EXPECT_EQ(n1, 20u);
  EXPECT_EQ(n2, 20u);
  EXPECT_NE(p2, nullptr);
  b->Unlock(p1, n1, p2, n2);
  plat::headless::LoseSoundBuffers();
  EXPECT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2), plat::kSoundBufferLost);
  EXPECT_EQ(b->Play(false), plat::kSoundBufferLost);
  b->Restore();
  EXPECT_EQ(b->Play(false), plat::kSoundOk);
  b->Release();
  // Formats the mixer does not play are refused.
  EXPECT_EQ(plat::CreateSoundBuffer(plat::kBufferStatic, 100, Pcm(1000, 1, 24)), nullptr);
  plat::WaveFormat adpcm = Pcm(1000, 1, 16);
  // Only the tag differs from a format accepted above, so the refusal must come from the tag and
  // not from the sizes.
  adpcm.formatTag = 2;
  EXPECT_EQ(plat::CreateSoundBuffer(plat::kBufferStatic, 100, adpcm), nullptr);
}

// The refusal is set before the output is opened, and creating a buffer afterwards yields null
// instead of a buffer that cannot play.
TEST_F(Mixer, ARefusedOutputMakesNoBuffers) {
  plat::headless::RefuseSoundOutput(true);
  EXPECT_FALSE(plat::OpenSoundOutput());
  EXPECT_EQ(plat::CreateSoundBuffer(plat::kBufferStatic, 100, Pcm(1000, 1, 16)), nullptr);
}

// The beep's tone: 880 Hz for 120 ms at a quarter of full scale.
TEST_F(Mixer, TheBeepIsATone) {
  Open(44100);
  int before = plat::BeepCount();
  plat::Beep();
  EXPECT_EQ(plat::BeepCount(), before + 1);
  clock.Advance(200);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  int first = -1, last = -1, peak = 0, crossings = 0;
  // The loop stops one frame early because the crossing test reads the frame after f.
  for (size_t f = 0; f + 1 < out.size() / 2; ++f) {
    int v = out[2 * f];
    if (v != 0 && first < 0) first = int(f);
    if (v != 0) last = int(f);
    peak = std::max(peak, std::abs(v));
    // Counts only upward crossings, one for each cycle: 880 x 0.120 is 105.6. One crossing more or
    // less moves the result by about 8.3 Hz, which the tolerance of 10 covers.
    if (out[2 * f] < 0 && out[2 * f + 2] >= 0) ++crossings;
  }
  ASSERT_GE(first, 0);
  // 120 ms is 5292 frames; the 1 ms of slack, about 44 frames, allows for samples that are zero at
  // the tone's ends.
  EXPECT_NEAR((last - first + 1) * 1000.0 / 44100, 120.0, 1.0);
  EXPECT_NEAR(crossings / 0.120, 880.0, 10.0);
  // A quarter of full scale is 32768 / 4 = 8192.
  EXPECT_NEAR(peak, 8192, 2);
}

// A run longer than the recording keeps gives its newest frames, and never more than it keeps.
TEST_F(Mixer, ALongRunKeepsTheNewestFrames) {
  Open(1000);
  plat::SoundBuffer* b = plat::CreateSoundBuffer(plat::kBufferStatic, 6, Pcm(1000, 1, 16));
  ASSERT_TRUE(b);
  void *p1, *p2;
  uint32_t n1, n2;
  ASSERT_EQ(b->Lock(0, 6, &p1, &n1, &p2, &n2), plat::kSoundOk);
  std::vector<uint8_t> bytes = testsupport::Samples16({111, 222, 333});
  std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p1));
  b->Unlock(p1, n1, p2, n2);
  // Two and a half times the kept frames of silence, in catch-ups of 10 s.
  const uint64_t frames = plat::headless::kMaxRecordedFrames * 5 / 2;
  for (uint64_t mixed = 0; mixed < frames; mixed += 10000) {
    clock.Advance(10000);
    // The returned count is not needed; the call after each step makes the mixer catch up 10 s at
    // a time.
    plat::headless::MixedFrames();
  }
  ASSERT_EQ(b->Play(false), plat::kSoundOk);
  clock.Advance(3);
  std::vector<int16_t> out = plat::headless::SoundRecording();
  ASSERT_EQ(out.size(), plat::headless::kMaxRecordedFrames * 2);
  EXPECT_EQ(std::vector<int16_t>(out.end() - 6, out.end()),
            (std::vector<int16_t>{111, 111, 222, 222, 333, 333}));
  // The oldest kept frame still comes from the silence, as the sound fills only the last three
  // frames.
  EXPECT_EQ(out[0], 0);
  b->Release();
}

// The notes keep the newest calls, oldest first.
TEST_F(Mixer, TheNotesKeepTheNewestCalls) {
  Open(1000);
  plat::SoundBuffer* b = plat::CreateSoundBuffer(plat::kBufferVolume, 6, Pcm(1000, 1, 16));
  ASSERT_TRUE(b);
  // Creating the buffer comes first, so that only the SetVolume calls below can be among the
  // notes.
  plat::headless::ClearSoundCalls();
  const int calls = int(plat::headless::kMaxSoundCalls) + 30;
  for (int k = 0; k < calls; ++k) b->SetVolume(-k);
  std::vector<std::string> notes = plat::headless::SoundCalls();
  ASSERT_EQ(notes.size(), plat::headless::kMaxSoundCalls);
  for (size_t k = 0; k < notes.size(); ++k) {
    // The 30 oldest calls have dropped out, so note 0 is the call with -30 and note k the one with
    // -(30 + k).
    const std::string volume = " -" + std::to_string(30 + k);
    ASSERT_EQ(notes[k].rfind("volume ", 0), 0u) << notes[k];
    ASSERT_EQ(notes[k].substr(notes[k].size() - volume.size()), volume) << k;
  }
  b->Release();
}

// The layer's own timer thread.
TEST(TimerThread, KillWaitsForARunningCallbackAndReturnsAtOnceInside) {
  plat::SetTimerService(nullptr);
  std::atomic<int> started{0}, finished{0};
  // The callback takes 60 ms against a period of 5, so the kill below finds it still running. It
  // refers to the test's local counters, so it must not run after the test returns.
  uint32_t id = plat::StartPeriodicTimer(5, [&] {
    ++started;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ++finished;
  });
  ASSERT_NE(id, 0u);
  while (started == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  plat::KillPeriodicTimer(id);
  // Equal counts show that the kill returned only after the started callback had finished.
  EXPECT_EQ(finished.load(), started.load());
  int after = started;
  // Eight periods pass, enough for a timer that was still alive to start again.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(started.load(), after);

  std::atomic<uint32_t> self{0};
  std::atomic<int> runs{0};
  self = plat::StartPeriodicTimer(5, [&] {
    ++runs;
    plat::KillPeriodicTimer(self);  // from inside: no wait on itself
  });
  while (runs == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_EQ(runs.load(), 1);
  plat::StopTimerThread();
}

// A kill while the thread waits for that very timer: the wait must not read the gone entry.
TEST(TimerThread, AKillDuringTheWaitForThatTimerEndsItCleanly) {
  plat::SetTimerService(nullptr);
  std::atomic<int> runs{0};
  for (int k = 0; k < 20; ++k) {
    // Ten seconds never elapse here, so a run could only come from a wait that ended wrongly. The
    // short sleep gives the thread time to begin waiting for this timer before the kill, and 20
    // rounds vary the timing.
    uint32_t id = plat::StartPeriodicTimer(10000, [&] { ++runs; });
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    plat::KillPeriodicTimer(id);
  }
  EXPECT_EQ(runs.load(), 0);
  plat::StopTimerThread();
}

// Up to 300 the due times are 100, 200, 250 and 300, which gives 2, 2, 1, 2. After the kill only
// 400 and 500 fall due before 550, adding two more 2s.
TEST(ManualTimers, AdvanceRunsWhatFallsDueInOrder) {
  plat::ManualTimerService timers;
  std::vector<int> order;
  uint32_t a = timers.Start(250, [&] { order.push_back(1); });
  timers.Start(100, [&] { order.push_back(2); });
  timers.Advance(300);
  EXPECT_EQ(order, (std::vector<int>{2, 2, 1, 2}));
  timers.Kill(a);
  timers.Advance(250);
  EXPECT_EQ(order, (std::vector<int>{2, 2, 1, 2, 2, 2}));
}

// Finding and opening a device fail, yet stop and close report success, so a caller's shutdown
// commands get no error.
TEST(NoCdDrive, AnswersAsAMachineWithoutOne) {
  plat::CdService& cd = plat::ActiveCdService();
  uint32_t device = 0;
  EXPECT_EQ(cd.FindVolumeDevice(), -1);
  EXPECT_NE(cd.Open("cdaudio", &device), 0);
  EXPECT_EQ(cd.SendString("stop cdaudio"), 0);
  EXPECT_EQ(cd.SendString("close cdaudio"), 0);
}

}  // namespace
