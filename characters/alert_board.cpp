// The alert boards: posting, the filters and areas that say whom an alert concerns, the
// reactions of a character to the first alert that concerns it, ageing and the dump.
#include "characters/alert_board.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/time_manager.h"

// Keeps a list of timed alerts that characters post for one another and turns them into behaviour.
// Post stamps an alert with the current tick and appends it, so the list runs from oldest to
// newest. React walks it in that order, lets Matches decide whether an alert concerns the
// character, and hands it to ReactTo, which moves or flags the character. Tick and Age count
// lifetimes down and drop expired alerts. Removal shifts later entries, so indices hold only until
// the next removal.
CAlertBoard* gMessageBoard = nullptr;
CAlertBoard* gRumorBoard = nullptr;

namespace {

int gBoardsMade = 0;

CNpc* NpcOf(const CNpc* npc, int number) {
  return npc->Links().npcs ? npc->Links().npcs->GetNpc(number) : nullptr;
}

}  // namespace

CAlertBoard::CAlertBoard() : id_(++gBoardsMade) {
  RecordCall("CAlertBoard(%d)", id_);
  alerts_.reserve(kGrowth);
}

const char* CAlertBoard::KindName(int kind) {
  static const char* const kNames[kAlertKinds] = {"I'm checking out noise",
                                                  "I'm investigating",
                                                  "I'm returning from an investigation",
                                                  "I need help",
                                                  "I intend to attack",
                                                  "kill lights",
                                                  "go to sleep",
                                                  "I want to chat",
                                                  "",
                                                  "",
                                                  ""};
  return kind >= 0 && kind < kAlertKinds ? kNames[kind] : "";
}

// The time is stamped on the stored copy, so whatever the caller put in that field is overwritten.
void CAlertBoard::Post(const TAlert& alert) {
  if (alerts_.size() == alerts_.capacity()) alerts_.reserve(alerts_.capacity() + kGrowth);
  alerts_.push_back(alert);
  alerts_.back().time = gTimeManager ? gTimeManager->GetTotalTicks() : 0;
}

// A field of -1 matches everyone, and x of -1 means no area. With radius2 below radius1 the
// character must stand within radius2, otherwise at least radius1 away. For feet 3 and 4 units
// off, d2 is 25: radii 10 and 5 match, since 25 <= 25, while radii 10 and 20 do not, since 25 <
// 100.
int CAlertBoard::Matches(const CNpc* npc, const TAlert& alert) const {
  if (!npc) return 0;
  if (alert.target != -1 && alert.target != npc->GetNumber()) return 0;
  if (alert.group != -1 && alert.group != npc->group) return 0;
  if (alert.alignment != -1 && alert.alignment != npc->stats.alignment) return 0;
  if (alert.x == -1) return 1;
  const int64_t dx = npc->FootX() - alert.x, dy = npc->FootY() - alert.y;
  const int64_t d2 = dx * dx + dy * dy;
  const int64_t r1 = alert.radius1, r2 = alert.radius2;
  return r2 < r1 ? d2 <= r2 * r2 : d2 >= r1 * r1;
}

// Passing the last result plus one as start continues the search. Here group is compared with the
// alert's own field, so an alert open to all groups (-1) is skipped when a group is asked for.
int CAlertBoard::Find(const CNpc* npc, int kind, int start, int sender, int group) const {
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    const TAlert& alert = alerts_[static_cast<size_t>(i)];
    if (alert.kind != kind || (sender != -1 && alert.sender != sender) || (group != -1 && alert.group != group))
      continue;
    if (Matches(npc, alert)) return i;
  }
  return -1;
}

int CAlertBoard::React(CNpc* npc) {
  if (!npc) return 0;
  for (int i = 0; i < GetCount(); ++i) {
    const TAlert& alert = alerts_[static_cast<size_t>(i)];
    switch (alert.kind) {
      case kAlertHelp:
      case kAlertAttack:
      case kAlertKillLights:
      case kAlertSleep:
      case kAlertLunch:
      case kAlertMeeting:
        // A refused alert does not end the search; the next one gets its turn.
        if (Matches(npc, alert) && ReactTo(npc, i)) return 1;
        break;
      default:
        break;
    }
  }
  return 0;
}

int CAlertBoard::ReactTo(CNpc* npc, int index) {
  // Copied, because removing an entry would leave a reference pointing at a different alert.
  const TAlert alert = alerts_[static_cast<size_t>(index)];
  switch (alert.kind) {
    case kAlertHelp: {
      const CNpc* sender = NpcOf(npc, alert.sender);
      const CNpc* enemy = NpcOf(npc, alert.value1);
      return sender && enemy && npc->GoToIfSeen(sender, enemy);
    }
    case kAlertAttack: {
      const CNpc* enemy = NpcOf(npc, alert.value1);
      if (!enemy) return 0;
      npc->WalkTo(enemy->FootX(), enemy->FootY());
      // The first character to respond uses the alert up, so no one else reacts to it.
      RemoveAt(index);
      if (npc->flags & kNpcInvestigating) npc->StopInvestigating();
      return 1;
    }
    case kAlertKillLights:
      npc->flags |= kNpcKillLights;
      return 1;
    case kAlertSleep:
      if (npc->sleepX == -1 || npc->sleepDay >= alert.value2) return 0;
      return npc->GoToBed(alert.value1);
    case kAlertLunch:
      if (npc->hungerCountdown != 0) return 0;
      return npc->GoToKitchen() || npc->LookForFood();
    case kAlertMeeting: {
      const int age = (gTimeManager ? gTimeManager->GetTotalTicks() : 0) - alert.time;
      // Posted at tick 1000 with value1 of 50, the meeting is still refused at 1050 and starts at
      // 1051.
      if (age <= alert.value1) return 0;
      npc->WalkTo(alert.value2 - npc->footOffsetX, alert.value3 - npc->footOffsetY);
      return 1;
    }
    default:
      return 0;
  }
}

void CAlertBoard::RemoveAt(int index) { alerts_.erase(alerts_.begin() + index); }

void CAlertBoard::RemoveFrom(int character, int kind) {
  // Runs backwards so that an erase shifts only entries already visited.
  for (int i = GetCount() - 1; i >= 0; --i) {
    const TAlert& alert = alerts_[static_cast<size_t>(i)];
    if (alert.sender == character && (kind == -1 || alert.kind == kind)) RemoveAt(i);
  }
}

void CAlertBoard::Tick() {
  RecordCall("CAlertBoard::Tick(%d)", id_);
  for (int i = GetCount() - 1; i >= 0; --i) {
    TAlert& alert = alerts_[static_cast<size_t>(i)];
    // A lifetime of 1 ends on this tick; zero or less never expires.
    if (alert.timeToLive > 0 && --alert.timeToLive == 0) RemoveAt(i);
  }
}

void CAlertBoard::Age(int ticks) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    TAlert& alert = alerts_[static_cast<size_t>(i)];
    if (alert.timeToLive <= 0) continue;
    alert.timeToLive -= ticks;
    if (alert.timeToLive <= 0) RemoveAt(i);
  }
}

void CAlertBoard::Dump() const {
  RecordCall("CAlertBoard::Dump(%d)", id_);
  for (const TAlert& alert : alerts_)
    DebugLog("%s :From=%d To=%d Al=%d (Ti=%d)", KindName(alert.kind), alert.sender, alert.target, alert.alignment,
             alert.timeToLive);
}
