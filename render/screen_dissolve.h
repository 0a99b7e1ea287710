// CScreenDissolve: fades the game view into a toned copy of a snapshot (a stand-in until the
// dissolve is built).
#pragma once

#include <cstdint>

class CScreenDissolve {
 public:
  // Takes the snapshot: height rows of width pixels, each row followed by extra pixels.
  CScreenDissolve(const uint8_t* source, int width, int height, int extraPixels);
  ~CScreenDissolve();
  // One step onto the locked screen pixels.
  void Step(uint8_t* screen);
};

// The running screen dissolve of the Pause key, or null.
extern CScreenDissolve* gDissolve;
