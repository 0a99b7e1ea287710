// Profiling: timing slots on the performance counter, the frame-rate texts and box, and the
// screen capture of F12 with its numbered TGA files under "capture".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Timing slots: start and end counter values, the running mean of the durations and the count.
struct TProfileSlot {
  double start;
  double end;
  double mean;
  double count;
};
constexpr int kProfileSlots = 1024;
extern TProfileSlot gProfileSlots[kProfileSlots];

// The slots the game measures.
enum : int {
  kSlotGameFrame = 0,
  kSlotLogicTick = 1,
  kSlotAfterTick = 4,
  kSlotMagicPrepare = 5,
  kSlotParticlePrepare = 6,
  kSlotEngineUpdate = 7,
  kSlotEngineDraw = 8,
  kSlotParticleDraw = 9,
  kSlotMagicDraw = 10,
  kSlotMainLoop = 100,
};

// Frames since the last 200-frame sample.
extern int gFrameCount;

// Takes the counter's frequency and resets every slot (start, end, mean 0, count 1).
void InitProfiling();
void ProfileStart(int slot);
// Takes the end time and folds the duration into the slot's mean.
void ProfileEnd(int slot);
// "Count for event <slot> is <mean in ms, 20 significant digits> ms".
std::string FormatProfileSlot(int slot);

// The game frame's sample counter: counts down from 200; at 0 the sample restarts (the clock
// is taken and the frame count set to 0). The first call also starts both frame-rate clocks.
void FrameRateSample();
// Every tenth call makes the text "<frames per second> FPS" over the last ten calls.
void FrameRateTick();
const char* FrameRateText();
// The box "FPS : <frames per second>" over the frames since the last sample, captioned "Message".
void ShowFrameRateBox();

// Set by F12; the game frame captures and clears it.
extern int gCaptureRequested;

// Writes the back buffer as "capture\<8 digits>.tga" (24-bit, top row first), creating the
// folder when missing, and counts the capture. A file that cannot be made is skipped with
// "Cannot write to <name>" on the error stream.
void CaptureScreen();
// The game frame's F12 step: the overlay composed onto the back buffer, the capture, and after
// every hundredth capture the image converter, whose captures are deleted when it succeeded.
void CaptureFrame();
int CaptureCount();
// The capture file name for a counter value ("capture\00012345.tga").
std::string CaptureName(int counter);
// Tests: counters and clocks as at the start of a run.
void ResetProfilingForTest();
