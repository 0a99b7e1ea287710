// CPlateBase: the panels of the in-game interface and their root (a stand-in until plates are
// built).
#pragma once

#include <memory>
#include <vector>

class CSpriteEngine;

class CPlateBase {
 public:
  CPlateBase() = default;
  virtual ~CPlateBase() = default;

  // Offers a key press to the plates; nonzero when one took it.
  virtual int KeyDown(int key);
  void AgeSpeechBubbles(int ticks);
  void SetSize(int width, int height);
  void LoadFramePictures();
  // Shows (1) or hides the overlay plate.
  void ShowOverlay(int show);
  // Installs the plate that ShowOverlay shows.
  void SetOverlay(CPlateBase* overlay) { overlay_ = overlay; }
  CPlateBase* GetOverlay() const { return overlay_; }
  void SetSpriteEngine(CSpriteEngine* engine) { engine_ = engine; }
  // Puts a new plate on top of the root's plates; the root keeps it.
  static void AddPlate(CPlateBase* root, CPlateBase* plate);
  const std::vector<std::unique_ptr<CPlateBase>>& GetPlates() const { return plates_; }

 private:
  CPlateBase* overlay_ = nullptr;
  CSpriteEngine* engine_ = nullptr;
  std::vector<std::unique_ptr<CPlateBase>> plates_;
};

// The root of every plate.
extern CPlateBase* gPlates;
