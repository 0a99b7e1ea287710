// The list editor: commands, selection by the mouse, the strip's operations, keys, the status
// panel's text and the macro events it plays.
#include "tools/tavlina2/list_edit.h"

#include <algorithm>

#include "platform/dialogs/file_dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/animation_list_edit.h"
#include "tools/tavlina2/button_strip.h"
#include "tools/tavlina2/cube_edit.h"
#include "tools/tavlina2/menu_ids.h"
#include "tools/tavlina2/targa_files.h"
#include "tools/tavlina2/version.h"
#include "tools/tavlina2/view_window.h"

namespace tavlina2 {
namespace {

// Indexed by id - kCmdPenRed in both OnCommand and UpdateMenuChecks, so the order must follow the
// menu ids. The first entry belongs to kCmdPenRed, so red lies in the low byte.
constexpr uint32_t kPenColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000, 0xFFFFFF};
// Indexed by id - kCmdInsertBefore for ids up to kCmdNone; the order must match that run of menu
// ids. Grab cube, store cube and dump index have ids of their own and are handled apart in
// OnCommand.
constexpr int kOperationOfItem[] = {kOpInsertBefore, kOpInsertAfter, kOpReplace, kOpDelete,
                                    kOpDeleteRange,  kOpView,        kOpEditCube, kOpNone};
// Tile side in pixels by tileMode_. Entry 0 means no tiles and must not reach the division in
// OnMouseMove, which tests tileMode_ first.
constexpr int kTileSizes[] = {0, 64, 32, 16};

// Null for any other type; OpenTarga turns that into an error box and gives the picture up.
std::unique_ptr<CWindow> EmptyOfType(int type) {
  if (type == CWindow::kType16) return std::make_unique<CWindow16>();
  if (type == CWindow::kType32) return std::make_unique<CWindow32>();
  return nullptr;
}

// The text for the status panel. With a range pending the result points into 'scratch', so it
// holds only while the caller keeps that string unchanged; StatusLines copies it at once.
const char* OperationText(int operation, bool rangePending, int rangeStart, std::string& scratch) {
  switch (operation) {
    case kOpInsertBefore: return "Insert before";
    case kOpInsertAfter: return "Insert after";
    case kOpReplace: return "Replace";
    case kOpDelete: return "Delete";
    case kOpDeleteRange:
      if (!rangePending) return "Delete range";
      scratch = Format("Delete range (%d)", rangeStart);
      return scratch.c_str();
    case kOpView: return "View";
    case kOpEditCube: return "Edit cube";
    case kOpGrabCube: return "Grab cube";
    case kOpStoreCube: return "Store cube";
    case kOpNone: return "No operation";
    case kOpDumpIndex: return "Dump index to file";
    default: return "Error";
  }
}

}  // namespace

std::optional<std::string> ChooseTargaFile(plat::Window owner, const char* title, bool mustExist) {
  plat::FileDialogOptions options;
  options.title = title;
  options.filters = {{"Targa Files", "*.tga"}, {"All Files", "*.*"}};
  options.folder = ".";
  options.defaultExtension = "tga";
  options.mustExist = mustExist;
  return plat::ChooseFile(owner, options);
}

// The lists come first because the menu items are named after them: list n gets the command
// kCmdFirstList + n, the same number ChangeList takes.
CListEdit::CListEdit(TEditorShared& shared) : shared_(shared) {
  lists_ = std::make_unique<CIconListSet>();
  LoadLogo();
  for (int n = 0; n < lists_->Count(); ++n) listItems_.push_back(lists_->GetList(n)->Name());
  if (shared_.mainWindow) {
    FillListPopup(shared_.mainWindow, kCmdFirstList, listItems_);
    // A list whose files are outside the folder or cannot be read takes no command.
    for (int n = 0; n < lists_->Count(); ++n) {
      if (!lists_->GetList(n)->Usable()) plat::EnableMenuItem(plat::WindowMenu(shared_.mainWindow), kCmdFirstList + n, false);
    }
  }
  SetPenColour(CWindow::kDefaultPen);
  // Set after SetPenColour, whose Draw ends by clearing the flags; set earlier, the request for a
  // full first paint would be lost.
  changedAll_ = true;
  UpdateMenuChecks();
}

// Reads 16-bit pixels, low byte first, row by row. Without the file logoLoaded_ is not set and
// Draw leaves the logo out.
void CListEdit::LoadLogo() {
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile("logo.bin", bytes)) {
    Box("Warning", "Could not open logo.bin");
    return;
  }
  logo_.Create(lists::kIconSide, lists::kIconSide);
  // The second test keeps a short file from being read past its end and drops an odd last byte: 5
  // bytes give pixels 0 and 1, as k = 2 would need byte 5.
  for (int k = 0; k < lists::kIconPixels && 2 * k + 1 < static_cast<int>(bytes.size()); ++k) {
    // The bytes 0x34, 0x12 become 0x1234.
    logo_.Row(k / lists::kIconSide)[k % lists::kIconSide] = static_cast<uint16_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
  }
  logoLoaded_ = true;
}

// Paints the parts whose changed flags are set, then clears the flags. Callers set the flag of
// what they altered before calling; an alteration without its flag stays off the screen until a
// later paint.
void CListEdit::Draw() {
  if (changedAll_) changedPicture_ = changedStrip_ = changedPreview_ = changedLogo_ = changedStatus_ = true;
  if (shared_.mainWindow) {
    plat::DrawContext dc(shared_.mainWindow);
    if (changedPicture_ && picture_) picture_->Draw(dc, 0, 0);
    if (changedPreview_ && preview_) preview_->Draw(dc, kPreviewX, 0);
    if (changedStrip_) {
      if (CIconList* list = List()) {
        list->DrawStrip(dc, 0, kStripY);
      } else {
        // With no current list the strip's whole area, 10 slots of 68 = 680 pixels wide, is
        // blacked out so that no old icons remain.
        dc.Fill({0, kStripY, CIconList::kStripSize * CIconList::kSlotStep, kStripY + 64}, 0x000000);
      }
    }
    if (changedLogo_ && logoLoaded_) dc.Blit(kLogoX, kLogoY, 64, 64, logo_, 0, 0);
    if (shared_.buttons) shared_.buttons->Draw(dc, kButtonsX, kButtonsY);
    // The panel shows the selection and the grabbed size, so a change of picture or preview makes
    // its text stale too.
    if (changedPicture_ || changedPreview_ || changedStatus_) DrawStatus(dc);
  } else if (changedPicture_ || changedPreview_ || changedStatus_) {
    // DrawStatus normally ends the "Working..." state; with no window to draw in, it is ended
    // here.
    working_ = false;
  }
  changedAll_ = changedPicture_ = changedPreview_ = changedStrip_ = changedLogo_ = changedStatus_ = false;
}

// Also called directly by OnLButtonDblClk, ahead of a list operation. The flag may be cleared only
// after StatusLines has read it.
void CListEdit::DrawStatus(plat::DrawContext& dc) {
  DrawPanel(dc, {kStatusX, kStatusY, kStatusX + kStatusWidth, kStatusY + kStatusHeight}, StatusLines());
  // "Working..." is shown once.
  working_ = false;
}

// Puts the stored marks_ on the menu without working them out again; UpdateMenuChecks refreshes
// them first.
void CListEdit::ApplyMarks() {
  if (!shared_.mainWindow) return;
  plat::Menu menu = plat::WindowMenu(shared_.mainWindow);
  plat::CheckMenuRadio(menu, kCmdPenRed, kCmdPenWhite, marks_.penItem);
  // With no lists the range would end before it starts, so it is skipped.
  if (lists_->Count() > 0) plat::CheckMenuRadio(menu, kCmdFirstList, kCmdFirstList + lists_->Count() - 1, marks_.listItem);
  for (auto [id, on] : marks_.checks) plat::CheckMenuItem(menu, id, on);
}

// Rebuilds marks_ from the editor's state. A new on/off setting needs a pair in 'checks' here, or
// its menu item will not show its state.
void CListEdit::UpdateMenuChecks() {
  marks_.penItem = 0;
  // The bound must equal the number of kPenColours entries. A pen of 0xFF0000 matches k = 2 and
  // marks kCmdPenRed + 2; a colour outside the table, which a macro can set, leaves penItem 0.
  for (int k = 0; k < 5; ++k) {
    if (pen_ == kPenColours[k]) marks_.penItem = kCmdPenRed + k;
  }
  marks_.listItem = lists_->Count() > 0 ? kCmdFirstList + current_ : 0;
  marks_.checks = {{kCmdWarnEditCube, warnEditCube_},         {kCmdWarnView, warnView_},
                   {kCmdWarnDelete, warnDelete_},             {kCmdWarnReplace, warnReplace_},
                   {kCmdWarnStoreCube, warnStoreCube_},       {kCmdIgnoreAlpha, ignoreAlpha_},
                   {kCmdDisableAutoselect, disableAutoselectInTiles_}, {kCmdAutograb, autograb_}};
  ApplyMarks();
}

// The one path for a new pen colour, used by the menu, macros and the constructor: it updates both
// windows, the recording and the menu mark. OpenTarga hands pen_ to windows created later.
void CListEdit::SetPenColour(uint32_t colour) {
  pen_ = colour;
  if (picture_) picture_->SetPenColour(colour);
  if (preview_) preview_->SetPenColour(colour);
  shared_.Record(NumberEvent(kEventPenColour, static_cast<int32_t>(colour)));
  UpdateMenuChecks();
  changedPicture_ = true;
  Draw();
}

// The old picture and preview are dropped before the read, so after a failure both are null, and
// Grab, InsertAt and ReplaceAt then do nothing.
bool CListEdit::OpenTarga(const std::string& fileName) {
  fileName_ = fileName;
  if (shared_.mainWindow) plat::SetWindowTitle(shared_.mainWindow, fileName);
  picture_.reset();
  preview_.reset();
  picture_ = ReadTarga(fileName);
  if (!picture_) return false;
  // The preview gets the picture's own type, which lets Grab copy raw rows of pixels without
  // conversion.
  preview_ = EmptyOfType(picture_->GetType());
  if (!preview_) {
    Box("Error", "Unimplemented window type");
    picture_.reset();
    return false;
  }
  // New windows know nothing of the editor's settings, so these are handed over again for each
  // file.
  picture_->SetIgnoreAlpha(ignoreAlpha_);
  picture_->SetViewSize(kViewWidth, kViewHeight);
  picture_->SetPenColour(pen_);
  preview_->SetViewSize(kPreviewWidth, kPreviewHeight);
  preview_->SetPenColour(pen_);
  // A selection begun in the former picture must not be finished by a click in this one.
  selecting_ = false;
  changedPicture_ = changedStatus_ = true;
  shared_.Record(TextEvent(kEventOpenTarga, fileName));
  Draw();
  return true;
}

// Copies the picture's selection into the preview, which is what insert and replace put into a
// list. It does not draw: the caller sets changedPreview_ or changedAll_ and calls Draw.
void CListEdit::Grab() {
  if (!picture_ || !picture_->SelectionShown()) return;
  const TSelection& s = picture_->Selection();
  shared_.Record(GrabEvent(s.x1, s.y1, s.x2, s.y2));
  if (!preview_ || preview_->GetType() != picture_->GetType()) {
    Box("Error", "Unimplemented GRAB");
    return;
  }
  preview_->SetSize(s.Width(), s.Height());
  // One row's buffer, reused for each row; its size in bytes is also the count given to
  // WritePixels. A selection 100 wide at 2 bytes per pixel takes 200 bytes.
  std::vector<uint8_t> row(static_cast<size_t>(s.Width()) * picture_->BytesPerPixel());
  for (int i = 0; i < s.Height(); ++i) {
    picture_->ReadSelectionRow(i, row.data());
    preview_->WritePixels(0, i, row.data(), static_cast<int>(row.size()));
  }
}

// Handles commands by id ranges first, then single ids in the switch. The mode and setting cases
// that 'break' refresh the menu marks at the end; the others return.
void CListEdit::OnCommand(int id) {
  // Makes the first Enter that OnKeyUp gets after a command merely clear this flag, where it would
  // otherwise jump to the typed number.
  menuJustRan_ = true;
  auto redrawPicture = [this] {
    changedPicture_ = true;
    Draw();
  };
  if (id == kCmdOpenTarga) {
    if (std::optional<std::string> name = ChooseTargaFile(shared_.mainWindow, "Load Targa", true)) OpenTarga(*name);
    return;
  }
  if (id == kCmdSaveTarga) {
    if (!picture_) return;
    if (std::optional<std::string> name = ChooseTargaFile(shared_.mainWindow, "Save Targa", false)) {
      WriteTarga(*picture_, *name);
    }
    return;
  }
  if (id >= kCmdErrorsBlack && id <= kCmdErrorsWhite) {
    // Rows follow the menu ids from kCmdErrorsBlack to kCmdErrorsWhite.
    static const int kErrorColours[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const int* c = kErrorColours[id - kCmdErrorsBlack];
    if (picture_) picture_->SetErrorColour(c[0], c[1], c[2]);
    redrawPicture();
    return;
  }
  // -1 means the command picks no operation, so the kOp values must not be negative.
  int operation = -1;
  if (id >= kCmdInsertBefore && id <= kCmdNone) operation = kOperationOfItem[id - kCmdInsertBefore];
  if (id == kCmdGrabCube) operation = kOpGrabCube;
  if (id == kCmdStoreCube) operation = kOpStoreCube;
  if (id == kCmdDumpIndex) operation = kOpDumpIndex;
  if (operation >= 0) {
    // Choosing an operation changes no list yet; it runs when an entry of the strip is
    // double-clicked.
    operation_ = operation;
    UpdateMenuChecks();
    changedStatus_ = true;
    Draw();
    return;
  }
  if (id >= kCmdPenRed && id <= kCmdPenWhite) {
    SetPenColour(kPenColours[id - kCmdPenRed]);
    return;
  }
  if (id >= kCmdTileNone && id <= kCmdTile16) {
    tileMode_ = id - kCmdTileNone;
    // A selection made under the former tile size would not fit the new grid, so it is dropped
    // together with a half-made one.
    if (picture_) picture_->ClearSelection();
    selecting_ = false;
    redrawPicture();
    return;
  }
  // The range grows with the number of lists and is tested before the switch, so other command ids
  // must lie outside it.
  if (id >= kCmdFirstList && id < kCmdFirstList + lists_->Count()) {
    ChangeList(id - kCmdFirstList);
    return;
  }
  switch (id) {
    case kCmdEditAnimation:
      if (shared_.switchMode) shared_.switchMode(kAnimationEditMode);
      return;
    case kCmdEditAnimationList:
      if (shared_.switchMode) shared_.switchMode(kAnimListEditMode);
      return;
    case kCmdQuit:
      // Asks about the animation alone, since list operations write to the list's files as they
      // run.
      if (shared_.AnimationUnsaved() && !Ask("Warning", "Animation has unsaved changes, proceed ?")) return;
      if (shared_.mainWindow) plat::DestroyWindow(shared_.mainWindow);
      return;
    case kCmdExecute:
      if (picture_) picture_->FixErrors();
      redrawPicture();
      return;
    case kCmdGrab:
      Grab();
      changedPreview_ = true;
      Draw();
      return;
    case kCmdSelectAll:
      if (!picture_) return;
      picture_->SelectAll();
      redrawPicture();
      return;
    case kCmdWarnEditCube: warnEditCube_ = !warnEditCube_; break;
    case kCmdWarnView: warnView_ = !warnView_; break;
    case kCmdWarnDelete: warnDelete_ = !warnDelete_; break;
    case kCmdWarnReplace: warnReplace_ = !warnReplace_; break;
    case kCmdWarnStoreCube: warnStoreCube_ = !warnStoreCube_; break;
    case kCmdDisableAutoselect: disableAutoselectInTiles_ = !disableAutoselectInTiles_; break;
    case kCmdAutograb:
      autograb_ = !autograb_;
      shared_.Record(NumberEvent(kEventAutograb, autograb_ ? 1 : 0));
      break;
    case kCmdIgnoreAlpha:
      ignoreAlpha_ = !ignoreAlpha_;
      if (picture_) picture_->SetIgnoreAlpha(ignoreAlpha_);
      changedPicture_ = true;
      Draw();
      shared_.Record(NumberEvent(kEventIgnoreAlpha, ignoreAlpha_ ? 1 : 0));
      break;
    case kCmdRefresh:
      changedAll_ = true;
      Draw();
      return;
    default: return;
  }
  UpdateMenuChecks();
}

// Refuses a list that cannot be read, so current_ stays on the former one. The change is recorded
// by name, and a macro finds the list again with FindList, whatever its number is then.
void CListEdit::ChangeList(int n) {
  CIconList* list = lists_->GetList(n);
  if (!list || !list->Usable()) return;
  current_ = n;
  UpdateMenuChecks();
  changedStrip_ = changedStatus_ = true;
  Draw();
  shared_.Record(TextEvent(kEventChangeList, list->Name()));
}

bool CListEdit::InPictureView(int x, int y) const { return x >= 0 && x < kViewWidth && y >= 0 && y < kViewHeight; }

// Selecting takes two clicks: the first sets the start, the second the end, and OnMouseMove
// stretches the selection in between. The buttons get the click first, and Shift is left to
// panning.
int CListEdit::OnLButtonDown(int x, int y) {
  if (PressButton(shared_.mainWindow, x - kButtonsX, y - kButtonsY)) return 0;
  if (!picture_ || !InPictureView(x, y) || plat::ShiftHeld()) return 0;
  if (selecting_) {
    // View positions become picture positions by adding the scroll: a click at x = 10 with ScrollX
    // 200 means column 210.
    picture_->SetSelectionEnd(x + picture_->ScrollX(), y + picture_->ScrollY());
    selecting_ = false;
  } else {
    picture_->ClearSelection();
    picture_->SetSelectionStart(x + picture_->ScrollX(), y + picture_->ScrollY());
    selecting_ = true;
  }
  changedPicture_ = true;
  Draw();
  return 0;
}

int CListEdit::OnRButtonDown(int x, int y) {
  if (!picture_ || !InPictureView(x, y)) return 0;
  picture_->ClearSelection();
  selecting_ = false;
  changedPicture_ = true;
  Draw();
  return 0;
}

// With Shift held the mouse pans the picture, preview or strip it is over. Otherwise it moves the
// tile selection, or stretches the selection begun by a click.
int CListEdit::OnMouseMove(int x, int y) {
  if (plat::ShiftHeld()) {
    if (picture_ && InPictureView(x, y)) {
      // The difference is old minus new, so the picture follows the mouse: moving from 100 to 90
      // scrolls by 10.
      picture_->ScrollBy(lastX_ - x, lastY_ - y);
      changedPicture_ = true;
    } else if (preview_ && x >= kPreviewX && x < kPreviewX + kPreviewWidth && y >= 0 && y < kPreviewHeight) {
      preview_->ScrollBy(lastX_ - x, lastY_ - y);
      changedPreview_ = true;
    } else if (x >= 0 && x < kViewWidth && y >= kStripY && y < kStripY + 64) {
      // Slow drags add up: the position stays until a whole icon's width is passed.
      int icons = (lastX_ - x) / 64;
      // Returning here keeps lastX_: a drag from 300 to 240 gives 60 / 64 = 0, and going on to 236
      // gives 64 / 64 = 1. Once icons scroll, lastX_ becomes x and any remainder is dropped.
      if (icons == 0) return 0;
      ScrollStrip(icons);
    }
    lastX_ = x;
    lastY_ = y;
    Draw();
    return 0;
  }
  // Followed without Shift as well, so that a pan starts from the mouse's present place and does
  // not jump.
  lastX_ = x;
  lastY_ = y;
  if (!picture_) return 0;
  if (tileMode_ != 0 && InPictureView(x, y)) {
    const int s = kTileSizes[tileMode_];
    // Rounds down to the tile's corner: x = 100 with ScrollX 50 and tiles of 64 gives 150 / 64 *
    // 64 = 128, and the selection runs from 128 to 191.
    const int tx = (x + picture_->ScrollX()) / s * s, ty = (y + picture_->ScrollY()) / s * s;
    picture_->SetSelectionStart(tx, ty);
    picture_->SetSelectionEnd(tx + s - 1, ty + s - 1);
    changedPicture_ = true;
    Draw();
    return 0;
  }
  if (!selecting_) return 0;
  picture_->SetSelectionEnd(x + picture_->ScrollX(), y + picture_->ScrollY());
  int dx = 0, dy = 0;
  // At an edge of the view each mouse move scrolls one pixel while picture remains on that side.
  // For a picture no larger than the view the limit is 0 or less, so scroll position 0 does not
  // grow.
  if (x <= 0 && picture_->ScrollX() > 0) dx = -1;
  if (x >= kViewWidth - 1 && picture_->ScrollX() < picture_->Width() - kViewWidth) dx = 1;
  if (y <= 0 && picture_->ScrollY() > 0) dy = -1;
  if (y >= kViewHeight - 1 && picture_->ScrollY() < picture_->Height() - kViewHeight) dy = 1;
  if (dx != 0 || dy != 0) picture_->ScrollBy(dx, dy);
  changedPicture_ = true;
  Draw();
  return 0;
}

// In the picture view it selects automatically, and grabs too when autograb is on; elsewhere it
// runs the chosen operation on the strip entry hit.
int CListEdit::OnLButtonDblClk(int x, int y) {
  if (InPictureView(x, y)) {
    if (!picture_ || (tileMode_ != 0 && disableAutoselectInTiles_)) return 0;
    picture_->AutoSelect(x, y);
    // An earlier click may have begun a selection by hand; left on, the next mouse move would
    // stretch the automatic one.
    selecting_ = false;
    changedPicture_ = true;
    if (autograb_) {
      Grab();
      changedPreview_ = true;
    }
    Draw();
    return 0;
  }
  CIconList* list = List();
  int entry = list ? list->HitTest(x, y - kStripY) : -1;
  // Done before the test for a hit, so a double-click outside the picture view under another
  // operation drops a half-given range even when it hits no entry.
  if (operation_ != kOpDeleteRange) rangePending_ = false;
  if (entry < 0) return 0;
  working_ = true;
  if (shared_.mainWindow) {
    plat::DrawContext dc(shared_.mainWindow);
    // Painted directly, before the operation, because the Draw below comes after the files have
    // been written. DrawStatus clears working_, so that Draw shows the normal text again.
    DrawStatus(dc);
  }
  RunOperation(entry);
  changedStrip_ = changedStatus_ = true;
  Draw();
  return 0;
}

// HitTest may give a number past the last entry, so the entry is not yet known to exist. The
// helpers called here use List() without a null test and rely on the check below.
void CListEdit::RunOperation(int entry) {
  CIconList* list = List();
  if (!list || !list->Usable()) return;
  switch (operation_) {
    case kOpInsertBefore: InsertAt(entry); break;
    // Inserting after an entry is inserting before the next: in a list of 20, after 19 becomes
    // InsertAt(20), which appends.
    case kOpInsertAfter: InsertAt(entry + 1); break;
    case kOpReplace: ReplaceAt(entry, warnReplace_); break;
    case kOpDelete: DeleteAt(entry, warnDelete_); break;
    case kOpDeleteRange: DeleteRange(entry); break;
    case kOpView:
      shared_.Record(NumberEvent(kEventView, entry));
      CView(shared_).View(*list, entry, warnView_);
      changedAll_ = true;
      Draw();
      // Tells a recording that the editor is back in this mode; MacroStep passes over this event.
      shared_.Record(NumberEvent(kEventChangeMode, kModeListEdit));
      break;
    case kOpEditCube:
      CCubeEdit(shared_, pen_).EditCube(*list, entry, warnEditCube_);
      changedAll_ = true;
      Draw();
      break;
    case kOpGrabCube:
      if (list->ReadCube(entry, grabbedCube_)) {
        // These numbers are for the status panel. StoreCube writes the copy in grabbedCube_, so
        // the list may change or be switched in the meantime.
        grabbedList_ = current_;
        grabbedEntry_ = entry;
        cubeGrabbed_ = true;
      }
      break;
    case kOpStoreCube: StoreCube(entry); break;
    case kOpDumpIndex: DumpIndex(entry); break;
    default: break;
  }
}

// An entry equal to the count appends; one beyond it is ignored. The recorded number is the
// position itself, so an insert after replays as an insert before.
void CListEdit::InsertAt(int entry) {
  CIconList* list = List();
  if (!preview_ || preview_->Empty() || entry > list->Count()) return;
  // The list takes the window's selection, so the whole preview is selected for the call and
  // cleared again whether or not it succeeded.
  preview_->SelectAll();
  bool inserted = list->InsertFromWindow(entry, *preview_);
  preview_->ClearSelection();
  if (inserted) shared_.Record(NumberEvent(kEventInsertBefore, entry));
}

// 'ask' is false when a macro plays, so playback does not stop at this question. The event is
// recorded only after the files took the change.
void CListEdit::ReplaceAt(int entry, bool ask) {
  CIconList* list = List();
  if (!preview_ || preview_->Empty() || entry > list->Count()) return;
  if (ask && !Ask("Warning", "About to replace %d, sure ?", entry)) return;
  preview_->SelectAll();
  bool replaced = list->ReplaceFromWindow(entry, *preview_);
  preview_->ClearSelection();
  if (replaced) shared_.Record(NumberEvent(kEventReplace, entry));
}

void CListEdit::DeleteAt(int entry, bool ask) {
  CIconList* list = List();
  // Unlike an insert, a delete needs an existing entry, so the count itself is refused.
  if (entry >= list->Count()) return;
  if (ask && !Ask("Warning", "About to delete %d, sure ?", entry)) return;
  if (list->Delete(entry)) shared_.Record(NumberEvent(kEventDelete, entry));
}

// As t - s + 1 deletes of entry s would, in one rewrite of each file.
void CListEdit::DeleteRange(int entry) {
  // The first double-click just stores one end; the status panel shows it until the second one
  // gives the other end.
  if (!rangePending_) {
    rangeStart_ = entry;
    rangePending_ = true;
    return;
  }
  // Cleared before the question, so answering no gives the range up and the next double-click
  // starts a new one.
  rangePending_ = false;
  // The ends may come in either order: 9 and then 4 give s = 4, t = 9 and Delete(4, 6).
  const int s = std::min(rangeStart_, entry), t = std::max(rangeStart_, entry);
  if (!Ask("Warning", "About to delete %d up to and incl. %d, sure ?", s, t)) return;
  CIconList* list = List();
  if (s >= list->Count() || !list->Delete(s, t - s + 1)) return;
  // Recorded as repeated deletes of s, because the entries behind close up after each: for 4 to 9,
  // six deletes of 4.
  for (int k = s; k <= t; ++k) shared_.Record(NumberEvent(kEventDelete, s));
}

void CListEdit::StoreCube(int entry) {
  if (!cubeGrabbed_) {
    Box("Sorry", "Please grab a cube first.");
    return;
  }
  if (warnStoreCube_ && !Ask("Warning", "Really replace cube ?")) return;
  // The event carries the whole cube, so playback needs no grab beforehand.
  if (List()->WriteCube(entry, grabbedCube_)) shared_.Record(WriteCubeEvent(entry, grabbedCube_));
}

// Writes one index record as text to a file named from the list and entry numbers, and reports the
// name in a box.
void CListEdit::DumpIndex(int entry) {
  CIconList* list = List();
  lists::TPictureIndex record;
  if (!list->ReadIndexRecord(entry, record)) return;
  std::string name = lists::IndexDumpName(current_, entry);
  std::string text = lists::IndexDumpText(kVersionText, current_, list->Name(), entry, record);
  if (!plat::WriteWholeFile(name, text.data(), text.size())) {
    Box("Error", "Cannot write %s", name.c_str());
    return;
  }
  Box("Ok", "%s created", name.c_str());
}

// Sets the flag without drawing; OnMouseMove and OnKeyUp call Draw afterwards. The strip itself
// holds the position within the list.
void CListEdit::ScrollStrip(int delta) {
  if (CIconList* list = List()) list->ScrollStrip(delta);
  changedStrip_ = true;
}

int CListEdit::OnKeyUp(int key) {
  CIconList* list = List();
  const int icons = list ? list->IconCount() : 0;
  // StripKeyScroll changes goto_ and menuJustRan_ in place, so a digit can alter the panel's
  // "Goto" line while the scroll is 0. That is why the status is redrawn whatever it returns.
  int scroll = StripKeyScroll(key, icons, list ? list->FirstShown() : 0, goto_, &menuJustRan_);
  if (scroll != 0) ScrollStrip(scroll);
  changedStatus_ = changedStrip_ = true;
  Draw();
  return 0;
}

// While a macro plays the panel shows its message alone, and during an operation just
// "Working..."; otherwise the lines are built from the present state.
std::vector<std::string> CListEdit::StatusLines() const {
  std::vector<std::string> lines;
  if (shared_.Playing()) return {statusMessage_};
  if (working_) return {"Working..."};
  if (picture_ && picture_->SelectionShown()) {
    const TSelection& s = picture_->Selection();
    lines.push_back(Format("From %d, %d", s.x1, s.y1));
    lines.push_back(Format("to %d, %d", s.x2, s.y2));
    lines.push_back(Format("Size %d x %d", s.Width(), s.Height()));
  }
  // Pads with empty lines when nothing is selected, so the lines below keep their place as a
  // selection comes and goes.
  lines.resize(3);
  if (picture_) {
    lines.push_back(picture_->GetType() == CWindow::kType16   ? "16 bpp image"
                    : picture_->GetType() == CWindow::kType32 ? "32 bpp image"
                                                              : "This text shouldn't appear :)");
  }
  if (preview_ && !preview_->Empty()) lines.push_back(Format("Grabbed %d x %d", preview_->Width(), preview_->Height()));
  CIconListSet& lists = *lists_;
  CIconList* list = lists.GetList(current_);
  lines.push_back(Format("%d icons", list ? list->IconCount() : 0));
  std::string scratch;
  lines.push_back(OperationText(operation_, rangePending_, rangeStart_, scratch));
  lines.push_back(cubeGrabbed_ ? Format("Cube (%d, %d)", grabbedList_, grabbedEntry_) : "No cube grabbed");
  lines.push_back(Format("Goto %d", goto_));
  return lines;
}

// Draws at once, so the message is on screen before the macro event it announces is carried out.
void CListEdit::ShowStatusMessage(const std::string& text) {
  statusMessage_ = text;
  changedStatus_ = true;
  Draw();
}

// Ends playback by emptying the caller's pointer, so MacroStep returns straight after it. The text
// goes through "%s" because it may contain a file name with percent signs.
void CListEdit::AbortMacro(std::unique_ptr<MacroBuffer>& player, const std::string& text) {
  Box("Macro Abort", "%s", text.c_str());
  player.reset();
}

// Plays one event per call and empties 'player' at the end or on an abort. Events mostly run
// through the same methods as the mouse and menu, with the questions for delete and replace left
// out.
void CListEdit::MacroStep(std::unique_ptr<MacroBuffer>& player) {
  if (!player) return;
  const TMacroEvent* current = player->Current();
  if (!current) {
    player.reset();
    changedAll_ = true;
    Draw();
    return;
  }
  // A copy, so the event stays valid after Advance and if the player is dropped while it is
  // handled.
  const TMacroEvent event = *current;
  player->Advance();
  switch (event.type) {
    case kEventChangeMode:
      if (event.number == kModeListEdit) break;
      if (event.number == kModeAnimationEdit || event.number == kModeAnimListEdit) {
        if (shared_.switchMode) shared_.switchMode(event.number == kModeAnimationEdit ? kAnimationEditMode : kAnimListEditMode);
        break;
      }
      return AbortMacro(player, "Unknown mode change");
    case kEventPenColour:
      ShowStatusMessage("Changing pencolor");
      SetPenColour(static_cast<uint32_t>(event.number));
      break;
    case kEventOpenTarga: {
      ShowStatusMessage("Opening targa");
      // A script names files inside the working folder only.
      if (!plat::IsConfinedName(event.Text())) {
        return AbortMacro(player, Format("Targa %s lies outside the folder", event.Text().c_str()));
      }
      OpenTarga(event.Text());
      break;
    }
    case kEventGrab:
      ShowStatusMessage("Grab");
      if (!picture_) return AbortMacro(player, "Attempt to grab in empty window");
      // The four fields are the corners in the order Grab recorded them: x1, y1, x2, y2.
      picture_->SetSelectionStart(event.Field(0), event.Field(1));
      picture_->SetSelectionEnd(event.Field(2), event.Field(3));
      Grab();
      break;
    case kEventAutograb:
      ShowStatusMessage("Setting autograb");
      // Sets the recorded state where the menu command toggles, so the result does not depend on
      // the setting before playback.
      autograb_ = event.number != 0;
      UpdateMenuChecks();
      break;
    case kEventIgnoreAlpha:
      ShowStatusMessage("Setting ignorealpha");
      ignoreAlpha_ = event.number != 0;
      UpdateMenuChecks();
      break;
    case kEventChangeList: {
      ShowStatusMessage(Format("Changing to %s", event.Text().c_str()));
      int n = lists_->FindList(event.Text());
      // ChangeList would ignore such a list silently, and the following events would then edit the
      // wrong one; the macro is stopped instead.
      if (n < 0 || !lists_->GetList(n)->Usable()) return AbortMacro(player, "ChangeList:Unknown listname");
      ChangeList(n);
      break;
    }
    case kEventInsertBefore:
      ShowStatusMessage(Format("Insert before %d", event.number));
      // InsertAt, DeleteAt and ReplaceAt do not test the list themselves; RunOperation does it for
      // the mouse, and these cases do it for macros.
      if (List() && List()->Usable()) InsertAt(event.number);
      break;
    case kEventDelete:
      ShowStatusMessage(Format("Delete %d", event.number));
      if (List() && List()->Usable()) DeleteAt(event.number, false);
      break;
    case kEventReplace:
      ShowStatusMessage(Format("Replace %d", event.number));
      if (List() && List()->Usable()) ReplaceAt(event.number, false);
      break;
    case kEventWriteCube:
      ShowStatusMessage(Format("Write cube at %d", event.Field(0)));
      // This bypasses StoreCube, which needs a grabbed cube and may ask, so the event is recorded
      // here.
      if (List() && List()->Usable() && List()->WriteCube(event.Field(0), CubeOf(event))) shared_.Record(event);
      break;
    case kEventView:
      if (List() && List()->Usable()) CView(shared_).View(*List(), event.number, warnView_);
      break;
    default:
      ShowStatusMessage("Macro aborted");
      return AbortMacro(player, "Unknown listedit command");
  }
  // Events touch different parts of the window, so the whole of it is repainted after each one
  // that did not abort.
  changedAll_ = true;
  Draw();
}

}  // namespace tavlina2
