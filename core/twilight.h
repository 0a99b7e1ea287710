// CTwilight: the ambient light of the time of day from a colour ramp (a stand-in until the
// twilight is built).
#pragma once

class CSpriteEngine;

class CTwilight {
 public:
  // Reads the ramp picture.
  explicit CTwilight(const char* fileName);
  void SetSpriteEngine(CSpriteEngine* engine) { engine_ = engine; }
  void SetTimeOfDay(int tick);

 private:
  CSpriteEngine* engine_ = nullptr;
};

// The game's twilight, made by the loading sequence (null until then).
extern CTwilight* gTwilight;
