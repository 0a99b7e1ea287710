// CMenuItem and CMenuPlate: a tree of menu items and the plate that shows one level of it as a
// column or row of buttons (stand-ins until menus are built: they keep the tree, the layout
// values and the callback, take no press and draw nothing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/plate_base.h"

class CRynFont;

// The command callback of a menu plate: the item's command id.
using TMenuCommandHandler = void (*)(int id);

class CMenuItem {
 public:
  static constexpr int kNoCommand = -1;
  static constexpr int kNoToggle = -1;

  // The button frame is three pictures of list 3 (null: none).
  CMenuItem(const char* name, const char* label, const char* hint, int command, int buttonPicture, int toggle,
            int highlightPicture, const int* buttonFrame);
  // Takes the child.
  void AddChild(CMenuItem* item);
  void LoadPictures();
  // The item of the command in the tree, null none.
  CMenuItem* Find(int command);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  CMenuItem* Child(int i) const { return children_[static_cast<size_t>(i)].get(); }

  std::string name;
  std::string label;
  int command;
  int buttonPicture;
  int toggle;  // 1 or 0 a switch in that state, kNoToggle none
  int highlightPicture;
  int highlighted = 0;
  int frame[3] = {-1, -1, -1};

 private:
  std::vector<std::unique_ptr<CMenuItem>> children_;
};

class CMenuPlate : public CPlateBase {
 public:
  // Takes the root item.
  CMenuPlate(CMenuItem* root, CRynFont* font, int anchorRight, int anchorTop, int buttonPicture);
  void SetSpacing(int dx, int dy, int columns);
  // Where the plate is anchored (offsets from its corner of the screen).
  void SetAnchors(int x, int y);
  void Layout();
  // The stand-in's places: button n of c at (screen width - 72 (c - n), 8), so the head
  // markers sit under the heads of the panel at the top right.
  void GetButtonPosition(int n, int* x, int* y) const;
  void SetCommandHandler(TMenuCommandHandler handler) { handler_ = handler; }
  void SetHintPosition(int x, int y);
  // A button's command, as a press on it gives it to the callback.
  void Command(int id);
  CMenuItem* GetRoot() const { return root_.get(); }
  int GetAnchorX() const { return anchorX_; }
  int GetAnchorY() const { return anchorY_; }
  int GetColumns() const { return columns_; }

  int visible = 0;

 private:
  std::unique_ptr<CMenuItem> root_;
  TMenuCommandHandler handler_ = nullptr;
  int anchorRight_;
  int anchorTop_;
  int anchorX_ = 0;
  int anchorY_ = 0;
  int spacingX_ = 0;
  int spacingY_ = 0;
  int columns_ = 1;
};
