// The loading screen and its thread.
#include "shell/loading_screen.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "platform/display.h"
#include "platform/dialogs/font.h"
#include "render/direct_draw_display.h"
#include "render/screen_size.h"

namespace {

constexpr int kCornerPictures = 10;
constexpr int kCornerSize = 128;

// Guards the status line and the drawing.
plat::RecursiveLock gLock;
char gStatus[256] = "";
plat::Event* gEvent = nullptr;
plat::Thread* gThread = nullptr;  // kept until the process ends
bool gRunning = false;
int gRedraws = 0;
int gPicture = 0;
std::unique_ptr<plat::Surface> gBackground;
std::unique_ptr<plat::Surface> gCorner[kCornerPictures];
// A redraw is composed here and shown with one blit, so the display never takes half of it.
std::unique_ptr<plat::Surface> gComposed;

void CopyStatus(const char* text) { std::snprintf(gStatus, sizeof gStatus, "%s", text ? text : ""); }

// False when the surface cannot be drawn on.
bool DrawStatusLine(plat::Surface& surface, int height) {
  plat::LockedSurface locked;
  if (surface.Lock(&locked, true) != plat::DisplayResult::Ok) return false;
  plat::PixelBuffer buffer{locked.pixels, locked.width, locked.height, locked.pitch,
                           plat::BufferFormatOf(surface.Format())};
  plat::DrawText(buffer, {0, 0, locked.width, locked.height}, 0, height - 100, gStatus, 0xFFFFFFFFu,
                 0xFF0000FFu);
  surface.Unlock();
  return true;
}

// The primary's rows below the play area, which the game's frames never cover, go black so
// that they do not keep the loading picture (full screen with a panel).
void ClearBelowPlayArea() {
  plat::Surface* primary = gDisplay ? gDisplay->GetPrimary() : nullptr;
  if (!primary || primary->Height() <= gScreenHeight) return;
  plat::Rect rows{0, gScreenHeight, primary->Width(), primary->Height()};
  primary->Fill(&rows, 0);
}

// A picture of the loading screen; the screen goes without one that cannot be loaded, and
// the debug log says so (the BMP reader has said why).
std::unique_ptr<plat::Surface> LoadPicture(plat::Display* display, const char* name, int width,
                                           int height) {
  std::unique_ptr<plat::Surface> picture = LoadBitmapToSurface(display, name, width, height);
  if (display && !picture) DebugLog("Loading screen: %s not shown", name);
  return picture;
}

// The thread waits on its own event, which stays alive until the thread has been joined; each
// redraw holds the lock.
void ThreadBody(plat::Event* event) {
  while (event->Wait()) RedrawLoadingScreen();
}

}  // namespace

void SetLoadingStatus(const char* text) {
  RecordCall("SetLoadingStatus(%s)", text);
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  CopyStatus(text);
  if (gEvent) gEvent->Set();
}

void StartLoadingScreen(plat::Event* event) {
  RecordCall("StartLoadingScreen");
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  gEvent = event;
  CopyStatus("RYN game activated");
  plat::Display* display = gDisplay ? gDisplay->GetDirectDraw() : nullptr;
  plat::Surface* primary = gDisplay ? gDisplay->GetPrimary() : nullptr;
  if (display && primary)
    display->CreateSurface(primary->Width(), primary->Height(), plat::SurfaceKind::Offscreen, &gComposed);
  gBackground = LoadPicture(display, "tscherm.bmp", gScreenWidth, gScreenHeight);
  for (int i = 0; i < kCornerPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "setup\\%d.bmp", i);
    gCorner[i] = LoadPicture(display, name, kCornerSize, kCornerSize);
  }
  if (!event) return;
  if (!gThread) gThread = new plat::Thread;
  gThread->Start([event] { ThreadBody(event); }, true);
  gThread->SetPriority(plat::ThreadPriority::Normal);
  gRunning = true;
}

void ResumeLoadingScreen() {
  if (gThread && gThread->Started()) gThread->Resume();
}

void EndLoadingScreen() {
  RecordCall("EndLoadingScreen");
  plat::Event* event;
  {
    std::lock_guard<plat::RecursiveLock> guard(gLock);
    gRunning = false;
    event = gEvent;
    gEvent = nullptr;
  }
  if (event) event->Stop();
  if (gThread && gThread->Started()) {
    gThread->Resume();
    gThread->Join();
  }
  delete event;
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  gBackground.reset();
  for (auto& picture : gCorner) picture.reset();
  gComposed.reset();
  ClearBelowPlayArea();
}

void RedrawLoadingScreen() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  ++gRedraws;
  plat::Surface* primary = gDisplay ? gDisplay->GetPrimary() : nullptr;
  if (!primary) return;
  plat::Surface& target = gComposed ? *gComposed : *primary;
  if (gBackground) target.Blt(nullptr, *gBackground, nullptr, plat::kBltAsync);
  if (gRedraws % 7 == 0) ++gPicture;
  int width = gScreenWidth, height = gScreenHeight;
  plat::Rect corner{width - 160, height - 160, width - 32, height - 32};
  if (gCorner[gPicture % kCornerPictures])
    target.Blt(&corner, *gCorner[gPicture % kCornerPictures], nullptr, plat::kBltAsync);
  if (DrawStatusLine(target, height) && &target != primary)
    primary->Blt(nullptr, target, nullptr, plat::kBltAsync);
}

bool LoadingScreenRunning() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  return gRunning;
}

std::string LoadingStatus() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  return gStatus;
}

int LoadingRedrawCount() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  return gRedraws;
}

int LoadingPictureIndex() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  return gPicture % kCornerPictures;
}

void ResetLoadingScreenForTest() {
  std::lock_guard<plat::RecursiveLock> guard(gLock);
  gRedraws = 0;
  gPicture = 0;
  gStatus[0] = '\0';
}
