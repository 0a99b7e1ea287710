// The traps: "traps.dat" read line by line against its templates, the actions a frame runs,
// toggling with its turning step, and the tick of random runs and shooters.
#include "characters/trap_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "characters/npc.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/weapon_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "platform/random.h"
#include "world/location_list.h"
#include "world/map.h"

// Builds the traps from a text file and runs them. The reader keeps a current trap and a current
// frame, so the order of lines matters: each action goes to the trap and frame named before it.
// Triggering a trap sets its frame and runs that frame's actions, which may toggle further traps;
// one budget shared by the whole chain makes it end. Tick does what needs time: random runs count
// down there and shooters reload and fire.
CTrapManager* gTraps = nullptr;

namespace {

// The templates of "traps.dat", in the order they are tried.
enum TTrapLine {
  kLineTrap,
  kLineLever,
  kLineShooter,
  kLineFrame,
  kLineBroken,
  kLineUnlockDoor,
  kLineToggle,
  kLineTeleport,
  kLineWhatever,
  kLineFrames,
  kLineLockDoor,
  kLineShoot,
  kLineRandomToggle,
  kLineLoopTrack,
  kLineBreak,
  kTrapLines
};
// Indexed by TTrapLine, so a new template must take the same place in both lists.
const char* const kTrapTemplates[kTrapLines] = {
    "trap #",
    "trap is lever",
    "trap is shooter",
    "frame #",
    "broken",
    "unlock door #",
    "toggle trap #",
    "teleport to $",
    "whatever 2",
    "# frames",
    "lock door #",
    "shoot angle # speed # damage # weapon #",
    "toggle trap # random min # max #",
    "loop track #",
    "break trap #",
};

// A door action uses only the low 16 bits of its number as the key: 65537 would name key 1.
constexpr int kKeyBits = 0xFFFF;

}  // namespace

// --- CTrap

CTrap::CTrap(CTrapManager* manager) : manager_(manager) {}

void CTrap::Trigger(int newFrame, CNpc* user) {
  RecordCall("CTrap::Trigger(%d,%d)", newFrame, user ? user->GetNumber() : -1);
  RunChain(newFrame, user);
}

// Each trigger starts at depth 0 with a fresh budget. It lives on this stack frame and is passed
// on by pointer, so nested toggles draw on the same count.
void CTrap::RunChain(int newFrame, CNpc* user) {
  TToggleBudget budget;
  Run(newFrame, user, TToggleChain{0, &budget});
}

// Works out the frame a toggle leads to and turns step at the ends, but leaves setting the frame
// to Run. Three frames give 0, 1, 2, 1, 0, 1; two simply alternate. With fewer than two the answer
// is 0.
int CTrap::Toggled() {
  if (frameCount < 2) return 0;
  int next = frame + step;
  if (next >= frameCount) {
    step = -1;
    next = frameCount - 2;
  } else if (next < 0) {
    step = 1;
    next = 1;
  }
  return next;
}

void CTrap::Run(int newFrame, CNpc* user, TToggleChain chain) {
  // The frame changes even on a broken trap; only its actions are held back. The loop compares
  // with newFrame because a nested toggle may change frame meanwhile.
  frame = newFrame;
  if (IsBroken()) return;
  // By index: a toggle of this very trap runs its actions again inside the loop.
  for (size_t i = 0; i < actions.size(); ++i)
    if (actions[i].frame == newFrame) RunAction(actions[i], user, chain);
}

void CTrap::RunAction(const TTrapAction& action, CNpc* user, TToggleChain chain) {
  // Only some kinds hold a trap number. For doors, teleports and tracks the number means a key, a
  // location or a track, and looking it up would find an unrelated trap.
  CTrap* target = manager_ && action.kind != kTrapDoor && action.kind != kTrapTeleport && action.kind != kTrapLoopTrack
                      ? manager_->GetTrap(action.number)
                      : nullptr;
  switch (action.kind) {
    case kTrapDoor:
      if (CMap* map = manager_ ? manager_->GetMap() : nullptr) {
        if (action.unlock)
          map->UnlockKey(action.number & kKeyBits);
        else
          map->LockKey(action.number & kKeyBits);
      }
      break;
    case kTrapToggle:
      if (!target || target->IsBroken()) break;
      // The chain's ends are logged once a trigger.
      if (chain.depth >= kMaxToggleDepth) {
        if (!std::exchange(chain.budget->tooDeep, true))
          DebugLog("Trap %d: toggles nested more than %d deep, the toggle passed over", action.number, kMaxToggleDepth);
        break;
      }
      // The depth limit alone would not hold the work down: if each trap toggled two others, ten
      // levels would already mean 1024 runs on the last. This count covers the whole trigger.
      if (chain.budget->left <= 0) {
        if (!std::exchange(chain.budget->spent, true))
          DebugLog("Trap %d: more than %d toggles in one trigger, the rest passed over", action.number, kMaxToggles);
        break;
      }
      --chain.budget->left;
      // Toggled comes first because it may turn the target's step; the user is passed on, so a
      // teleport further down the chain still knows whom to move.
      target->Run(target->Toggled(), user, TToggleChain{chain.depth + 1, chain.budget});
      break;
    case kTrapTeleport:
      // Random runs and TriggerTrap give no user, and then nobody is moved.
      if (!user) break;
      if (CPlayerController* player = manager_ ? manager_->GetPlayer() : nullptr) {
        player->ClearObjectHighlight();
        player->viewJump = user->GetNumber();
      }
      user->TeleportToLocation(action.number);
      break;
    case kTrapRandomToggle:
      // Only the countdown is set here; Tick does the running. A minimum of 3 and a maximum of 6
      // take the remainder by 4, which is 0 to 3, and so give 3 to 6 ticks.
      if (!target || target->IsBroken()) break;
      // A maximum below the minimum runs the minimum.
      target->countdown = action.minimum + (action.maximum > action.minimum
                                                ? plat::Random() % (action.maximum - action.minimum + 1)
                                                : 0);
      break;
    case kTrapLoopTrack:
      // The track belongs to a party member, so other characters and a missing user are passed
      // over.
      if (user && (user->flags & kNpcPartyMember) && manager_ && manager_->GetPlayer()) {
        CParty* party = manager_->GetPlayer()->GetParty();
        const int member = party ? party->FindMember(user->GetNumber()) : -1;
        if (member >= 0) party->SetLoopTrack(member, action.number);
      }
      break;
    case kTrapBreak:
      if (target) target->flags |= kTrapBroken;
      break;
    default:  // shooters act in Tick
      break;
  }
}

void CTrap::Tick(int x, int y, int z, int objectIndex) {
  // 1. A random run: a frame a tick, then the frame where it stops is triggered.
  if (countdown > 0) {
    // A random run goes round instead of turning at the ends. With four frames, frame 2, step 1
    // and countdown 3 it passes 3 and 0 and stops on 1, and only that frame's actions run.
    frame += step;
    if (frame >= frameCount) frame = 0;
    if (frame < 0) frame = std::max(0, frameCount - 1);
    // Until the run stops the shooters are not reached.
    if (--countdown > 0) return;
    RunChain(frame, nullptr);
  }
  // 2. The shooters of the current frame.
  if (IsBroken()) return;
  CWeaponManager* weapons = manager_ ? manager_->GetWeapons() : nullptr;
  for (TTrapAction& action : actions) {
    if (action.kind != kTrapShoot || action.frame != frame) continue;
    // The countdown moves only while the action's frame is the current one. A reload of 3 means
    // three ticks of counting and a shot on the fourth.
    if (action.reloadCountdown > 0) {
      --action.reloadCountdown;
      continue;
    }
    if (weapons) weapons->FireFromTrap(x, y, z, kShotSpeed, action.angle, objectIndex);
    action.reloadCountdown = static_cast<int8_t>(action.reload);
  }
}

// --- CTrapManager

CTrapManager::CTrapManager(CMap* map, CWeaponManager* weapons, CLocationList* locations, CPlayerController* player,
                           const char* fileName)
    : map_(map), weapons_(weapons), locations_(locations), player_(player) {
  RecordCall("CTrapManager");
  // The pointers are already set when the body runs; teleport lines look their names up in the
  // location list, so it must be filled before this.
  ReadFile(fileName);
}

int CTrapManager::ReadFile(const char* name) {
  FILE* file = plat::OpenFile(name, "rt");
  if (!file) return 0;
  char buffer[kLineSize];
  while (plat::ReadTextLine(buffer, sizeof buffer, file)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    ReadTrapsFile(line);
  }
  std::fclose(file);
  return 1;
}

// Stamps the action with the frame of the last frame line. Without a current trap the action is
// dropped.
void CTrapManager::AddToCurrent(TTrapAction action) {
  CTrap* trap = Current();
  if (!trap) return;
  action.frame = currentFrame_;
  trap->AddAction(action);
}

void CTrapManager::ReadTrapsFile(const std::string& line) {
  const TParseSentence words(line);
  for (int t = 0; t < kTrapLines; ++t) {
    // The breaks below leave the switch and not this loop, so the remaining templates are tried as
    // well; each match starts with a fresh action.
    if (!words.Match(kTrapTemplates[t])) continue;
    TTrapAction action;
    auto number = [&](int i) { return words.Number(i); };
    switch (t) {
      case kLineTrap: {
        const int n = number(1);
        if (n < 0 || n > kMaxTrap) {
          DebugLog("traps.dat: trap %d passed over (traps are 0 to %d)", n, kMaxTrap);
          break;
        }
        currentTrap_ = n;
        // Traps are found by index, so gaps are filled with empty ones: "trap 5" in an empty list
        // makes 0 to 5. A number that already exists is just made current again.
        while (GetCount() <= n) {
          if (traps.size() == traps.capacity()) traps.reserve(traps.size() + kGrowth);
          traps.push_back(std::make_unique<CTrap>(this));
        }
        break;
      }
      case kLineLever:
        if (CTrap* trap = Current()) trap->flags |= kTrapLever;
        break;
      case kLineShooter:
        if (CTrap* trap = Current()) trap->flags |= kTrapShooter;
        break;
      case kLineFrame:
        // Holds for the actions that follow, until the next frame line.
        currentFrame_ = number(1);
        break;
      case kLineBroken:
        if (CTrap* trap = Current()) trap->flags |= kTrapBroken;
        break;
      case kLineUnlockDoor:
      case kLineLockDoor:
        action.kind = kTrapDoor;
        action.number = number(2);
        action.unlock = t == kLineUnlockDoor;
        AddToCurrent(action);
        break;
      case kLineToggle:
      case kLineBreak:
        action.kind = t == kLineToggle ? kTrapToggle : kTrapBreak;
        action.number = number(2);
        AddToCurrent(action);
        break;
      case kLineTeleport: {
        const int location = locations_ ? locations_->FindByName(words.Word(2).c_str()) : -1;
        if (location < 0) {
          // The action is left out, so the frame runs without a teleport.
          DebugLog("Unknown location %s in traps.dat", words.Word(2).c_str());
          break;
        }
        action.kind = kTrapTeleport;
        action.number = location;
        AddToCurrent(action);
        break;
      }
      case kLineFrames:
        if (CTrap* trap = Current()) trap->frameCount = number(0);
        break;
      case kLineShoot:
        action.kind = kTrapShoot;
        // Words count from 0, template words included: in "shoot angle 90 speed 20 damage 5 weapon
        // 3" the numbers are words 2, 4, 6 and 8. The one after "speed" becomes the reload time in
        // ticks.
        action.angle = static_cast<int16_t>(number(2));
        action.reload = static_cast<uint8_t>(number(4));
        action.reloadCountdown = static_cast<int8_t>(action.reload);
        action.damage = static_cast<int16_t>(number(6));
        action.weapon = static_cast<int16_t>(number(8));
        AddToCurrent(action);
        break;
      case kLineRandomToggle:
        action.kind = kTrapRandomToggle;
        action.number = number(2);
        action.minimum = static_cast<int16_t>(number(5));
        action.maximum = static_cast<int16_t>(number(7));
        AddToCurrent(action);
        break;
      case kLineLoopTrack:
        action.kind = kTrapLoopTrack;
        action.number = number(2);
        AddToCurrent(action);
        break;
      default:  // "whatever 2"
        break;
    }
  }
}

// Sets a trap to a given frame with no user, so its teleports and loop tracks do nothing while
// doors and toggles still work. Gives 0 when there is no such trap.
int CTrapManager::TriggerTrap(int number, int frame) {
  CTrap* trap = GetTrap(number);
  if (!trap) return 0;
  trap->Trigger(frame, nullptr);
  return 1;
}
