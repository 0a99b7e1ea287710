// A character's goals after its program: the fight and cast countdowns, the fight goal in fight
// mode, the choice of an enemy in sight and the alarm of its group, the follow step and the
// delayed action.
#include <cmath>
#include <cstdlib>

#include "characters/alert_board.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "world/cell_manager.h"

int gFightGoingOn = 0;

namespace {

constexpr int kCell = 64;
constexpr int kNear = 64;
constexpr int kFollowFrom = 192;  // cells between follower and leader that start a walk
constexpr int kSoundChoosing = 3;
constexpr int kSoundAlarm = 22;

int CellK(int px, int py) { return (px + py) / kCell; }
int CellR(int py) { return py / kCell; }

}  // namespace

int CNpc::IsNear(int x1, int y1, int x2, int y2) {
  return std::abs(x1 - x2) <= kNear && std::abs(y1 - y2) <= kNear ? 1 : 0;
}

void CNpc::GoalTick() {
  CNpcManager* npcs = links_.npcs;
  // 1 and 2.
  if (attackTarget != -1) gFightGoingOn = 1;
  if (flags & kNpcSleeping) return;
  // 3. The countdowns, the delayed action with them.
  if (stats.attackCountdown) --stats.attackCountdown;
  if (stats.magicCountdown) --stats.magicCountdown;
  DelayedActionTick();
  // 4 and 5.
  if (InStep()) return;
  if (flags & kNpcFightMode) {
    if (HasPath()) return;
    if (CNpc* target = npcs ? npcs->GetNpc(attackTarget) : nullptr) {
      FightGoalStep(target);
      gFightGoingOn = 1;
    }
    return;
  }
  // 6. A free character chooses among the enemies it sees.
  if (((flags & kNpcPartyMember) && selectionMask) || (flags & (kNpcAlarmRaised | kNpcHoldsBack))) return;
  if (nearestVisible == -1) {
    flags &= ~(kNpcFightMode | kNpcOnOrder);
    return;
  }
  const int enemy = ChooseEnemy();
  if (enemy == -1) return;
  if (!slots[kActionFight].Has(Direction().AnimationIndex())) {
    Flee();
    return;
  }
  FreePath();
  walkTargetX = -1;
  const CNpc* seen = npcs ? npcs->GetNpc(nearestVisible) : nullptr;
  if (!seen || !seen->IsAlive()) {
    ChangeAttackTarget(-1);
    flags &= ~(kNpcFightMode | kNpcOnOrder);
    return;
  }
  ChangeAttackTarget(enemy);
  flags |= kNpcFightMode;
  PlaySound(kSoundChoosing, 0);
  gFightGoingOn = 1;
}

int CNpc::ChooseEnemy() {
  // 1. An investigation that finds an enemy raises the group's alarm.
  if (flags & kNpcInvestigating) {
    if (group != -1) {
      TAlert help = NewAlert(kAlertHelp);
      help.alignment = stats.alignment;
      help.value1 = nearestVisible;
      TAlert attack = NewAlert(kAlertAttack);
      attack.target = number_;
      attack.value1 = nearestVisible;
      if (gMessageBoard) {
        gMessageBoard->Post(help);
        gMessageBoard->Post(attack);
      }
      flags |= kNpcAlarmRaised;
      WalkTo(lockedX, lockedY);
      PlaySound(kSoundAlarm, 1);
      RememberSearchedArea();
      return -1;
    }
    StopInvestigating();
  }
  // 2. The seen enemy fewest attack; the first of equals.
  const CNpcManager* npcs = links_.npcs;
  int best = -1, fewest = 0;
  for (int i = 0; npcs && i < neighbourCount; ++i) {
    const CNpc* other = npcs->GetNpc(neighbours[i]);
    if (!other || other->stats.alignment == stats.alignment) continue;
    const int attackers = npcs->GetAttackerCount(neighbours[i]);
    if (best == -1 || attackers < fewest) {
      best = neighbours[i];
      fewest = attackers;
    }
  }
  return best;
}

void CNpc::FollowStep(int leader) {
  CNpcManager* npcs = links_.npcs;
  CCellManager* cells = links_.cells;
  const CNpc* followed = npcs ? npcs->GetNpc(leader) : nullptr;
  if (!followed || !cells || HasPath() || InStep() || (flags & (kNpcFightMode | kNpcDead)) || delayedCountdown > 0 ||
      (stats.statusByte & kStatusFrozen))
    return;
  const int ownX = StepEndFootX(), ownY = StepEndFootY();
  const int leadX = followed->StepEndFootX(), leadY = followed->StepEndFootY();
  const double dk = CellK(leadX, leadY) - CellK(ownX, ownY), dr = CellR(leadY) - CellR(ownY);
  if (static_cast<int>(std::sqrt(dk * dk + dr * dr)) < kFollowFrom) return;
  int px = leadX, py = leadY;
  if (!cells->FindFreeCellToward(&px, &py, kPathReplanMask, ownX, ownY) || (px == FootX() && py == FootY())) return;
  WalkTo(px - footOffsetX, py - footOffsetY);
  pathMask = kPathReplanMask;
  flags |= kNpcFollowing | kNpcOnOrder;
  followTarget = leader;
}

int CNpc::DelayedActionTick() {
  if (!IsAlive()) {
    delayedCountdown = 0;
    return 0;
  }
  if (delayedCountdown <= 0) return 0;
  if (delayedCountdown-- > 1) return 1;
  SetAction(delayedAction);
  return 0;
}

void CNpc::FireDelayedAction() {
  if (delayedCountdown <= 0) return;
  delayedCountdown = 0;
  SetAction(delayedAction);
}
