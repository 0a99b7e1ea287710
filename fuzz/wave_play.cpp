// Fuzzes playing a wave file: any bytes as a file loaded into a sample slot and played
// through a channel (with any sample effect, positional or not), played by name, and
// streamed (looping or not) while the output mixes and the streams' ticks run. Whatever the
// file, stopping ends every tick.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "platform/clock.h"
#include "platform/sound/sound.h"
#include "platform/sound/timer.h"
#include "sound/sound_channels.h"

namespace {

using fuzzsupport::Require;

constexpr uint32_t kPlayMs = 300;  // past a stream's first tick at 250 ms
// Of that time the output mixes only every fiftieth millisecond: mixing costs the most, and
// the ticks meet an output that lags behind them.
constexpr uint32_t kMixEvery = 50;
constexpr int kEffects = 6;

plat::VirtualClock gClock{1000};
plat::ManualTimerService gTimers;

}  // namespace

// Wave names are confined to the working folder: the scratch folder is made current. The
// output mixes by the virtual clock; the streams' ticks run when the test lets time pass.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  plat::SetClockSource(&gClock);
  plat::SetTimerService(&gTimers);
  Require(plat::OpenSoundOutput(), "no sound output");
  return 0;
}

// Bytes: a byte of choices (effect, loop, positional), then the wave file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 1) return 0;
  const int effect = data[0] % kEffects;
  const int loop = data[0] >> 3 & 1;
  const bool positional = data[0] & 0x10;
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("fuzz.wav"), data + 1, size - 1);
  {
    CSoundChannels channels;
    Require(channels.Init(reinterpret_cast<plat::Window>(1), 2, 4, 4, 1, 0) == 1, "no channels");
    const int slot = channels.LoadSample("fuzz.wav");
    if (slot >= 0) {
      if (positional) channels.PlaySample3DMoving(slot, 1, 3, 0, 4, 1, 0, -1, 0);
      channels.PlaySample3D(slot, 2, 10, 20, 0, 0, effect);
      channels.PlaySample(slot, 3, 1);
    }
    channels.PlayFile("fuzz.wav", 0);
    int stream = -1;
    channels.PlayStream("fuzz.wav", &stream, loop);
    for (uint32_t ms = 0; ms < kPlayMs; ++ms) {
      if (ms % kMixEvery == 0) gClock.Advance(1);
      gTimers.Advance(1);
    }
    channels.StopStream(stream);
    channels.UnloadSample(slot);
  }
  Require(gTimers.Count() == 0, "a tick runs on after its stream was stopped");
  return 0;
}
