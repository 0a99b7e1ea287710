// Combat: the melee blow with its roll and dice, damage with armour, the hit and death
// animations and the remains, the shot, the spell order and the cast step that hands a spell to
// the magic system, the attack target with its attacker counts, the fight goal, a party
// member's fight mode near enemies, and the class sounds by their chances.
#include <algorithm>
#include <cstdlib>

#include "characters/alert_board.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/weapon_manager.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/history_list.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "effects/acid_magic.h"
#include "effects/bliksem_magic.h"
#include "effects/defense_grid.h"
#include "effects/effect_processor.h"
#include "effects/electron_magic.h"
#include "effects/fireball_magic.h"
#include "effects/healing_magic.h"
#include "effects/ice_magic.h"
#include "effects/magic_system.h"
#include "effects/motion_path.h"
#include "effects/path_object_list.h"
#include "effects/projectile_manager.h"
#include "effects/shield_magic.h"
#include "effects/teleport_magic.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"

namespace {

// The class sounds' kinds used here.
enum : int {
  // These values index kSoundChance and are matched against the kind in the class's sound entries,
  // so they must agree with the numbers in the "set sound" lines.
  kSoundHurt = 0,
  kSoundDying = 1,
  kSoundBadlyHurt = 5,
};
constexpr int kShotKey = 0;  // the general sound of a shot
// Taken before armour: TakeDamage subtracts the target's armour from it, so armour 3 leaves 4.
constexpr int kCloseShotDamage = 7;
constexpr int64_t kShotReachSquared = 9215;  // farther than 95 pixels: an arrow flies
constexpr int kBadlyHurt = 5;
constexpr int kHitAnimationDamage = 5;
constexpr int kTargetMarkerTicks = 32;
constexpr int kFleeAtMost = 3;
constexpr int kNormalBattle = 100;
// Keeps a roll of 19 a miss when the skill comes from the attack value, however high that is.
constexpr int kMaxSkill = 18;
// The death's remains.
constexpr int kRemainsList = 1;
constexpr int kRemainsLifetime = 512;
constexpr int kRemainsDepth = 2000;
constexpr int kRemainsDrawFlags = 2;
// Above this y a party member is always in fight mode.
constexpr int kFightAreaY = 32768;
// One unit of the sight statistic in pixels, so a sight of 5 reaches 320.
constexpr int kSightPixels = 64;

// The chance in percent of each sound kind 0 to 23 when not forced.
constexpr int kSoundChance[CNpcClass::kSoundKinds] = {100, 100, 100, 10,  10,  15,  100, 100, 100, 100, 100, 40,
                                                      100, 20,  20,  20,  100, 100, 100, 2,   50,  50,  100, 50};

// The spells the cast step makes.
enum TSpell : int {
  // The values are the spell numbers passed to CNpc::Attack. The gaps matter: CastStep makes
  // nothing for a number without an entry.
  kSpellElectron = 0,
  kSpellAcid = 1,
  kSpellIce = 2,
  kSpellShield = 9,
  kSpellHealing = 11,
  kSpellFireball = 12,
  kSpellLightning = 13,
  kSpellDefenseGrid = 14,
  kSpellTeleport = 15,
};
constexpr int kSpellLevel = 4;

// The party the member is in (the local player's) and its index there; null and -1 outside.
CParty* PartyOf(const CNpc& npc, int* member) {
  // *member is written in both outcomes, so callers may pass an uninitialized variable, but it is
  // an index only when the result is not null.
  CParty* party = gPlayer ? gPlayer->GetParty() : nullptr;
  *member = party ? party->FindMember(npc.GetNumber()) : -1;
  return *member >= 0 ? party : nullptr;
}

// A percentage, with 100 as the neutral value. It scales the attack skill in MeleeBlow, and above
// 100 it lets a blow through armour that would stop it.
int BattleLength() { return gOptions.firstPercentage; }

}  // namespace

// --- The blow and damage

int CNpc::MeleeBlow() {
  // 1. A blow at an object sets its animation off.
  if (attackedObject[0] != -1) {
    // A first coordinate of -1 means no object. The order is cleared even if no object is found
    // there, so the next blow goes to the attack target again.
    if (gObjectManager)
      if (TObject* object = gObjectManager->FindObjectAt(attackedObject[0], attackedObject[1], attackedObject[2]))
        gObjectManager->StartAnimation(object);
    attackedObject[0] = attackedObject[1] = attackedObject[2] = -1;
    return 0;
  }
  // 2 and 3. A target in reach.
  CNpc* target = links_.npcs ? links_.npcs->GetNpc(attackTarget) : nullptr;
  if (!target) return -1;
  // Both positions are where the current steps will end, so a target walking out of reach is
  // missed though it still looks close.
  if (!IsNear(StepEndFootX(), StepEndFootY(), target->StepEndFootX(), target->StepEndFootY())) return 0;
  // 4 and 5. The roll.
  const int dice = plat::Random() % 20;
  // Four blows in five keep skill 20, which no roll of 0 to 19 can exceed, so they land. The fifth
  // uses the attack value scaled by BattleLength: attack 12 at 50 percent gives 6, which hits on 0
  // to 6.
  int skill = 20;
  if (plat::Random() % 100 >= 80) skill = std::min(kMaxSkill, stats.attack.current * BattleLength() / 100);
  DebugLog("%s hits with attack of %d. Dice is %d", name.c_str(), skill, dice);
  if (skill < dice) return dice;
  // 6 and 7. The damage.
  DebugLog("Weapon damage is %d. Weapon dice is %d", stats.weaponDamage.current, stats.weaponDice.current);
  int damage = stats.weaponDamage.current;
  for (int i = 0; i < stats.weaponDice.current; ++i) damage += plat::Random() % 6 + 1;
  // A roll of 17 to 19 that still hits adds one more die. Weapon damage 3 with two dice showing 4
  // and 2 makes 9, and an extra 5 makes 14.
  if (dice > 16) damage += plat::Random() % 6 + 1;
  // Reached by a weapon with no damage and no dice, so that a landed blow hands on at least 1.
  if (damage == 0) damage = 1;
  DebugLog("Total damage trying to inflict is %d", damage);
  return target->TakeDamage(this, damage);
}

// Returns the hitpoints taken, 0 when the character is already down, protected or fully covered by
// armour. The attacker may be null; then there is no history line and no reaction.
int CNpc::TakeDamage(CNpc* attacker, int damage) {
  // 1 and 2.
  if (!IsAlive()) return 0;
  // Protection stops the blow ahead of the armour, the sounds and the reaction; only the flag
  // records that it came.
  if (stats.statusByte & kStatusProtected) {
    flags |= kNpcHitWhileProtected;
    return 0;
  }
  // 3. The armour.
  damage -= stats.armor.current;
  DebugLog("Damage will be %d", damage);
  if (damage <= 0) {
    // At 100 percent or less, absorbed damage ends here without sound or reaction. Above 100 a
    // blow costs at least 1: damage 4 against armour 6 gives -2, raised to 1.
    if (BattleLength() <= kNormalBattle) return 0;
    damage = 1;
  }
  // 4 and 5.
  stats.hitpoints = static_cast<int16_t>(stats.hitpoints - damage);
  if (attacker) HistoryPrint(gHistory, "%s hits %s for %d hitpoints.", attacker->name.c_str(), name.c_str(), damage);
  // A killing blow leaves here, so the hurt sounds and the hit animation do not compete with the
  // dying ones.
  if (stats.hitpoints <= 0) {
    StartDying();
    return damage;
  }
  // 6. The sounds.
  if (damage > kBadlyHurt) PlaySound(kSoundBadlyHurt, 0);
  PlaySound(kSoundHurt, 1);
  // 7. A hard blow shows.
  const int d = Direction().AnimationIndex();
  // A character in the middle of a step finishes it and shows no hit, though the damage already
  // counts.
  if (!InStep() && damage >= kHitAnimationDamage && slots[kActionHit].Has(d)) {
    // Called while the old action and flags are still in place; after SetAction it would find the
    // hit action instead.
    FireDelayedAction();
    if (const TAnimationDescriptor* animation = GetAnimation(kActionHit, direction)) {
      SetAction(kActionHit);
      // The hit runs as a step without movement, as many ticks long as the animation has frames.
      // Dying, shooting and casting are set up in the same way.
      stepTicks = static_cast<uint8_t>(animation->frameCount);
      stepDx = stepDy = 0;
      frame = 0;
      flags = (flags | kNpcHit) & ~kNpcMeleeSwing;
    }
  }
  // 8 and 9.
  int member;
  // PartyOf fills `member` before the body uses it, and the body runs only when a party was found.
  if (CParty* party = (flags & kNpcPartyMember) ? PartyOf(*this, &member) : nullptr) party->RefreshMemberStats(member);
  if (attacker) ReactToAttack(attacker);
  return damage;
}

// GoIdle comes first so that the action begun by StartDying or Flee is the last one set. Outside
// the party a character left with 1 to 3 hitpoints flees; a party member stays.
void CNpc::EndHit() {
  flags &= ~kNpcHit;
  GoIdle();
  if (stats.hitpoints <= 0)
    StartDying();
  else if (!(flags & kNpcPartyMember) && stats.hitpoints <= kFleeAtMost)
    Flee();
}

// --- Dying

void CNpc::StartDying() {
  // Has checks the slot and GetAnimation may still return null, so both are tested before any
  // state changes; kNpcDying is set only together with a running animation.
  const TAnimationDescriptor* animation =
      slots[kActionDie].Has(Direction().AnimationIndex()) ? GetAnimation(kActionDie, direction) : nullptr;
  if (!animation) return;
  SetAction(kActionDie);
  stepTicks = static_cast<uint8_t>(animation->frameCount);
  stepDx = stepDy = 0;
  frame = 0;
  flags |= kNpcDying;
  PlaySound(kSoundDying, 1);
}

// Puts the blood animation where the character stands as an object of its own, so the remains do
// not depend on the character. The path is handed to the object and the object to gSpranim's list;
// nothing is deleted here.
void CNpc::PlaceDeathAnimation() {
  if (!gSpranim) return;
  // MapToSpace changes its arguments in place, so it works on copies and the character's map
  // position stays.
  int sx = x, sy = y, sz = z;
  MapToSpace(sx, sy, sz);
  auto* path = new CStayPut;
  path->Init(CStayPut::Words(static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)));
  TPathObjectSetup setup;
  setup.animation = stats.blood;
  setup.list = kRemainsList;
  setup.frameMode = 0;
  setup.drawFlags = kRemainsDrawFlags;
  setup.lifetime = kRemainsLifetime;
  setup.cube1 = 0;
  setup.cube2 = -1;
  setup.directions = 0;
  setup.fixedDepth = kRemainsDepth;
  setup.spriteKind = 1;
  auto* remains = new CAnimPathObject;
  remains->Init(path, setup);
  AddPathObject(gSpranim, remains);
}

// Closes a death: leaves the remains, gives back the path, the cell and the messages, and drops
// the attack target so that its attacker count falls. The slot of kActionDie is kept, because its
// animation is still shown.
void CNpc::FinishDeath() {
  if (stats.blood != -1) PlaceDeathAnimation();
  FreePath();
  // Sets the final flags and clears the pending fight and hit flags in one go, so that no blow or
  // order outlives the character.
  flags = (flags | kNpcDead | kNpcEnded) &
          ~(kNpcFightMode | kNpcOnOrder | kNpcStrikeDue | kNpcHit | kNpcDying);
  // Frees the cell under the feet; left busy, it would stay marked as occupied by a character that
  // has fallen.
  if (TCell* cell = links_.cells ? links_.cells->CellOfPixel(FootX(), FootY()) : nullptr)
    cell->flags &= static_cast<uint16_t>(~kCellBusy);
  if (gMessageBoard) gMessageBoard->RemoveFrom(number_, -1);
  ChangeAttackTarget(-1);
  // Only the death's cubes stay; the others, always left out of collisions, go.
  CCubeManager* cubes = links_.cubes;
  bool signalled = false;
  for (int a = 0; a < kNpcActions; ++a) {
    if (a == kActionDie) continue;
    TAnimationSlot& slot = slots[a];
    for (int32_t& cube : slot.cubes) {
      if (cube < 0) continue;
      const TLiveCube* live = cubes ? cubes->GetCube(cube) : nullptr;
      // Must be looked at before FreeCube below gives the cube back.
      if (live && cube != currentCube && !(live->cube.flags & kCubeNotPlaced)) signalled = true;
      if (cubes) cubes->FreeCube(cube);
      // The index is no longer valid once the cube is freed, so currentCube must not go on naming
      // it.
      if (cube == currentCube) currentCube = -1;
      cube = -1;
    }
    ReleaseSlotPictures(a);
  }
  if (signalled) NoticeBox("Basterd signalled");
}

// --- Shooting

int CNpc::StartShooting(const CNpc* target) {
  RecordCall("CNpc::StartShooting(%d)", number_);
  if (InStep()) return 0;
  // Aiming comes before the animation lookup, which goes by the direction.
  if (target) AimAtNpc(target);
  const TAnimationDescriptor* animation =
      slots[kActionShoot].Has(Direction().AnimationIndex()) ? GetAnimation(kActionShoot, direction) : nullptr;
  if (!animation) return -1;
  SetAction(kActionShoot);
  stepTicks = static_cast<uint8_t>(animation->frameCount);
  stepDx = stepDy = 0;
  frame = 0;
  flags |= kNpcShotDue;
  return 1;
}

void CNpc::Shoot() {
  // The target is looked up again by number, since it may be gone since StartShooting; then there
  // is neither shot nor sound.
  CNpc* target = links_.npcs ? links_.npcs->GetNpc(attackTarget) : nullptr;
  if (!target) return;
  // 64 bits, so that the squares of large map distances do not overflow.
  const int64_t dx = target->FootX() - FootX(), dy = target->FootY() - FootY();
  if (dx * dx + dy * dy > kShotReachSquared) {
    if (links_.weapons) links_.weapons->FireAtNpc(this, target);
  } else {
    target->TakeDamage(this, kCloseShotDamage);
  }
  int sx = FootX(), sy = FootY(), sz = z;
  MapToSpace(sx, sy, sz);
  if (gSoundManager) gSoundManager->PlayGeneralSound(number_, kShotKey, sx, sy, sz, 1);
}

// --- Spells

int CNpc::Attack(int target, int spell, int px, int py, int pz) {
  if ((flags & kNpcCastDue) || stats.magicCountdown > 0) return 0;
  ChangeAttackTarget(target);
  currentSpell = spell;
  spellX = px;
  spellY = py;
  spellZ = pz;
  StartCast();
  return (flags & kNpcCastDue) ? 1 : 0;
}

void CNpc::StartCast() {
  if (InStep()) return;
  // Turning to the target comes before the animation is chosen by direction. Without a target the
  // character casts the way it faces.
  if (const CNpc* target = links_.npcs ? links_.npcs->GetNpc(attackTarget) : nullptr) FaceNpc(target);
  const TAnimationDescriptor* animation =
      slots[kActionMagic].Has(Direction().AnimationIndex()) ? GetAnimation(kActionMagic, direction) : nullptr;
  if (!animation) return;
  SetAction(kActionMagic);
  stepTicks = static_cast<uint8_t>(animation->frameCount);
  stepDx = stepDy = 0;
  frame = 0;
  flags |= kNpcCastDue;
}

// Makes the spell ordered through Attack. Spells aimed at a character make nothing if the target
// is gone; the shield goes on the caster, and the grid and the teleport use the stored point.
void CNpc::CastStep() {
  CMagicSystem* magic = gMagicSystem;
  if (!magic) return;
  CNpc* target = links_.npcs ? links_.npcs->GetNpc(attackTarget) : nullptr;
  const int targetNumber = target ? target->GetNumber() : -1;
  const int is565 = gOptions.rgb565;
  // Fills in the caster's number and the pixel format. The new spell is passed to the magic system
  // and not kept here.
  auto cast = [&](CMagic* spell, int level, int on) { magic->CastMagic(spell, level, number_, on, is565, 0); };
  switch (currentSpell) {
    case kSpellElectron:
      if (target) cast(new CElectronMagic, 0, targetNumber);
      break;
    case kSpellAcid:
      if (target) cast(new CAcidMagic, kSpellLevel, targetNumber);
      break;
    case kSpellIce:
      if (target) {
        cast(new CIceMagic, 0, targetNumber);
        // The bit sits on the target, so it is the target's own OnSpellTargetDone, called with
        // status 2, that lifts it.
        target->stats.statusByte |= kStatusFrozen;
      }
      break;
    case kSpellShield:
      cast(new CShieldMagic, kSpellLevel, number_);
      break;
    case kSpellHealing:
      if (target) cast(new CHealingMagic, kSpellLevel, targetNumber);
      break;
    case kSpellFireball:
      if (target) cast(new CFireballMagic, kSpellLevel, targetNumber);
      break;
    case kSpellLightning:
      if (target) cast(new CBliksemMagic, 0, targetNumber);
      break;
    case kSpellDefenseGrid: {
      // One grid per caster: the first cast creates and registers it, later casts add a post to
      // the same one.
      CDefenseGrid* grid = magic->FindDefenseGrid(number_);
      if (!grid) {
        grid = new CDefenseGrid(number_);
        magic->AddDefenseGrid(grid, number_);
      }
      grid->SetLevel(kSpellLevel);
      grid->AddPost(spellX, spellY, spellZ);
      break;
    }
    case kSpellTeleport: {
      // Kept per caster like the grid, so portals from separate casts end up in one spell. Start
      // runs only for a new one, before it is registered.
      CTeleportMagic* portals = magic->FindPortalSpell(number_);
      if (!portals) {
        portals = new CTeleportMagic;
        portals->Start(kSpellLevel, gEffectProcessor, gProjectileManager, number_, number_, is565, 0);
        magic->AddPortalSpell(portals, number_);
      }
      portals->AddPortal(spellX, spellY, spellZ);
      break;
    }
    default:  // 3 to 8, 10 and the others make nothing
      break;
  }
}

// Starts the delay that makes Attack refuse orders until magicCountdown is 0 again.
void CNpc::EndCast() {
  flags &= ~kNpcCastDue;
  stats.magicCountdown = stats.magicSpeed.current;
  GoIdle();
}

// -1 is no spell number, so a later CastStep would make nothing.
void CNpc::OnSpellCasterDone() { currentSpell = -1; }

void CNpc::OnSpellTargetDone(int status) {
  if (status == 2) stats.statusByte &= static_cast<uint8_t>(~kStatusFrozen);
}

// --- The attack target and the fight goal

void CNpc::ChangeAttackTarget(int target) {
  // Setting the same target again must not count this attacker twice.
  if (target == attackTarget) return;
  CNpcManager* npcs = links_.npcs;
  if (npcs) {
    if (attackTarget != -1) npcs->SetAttackerCount(attackTarget, npcs->GetAttackerCount(attackTarget) - 1);
    if (target != -1) npcs->SetAttackerCount(target, npcs->GetAttackerCount(target) + 1);
  }
  attackTarget = static_cast<int16_t>(target);
}

void CNpc::SetAttackTarget(int target, int keepDelay) {
  ChangeAttackTarget(target);
  flags = (flags | kNpcFightMode) & ~kNpcMeleeSwing;
  // With the delay at 0 the next FightGoalStep may act at once; keepDelay lets a running delay
  // finish first.
  if (!keepDelay) stats.attackCountdown = 0;
  int member;
  if (CParty* party = (flags & kNpcPartyMember) ? PartyOf(*this, &member) : nullptr)
    party->ShowTargetMarker(member, target, kTargetMarkerTicks);
}

namespace {

// The end of a blow or a shot (its due flag): the fight delay starts again from the fight
// speed; a party order to attack the nearest enemy ends with it.
void EndAttack(CNpc& npc, uint32_t due) {
  npc.flags &= ~due;
  npc.stats.attackCountdown = npc.stats.fightSpeed.current;
  // With a fight speed of 0 there is no delay to wait out, so the character does not go idle
  // between blows.
  if (npc.stats.fightSpeed.current != 0) npc.GoIdle();
  // Such an order lasts for a single blow or shot; afterwards the target and the fight mode are
  // dropped.
  if (npc.flags & kNpcAttackNearest) {
    npc.ChangeAttackTarget(-1);
    npc.flags &= ~(kNpcAttackNearest | kNpcOnOrder | kNpcFightMode);
  }
}

}  // namespace

void CNpc::EndMelee() { EndAttack(*this, kNpcStrikeDue); }

void CNpc::EndShot() { EndAttack(*this, kNpcShotDue); }

void CNpc::FightGoalStep(CNpc* target) {
  // 1. The fight delay.
  if (stats.attackCountdown > 0 || !target) return;
  // 2. The target has fallen.
  if (!target->IsAlive()) {
    // A fallen target is let go here by its attacker, which also lowers the target's attacker
    // count.
    GoIdle();
    ChangeAttackTarget(-1);
    flags &= ~(kNpcFightMode | kNpcOnOrder | kNpcMeleeSwing);
    return;
  }
  // 3. A blow or shot under way ends.
  if (flags & kNpcStrikeDue) {
    EndMelee();
    return;
  }
  if (flags & kNpcShotDue) {
    EndShot();
    return;
  }
  // 4. A blow in reach, a shot in sight.
  const bool member = (flags & kNpcPartyMember) != 0;
  // A party member starts its swing or shot from here without the reach or sight test and so never
  // walks after the target by itself. For a swing, MeleeBlow still checks the reach.
  if (!(flags & kNpcShooter)) {
    if (member || IsNear(StepEndFootX(), StepEndFootY(), target->StepEndFootX(), target->StepEndFootY())) {
      StartSwing(target);
      return;
    }
  } else if (member || (links_.npcs && links_.npcs->CanSeeWithin(FootX(), FootY(), target->FootX(), target->FootY(), this))) {
    StartShooting(target);
    return;
  }
  // 5. Else after it.
  WalkTo(target->FootX() - footOffsetX, target->FootY() - footOffsetY);
  pathMask = kPathReplanMask;
  flags |= kNpcOnOrder;
}

// Switches a party member's fight mode on or off by what is around and returns 1 when it is on.
// The search stops at the first living character of another alignment in sight.
int CNpc::EnemyAwareness() {
  if (!(flags & kNpcPartyMember)) return 0;
  bool near = y > kFightAreaY;
  const CNpcManager* npcs = links_.npcs;
  const int64_t reach = int64_t(kSightPixels) * stats.sight.current;
  for (int i = 0; !near && npcs && i < npcs->GetCount(); ++i) {
    const CNpc* other = npcs->GetNpc(i);
    if (!other || other == this || !other->IsAlive() || other->stats.alignment == stats.alignment) continue;
    const int64_t dx = other->FootX() - FootX(), dy = other->FootY() - FootY();
    // Squares are compared, which avoids a root. With sight 5 the reach is 320 and its square
    // 102400: an enemy 300 and 100 pixels off gives 100000 and is near. Sight 0 finds nobody.
    near = dx * dx + dy * dy < reach * reach;
  }
  if (near)
    flags |= kNpcFightMode;
  else
    flags &= ~kNpcFightMode;
  return near ? 1 : 0;
}

// --- Sounds

int CNpc::PlaySound(int kind, int forced) {
  RecordCall("CNpc::PlaySound(%d,%d,%d)", number_, kind, forced);
  // Guards the index into kSoundChance.
  if (kind < 0 || kind >= CNpcClass::kSoundKinds) return 0;
  // A forced sound skips the draw altogether, and a table entry of 100 always passes.
  if (!forced && plat::Random() % 100 > kSoundChance[kind]) return 0;
  if (class_) {
    int sx = FootX(), sy = FootY(), sz = z;
    MapToSpace(sx, sy, sz);
    class_->PlaySoundOfKind(number_, kind, sx, sy, sz);
  }
  return 1;
}
