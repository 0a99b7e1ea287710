// CAnimationEditor: the mode window in which the animation under edit is built from a list's icons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/mode_window.h"

namespace tavlina2 {

enum : int {
  kFrameOpInsertBefore = 0,
  kFrameOpInsertAfter = 1,
  kFrameOpReplace = 2,
  kFrameOpDelete = 3,
  kFrameOpDeleteRange = 4,
  kFrameOpNone = 5,
};

class CAnimationEditor : public CModeWindow {
 public:
  static constexpr int kInfoX = 650, kInfoY = 200, kInfoWidth = 140;
  static constexpr int kButtonsX = 700, kButtonsY = 460;
  static constexpr int kStripY = 488;

  CAnimationEditor(TEditorShared& shared, CIconListSet& pictures);

  void Draw() override;
  int OnLButtonDown(int x, int y) override;
  int OnRButtonDown(int, int) override { return 0; }
  int OnLButtonDblClk(int x, int y) override;
  int OnMouseMove(int, int) override { return 0; }
  void OnCommand(int id) override;
  int OnKeyUp(int key) override;
  void Invalidate() override { redraw_ = true; }
  void MacroStep(std::unique_ptr<MacroBuffer>& player) override;

  // The picture list shown (-1: none); another list than before clears the selected icon.
  void SetPictureList(int n);
  int PictureList() const { return listNumber_; }
  int SelectedIcon() const { return selected_; }
  int Operation() const { return operation_; }
  TIconStrip& Strip() { return strip_; }
  std::vector<std::string> InfoLines();
  void UpdateMenuChecks();

 private:
  CIconList* List() { return pictures_.GetList(listNumber_); }
  // The frame of the selected icon: its picture's size, offsets 0.
  bool SelectedFrame(lists::TFrame& frame);
  void FrameOperation(int x, int y);

  TEditorShared& shared_;
  CIconListSet& pictures_;
  int listNumber_ = -1;
  int selected_ = -1;
  int operation_ = kFrameOpNone;
  TIconStrip strip_;
  int goto_ = 0;
  bool menuJustRan_ = false;
  bool redraw_ = true;
};

}  // namespace tavlina2
