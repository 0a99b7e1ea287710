// A character's animation: the action and its variants, the frame step, the idle pose and
// the pause, the cubes and the foot point, the clothing keys and their composed animations,
// and the drawing into the sprite sorter.
#include <algorithm>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "effects/effect_processor.h"
#include "render/debug_draw.h"
#include "render/light_manager.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"

namespace {

// Added to the sprite set's number to give its picture list, so set 3 uses list 11. RebuildCubes
// and ReloadAnimations must both derive the list this way, or the cubes would refer to a list
// other than the reopened one.
constexpr int kSpriteSetPictureListBase = 8;
constexpr int kCharacterWallMode = 2;
constexpr int kIdleSoundKind = 19;
// The second still pose is chosen from an idle count of 500 on. A count above 1000 goes back to 0
// in GoIdle, and the plain still pose returns on the call after that.
constexpr int kSecondStillAfter = 499;
constexpr int kIdleCounterWrap = 1000;
constexpr int kFaceTargetWithin = 192;
constexpr int kLowerAreaY = 32769;
// The light a selected party member carries.
constexpr int kMemberLightOuter = 190;
constexpr int kMemberLightInner = 140;
constexpr int kOutlineColour = 0x7fff;
constexpr int kSortFlags = 0x100 | 0x88;
constexpr int kSortMirrored = 0x20;

bool IsWalking(int action) {
  return action == kActionWalk || action == kActionFightWalk || action == kActionRun ||
         action == kActionFightRun;
}

}  // namespace

// A refused number leaves action and flags untouched. The fight substitution must come before the
// running one, because they chain: in fight mode and running, a walk becomes the fight walk and
// then the fight run. If the fight walk slot has no animation, it becomes the plain run. The frame
// number is not reset here; a caller that needs the action to start from its first frame sets it,
// as GoIdle does.
void CNpc::SetAction(int newAction) {
  if (newAction < 0 || newAction >= kNpcActions) {
    DebugLog("Npc %d: action %d refused, %d kept", number_, newAction, action);
    return;
  }
  flags &= ~(kNpcEnded | kNpcBackwards);
  if ((flags & kNpcFightMode) && newAction == kActionWalk && (slots[kActionFightWalk].flags & kSlotAnimated))
    newAction = kActionFightWalk;
  if (flags & kNpcRunning) {
    if (newAction == kActionWalk) newAction = kActionRun;
    else if (newAction == kActionFightWalk) newAction = kActionFightRun;
  }
  action = static_cast<uint8_t>(newAction);
  // With no locked pictures the old picture slot belongs to another action, so it is dropped and
  // Draw finds a new one.
  if (!slots[action].picturesLocked) pictureSlot = -1;
}

// Negative arguments stand for the current action and the current facing. Null is a normal answer,
// for a missing manager or a slot without a handle in that direction, so callers must test it.
TAnimationDescriptor* CNpc::GetAnimation(int slotAction, int directionByte) const {
  if (slotAction < 0) slotAction = action;
  if (slotAction >= kNpcActions || !links_.animations) return nullptr;
  const int d = TDirection(static_cast<uint8_t>(directionByte < 0 ? direction : directionByte)).AnimationIndex();
  if (d >= kNpcDirections) return nullptr;
  const TAnimationSlot& slot = slots[slotAction];
  if (!slot.Has(d)) return nullptr;
  return links_.animations->GetAnimation(animationList, slot.handles[d]);
}

int CNpc::CurrentAnimationFrames() const {
  const TAnimationDescriptor* animation = GetAnimation();
  return animation ? animation->frameCount : 0;
}

// Copies the frame's placing, picture and cube into the character as one step, so that drawing and
// cube placing agree. The caller must pass a frame within the animation. slotAction can differ
// from action, as when the walk stands in for an action without animation.
void CNpc::TakeFrame(int slotAction, const TAnimationDescriptor& animation, int f) {
  const TAnimationSlot& slot = slots[slotAction];
  const TAnimationFrame& at = animation.Frame(f);
  const int d = Direction().AnimationIndex();
  // A mirrored facing measures from the frame's other side. With x 100, a left offset of -20 gives
  // 80, while a right margin of -12 gives 88 when mirrored.
  drawX = x + (Direction().Mirrored() ? at.RightMargin() : at.LeftOffset());
  drawY = y + at.TopOffset();
  pictureSlot = slot.picturesLocked ? at.PictureSlot() : -1;
  pictureList_ = animation.pictureList;
  frameAction_ = slotAction;
  shownFrame = static_cast<int16_t>(f);
  currentCube = slot.cubes[d];
  cubeOffsetX = slot.cubeOffsetX[d];
  cubeOffsetY = slot.cubeOffsetY[d];
}

// Looks up frameAction_ rather than action, since SetAction may have changed the action after the
// last frame was taken. The clamp covers an animation that is now shorter than the one shownFrame
// came from.
const TAnimationFrame* CNpc::ShownFrame() const {
  const TAnimationDescriptor* animation = GetAnimation(frameAction_);
  if (!animation || animation->frameCount <= 0) return nullptr;
  return &animation->Frame(std::clamp<int>(shownFrame, 0, animation->frameCount - 1));
}

const TPictureDescriptor* CNpc::FramePicture(int slot) const {
  if (slot < 0 || !links_.images || pictureList_ < 0) return nullptr;
  return links_.images->GetPicture(pictureList_, slot);
}

// Shows the current frame first and then moves frame on, so after a normal step shownFrame is what
// is on screen and frame is what comes next.
void CNpc::AdvanceAnimation() {
  if (!(slots[action].flags & kSlotAnimated)) {
    // A slot without animation shows the walk's first frame.
    if (const TAnimationDescriptor* walk = GetAnimation(kActionWalk); walk && walk->frameCount > 0) {
      frame = 0;
      TakeFrame(kActionWalk, *walk, 0);
    }
    return;
  }
  const TAnimationDescriptor* animation = GetAnimation();
  if (!animation || animation->frameCount <= 0) return;
  const int count = animation->frameCount;
  // SetAction keeps the old frame number, which may lie beyond the end of a shorter animation.
  if (frame >= count) frame = 0;
  TakeFrame(action, *animation, frame);
  // An ended animation still takes its frame, so position and cube follow the character, but it no
  // longer advances.
  if (flags & kNpcEnded) return;
  // Backwards play wraps from frame 0 to the last frame and does not set the ended flag.
  if (flags & kNpcBackwards) {
    frame = static_cast<uint8_t>(frame == 0 ? count - 1 : frame - 1);
    return;
  }
  if (frame + 1 < count) {
    ++frame;
    return;
  }
  // A dying or dead character holds its last frame; others wrap to 0. With 8 frames, showing frame
  // 7 leaves 7 or 0 here.
  frame = static_cast<uint8_t>((flags & (kNpcDying | kNpcDead)) ? count - 1 : 0);
  // Only a character that is not stepping ends, so a walk loops for as long as it moves.
  if (stepDx == 0 && stepDy == 0) flags |= kNpcEnded;
}

// Takes the current frame again without advancing, for when something other than the frame
// changed, such as the facing. A walking character also gets its step recomputed with its
// remaining tick count unchanged.
void CNpc::RefreshFrame() {
  if (const TAnimationDescriptor* animation = GetAnimation(); animation && animation->frameCount > 0) {
    if (frame >= animation->frameCount) frame = 0;
    TakeFrame(action, *animation, frame);
  }
  if (IsWalking(action)) SetStepOfDirection(stepTicks);
}

// The step is fixed at the time of the call. A later change of walkSpeed or facing has no effect
// on it until this runs again.
void CNpc::SetStepOfDirection(int ticks) {
  const TStepIndex step = TStepIndex::Of(Direction());
  stepDx = static_cast<int8_t>(step.Dx() * walkSpeed);
  stepDy = static_cast<int8_t>(step.Dy() * walkSpeed);
  stepTicks = static_cast<uint8_t>(ticks);
}

void CNpc::GoIdle() {
  stepDx = stepDy = 0;
  // Due actions are cleared before the test below, so the dead, dying and sleeping lose them too,
  // although they keep their pose.
  flags &= ~kNpcDueActions;
  if (flags & (kNpcDead | kNpcDying | kNpcSleeping)) return;
  int still = kActionStill;
  if (flags & kNpcFightMode) {
    still = (flags & kNpcShooter) ? kActionShootStill : kActionFightStill;
    if (!(slots[still].flags & kSlotAnimated)) still = kActionStill;
    const CNpc* target = links_.npcs ? links_.npcs->GetNpc(attackTarget) : nullptr;
    if (target) {
      // The squares are compared in 64 bits, which avoids both overflow and a square root. Offsets
      // of 150 and 100 give 32500, below 36864, so the character turns; 150 and 130 give 39400 and
      // it does not.
      const int64_t dx = target->FootX() - FootX(), dy = target->FootY() - FootY();
      if (dx * dx + dy * dy < int64_t(kFaceTargetWithin) * kFaceTargetWithin) FaceNpc(target);
    }
  } else {
    PlaySound(kIdleSoundKind, 0);
    if (idleCounter > kSecondStillAfter) {
      if (slots[kActionSecondStill].flags & kSlotAnimated) still = kActionSecondStill;
      // This call still uses the second still pose, because still was chosen before the reset.
      if (idleCounter > kIdleCounterWrap) idleCounter = 0;
    }
  }
  SetAction(still);
  frame = 0;
  if (action == kActionStill && !(slots[kActionStill].flags & kSlotAnimated)) {
    // Without a still pose the character stands in its walk, not advancing.
    action = kActionWalk;
    // The walk is assigned directly because SetAction would clear this flag and could turn the
    // walk into a run. With the flag set, AdvanceAnimation keeps showing frame 0.
    flags |= kNpcEnded;
  }
}

void CNpc::Pause(int ticks) {
  // Only the outermost pause saves the action, and it must do so before GoIdle replaces it. A
  // nested pause would otherwise save the idle pose.
  if (pauseDepth == 0) savedAction = action;
  // Each call replaces the countdown rather than adding to it. The clamp keeps 300 ticks from
  // wrapping to 44 in the byte.
  pauseCountdown = static_cast<uint8_t>(std::clamp(ticks, 0, 255));
  if (pauseDepth < 255) ++pauseDepth;
  GoIdle();
}

// The flag makes repeated calls harmless: speed 5 becomes 10 once, and 5 again when running stops.
// Speeds up to 127 come back unchanged. The current step is not touched.
void CNpc::SetRunning(int on) {
  const bool running = (flags & kNpcRunning) != 0;
  if (on && !running) {
    flags |= kNpcRunning;
    walkSpeed = static_cast<uint8_t>(std::min(walkSpeed * 2, 255));
  } else if (!on && running) {
    flags &= ~kNpcRunning;
    walkSpeed = static_cast<uint8_t>(walkSpeed / 2);
  }
}

// --- Cubes

void CNpc::FreeCubes() {
  for (TAnimationSlot& slot : slots)
    for (int32_t& cube : slot.cubes) {
      // The number is forgotten even when there is no cube manager, so no slot keeps a stale one.
      if (cube >= 0 && links_.cubes) links_.cubes->FreeCube(cube);
      cube = -1;
    }
  // currentCube repeats a number held by one of the slots, so it has to go with them.
  currentCube = -1;
}

void CNpc::RebuildCubes() {
  CCubeManager* cubes = links_.cubes;
  if (!cubes) return;
  // A second rebuild makes the cubes afresh rather than leaving the old ones in the pool.
  FreeCubes();
  for (int a = 0; a < kNpcActions; ++a) {
    TAnimationSlot& slot = slots[a];
    if (!(slot.flags & kSlotAnimated)) continue;
    // Collects the furthest right edge among the first frames of all directions. A left offset of
    // -20 with a width of 60 gives 40; the start value of 0 keeps it from going negative.
    slot.rightExtent = 0;
    for (int d = 0; d < kNpcDirections; ++d) {
      const TAnimationDescriptor* animation = GetAnimation(a, d);
      if (!animation || animation->frameCount <= 0) continue;
      const TAnimationFrame& first = animation->Frame(0);
      // A sprite set uses its single template for every action and direction, while other
      // characters get the cube of the first frame's picture.
      const int cube = spriteSet_ ? cubes->NewCube(spriteSet_->GetCubeTemplate(),
                                                   kSpriteSetPictureListBase + spriteSet_->GetNumber())
                                  : cubes->NewCube(first.PictureId(), animation->pictureList);
      TLiveCube* live = cubes->GetCube(cube);
      // A cube that could not be made leaves -1 in the slot, set by FreeCubes above.
      if (!live) continue;
      if (spriteSet_) {
        // Taking the frame offset off here cancels its addition below, so every direction ends
        // with the template's own position. With template x 5 and left offset -20, cube.x becomes
        // 25 and cubeOffsetX is 5 again.
        live->cube.x = static_cast<int16_t>(live->cube.x - first.LeftOffset());
        live->cube.y = static_cast<int16_t>(live->cube.y - first.TopOffset());
      }
      slot.cubes[d] = cube;
      slot.cubeOffsetX[d] = static_cast<int16_t>(first.LeftOffset() + live->cube.x);
      slot.cubeOffsetY[d] = static_cast<int16_t>(first.TopOffset() + live->cube.y);
      live->cube.wallMode = kCharacterWallMode;
      live->cube.flags |= kCubeCharacter;
      // Only an unmirrored facing is matched here; a mirrored one gets its cube from the next
      // TakeFrame.
      if (a == action && !Direction().Mirrored() && d == direction) {
        currentCube = cube;
        cubeOffsetX = slot.cubeOffsetX[d];
        cubeOffsetY = slot.cubeOffsetY[d];
      }
      slot.rightExtent = static_cast<int16_t>(std::max<int>(slot.rightExtent, first.LeftOffset() + first.Width()));
    }
  }
  UpdateCube(0, 0);
}

// First marks every cube of the character as not placed, then clears the mark on the current one,
// so at most one takes part at a time. A dead character's cube stays marked.
void CNpc::UpdateCube(int windowX, int windowY) {
  CCubeManager* cubes = links_.cubes;
  if (!cubes) return;
  for (const TAnimationSlot& slot : slots) {
    if (!(slot.flags & kSlotAnimated)) continue;
    for (int32_t cube : slot.cubes)
      if (TLiveCube* live = cubes->GetCube(cube)) live->cube.flags |= kCubeNotPlaced;
  }
  TLiveCube* live = cubes->GetCube(currentCube);
  if (!live) return;
  TCube& c = live->cube;
  c.x = cubeOffsetX;
  c.y = cubeOffsetY;
  c.z = z;
  live->placedZ = z;
  // Screen position of the cube, shifted by half its depth. With offset -10, x 500, depth 20 and
  // window 300 this gives 200.
  live->placedX = static_cast<int16_t>(cubeOffsetX + x + c.depth / 2 - windowX);
  live->placedY = static_cast<int16_t>(cubeOffsetY + z + y - c.depth / 2 - windowY);
  const int g = c.depth / 2 + c.x, l = c.length + c.x;
  // Gives about the midpoint of g and l; the equal case is split off because it would divide by
  // zero. With c.x -10, depth 20 and length 40, g is 0 and l is 30, and -901 / -60 gives 15.
  footOffsetX = g == l ? g : ((g - l) * (g + l) - 1) / ((g - l) * 2);
  const int h = c.y - c.depth / 2;
  // The foot lies halfway between c.y and h, a quarter of the depth above c.y. With c.y -5 and
  // depth 20, h is -15 and the result is -10.
  footOffsetY = h + (c.y - h) / 2;
  if (!(flags & kNpcDead)) c.flags &= static_cast<uint8_t>(~kCubeNotPlaced);
  c.flags |= kCubeCharacter;
}

// --- Clothing

int CNpc::BuildClothingKeysFromCodes(int slotAction, const std::string codes[5], std::string keys[5], int* count) {
  // codes: the equipped objects' codes of slots 0, 2, 3 (weapon), 4 (shield) and 7.
  auto upper = [](std::string s) {
    // The cast is needed because toupper is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string head = upper(codes[0]), clothes = upper(codes[1]), body = upper(codes[4]);
  // Both shooting actions go without weapon and shield, so their keys contain no C or E layer.
  const bool dropsArms = slotAction == kActionShootStill || slotAction == kActionShoot;
  const std::string weapon = dropsArms ? "" : upper(codes[2]);
  const std::string shield = dropsArms ? "" : upper(codes[3]);
  // A code that is too short yields '0' instead of reading past its end.
  auto letter = [](const std::string& code, size_t i) { return i < code.size() ? code[i] : '0'; };
  char state;
  switch (slotAction) {
    case kActionStill: state = 'B'; break;
    case kActionWalk: state = 'A'; break;
    // A weapon code carries three letters: the first is the state for fighting, the second for
    // standing in a fight, and the third names the weapon's own layer. With "abe", a fight uses
    // state 'A' and the weapon key is "KACE".
    case kActionFight: state = weapon.empty() ? 'Q' : letter(weapon, 0); break;
    case kActionHit: state = 'D'; break;
    case kActionDie: state = 'E'; break;
    case kActionFightStill: state = weapon.empty() ? 'P' : letter(weapon, 1); break;
    case kActionShootStill: state = 'V'; break;
    case kActionShoot: state = 'W'; break;
    case kActionFightWalk: state = 'G'; break;
    case kActionRun:
    case kActionFightRun: state = 'C'; break;
    default: return 0;  // magic, second still and sleep are never composed
  }
  const bool dying = slotAction == kActionDie;
  const char third = weapon.empty() ? 0 : letter(weapon, 2);
  // A key is 'K', the state, the layer and the object's code. Standing with body "3", no clothes
  // and head "7" gives "KBA3", "KBB0" and "KBD7". Body, clothes and head are present in every
  // result, with '0' for an empty code.
  auto key = [](char keyState, char layer, char code) { return std::string{'K', keyState, layer, code}; };
  auto first = [&](const std::string& code) { return code.empty() ? '0' : code[0]; };
  int n = 0;
  // The fight walk has no body state of its own here and borrows the walk's 'A'.
  keys[n++] = key(state == 'G' ? 'A' : state, 'A', first(body));
  const bool long_weapon = third == 'E' || third == 'H' || third == 'L';
  keys[n++] = key(state == 'G' && long_weapon ? 'F' : state, 'B', first(clothes));
  // In a fight run the weapon layer leaves the common state: 'C' for third letter 'E', 'Z' for the
  // others.
  if (!weapon.empty() && !dying)
    keys[n++] = key(slotAction == kActionFightRun ? (third == 'E' ? 'C' : 'Z') : state, 'C', third);
  keys[n++] = key(state, 'D', first(head));
  // These weapon letters leave no room for a shield layer. A weapon code shorter than three
  // letters gives '0', which is not in the list, so the shield stays.
  if (!weapon.empty() && std::string("EHLONKJI").find(third) != std::string::npos) {
    DebugLog("Skipped shield");
  } else if (!shield.empty() && !dying) {
    keys[n++] = key(slotAction == kActionFightRun ? 'Z' : state, 'E', first(shield));
  }
  *count = n;
  return 1;
}

int CNpc::BuildClothingKeys(int slotAction, std::string keys[5], int* count) const {
  // The order must match what BuildClothingKeysFromCodes expects, since it reads the codes by
  // position.
  static constexpr int kSlots[5] = {0, 2, 3, 4, 7};
  std::string codes[5];
  for (int i = 0; i < 5; ++i) codes[i] = EquippedClothingCode(links_.store, inventory, kSlots[i]);
  return BuildClothingKeysFromCodes(slotAction, codes, keys, count);
}

// Replaces the slot's handles without releasing old ones, so ReleaseAnimations has to come first,
// as it does in ReloadAnimations. When no keys can be built, the slot loses its animated flag and
// callers fall back to other poses.
void CNpc::ComposeClothingAnimation(int slotAction) {
  TAnimationSlot& slot = slots[slotAction];
  std::string keys[5];
  int count = 0;
  if (!spriteSet_ || !links_.animations || !BuildClothingKeys(slotAction, keys, &count)) {
    slot.flags &= static_cast<uint8_t>(~kSlotAnimated);
    return;
  }
  const char* names[5];
  // The names point into keys, which must stay alive and unchanged until ComposeFrames returns.
  for (int i = 0; i < count; ++i) names[i] = keys[i].c_str();
  int made[CCharacterSpriteSet::kDirections];
  spriteSet_->ComposeFrames(names, count, made, links_.animations, gOptions.rgb565 ? 0 : 1);
  for (int d = 0; d < kNpcDirections; ++d) {
    const int handle = anim_lock(links_.animations, made[d], animationList, 1);
    // A failed lock is stored as no handle, so Has reports that direction as missing.
    slot.handles[d] = handle < 0 ? TAnimationSlot::kNoHandle : static_cast<uint16_t>(handle);
  }
  // Lets TakeFrame read picture slots directly, and makes ReleaseAnimations unlock the pictures
  // later.
  slot.picturesLocked = 1;
}

void CNpc::ReloadAnimations() {
  if (!spriteSet_) return;
  // Handles and cubes are given up before the lists are reopened. The cubes come back last because
  // RebuildCubes measures the first frames of the new animations.
  ReleaseAnimations();
  FreeCubes();
  if (links_.animations) links_.animations->ReopenList(animationList);
  if (links_.images) links_.images->ReopenList(kSpriteSetPictureListBase + spriteSet_->GetNumber());
  BuildClothedAnimations();
  RebuildCubes();
  flags |= kNpcRebuilt;
}

void CNpc::ReleaseAnimations() {
  CAnimationManager* animations = links_.animations;
  for (TAnimationSlot& slot : slots) {
    for (int d = 0; d < kNpcDirections; ++d) {
      if (!slot.Has(d)) continue;
      if (animations) {
        // Pictures are unlocked before the handle, because the descriptor is reached through that
        // handle.
        if (slot.picturesLocked)
          if (TAnimationDescriptor* animation = animations->GetAnimation(animationList, slot.handles[d]))
            animations->UnlockFramePictures(animation, 1);
        anim_unlock(animations, slot.handles[d], animationList, 1);
      }
      slot.handles[d] = TAnimationSlot::kNoHandle;
    }
    slot.picturesLocked = 0;
  }
  pictureSlot = -1;
}

// Gives up the pictures but keeps the animation handles, so Draw can lock the pictures again when
// the character is next on screen.
void CNpc::ReleaseFramePictures() {
  for (int a = 0; a < kNpcActions; ++a) ReleaseSlotPictures(a);
  pictureSlot = -1;
}

void CNpc::ReleaseSlotPictures(int slotAction) {
  TAnimationSlot& slot = slots[slotAction];
  CAnimationManager* animations = links_.animations;
  // One flag covers all directions of the slot, so a second release does nothing and the locks
  // stay balanced with LockSlotPictures.
  if (!slot.picturesLocked) return;
  for (int d = 0; d < kNpcDirections; ++d)
    if (slot.Has(d) && animations)
      if (TAnimationDescriptor* animation = animations->GetAnimation(animationList, slot.handles[d]))
        animations->UnlockFramePictures(animation, 0);
  slot.picturesLocked = 0;
}

void CNpc::LockSlotPictures(int slotAction) {
  TAnimationSlot& slot = slots[slotAction];
  CAnimationManager* animations = links_.animations;
  if (slot.picturesLocked || !animations) return;
  for (int d = 0; d < kNpcDirections; ++d)
    if (slot.Has(d))
      if (TAnimationDescriptor* animation = animations->GetAnimation(animationList, slot.handles[d]))
        animations->LockFramePictures(animation);
  slot.picturesLocked = 1;
}

// --- Drawing

void CNpc::Draw(int viewX, int viewY, CSpriteSorter* sorter, CSpriteEngine* engine, CEffectProcessor* effects) {
  const int dx = drawX - viewX, dy = drawY - viewY - z;
  CNpcManager* npcs = links_.npcs;
  if (npcs && npcs->pickedCube >= 0)
    for (int a = 0; a < kNpcActions; ++a)
      for (int d = 0; d < kNpcDirections; ++d)
        if (slots[a].cubes[d] == npcs->pickedCube) DebugPrintAt(0, 20, "I'm(%d) guilty %d,%d", number_, a, d);
  // A coarse test with a fixed margin, made before the frame's size is known. onScreen below does
  // the exact one: at width 60, a dx of -60 is out and -59 is in.
  if (dx < -kDrawMargin || dx >= gScreenWidth || dy < -kDrawMargin || dy >= gScreenHeight) return;
  auto onScreen = [&](int width, int height) {
    return dx > -width && dx < gScreenWidth && dy > -height && dy < gScreenHeight;
  };
  const TAnimationFrame* shown = ShownFrame();
  // Pictures are locked on demand, once the frame is really on screen, so a character that stays
  // out of view does not take up picture slots.
  if (pictureSlot == -1 && shown) {
    TAnimationSlot& slot = slots[frameAction_];
    if (slot.picturesLocked) {
      pictureSlot = shown->PictureSlot();
    } else if ((slot.flags & kSlotAnimated) && slot.Has(0) && onScreen(shown->Width(), shown->Height())) {
      LockSlotPictures(frameAction_);
      pictureSlot = shown->PictureSlot();
    }
  }
  // Comes before the picture tests, so a selected member sheds light even when its picture is
  // missing. The light's position is relative to the centre of the view, with both points
  // converted by MapToSpace first.
  if (gOptions.lights && (flags & kNpcPartyMember) && selectionMask && engine && engine->GetLightManager() && npcs) {
    int lx = FootX(), ly = 0, lz = FootY();
    MapToSpace(lx, ly, lz);
    int cx = npcs->viewX + gScreenWidth / 2, cy = 0, cz = npcs->viewY + gScreenHeight / 2;
    MapToSpace(cx, cy, cz);
    TLightInfo light;
    light.x = lx - cx;
    light.y = 0;
    light.z = lz - cz;
    light.outerRadius = kMemberLightOuter;
    light.innerRadius = kMemberLightInner;
    light.red = light.green = light.blue = 1.0f;
    light.owner = -1;
    engine->GetLightManager()->AddLight(light);
  }
  if (pictureSlot < 0) return;
  const TPictureDescriptor* picture = FramePicture(pictureSlot);
  if (!picture || !picture->image) return;
  const TRleSprite* image = picture->image;
  // The effects' picture, when a transformation is filed for the character.
  if (effects)
    if (const TRleSprite* transformed = effects->ApplyEffects(TEffectKey{100, number_ + 1, 0, 0}, image))
      image = transformed;
  // Records the character's own picture, not the transformed one, and does so even when nothing is
  // sorted below.
  lastPicture = picture->image;
  if (!image || !onScreen(picture->width, picture->height) || !sorter) return;
  TSortSprite entry;
  entry.image = image;
  entry.x = dx;
  entry.y = dy;
  entry.cube = currentCube;
  entry.flags = kSortFlags | (Direction().Mirrored() ? kSortMirrored : 0);
  const TCell* cell = links_.cells ? links_.cells->CellOfPixel(FootX(), FootY()) : nullptr;
  // Set when the foot is at or below the lower area's border, or stands on a door cell.
  entry.passThrough = FootY() >= kLowerAreaY || (cell && (cell->flags & kCellDoor)) ? 1 : 0;
  entry.translucency = 255;
  entry.objectId = number_ + kNpcSpriteIdBase;
  entry.pickKind = kPickCharacter;
  // Cleared only here, so the flag set by ReloadAnimations lasts until the character is actually
  // handed to the sorter.
  flags &= ~kNpcRebuilt;
  sorter->AddEntry(entry);
}

void CNpc::DrawOutline(int viewX, int viewY, CSpriteEngine* engine) {
  const TAnimationFrame* shown = ShownFrame();
  const TLiveCube* live = links_.cubes ? links_.cubes->GetCube(currentCube) : nullptr;
  if (!shown || !live) return;
  const int dx = drawX - viewX, dy = drawY - viewY - z;
  if (dx <= -shown->Width() || dx >= gScreenWidth || dy <= -shown->Height() || dy >= gScreenHeight) return;
  // Passes the character's position rather than drawX and drawY, because the cube's x and y
  // already hold its offset from that position, as UpdateCube left them.
  DrawObjectBox(&live->cube, x - viewX, y - viewY - z, kOutlineColour, engine);
}

// The corners may come in any order, and touching edges count as a hit. With drawX 100 and width
// 50, a rectangle starting at 150 hits and one at 151 misses. Height z is not taken into account.
int CNpc::FrameIntersects(int x1, int y1, int x2, int y2) const {
  const TAnimationFrame* shown = ShownFrame();
  if (!shown) return 0;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return drawX <= x2 && drawX + shown->Width() >= x1 && drawY <= y2 && drawY + shown->Height() >= y1 ? 1 : 0;
}

void CNpc::PlayStepSound() {
  // Sounds only on frames 2 and 6 of a moving character, one for each foot fall.
  if ((stepDx == 0 && stepDy == 0) || (frame != 2 && frame != 6) || !gMap || !gSoundManager) return;
  const int tile = gMap->GetFloorTileAt(FootX() - gMap->GetWindowX(), FootY() - gMap->GetWindowY());
  if (tile < 0) return;
  const int fx = FootX(), fy = FootY();
  // Turns the foot point into the sound's coordinates. A foot at 40000, 30000 gives 4464 for the
  // first and 71072 for the last.
  gSoundManager->PlayFootstep(number_, tile, frame == 2 ? 1 : 0, fx + fy - 0x10000, z, 0x20000 - 2 * fy);
}
