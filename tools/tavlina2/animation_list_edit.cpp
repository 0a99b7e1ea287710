// The animation-list editor: the strip's operations with the animation under edit, keys, the
// information box, and no macro events.
#include "tools/tavlina2/animation_list_edit.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/button_strip.h"
#include "tools/tavlina2/menu_ids.h"
#include "tools/tavlina2/menus.h"
#include "tools/tavlina2/version.h"

namespace tavlina2 {
namespace {

// Runs the mode window in which a double click on the strip applies the chosen operation to the
// animation under the mouse. OnCommand sets operation_, and OnLButtonDblClk turns the point into
// an index and passes it to one handler. The handlers work on the current list and on
// shared_.animation, the one under edit: viewing loads an entry into it, inserting and replacing
// store a copy of it. A range deletion takes two double clicks, with its start kept in between.
// Handlers and commands set redraw_ to have the information panel repainted, and Draw clears it.
const char* AnimationOperationText(int operation, bool rangePending, int rangeStart, std::string& scratch) {
  switch (operation) {
    case kAnimOpInsertBefore: return "Insert before";
    case kAnimOpInsertAfter: return "Insert after";
    case kAnimOpReplace: return "Replace";
    case kAnimOpDelete: return "Delete";
    case kAnimOpDeleteRange:
      if (!rangePending) return "Delete range";
      // The pointer returned here points into the caller's string, so that string has to live
      // until the text has been copied, as it does in InfoLines.
      scratch = Format("Delete range (%d)", rangeStart);
      return scratch.c_str();
    case kAnimOpView: return "View";
    case kAnimOpNone: return "No operation";
    case kAnimOpDump: return "Dump Animation";
    default: return "Error";
  }
}

}  // namespace

void FillListPopup(plat::Window window, int firstId, const std::vector<std::string>& names) {
  plat::Menu popup = plat::SubMenu(plat::WindowMenu(window), kListPopup);
  if (!popup) return;
  for (size_t n = 0; n < names.size(); ++n) plat::AppendMenuItem(popup, firstId + static_cast<int>(n), names[n]);
  // The new items were appended behind the placeholder, so it is still at position 0. Deleting it
  // first would shift nothing else, but it goes even when there are no names.
  plat::DeleteMenuItem(popup, 0);
}

CAnimationListEdit::CAnimationListEdit(TEditorShared& shared, CIconListSet& pictures)
    : shared_(shared), pictures_(pictures) {
  lists_ = std::make_unique<CAnimationListSet>(pictures);
  std::vector<std::string> names;
  for (int n = 0; n < lists_->Count(); ++n) names.push_back(lists_->GetList(n)->Name());
  if (shared_.mainWindow) {
    FillListPopup(shared_.mainWindow, kCmdFirstAnimationList, names);
    plat::Menu menu = plat::WindowMenu(shared_.mainWindow);
    for (int n = 0; n < lists_->Count(); ++n) {
      // The item of a list that was not opened is greyed out; SelectList refuses such a list as
      // well.
      if (!lists_->GetList(n)->Usable()) plat::EnableMenuItem(menu, kCmdFirstAnimationList + n, false);
    }
  }
  UpdateMenuChecks();
}

void CAnimationListEdit::UpdateMenuChecks() {
  if (!shared_.mainWindow) return;
  plat::Menu menu = plat::WindowMenu(shared_.mainWindow);
  plat::CheckMenuRadio(menu, kCmdAnimListInsertBefore, kCmdAnimListNone, kCmdAnimListInsertBefore + operation_);
  // Without this test an empty set would give a radio range whose last id comes before its first.
  if (lists_->Count() > 0) {
    plat::CheckMenuRadio(menu, kCmdFirstAnimationList, kCmdFirstAnimationList + lists_->Count() - 1,
                         kCmdFirstAnimationList + current_);
  }
  plat::CheckMenuItem(menu, kCmdAnimListWarnDelete, warnDelete_);
  plat::CheckMenuItem(menu, kCmdAnimListAskFrames, askFrames_);
}

std::vector<std::string> CAnimationListEdit::InfoLines() {
  CAnimationList* list = List();
  std::string scratch;
  return {Format("%d animations", list ? list->Count() : 0),
          AnimationOperationText(operation_, rangePending_, rangeStart_, scratch), Format("Goto %d", goto_)};
}

void CAnimationListEdit::Draw() {
  CAnimationList* list = List();
  // The tick moves on before the window is tested, so the previews keep time even when nothing can
  // be drawn.
  if (list) list->Advance(plat::TimeMs());
  if (!shared_.mainWindow) return;
  plat::DrawContext dc(shared_.mainWindow);
  if (shared_.animation) shared_.animation->Draw(dc, 0, 0, redraw_);
  // The panel is painted only on request, while the strip below is drawn on each call because its
  // animations are playing.
  if (redraw_) DrawPanel(dc, {kInfoX, kInfoY, kInfoX + kInfoWidth, kInfoY + kInfoHeight}, InfoLines());
  if (shared_.buttons) shared_.buttons->Draw(dc, kButtonsX, kButtonsY);
  if (list) {
    list->Draw(dc, 0, kStripY);
  } else {
    // With no list to draw, the strip's area of 680 by 64 pixels is blacked out.
    dc.Fill({0, kStripY, CAnimationList::kCacheSize * CAnimationList::kSlotStep, kStripY + 64}, 0x000000);
  }
  redraw_ = false;
}

int CAnimationListEdit::OnLButtonDown(int x, int y) {
  // The point is made relative to the button strip. A hit comes back later as a key message to the
  // main window, so nothing more is done here.
  PressButton(shared_.mainWindow, x - kButtonsX, y - kButtonsY);
  return 0;
}

CAnimation CAnimationListEdit::FromAnimationUnderEdit() const {
  // There must be an animation under edit here; OnLButtonDblClk checks that before it calls a
  // handler that gets this far.
  const COneAnimationEdit& edited = *shared_.animation;
  CAnimation animation;
  animation.Begin(edited.ListNumber(), pictures_.GetList(edited.ListNumber()));
  for (const lists::TFrame& frame : edited.Frames()) animation.AddFrame(frame);
  animation.SetHotFrame(edited.Record().hotFrame);
  animation.SetParameters(edited.Record().parameter);
  animation.Finish();
  return animation;
}

void CAnimationListEdit::InsertOrReplace(int k) {
  CAnimationList& list = *List();
  CAnimation animation = FromAnimationUnderEdit();
  bool stored = operation_ == kAnimOpReplace ? list.Replace(k, animation)
                                             : list.Insert(operation_ == kAnimOpInsertAfter ? k + 1 : k, animation);
  // Only a successful write clears the unsaved state, so after a failure the user is still warned
  // before the animation is lost.
  if (stored) shared_.animation->MarkSaved();
}

// The pictures of the animation's frames go first, each once; should one fail, the rest and
// the animation entry stay.
void CAnimationListEdit::DeleteAnimation(int k) {
  CAnimationList& list = *List();
  if (k >= list.Count()) return;
  if (warnDelete_ && !Ask("Warning", "About to delete anim %d, sure ? ", k)) return;
  // Answering No to either question only skips the pictures; the animation entry is still deleted
  // below.
  if (askFrames_ && Ask("Option", "Delete anim's frames from tavlina ?") &&
      Ask("Warning", "Are you REALLY sure about that ?")) {
    CAnimation animation;
    // The frames tell which pictures to delete, so if they cannot be read the entry is kept too.
    if (!list.Load(k, animation)) return;
    CIconList* pictures = pictures_.GetList(animation.Record().list);
    if (!pictures) return;
    for (int picture : FramePicturesToDelete(animation.Frames())) {
      if (!pictures->Delete(picture)) return;
    }
  }
  list.Delete(k);
}

// Two double clicks, as in the list editor; entries only.
void CAnimationListEdit::DeleteRange(int k) {
  // The first double click only stores the start, and the second one deletes.
  if (!rangePending_) {
    rangeStart_ = k;
    rangePending_ = true;
    return;
  }
  // The range ends before the question is put, so answering No also means starting again with a
  // new first click.
  rangePending_ = false;
  // The clicks may come in either order: 7 and then 3 give s = 3 and t = 7, and five entries are
  // deleted. An end past the last entry is cut off by Delete.
  const int s = std::min(rangeStart_, k), t = std::max(rangeStart_, k);
  if (!Ask("Warning", "About to delete %d up to and incl. %d, sure ?", s, t)) return;
  List()->Delete(s, t - s + 1);
}

void CAnimationListEdit::ViewAnimation(int k) {
  CAnimationList& list = *List();
  if (k >= list.Count()) return;
  if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changed, proceed with load ?")) return;
  CAnimation animation;
  if (!list.Load(k, animation)) return;
  // Load succeeds for black animations as well, so they have to be turned away here before they
  // reach the editor.
  if (animation.Black()) {
    Box("Sorry", "Animation %d cannot be edited: its picture list is missing or empty, or it has more than %d frames",
        k, lists::kMaxFrames);
    return;
  }
  lists::TAnimationIndex record = animation.Record();
  // The animation under edit is replaced only at this point, so every return above leaves it as it
  // was.
  shared_.animation = std::make_unique<COneAnimationEdit>(record, animation.Frames(),
                                                          pictures_.GetList(record.list), CWindow::kDefaultPen);
}

void CAnimationListEdit::Dump(int k) {
  CAnimationList& list = *List();
  CAnimation animation;
  // The entry is read from the files again, not taken from the slots. The list and entry numbers
  // together make up the file's name.
  if (k >= list.Count() || !list.Load(k, animation)) return;
  std::string name = lists::AnimationDumpName(current_, k);
  std::string text = lists::AnimationDumpText(kVersionText, current_, list.Name(), k, animation.Record(),
                                              animation.Frames());
  if (!plat::WriteWholeFile(name, text.data(), text.size())) {
    Box("Error", "Cannot write %s", name.c_str());
    return;
  }
  Box("Ok", "%s created", name.c_str());
}

int CAnimationListEdit::OnLButtonDblClk(int x, int y) {
  CAnimationList* list = List();
  int k = list ? list->SlotAt(x, y - kStripY) : -1;
  if (k < 0 || !list->Usable()) return 0;
  // A double click with another operation drops a half-finished range, so an old start cannot be
  // combined with a much later click.
  if (operation_ != kAnimOpDeleteRange) rangePending_ = false;
  const bool needsAnimation = operation_ == kAnimOpInsertBefore || operation_ == kAnimOpInsertAfter ||
                              operation_ == kAnimOpReplace || operation_ == kAnimOpDeleteRange ||
                              operation_ == kAnimOpNone;
  // InsertOrReplace dereferences shared_.animation without a test, so this check must stay ahead
  // of the switch.
  if (needsAnimation && !shared_.animation) return 0;
  switch (operation_) {
    case kAnimOpInsertBefore:
    case kAnimOpInsertAfter:
    case kAnimOpReplace: InsertOrReplace(k); break;
    case kAnimOpDelete: DeleteAnimation(k); break;
    case kAnimOpDeleteRange: DeleteRange(k); break;
    case kAnimOpView: ViewAnimation(k); break;
    case kAnimOpDump: Dump(k); break;
    default: break;
  }
  list->Scroll(0);
  // The flag is set before Draw so that the panel shows the new number of animations at once.
  redraw_ = true;
  Draw();
  return 0;
}

void CAnimationListEdit::SelectList(int n) {
  CAnimationList* list = lists_->GetList(n);
  if (!list || !list->Usable()) return;
  current_ = n;
  // A pending start is an index into the list being left and would point at an unrelated animation
  // in the new one.
  rangePending_ = false;
  UpdateMenuChecks();
  redraw_ = true;
}

void CAnimationListEdit::OnCommand(int id) {
  if (id >= kCmdFirstAnimationList && id < kCmdFirstAnimationList + lists_->Count()) {
    SelectList(id - kCmdFirstAnimationList);
    return;
  }
  if (id >= kCmdAnimListInsertBefore && id <= kCmdAnimListNone) {
    // The other operations follow from the distance to the first id, so ids and kAnimOp values
    // must keep the same order: the first id plus 4 gives 4, delete range. No operation is mapped
    // by name because its value is set apart.
    operation_ = id == kCmdAnimListNone ? kAnimOpNone : id - kCmdAnimListInsertBefore;
  } else if (id == kCmdAnimListDump) {
    operation_ = kAnimOpDump;
  }
  switch (id) {
    case kCmdAnimListQuit:
      // Quitting and switching modes return from inside the switch, so the menu update after it
      // does not touch a window that was just destroyed.
      if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changes, proceed ?")) return;
      if (shared_.mainWindow) plat::DestroyWindow(shared_.mainWindow);
      return;
    case kCmdAnimListEditTavlina:
      if (shared_.switchMode) shared_.switchMode(kListEditMode);
      return;
    case kCmdAnimListEditAnimation:
      if (shared_.switchMode) shared_.switchMode(kAnimationEditMode);
      return;
    case kCmdAnimListWarnDelete: warnDelete_ = !warnDelete_; break;
    case kCmdAnimListAskFrames: askFrames_ = !askFrames_; break;
    default: break;
  }
  UpdateMenuChecks();
  redraw_ = true;
}

int CAnimationListEdit::OnKeyUp(int key) {
  CAnimationList* list = List();
  // Without a list the count and first shown are both 0, and the scroll is not applied.
  const int count = list ? list->Count() : 0;
  int scroll = StripKeyScroll(key, count, list ? list->FirstShown() : 0, goto_, nullptr);
  if (scroll != 0 && list) list->Scroll(scroll);
  redraw_ = true;
  Draw();
  return 0;
}

void CAnimationListEdit::MacroStep(std::unique_ptr<MacroBuffer>& player) {
  RefuseMacroEvents(player, "Unknown animlistedit command");
}

}  // namespace tavlina2
