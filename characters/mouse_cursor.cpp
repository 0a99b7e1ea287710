// The mouse cursor: messages to buttons, clicks and presses, the held press, carrying, and the
// drawing at the pointer.
#include "characters/mouse_cursor.h"

#include <algorithm>
#include <cmath>

#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "platform/clock.h"
#include "render/debug_draw.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "world/cube_manager.h"

namespace {
constexpr int kObjectList = 0;
constexpr int kArrowList = 1;
constexpr int kCarriedDepth = -32765;
constexpr int kArrowDepth = -32766;
constexpr uint16_t kOutlineColour = 0x7FFF;
}  // namespace

// The screen size must be set before construction, since the pointer starts at its centre. With
// the whole arrow table at -1, Draw shows no arrow until entries are filled in.
CMouseCursor::CMouseCursor(plat::Window mainWindow, CImageManager* images, CSpriteEngine* engine, CCubeManager* cubes,
                           CSpriteSorter*, CObjectManager* objects, CAnimationManager* animations)
    : x(gScreenWidth / 2),
      y(gScreenHeight / 2),
      window(mainWindow),
      images_(images),
      engine_(engine),
      cubes_(cubes),
      objects_(objects),
      animations_(animations) {
  for (auto& row : arrows)
    for (int& arrow : row) arrow = -1;
}

CMouseCursor::CMouseCursor() : CMouseCursor(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {}

void CMouseCursor::OnMouseMessage(uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  RecordCall("CMouseCursor::OnMouseMessage(%u,%lu,%ld)", message, static_cast<unsigned long>(wParam),
             static_cast<long>(lParam));
  // The words are read as signed, so a pointer left of the window gives a negative number and ends
  // at 0. The upper bound is inclusive: x can equal gScreenWidth, one past the last column.
  x = std::clamp(plat::SignedLowWord(lParam), 0, gScreenWidth);
  // Half the panel height is taken off to get play-area rows: with a panel height of 100, client
  // row 250 becomes 200 and row 30 becomes 0.
  y = std::clamp(plat::SignedHighWord(lParam) - gOptions.panelHeight / 2, 0, gScreenHeight);
  switch (message) {
    case plat::kMsgLButtonDown:
      // A second press while down changes nothing.
      if (leftDown) break;
      pressTime = plat::TimeMs();
      leftDown = 1;
      held = 0;
      pressX = x;
      pressY = y;
      break;
    case plat::kMsgLButtonUp:
      leftDown = 0;
      // A release counts as a click even after a held press, and held is cleared with it. Nothing
      // in this class resets the click fields; that is left to whoever reads them.
      leftClick = 1;
      held = 0;
      break;
    case plat::kMsgLButtonDblClk:
      // A double-click message comes in place of the second button-down, so leftDown stays 0 and
      // this press cannot become held. Its release still counts as a click.
      held = 0;
      break;
    case plat::kMsgRButtonDown:
      rightDown = 1;
      break;
    case plat::kMsgRButtonUp:
      rightDown = 0;
      rightClick = 1;
      break;
    default:
      break;
  }
}

void CMouseCursor::UpdateHold() {
  RecordCall("CMouseCursor::UpdateHold");
  if (leftDown) held = plat::TimeMs() - pressTime >= holdTime ? 1 : 0;
}

void CMouseCursor::CarryObject(int type, const TObjectSemantics& semantics) {
  RecordCall("CMouseCursor::CarryObject(%d)", type);
  carriedType = type;
  carriedSemantics = semantics;
  // Without this, carrying a second object with no DropObject in between would leave the first
  // picture locked.
  if (carriedPicture >= 0 && images_) images_->UnlockPicture(kObjectList, carriedPicture, 0);
  // carriedPicture is the slot the lock returned, not the type. A type outside the list gives -1:
  // the mode still becomes carrying, but no picture or outline is drawn.
  carriedPicture = images_ && type >= 0 && type < images_->GetPictureCount(kObjectList)
                       ? images_->LockPicture(kObjectList, type)
                       : -1;
  mode = kCursorCarrying;
}

void CMouseCursor::DropObject() {
  RecordCall("CMouseCursor::DropObject");
  if (carriedPicture >= 0 && images_) images_->UnlockPicture(kObjectList, carriedPicture, 0);
  // carriedType and carriedSemantics keep their old values, so the mode tells whether something is
  // being carried.
  carriedPicture = -1;
  mode = kCursorNormal;
}

int CMouseCursor::Direction() const {
  const int cx = gScreenWidth / 2, cy = gScreenHeight / 2;
  const double d = std::hypot(static_cast<double>(cx - x), static_cast<double>(cy - y));
  if (d == 0) return 0;
  // The clamp keeps a rounding error from pushing the ratio past 1, where acos gives NaN. The
  // angle is measured from the left: 0 at the left, 180 at the right.
  double theta = std::acos(std::clamp((cx - x) / d, -1.0, 1.0)) * 180.0 / M_PI;
  // acos covers only half the circle, so points above the centre are mirrored: straight up turns
  // from 90 into 270.
  if (y < cy) theta = 360.0 - theta;
  // The net 202.5 degrees turn right into sector 0 and centre each 45-degree sector on its
  // direction. Right: 180 + 202.5 is cut to 382, wraps to 22 and gives 0. Up: 270 gives 472, then
  // 112, then 2.
  return static_cast<int>(std::fmod(std::trunc(theta + 292.5 - 90.0), 360.0)) / 45;
}

void CMouseCursor::Draw() {
  if (mode == kCursorCarrying && carriedPicture >= 0 && images_ && engine_) {
    if (const TPictureDescriptor* picture = images_->GetPicture(kObjectList, carriedPicture))
      if (picture->image) engine_->AddOverlayItem(picture->image, x, y, kCarriedDepth, 0);
  }
  if (mode == kCursorSelectTarget) DebugPrintAt(x, y, "Select target");
  if (mode == kCursorSelectObject) DebugPrintAt(x, y, "Select object");
  const int direction = Direction();
  const int animation = mode >= 0 && mode < kModes ? arrows[mode][direction] : -1;
  if (animation < 0 || !animations_ || !engine_) return;
  // The animation is locked for this one drawing. After a successful lock there must be no early
  // return, or the unlock at the end would be missed.
  const int slot = anim_lock(animations_, animation, kArrowList, 1);
  if (slot < 0) return;
  TAnimationDescriptor* arrow = animations_->GetAnimation(kArrowList, slot);
  const int frames = arrow ? arrow->frameCount : 0;
  if (frames > 0) {
    const uint32_t now = plat::TimeMs();
    // The unsigned difference stays right when the clock wraps: from 4294967290 to 10 is 16 ms. A
    // late call moves on one frame only, without catching up.
    if (now - lastStepTime > frameStep) {
      lastStepTime = now;
      arrowFrame = (arrowFrame + 1) % frames;
    }
    // One frame counter serves all the arrows, so after a change of arrow it may exceed the new
    // frame count: frame 7 of a 4-frame arrow shows 3.
    const int shown = arrowFrame % frames;
    const TAnimationFrame& frame = arrow->Frame(shown);
    if (const TPictureDescriptor* picture = anim_frame_picture(animations_, slot, shown, kArrowList)) {
      const int px = x + frame.LeftOffset(), py = y + frame.TopOffset();
      if (picture->image && px > -picture->width && px < gScreenWidth && py > -picture->height && py < gScreenHeight)
        engine_->AddOverlayItem(picture->image, px, py, kArrowDepth, 0);
    }
  }
  // The frame pictures are given back through the descriptor, so this comes before the animation
  // itself is unlocked.
  if (arrow) animations_->UnlockFramePictures(arrow, 0);
  anim_unlock(animations_, slot, kArrowList, 0);
}

void CMouseCursor::DrawCarriedOutline() {
  RecordCall("CMouseCursor::DrawCarriedOutline");
  const TCube* shape = cubes_ ? cubes_->GetTemplate(kObjectList, carriedType) : nullptr;
  if (mode != kCursorCarrying || carriedPicture < 0 || !shape) return;
  // A copy is raised to the carry height, so the cube manager's template keeps its own z.
  TCube cube = *shape;
  DrawObjectBox(&cube, x, y, kOutlineColour, engine_);
  cube.z = static_cast<int16_t>(cube.z + carryHeight);
  DrawObjectBox(&cube, x, y, kOutlineColour, engine_);
}
