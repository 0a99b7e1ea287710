// Debug drawing: clipping and plotting lines, boxes, the deferred list, debug text, renderer
// space.
#include "render/debug_draw.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/animation_manager.h"
#include "core/call_log.h"
#include "render/image_routines.h"
#include "render/ryn_font.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"
#include "world/cube_manager.h"

// Draws lines, boxes and half-blended fills into the 16-bit target held in gDrawTarget, which must
// be set first; without one they draw nothing. Lines go through ClipLine and then PlotLine. The
// boxes of collision cubes wait on gGraphicItems until Flush sends them down that same path. Text
// and the animated marker go to the font and the engine's overlay instead and do not use
// gDrawTarget here.
TDrawTarget gDrawTarget;
int gViewCentreX = 320;
int gViewCentreY = 240;
TGraphicItem gGraphicItems;

void DebugPrintAt(int x, int y, const char* format, ...) {
  if (!gTextFont || !format) return;
  char text[kDebugTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The finished text goes in as an argument, so a percent sign in it is not read as a format
  // again.
  gTextFont->Print(x, y, kDebugTextDepth, 0, "%s", text);
}

// The video memory is only pointed to, so it must stay alive for as long as it is the target.
void SetDrawTarget(int width, int height, CVideoMem* videoMem) {
  gDrawTarget = {videoMem, width, height};
}

// --- lines

int OutCode(int x, int y) {
  // At most one bit per axis is set, and 0 means inside. On a 640 x 480 target (700, -5) gives 1 +
  // 8 = 9.
  int code = 0;
  if (x > gDrawTarget.width - 1)
    code |= 1;
  else if (x < 0)
    code |= 2;
  if (y > gDrawTarget.height - 1)
    code |= 4;
  else if (y < 0)
    code |= 8;
  return code;
}

int ClipLine(int& x1, int& y1, int& x2, int& y2) {
  // In an empty target no point has outcode 0, so the loop below could not finish by clipping.
  if (gDrawTarget.width <= 0 || gDrawTarget.height <= 0) return 0;
  int64_t right = gDrawTarget.width - 1, bottom = gDrawTarget.height - 1;
  int code1 = OutCode(x1, y1), code2 = OutCode(x2, y2);
  while (code1 | code2) {
    // A shared bit means both ends lie beyond the same border. A line that passes a corner may get
    // here only after an end has been moved.
    if (code1 & code2) return 0;
    int code = code1 ? code1 : code2;
    // The intersection from the current end points, in 64 bits so far points cannot overflow.
    int64_t ax = x1, ay = y1, bx = x2, by = y2, x, y;
    // No division by zero: the chosen end has this bit and the other end does not, so they differ
    // along the divided axis. Clipping (-10, 0)-(10, 20) at x = 0 gives y = 0 + 20 * 10 / 20 = 10.
    if (code & 8) {
      y = 0;
      x = ax + (bx - ax) * (0 - ay) / (by - ay);
    } else if (code & 4) {
      y = bottom;
      x = ax + (bx - ax) * (bottom - ay) / (by - ay);
    } else if (code & 2) {
      x = 0;
      y = ay + (by - ay) * (0 - ax) / (bx - ax);
    } else {
      x = right;
      y = ay + (by - ay) * (right - ax) / (bx - ax);
    }
    // Equal non-zero codes were rejected above, so this comparison names the right end.
    if (code == code1) {
      x1 = static_cast<int>(x);
      y1 = static_cast<int>(y);
      code1 = OutCode(x1, y1);
    } else {
      x2 = static_cast<int>(x);
      y2 = static_cast<int>(y);
      code2 = OutCode(x2, y2);
    }
  }
  return 1;
}

void PlotLine(int x1, int y1, int x2, int y2, int colour) {
  CVideoMem* target = gDrawTarget.videoMem;
  if (!target || target->GetBytesPerPixel() != 2 || !target->Lock()) return;
  int width = std::min(gDrawTarget.width, target->GetWidth());
  int height = std::min(gDrawTarget.height, target->GetHeight());
  auto plot = [&](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* at = target->PixelAddress(static_cast<int>(x), static_cast<int>(y));
    if (!at) return;
    uint16_t pixel = static_cast<uint16_t>(colour);
    std::memcpy(at, &pixel, 2);
  };
  int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
  bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // Drive along u (the longer axis) from the smaller end; v follows.
  int64_t u0 = alongX ? x1 : y1, v0 = alongX ? y1 : x1, u1 = alongX ? x2 : y2,
          v1 = alongX ? y2 : x2;
  // Starting from the smaller end gives the same pixels whichever way round the ends are passed.
  if (u0 > u1) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  int64_t du = u1 - u0, dv = v1 - v0, step = dv < 0 ? -1 : 1;
  if (dv < 0) dv = -dv;
  // The sign of d tells when v must step; a tie (d = 0) stays. For (0, 0)-(4, 2), d starts at 0
  // and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
  int64_t d = 2 * dv - du, v = v0;
  for (int64_t u = u0; u <= u1; ++u) {
    if (alongX)
      plot(u, v);
    else
      plot(v, u);
    if (d > 0) {
      v += step;
      d -= 2 * du;
    }
    d += 2 * dv;
  }
  target->Unlock();
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  if (ClipLine(x1, y1, x2, y2)) PlotLine(x1, y1, x2, y2, colour);
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void DrawObjectBox(const TCube* cube, int x, int y, int colour, CSpriteEngine*) {
  if (!cube) return;
  // Screen y grows downwards, so height is subtracted. A cube of length 40, height 30 and depth 20
  // based at (100, 200) has its front from (100, 200) to (140, 170), its back 10 right and 10 up,
  // and its tick starting at (130, 175).
  int w = cube->length, h = cube->height, half = cube->depth / 2;
  int bx = x + cube->x, by = y + cube->y;
  auto line = [](int ax, int ay, int cx, int cy, int c) {
    gGraphicItems.Add(kGraphicLine, TGraphicEntry{kGraphicLine, ax, ay, cx, cy, c});
  };
  // Front rectangle, the back one shifted by (D / 2, -D / 2), the joining edges.
  for (int shift : {0, half}) {
    int sx = bx + shift, sy = by - shift;
    line(sx, sy, sx + w, sy, colour);
    line(sx + w, sy, sx + w, sy - h, colour);
    line(sx + w, sy - h, sx, sy - h, colour);
    line(sx, sy - h, sx, sy, colour);
  }
  line(bx, by, bx + half, by - half, colour);
  line(bx + w, by, bx + w + half, by - half, colour);
  line(bx + w, by - h, bx + w + half, by - h - half, colour);
  line(bx, by - h, bx + half, by - h - half, colour);
  int mx = bx + half + w / 2, my = by - half - h / 2;
  switch (cube->wallMode) {
    case 0:
      line(mx, my, mx + 20, my, kObjectBoxTickColour);
      break;
    case 1:
      line(mx, my, mx, my - 20, kObjectBoxTickColour);
      break;
    default:
      line(mx, my, mx + 14, my - 14, kObjectBoxTickColour);
      break;
  }
}

// --- renderer space

void MapToSpace(int& x, int& y, int& height) {
  // The old values are kept because x and height both need the y that is overwritten. (40000,
  // 30000) at height 100 becomes (4464, 100, 71072), and SpaceToMap turns that back exactly.
  int mapX = x, mapY = y;
  x = mapX + mapY - 65536;
  y = height;
  height = 131072 - 2 * mapY;
}

void SpaceToMap(int& x, int& y, int& height) {
  int spaceX = x, spaceY = y, spaceZ = height;
  x = spaceX + spaceZ / 2;
  y = 65536 - spaceZ / 2;
  height = spaceY;
}

// --- the deferred list

void TGraphicItem::Add(int kind, const TGraphicEntry& item) {
  // The vector's size is the capacity and count_ the part in use: the first Add makes room for 64,
  // the 65th for 128. Growing may move the entries, so a reference from Item must not be kept
  // across an Add.
  if (count_ == GetCapacity()) items_.resize(items_.size() + kGraphicItemGrowth);
  TGraphicEntry& slot = items_[static_cast<size_t>(count_++)];
  slot = item;
  slot.kind = kind;
}

void TGraphicItem::Flush(CSpriteEngine*) {
  RecordCall("TGraphicItem::Flush");
  for (int i = 0; i < count_; ++i) {
    const TGraphicEntry& e = items_[static_cast<size_t>(i)];
    if (e.kind == kGraphicBox)
      DrawBox(e.x1, e.y1, e.x2, e.y2, e.colour);
    else
      DrawLine(e.x1, e.y1, e.x2, e.y2, e.colour);
  }
  count_ = 0;
}

// --- blended fill

void BlendFillRect(int x1, int y1, int x2, int y2, int colour) {
  CVideoMem* target = gDrawTarget.videoMem;
  if (!target || target->GetBytesPerPixel() != 2) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int width = std::min(gDrawTarget.width, target->GetWidth());
  int height = std::min(gDrawTarget.height, target->GetHeight());
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width - 1);
  y2 = std::min(y2, height - 1);
  // Empty boxes leave before the lock is taken, so no return skips the Unlock.
  if (x1 > x2 || y1 > y2 || !target->Lock()) return;
  // Halving each channel drops its lowest bit; the mask keeps a channel's bit from sliding
  // into its neighbour.
  const uint16_t half = gPixelFormat565 ? 0xF7DE : 0x7BDE;
  // Two halves cannot carry into the next channel: at most 15 + 15 in five bits and 31 + 31 in
  // six. In 565, white 0xFFFF under a black tint becomes 0x7BEF.
  const uint16_t tint = static_cast<uint16_t>((static_cast<uint16_t>(colour) & half) >> 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      uint8_t* at = target->PixelAddress(x, y);
      if (!at) continue;
      uint16_t pixel;
      std::memcpy(&pixel, at, 2);
      pixel = static_cast<uint16_t>(((pixel & half) >> 1) + tint);
      std::memcpy(at, &pixel, 2);
    }
  target->Unlock();
}

// --- animated marker

CAnimatedMarker::~CAnimatedMarker() { Unlock(); }

bool CAnimatedMarker::Lock(CAnimationManager* animations) {
  Unlock();
  if (!animations) return false;
  for (int& slot : slots_) {
    slot = anim_lock(animations, kAnimation, kList, 1);
    if (slot < 0) break;
  }
  // Set before the checks, since Unlock frees slots only while it has the manager; a partial lock
  // would otherwise stay held.
  animations_ = animations;
  // The loop stops at the first failure, so a valid last slot proves that all were locked.
  const TAnimationDescriptor* animation =
      slots_[kPlaces - 1] >= 0 ? animations->GetAnimation(kList, slots_[0]) : nullptr;
  if (!animation || animation->frameCount <= 0) {
    Unlock();
    return false;
  }
  frameCount_ = animation->frameCount;
  frame_ = 0;
  return true;
}

// Harmless when nothing is locked. The destructor comes here too, so the manager must outlive a
// locked marker.
void CAnimatedMarker::Unlock() {
  if (animations_) {
    for (int& slot : slots_) {
      if (slot < 0) continue;
      if (TAnimationDescriptor* animation = animations_->GetAnimation(kList, slot))
        animations_->UnlockFramePictures(animation, 0);
      anim_unlock(animations_, slot, kList, 0);
      slot = -1;
    }
  }
  animations_ = nullptr;
  frame_ = frameCount_ = 0;
}

void CAnimatedMarker::Draw(CSpriteEngine* engine, int place, int x, int y, int depth) const {
  if (!animations_ || !engine || place < 0 || place >= kPlaces) return;
  const TAnimationDescriptor* animation = animations_->GetAnimation(kList, slots_[place]);
  if (!animation || frame_ >= animation->frameCount) return;
  const TAnimationFrame& frame = animation->Frame(frame_);
  TPictureDescriptor* picture = anim_frame_picture(animations_, slots_[place], frame_, kList);
  if (!picture || !picture->image) return;
  engine->AddOverlayItem(picture->image, x + frame.LeftOffset(), y + frame.TopOffset(), depth, 0);
}

void CAnimatedMarker::Advance() {
  // Without a lock the count is 0 and the frame stays at 0.
  if (frameCount_ <= 0) return;
  if (++frame_ >= frameCount_) frame_ = 0;
}
