// A character's senses, moods and reactions: the mood step of "be moody", hearing a noise and
// sweeping the spot, the answer to an attack, the start of a melee swing, fleeing and the
// small random walk.
#include <cstdlib>

#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/animation_manager.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/time_manager.h"
#include "platform/random.h"
#include "world/cell_manager.h"

namespace {

constexpr int kSayTicks = 50;
constexpr int kSearchPerSight = 192;  // half the side of a searched square, per point of sight
constexpr int kReach = 64;
constexpr int kFleeRange = 1088, kFleeBack = 512;
constexpr int kShuffleRange = 192, kShuffleBack = 128;
constexpr int kFleeHelpTicks = 512;
constexpr int kMeetingDelay = 100;
constexpr int kRabbitRings = 3;
// The class sounds of hearing: the first by its chance, else the second.
constexpr int kSoundHear = 20;
constexpr int kSoundHearForced = 21;
constexpr int kSoundSwing = 2;

int MoodPauseTicks() { return plat::Random() % 8 + 8; }

int TicksPerHour() { return gTimeManager ? gTimeManager->GetTicksPerHour() : 0; }

}  // namespace

TAlert CNpc::NewAlert(int kind) const {
  TAlert alert;
  alert.kind = kind;
  alert.sender = number_;
  return alert;
}

// --- The mood step

int CNpc::BeMoody() {
  // 1. At bedtime a character with a sleeping place puts its lamps out first.
  if ((flags & kNpcKillLights) && sleepX != -1 && KillLightsStep()) {
    PlayBeep();
    return 0;
  }
  // 2. Alerts, then the party.
  if (gMessageBoard && gMessageBoard->React(this)) return 0;
  if (NoticeParty(-1, -1)) return 0;
  // 3. By the mood.
  auto share = [this](int value) { return moodTotal > 0 ? value * 100 / moodTotal : 0; };
  auto pause = [this] {
    ++moodIdle;
    Pause(MoodPauseTicks());
  };
  auto senses = [this] {
    // Investigating, a character sweeps; one that hears somebody goes to look (if it may).
    if (flags & kNpcInvestigating) {
      Sweep();
      return true;
    }
    if (nearestHeard != -1) {
      if (stats.aiClass > 5) Hear(nearestHeard);
      return true;
    }
    return false;
  };
  switch (mood) {
    case kMoodBored:
      ++moodTotal;
      if (share(moodIdle) >= 50) {
        WanderStep();
        ++moodActivities;
      } else {
        pause();
      }
      break;
    case kMoodBloodlust:
      if (senses()) break;
      ++moodTotal;
      if (share(moodIdle) >= 30) {
        if (share(moodAggressive) >= 40) {
          StartSwing(nullptr);  // a swing into the air
          flags &= ~kNpcStrikeDue;
          ++moodActivities;
        } else {
          flags |= kNpcFightMode;
          ++moodAggressive;
          pause();
          flags &= ~kNpcFightMode;
        }
      } else {
        WanderStep();
        ++moodIdle;
      }
      break;
    case kMoodConfused:
      ++moodTotal;
      if (share(moodIdle) > 97) {
        WanderStep();
        ++moodActivities;
      } else {
        pause();
      }
      break;
    case kMoodSleepy:
      break;
    case kMoodAlert:
      if (senses()) break;
      ++moodTotal;
      if (share(moodIdle) > 94) {
        if (x == lockedX && y == lockedY)
          WanderStep();
        else
          WalkTo(lockedX, lockedY);
        ++moodActivities;
      } else {
        pause();
      }
      break;
    case kMoodRabbit: {
      // A busy cell near it (not its own) sends it off.
      CCellManager* cells = links_.cells;
      TCell* own = cells ? cells->CellOfPixel(FootX(), FootY()) : nullptr;
      if (cells && own) {
        const uint16_t saved = own->flags;
        own->flags &= static_cast<uint16_t>(~kCellBusy);
        int fx = FootX(), fy = FootY();
        const int found = cells->FindNearestFlaggedCell(&fx, &fy, kCellBusy, FootX(), FootY(), kRabbitRings);
        own->flags = saved;
        if (found && cells->CellOfPixel(fx, fy) != own) {
          WanderStep();
          break;
        }
      }
      ++moodTotal;
      if (share(moodIdle) < 90) {
        pause();
      } else {
        WanderStep();
        ++moodActivities;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// --- Hearing and sweeping

void CNpc::Hear(int heard) {
  const CNpc* h = links_.npcs ? links_.npcs->GetNpc(heard) : nullptr;
  if (!h) return;
  const int hx = h->FootX(), hy = h->FootY();
  // 1. A group posts the noise, unless it knows the spot or is on it already.
  if (group != -1) {
    DebugLog("Hear something at %d,%d", hx, hy);
    const TAreaMemory* memory = gAreaMemories ? gAreaMemories->MemoryOfGroup(group) : nullptr;
    if (memory && memory->Contains(hx, hy)) return;
    if (gMessageBoard)
      for (int kind : {kAlertNoise, kAlertHelp, kAlertReturning})
        if (gMessageBoard->Find(this, kind, 0, -1, group) != -1) return;
    TAlert noise = NewAlert(kAlertNoise);
    noise.group = group;
    noise.value1 = heard;
    if (gMessageBoard) gMessageBoard->Post(noise);
    Say(kSayTicks, "I hear something");
  }
  // 2. It goes to look.
  WalkTo(hx, hy);
  flags |= kNpcInvestigating;
  TAlert investigating = NewAlert(kAlertInvestigating);
  investigating.target = number_;
  if (gMessageBoard) gMessageBoard->Post(investigating);
  if (group != -1 && !PlaySound(kSoundHear, 0)) PlaySound(kSoundHearForced, 1);
}

void CNpc::Sweep() {
  if (!gMessageBoard) return;
  // 1. Back home: the noise was nothing.
  if (gMessageBoard->Find(this, kAlertInvestigating, 0, number_, -1) == -1) {
    if (gMessageBoard->Find(this, kAlertReturning, 0, number_, -1) == -1) return;
    gMessageBoard->RemoveFrom(number_, kAlertReturning);
    gMessageBoard->RemoveFrom(number_, kAlertNoise);
    flags &= ~kNpcInvestigating;
    Say(kSayTicks, "That noise turned out to be nothing");
    return;
  }
  // 2. At the spot: after whoever is still heard, else home.
  if (nearestVisible == -1) {
    if (const CNpc* h = links_.npcs ? links_.npcs->GetNpc(nearestHeard) : nullptr) {
      WalkTo(h->FootX(), h->FootY());
      return;
    }
    Say(kSayTicks, "I could've sworn I heard something");
  }
  gMessageBoard->RemoveFrom(number_, kAlertInvestigating);
  TAlert returning = NewAlert(kAlertReturning);
  returning.group = group;
  gMessageBoard->Post(returning);
  WalkTo(lockedX, lockedY);
  // 3. The group remembers the swept square.
  RememberSearchedArea();
}

void CNpc::RememberSearchedArea() {
  TAreaMemory* memory = gAreaMemories && group != -1 ? gAreaMemories->MemoryOfGroup(group) : nullptr;
  if (!memory) return;
  const int half = stats.sight.current * kSearchPerSight;
  TAreaEntry entry;
  entry.kind = kAreaSearched;
  entry.countdown = TicksPerHour();
  entry.xFrom = FootX() - half;
  entry.xTo = FootX() + half;
  entry.yFrom = FootY() - half;
  entry.yTo = FootY() + half;
  memory->Add(entry);
  DebugLog("Remembering that I sweeped %d,%d,%d,%d", entry.xFrom, entry.xTo, entry.yFrom, entry.yTo);
}

void CNpc::StopInvestigating() {
  if (gMessageBoard)
    for (int kind : {kAlertInvestigating, kAlertReturning, kAlertNoise}) gMessageBoard->RemoveFrom(number_, kind);
  flags ^= kNpcInvestigating;
}

int CNpc::GoToIfSeen(const CNpc* seen, const CNpc* destination) {
  const CNpcManager* npcs = links_.npcs;
  if (!npcs || !seen || !destination || !npcs->CanSeeWithin(FootX(), FootY(), seen->FootX(), seen->FootY(), this))
    return 0;
  WalkTo(destination->FootX() - footOffsetX, destination->FootY() - footOffsetY);
  return 1;
}

// --- Attacks

void CNpc::ReactToAttack(CNpc* attacker) {
  // 1. Walkers on an order and selected party members go on.
  if ((flags & kNpcOnOrder) || ((flags & kNpcPartyMember) && selectionMask)) return;
  // 2. Without a fight animation it runs.
  if (!slots[kActionFight].Has(Direction().AnimationIndex())) {
    Flee();
    return;
  }
  // 3. An investigation ends; the group is called to the spot.
  if (flags & kNpcInvestigating) {
    if (group != -1 && gMessageBoard) {
      TAlert meeting = NewAlert(kAlertMeeting);
      meeting.timeToLive = TicksPerHour();
      meeting.group = group;
      meeting.value1 = kMeetingDelay;
      meeting.value2 = FootX();
      meeting.value3 = FootY();
      gMessageBoard->Post(meeting);
    }
    StopInvestigating();
  }
  // 4. A target of its own is kept when fewer fight it, when it is selected, or when the
  // attacker is that target; near the attacker it sidesteps and keeps it.
  CNpcManager* npcs = links_.npcs;
  if (attackTarget != -1 && npcs) {
    const int attackerNumber = attacker ? attacker->GetNumber() : -1;
    if (npcs->GetAttackerCount(attackTarget) < npcs->GetAttackerCount(attackerNumber) ||
        ((flags & kNpcPartyMember) && selectionMask) || attackerNumber == attackTarget)
      return;
    if (attacker && IsNear(StepEndFootX(), StepEndFootY(), attacker->StepEndFootX(), attacker->StepEndFootY())) {
      Shuffle();
      return;
    }
    FreePath();
    walkTargetX = -1;
  }
  // 5. It fights back.
  if (attacker) SetAttackTarget(attacker->GetNumber(), 0);
}

int CNpc::StartSwing(CNpc* target) {
  if ((action == kActionFight && InStep()) || stepDx || stepDy) return 0;
  if (target) {
    FaceNpc(target);
    if (!IsNear(StepEndFootX(), StepEndFootY(), target->StepEndFootX(), target->StepEndFootY())) return 0;
  }
  const TAnimationDescriptor* animation =
      slots[kActionFight].Has(Direction().AnimationIndex()) ? GetAnimation(kActionFight, direction) : nullptr;
  if (!animation) return -1;
  SetAction(kActionFight);
  stepTicks = static_cast<uint8_t>(animation->frameCount);
  frame = 0;
  stepDx = stepDy = 0;
  flags |= kNpcStrikeDue;
  if (flags & kNpcPartyMember) flags |= kNpcMeleeSwing;
  if (target) target->ReactToAttack(this);
  PlaySound(kSoundSwing, 1);
  return 1;
}

// --- Running away

namespace {

// A walk of the character to a free cell near a random point around its foot point, the
// point drawn within -back to range - back - 1 on each axis. -> 1 when it walks.
int WalkOff(CNpc& npc, int range, int back) {
  CCellManager* cells = npc.Links().cells;
  if (!cells) return 0;
  int px = npc.FootX() + plat::Random() % range - back;
  int py = npc.FootY() + plat::Random() % range - back;
  if (!cells->FindFreeCellToward(&px, &py, kMoveMask, npc.FootX(), npc.FootY())) return 0;
  npc.WalkTo(px - npc.footOffsetX, py - npc.footOffsetY);
  npc.flags = (npc.flags & ~(kNpcFightMode | kNpcOnOrder)) | kNpcWalkingAway;
  return 1;
}

}  // namespace

int CNpc::Flee() {
  if (!WalkOff(*this, kFleeRange, kFleeBack)) return 0;
  if (attackTarget != -1) {
    TAlert help = NewAlert(kAlertHelp);
    help.timeToLive = kFleeHelpTicks;
    help.alignment = stats.alignment;
    help.value1 = attackTarget;
    if (gMessageBoard) gMessageBoard->Post(help);
    ChangeAttackTarget(-1);
  }
  return 1;
}

int CNpc::Shuffle() { return WalkOff(*this, kShuffleRange, kShuffleBack); }
