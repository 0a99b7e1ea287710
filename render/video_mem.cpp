// The back buffer over a display surface or plain memory.
#include "render/video_mem.h"

#include <cstddef>

#include "core/debug_log.h"
#include "platform/display.h"
#include "render/direct_draw_display.h"

// Counts nested locks around a surface, so the pointer and pitch taken by the outermost Lock serve
// nested users until the count returns to zero. The plain-memory variant sets both once in its
// constructor. PixelAddress checks no bounds, and over a surface it needs a held lock.
CVideoMem* gVideoMem = nullptr;
std::atomic<int> gVideoMemWaits{0};

CDirectXVideoMem::CDirectXVideoMem(int width, int height, int bytesPerPixel)
    : CVideoMem(width, height, bytesPerPixel) {
  plat::Display* display = gDisplay ? gDisplay->GetDirectDraw() : nullptr;
  if (display) display->CreateSurface(width, height, plat::SurfaceKind::SystemMemory, &surface_);
}

CDirectXVideoMem::~CDirectXVideoMem() {
  // Nested locks share one surface lock, so one Unlock balances any positive count.
  if (surface_ && lockCount_ > 0) surface_->Unlock();
}

namespace {

// A lock that found the surface still drawing: logged and counted.
void NoteWait() {
  DebugLog("I am waiting for vilmo");
  ++gVideoMemWaits;
}

}  // namespace

bool CDirectXVideoMem::Lock() {
  if (lockCount_ == 0) {
    plat::LockedSurface locked;
    if (!surface_ || LockWithRetry(*surface_, &locked, NoteWait) != plat::DisplayResult::Ok) {
      pixels_ = nullptr;
      pitch_ = 0;
      return false;
    }
    pixels_ = locked.pixels;
    pitch_ = locked.pitch;
  }
  // Reached only on success, so a failed Lock needs no Unlock.
  ++lockCount_;
  return true;
}

void CDirectXVideoMem::Unlock() {
  if (--lockCount_ > 0) return;
  // An unmatched Unlock gives -1; resetting to 0 keeps the next Lock outermost.
  if (lockCount_ < 0) {
    lockCount_ = 0;
    return;
  }
  if (surface_) surface_->Unlock();
  pixels_ = nullptr;
  pitch_ = 0;
}

uint8_t* CDirectXVideoMem::PixelAddress(int x, int y) {
  return pixels_ + static_cast<ptrdiff_t>(y) * pitch_ + 2 * x;
}

CSoftwareVideoMem::CSoftwareVideoMem(int width, int height, int bytesPerPixel)
    : CVideoMem(width, height, bytesPerPixel) {
  pitch_ = width * bytesPerPixel;
  rows_.resize(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows_[static_cast<size_t>(y)] = y * pitch_;
  // The 32 spare bytes leave room for the aligned start, which moves at most 31.
  allocation_.assign(static_cast<size_t>(pitch_) * height + 32, 0);
  uintptr_t base = reinterpret_cast<uintptr_t>(allocation_.data());
  // A base with remainder 20 moves up 12; remainder 0 moves none.
  pixels_ = allocation_.data() + ((32 - base % 32) % 32);
}

uint8_t* CSoftwareVideoMem::PixelAddress(int x, int y) {
  return pixels_ + rows_[static_cast<size_t>(y)] + static_cast<ptrdiff_t>(x) * bytesPerPixel_;
}
