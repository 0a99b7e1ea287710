// A small program on the platform layer alone, for the checks under Xvfb: it opens the game's
// kind of window (windowed or full screen) in one pixel format, presents a known picture from a
// second thread (windowed, also a tool's kind of window drawn on its client surface), and
// writes to a report file what it drew where and what keys and clicks it got.
//   plat_window_demo 565|555 windowed|fullscreen REPORT
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/report_file.h"

namespace {

using namespace plat;
using testsupport::gReport;
using testsupport::Report;

constexpr int kWidth = 640;
constexpr int kPlayHeight = 400;
constexpr int kScreenHeight = 480;

PixelFormat gFormat = PixelFormat::Rgb565;
bool gFullScreen = false;
int gDestroys = 0;

struct Colour {
  int r, g, b;
};
// The four quarters of the play area.
const Colour kQuarters[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, 130, 132}};

uint16_t QuarterPixel(int x, int y) {
  const Colour& c = kQuarters[(y >= kPlayHeight / 2) * 2 + (x >= kWidth / 2)];
  return PackPixel(gFormat, c.r, c.g, c.b);
}

// Draws one frame into the back buffer: the quarters and a bar along the top that grows
// with the frame count.
void DrawFrame(Surface& back, int frame) {
  LockedSurface locked;
  while (back.Lock(&locked) == DisplayResult::StillDrawing) {
  }
  for (int y = 0; y < kPlayHeight; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch);
    for (int x = 0; x < kWidth; ++x) row[x] = y < 4 && x < frame % kWidth ? 0xFFFF : QuarterPixel(x, y);
  }
  back.Unlock();
}

// Where a client pixel's centre is on the screen.
Point ScreenPoint(Window window, Point client) {
  if (!gFullScreen) {
    Point origin = ClientOrigin(window);
    return {origin.x + client.x, origin.y + client.y};
  }
  Rect shown = FitPicture({kWidth, kScreenHeight}, DesktopSize());
  return {shown.left + static_cast<int>((client.x * 2 + 1) * int64_t{shown.Width()} / (kWidth * 2)),
          shown.top + static_cast<int>((client.y * 2 + 1) * int64_t{shown.Height()} / (kScreenHeight * 2))};
}

void ReportProbes(Window window) {
  const Point points[4] = {{160, 100}, {480, 100}, {160, 300}, {480, 300}};
  for (int i = 0; i < 4; ++i) {
    Point at = ScreenPoint(window, points[i]);
    uint32_t shown = ExpandPixel(gFormat, QuarterPixel(points[i].x, points[i].y));
    Report("probe %d %d %u %u %u", at.x, at.y, shown >> 16, (shown >> 8) & 255, shown & 255);
  }
  if (gFullScreen) {
    Point panel = ScreenPoint(window, {320, 440});  // below the play area: black
    Report("probe %d %d 0 0 0", panel.x, panel.y);
  }
  Point click = ScreenPoint(window, {200, 150});
  Report("click %d %d 200 150", click.x, click.y);
}

// A tool's kind of window beside the game's: white, with a yellow box drawn on its client
// surface, which the display shows as it is.
Window MakeToolWindow() {
  RegisterWindowClass({"Demo tool", DefaultWindowProc, 0, Background::White, ""});
  Window tool = CreateWindow("Demo tool", "Demo tool", kStyleDialogFrame, 780, 50, 200, 120);
  if (!tool) return nullptr;
  ShowWindow(tool, ShowMode::Normal);
  PaintInfo paint;
  InvalidateWindow(tool, true);
  PixelView surface = BeginPaint(tool, &paint);
  for (int y = 30; y < 90; ++y)
    for (int x = 50; x < 150; ++x) surface.pixels[y * surface.pitch + x] = Xrgb(255, 255, 0);
  EndPaint(tool, paint);
  return tool;
}

void ReportToolProbes(Window tool) {
  Point origin = ClientOrigin(tool);
  Report("probe %d %d 255 255 255", origin.x + 5, origin.y + 5);
  Report("probe %d %d 255 255 0", origin.x + 100, origin.y + 60);
}

// Waits without taking any message, as the game's join waits do, for space to be held and let go.
void WatchHeldSpace() {
  uint32_t start = TimeMs();
  while (!IsKeyDown(kVkSpace) && TimeMs() - start < 5000) SleepMs(5);
  Report("held-space %s", IsKeyDown(kVkSpace) ? "seen" : "missed");
  start = TimeMs();
  while (IsKeyDown(kVkSpace) && TimeMs() - start < 5000) SleepMs(5);
  Report("held-space %s", IsKeyDown(kVkSpace) ? "stuck" : "released");
}

LResult DemoProc(Window window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case kMsgKeyDown:
      Report("keydown %d repeat %d shift %d", static_cast<int>(wParam), IsAutoRepeat(message, lParam) ? 1 : 0,
             ShiftHeld() ? 1 : 0);
      if (wParam == 'H') WatchHeldSpace();
      if (wParam == kVkEscape) PostMessage(window, kMsgClose, 0, 0);
      return 0;
    case kMsgKeyUp:
      Report("keyup %d", static_cast<int>(wParam));
      return 0;
    case kMsgLButtonDown:
      Report("lbutton %d %d", SignedLowWord(lParam), SignedHighWord(lParam));
      return 0;
    case kMsgPaint: {
      PaintInfo paint;
      BeginPaint(window, &paint);
      EndPaint(window, paint);
      return 0;
    }
    case kMsgDestroy:
      Report("destroy %d", ++gDestroys);
      PostQuitMessage(0);
      return 0;
    default:
      return DefaultWindowProc(window, message, wParam, lParam);
  }
}

int Fail(const char* step, DisplayResult result) {
  Report("failed %s %d", step, static_cast<int>(result));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: plat_window_demo 565|555 windowed|fullscreen REPORT\n");
    return 2;
  }
  gFormat = std::strcmp(argv[1], "555") == 0 ? PixelFormat::Rgb555 : PixelFormat::Rgb565;
  gFullScreen = std::strcmp(argv[2], "fullscreen") == 0;
  gReport = std::fopen(argv[3], "w");
  if (!gReport) return 2;

  RegisterWindowClass({"Window demo", DemoProc, 0, Background::None, ""});
  uint32_t style = kStyleScaled | (gFullScreen ? kStylePopup | kStyleTopmost : kStyleOverlapped);
  Window window = CreateWindow("Window demo", "Window demo", style, gFullScreen ? 0 : 100,
                               gFullScreen ? 0 : 50, kWidth, kPlayHeight);
  if (!window) return Fail("window", DisplayResult::Failed);

  std::unique_ptr<Display> display;
  std::unique_ptr<Surface> primary, back;
  DisplayResult result = Display::Create(gFormat, &display);
  if (result != DisplayResult::Ok) return Fail("create", result);
  if ((result = display->SetCooperativeLevel(window, gFullScreen)) != DisplayResult::Ok)
    return Fail("cooperative level", result);
  if (gFullScreen && (result = display->SetDisplayMode(kWidth, kScreenHeight, 16)) != DisplayResult::Ok)
    return Fail("display mode", result);
  if ((result = display->CreatePrimary(0, &primary)) != DisplayResult::Ok) return Fail("primary", result);
  if (!gFullScreen && (result = display->CreateClipper(window)) != DisplayResult::Ok)
    return Fail("clipper", result);
  if ((result = display->CreateSurface(kWidth, kPlayHeight, SurfaceKind::SystemMemory, &back)) != DisplayResult::Ok)
    return Fail("back buffer", result);

  Window tool = gFullScreen ? nullptr : MakeToolWindow();
  ShowWindow(window, ShowMode::Normal);
  UpdateWindow(window);

  // Frames come from a thread of their own, as the loading screen's do.
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread presenter([&] {
    Rect play{0, 0, kWidth, kPlayHeight};
    while (!stop.load()) {
      DrawFrame(*back, frames.load());
      while (primary->Blt(&play, *back, nullptr, kBltAsync) == DisplayResult::StillDrawing) {
      }
      ++frames;
      SleepMs(10);
    }
  });

  SleepMs(500);  // the window is mapped and its first frames shown
  ReportProbes(window);
  if (tool) ReportToolProbes(tool);
  Report("ready");

  Message message;
  while (GetMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
  stop = true;
  presenter.join();
  Report("frames %d", frames.load());
  Report("end %d", static_cast<int>(message.wParam));
  std::fclose(gReport);
  return static_cast<int>(message.wParam);
}
