// The editor program's shell: start, the main window's procedure, mode switching, macro keys,
// the paced loop and the end.
#include "tools/tavlina2/editor_shell.h"

#include <algorithm>

#include "core/message_box.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/macro_script.h"
#include "tools/tavlina2/menus.h"
#include "tools/tavlina2/popup_loop.h"
#include "tools/tavlina2/version.h"

namespace tavlina2 {
namespace {

// Runs the editor around one main window whose messages, menu and drawing belong to whichever mode
// window is current. The static window procedure finds the shell through this pointer, which the
// constructor sets and the destructor clears. Start has to succeed before Run, because it makes
// the window and the mode windows and picks the first mode. Each pass of the loop then dispatches
// at most one message and feeds a running macro, until the quit message leads to the shutdown. The
// mode windows share the animation, recorder and player through shared_.
CEditorShell* gShell = nullptr;

// Recording and playback use different files, so a new recording does not replace the script that
// F9 plays.
constexpr const char* kRecording = "debug.macro";
constexpr const char* kPlayback = "debug1.macro";

}  // namespace

CEditorShell::CEditorShell() { gShell = this; }

CEditorShell::~CEditorShell() {
  // Covers a shell that never reached the end of Run, for example when Start failed.
  if (!ended_) AskSaveMacro();
  // After a normal close the window is already destroyed, hence the IsWindow test.
  if (shared_.mainWindow && plat::IsWindow(shared_.mainWindow)) plat::DestroyWindow(shared_.mainWindow);
  plat::UnregisterWindowClass(kMainClass);
  for (plat::Menu menu : {animListMenu_, animationMenu_}) plat::DestroyMenu(menu);
  SetBoxOwner(nullptr);
  gMainWindow = nullptr;
  if (gShell == this) gShell = nullptr;
}

bool CEditorShell::Start() {
  Box("Welcome", "%s", kVersionText);
  plat::EnsureOpenFiles(200);
  plat::SetMenuTemplates(EditorMenus());
  if (!plat::RegisterWindowClass({kMainClass, &CEditorShell::MainWndProc,
                                  plat::kClassDoubleClicks | plat::kClassRedrawOnResize, plat::Background::White,
                                  kListEditMenu})) {
    return false;
  }
  shared_.mainWindow = plat::CreateWindow(kMainClass, kMainClass, plat::kStyleOverlapped | plat::kStyleResizable,
                                          plat::kDefault, plat::kDefault, plat::kDefault, plat::kDefault);
  if (!shared_.mainWindow) return false;
  SetBoxOwner(shared_.mainWindow);
  gMainWindow = shared_.mainWindow;
  // The callback holds this shell's address, which stays right because the shell cannot be copied.
  shared_.switchMode = [this](int mode) { SwitchMode(mode); };
  CreateEditors();
  // Needs CreateEditors first, since it takes the address of a finished mode window. Until this
  // call current_ is null and messages get the default handling.
  SwitchMode(kListEditMode);
  plat::ShowWindow(shared_.mainWindow, plat::ShowMode::Maximized);
  // Without a window manager nothing maximises the window: it gets the room its parts need.
  plat::Size client = plat::ClientSize(shared_.mainWindow);
  if (client.width < kNeededWidth || client.height < kNeededHeight) {
    // Only the side that is too small grows: a client of 1024 x 500 becomes 1024 x 560.
    plat::SetClientSize(shared_.mainWindow, std::max(client.width, kNeededWidth), std::max(client.height, kNeededHeight));
  }
  plat::UpdateWindow(shared_.mainWindow);
  return true;
}

// Each mode window fills the List popup of the menu set when it is made.
void CEditorShell::CreateEditors() {
  shared_.buttons = std::make_unique<CButtonStrip>();
  // This menu came with the window class, so it is fetched from the window; the other two are
  // loaded and attached in turn.
  listMenu_ = plat::WindowMenu(shared_.mainWindow);
  listEdit_ = std::make_unique<CListEdit>(shared_);
  animListMenu_ = plat::LoadMenu(kAnimListEditMenu);
  plat::SetWindowMenu(shared_.mainWindow, animListMenu_);
  // Both later editors are handed the list set of listEdit_, so listEdit_ must be made before
  // them.
  animListEdit_ = std::make_unique<CAnimationListEdit>(shared_, listEdit_->Lists());
  animationMenu_ = plat::LoadMenu(kAnimationEditMenu);
  plat::SetWindowMenu(shared_.mainWindow, animationMenu_);
  animationEditor_ = std::make_unique<CAnimationEditor>(shared_, listEdit_->Lists());
  shared_.animation.reset();
}

void CEditorShell::SwitchMode(int mode) {
  switch (mode) {
    case kListEditMode:
      current_ = listEdit_.get();
      plat::SetWindowMenu(shared_.mainWindow, listMenu_);
      shared_.Record(NumberEvent(kEventChangeMode, kModeListEdit));
      listEdit_->Invalidate();
      break;
    case kAnimationEditMode: {
      int list = listEdit_->CurrentList();
      // An animation with at least one frame decides which picture list is shown; otherwise the
      // list selected in list edit is used.
      if (shared_.animation && shared_.animation->FrameCount() >= 1) list = shared_.animation->ListNumber();
      plat::SetWindowMenu(shared_.mainWindow, animationMenu_);
      shared_.Record(NumberEvent(kEventChangeMode, kModeAnimationEdit));
      animationEditor_->SetPictureList(list);
      animationEditor_->UpdateMenuChecks();
      current_ = animationEditor_.get();
      break;
    }
    case kAnimListEditMode:
      // Leaves before anything is changed, so the previous mode keeps its window and menu and no
      // mode change is recorded.
      if (animListEdit_->Lists().Count() == 0) {
        Box("Abort", "There are no animation lists");
        return;
      }
      current_ = animListEdit_.get();
      plat::SetWindowMenu(shared_.mainWindow, animListMenu_);
      shared_.Record(NumberEvent(kEventChangeMode, kModeAnimListEdit));
      animListEdit_->UpdateMenuChecks();
      break;
    default: return;
  }
  current_->Invalidate();
  plat::InvalidateWindow(shared_.mainWindow, true);
}

// True means the key is used up. While a macro plays, F11 and F12 return false and so reach the
// mode window like ordinary keys.
bool CEditorShell::MacroKey(int key) {
  switch (key) {
    case plat::kVkF9:
      // F9 during playback only stops it; a second press starts again from the file.
      if (shared_.player) {
        shared_.player.reset();
        return true;
      }
      // Recording ends before playback starts, so the two never run together. Answering no
      // discards the recording.
      if (shared_.recorder) {
        if (Ask("", "Save macro ?")) shared_.recorder->Write(kRecording);
        shared_.recorder.reset();
      }
      shared_.player = std::make_unique<MacroBuffer>();
      if (!ExecuteMacroCommand(*shared_.player, kPlayback)) {
        Box("Playback abort", "Parse Error");
        shared_.player.reset();
      }
      return true;
    case plat::kVkF11:
      if (shared_.player) return false;
      // F11 during a recording keeps the events gathered so far.
      if (!shared_.recorder) shared_.recorder = std::make_unique<MacroBuffer>();
      return true;
    case plat::kVkF12:
      if (shared_.player) return false;
      if (shared_.recorder) {
        shared_.recorder->Write(kRecording);
        shared_.recorder.reset();
      }
      return true;
    default: return false;
  }
}

plat::LResult CEditorShell::MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // Messages sent while CreateWindow is still running arrive before mainWindow is set, and those
  // after the shutdown find no current mode. Both get default handling, but a destroy message must
  // still post the quit message or the loop would not end.
  if (!gShell || !gShell->current_ || window != gShell->shared_.mainWindow) {
    if (message == plat::kMsgDestroy) plat::PostQuitMessage(0);
    return plat::DefaultWindowProc(window, message, wParam, lParam);
  }
  return gShell->Handle(message, wParam, lParam);
}

plat::LResult CEditorShell::Handle(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // The position is packed as x in the low word and y in the high word; only the mouse cases use
  // it.
  const int x = plat::LowWord(lParam), y = plat::HighWord(lParam);
  switch (message) {
    case plat::kMsgCreate: return 0;
    case plat::kMsgDestroy: plat::PostQuitMessage(0); return 0;
    // The close box asks as "&Quit" does: the animation under edit would be lost.
    case plat::kMsgClose:
      // Returning 0 without destroying the window is what keeps the program open when the user
      // declines.
      if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changes, proceed ?")) return 0;
      plat::DestroyWindow(shared_.mainWindow);
      return 0;
    case plat::kMsgSize:
    case plat::kMsgPaint: {
      plat::PaintInfo info;
      plat::BeginPaint(shared_.mainWindow, &info);
      current_->Invalidate();
      current_->Draw();
      plat::EndPaint(shared_.mainWindow, info);
      return 0;
    }
    case plat::kMsgLButtonDown: return current_->OnLButtonDown(x, y);
    case plat::kMsgRButtonDown: return current_->OnRButtonDown(x, y);
    case plat::kMsgLButtonDblClk: return current_->OnLButtonDblClk(x, y);
    case plat::kMsgMouseMove: return current_->OnMouseMove(x, y);
    case plat::kMsgCommand: current_->OnCommand(static_cast<int>(wParam)); return 0;
    case plat::kMsgKeyUp:
      // The shell looks at the key first, so a macro key it uses never reaches the mode window.
      if (MacroKey(static_cast<int>(wParam))) return 0;
      return current_->OnKeyUp(static_cast<int>(wParam));
    default: return plat::DefaultWindowProc(shared_.mainWindow, message, wParam, lParam);
  }
}

bool CEditorShell::Pass(bool& came) {
  plat::Message message;
  came = plat::PeekMessage(&message);
  if (came) {
    // The quit message is not dispatched; its code is kept for Run to return.
    if (message.message == plat::kMsgQuit) {
      exitCode_ = static_cast<int>(message.wParam);
      return false;
    }
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
  // Tested after the dispatch, because the message just handled may have switched modes.
  if (current_ && current_ == animListEdit_.get()) animListEdit_->Draw();
  if (current_ && shared_.player) current_->MacroStep(shared_.player);
  return true;
}

int CEditorShell::Run() {
  for (;;) {
    const uint32_t start = plat::TimeMs();
    bool came = false;
    if (!Pass(came)) break;
    // A pass that took a message skips the wait, so a full queue is emptied without delay.
    if (!came) WaitOutPass(start);
  }
  AskSaveMacro();
  return exitCode_;
}

void CEditorShell::AskSaveMacro() {
  // Run and the destructor both lead here; the flag makes the second call do nothing, so the
  // question is asked once.
  if (ended_) return;
  ended_ = true;
  // Cleared before the mode windows go because it points into one of them. Messages that arrive
  // while the box below is open then take the default path in MainWndProc.
  current_ = nullptr;
  listEdit_.reset();
  animListEdit_.reset();
  animationEditor_.reset();
  shared_.buttons.reset();
  if (shared_.recorder) {
    if (Ask("", "Save macro ?")) shared_.recorder->Write(kRecording);
    shared_.recorder.reset();
  }
  shared_.player.reset();
  shared_.animation.reset();
}

int WinMain() {
  // Done before the shell exists so that relative file names, such as those of the macros, start
  // from this folder. Without the setting the current folder stays.
  if (std::optional<std::string> folder = plat::GetSetting("RYN_DIR")) plat::SetCurrentFolder(*folder);
  CEditorShell shell;
  if (!shell.Start()) return 1;
  return shell.Run();
}

}  // namespace tavlina2
