// Inside the platform layer: the engine under dialogs and message boxes, which runs a modal
// window of laid-out controls with a procedure, from any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/geometry.h"

namespace plat::detail {

struct ControlSpec {
  ControlKind kind = ControlKind::Static;
  int id = -1;
  std::string text;
  Rect rect;  // pixels, in the area below the caption
  uint32_t style = 0;
};

struct DialogSpec {
  std::string name;  // the template's name; empty for boxes
  std::string caption;
  Size area;         // pixels of the area below the caption
  std::vector<ControlSpec> controls;
  bool closeBox = true;
  // A box's loop takes only its own window's messages, so it can run on any thread without
  // the thread that owns the windows behind; a dialog's loop serves every window of its thread.
  bool ownMessagesOnly = false;
};

// Pixels of the frame around the area and of the caption bar above it.
constexpr int kFrameWidth = 1;
constexpr int kCaptionHeight = 22;

// Dialog units to pixels: a quarter of the font's average character width across, an
// eighth of its line height down.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);

// Runs the dialog to its end and returns its result. 'idle' runs when the layer answers
// the dialog itself and nothing is left for it to do (it should end the dialog; when it
// does not, the dialog is closed). A script's actions are applied first.
LResult RunDialog(const DialogSpec& spec, Window owner, DialogProc procedure, LParam param,
                  const std::vector<DialogAction>& script, const std::function<void(Window)>& idle);

// The command parameter of a control's notification.
WParam CommandParam(int id, int code);

// The control of a running dialog or box, or null; and a repaint after changing one.
struct Control;
Control* DialogControl(Window dialog, int id);
void DialogChanged(Window dialog);
// Ends the running dialog once its procedure returns.
void EndDialogRun(Window dialog, LResult result);

// Where a dialog's control, or its close box, is in its client (empty when it has none).
Rect DialogItemRect(Window dialog, int id);
Rect DialogCloseBoxRect(Window dialog);

// Headless: what runs on the dialog's thread once a dialog or box is shown (tests use it
// to act as the user).
void SetShownHook(std::function<void(Window)> hook);

}  // namespace plat::detail
