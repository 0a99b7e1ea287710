// The menu stand-ins: the item tree and the plate's layout values.
#include "interface/menu_plate.h"

#include "core/call_log.h"
#include "render/screen_size.h"

namespace {
// The stand-in's button pitch and top.
constexpr int kButtonPitch = 72;
constexpr int kButtonTop = 8;
}  // namespace

// A null name or label becomes an empty string, as std::string must not be built from null.
CMenuItem::CMenuItem(const char* itemName, const char* itemLabel, const char*, int itemCommand, int button,
                     int itemToggle, int highlight, const int* buttonFrame)
    : name(itemName ? itemName : ""),
      label(itemLabel ? itemLabel : ""),
      command(itemCommand),
      buttonPicture(button),
      toggle(itemToggle),
      highlightPicture(highlight) {
  // A non-null frame must point to at least three values; otherwise the pictures stay -1.
  if (buttonFrame)
    for (int i = 0; i < 3; ++i) frame[i] = buttonFrame[i];
}

// The child is deleted with this item, so it must come from new and be added only once. Null is
// ignored.
void CMenuItem::AddChild(CMenuItem* item) {
  if (item) children_.emplace_back(item);
}

void CMenuItem::LoadPictures() {
  RecordCall("CMenuItem::LoadPictures(%s)", label.c_str());
  for (auto& child : children_) child->LoadPictures();
}

// Searches depth first, the item before its children, so the first match in that order wins when
// commands repeat.
CMenuItem* CMenuItem::Find(int id) {
  if (command == id) return this;
  for (auto& child : children_)
    if (CMenuItem* found = child->Find(id)) return found;
  return nullptr;
}

CMenuPlate::CMenuPlate(CMenuItem* root, CRynFont*, int anchorRight, int anchorTop, int)
    : root_(root), anchorRight_(anchorRight), anchorTop_(anchorTop) {
  RecordCall("CMenuPlate(%s)", root ? root->label.c_str() : "-");
}

void CMenuPlate::SetSpacing(int dx, int dy, int columns) {
  spacingX_ = dx;
  spacingY_ = dy;
  columns_ = columns;
}

void CMenuPlate::SetAnchors(int x, int y) {
  anchorX_ = x;
  anchorY_ = y;
}

void CMenuPlate::Layout() { RecordCall("CMenuPlate::Layout(%d,%d)", anchorX_, anchorY_); }

// Places count back from the right edge: with 4 children on a screen 800 wide, button 0 is at 800
// - 72 * 4 = 512 and button 3 at 728. The number n is not range-checked.
void CMenuPlate::GetButtonPosition(int n, int* x, int* y) const {
  const int count = root_ ? root_->ChildCount() : 0;
  *x = gScreenWidth - kButtonPitch * (count - n);
  *y = kButtonTop;
}

void CMenuPlate::SetHintPosition(int, int) {}

// The id goes to the handler without a lookup in the tree; with no handler set, nothing happens.
void CMenuPlate::Command(int id) {
  if (handler_) handler_(id);
}
