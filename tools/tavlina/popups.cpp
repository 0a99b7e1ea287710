// The first editor's popups: their windows and loops, the viewer, the bounding-box editor and
// the animation window.
#include "tools/tavlina/popups.h"

#include <algorithm>
#include <cstdio>

#include "core/little_endian.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/draw/draw_context.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/window.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"

namespace tavlina {
namespace {

// The shortest time a waiting Pass of the animation window takes.
constexpr uint32_t kPassMs = 10;
// Milliseconds between two animation steps, indexed by speed_ in the order of the menu commands
// 138 to 141: command 139 is entry 1, 250 ms.
constexpr uint32_t kStepDelays[4] = {1000, 250, 50, 10};

// Formats up to five whole numbers; printf ignores those the format does not use. Text past 159
// characters is cut off.
std::string Text(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c, d, e);
  return text;
}

}  // namespace

// --- the editor's side

bool CEditor::PictureOf(int list, int i, plat::PixelMap16& map) {
  // The map is emptied first, and false means only that the data file could not be opened. A bad
  // number, an unusable list or a side out of range gives true with an empty map, so callers have
  // to test Empty() as well.
  map = plat::PixelMap16();
  lists::TPictureIndex record;
  std::string data;
  if (list == list_.number) {
    if (!list_.usable || i < 0 || i >= list_.count) return true;
    // The current list is taken from memory, so changes not yet saved are seen; any other list is
    // read from its index file.
    record = list_.records[i];
    data = list_.names.data;
  } else {
    if (list < 0 || list >= static_cast<int>(table_.lists.size())) return true;
    const lists::TPictureListNames& names = table_.lists[list];
    if (!UnusableName(names).empty() || i < 0) return true;
    FILE* index = plat::OpenFile(names.index, "rb");
    uint8_t bytes[lists::kIndexRecordBytes];
    // The number has no upper check here: past the end of the index file the read comes up short
    // and the map stays empty.
    bool read = index && std::fseek(index, static_cast<long>(i) * lists::kIndexRecordBytes, SEEK_SET) == 0 &&
                std::fread(bytes, 1, sizeof bytes, index) == sizeof bytes;
    if (index) std::fclose(index);
    if (!read) return true;
    lists::DecodePictureIndex(bytes, record);
    data = names.data;
  }
  // The sides come from a file, so they are checked before they set the size of the buffer and the
  // map.
  if (record.xSize < 1 || record.ySize < 1 || record.xSize > lists::kMaxPictureSide ||
      record.ySize > lists::kMaxPictureSide) {
    return true;
  }
  FILE* file = plat::OpenFile(data, "rb");
  if (!file) return false;
  const int bytesPerPixel = record.isComposite == lists::kKind32 ? 4 : 2;
  std::vector<uint8_t> bytes(static_cast<size_t>(record.xSize) * record.ySize * bytesPerPixel, 0);
  if (std::fseek(file, record.offset, SEEK_SET) == 0) {
    size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    (void)read;  // what the file does not hold stays 0
  }
  std::fclose(file);
  map.Create(record.xSize, record.ySize);
  for (int y = 0; y < record.ySize; ++y) {
    uint16_t* row = map.Row(y);
    for (int x = 0; x < record.xSize; ++x) {
      const uint8_t* p = bytes.data() + (static_cast<size_t>(y) * record.xSize + x) * bytesPerPixel;
      // Four-byte pixels are reduced to 565 and their fourth byte is not used. In a picture 10
      // wide, pixel x = 2 of row 1 starts at byte (10 + 2) * 4 = 48.
      row[x] = bytesPerPixel == 2 ? LoadLe16(p) : lists::Pack565(p[2], p[1], p[0]);
    }
  }
  return true;
}

void CEditor::OpenViewer(int n) {
  // The popup lives on the stack for the time of its modal loop; its destructor closes the window
  // and removes the window class, so the next one can register it again.
  CViewer viewer(*this, n);
  if (viewer.Open()) viewer.RunModal();
}

void CEditor::OpenBoundingBox(int n) {
  CBoundingBox box(*this, n);
  if (box.Open()) box.RunModal();
}

void CEditor::OpenAnimationWindow() {
  CAnimationWindow animation(*this);
  if (!animation.Open()) return;
  // This window runs its own loop in place of RunModal, since frames have to advance even when no
  // message arrives. The editor is disabled meanwhile and gets the keyboard back at the end.
  plat::EnableWindow(window_, false);
  while (animation.Pass(true)) {
  }
  plat::EnableWindow(window_, true);
  plat::GiveKeyboard(window_);
}

// --- popups

CPopup::~CPopup() {
  // The window goes before its class, which must have no windows left when it is unregistered.
  Close();
  plat::UnregisterWindowClass(class_);
}

// May be called more than once: from a key or mouse handler, after the modal loop and from the
// destructor. The IsWindow test skips a window that is already gone.
void CPopup::Close() {
  if (window_ && plat::IsWindow(window_)) plat::DestroyWindow(window_);
  window_ = nullptr;
}

// Centres on the point (400, 290) and never goes left of or above 0: a window of 400 by 300 lands
// at (200, 140), one 1000 wide at x = 0.
plat::Point CPopup::Centred(int width, int height) {
  return {std::max(0, 400 - width / 2), std::max(0, 290 - height / 2)};
}

// class_ serves both as class name and as title. 'this' travels as the creation parameter, from
// which Proc gets its popup. On failure a box is shown and false returned, and the caller must not
// start the loop.
bool CPopup::Create(int x, int y, int width, int height, plat::Background background, const char* menu,
                    const char* registerFailure, const char* createFailure) {
  if (!plat::RegisterWindowClass({class_, Proc, plat::kClassRedrawOnResize, background, menu ? menu : ""})) {
    editor_.Box(registerFailure, "Error");
    return false;
  }
  window_ = plat::CreateWindow(class_, class_, plat::kStyleDialogFrame, x, y, width, height, editor_.window_, this);
  if (!window_) {
    editor_.Box(createFailure, "Error");
    return false;
  }
  plat::ShowWindow(window_, plat::ShowMode::Normal);
  return true;
}

plat::LResult CPopup::Proc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kMsgCreate) {
    // From here on each message can find its popup. Messages that come before this one find none
    // and get the default handling.
    plat::SetWindowData(window, reinterpret_cast<void*>(lParam));
    return 0;
  }
  auto* popup = static_cast<CPopup*>(plat::WindowData(window));
  if (!popup) return plat::DefaultWindowProc(window, message, wParam, lParam);
  if (message == plat::kMsgDestroy) {
    // Also reached when the window is destroyed by other means than Close, so window_ never keeps
    // the handle of a dead window.
    popup->window_ = nullptr;
    return 0;
  }
  return popup->Procedure(message, wParam, lParam);
}

void CPopup::RunModal() {
  plat::EnableWindow(editor_.window_, false);
  plat::Message message;
  while (IsOpen()) {
    if (!plat::GetMessage(&message)) {
      // A quit message taken by this inner loop is posted again, so that the editor's own loop
      // gets to see it too.
      plat::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
  Close();
  plat::EnableWindow(editor_.window_, true);
  plat::GiveKeyboard(editor_.window_);
}

// --- the viewer

CViewer::CViewer(CEditor& editor, int picture) : CPopup(editor, "Viewer"), index_(picture) {}

bool CViewer::Open() {
  if (!editor_.PictureOf(editor_.list_.number, index_, picture_)) {
    editor_.Fatal("Error opening datafile in popupwindow", "Error");
  }
  // Unlike the bounding box, the viewer treats a picture it cannot show as a fatal error.
  if (picture_.Empty()) editor_.Fatal("Cannot allocate primary 565 bitmap", "Error");
  // The width is rounded up to an even number: 101 becomes 102.
  const int width = (picture_.Width() + 1) / 2 * 2, height = picture_.Height() + 20;
  plat::Point at = Centred(width, height);
  return Create(at.x, at.y, width, height, plat::Background::Black, nullptr, "Cannot register class in view window",
                "Cannot create view window");
}

plat::LResult CViewer::Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kMsgPaint: {
      plat::PaintInfo info;
      plat::BeginPaint(window_, &info);
      plat::DrawContext dc(window_);
      dc.Fill({0, 0, plat::ClientSize(window_).width, plat::ClientSize(window_).height}, 0x000000);
      dc.Blit(0, 0, picture_.Width(), picture_.Height(), picture_, 0, 0);
      plat::EndPaint(window_, info);
      return 0;
    }
    case plat::kMsgKeyUp:
    case plat::kMsgLButtonDown:
    case plat::kMsgRButtonDown:
      // Close destroys the window, so Proc is entered again with the destroy message before this
      // returns; window_ must not be used after it.
      Close();
      return 0;
    default:
      return plat::DefaultWindowProc(window_, message, wParam, lParam);
  }
}

// --- the bounding box

CBoundingBox::CBoundingBox(CEditor& editor, int picture) : CPopup(editor, "Bounding Box"), index_(picture) {}

// A reference into the editor's own list, valid because Open refuses a picture number outside it.
// The list must not be reloaded or resized while the popup is open.
const lists::TCube& CBoundingBox::Cube() const { return editor_.list_.cubes[index_]; }

bool CBoundingBox::Open() {
  if (!editor_.PictureOf(editor_.list_.number, index_, picture_)) {
    editor_.Fatal("Error opening datafile in popupwindow", "Error");
  }
  if (picture_.Empty()) return false;
  // The picture is drawn at (100, 100), which leaves 100 on each side and above, and 120 below it
  // for the two lines of text.
  const int width = (picture_.Width() + 1) / 2 * 2 + 200, height = picture_.Height() + 220;
  plat::Point at = Centred(width, height);
  return Create(at.x, at.y, width, height, plat::Background::Black, nullptr, "Cannot register class in cube window",
                "Cannot create cube window");
}

void CBoundingBox::Key(int vk, bool shift, bool control) {
  // Changes go straight into the list's record, with no copy to cancel: Escape closes the window
  // but keeps them, and the next SaveListState of an editable list writes them.
  lists::TCube& cube = editor_.list_.cubes[index_];
  const int step = control ? 10 : 1;
  switch (vk) {
    case plat::kVkLeft: (shift ? cube.lowerLeftX : cube.width) -= step; break;
    case plat::kVkRight: (shift ? cube.lowerLeftX : cube.width) += step; break;
    // Screen y grows downwards, so Up adds to the height but takes from lowerLeftY when Shift
    // moves the box.
    case plat::kVkUp:
      if (shift) {
        cube.lowerLeftY -= step;
      } else {
        cube.height += step;
      }
      break;
    case plat::kVkDown:
      if (shift) {
        cube.lowerLeftY += step;
      } else {
        cube.height -= step;
      }
      break;
    case plat::kVkAdd: cube.depth += step; break;
    case plat::kVkSubtract: cube.depth -= step; break;
    // Returns without drawing, since the window is gone.
    case plat::kVkEscape: Close(); return;
    default: return;
  }
  Draw();
}

void CBoundingBox::Draw() {
  if (!window_) return;
  plat::DrawContext dc(window_);
  const plat::Size size = plat::ClientSize(window_);
  // Drawn from scratch each time, so the lines of the former box do not stay behind.
  dc.Fill({0, 0, size.width, size.height}, 0x000000);
  dc.Blit(100, 100, picture_.Width(), picture_.Height(), picture_, 0, 0);
  const lists::TCube& c = Cube();
  // The cube is measured from the picture's top left corner. With lower left (10, 60), width 30
  // and height 40, the front runs from (110, 120) to (140, 160).
  const int x0 = 100 + c.lowerLeftX, y0 = 100 + c.lowerLeftY;
  const plat::Point front[4] = {{x0, y0 - c.height}, {x0 + c.width, y0 - c.height}, {x0 + c.width, y0}, {x0, y0}};
  plat::Point back[4];
  // Depth is shown as a slant up and to the right: a depth of 5 moves the corner (110, 120) to
  // (115, 115).
  for (int k = 0; k < 4; ++k) back[k] = {front[k].x + c.depth, front[k].y - c.depth};
  dc.SetPen(plat::ColorFromBgr(editor_.frameColour_));
  dc.Outline(front, 4);
  dc.Outline(back, 4);
  for (int k = 0; k < 4; ++k) {
    dc.MoveTo(front[k].x, front[k].y);
    dc.LineTo(back[k].x, back[k].y);
  }
  dc.Text(4, picture_.Height() + 176, Text("Lower left at (%d, %d)", c.lowerLeftX, c.lowerLeftY));
  dc.Text(4, picture_.Height() + 194, Text("Width %d, Height %d, Depth %d", c.width, c.height, c.depth));
}

plat::LResult CBoundingBox::Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kMsgPaint: {
      plat::PaintInfo info;
      plat::BeginPaint(window_, &info);
      Draw();
      plat::EndPaint(window_, info);
      return 0;
    }
    case plat::kMsgKeyUp:
      Key(static_cast<int>(wParam), plat::ShiftHeld(), plat::ControlHeld());
      return 0;
    default:
      return plat::DefaultWindowProc(window_, message, wParam, lParam);
  }
}

// --- the animation window

CAnimationWindow::CAnimationWindow(CEditor& editor) : CPopup(editor, "Animation Editor") {}

bool CAnimationWindow::Open() {
  const TAnimation& animation = editor_.animation_;
  if (animation.Count() == 0) return false;
  // frames_ runs parallel to the animation's frames and is filled once, so the animation must keep
  // its number of frames while this window is open.
  frames_.resize(animation.frames.size());
  plat::PixelMap16 picture;
  for (size_t k = 0; k < animation.frames.size(); ++k) {
    const lists::TFrame& f = animation.frames[k];
    // A skipped frame keeps an empty map but also its index; DrawFrame then shows only the
    // background for it.
    if (f.xSz < 1 || f.ySz < 1 || f.xSz > lists::kMaxPictureSide || f.ySz > lists::kMaxPictureSide) continue;
    if (!editor_.PictureOf(animation.list, f.index, picture)) {
      editor_.Fatal("Error opening datafile in animationwindow", "Error");
    }
    if (!frames_[k].Create(f.xSz, f.ySz)) editor_.Fatal("Cannot allocate animation bitmap", "Error");
    plat::DrawContext(frames_[k]).Blit(0, 0, f.xSz, f.ySz, picture, 0, 0);
  }
  if (!back_.Create(kViewWidth, kViewHeight)) editor_.Fatal("Cannot allocate double buffer bitmap", "Error");
  // Counted from now, so the first frame appears after one full delay.
  lastStep_ = plat::TimeMs();
  return Create(80, 40, kViewWidth, kViewHeight, plat::Background::Black, "MENU_2",
                "Cannot register class in animation edit window", "Cannot create animation window");
}

// One turn of the window's loop: handle the waiting messages, advance and draw, then sleep for
// what is left of the 10 ms. A pass that took 3 ms waits at most 7. With 'wait' false the pace is
// left to the caller. False means the window is closed.
bool CAnimationWindow::Pass(bool wait) {
  const uint32_t start = plat::TimeMs();
  plat::Message message;
  // IsOpen is asked before each message, because the one before may have closed the window.
  while (IsOpen() && plat::PeekMessage(&message, nullptr, true)) {
    if (message.message == plat::kMsgQuit) {
      plat::PostQuitMessage(static_cast<int>(message.wParam));
      Close();
      return false;
    }
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
  if (!IsOpen()) return false;
  Step();
  const uint32_t spent = plat::TimeMs() - start;
  if (wait && spent < kPassMs) plat::WaitMessage(kPassMs - spent);
  return IsOpen();
}

void CAnimationWindow::DrawFrame(int frame, bool flipped) {
  const lists::TFrame& f = editor_.animation_.frames[frame];
  plat::DrawContext dc(back_);
  dc.Fill({0, 0, kViewWidth, kViewHeight}, 0x000000);
  // A frame stands at its offset from origin_: with origin (200, 150) and offset (-10, 5) it is
  // drawn at (190, 155). 'flipped' picks the other pair of offsets; the picture itself is not
  // mirrored.
  const int x = origin_.x + (flipped ? f.fdx : f.dx), y = origin_.y + (flipped ? f.fdy : f.dy);
  const plat::PixelMap16& picture = frames_[frame];
  if (!picture.Empty()) dc.Blit(x, y, picture.Width(), picture.Height(), picture, 0, 0);
  shown_ = frame;
}

void CAnimationWindow::Step() {
  const int count = editor_.animation_.Count();
  const uint32_t now = plat::TimeMs();
  // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFFB to 5
  // gives 10.
  if (count > 0 && now - lastStep_ > kStepDelays[speed_]) {
    lastStep_ = now;
    const bool flipped = plat::IsKeyDown(plat::kVkShift);
    // Playing comes first: with both modes on, the animation runs on while Key and Mouse still
    // change the positioned frame.
    if (playing_) {
      playingFrame_ %= count;
      DrawFrame(playingFrame_, flipped);
      playingFrame_ = (playingFrame_ + 1) % count;
    } else if (positioning_) {
      positioningFrame_ %= count;
      // Bit 1 of blink_ changes every two steps, so frame 0 and the chosen frame take turns:
      // counts 4 and 5 show frame 0, 6 and 7 the chosen one, which lets the two be compared.
      DrawFrame((blink_ & 2) ? positioningFrame_ : 0, flipped);
      ++blink_;
    }
  }
  // Status and copy are done in every pass, not just when a frame is due, so the mouse position
  // stays current; back_ still holds the last frame drawn.
  DrawStatus();
  plat::DrawContext(window_).Blit(0, 0, kViewWidth, kViewHeight, back_, 0, 0);
}

void CAnimationWindow::DrawStatus() {
  status_.clear();
  // Key and Step bring positioningFrame_ back into range only when they run, so it is tested here
  // before use.
  if (positioning_ && positioningFrame_ < editor_.animation_.Count()) {
    const lists::TFrame& f = editor_.animation_.frames[positioningFrame_];
    status_.push_back(Text("Positioning frame %d, dx = %d, dy = %d, dxFlip = %d, dyFlip = %d", positioningFrame_, f.dx,
                           f.dy, f.fdx, f.fdy));
    status_.push_back("Arrows to move, +/- next/prev. frame");
  } else if (playing_) {
    status_.push_back("Playing (esc to stop)");
  }
  plat::DrawContext dc(back_);
  // The panel has room for three lines of 16. The first two depend on the mode; the third, at y =
  // 32, is added after the loop so that the coordinates keep their place even with no lines above.
  dc.Fill({0, 0, 320, 48}, 0xFFFFFF);
  for (size_t k = 0; k < status_.size(); ++k) dc.Text(0, static_cast<int>(16 * k), status_[k]);
  status_.push_back(Text("Abs (%d, %d), Dx,Dy (%d, %d)", mouse_.x, mouse_.y, mouse_.x - origin_.x, mouse_.y - origin_.y));
  dc.Text(0, 32, status_.back());
}

void CAnimationWindow::Command(int id) {
  switch (id) {
    case kCmdGo:
      playing_ = true;
      positioning_ = false;
      break;
    case kCmdPositionStill:
      positioning_ = true;
      playing_ = false;
      break;
    case kCmdPositionPlaying: positioning_ = playing_ = true; break;
    case kCmdDone: Close(); break;
    default:
      // Commands 138 to 141 become 0 to 3, which keeps speed_ within kStepDelays.
      if (id >= kCmdVerySlow && id <= kCmdStepFast) speed_ = id - kCmdVerySlow;
      break;
  }
}

void CAnimationWindow::Key(int vk, bool shift) {
  std::vector<lists::TFrame>& frames = editor_.animation_.frames;
  const int count = static_cast<int>(frames.size());
  if (vk == plat::kVkEscape) {
    // Escape stops both modes but leaves the window open; it takes the Done command to close it.
    playing_ = positioning_ = false;
    return;
  }
  // The test for no frames also keeps the remainders below from dividing by zero.
  if (!positioning_ || count == 0) return;
  positioningFrame_ %= count;
  lists::TFrame& f = frames[positioningFrame_];
  // References into the editor's animation, so the arrows change the real frame at once. Shift
  // selects the flipped offsets, the same pair Step shows while Shift is down.
  int32_t& x = shift ? f.fdx : f.dx;
  int32_t& y = shift ? f.fdy : f.dy;
  switch (vk) {
    case plat::kVkLeft: --x; break;
    case plat::kVkRight: ++x; break;
    case plat::kVkUp: --y; break;
    case plat::kVkDown: ++y; break;
    case plat::kVkAdd: positioningFrame_ = (positioningFrame_ + 1) % count; break;
    // 'count' is added first so the remainder cannot be negative: from frame 0 of 4 it goes to 3.
    case plat::kVkSubtract: positioningFrame_ = (positioningFrame_ + count - 1) % count; break;
    default: break;
  }
}

void CAnimationWindow::Mouse(uint32_t message, int x, int y, bool shift) {
  mouse_ = {x, y};
  if (message == plat::kMsgRButtonDown) {
    // The right button moves the point all offsets are measured from and changes no frame.
    origin_ = mouse_;
  } else if (message == plat::kMsgLButtonDown) {
    std::vector<lists::TFrame>& frames = editor_.animation_.frames;
    if (positioning_ && !frames.empty()) {
      // In positioning mode a left click places the frame: at (220, 140) with origin (200, 150)
      // the offset becomes (20, -10). When only playing, the click moves the origin instead.
      lists::TFrame& f = frames[positioningFrame_ % frames.size()];
      (shift ? f.fdx : f.dx) = x - origin_.x;
      (shift ? f.fdy : f.dy) = y - origin_.y;
    } else if (playing_) {
      origin_ = mouse_;
    }
  }
}

plat::LResult CAnimationWindow::Procedure(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kMsgCommand: Command(static_cast<int>(wParam)); return 0;
    case plat::kMsgKeyUp: Key(static_cast<int>(wParam), plat::ShiftHeld()); return 0;
    case plat::kMsgMouseMove:
    case plat::kMsgLButtonDown:
    case plat::kMsgRButtonDown:
      // The coordinates are taken as signed words, so a position left of or above the window comes
      // out negative and not as a large number.
      Mouse(message, plat::SignedLowWord(lParam), plat::SignedHighWord(lParam), (wParam & plat::kMkShift) != 0);
      return 0;
    default:
      return plat::DefaultWindowProc(window_, message, wParam, lParam);
  }
}

}  // namespace tavlina
