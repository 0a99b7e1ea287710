// The game's entry: start-up in order, the main window and the main loop.
#include "shell/winmain.h"

#include <algorithm>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/heap_check.h"
#include "core/message_box.h"
#include "net/direct_play.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/threads.h"
#include "render/direct_draw_display.h"
#include "render/light_blend.h"
#include "render/screen_size.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/loading.h"
#include "shell/loading_screen.h"
#include "shell/options.h"
#include "shell/profiling.h"
#include "shell/window_procs.h"

namespace {

void StartUpHeapCheck() {
  RecordCall("HeapCheck");
  HeapCheck(0);
}

}  // namespace

void StartGame(plat::ShowMode show) {
  gScreenWidth = 640;
  gScreenHeight = 480;
  // The development folder; when it cannot be entered the game stays where it was started.
  if (std::optional<std::string> folder = plat::GetSetting("RYN_DIR")) plat::SetCurrentFolder(*folder);
  // Whole-file writes that a crash cut short left their temporary files behind.
  for (const std::string& name : plat::RemoveAbandonedWrites("."))
    DebugLog("Removed %s, left by a write that never ended", name.c_str());
  gMmxFlag = DetectMmx();
  StartUpHeapCheck();
  RecordCall("NoticeBox(%s)", kVersionNotice);
  NoticeBox("%s", kVersionNotice);
  InitProfiling();
  SetupOptionsAndDisplay(nullptr);
  StartLoadingScreen(new plat::Event(plat::Event::Kind::AutoReset, false));
  ResumeLoadingScreen();
  LoadGameData1();
  LoadGameData2();
  RecordCall("ShowWindow");
  plat::ShowWindow(gMainWindow.load(), show);
  plat::UpdateWindow(gMainWindow.load());
  if (gDirectPlay && gDirectPlay->multiplayer)
    StartMultiPlayer();
  else
    StartSinglePlayer();
  StartUpHeapCheck();
  EndLoadingScreen();
}

int MainLoop() {
  RecordCall("MainLoop");
  int exitCode = 0;
  plat::Message message;
  while (!gQuit) {
    // The main thread rests until the display took the last frame (or the cap lets the next
    // one come), but never past the next logic tick.
    if (gDisplay) gDisplay->PaceFrames(NextTickDue());
    ProfileStart(kSlotMainLoop);
    bool quitTaken = false;
    while (plat::PeekMessage(&message, nullptr, false)) {
      if (!plat::GetMessage(&message)) {
        exitCode = static_cast<int>(message.wParam);
        quitTaken = true;
        break;
      }
      plat::TranslateMessage(message);
      plat::DispatchMessage(message);
    }
    if (gQuit || quitTaken) break;
    RunFrame();
    ++gFrameCount;
    ProfileEnd(kSlotMainLoop);
  }
  return exitCode;
}

int WinMain(plat::ShowMode show) {
  StartGame(show);
  return MainLoop();
}

plat::Size OpeningClientSize(plat::Size workArea, int width, int playHeight) {
  constexpr int kScreenWidth = 640, kScreenHeight = 480;
  int scale = std::max(1, std::min(workArea.width / kScreenWidth, workArea.height / kScreenHeight));
  return {width * scale, playHeight * scale};
}

bool CreateMainWindow(int windowed) {
  plat::RegisterWindowClass({kMainWindowClass, MainWndProc, plat::kClassRedrawOnResize, plat::Background::None, ""});
  uint32_t style = plat::kStyleScaled | (windowed ? plat::kStyleOverlapped | plat::kStyleResizable
                                                  : plat::kStylePopup | plat::kStyleTopmost);
  plat::Window window =
      plat::CreateWindow(kMainWindowClass, kMainWindowClass, style, 0, 0, gScreenWidth, gScreenHeight);
  gMainWindow = window;
  // A windowed game window is a visible window from the start, as large as the desktop allows
  // in whole steps (the picture is scaled into it).
  if (window && windowed) {
    plat::Size opening = OpeningClientSize(plat::WorkAreaSize(), gScreenWidth, gScreenHeight);
    plat::SetWindowRealSize(window, opening.width, opening.height);
    plat::ShowWindow(window, plat::ShowMode::Normal);
  }
  return window != nullptr;
}

void AttachMainWindow(plat::Window window) { gMainWindow = window; }
