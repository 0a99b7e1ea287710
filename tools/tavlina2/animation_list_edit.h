// CAnimationListEdit: the animation-list editor, the mode window over one list's playing strip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/tavlina2/animation_list.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

// Operations of the animation-list strip.
enum : int {
  kAnimOpInsertBefore = 0,
  kAnimOpInsertAfter = 1,
  kAnimOpReplace = 2,
  kAnimOpDelete = 3,
  kAnimOpDeleteRange = 4,
  kAnimOpView = 5,
  kAnimOpNone = 7,
  kAnimOpDump = 8,
};

class CAnimationListEdit : public CModeWindow {
 public:
  static constexpr int kInfoX = 650, kInfoY = 200, kInfoWidth = 140, kInfoHeight = 54;
  static constexpr int kButtonsX = 700, kButtonsY = 460;
  static constexpr int kStripY = 488;

  // Reads "tavlina.ani"; fills the List popup of the main window's menu.
  CAnimationListEdit(TEditorShared& shared, CIconListSet& pictures);

  void Draw() override;
  int OnLButtonDown(int x, int y) override;
  int OnRButtonDown(int, int) override { return 0; }
  int OnLButtonDblClk(int x, int y) override;
  int OnMouseMove(int, int) override { return 0; }
  void OnCommand(int id) override;
  int OnKeyUp(int key) override;
  void Invalidate() override { redraw_ = true; }
  void MacroStep(std::unique_ptr<MacroBuffer>& player) override;

  CAnimationListSet& Lists() { return *lists_; }
  CAnimationList* List() { return lists_->GetList(current_); }
  int CurrentList() const { return current_; }
  int Operation() const { return operation_; }
  int Goto() const { return goto_; }
  std::vector<std::string> InfoLines();
  void UpdateMenuChecks();

 private:
  // The animation under edit as an animation of its list, finished.
  CAnimation FromAnimationUnderEdit() const;
  void InsertOrReplace(int k);
  void DeleteAnimation(int k);
  void DeleteRange(int k);
  void ViewAnimation(int k);
  void Dump(int k);
  void SelectList(int n);

  TEditorShared& shared_;
  CIconListSet& pictures_;
  std::unique_ptr<CAnimationListSet> lists_;
  int current_ = 0;
  int operation_ = kAnimOpNone;
  bool rangePending_ = false;
  int rangeStart_ = 0;
  bool warnDelete_ = true;
  bool askFrames_ = true;
  int goto_ = 0;
  bool redraw_ = true;
};

// The List popup of the window's menu filled with one item per name (ids from 'firstId'),
// the placeholder "Item" deleted.
void FillListPopup(plat::Window window, int firstId, const std::vector<std::string>& names);

}  // namespace tavlina2
