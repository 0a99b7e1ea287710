// The twilight: night, a ramp of steps at dawn, day, a ramp of steps at dusk.
#include "core/twilight.h"

#include <cstdint>
#include <cstdio>

#include "core/call_log.h"
#include "platform/files.h"
#include "render/sprite_engine.h"

CTwilight* gTwilight = nullptr;

namespace {
constexpr int kTgaHeaderSize = 18;
// Ambient modes of the sprite engine.
constexpr int kAmbientDay = 0;
constexpr int kAmbientRamp = 1;
constexpr int kAmbientNight = 2;
constexpr int kStateDay = 0;
constexpr int kStateTransition = 1;
constexpr int kStateNight = 2;
constexpr int kHalfRamp = CTwilight::kRampSize / 2;
}  // namespace

CTwilight::CTwilight(const char* fileName) {
  RecordCall("CTwilight(%s)", fileName);
  FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) return;
  uint8_t pixels[kRampSize * 3];
  bool whole = std::fseek(file, kTgaHeaderSize, SEEK_SET) == 0 &&
               std::fread(pixels, 1, sizeof pixels, file) == sizeof pixels;
  std::fclose(file);
  if (!whole) return;
  for (int i = 0; i < kRampSize; ++i) {
    blue_[i] = pixels[i * 3] / 256.0f;
    green_[i] = pixels[i * 3 + 1] / 256.0f;
    red_[i] = pixels[i * 3 + 2] / 256.0f;
  }
  hasRamp_ = true;
  rampIndex_ = -1;
  state_ = -1;
}

void CTwilight::SetRates(int ticksPerHour, int eveningSteps, int morningSteps) {
  duskStart_ = 20 * ticksPerHour;
  nightStart_ = 21 * ticksPerHour;
  dawnStart_ = 8 * ticksPerHour;
  dayStart_ = 9 * ticksPerHour;
  eveningSteps_ = eveningSteps + 1;
  morningSteps_ = morningSteps + 1;
}

void CTwilight::SetAmbient(int mode, float r, float g, float b) {
  if (engine_) engine_->SetAmbient(mode, r, g, b);
}

void CTwilight::SetTimeOfDay(int tick) {
  if (tick < dawnStart_ || tick > nightStart_) {
    if (state_ != kStateNight) {
      SetAmbient(kAmbientNight, 0, 0, 0);
      state_ = kStateNight;
    }
    rampIndex_ = 0;
    return;
  }
  if (tick > dayStart_ && tick < duskStart_) {
    rampIndex_ = kHalfRamp;
    if (state_ != kStateDay) {
      SetAmbient(kAmbientDay, 1, 1, 1);
      state_ = kStateDay;
    }
    return;
  }
  state_ = kStateTransition;
  const int hour = dayStart_ - dawnStart_;
  // Rates a peer sent may be nonsense: without an hour or steps there is no ramp to walk.
  if (hour <= 0 || morningSteps_ <= 0 || eveningSteps_ <= 0) return;
  int index;
  if (tick <= dayStart_) {
    int k = static_cast<int>(static_cast<int64_t>(morningSteps_) * (tick - dawnStart_) / hour);
    index = kHalfRamp * k / morningSteps_;
  } else {
    int k = static_cast<int>(static_cast<int64_t>(eveningSteps_) * (tick - duskStart_) / hour);
    index = kHalfRamp + kHalfRamp * k / eveningSteps_;
  }
  // The last tick of dusk (night start itself) would take the entry just past the ramp.
  if (index >= kRampSize) index = kRampSize - 1;
  if (index != rampIndex_) {
    rampIndex_ = index;
    SetAmbient(kAmbientRamp, red_[index], green_[index], blue_[index]);
  }
}
