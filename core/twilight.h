// CTwilight: the sprite engine's ambient light for the time of day, from a colour ramp picture
// (night at its left end, day in the middle, dusk to night at its right end).
#pragma once

class CSpriteEngine;

class CTwilight {
 public:
  // Entries of the ramp: the picture's first row of 640 pixels.
  static constexpr int kRampSize = 640;

  // Reads the ramp from a 24-bit picture; a missing or short file leaves the ramp unset
  // (black) and is not reported.
  explicit CTwilight(const char* fileName);
  void SetSpriteEngine(CSpriteEngine* engine) { engine_ = engine; }
  // The marks of the day in ticks, and the steps of dusk and dawn (the values given less one).
  void SetRates(int ticksPerHour, int eveningSteps, int morningSteps);
  // Lights the tick of the day (0 at midnight).
  void SetTimeOfDay(int tick);

  // 0 day, 1 dawn or dusk, 2 night; -1 until the first time of day.
  int GetState() const { return state_; }
  int GetRampIndex() const { return rampIndex_; }
  bool HasRamp() const { return hasRamp_; }

 private:
  void SetAmbient(int mode, float r, float g, float b);

  CSpriteEngine* engine_ = nullptr;
  int duskStart_ = 0;
  int nightStart_ = 0;
  int dawnStart_ = 0;
  int dayStart_ = 0;
  int eveningSteps_ = 0;
  int morningSteps_ = 0;
  int rampIndex_ = -1;
  int state_ = -1;
  bool hasRamp_ = false;
  float red_[kRampSize] = {};
  float green_[kRampSize] = {};
  float blue_[kRampSize] = {};
};

// The game's twilight, made by the loading sequence (null until then).
extern CTwilight* gTwilight;
