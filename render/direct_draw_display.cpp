// The game's display over the platform's display: set-up codes, present, repaint, lock and
// flip, and BMP pictures loaded into display surfaces.
#include "render/direct_draw_display.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/message_box.h"
#include "interface/automap.h"
#include "interface/cluebook.h"
#include "platform/window.h"
#include "render/screen_dissolve.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"

using plat::DisplayResult;

// Puts the game's frames on the screen in one of three ways, chosen by the back buffer mode given
// to Create: -1 works in plain memory without a platform display, 0 keeps a memory back buffer
// that Flip copies to the primary, and other values flip the primary's attached back buffer. After
// Create succeeds, a frame is either written between Lock and Unlock and shown by Flip, or handed
// to Present as a CVideoMem. Repaint shows such a back buffer again in windowed play through the
// copy surface. The functions at the end need no CDirectDrawDisplay and work on the surfaces
// passed to them.
CDirectDrawDisplay* gDisplay = nullptr;

CDirectDrawDisplay::CDirectDrawDisplay(plat::PixelFormat format) : format_(format) {}

CDirectDrawDisplay::~CDirectDrawDisplay() {
  // The surfaces go before the display that made them.
  copy_.reset();
  primary_.reset();
  display_.reset();
}

int CDirectDrawDisplay::Create(plat::Window window, int width, int height, int bitsPerPixel,
                               int backBufferMode, int windowed) {
  windowed_ = windowed;
  // Memory only: no display or surface is made here, and the other methods test for mode -1 before
  // they touch one. 640 x 480 at 16 bits takes 614400 zeroed bytes.
  if (backBufferMode == -1) {
    width_ = width;
    height_ = height;
    bytesPerPixel_ = bitsPerPixel / 8;
    mode_ = -1;
    memory_.assign(static_cast<size_t>(width) * height * bytesPerPixel_, 0);
    return 0;
  }
  // Each step that fails returns its own code, so the caller can tell how far set-up came.
  if (plat::Display::Create(format_, &display_) != DisplayResult::Ok) return kDisplayCreateFailed;
  if (!windowed) {
    if (display_->SetCooperativeLevel(window, true) != DisplayResult::Ok)
      return kDisplayCooperativeLevelFailed;
    if (display_->SetDisplayMode(width, height, bitsPerPixel) != DisplayResult::Ok)
      return kDisplayModeFailed;
  } else if (display_->SetCooperativeLevel(window, false) != DisplayResult::Ok) {
    NoticeBox("Can't set coooperative level");
    return kDisplayWindowedLevelFailed;
  }
  // CreateSurfaces reads mode_ to choose between flipping and the memory back buffer, so it must
  // be set first.
  mode_ = backBufferMode;
  return CreateSurfaces(window, width, height, bitsPerPixel);
}

// The primary, the attached back buffer or the memory back buffer, and for windowed play the
// clipper and the copy surface.
int CDirectDrawDisplay::CreateSurfaces(plat::Window window, int width, int height, int bitsPerPixel) {
  bool flipping = mode_ != 0;
  if (display_->CreatePrimary(flipping ? 1 : 0, &primary_) != DisplayResult::Ok)
    return kDisplayPrimaryFailed;
  width_ = width;
  height_ = height;
  bytesPerPixel_ = bitsPerPixel / 8;
  if (flipping) {
    if (!primary_->AttachedBackBuffer()) return kDisplayBackBufferFailed;
  } else {
    memory_.assign(static_cast<size_t>(width) * height * bytesPerPixel_, 0);
  }
  // Full screen is complete here; the clipper and the copy surface serve windowed play alone.
  if (!windowed_) return 0;
  if (display_->CreateClipper(window) != DisplayResult::Ok)
    return flipping ? kDisplayFlipClipperFailed : kDisplayClipperFailed;
  if (display_->CreateSurface(width, height, plat::SurfaceKind::Offscreen, &copy_) != DisplayResult::Ok)
    return flipping ? kDisplayFlipCopySurfaceFailed : kDisplayCopySurfaceFailed;
  return 0;
}

void CDirectDrawDisplay::Present(int, CVideoMem* backBuffer, CSpriteEngine* engine, int, int,
                                 plat::Window window) {
  if (mode_ == -1 || !backBuffer) return;
  // The overlay is left out while a dissolve, the automap or the cluebook is up.
  if (!gDissolve && !gAutomap && !gCluebook && engine) {
    uint8_t* pixels = backBuffer->GetBuffer();
    engine->DrawOverlay(&pixels, backBuffer->GetPitch());
  }
  // Present takes no lock itself: the caller's lock ends here, after the overlay has been drawn
  // and before the surface becomes the source of a blit.
  backBuffer->Unlock();
  plat::Surface* source = backBuffer->GetSurface();
  if (!primary_ || !source) return;
  plat::Size client = plat::ClientSize(window);
  // The whole source goes to the whole logical client, so the two sizes need not match.
  plat::Rect target{0, 0, client.width, client.height};
  // A failure would repeat every frame, so it goes to the log rather than a box: once for a
  // run of failures, and a count when blits work again.
  if (primary_->Blt(&target, *source, nullptr, plat::kBltAsync) != DisplayResult::Ok) {
    if (failedBlits_++ == 0) DebugLog("Problems during blitting");
  } else if (failedBlits_ > 0) {
    DebugLog("Blitting works again after %d failed %s", failedBlits_, failedBlits_ == 1 ? "blit" : "blits");
    failedBlits_ = 0;
  }
}

void CDirectDrawDisplay::PaceFrames(std::optional<uint32_t> deadlineMs) {
  if (mode_ != -1 && display_) display_->PaceFrames(deadlineMs);
}

int CDirectDrawDisplay::Repaint(CVideoMem* backBuffer, CSpriteEngine*, int, plat::Window window) {
  // Having nothing to repaint counts as success; other results are the platform's DisplayResult as
  // a number.
  if (mode_ == -1 || !windowed_ || !copy_ || !primary_ || !backBuffer) return 0;
  plat::LockedSurface copy;
  DisplayResult result = LockWithRetry(*copy_, &copy);
  if (result != DisplayResult::Ok) return static_cast<int>(result);
  // Both stay 0 when the back buffer cannot be locked. The copy surface is still unlocked then,
  // and the blit is skipped.
  int rows = 0, columns = 0;
  if (backBuffer->Lock()) {
    rows = std::min(copy.height, backBuffer->GetHeight());
    columns = std::min(copy.width, backBuffer->GetWidth());
    // Copied row by row because the pitches may differ; the 2 is the bytes of a 16-bit pixel.
    for (int y = 0; y < rows; ++y)
      std::memcpy(copy.pixels + static_cast<size_t>(y) * copy.pitch, backBuffer->PixelAddress(0, y),
                  static_cast<size_t>(columns) * 2);
    backBuffer->Unlock();
  }
  copy_->Unlock();
  if (rows == 0) return 0;
  plat::Size client = plat::ClientSize(window);
  plat::Rect target{0, 0, client.width, client.height};
  // Only the part just filled is shown. With a 640 x 480 copy surface and a 640 x 400 back buffer,
  // the lowest 80 rows hold nothing of this frame and stay out.
  plat::Rect source{0, 0, columns, rows};
  result = primary_->Blt(&target, *copy_, &source, plat::kBltAsync);
  // If the asynchronous blit fails for whatever reason, it is tried once more as a waiting one.
  if (result != DisplayResult::Ok) result = primary_->Blt(&target, *copy_, &source, plat::kBltWait);
  return static_cast<int>(result);
}

int CDirectDrawDisplay::Lock(uint8_t** pixels) {
  // The memory buffer has no gaps between rows and needs no real lock, so Unlock does nothing in
  // these modes.
  if (mode_ == 0 || mode_ == -1) {
    pitch_ = width_ * bytesPerPixel_;
    rowSkip_ = 0;
    *pixels = GetMemoryBackBuffer();
    return 0;
  }
  if (!primary_) return static_cast<int>(DisplayResult::Failed);
  plat::LockedSurface locked;
  DisplayResult result = LockWithRetry(*primary_, &locked);
  if (result != DisplayResult::Ok) return static_cast<int>(result);
  locked_ = locked.pixels;
  pitch_ = locked.pitch;
  // The bytes from the end of one row to the start of the next: a pitch of 1300 with 640 two-byte
  // pixels leaves 20.
  rowSkip_ = locked.pitch - width_ * bytesPerPixel_;
  *pixels = locked_;
  return 0;
}

void CDirectDrawDisplay::Unlock() {
  // locked_ is set only by a successful lock of the primary, so a surplus Unlock has no effect.
  if (mode_ == 0 || mode_ == -1 || !primary_ || !locked_) return;
  primary_->Unlock();
  locked_ = nullptr;
}

int CDirectDrawDisplay::Flip(int doubleLines) {
  if (mode_ == -1 || !primary_) return 0;
  if (mode_ != 0) {
    DisplayResult result = primary_->Flip(false);
    // A lost surface is restored and flipped once more; a second failure goes back to the caller.
    if (result == DisplayResult::SurfaceLost) {
      DisplayResult restored = primary_->Restore();
      if (restored != DisplayResult::Ok) return static_cast<int>(restored);
      result = primary_->Flip(false);
    }
    if (result != DisplayResult::Ok) return static_cast<int>(result);
    // Success in a flipping mode returns 0 and 1 by turns, while the memory mode returns 0.
    flipToggle_ = !flipToggle_;
    return flipToggle_;
  }
  plat::LockedSurface locked;
  DisplayResult result = LockWithRetry(*primary_, &locked);
  if (result != DisplayResult::Ok) return static_cast<int>(result);
  // The narrower of the two widths, so a row overruns neither buffer.
  size_t rowBytes = static_cast<size_t>(std::min(width_, locked.width)) * bytesPerPixel_;
  size_t sourcePitch = static_cast<size_t>(width_) * bytesPerPixel_;
  auto target = [&](int y) { return locked.pixels + static_cast<size_t>(y) * locked.pitch; };
  if (doubleLines) {
    // Each source row fills two target rows, and the second test keeps the lower one inside the
    // surface. With height_ 480, y runs from 0 to 238 and rows 0 to 477 are written.
    for (int y = 0; y < height_ / 2 - 1 && 2 * y + 1 < locked.height; ++y) {
      std::memcpy(target(2 * y), memory_.data() + y * sourcePitch, rowBytes);
      std::memcpy(target(2 * y + 1), memory_.data() + y * sourcePitch, rowBytes);
    }
  } else {
    for (int y = 0; y < std::min(height_, locked.height); ++y)
      std::memcpy(target(y), memory_.data() + y * sourcePitch, rowBytes);
  }
  primary_->Unlock();
  return 0;
}

// Tries again without limit while the surface is still drawing, calling onWait each time if there
// is one. A lost surface is restored only once, so one that stays lost ends the loop with
// SurfaceLost.
DisplayResult LockWithRetry(plat::Surface& surface, plat::LockedSurface* out, void (*onWait)()) {
  bool restored = false;
  for (;;) {
    DisplayResult result = surface.Lock(out);
    if (result == DisplayResult::StillDrawing) {
      if (onWait) onWait();
      continue;
    }
    if (result == DisplayResult::SurfaceLost && !restored) {
      surface.Restore();
      restored = true;
      continue;
    }
    return result;
  }
}

std::unique_ptr<plat::Surface> LoadBitmapToSurface(plat::Display* display, std::string_view name,
                                                   int width, int height) {
  if (!display) return nullptr;
  // The bitmap is read in the display's own format, and the surface takes the size that the loaded
  // bitmap has. Any failure gives null; otherwise the caller owns the surface.
  plat::Bitmap16 bitmap;
  if (plat::LoadBmp(name, display->Format(), width, height, &bitmap) != plat::BmpError::None)
    return nullptr;
  std::unique_ptr<plat::Surface> surface;
  if (display->CreateSurfaceFrom(bitmap.width, bitmap.height, bitmap.pixels.data(), &surface) !=
      DisplayResult::Ok)
    return nullptr;
  return surface;
}

DisplayResult CopyBitmapToSurface(plat::Surface* surface, const plat::Bitmap16* bitmap, int sourceX,
                                  int sourceY, int sourceWidth, int sourceHeight) {
  if (!surface || !bitmap) return DisplayResult::Failed;
  // A lost surface must be restored before it can be locked. The result is not looked at, since
  // the Lock below reports a surface that is still unusable.
  surface->Restore();
  if (sourceWidth == 0) sourceWidth = bitmap->width;
  if (sourceHeight == 0) sourceHeight = bitmap->height;
  plat::LockedSurface locked;
  DisplayResult result = surface->Lock(&locked, true);
  if (result != DisplayResult::Ok) return result;
  // The source rectangle is scaled to the surface's full size, so the copy below fills it.
  plat::Bitmap16 scaled = plat::ScaleBitmap(
      *bitmap, {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, locked.width,
      locked.height);
  const size_t rowBytes = static_cast<size_t>(scaled.width) * 2;
  // The surface's pitch counts bytes, while the bitmap's rows are counted in 16-bit pixels and
  // follow each other without gaps.
  for (int y = 0; y < scaled.height; ++y)
    std::memcpy(locked.pixels + static_cast<size_t>(y) * locked.pitch,
                scaled.pixels.data() + static_cast<size_t>(y) * scaled.width, rowBytes);
  surface->Unlock();
  return DisplayResult::Ok;
}

DisplayResult ReloadBitmap(plat::Surface* surface, std::string_view name) {
  if (!surface) return DisplayResult::Failed;
  plat::Bitmap16 bitmap;
  if (plat::LoadBmp(name, surface->Format(), 0, 0, &bitmap) != plat::BmpError::None) {
    DebugLog("handle is null");
    return DisplayResult::Failed;
  }
  // The picture is fitted to the surface, which keeps its size even if the file's picture has
  // another.
  DisplayResult result = CopyBitmapToSurface(surface, &bitmap, 0, 0, 0, 0);
  if (result != DisplayResult::Ok) DebugLog("ddcopybitmap failed");
  return result;
}

uint32_t MatchColour(plat::Surface* surface, uint32_t colour) {
  if (!surface) return kInvalidColour;
  plat::LockedSurface locked;
  if (surface->Lock(&locked, true) != DisplayResult::Ok) return kInvalidColour;
  auto* first = reinterpret_cast<uint16_t*>(locked.pixels);
  // The first pixel is borrowed to learn the colour's 16-bit value and put back before the unlock,
  // so the picture is unchanged.
  uint16_t kept = *first;
  // The lowest byte is the first channel: 0x00030201 is packed from 1, 2 and 3. With
  // kInvalidColour nothing is written, and the result is the pixel already there.
  if (colour != kInvalidColour)
    *first = plat::PackPixel(surface->Format(), colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
  uint32_t word = *first;
  *first = kept;
  surface->Unlock();
  return word;
}
