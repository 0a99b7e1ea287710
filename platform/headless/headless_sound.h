// The headless sound output for tests: no device, a recording of everything mixed, each buffer
// call noted. Before answering a call or a read it mixes the frames due by the layer's clock
// (plat::TimeMs), so buffers end and streams drain as on a device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/sound.h"

namespace plat::headless {

// Settings taken when the output opens: its rate (44,100 Hz unless set), what it reports in
// hardware, and whether it refuses to open.
void SetSoundRate(uint32_t rate);
void SetSoundCaps(const SoundCaps& caps);
void RefuseSoundOutput(bool refuse);

// The recording keeps the newest frames mixed, this many at most.
constexpr size_t kMaxRecordedFrames = size_t(1) << 22;

// Mixes what is due now and gives the stereo samples mixed since the output opened or the
// recording was cleared (left, right, left, ...), the newest kMaxRecordedFrames at most.
std::vector<int16_t> SoundRecording();
void ClearSoundRecording();
// Frames mixed since the output opened.
uint64_t MixedFrames();
// The notes keep the newest buffer calls, this many at most.
constexpr size_t kMaxSoundCalls = 256;
// The buffer calls since the output opened or the notes were cleared ("create ...",
// "play 3 loop", "position3d 3 0.5 0 0", ...), the newest kMaxSoundCalls at most.
std::vector<std::string> SoundCalls();
void ClearSoundCalls();

// A function run at the entry of every buffer call (after the catch-up); null removes it.
void OnSoundCall(std::function<void()> hook);

// Every buffer loses its memory (contents cleared, calls answer "lost" until restored).
void LoseSoundBuffers();

// Closes the output, forgets buffers, the beep's tone, settings, recording and notes.
void ResetSound();

}  // namespace plat::headless
