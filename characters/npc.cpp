// The character record: creation from its class, stat scaling, the highlight outline, moods,
// the per-tick counters and the pause, and the stand-ins of the behaviour built later.
#include "characters/npc.h"

#include <algorithm>
#include <cmath>

#include "characters/emotion_actor.h"
#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/character_sprite_set.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/message_box.h"
#include "effects/effect_processor.h"
#include "platform/random.h"
#include "world/cube_manager.h"

namespace {

constexpr int kNpcEffectKind = 100;
constexpr int kClassAnimationList = 0;
constexpr int kSpriteSetListBase = 3;
constexpr int kIdleCounterRange = 200;

// Highlight and Unhighlight must build the same key, or the ring could not be found again. The
// number is shifted by one, so character 0 is filed under 1.
TEffectKey NpcKey(int number) { return TEffectKey{kNpcEffectKind, number + 1, -1, -1}; }

}  // namespace

CNpc::CNpc(int number) : number_(number) { InitialiseFields(); }

// The member list sets class_ before the body runs, which InitialiseFields relies on to copy the
// class's shoot positions into the slots. Without a class, the default walk speed and empty
// statistics remain.
CNpc::CNpc(int startX, int startY, CNpcClass* npcClass, const TNpcLinks& links, int loading,
           int number, int inventoryId, CCharacterSpriteSet* spriteSet)
    : number_(number), class_(npcClass), links_(links), spriteSet_(spriteSet) {
  // 1. Defaults.
  InitialiseFields();
  x = startX;
  y = startY;
  if (class_) walkSpeed = class_->walkSpeed;
  // 2. Its inventory, made and written when new.
  // The store made it new (and wrote it) when the id was at its end; the id it gave is kept.
  inventory = inventoryId;
  if (TInventory* made = GetInventory(links_.store, inventoryId)) {
    // Only the id is kept; the inventory is released at once and later looked up again in the
    // store. If none could be got, the requested id stays.
    inventory = made->GetId();
    ReleaseInventory(made, 0);
  } else if (links_.store) {
    NoticeBox("Couldn't create inventory %d for npc %d", inventoryId, number);
  }
  if (class_) stats = class_->statistics;
  // 3 and 4. The animations: composed from its clothing, or the class's.
  if (spriteSet_)
    BuildClothedAnimations();
  else
    BuildClassAnimations(loading);
  // The cubes depend on the animations, whose handles may still be waiting in the caller's batch
  // while loading.
  if (!loading) RebuildCubes();
}

void CNpc::InitialiseFields() {
  constructed = 1;
  for (int a = 0; a < kNpcActions; ++a) ClearSlot(slots[a], a);
  // A random start spreads the idle counters of characters made in the same tick.
  idleCounter = plat::Random() % kIdleCounterRange;
  SetMood(kMoodBored);
  action = kActionWalk;
}

// Overwrites the slot without unlocking anything, so it may be used only on a slot that holds no
// locked animation or live cube.
void CNpc::ClearSlot(TAnimationSlot& slot, int slotAction) {
  slot = TAnimationSlot{};
  for (int d = 0; d < kNpcDirections; ++d) {
    // Zeroing is not enough here: handle 0 would pass Has as a loaded animation, and the cubes
    // likewise mark none with -1.
    slot.handles[d] = TAnimationSlot::kNoHandle;
    slot.cubes[d] = -1;
    if (class_) slot.shootPositions[d] = class_->shootPositions[slotAction][d];
  }
}

void CNpc::BuildClassAnimations(int loading) {
  animationList = kClassAnimationList;
  CAnimationManager* animations = links_.animations;
  if (!class_ || !animations) return;
  TBlockCache* cache = animations->GetCache(kClassAnimationList);
  if (!cache) return;
  // While loading, the caller has its own batch around many characters, so a batch is begun and
  // ended here only when not loading. The early returns above come before it, so the two calls
  // stay paired.
  if (!loading) animations->BeginBatch(kClassAnimationList, 0);
  const int count = animations->GetAnimationCount(kClassAnimationList);
  for (int a = 0; a < kNpcActions; ++a) {
    TAnimationSlot& slot = slots[a];
    for (int d = 0; d < kNpcDirections; ++d) {
      const int number = class_->Animation(a, d);
      if (number < 0) continue;
      // Numbers run from 0 to count - 1. A refused direction keeps kNoHandle and the loop goes on
      // with the others.
      if (number >= count) {
        NoticeBox("Out of bounds animation request");
        continue;
      }
      // Queued into the handle (the batch fills it, with the frames' pictures when the batch
      // takes them), or locked at once outside a batch.
      if (cache->InBatch()) {
        // The address of the handle is queued, so this record must stay alive and in place until
        // the batch has run; until then the handle reads as none.
        cache->QueueAllocBlock(&slot.handles[d], number);
        if (animations->BatchLocksPictures(kClassAnimationList)) slot.picturesLocked = 1;
      } else {
        const int handle = anim_lock(animations, number, kClassAnimationList, 0);
        // A plain cast would turn a failure code of -2 into 65534, which Has would take for a real
        // handle.
        slot.handles[d] = handle < 0 ? TAnimationSlot::kNoHandle : static_cast<uint16_t>(handle);
      }
      // The flag says that the class names an animation for the action, not that it is loaded: it
      // is set for queued and failed locks too. Has answers for a single direction.
      slot.flags |= kSlotAnimated;
    }
  }
  if (!loading) animations->EndBatch(kClassAnimationList);
}

void CNpc::BuildClothedAnimations() {
  // The picture lists of sprite sets follow the first three, so set 0 uses list 3.
  animationList = spriteSet_->GetNumber() + kSpriteSetListBase;
  if (!class_) return;
  for (int a = 0; a < kNpcActions; ++a) {
    ClearSlot(slots[a], a);
    for (int d = 0; d < kNpcDirections; ++d)
      if (class_->Animation(a, d) >= 0) slots[a].flags |= kSlotAnimated;
  }
  // Composing starts only after all the slots have been cleared and flagged. Actions for which the
  // class names no animation are left out.
  for (int a = 0; a < kNpcActions; ++a)
    if (slots[a].flags & kSlotAnimated) ComposeClothingAnimation(a);
}

CNpc::~CNpc() {
  FreeCubes();
  ReleaseAnimations();
}

void CNpc::ScaleStats(int percent) {
  auto hitpoints = [percent](int16_t& value) {
    // The division drops the fraction and the result is at least 1: 50 percent of 7 is 3. Scaling
    // back by 200 percent gives 6, so repeated calls do not undo each other.
    value = static_cast<int16_t>(std::max(1, value * percent / 100));
  };
  hitpoints(stats.hitpoints);
  hitpoints(stats.maxHitpoints);
  // Unlike hitpoints, these values are also capped at 18: 300 percent of 10 ends at 18, and a 0
  // becomes 1. The astral points below share this range.
  auto scaled = [percent](int value) { return std::clamp(value * percent / 100, 1, 18); };
  for (TStatPair* pair : {&stats.attack, &stats.defense, &stats.dexterity, &stats.strength,
                          &stats.intelligence, &stats.superstition, &stats.curiosity,
                          &stats.violence, &stats.further}) {
    pair->current = static_cast<uint8_t>(scaled(pair->current));
    pair->base = static_cast<uint8_t>(scaled(pair->base));
  }
  stats.astralPoints = static_cast<int16_t>(scaled(stats.astralPoints));
  stats.maxAstralPoints = static_cast<int16_t>(scaled(stats.maxAstralPoints));
}

THighlightRing CNpc::HighlightRingFor(int alignment, int is565) {
  struct TColours {
    float strength[3];
    float outline[3];
  };
  static const TColours kByAlignment[] = {
      {{0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}},  // any other alignment
      {{0.4f, 0.1f, 0.1f}, {0.6f, 0.1f, 0.1f}},  // 1
      {{0.1f, 0.4f, 0.1f}, {0.1f, 0.6f, 0.1f}},  // 2
  };
  const TColours& c = kByAlignment[alignment == 1 || alignment == 2 ? alignment : 0];
  // Green has six bits in the 565 format and five in 555; red and blue have five in both.
  const int greenMax = is565 ? 63 : 31;
  auto channel = [](float share, int maximum) {
    return std::clamp(static_cast<int>(std::lround(share * maximum)), 0, maximum);
  };
  const int r = channel(c.outline[0], 31), g = channel(c.outline[1], greenMax), b = channel(c.outline[2], 31);
  THighlightRing ring;
  // For alignment 2 in 565, the shares 0.1, 0.6 and 0.1 become 3, 38 and 3, packed as 7363. In 555
  // green is 19 and the word is 3683.
  ring.outlineColour = static_cast<uint16_t>(is565 ? (r << 11 | g << 5 | b) : (r << 10 | g << 5 | b));
  ring.red = c.strength[0];
  ring.green = c.strength[1];
  ring.blue = c.strength[2];
  return ring;
}

void CNpc::Highlight(CEffectProcessor* effects, int is565) {
  // A second call changes nothing, so a highlighted character does not get another ring under its
  // key.
  if (flags & kNpcHighlighted) return;
  flags |= kNpcHighlighted;
  const THighlightRing ring = HighlightRingFor(stats.alignment, is565);
  const TRleSprite* picture = GetPicture();
  if (!effects) return;
  TRingParameters parameters;
  parameters.size = ring.period;
  parameters.speed = ring.speed;
  parameters.red = ring.red;
  parameters.green = ring.green;
  parameters.blue = ring.blue;
  parameters.width = ring.width;
  parameters.outline = ring.outline;
  parameters.outlineColour = ring.outlineColour;
  effects->AddRing(NpcKey(number_), picture, parameters);
}

void CNpc::Unhighlight(CEffectProcessor* effects) {
  if (!(flags & kNpcHighlighted)) return;
  // A ring that was not there is only reported. The flag is cleared either way, so a later
  // Highlight can file a new one.
  if (!effects || effects->RemoveEffects(NpcKey(number_)) == 0) NoticeBox("Problem with unhighlight");
  flags &= ~kNpcHighlighted;
}

const TRleSprite* CNpc::GetPicture() const {
  if (lastPicture) return lastPicture;
  const TPictureDescriptor* picture = FramePicture(pictureSlot);
  return picture ? picture->image : nullptr;
}

void CNpc::SetMood(int newMood) {
  switch (newMood) {
    case kMoodBloodlust:
      moodTotal = moodIdle = moodActivities = moodAggressive = 0;
      break;
    // Falling asleep keeps the weights of the mood before.
    case kMoodSleepy:
      break;
    default:
      // The idle and activity shares add up to the total of 100; moodAggressive is left as it was.
      moodTotal = 100;
      moodIdle = 50;
      moodActivities = 50;
      break;
  }
  mood = newMood;
}

int CNpc::SetDirection(int byte) {
  if (!TDirection::IsValid(byte)) {
    DebugLog("Npc %d: direction %d refused, %d kept", number_, byte, direction);
    return 0;
  }
  direction = static_cast<uint8_t>(byte);
  return 1;
}

void CNpc::SetTarget(int targetX, int targetY) {
  RecordCall("CNpc::SetTarget(%d,%d,%d)", number_, targetX, targetY);
  // A character made inside an animation batch (an egg's) gets its cubes, and so its foot
  // point, once the batch has run.
  if (currentCube < 0) RebuildCubes();
  // The target is where the feet go, so the foot offset is taken off: with an offset of 20 and a
  // target of 300, x is 280 and FootX() gives 300.
  x = targetX - footOffsetX;
  y = targetY - footOffsetY;
}

void CNpc::SetOffset(int dx, int dy) {
  RecordCall("CNpc::SetOffset(%d,%d,%d)", number_, dx, dy);
  x += dx;
  y += dy;
}

void CNpc::TickCounters() {
  if (speechCountdown) --speechCountdown;
  ++idleCounter;
  if (hungerCountdown > 0) --hungerCountdown;
  // One hitpoint returns per tick. The countdown runs on at full health: 5 ticks at 8 of 10
  // hitpoints heal 2, and the last 3 do nothing.
  if (healingCountdown > 0) {
    --healingCountdown;
    if (stats.hitpoints < stats.maxHitpoints) ++stats.hitpoints;
  }
}

int CNpc::PauseTick() {
  if (flags & (kNpcDead | kNpcDying)) {
    // The pause is dropped without restoring savedAction, which would replace the action of the
    // dying character.
    pauseCountdown = 0;
    return 1;
  }
  if (pauseCountdown == 0) return 1;
  // The last tick of a pause already acts: a countdown of 3 returns 0, 0 and then 1, with the
  // saved action restored on that third call.
  const int was = pauseCountdown--;
  if (was > 1) return 0;
  SetAction(savedAction);
  return 1;
}

// --- Stand-ins of the behaviour (the scripts, behaviour and single-player work replace them)

void CNpc::MoveShootPosition(int dx, int dy) {
  RecordCall("CNpc::MoveShootPosition(%d,%d,%d)", number_, dx, dy);
  // This moves the character's own copy for the current action and direction. The class's table is
  // unchanged, and ClearSlot would bring its values back.
  TShootPosition& at = slots[action].shootPositions[Direction().AnimationIndex()];
  at.x = static_cast<int16_t>(at.x + dx);
  at.y = static_cast<int16_t>(at.y + dy);
}
void CNpc::FinishUse() { RecordCall("CNpc::FinishUse(%d)", number_); }
