// A small program for the checks under Xvfb: the OPTIONS dialog before any window exists, a
// notice box, a Yes/No box from a second thread over a full-screen main window that keeps
// presenting frames, and the DEBUG dialog over it. For each it writes to a report where its controls are on the screen and
// which colours it drew where, then the answers it got.
//   plat_dialog_demo REPORT
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/debug_dialog.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "platform/dialogs/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/messages.h"
#include "platform/dialogs/msgbox.h"
#include "platform/window.h"
#include "resources/dialog_templates.h"
#include "tests/support/report_file.h"

namespace {

using namespace plat;
using testsupport::gReport;
using testsupport::Report;

void Probe(const char* name, Point at, uint32_t color) {
  Report("probe %s %d %d %u %u %u", name, at.x, at.y, color >> 16, (color >> 8) & 255, color & 255);
}

// Once a dialog or box is up: where its controls are on the screen, and two colours of its
// frame. The first window shown is named by the caller's step.
std::atomic<const char*> gStep{""};
const int kIds[] = {1, 101, 102, 103, 104, 105, 106, kBoxYes, kBoxNo};

void ReportShown(Window dialog) {
  const char* name = gStep.load();
  Point origin = ClientOrigin(dialog);
  Size size = ClientSize(dialog);
  for (int id : kIds) {
    Rect r = headless::DialogItemRect(dialog, id);
    if (!r.Empty()) Report("at %s %d %d %d", name, id, origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2);
  }
  Probe(name, {origin.x + size.width / 2, origin.y + 4}, colors::kCaption);
  Probe(name, {origin.x + 3, origin.y + size.height - 3}, colors::kFace);
  Report("show %s", name);
}

// The options as the start-up reads them: lights and 565 set.
int gOptions[7] = {0, 1, 0, 1, 0, 0, 0};

LResult OptionsProc(Window dialog, uint32_t message, WParam wParam, LParam) {
  if (message == kMsgInitDialog) {
    for (int id = 101; id <= 106; ++id) CheckItem(dialog, id, gOptions[id - 100] != 0);
    return 1;
  }
  if (message == kMsgCommand && wParam == 1) {
    for (int id = 101; id <= 106; ++id) gOptions[id - 100] = IsItemChecked(dialog, id) ? 1 : 0;
    EndDialog(dialog, 1);
    return 1;
  }
  return 0;
}

// The game's kind of window, full screen, showing squares of two blues.
struct Game {
  Window window = nullptr;
  std::unique_ptr<Display> display;
  std::unique_ptr<Surface> primary, back;

  bool Open() {
    RegisterWindowClass({"Dialog demo", DefaultWindowProc, 0, Background::None, ""});
    window = CreateWindow("Dialog demo", "Dialog demo", kStyleScaled | kStylePopup | kStyleTopmost, 0, 0, 640, 480);
    if (!window || Display::Create(PixelFormat::Rgb565, &display) != DisplayResult::Ok) return false;
    if (display->SetCooperativeLevel(window, true) != DisplayResult::Ok ||
        display->SetDisplayMode(640, 480, 16) != DisplayResult::Ok ||
        display->CreatePrimary(0, &primary) != DisplayResult::Ok ||
        display->CreateSurface(640, 480, SurfaceKind::SystemMemory, &back) != DisplayResult::Ok)
      return false;
    for (int y = 0; y < 480; y += 40)
      for (int x = 0; x < 640; x += 40) {
        Rect square{x, y, x + 40, y + 40};
        back->Fill(&square, (x / 40 + y / 40) % 2 ? PackPixel(PixelFormat::Rgb565, 32, 48, 80)
                                                  : PackPixel(PixelFormat::Rgb565, 64, 80, 112));
      }
    ShowWindow(window, ShowMode::Normal);
    Present();
    return true;
  }
  void Present() { primary->Blt(nullptr, *back, nullptr, kBltWait); }
};

void Pump() {
  Message message;
  while (PeekMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plat_dialog_demo REPORT\n");
    return 2;
  }
  gReport = std::fopen(argv[1], "w");
  if (!gReport) return 2;
  headless::OnDialogShown(ReportShown);

  // Before any window exists.
  gStep = "options";
  LResult result = DialogBox(*FindDialogTemplate("OPTIONS"), nullptr, OptionsProc);
  Report("options 101=%d 102=%d 103=%d 104=%d 105=%d 106=%d result=%d", gOptions[1], gOptions[2], gOptions[3],
         gOptions[4], gOptions[5], gOptions[6], static_cast<int>(result));

  gStep = "notice";
  int answer = ShowMessageBox(nullptr,
                              "The graphic data does not match your pixelformat. Please wait while the data is updated",
                              "Message from 'Ostravel'");
  Report("notice %d", answer);

  // A full-screen main window that goes on presenting while a box from another thread is up
  // over it.
  Game game;
  if (!game.Open()) {
    Report("failed full screen");
    return 1;
  }
  Window main = game.window;
  gMainWindow = main;
  std::atomic<bool> done{false};
  gStep = "question";
  std::thread other([&] {
    int yesNo = ShowMessageBox(main, "Animation has unsaved changes, proceed ?", "", BoxButtons::YesNo);
    Report("question %d", yesNo);
    done = true;
  });
  while (!done.load()) {
    Pump();
    game.Present();
    SleepMs(20);
  }
  other.join();

  // The DEBUG dialog over the main window, with more lines than it shows.
  for (int i = 1; i <= 30; ++i) DebugLog("Loading step %d done", i);
  gStep = "debug";
  ShowDebugDialog();
  Report("debug kept %zu", DebugLogLines().size());

  gMainWindow = nullptr;
  game.display.reset();
  DestroyWindow(main);
  Report("end");
  std::fclose(gReport);
  return 0;
}
