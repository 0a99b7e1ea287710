// CEditorShell: the editor program: its start, its main window and loop, the three mode windows
// and the macro keys.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "tools/tavlina2/animation_editor.h"
#include "tools/tavlina2/animation_list_edit.h"
#include "tools/tavlina2/list_edit.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

class CEditorShell {
 public:
  static constexpr const char* kMainClass = "Tavlina 2";
  // The client the mode windows' parts need: the status panel's shadow and the strips.
  static constexpr int kNeededWidth = 810, kNeededHeight = 560;

  CEditorShell();
  ~CEditorShell();
  CEditorShell(const CEditorShell&) = delete;
  CEditorShell& operator=(const CEditorShell&) = delete;

  // The start in order: the version box, the open-file limit, the window class and the main
  // window, the mode windows with their menus, list edit, the window shown maximised. False
  // when the window cannot be had.
  bool Start();
  // One pass of the loop: one message if one waits, then the animation-list editor's
  // drawing when it is current and the macro player's next event. False once the quit
  // message came. 'came' tells whether a message was taken.
  bool Pass(bool& came);
  // Passes until the quit message, each without a message waiting out its 10 ms; then the
  // shutdown. The quit message's code.
  int Run();
  // The end: the mode windows go, a recording is offered for saving, a player goes.
  void AskSaveMacro();

  void SwitchMode(int mode);
  // F9, F11 and F12 on release; false for any other key (it goes to the mode window).
  bool MacroKey(int key);

  plat::Window MainWindow() const { return shared_.mainWindow; }
  TEditorShared& Shared() { return shared_; }
  CModeWindow* Current() const { return current_; }
  CListEdit* ListEdit() const { return listEdit_.get(); }
  CAnimationListEdit* AnimationListEdit() const { return animListEdit_.get(); }
  CAnimationEditor* AnimationEditor() const { return animationEditor_.get(); }
  int ExitCode() const { return exitCode_; }

  static plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam);

 private:
  void CreateEditors();
  plat::LResult Handle(uint32_t message, plat::WParam wParam, plat::LParam lParam);

  TEditorShared shared_;
  std::unique_ptr<CListEdit> listEdit_;
  std::unique_ptr<CAnimationListEdit> animListEdit_;
  std::unique_ptr<CAnimationEditor> animationEditor_;
  CModeWindow* current_ = nullptr;
  plat::Menu listMenu_ = nullptr;
  plat::Menu animListMenu_ = nullptr;
  plat::Menu animationMenu_ = nullptr;
  int exitCode_ = 0;
  bool ended_ = false;
};

// The program: RYN_DIR entered, the shell started and run. Its exit code.
int WinMain();

}  // namespace tavlina2
