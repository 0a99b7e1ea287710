// A small program for the checks under Xvfb: a tool's kind of window, maximised, with a bar of
// three popups (one nested, radio and check marks, a greyed item), a stretched 565 picture, a
// clipped green outline and text; the file-open dialog over a folder; an owned titled popup
// that Escape closes. It writes to a report where things are on the screen, which colours it
// drew where, and what the user chose.
//   plat_tool_demo REPORT FOLDER
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/dialogs/canvas.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_map.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/pixels.h"
#include "platform/window.h"
#include "tests/support/report_file.h"

namespace {

using namespace plat;
using testsupport::gReport;
using testsupport::Report;

enum : int { kOpen = 101, kFirst = 102, kSecond = 103, kQuit = 104, kRed = 201, kGreen = 202, kBlue = 203,
             kGrid = 301, kZoom = 302, kPopup = 303 };

const Rect kView{20, 20, 340, 260};  // where the picture is stretched to; the outline keeps to it
std::string gFolder;
Window gMain = nullptr;
Window gPopup = nullptr;
PixelMap16 gPicture;

void Probe(const char* step, Point at, uint32_t color) {
  Report("probe %s %d %d %u %u %u", step, at.x, at.y, color >> 16, (color >> 8) & 255, color & 255);
}

// A screen point of a client point of the window.
Point OnScreen(Window w, Point client) {
  Point origin = ClientOrigin(w);
  return {origin.x + client.x, origin.y + client.y};
}

void ReportPoint(const char* name, Window w, Point client) {
  Point p = OnScreen(w, client);
  Report("at %s %d %d", name, p.x, p.y);
}

// A 16 x 12 picture of four coloured quarters with a white cross, bottom row first in memory.
void MakePicture() {
  gPicture.Create(16, 12, PixelMap16::Rows::BottomUp);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      uint16_t p = x < 8 ? (y < 6 ? PackPixel(PixelFormat::Rgb565, 200, 40, 40) : PackPixel(PixelFormat::Rgb565, 40, 40, 200))
                         : (y < 6 ? PackPixel(PixelFormat::Rgb565, 240, 200, 40) : PackPixel(PixelFormat::Rgb565, 40, 160, 40));
      if (x == 8 || y == 6) p = 0xFFFF;
      gPicture.Row(y)[x] = p;
    }
}

void DrawMain() {
  DrawContext dc(gMain);
  Size size = ClientSize(gMain);
  dc.Fill({0, 0, size.width, size.height}, 0xFFFFFF);
  dc.Stretch(kView, gPicture, {0, 0, 16, 12});
  // A selection outline running out of the view on two sides, clipped to it.
  dc.SetClip(kView);
  dc.SetPen(ColorFromBgr(0x00FF00));
  dc.Frame({200, 100, 400, 300});
  dc.ClearClip();
  dc.Text(20, 270, "Stretched 16 x 12 to 320 x 240");
  dc.SetTextOpaque(false);
  dc.SetTextColor(0xC00000);
  dc.Text(20, 288, "Transparent text");
}

LResult PopupProc(Window w, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMsgKeyUp && wParam == static_cast<WParam>(kVkEscape)) {
    DestroyWindow(w);
    return 0;
  }
  if (message == kMsgDestroy) {
    gPopup = nullptr;
    Report("popup closed");
    return 0;
  }
  return DefaultWindowProc(w, message, wParam, lParam);
}

void OpenPopup() {
  RegisterWindowClass({"View Window", PopupProc, 0, Background::Black, ""});
  gPopup = CreateWindow("View Window", "View Window", kStyleDialogFrame, 200, 150, 320, 200, gMain);
  if (!gPopup) return;
  ShowWindow(gPopup, ShowMode::Normal);
  DrawContext dc(gPopup);
  dc.Fill({0, 0, 320, 200}, 0x203040);
  dc.SetTextColor(0xFFFFFF);
  dc.SetTextBackground(0x203040);
  dc.Text(10, 10, "Escape closes this window");
  Probe("popup", OnScreen(gPopup, {200, 150}), 0x203040);
  ReportPoint("popup", gPopup, {160, 100});
  Report("show popup");
}

void ChooseTarga() {
  FileDialogOptions o;
  o.title = "Load Targa";
  o.filters = {{"Targa Files", "*.tga"}, {"All Files", "*.*"}};
  o.folder = gFolder;
  o.defaultExtension = "tga";
  o.mustExist = true;
  std::optional<std::string> chosen = ChooseFile(gMain, o);
  Report("chosen %s", chosen ? chosen->c_str() : "none");
}

LResult MainProc(Window w, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case kMsgPaint: {
      PaintInfo info;
      BeginPaint(w, &info);
      DrawMain();
      EndPaint(w, info);
      return 0;
    }
    case kMsgCommand:
      Report("command %d", static_cast<int>(wParam));
      if (wParam == kOpen) ChooseTarga();
      if (wParam == kPopup) OpenPopup();
      if (wParam >= kRed && wParam <= kBlue) CheckMenuRadio(WindowMenu(w), kRed, kBlue, static_cast<int>(wParam));
      if (wParam == kQuit) DestroyWindow(w);
      return 0;
    case kMsgDestroy:
      PostQuitMessage(0);
      return 0;
    default:
      return DefaultWindowProc(w, message, wParam, lParam);
  }
}

// Once the file dialog is up: where its name edit is, and two colours of it.
void ReportDialog(Window dialog) {
  if (!headless::DialogItemRect(dialog, kFileName).Empty()) {
    Rect edit = headless::DialogItemRect(dialog, kFileName);
    ReportPoint("name", dialog, {(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2});
    Probe("dialog", OnScreen(dialog, {ClientSize(dialog).width / 2, 4}), colors::kCaption);
    Probe("dialog", OnScreen(dialog, {edit.left + 3, edit.top + 3}), colors::kField);
    Report("show dialog");
  }
}

// What the main window drew at a client point away from its outline and texts.
uint32_t DrawnAt(Point p) {
  if (!kView.Contains(p)) return 0xFFFFFF;
  int x = (p.x - kView.left) * 16 / kView.Width(), y = (p.y - kView.top) * 12 / kView.Height();
  return ExpandPixel(PixelFormat::Rgb565, gPicture.At(x, y));
}

void ReportMain() {
  int bar = MenuBarHeight(gMain);
  Size size = ClientSize(gMain);
  Report("main %dx%d bar %d", size.width, size.height, bar);
  Rect open = headless::MenuItemRect(gMain, kOpen);
  ReportPoint("file", gMain, {open.left + 12, -bar / 2});
  ReportPoint("open", gMain, {(open.left + open.right) / 2, (open.top + open.bottom) / 2});
  // The picture's top-left quarter, the outline's left edge inside the view, the bar.
  Probe("main", OnScreen(gMain, {40, 40}), DrawnAt({40, 40}));
  Probe("main", OnScreen(gMain, {200, 180}), 0x00FF00);
  Probe("main", OnScreen(gMain, {0, -bar + 2}), colors::kFace);
  Probe("main", OnScreen(gMain, {600, 400}), 0xFFFFFF);
  // With the File popup open: its face beside the item texts.
  Probe("menu", OnScreen(gMain, {open.right - 6, open.top + 3}), colors::kFace);
  Probe("menu", OnScreen(gMain, {open.right + 30, 40}), DrawnAt({open.right + 30, 40}));
  // Popups opened by their letters: the first row highlighted.
  for (auto [step, id] : {std::pair{"pen", kRed}, std::pair{"view", kGrid}}) {
    Rect row = headless::MenuItemRect(gMain, id);
    Probe(step, OnScreen(gMain, {row.left + 3, row.top + 3}), colors::kSelection);
  }
  Report("show main");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: plat_tool_demo REPORT FOLDER\n");
    return 2;
  }
  gReport = std::fopen(argv[1], "w");
  if (!gReport) return 2;
  gFolder = argv[2];
  MakePicture();
  SetMenuTemplates({{"DEMO_MENU",
                     {MenuPopup("&File", {MenuCommand(kOpen, "&Open targa..."),
                                          MenuPopup("&Recent", {MenuCommand(kFirst, "&First"), MenuCommand(kSecond, "&Second")}),
                                          MenuSeparator(), MenuCommand(kQuit, "&Quit")}),
                      MenuPopup("&Pen", {MenuCommand(kRed, "&Red"), MenuCommand(kGreen, "&Green"), MenuCommand(kBlue, "&Blue")}),
                      MenuPopup("&View", {MenuCommand(kGrid, "&Grid"), MenuCommand(kZoom, "&Zoom"), MenuSeparator(),
                                          MenuCommand(kPopup, "&Popup window")})}}});
  headless::OnDialogShown(ReportDialog);
  RegisterWindowClass({"Tool demo", MainProc, kClassDoubleClicks | kClassRedrawOnResize, Background::White, "DEMO_MENU"});
  gMain = CreateWindow("Tool demo", "Tool demo", kStyleOverlapped, kDefault, kDefault, kDefault, kDefault);
  if (!gMain) {
    Report("failed window");
    return 1;
  }
  Menu bar = WindowMenu(gMain);
  CheckMenuRadio(bar, kRed, kBlue, kRed);
  CheckMenuItem(bar, kGrid, true);
  EnableMenuItem(bar, kZoom, false);
  ShowWindow(gMain, ShowMode::Maximized);
  UpdateWindow(gMain);
  bool reported = false;
  uint32_t shown = TimeMs();
  // The tools' loop: take a message when there is one, then the idle work.
  for (;;) {
    Message m;
    if (PeekMessage(&m)) {
      if (m.message == kMsgQuit) break;
      TranslateMessage(m);
      DispatchMessage(m);
      continue;
    }
    // Once the window has settled at its maximised size: where things are.
    if (!reported && TimeMs() - shown > 700) {
      DrawMain();
      ReportMain();
      reported = true;
    }
    WaitMessage(20);
  }
  Report("end");
  return 0;
}
