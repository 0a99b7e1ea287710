// Timing slots, frame-rate texts and box, and screen captures.
#include "shell/profiling.h"

#include <cstdio>
#include <vector>

#include "core/call_log.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/targa.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"
#include "shell/external_process.h"

// Measures how long parts of a frame take, works out frame rates and writes the 16-bit back buffer
// to numbered TGA files. ProfileStart and ProfileEnd bracket a piece of work and fold its duration
// into a slot's mean, which FormatProfileSlot turns into milliseconds with the frequency
// InitProfiling read, so InitProfiling comes first. The frame-rate text and the sample box keep
// separate clocks, both started by whichever tick comes first. CaptureFrame draws the overlay,
// calls CaptureScreen and at intervals runs the converter.
TProfileSlot gProfileSlots[kProfileSlots];
int gFrameCount = 0;
int gCaptureRequested = 0;

namespace {

uint64_t gFrequency = 1;
char gFrameRateText[64] = "";
bool gClocksStarted = false;
uint32_t gTextClock = 0;    // the frame-rate text's last refresh
uint32_t gSampleClock = 0;  // the start of the 200-frame sample
int gSampleCountdown = 200;
int gTextFrames = 0;

int gCaptureCounter = 0;     // names the files; counts the captures written
int gCaptureRequests = 0;    // counts every F12 capture, for the converter's rounds
std::vector<uint8_t> gCapturePixels;

constexpr int kConverterRound = 100;

bool ValidSlot(int slot) { return slot >= 0 && slot < kProfileSlots; }

void StartClocks() {
  if (gClocksStarted) return;
  gClocksStarted = true;
  gTextClock = gSampleClock = plat::TimeMs();
}

// The 16-bit back buffer as top-down blue, green, red bytes.
void ConvertBackBuffer(int width, int height) {
  // The vector keeps its storage between captures, so a later one of the same size allocates
  // nothing.
  gCapturePixels.resize(static_cast<size_t>(width) * height * 3);
  bool is565 = Is565();
  uint8_t* out = gCapturePixels.data();
  for (int y = 0; y < height; ++y) {
    // Each row's address is asked for anew, because the pitch may be wider than the visible
    // pixels.
    const auto* row = reinterpret_cast<const uint16_t*>(gVideoMem->PixelAddress(0, y));
    for (int x = 0; x < width; ++x) {
      // Channels are scaled by shifting up only: in 565 the pixel 0xFFFF becomes 248, 252, 248,
      // not 255 throughout.
      uint16_t p = row[x];
      *out++ = static_cast<uint8_t>((p & 31) * 8);
      *out++ = static_cast<uint8_t>(is565 ? ((p >> 5) & 63) * 4 : ((p >> 5) & 31) * 8);
      *out++ = static_cast<uint8_t>(is565 ? ((p >> 11) & 31) * 8 : ((p >> 10) & 31) * 8);
    }
  }
}

// The image converter over every capture; the captures it was given are deleted when it
// ran and succeeded.
void RunCaptureConverter(int round) {
  if (!RunExternalProcess("alchemy.exe", {"-j", "-o", "capture\\*.tga"}, "")) return;
  // Both ends are included: round 100 removes names 0 to 100, round 200 removes 100 to 200.
  for (int n = round - kConverterRound; n <= round; ++n) plat::RemoveFile(CaptureName(n));
}

}  // namespace

void InitProfiling() {
  RecordCall("InitProfiling");
  gFrequency = plat::PerfFrequency();
  // FormatProfileSlot divides by the frequency, so it must not stay zero.
  if (gFrequency == 0) gFrequency = 1;
  for (TProfileSlot& slot : gProfileSlots) slot = {0, 0, 0, 1};
}

void ProfileStart(int slot) {
  if (ValidSlot(slot)) gProfileSlots[slot].start = static_cast<double>(plat::PerfCounter());
}

void ProfileEnd(int slot) {
  if (!ValidSlot(slot)) return;
  TProfileSlot& s = gProfileSlots[slot];
  s.end = static_cast<double>(plat::PerfCounter());
  // The mean is in counter ticks. With mean 20 and count 3, a duration of 40 gives (60 + 40) / 4 =
  // 25.
  s.mean = (s.mean * s.count + (s.end - s.start)) / (s.count + 1);
  s.count += 1;
}

std::string FormatProfileSlot(int slot) {
  // At 10,000,000 ticks a second, a mean of 50,000 is 5 ms. A slot out of range reads as 0.
  double ms = ValidSlot(slot) ? gProfileSlots[slot].mean / static_cast<double>(gFrequency) * 1000.0 : 0.0;
  char number[64];
  std::snprintf(number, sizeof number, "%.20g", ms);
  char text[128];
  std::snprintf(text, sizeof text, "Count for event %d is %s ms", slot, number);
  return text;
}

void FrameRateSample() {
  StartClocks();
  if (--gSampleCountdown > 0) return;
  gSampleCountdown = 200;
  gSampleClock = plat::TimeMs();
  gFrameCount = 0;
}

void FrameRateTick() {
  StartClocks();
  if (++gTextFrames % 10 != 0) return;
  uint32_t now = plat::TimeMs();
  // Unsigned subtraction stays right when the millisecond clock wraps. Ten frames in 200 ms give
  // 50 FPS.
  uint32_t elapsed = now - gTextClock;
  // Ten frames within one millisecond give no rate; the text waits for the next ten.
  if (elapsed == 0) return;
  std::snprintf(gFrameRateText, sizeof gFrameRateText, "%f FPS", 10.0 / (elapsed / 1000.0));
  gTextClock = now;
}

const char* FrameRateText() { return gFrameRateText; }

void ShowFrameRateBox() {
  uint32_t elapsed = plat::TimeMs() - gSampleClock;
  double fps = gClocksStarted && elapsed > 0 ? gFrameCount / (elapsed / 1000.0) : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "FPS : %f", fps);
  plat::ShowMessageBox(gMainWindow.load(), text, "Message");
}

std::string CaptureName(int counter) {
  char digits[64];
  std::snprintf(digits, sizeof digits, "00000000000000%d.tga", counter);
  std::string all = digits;
  // The last 12 characters are eight digits and ".tga", so counter 123 becomes "00000123.tga".
  return "capture\\" + all.substr(all.size() - 12);
}

void CaptureScreen() {
  if (!gVideoMem || !gVideoMem->Lock()) return;
  int width = gScreenWidth, height = gScreenHeight;
  ConvertBackBuffer(width, height);
  gVideoMem->Unlock();
  std::string name = CaptureName(gCaptureCounter);
  plat::MakeFolder("capture");
  if (SaveTarga(gCapturePixels.data(), width, height, name.c_str()) != 0) {
    std::fprintf(stderr, "Cannot write to %s\n", name.c_str());
    return;
  }
  // Counted only after a successful write, so a failed capture's number is used again.
  ++gCaptureCounter;
}

void CaptureFrame() {
  RecordCall("CaptureFrame");
  // Cleared before the lock is tried, so a failed lock drops the request instead of repeating it
  // every frame.
  gCaptureRequested = 0;
  if (!gVideoMem || !gVideoMem->Lock()) return;
  uint8_t* pixels = gVideoMem->GetBuffer();
  if (gSpriteEngine) gSpriteEngine->DrawOverlay(&pixels, gVideoMem->GetPitch());
  // CaptureScreen takes the lock again while it is held here, so this relies on the lock nesting.
  CaptureScreen();
  // Zero is excluded because 0 % 100 is also 0; the converter first runs on the 101st capture.
  if (gCaptureRequests != 0 && gCaptureRequests % kConverterRound == 0) RunCaptureConverter(gCaptureRequests);
  ++gCaptureRequests;
  gVideoMem->Unlock();
}

int CaptureCount() { return gCaptureCounter; }

void ResetProfilingForTest() {
  gFrameRateText[0] = '\0';
  gClocksStarted = false;
  gTextClock = gSampleClock = 0;
  gSampleCountdown = 200;
  gTextFrames = 0;
  gFrameCount = 0;
  gCaptureCounter = 0;
  gCaptureRequests = 0;
  gCapturePixels.clear();
}
