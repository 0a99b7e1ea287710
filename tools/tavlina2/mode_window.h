// CModeWindow: the ten operations of the editor's three mode windows, and TEditorShared, what
// they share of the program (its main window, buttons, macros, the animation under edit).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/types.h"
#include "tools/tavlina2/button_strip.h"
#include "tools/tavlina2/macro_buffer.h"
#include "tools/tavlina2/one_animation_edit.h"

namespace tavlina2 {

enum : int { kListEditMode = 1, kAnimationEditMode = 2, kAnimListEditMode = 3 };

struct TEditorShared {
  plat::Window mainWindow = nullptr;
  std::unique_ptr<CButtonStrip> buttons;
  // Present while a macro is recorded, and while one plays back.
  std::unique_ptr<MacroBuffer> recorder;
  std::unique_ptr<MacroBuffer> player;
  // The animation the animation-list window opened for editing, or none.
  std::unique_ptr<COneAnimationEdit> animation;
  // The shell's switch to another mode window (kListEditMode ...).
  std::function<void(int mode)> switchMode;

  void Record(TMacroEvent event) {
    if (recorder) recorder->Add(std::move(event));
  }
  bool Playing() const { return player != nullptr; }
  bool AnimationUnsaved() const { return animation && animation->Unsaved(); }
};

// The mode windows answer the shell in this slot order. x and y are client coordinates (the
// unsigned 16-bit halves of the message).
class CModeWindow {
 public:
  virtual ~CModeWindow() = default;
  virtual void Draw() = 0;
  virtual int OnLButtonDown(int x, int y) = 0;
  virtual int OnRButtonDown(int x, int y) = 0;
  virtual int OnLButtonDblClk(int x, int y) = 0;
  virtual int OnMouseMove(int x, int y) = 0;
  virtual void OnCommand(int id) = 0;
  virtual int OnKeyUp(int key) = 0;
  virtual void Invalidate() = 0;
  // Runs the player's next event, or ends playback by deleting the player.
  virtual void MacroStep(std::unique_ptr<MacroBuffer>& player) = 0;
};

// The macro step of a mode window that plays no events: an event left ends playback with the
// text in a "Macro Abort" box; none left, the player goes.
void RefuseMacroEvents(std::unique_ptr<MacroBuffer>& player, const char* text);

// The keys the button strips post: one back, one forward, ten back, ten forward, first, last.
int ButtonKey(int button);
// A left press at (x, y) of the strip's own coordinates: a button posts the release of its key
// to the main window. False for a point off the buttons.
bool PressButton(plat::Window mainWindow, int x, int y);

}  // namespace tavlina2
