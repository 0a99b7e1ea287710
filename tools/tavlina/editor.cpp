// The first editor's shell: start-up, the main window's messages, commands and keys, the loop,
// the boxes, and the panels around the view.
#include "tools/tavlina/editor.h"

#include <cstdio>
#include <cstdlib>

#include "core/little_endian.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tools/tavlina/menu_ids.h"
#include "tools/tavlina/resources.h"

namespace tavlina {
namespace {

constexpr const char* kClassName = "TavLina";
constexpr uint32_t kPassMs = 10;       // the loop waits out the rest of a pass this long
constexpr uint32_t kStripStepMs = 80;  // the animation-list strips step after more than this
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 560;

// Where the panels stand.
constexpr plat::Rect kGrabPanel{655, 0, 796, 116};
constexpr plat::Rect kStatusPanel{655, 123, 797, 301};
constexpr int kTextX = 655;
constexpr int kStripY = 488;
constexpr int kLogoX = 729, kLogoY = 382;
constexpr int kButtonsX = 728, kButtonsY = 454;
// The keys the six buttons post: step back, step forward, page back, page forward, first, last.
constexpr int kButtonKeys[6] = {plat::kVkSubtract, plat::kVkAdd, plat::kVkPrior, plat::kVkNext, plat::kVkHome,
                                plat::kVkEnd};

// The operation each of the items 114-121 sets, in menu order.
constexpr int kMenuOperations[8] = {kOpInsertBefore, kOpInsertAfter, kOpReplace, kOpDelete,
                                    kOpView,         kOpNone,        kOpBoundingBox, kOpRunScript};
// Indexed by id - kCmdFrameRed. Red is the low byte of a colour, so 0x0000FF is the entry for
// kCmdFrameRed.
constexpr uint32_t kFrameColours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000};

// The result is cut at 63 characters. A format with a single conversion ignores b, which is why b
// can default to 0.
std::string Format(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Takes an operation code as held in operation_, not a menu position. A code outside 0 to 7 gives
// an empty string, so its status line stays blank.
const char* OperationName(int operation) {
  static const char* const kNames[8] = {"No list operation", "Insert before", "Insert after", "Delete",
                                        "Replace",           "View",          "Bounding box", "Run Script"};
  return operation >= 0 && operation < 8 ? kNames[operation] : "";
}

// A 565 picture of the file's bytes, top row first, into a map of its size.
bool ReadPictureFile(const char* name, plat::PixelMap16& map, int side) {
  std::vector<uint8_t> bytes;
  // Two bytes a pixel, so a side of 64 needs 8192 bytes. A longer file is accepted and its tail
  // ignored; a shorter one fails before the map is touched.
  if (!plat::ReadWholeFile(name, bytes) || bytes.size() < static_cast<size_t>(side) * side * 2) return false;
  map.Create(side, side, plat::PixelMap16::Rows::TopDown);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) map.Row(y)[x] = LoadLe16(bytes.data() + 2 * (y * side + x));
  }
  return true;
}

}  // namespace

// All colour words come first, then all alpha words, each with its low byte first. With 4 colour
// and 4 alpha words the result is 16 bytes and alpha starts at byte 8; an empty alpha adds
// nothing.
std::vector<uint8_t> TGrab::DataBytes() const {
  std::vector<uint8_t> bytes((colour.size() + alpha.size()) * 2);
  size_t at = 0;
  for (const std::vector<uint16_t>* part : {&colour, &alpha}) {
    for (uint16_t p : *part) {
      StoreLe16(bytes.data() + at, p);
      at += 2;
    }
  }
  return bytes;
}

CEditor::CEditor() {
  // Strip slot k shows icons_[slotMap_[k]], so at the start each slot shows the bitmap of its own
  // number.
  for (int k = 0; k < kStripSlots; ++k) slotMap_[k] = k;
  for (plat::PixelMap16& icon : icons_) icon.Create(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
  selectedIcon_.Create(lists::kIconSide, lists::kIconSide, plat::PixelMap16::Rows::BottomUp);
}

CEditor::~CEditor() {
  // The window data is cleared first, so messages sent while the window is destroyed find no
  // editor in MainWndProc and get default handling instead of reaching an object that is going
  // away. A window already closed by the user skips this, and the class goes last, once no window
  // of it is left.
  if (window_ && plat::IsWindow(window_)) {
    plat::SetWindowData(window_, nullptr);
    plat::DestroyWindow(window_);
  }
  plat::UnregisterWindowClass(kClassName);
}

int CEditor::Run() {
  Start();
  while (Pass(true)) {
  }
  return Finish();
}

void CEditor::Start() {
  plat::EnsureOpenFiles(200);
  InstallMenus();
  plat::RegisterWindowClass({kClassName, MainWndProc, plat::kClassDoubleClicks | plat::kClassRedrawOnResize,
                             plat::Background::None, "MENU_1"});
  // This comes before the window is created, because creation already runs OnCreate, which loads
  // list 0.
  ReadMasterFileOrEnd();
  // The last argument reaches MainWndProc as the lParam of kMsgCreate, and OnCreate stores the
  // handle in window_ during this call. That is why the returned value is not used, and why a null
  // window_ afterwards means creation failed.
  plat::CreateWindow(kClassName, "TavLina", plat::kStyleOverlapped | plat::kStyleResizable, plat::kDefault,
                     plat::kDefault, kClientWidth, kClientHeight, nullptr, this);
  if (!window_) Fatal("Cannot create the main window", "Error");
  BuildListMenu();
  plat::ShowWindow(window_, plat::ShowMode::Maximized);
  plat::Menu menu = plat::WindowMenu(window_);
  // These calls only mark the menu and change no member. Item 119 is the sixth of items 114-121,
  // which is kOpNone in kMenuOperations.
  plat::CheckMenuRadio(menu, kCmdInsertBefore, kCmdRunScript, 119);
  plat::CheckMenuRadio(menu, kCmdFrameRed, kCmdFrameBlack, 104);
  plat::CheckMenuRadio(menu, kCmdTileNone, kCmdTile32, kCmdTileNone);
  plat::CheckMenuRadio(menu, kCmdWarningsNone, kCmdWarningsAll, kCmdWarningsAll);
  plat::CheckMenuRadio(menu, kCmdSpeedSlow, kCmdSpeedFast, 124);
  plat::CheckMenuRadio(menu, kCmdEditPictures, kCmdEditAnimationList, kCmdEditPictures);
  // Until this is set DrawStatusPanel returns at once, so messages handled while the window is
  // created and shown do not draw the panel.
  started_ = true;
}

// One pass empties the message queue, does one Idle and then waits. If that took 3 ms, 7 are left
// to wait; at 10 or more there is no wait. The unsigned difference stays right when the
// millisecond counter wraps.
bool CEditor::Pass(bool wait) {
  const uint32_t start = plat::TimeMs();
  plat::Message message;
  while (plat::PeekMessage(&message, nullptr, true)) {
    // The pass ends here without Idle, since the window may be gone by now. The code is kept for
    // Finish to return.
    if (message.message == plat::kMsgQuit) {
      quitCode_ = static_cast<int>(message.wParam);
      return false;
    }
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
  Idle();
  const uint32_t spent = plat::TimeMs() - start;
  if (wait && spent < kPassMs) plat::WaitMessage(kPassMs - spent);
  return true;
}

int CEditor::Finish() {
  // Fatal makes this same save itself, because it ends the process without coming back to Run.
  SaveListState();
  return quitCode_;
}

// Leads from the window to its editor through the window data, which is set at kMsgCreate.
// Messages that arrive before that, or after the destructor has cleared it, get the default
// handling.
plat::LResult CEditor::MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kMsgCreate) {
    auto* editor = reinterpret_cast<CEditor*>(lParam);
    plat::SetWindowData(window, editor);
    if (editor) editor->OnCreate(window);
    return 0;
  }
  auto* editor = static_cast<CEditor*>(plat::WindowData(window));
  if (!editor) return plat::DefaultWindowProc(window, message, wParam, lParam);
  return editor->Procedure(message, wParam, lParam);
}

void CEditor::OnCreate(plat::Window window) {
  // Set before anything is loaded, so that Box or Fatal has an owner window if loading ends in a
  // message.
  window_ = window;
  LoadList(0);
  ReadFirstIcons();
}

plat::LResult CEditor::Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // The panel is refreshed ahead of other messages; for a paint message Paint does it as its last
  // step, after the white fill that would wipe it.
  if (message != plat::kMsgPaint) DrawStatusPanel();
  switch (message) {
    case plat::kMsgPaint: {
      plat::PaintInfo info;
      // Paint draws through its own DrawContext, so info is not used for drawing. The pair is
      // still needed to mark the window as painted; otherwise the paint message would keep coming
      // back.
      plat::BeginPaint(window_, &info);
      redrawWhole_ = true;
      Paint();
      plat::EndPaint(window_, info);
      return 0;
    }
    case plat::kMsgEnable:
      FullRedraw();
      return 0;
    case plat::kMsgMouseMove:
    case plat::kMsgLButtonDown:
    case plat::kMsgLButtonDblClk:
    case plat::kMsgRButtonDown: {
      // Read as signed words, because a position left of or above the client area is negative.
      const int x = plat::SignedLowWord(lParam), y = plat::SignedHighWord(lParam);
      const int previousX = mouseX_, previousY = mouseY_;
      mouseX_ = static_cast<int16_t>(x);
      mouseY_ = static_cast<int16_t>(y);
      // Each of these mouse messages stops a running edge scroll; Idle goes on scrolling only if
      // the handler called below sets the steps again.
      edgeX_ = edgeY_ = 0;
      if (message == plat::kMsgLButtonDblClk) {
        OnDoubleClick(x, y);
      } else if (message == plat::kMsgRButtonDown) {
        if (mode_ == kModePictures) {
          // Pictures mode drops the image selection and animation mode the chosen icon. Only the
          // latter appears in the grab panel, so only that branch asks for the panel to be
          // redrawn.
          image_.selectionValid = false;
          image_.x1 = image_.y1 = image_.x2 = image_.y2 = -1;
          Paint();
        } else if (mode_ == kModeAnimation) {
          selected_ = -1;
          redrawGrab_ = true;
          Paint();
        }
      } else {
        OnMouse(message, wParam, x, y, previousX, previousY);
      }
      DrawStatusPanel();
      return 0;
    }
    case plat::kMsgKeyUp:
      OnKey(static_cast<int>(wParam));
      return 0;
    case plat::kMsgCommand:
      OnCommand(static_cast<int>(wParam));
      return 0;
    case plat::kMsgDestroy:
      plat::PostQuitMessage(0);
      return 0;
    default:
      return plat::DefaultWindowProc(window_, message, wParam, lParam);
  }
}

void CEditor::OnCommand(int id) {
  plat::Menu menu = plat::WindowMenu(window_);
  if (id >= kCmdList && id < kCmdList + static_cast<int>(table_.lists.size())) {
    // The outgoing list's state is saved before LoadList replaces it. The icons are read after
    // that, since they belong to the new list.
    SaveListState();
    LoadList(id - kCmdList);
    ReadFirstIcons();
    plat::CheckMenuRadio(menu, kCmdList, kCmdList + kMaxLists - 1, id);
    FullRedraw();
    return;
  }
  if (id >= kCmdInsertBefore && id <= kCmdRunScript) {
    // The table is indexed by menu position: item 117 is offset 3 and gives kOpDelete.
    operation_ = kMenuOperations[id - kCmdInsertBefore];
    plat::CheckMenuRadio(menu, kCmdInsertBefore, kCmdRunScript, id);
    return;
  }
  if (id >= kCmdFrameRed && id <= kCmdFrameBlack) {
    frameColour_ = kFrameColours[id - kCmdFrameRed];
    plat::CheckMenuRadio(menu, kCmdFrameRed, kCmdFrameBlack, id);
    Paint();
    return;
  }
  if (id >= kCmdTileNone && id <= kCmdTile32) {
    // Menu order and tile codes differ: item 113 is offset 3 but gives code 2, which
    // DrawStatusPanel shows as 32x32. A change here must keep to the order of the tiling names
    // there.
    const int modes[4] = {0, 1, 3, 2};  // 110 none, 111 64, 112 16, 113 32
    tileMode_ = modes[id - kCmdTileNone];
    plat::CheckMenuRadio(menu, kCmdTileNone, kCmdTile32, id);
    return;
  }
  if (id >= kCmdWarningsNone && id <= kCmdWarningsAll) {
    warnings_ = id - kCmdWarningsNone;
    plat::CheckMenuRadio(menu, kCmdWarningsNone, kCmdWarningsAll, id);
    return;
  }
  if (id >= kCmdSpeedSlow && id <= kCmdSpeedFast) {
    // Pixels that an edge scroll moves in one pass of the loop.
    const int speeds[3] = {1, 4, 10};
    speed_ = speeds[id - kCmdSpeedSlow];
    // A running edge scroll keeps its direction at the new step.
    if (edgeX_) edgeX_ = edgeX_ > 0 ? speed_ : -speed_;
    if (edgeY_) edgeY_ = edgeY_ > 0 ? speed_ : -speed_;
    plat::CheckMenuRadio(menu, kCmdSpeedSlow, kCmdSpeedFast, id);
    return;
  }
  switch (id) {
    case kCmdOpenTarga: OpenImage(false); return;
    case kCmdOpenComposite: OpenImage(true); return;
    case kCmdCellEditing: OpenAnimationWindow(); return;
    case kCmdClearAnimation:
      if (animation_.Count() > 0 && Box("Delete current animation ?", "Warning", true) == plat::kBoxYes) {
        ClearAnimation();
        FullRedraw();
      }
      return;
    case kCmdQuit: plat::PostQuitMessage(0); return;
    case kCmdEditPictures:
    case kCmdEditAnimation:
    case kCmdEditAnimationList:
      SetMode(id == kCmdEditPictures ? kModePictures : id == kCmdEditAnimation ? kModeAnimation : kModeAnimationList);
      return;
    case kCmdGrabSelection: GrabSelection(); Paint(); return;
    case kCmdSelectAll: SelectAll(); return;
    case kCmdFileNames: FileNamesDialog(); return;
    case kCmdRefresh: FullRedraw(); return;
    case kCmdAbout: About(); return;
    default:
      // Not a command of the menu: taken as a key, as the buttons' keys are.
      OnKey(id);
      return;
  }
}

void CEditor::SetMode(int mode) {
  plat::Menu menu = plat::WindowMenu(window_);
  if (mode == kModeAnimation) {
    // An animation belongs to the list it was built with. If it has cells and another list is
    // current, it must be deleted first, and a refusal returns before the mode or the menu mark
    // has changed. An empty animation simply takes over the current list number.
    if (animation_.Count() > 0 && animation_.list != list_.number) {
      std::string text = "The current animation is built with the \"" + list_.names.name + "\" list, delete animation ?";
      if (Box(text, "Warning", true) != plat::kBoxYes) return;
      ClearAnimation();
    }
    animation_.list = list_.number;
    selected_ = -1;
  }
  if (mode == kModePictures) {
    image_.selectionValid = false;
    image_.x1 = image_.y1 = image_.x2 = image_.y2 = -1;
  }
  mode_ = mode;
  GreyListItems(mode != kModePictures);
  // Done before FullRedraw, because the whole redraw in this mode calls StepStrips, which works on
  // the strips.
  if (mode == kModeAnimationList) RebuildStrips();
  plat::CheckMenuRadio(menu, kCmdEditPictures, kCmdEditAnimationList,
                       mode == kModePictures ? kCmdEditPictures
                                             : mode == kModeAnimation ? kCmdEditAnimation : kCmdEditAnimationList);
  FullRedraw();
}

// Outside pictures mode the list items are greyed, so the menu cannot switch lists while an
// animation refers to the current one. EnableMenuItem takes the enabled state, hence the negation.
void CEditor::GreyListItems(bool grey) {
  plat::Menu menu = plat::WindowMenu(window_);
  for (int n = 0; n < static_cast<int>(table_.lists.size()); ++n) plat::EnableMenuItem(menu, kCmdList + n, !grey);
  for (int id : {kCmdFileNames, kCmdGrabSelection, kCmdSelectAll, kCmdOpenTarga}) plat::EnableMenuItem(menu, id, !grey);
}

void CEditor::OnKey(int vk) {
  // The same six keys move the animation strip in animation-list mode and the icon strip in the
  // other two modes.
  auto scroll = [&](int delta) {
    if (mode_ == kModeAnimationList) {
      ScrollAnimationStrip(delta);
    } else {
      ScrollStrip(delta);
    }
  };
  const int count = mode_ == kModeAnimationList ? static_cast<int>(anims_.records.size()) : list_.count;
  switch (vk) {
    case plat::kVkPrior: scroll(-kStripSlots); return;
    case plat::kVkNext: scroll(kStripSlots); return;
    // Home and End move by the whole count, which reaches the end from any position. With 50
    // entries and the strip at 20, Home asks for -30; no limit is applied here.
    case plat::kVkHome: scroll(-count); return;
    case plat::kVkEnd: scroll(count); return;
    case plat::kVkAdd: scroll(1); return;
    case plat::kVkSubtract: scroll(-1); return;
    default: break;
  }
  if (mode_ != kModePictures) return;
  // Rows follow the key codes, which run left, up, right, down. Up is offset 1 and moves the view
  // 32 pixels towards the top of the image.
  const int steps[4][2] = {{-32, 0}, {0, -32}, {32, 0}, {0, 32}};
  if (vk >= plat::kVkLeft && vk <= plat::kVkDown) {
    image_.scrollX += steps[vk - plat::kVkLeft][0];
    image_.scrollY += steps[vk - plat::kVkLeft][1];
    ClampScroll();
    Paint();
  }
}

void CEditor::OnDoubleClick(int x, int y) {
  // Cells are tried first, because the view test below returns at once in animation mode and would
  // swallow a click on a cell inside the view.
  if (mode_ == kModeAnimation && CellAt(x, y) >= 0) {
    CellOperation(CellAt(x, y));
    return;
  }
  if (x >= 0 && y >= 0 && x < kViewWidth && y < kViewHeight) {
    if (mode_ != kModePictures || !image_.Loaded()) return;
    // With tiling on, a double click grabs the selection as it stands. With tiling off, it looks
    // for one at the clicked image pixel: x 100 with scrollX 64 is image column 164.
    if (tileMode_ != 0) {
      GrabSelection();
    } else {
      AutoSelect(x + image_.scrollX, y + image_.scrollY);
    }
    redrawGrab_ = true;
    Paint();
    return;
  }
  const int slot = StripSlot(x, y);
  if (slot < 0) return;
  // The slot is counted from the strip's first entry, so slot 2 with firstPicture_ 30 is picture
  // 32. In a strip that is not full the number can lie past the last entry.
  if (mode_ == kModePictures) ListOperation(firstPicture_ + slot);
  if (mode_ == kModeAnimation) SelectPicture(firstPicture_ + slot);
  if (mode_ == kModeAnimationList) AnimationListOperation(firstAnimation_ + slot);
}

void CEditor::Idle() {
  if (!started_) return;
  if (mode_ == kModePictures && (edgeX_ || edgeY_) && image_.Loaded()) {
    // The old position is compared with the clamped one, so an edge scroll that has reached the
    // image's limit stops repainting on each pass.
    const int x = image_.scrollX, y = image_.scrollY;
    image_.scrollX += edgeX_;
    image_.scrollY += edgeY_;
    ClampScroll();
    if (x != image_.scrollX || y != image_.scrollY) Paint();
  }
  if (mode_ == kModeAnimationList && plat::TimeMs() - lastStripStep_ > kStripStepMs) StepStrips(true);
}

int CEditor::Box(const std::string& text, const std::string& caption, bool yesNo) {
  int answer = plat::ShowMessageBox(window_, text, caption, yesNo ? plat::BoxButtons::YesNo : plat::BoxButtons::Ok);
  // The box may have covered any part of the window, so everything is drawn again at the next
  // paint message. Before the main window exists there is nothing to invalidate.
  redrawWhole_ = true;
  if (window_) plat::InvalidateWindow(window_, false);
  return answer;
}

// Callers such as DrawButtonsAndLogo have no return after this call and rely on the process ending
// here. The list state is saved first because Finish will not run.
void CEditor::Fatal(const std::string& text, const std::string& caption) {
  plat::ShowMessageBox(window_, text, caption, plat::BoxButtons::Ok);
  SaveListState();
  plat::EndProcess(1);
}

// Draws nothing itself: it sets the flags and leaves the work to the next paint message, so
// several calls in a row cost one redraw.
void CEditor::FullRedraw() {
  redrawWhole_ = redrawGrab_ = redrawStrip_ = true;
  if (window_) plat::InvalidateWindow(window_, false);
}

// Called for paint messages and directly after a change. The flags limit the work to the panels
// that need it, while the image or the cells are drawn on each call in their mode.
void CEditor::Paint() {
  if (!window_ || !plat::IsWindow(window_)) return;
  plat::DrawContext dc(window_);
  if (redrawWhole_) {
    plat::Size size = plat::ClientSize(window_);
    dc.Fill({0, 0, size.width, size.height}, 0xFFFFFF);
    DrawButtonsAndLogo(dc);
    // The white fill has just wiped these two panels, so they must follow whatever their own flags
    // say.
    redrawGrab_ = redrawStrip_ = true;
  }
  if (redrawGrab_) DrawGrabPanel(dc);
  if (redrawStrip_ && mode_ != kModeAnimationList) DrawIconStrip(dc);
  if (mode_ == kModePictures) DrawImage(dc);
  if (mode_ == kModeAnimation) DrawCells(dc);
  // Between whole redraws Idle draws the strips by stepping them, so they are drawn here only
  // after the fill has wiped them. This must come before the flags are cleared.
  if (mode_ == kModeAnimationList && redrawWhole_) StepStrips(false);
  redrawWhole_ = redrawGrab_ = redrawStrip_ = false;
  DrawStatusPanel();
}

void CEditor::DrawButtonsAndLogo(plat::DrawContext& dc) {
  // The pictures are read at the first whole redraw and kept. The flag is set only after both
  // files have been read.
  if (!buttonsRead_) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile("knop.bin", bytes) ||
        bytes.size() < static_cast<size_t>(lists::kButtonCount) * lists::kButtonBytes) {
      Fatal("cannot open knop.bin", "Error");
    }
    for (int b = 0; b < lists::kButtonCount; ++b) {
      if (!buttons_[b].Create(lists::kButtonSide, lists::kButtonSide)) Fatal("Cannot allocate button bitmap", "Error");
      for (int k = 0; k < lists::kButtonSide * lists::kButtonSide; ++k) {
        buttons_[b].Row(k / lists::kButtonSide)[k % lists::kButtonSide] =
            LoadLe16(bytes.data() + b * lists::kButtonBytes + 2 * k);
      }
    }
    if (!ReadPictureFile("logo.bin", logo_, lists::kIconSide)) Fatal("Could not open logo.bin", "Error");
    buttonsRead_ = true;
  }
  for (int b = 0; b < lists::kButtonCount; ++b) {
    // Two columns, 34 pixels apart both ways: button 3 is column 1, row 1, at (762, 488). ButtonAt
    // repeats this layout and must change with it.
    dc.Blit(kButtonsX + 34 * (b % 2), kButtonsY + 34 * (b / 2), lists::kButtonSide, lists::kButtonSide, buttons_[b], 0, 0);
  }
  dc.Blit(kLogoX, kLogoY, lists::kIconSide, lists::kIconSide, logo_, 0, 0);
}

void CEditor::DrawStatusPanel() {
  // With the mouse left of or above the client area the panel keeps its last text.
  if (!window_ || !started_ || mouseX_ < 0 || mouseY_ < 0) return;
  statusLines_.clear();
  auto line = [&](int y, const std::string& text) { statusLines_.emplace_back(y, text); };
  if (mode_ == kModePictures) {
    line(123, Format("Abs (%4d, %4d)", mouseX_, mouseY_));
    line(139, Format("Rel (%4d, %4d)", mouseX_ + image_.scrollX, mouseY_ + image_.scrollY));
    line(155, Format("ul (%4d, %4d)", image_.scrollX, image_.scrollY));
    if (image_.selectionValid) {
      line(171, "Selection :");
      line(187, Format("From (%4d,%4d)", image_.x1, image_.y1));
      line(203, Format("to (%4d,%4d)", image_.x2, image_.y2));
      // Both corners belong to the selection and may come in either order: from 41 to 10 is 32
      // pixels.
      line(219, Format("size (%4d, %4d)", std::abs(image_.x2 - image_.x1) + 1, std::abs(image_.y2 - image_.y1) + 1));
    } else {
      line(171, "No selection");
    }
    const char* tiling[4] = {"Tiling is off", "Tiling is 64x64", "Tiling is 32x32", "Tiling is 16x16"};
    line(235, tiling[tileMode_]);
    line(251, OperationName(operation_));
    line(267, Format("Nr. icons %5d", list_.count));
    line(283, image_.composite ? "Composite image" : "No alpha channel");
  } else {
    line(123, Format("Cell %4d, total %4d", CellAt(mouseX_, mouseY_), animation_.Count()));
    line(155, OperationName(operation_));
    if (selected_ < 0) {
      line(171, "No icon selected");
    } else {
      // The chosen number can be past the end of the list, so it is checked before it is used as
      // an index.
      bool composite = selected_ < list_.count && list_.records[selected_].isComposite != lists::kKindNormal;
      line(171, Format("Icon %4d", selected_) + (composite ? " (comp)" : ""));
    }
    line(187, Format("Nr. icons %5d", list_.count));
  }
  plat::DrawContext dc(window_);
  dc.Fill(kStatusPanel, 0xFFFFFF);
  for (const auto& [y, text] : statusLines_) dc.Text(kTextX, y, text);
}

void CEditor::DrawGrabPanel(plat::DrawContext& dc) {
  dc.Fill(kGrabPanel, 0xFFFFFF);
  // Keeps long text and pictures from running into the view or the status panel.
  dc.SetClip(kGrabPanel);
  std::string text = "Not used";
  if (mode_ == kModePictures) {
    if (!grab_.Exists()) {
      text = "No image grabbed";
    } else if (grab_.w <= kGrabPanel.Width() - 1 && grab_.h <= kGrabPanel.Height() - 1) {
      dc.Blit(kGrabPanel.left, kGrabPanel.top, grab_.w, grab_.h, grab_.bitmap, 0, 0);
      text = Format("Grabbed %d x %d", grab_.w, grab_.h);
    } else {
      dc.Stretch({kGrabPanel.left, kGrabPanel.top, kGrabPanel.left + 140, kGrabPanel.top + 115}, grab_.bitmap,
                 {0, 0, grab_.w, grab_.h});
      text = Format("Grabbed %d x%d (*)", grab_.w, grab_.h);
    }
  } else if (mode_ == kModeAnimation) {
    if (selected_ < 0) {
      text = "No selection";
    } else {
      dc.Blit(kGrabPanel.left, kGrabPanel.top, lists::kIconSide, lists::kIconSide, selectedIcon_, 0, 0);
      text = Format("Icon %4d selected", selected_);
    }
  }
  dc.Text(kTextX, 99, text);
  dc.ClearClip();
}

void CEditor::DrawIconStrip(plat::DrawContext& dc) {
  for (int i = 0; i < kStripSlots; ++i) {
    const int x = 8 + 72 * i;
    // Slots past the end of the list are filled black, which also covers an icon drawn there
    // earlier.
    if (firstPicture_ + i < list_.count) {
      dc.Blit(x, kStripY, lists::kIconSide, lists::kIconSide, icons_[slotMap_[i]], 0, 0);
      dc.Text(x, kStripY, Format("%4d", firstPicture_ + i));
    } else {
      dc.Fill({x, kStripY, x + lists::kIconSide, kStripY + lists::kIconSide}, 0x000000);
    }
  }
}

// The inverse of DrawIconStrip's layout. Slot i - 1 covers x from 72 * i - 64 to 72 * i - 1: slot
// 0 is 8 to 71 and slot 1 is 80 to 143. The 8 pixels between them give -1, as does any y outside
// 488 to 551.
int CEditor::StripSlot(int x, int y) const {
  if (y < kStripY || y > kStripY + 63 || x < 8) return -1;
  for (int i = 1; i <= kStripSlots; ++i) {
    const int d = x - 72 * i;
    if (d >= -64 && d <= -1) return i - 1;
  }
  return -1;
}

int CEditor::ButtonAt(int x, int y) const {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int bx = kButtonsX + 34 * c, by = kButtonsY + 34 * r;
      // Right and bottom edges are excluded, so a point in the gap between buttons belongs to
      // none. Row 1, column 1 gives 3, which ButtonKey turns into kVkNext.
      if (x >= bx && x < bx + lists::kButtonSide && y >= by && y < by + lists::kButtonSide) return c + 2 * r;
    }
  }
  return -1;
}

// The -1 that ButtonAt gives for no button becomes 0, which is none of the keys OnKey handles.
int CEditor::ButtonKey(int button) { return button >= 0 && button < 6 ? kButtonKeys[button] : 0; }

namespace {

plat::LResult AboutProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  // The control's id is in the low word of wParam; the rest is masked off before comparing.
  // Returning 1 tells the dialog the message was handled, 0 leaves it to the default.
  if (message == plat::kMsgCommand && (plat::LowWord(static_cast<plat::LParam>(wParam)) == kIdAboutClose ||
                                       plat::LowWord(static_cast<plat::LParam>(wParam)) == kIdCancel)) {
    plat::EndDialog(dialog, 1);
    return 1;
  }
  return 0;
}

}  // namespace

void CEditor::About() {
  plat::DialogBox(AboutTemplate(), window_, AboutProc);
  // The dialog has covered part of the window, so all of it is drawn again once the dialog is
  // closed.
  FullRedraw();
}

}  // namespace tavlina
