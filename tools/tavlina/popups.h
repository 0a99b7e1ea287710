// The first editor's popup windows: the viewer of a picture, the bounding-box editor of its cube,
// and the animation window that plays the animation and positions its frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/pixel_map.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/types.h"
#include "tools/lists/list_formats.h"

namespace tavlina {

class CEditor;

// A popup owned by the main window, with a class of its own registered while it is open.
class CPopup {
 public:
  virtual ~CPopup();
  CPopup(const CPopup&) = delete;
  CPopup& operator=(const CPopup&) = delete;

  bool IsOpen() const { return window_ != nullptr; }
  plat::Window Window() const { return window_; }
  void Close();
  // With the main window disabled: messages until the popup goes, waiting for each.
  void RunModal();

 protected:
  CPopup(CEditor& editor, const char* className) : editor_(editor), class_(className) {}
  // Registers the class and makes the window; the boxes name what failed.
  bool Create(int x, int y, int width, int height, plat::Background background, const char* menu,
              const char* registerFailure, const char* createFailure);
  virtual plat::LResult Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) = 0;
  // Where a window of the size stands: centred on (400, 290), never left of or above 0.
  static plat::Point Centred(int width, int height);

  CEditor& editor_;
  const char* class_;
  plat::Window window_ = nullptr;

 private:
  static plat::LResult Proc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);
};

// "Viewer": one picture of the current list; any key release or button closes it.
class CViewer : public CPopup {
 public:
  CViewer(CEditor& editor, int picture);
  bool Open();
  const plat::PixelMap16& Picture() const { return picture_; }

 private:
  plat::LResult Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  int index_;
  plat::PixelMap16 picture_;
};

// "Bounding Box": the picture at (100, 100) with its cube, moved and sized by the keys; Escape
// or the close box closes it. The cube is the list's, kept in memory.
class CBoundingBox : public CPopup {
 public:
  CBoundingBox(CEditor& editor, int picture);
  bool Open();
  // A key released, with the modifiers held then.
  void Key(int vk, bool shift, bool control);
  const lists::TCube& Cube() const;

 private:
  plat::LResult Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  void Draw();
  int index_;
  plat::PixelMap16 picture_;
};

// "Animation Editor" with "MENU_2": the current animation played or its frames positioned at
// the step delays 1000, 250, 50 and 10 ms.
class CAnimationWindow : public CPopup {
 public:
  explicit CAnimationWindow(CEditor& editor);
  // False for an empty animation, or when the window cannot be had.
  bool Open();
  // One pass of its loop: the waiting messages, a step when its delay has passed and the
  // status; then with 'wait' the rest of a 10 ms pass. False once the window has gone.
  bool Pass(bool wait);
  void Command(int id);
  void Key(int vk, bool shift);
  void Mouse(uint32_t message, int x, int y, bool shift);

  plat::Point Origin() const { return origin_; }
  int Speed() const { return speed_; }
  bool Playing() const { return playing_; }
  bool Positioning() const { return positioning_; }
  int PlayingFrame() const { return playingFrame_; }
  int PositioningFrame() const { return positioningFrame_; }
  // The frame drawn by the last step (-1: none yet).
  int ShownFrame() const { return shown_; }
  const plat::PixelMap16& BackBuffer() const { return back_; }
  const std::vector<std::string>& StatusTexts() const { return status_; }

 private:
  plat::LResult Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) override;
  void Step();
  void DrawFrame(int frame, bool flipped);
  void DrawStatus();

  plat::Point origin_{100, 100};
  int speed_ = 2;
  bool playing_ = false;
  bool positioning_ = false;
  int playingFrame_ = 0;
  int positioningFrame_ = 0;
  int blink_ = 0;
  int shown_ = -1;
  uint32_t lastStep_ = 0;
  plat::Point mouse_{};
  std::vector<plat::PixelMap16> frames_;  // each frame's picture at its XSz x YSz
  plat::PixelMap16 back_;
  std::vector<std::string> status_;
};

}  // namespace tavlina
