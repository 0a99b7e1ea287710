// The animation editor: icons picked from the strip become frames of the animation under edit.
#include "tools/tavlina2/animation_editor.h"

#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/button_strip.h"
#include "tools/tavlina2/frame_positioner.h"
#include "tools/tavlina2/menu_ids.h"

namespace tavlina2 {
namespace {

// Turns icons of a picture list into frames of the animation held in the shared state. The menu
// sets operation_, and a double click then either selects an icon in the strip or applies that
// operation to the frame under the mouse. Changes that succeed are recorded as events. Handlers
// set redraw_ and mostly draw at once; Draw clears it at its end. The animation, main window and
// buttons may each be absent, so they are tested before use.
const char* FrameOperationText(int operation) {
  switch (operation) {
    case kFrameOpInsertBefore: return "Insert before";
    case kFrameOpInsertAfter: return "Insert after";
    case kFrameOpReplace: return "Replace";
    case kFrameOpDelete: return "Delete";
    case kFrameOpDeleteRange: return "Delete range";
    case kFrameOpNone: return "No operation";
    default: return "Error";
  }
}

}  // namespace

CAnimationEditor::CAnimationEditor(TEditorShared& shared, CIconListSet& pictures)
    : shared_(shared), pictures_(pictures) {
  UpdateMenuChecks();
}

void CAnimationEditor::UpdateMenuChecks() {
  if (!shared_.mainWindow) return;
  // The menu ids from insert-before to none must be consecutive and in the order of the operation
  // values, since operation_ is simply the offset from the first. OnCommand relies on the same
  // rule in reverse.
  plat::CheckMenuRadio(plat::WindowMenu(shared_.mainWindow), kCmdAnimEditInsertBefore, kCmdAnimEditNone,
                       kCmdAnimEditInsertBefore + operation_);
}

void CAnimationEditor::SetPictureList(int n) {
  // The selection is an index into the list, so it means nothing in another one; setting the same
  // list again keeps it.
  if (n != listNumber_) selected_ = -1;
  listNumber_ = n;
  if (CIconList* list = List()) strip_.Scroll(*list, 0);
  redraw_ = true;
}

std::vector<std::string> CAnimationEditor::InfoLines() {
  CIconList* list = List();
  const int frames = shared_.animation ? shared_.animation->FrameCount() : 0;
  return {Format("%d icons", list ? list->IconCount() : 0), Format("Anim has %d frames", frames),
          selected_ >= 0 ? Format("Icon %d selected", selected_) : std::string("No icon selected"),
          FrameOperationText(operation_), Format("Goto %d", goto_)};
}

void CAnimationEditor::Draw() {
  if (!shared_.mainWindow) return;
  plat::DrawContext dc(shared_.mainWindow);
  if (CIconList* list = List()) {
    strip_.Draw(*list, dc, 0, kStripY);
  } else {
    // Without a list the strip's area is painted black, so that icons drawn earlier do not remain.
    dc.Fill({0, kStripY, TIconStrip::kSize * TIconStrip::kSlotStep, kStripY + 64}, 0x000000);
  }
  if (shared_.animation) shared_.animation->Draw(dc, 0, 0, redraw_);
  if (shared_.buttons) shared_.buttons->Draw(dc, kButtonsX, kButtonsY);
  std::vector<std::string> lines = InfoLines();
  // The panel grows with its text at 18 pixels a line plus 2, so five lines take 92.
  DrawPanel(dc, {kInfoX, kInfoY, kInfoX + kInfoWidth, kInfoY + 18 * static_cast<int>(lines.size()) + 2}, lines);
  redraw_ = false;
}

int CAnimationEditor::OnLButtonDown(int x, int y) {
  // The button strip works in its own coordinates, hence the shift by its corner.
  PressButton(shared_.mainWindow, x - kButtonsX, y - kButtonsY);
  return 0;
}

// Fills the frame with the selected picture at its full size and zero offsets. The test for -1 and
// for a list comes before the record is read, and on failure the user is told and the frame is
// left alone.
bool CAnimationEditor::SelectedFrame(lists::TFrame& frame) {
  CIconList* list = List();
  lists::TPictureIndex record;
  if (selected_ < 0 || !list || !list->ReadIndexRecord(selected_, record)) {
    Box("Error", "Please select an icon to work with first");
    return false;
  }
  frame = lists::TFrame{selected_, 0, 0, record.xSize, record.ySize, 0, 0};
  return true;
}

int CAnimationEditor::OnLButtonDblClk(int x, int y) {
  const int sy = y - kStripY;
  if (sy >= 0 && sy < 64 && x >= 0 && x < TIconStrip::kSize * TIconStrip::kSlotStep - 4) {
    CIconList* list = List();
    // The division gives the slot and FirstShown the scroll position: a click in the third slot
    // with 10 shown first picks icon 12. Past the last picture the old selection stays.
    int icon = strip_.FirstShown() + x / TIconStrip::kSlotStep;
    if (list && icon < list->Count()) selected_ = icon;
    redraw_ = true;
    Draw();
    return 0;
  }
  FrameOperation(x, y);
  redraw_ = true;
  Draw();
  return 0;
}

void CAnimationEditor::FrameOperation(int x, int y) {
  if (operation_ == kFrameOpNone) return;
  const bool adds = operation_ == kFrameOpInsertBefore || operation_ == kFrameOpInsertAfter;
  bool created = false;
  if (!shared_.animation) {
    // Only the insert operations offer to create an animation; replace and delete have no frame to
    // act on.
    if (!adds || !Ask("Check", "No animation exists, create one ?")) return;
    CIconList* list = List();
    if (!list) {
      Box("Sorry", "Please select an iconlist first");
      return;
    }
    lists::TAnimationIndex record;
    record.list = listNumber_;
    shared_.animation = std::make_unique<COneAnimationEdit>(record, std::vector<lists::TFrame>{}, list,
                                                            CWindow::kDefaultPen);
    shared_.Record(TextEvent(kEventCreateAnimation, list->Name()));
    created = true;
  }
  lists::TFrame frame;
  // Delete needs no icon, so it is the one operation that goes on without a selection.
  if ((adds || operation_ == kFrameOpReplace) && !SelectedFrame(frame)) return;
  COneAnimationEdit& animation = *shared_.animation;
  const int p = created ? 0 : animation.FrameAt(x, y);
  // A position equal to the frame count is the place after the last frame, 3 when there are three.
  // Only insert-before accepts it, and so appends.
  if (p < 0 || (p == animation.FrameCount() && operation_ != kFrameOpInsertBefore)) return;
  switch (operation_) {
    case kFrameOpInsertBefore:
    case kFrameOpInsertAfter: {
      const int at = operation_ == kFrameOpInsertAfter ? p + 1 : p;
      // The event is recorded only once the change has gone through, so the record holds no step
      // that was refused.
      if (animation.InsertFrame(at, frame)) shared_.Record(FrameEvent(kEventInsertFrame, at, frame));
      break;
    }
    case kFrameOpReplace:
      if (animation.ReplaceFrame(p, frame)) shared_.Record(FrameEvent(kEventReplaceFrame, p, frame));
      break;
    case kFrameOpDelete:
      // The order matters: the frame is deleted only after a yes, and recorded only after the
      // deletion.
      if (Ask("Check", "About to remove frame %d, sure ?", p) && animation.DeleteFrame(p)) {
        shared_.Record(NumberEvent(kEventDeleteFrame, p));
      }
      break;
    default: Box("Error", "Unknown operation"); break;
  }
}

void CAnimationEditor::OnCommand(int id) {
  // Set for every command and handed to StripKeyScroll by pointer, so the next key release can be
  // judged knowing that a menu came before it.
  menuJustRan_ = true;
  if (id >= kCmdAnimEditInsertBefore && id <= kCmdAnimEditNone) {
    operation_ = id - kCmdAnimEditInsertBefore;
    UpdateMenuChecks();
    redraw_ = true;
    Draw();
    return;
  }
  switch (id) {
    case kCmdAnimEditClear:
      if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changes, continue ?")) return;
      shared_.animation.reset();
      redraw_ = true;
      // The frames of the dropped animation are still on the screen, so the window is invalidated
      // as a whole.
      if (shared_.mainWindow) plat::InvalidateWindow(shared_.mainWindow, true);
      return;
    case kCmdAnimEditCells:
      if (shared_.animation) CAnimFramePositioner(shared_, pictures_).Run();
      redraw_ = true;
      if (shared_.mainWindow) plat::InvalidateWindow(shared_.mainWindow, true);
      return;
    case kCmdAnimEditTavlina:
      // Nothing is drawn after the switch, since another mode may now own the window.
      if (shared_.switchMode) shared_.switchMode(kListEditMode);
      return;
    case kCmdAnimEditAnimationList:
      if (shared_.switchMode) shared_.switchMode(kAnimListEditMode);
      return;
    case kCmdAnimEditQuit:
      if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changes, proceed ?")) return;
      if (shared_.mainWindow) plat::DestroyWindow(shared_.mainWindow);
      return;
    default: Box("Error", "Unknown menu command"); return;
  }
}

int CAnimationEditor::OnKeyUp(int key) {
  CIconList* list = List();
  if (!list) return 0;
  int scroll = StripKeyScroll(key, list->IconCount(), strip_.FirstShown(), goto_, &menuJustRan_);
  if (scroll != 0) strip_.Scroll(*list, scroll);
  // Drawn even when nothing scrolled, so that the information panel stays current with goto_.
  redraw_ = true;
  Draw();
  return 0;
}

// This mode plays no events back. The player is passed on by reference to its owning pointer,
// which allows the helper to end the playback.
void CAnimationEditor::MacroStep(std::unique_ptr<MacroBuffer>& player) {
  RefuseMacroEvents(player, "Unknown animeditor command");
}

}  // namespace tavlina2
