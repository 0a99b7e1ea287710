// CScreenDissolve: fades the game view from a snapshot into a darkened, grained, sepia-toned
// copy of it, then holds that picture.
#pragma once

#include <cstdint>
#include <vector>

class CScreenDissolve {
 public:
  // Takes the snapshot: height rows of width pixels, a row every width + extra pixels of the
  // source (a null source gives a black snapshot).
  CScreenDissolve(const uint8_t* source, int width, int height, int extraPixels);
  ~CScreenDissolve();
  CScreenDissolve(const CScreenDissolve&) = delete;
  CScreenDissolve& operator=(const CScreenDissolve&) = delete;

  // One step onto the locked screen pixels (rows as the snapshot's source); a null screen is
  // left alone. The first step makes the toned picture; step n shows alpha n x 256 / steps.
  void Step(uint8_t* screen);

  const std::vector<uint16_t>& Snapshot() const { return snapshot_; }
  const std::vector<uint16_t>& TonedPicture() const { return toned_; }
  int StepNumber() const { return step_; }

 private:
  void MakeTonedPicture();

  std::vector<uint16_t> snapshot_;
  int extraPixels_;
  int width_;
  int height_;
  std::vector<uint16_t> toned_;
  int step_ = 0;
};

// The running screen dissolve of the Pause key, or null.
extern CScreenDissolve* gDissolve;
// Steps of one transition, chosen at the first step ever made: 16 with MMX, else 8 (0 until
// then).
extern int gDissolveSteps;
