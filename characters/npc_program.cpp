// The NPC program interpreter: a character's program run for one tick, line by line by its
// command code; lines inserted and removed while it runs; the conversation rendezvous; sleep
// and waking; the teleport of "set location"; the listing for the world editor.
#include "characters/npc_program.h"

#include <algorithm>
#include <cstring>

#include "characters/alert_board.h"
#include "characters/conversation_manager.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/npc_script.h"
#include "core/animation_manager.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "core/time_manager.h"
#include "net/game_messages.h"
#include "net/net_queue.h"
#include "platform/random.h"
#include "world/cell_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/retoucher.h"

namespace {

constexpr int kCell = 64;
constexpr int kMaxProgramLength = 32767;  // the length is a signed 16-bit count
constexpr int kNoPlace = -1;
constexpr uint16_t kNoPlaceWord = 0xFFFF;
constexpr int kSpeakWords = 4;
constexpr int kHungerHours = 4;
constexpr int kDefaultTicksPerHour = 1800;

int16_t Signed(uint16_t word) { return static_cast<int16_t>(word); }
// A coordinate word: unsigned, the word -1 keeping its meaning of none.
int Coordinate(uint16_t word) { return word == kNoPlaceWord ? kNoPlace : word; }

int TicksPerHour() { return gTimeManager ? gTimeManager->GetTicksPerHour() : kDefaultTicksPerHour; }
int HourNow() { return gTimeManager ? gTimeManager->GetDay() * 24 + gTimeManager->GetHour() : 0; }

int CellK(int px, int py) { return (px + py) / kCell; }
int CellR(int py) { return py / kCell; }

// The loop point when it addresses a place inside the program, else 0.
int16_t ValidLoopPoint(const CNpc* npc) {
  return npc->loopPoint >= 0 && npc->loopPoint < npc->programLength ? npc->loopPoint : 0;
}

// The lines of the program from word 0: the walk stops at the end, at a code of no length and
// at a line that would pass the end. -> the count, or -1 beyond the walk's limit; the words of
// the goto and remove operands met go into `jumps` when given (room for the limit).
int CountLines(const CNpc* npc, int limit, int* jumps = nullptr, int* jumpCount = nullptr) {
  int lines = 0, found = 0;
  for (int at = 0; at < npc->programLength;) {
    const int code = npc->program[at];
    const int length = ProgramLineLength(code);
    if (length == 0 || at + length > npc->programLength) break;
    if (++lines > limit) return -1;
    if (jumps && (code == kCodeGoto || code == kCodeRemove)) jumps[found++] = at + 1;
    at += length;
  }
  if (jumpCount) *jumpCount = found;
  return lines;
}

// The goto and remove operands, and the loop point, moved by the rule given. -> false, with
// nothing changed, when the program has more lines than a walk takes.
template <typename Move>
bool MoveJumps(CNpc* npc, Move move) {
  int jumps[kProgramWalkLimit];
  int count = 0;
  if (CountLines(npc, kProgramWalkLimit, jumps, &count) < 0) return false;
  for (int i = 0; i < count; ++i)
    npc->program[jumps[i]] = static_cast<uint16_t>(move(Signed(npc->program[jumps[i]])));
  npc->loopPoint = static_cast<int16_t>(move(npc->loopPoint));
  return true;
}

// The retouch's script bytes: the object's height and type, then its attribute record.
struct TRetouchObject {
  int16_t height;
  int16_t type;
  TObjectSemantics semantics;
};
void StoreRetouchObject(TRetouch& retouch, const TRetouchObject& object) {
  std::memcpy(retouch.script, &object.height, 2);
  std::memcpy(retouch.script + 2, &object.type, 2);
  EncodeSemantics(object.semantics, retouch.script + 4);
}
TRetouchObject LoadRetouchObject(const TRetouch& retouch) {
  TRetouchObject object{};
  std::memcpy(&object.height, retouch.script, 2);
  std::memcpy(&object.type, retouch.script + 2, 2);
  if (!DecodeSemantics(retouch.script + 4, &object.semantics)) object.semantics = TObjectSemantics{};
  return object;
}

// A job of the retoucher for the character at the object's address, due in hours.
void FileRetouch(const CNpc* npc, int kind, int x, int y, int slot, int hours, const TRetouchObject* object) {
  if (!gRetoucher) return;
  TRetouch retouch{};
  retouch.kind = kind;
  retouch.countdown = hours * TicksPerHour();
  retouch.character = npc->GetNumber();
  retouch.x = x;
  retouch.y = y;
  retouch.slot = slot;
  if (object) StoreRetouchObject(retouch, *object);
  gRetoucher->Add(&retouch);
}

// The retoucher's job named by a program word, null when the word names none in use.
TRetouch* NamedRetouch(uint16_t word) {
  TRetouch* retouch = gRetoucher ? gRetoucher->GetRetouch(word) : nullptr;
  return retouch && !retouch->free ? retouch : nullptr;
}

// The slot of the object commands, from its two halves.
int32_t SlotOf(const uint16_t* line) { return static_cast<int32_t>(uint32_t(line[3]) << 16 | line[4]); }

// "use object at" and "kill light at": the object used, and a job to put it back in the hours
// given and up to three more.
void UseAndRetouch(const CNpc* npc, const uint16_t* line, int hours) {
  SendUseObject(gOutQueue, npc->GetNumber(), line[1], line[2], SlotOf(line));
  FileRetouch(npc, line[5], line[1], line[2], SlotOf(line), hours + plat::Random() % 4, nullptr);
}

// "eat food at": the food taken away into a job that creates it again.
void EatFood(CNpc* npc, const uint16_t* line) {
  const int x = line[1], y = line[2], slot = SlotOf(line);
  const uint32_t mask = gMap ? gMap->GetObjectMaskAt(x, y, slot) : 0;
  if (!(mask & (1u << kAttrFood | 1u << kAttrDrink))) return;
  if (!(mask & (1u << kAttrDisappears))) {
    // Food that stays when used only feeds: taken away, its record would stay in the map and
    // the retouch would put a second one beside it.
    SendUseObject(gOutQueue, npc->GetNumber(), x, y, slot);
    npc->hungerCountdown = kHungerHours * TicksPerHour();
    return;
  }
  uint32_t position = 0, shape = 0;
  if (!gMap->GetObjectWords(x / kCell, y / kCell, slot, &position, &shape)) {
    NoticeBox("Got a problem");
    return;
  }
  TObject* food = gMap->MakeObjectFromWords(x - gMap->GetWindowX(), y - gMap->GetWindowY(), slot, position, shape);
  if (!food) {
    NoticeBox("Got a problem");
    return;
  }
  const TRetouchObject object{food->z, static_cast<int16_t>(food->type), food->semantics};
  FileRetouch(npc, line[5], x, y, slot, 2 + plat::Random() % 4, &object);
  if (gObjectManager) gObjectManager->DeleteObject(food);
  SendUseObject(gOutQueue, npc->GetNumber(), x, y, slot);
  npc->hungerCountdown = kHungerHours * TicksPerHour();
}

// "be moody #": a mood step a tick for the hours from its first run.
void BeMoodyLine(CNpc* npc, uint16_t* line) {
  const int now = HourNow(), hours = Signed(line[1]), start = Signed(line[2]);
  if (start == -1) {
    line[2] = static_cast<uint16_t>(now);
    npc->BeMoody();
    return;
  }
  if (now < start + hours) {
    npc->BeMoody();
    return;
  }
  DebugLog("Ending mood (AmountOfHours=%d StartHour=%d CurrenHour=%d", hours, start, now);
  npc->moodTotal = npc->moodIdle = npc->moodActivities = npc->moodAggressive = 0;
  line[2] = static_cast<uint16_t>(-1);
  npc->programCounter = static_cast<int16_t>(npc->programCounter + 3);
}

// The countdown of "wait", "start animation" and "reverse play": operand 1 counts down to 0,
// then takes operand 2 back and the line is done. -> 1 when done.
bool CountDown(uint16_t* line) {
  line[1] = static_cast<uint16_t>(Signed(line[1]) - 1);
  if (Signed(line[1]) > 0) return false;
  line[1] = line[2];
  return true;
}

// One line of the program. -> 1 when the next line runs in the same tick.
int RunLine(CNpc* npc, int pc) {
  uint16_t* line = &npc->program[pc];
  const int code = line[0];
  auto advance = [&](int words) { npc->programCounter = static_cast<int16_t>(pc + words); };
  CNpcManager* npcs = npc->Links().npcs;
  switch (code) {
    case kCodeSetLocation:
      npc->TeleportToLocation(line[1]);
      advance(2);
      return 0;
    case kCodeMoveTo: {
      const CLocationList* locations = npc->Links().locations;
      if (locations && locations->IsValid(line[1])) {
        int tx = 0, ty = 0;
        locations->GetCellPosition(tx, ty, npc->footOffsetX, npc->footOffsetY, line[1]);
        npc->WalkTo(tx, ty);
      }
      advance(2);
      return 0;
    }
    case kCodeChangeAction:
      if ((line[1] & 0xFF) < kNpcActions) npc->SetAction(line[1] & 0xFF);
      advance(2);
      return 1;
    case kCodeWait:
      if (CountDown(line)) advance(3);
      return 0;
    case kCodeStartAnimation:
      npc->flags &= ~(kNpcEnded | kNpcBackwards);
      if (CountDown(line)) advance(3);
      return 0;
    case kCodeResetAnimation:
      npc->flags = (npc->flags | kNpcEnded) & ~kNpcBackwards;
      npc->frame = 0;
      advance(1);
      return 1;
    case kCodeLook: {
      const int value = line[1] & 0xFF;
      if (value <= 7) npc->SetDirection(value > 4 ? (TDirection::kMirror | (value - 4)) : value);
      advance(2);
      return 1;
    }
    case kCodeReversePlay:
      npc->flags = (npc->flags & ~kNpcEnded) | kNpcBackwards;
      if (CountDown(line)) {
        npc->flags = (npc->flags | kNpcEnded) & ~kNpcBackwards;
        advance(3);
      }
      return 0;
    case kCodeWander:
      if ((gMessageBoard && gMessageBoard->React(npc)) || npc->NoticeParty(-1, -1)) return 0;
      if (Signed(line[2]) < Signed(line[1])) {
        line[2] = static_cast<uint16_t>(line[2] + 1);
        npc->WanderStep();
        return 0;
      }
      line[2] = 0;
      advance(3);
      return 0;
    case kCodeMoveToCoords:
      npc->WalkTo(line[1], line[2]);
      advance(3);
      return 0;
    case kCodeSetLoopPoint:
      npc->loopPoint = static_cast<int16_t>(pc);
      advance(1);
      return 0;
    case kCodeRemove: {
      const int target = Signed(line[1]);
      const int n = RemoveProgramLine(npc, target);
      if (pc < target) {
        RemoveProgramLine(npc, pc);
      } else {
        RemoveProgramLine(npc, pc - n);
        npc->programCounter = static_cast<int16_t>(pc - n);
      }
      return 0;
    }
    case kCodeGoto:
      npc->programCounter = Signed(line[1]);
      return 0;
    case kCodeLockLocation:
      npc->lockedX = npc->x;
      npc->lockedY = npc->y;
      advance(1);
      return 0;
    case kCodeMoveToLocked:
      advance(1);
      npc->WalkTo(npc->lockedX, npc->lockedY);
      return 0;
    case kCodeBeMoody:
      BeMoodyLine(npc, line);
      return 0;
    case kCodeFollowNpc:
      advance(2);
      if (npcs && npcs->GetNpc(line[1])) npc->FollowStep(line[1]);
      return 0;
    case kCodeMoodBored:
    case kCodeMoodBloodlust:
    case kCodeMoodConfused:
    case kCodeMoodSleepy:
    case kCodeMoodAlert:
      npc->SetMood(code - kCodeMoodBored);
      advance(1);
      return 0;
    case kCodeMoodRabbit:
      npc->SetMood(kMoodRabbit);
      advance(1);
      return 0;
    case kCodeSetGroup:
      // A negative group is none.
      npc->group = std::max(-1, static_cast<int>(Signed(line[1])));
      advance(2);
      return 0;
    case kCodeSleepFor:
      if (Signed(line[2]) < Signed(line[1])) {
        line[2] = static_cast<uint16_t>(line[2] + 1);
        if (!npc->SleepStep()) line[2] = line[1];  // the sleep ends on the next tick
        return 0;
      }
      line[2] = 0;
      advance(3);
      npc->WakeUp();
      npc->NoticeParty(-1, -1);
      return 0;
    case kCodeRetouchCreate:
      if (TRetouch* retouch = NamedRetouch(line[1])) {
        const TRetouchObject object = LoadRetouchObject(*retouch);
        SendPlaceObject(gOutQueue, retouch->x, retouch->y - object.height, object.height, object.type,
                        object.semantics.mask, object.semantics.values);
        gRetoucher->Remove(line[1]);
      }
      advance(2);
      return 0;
    case kCodeRetouchUse:
      if (TRetouch* retouch = NamedRetouch(line[1])) {
        SendUseObject(gOutQueue, npc->GetNumber(), retouch->x, retouch->y, retouch->slot);
        gRetoucher->Remove(line[1]);
      }
      advance(2);
      return 0;
    case kCodeSpeakWith:
      if (line[3] == 0 && gConversationManager) {
        const int partners[2] = {npc->GetNumber(), line[1]};
        if (gConversationManager->StartConversation(line[2], npcs, 2, partners)) line[3] = 1;
      }
      return 0;
    case kCodeSpeakAbout:
      return 0;
    case kCodeSleepType:
      npc->sleepType = static_cast<uint8_t>(line[1]);
      npc->sleepX = Coordinate(line[2]);
      npc->sleepY = Coordinate(line[3]);
      npc->sleepZ = Signed(line[4]);
      npc->sleepColumn = Coordinate(line[5]);
      npc->sleepRow = Coordinate(line[6]);
      advance(7);
      if (npc->sleepX != kNoPlace && npc->sleepY != kNoPlace) npc->StartLightTourSearch();
      return 0;
    case kCodeUseObjectAt:
      UseAndRetouch(npc, line, 2);
      advance(6);
      return 0;
    case kCodeKillAllLights:
      if (!npc->KillLightsStep()) advance(1);
      return 0;
    case kCodeKillLightAt:
      if (gMap && (gMap->GetObjectMaskAt(line[1], line[2], SlotOf(line)) & (1u << kAttrLight))) UseAndRetouch(npc, line, 6);
      advance(6);
      return 0;
    case kCodeEatFoodAt:
      EatFood(npc, line);
      advance(6);
      return 0;
    case kCodeReviveLights:
      if (!gRetoucher || !gRetoucher->Trigger(npc->GetNumber(), kRetouchUseUnlessLit)) advance(1);
      return 0;
    case kCodeKitchenAt:
      npc->kitchenColumn = Coordinate(line[1]);
      npc->kitchenRow = Coordinate(line[2]);
      advance(3);
      return 0;
    case kCodeBeAware:
      if (!npc->WatchPartyStep()) advance(3);
      return 0;
    case kCodeLookForFood:
      if (npc->hungerCountdown != 0) {
        advance(1);
        return 0;
      }
      npc->hungerCountdown = kHungerHours * TicksPerHour();
      if (!npc->LookForFood()) advance(1);
      return 0;
    default:
      // Codes the compiler never writes do nothing and stay.
      return 0;
  }
}

}  // namespace

void RunNpcProgram(CNpc* npc) {
  if (!npc) return;
  // The lines of a same-tick chain (codes 3, 6 and 7) are bounded by one pass over the program.
  int chained = 0, lines = -1;
  for (;;) {
    // 1. Not while walking a path, stepping or fighting; nor while the path of a walk is still
    // being searched (a search parked for a later tick), or the next line would run before the
    // walk has begun.
    if (npc->programLength <= 0 || npc->HasPath() || npc->walkTargetX != -1 || npc->InStep() ||
        (npc->flags & kNpcFightMode))
      return;
    if (npc->programCounter < 0 || npc->programCounter >= npc->programLength) npc->programCounter = ValidLoopPoint(npc);
    const int pc = npc->programCounter;
    const int length = ProgramLineLength(npc->program[pc]);
    if (length == 0) return;
    // A line that would pass the program's end is never run.
    if (pc + length > npc->programLength) {
      npc->programCounter = ValidLoopPoint(npc);
      return;
    }
    // 2 and 3.
    const int chain = RunLine(npc, pc);
    if (npc->programCounter < 0 || npc->programCounter >= npc->programLength) npc->programCounter = ValidLoopPoint(npc);
    // 4.
    if (!chain) return;
    if (lines < 0) lines = CountLines(npc, kMaxProgramWords);
    if (++chained >= lines) return;
  }
}

int InsertProgramLine(CNpc* npc, int position, const uint16_t* line) {
  if (!npc || !line) return 0;
  const int length = ProgramLineLength(line[0]);
  if (length == 0 || position < 0 || position > npc->programLength ||
      npc->programLength + length > kMaxProgramLength)
    return 0;
  if (!MoveJumps(npc, [&](int operand) { return operand >= position ? operand + length : operand; })) {
    NoticeBox("Time out in InsertProgramLine()");
    return 0;
  }
  const int total = npc->programLength + length;
  if (total > npc->programCapacity) {
    auto grown = std::make_unique<uint16_t[]>(static_cast<size_t>(total));
    if (npc->programLength > 0) std::memcpy(grown.get(), npc->program.get(), size_t(npc->programLength) * 2);
    npc->program = std::move(grown);
    npc->programCapacity = total;
  }
  uint16_t* words = npc->program.get();
  std::memmove(words + position + length, words + position, size_t(npc->programLength - position) * 2);
  std::memcpy(words + position, line, size_t(length) * 2);
  npc->programLength = static_cast<int16_t>(total);
  return length;
}

int RemoveProgramLine(CNpc* npc, int position) {
  if (!npc || position < 0 || position >= npc->programLength) return 0;
  const int length = ProgramLineLength(npc->program[position]);
  if (length == 0 || position + length > npc->programLength) return 0;
  // Operands behind the line move back; one that addressed the line addresses the line now
  // there (and one inside it, the same).
  const bool moved = MoveJumps(npc, [&](int operand) {
    if (operand >= position + length) return operand - length;
    return operand > position ? position : operand;
  });
  if (!moved) {
    NoticeBox("Time out in RemoveProgramLine()");
    return 0;
  }
  uint16_t* words = npc->program.get();
  std::memmove(words + position, words + position + length, size_t(npc->programLength - position - length) * 2);
  npc->programLength = static_cast<int16_t>(npc->programLength - length);
  return length;
}

// --- The character's side of programs

void CNpc::SetProgram(const uint16_t* words, int count) {
  program = std::make_unique<uint16_t[]>(static_cast<size_t>(count));
  std::memcpy(program.get(), words, size_t(count) * 2);
  programCapacity = count;
  programLength = static_cast<int16_t>(count);
  programCounter = 0;
}

int CNpc::IsWaitingToTalk() const {
  return programLength > 0 && programCounter >= 0 && programCounter + kSpeakWords <= programLength &&
                 program[programCounter] == kCodeSpeakWith
             ? 1
             : 0;
}

void CNpc::ReserveForConversation() {
  if (!IsWaitingToTalk()) {
    NoticeBox("Attempt to start conversation for npc who doesn't want to");
    return;
  }
  program[programCounter + 3] = 1;
}

void CNpc::ReleaseFromConversation() {
  if (!IsWaitingToTalk()) {
    NoticeBox("Releasing npc from conversation but it wasn't having one !");
    return;
  }
  program[programCounter + 3] = 0;
  programCounter = static_cast<int16_t>(programCounter + kSpeakWords);
}

void CNpc::TeleportToLocation(int location) {
  const CLocationList* locations = links_.locations;
  if (!locations || !locations->IsValid(location)) return;
  CCellManager* cells = links_.cells;
  const int oldK = CellK(FootX(), FootY()), oldR = CellR(FootY());
  int newX = x, newY = y;
  locations->GetCellPosition(newX, newY, footOffsetX, footOffsetY, location);
  // The drawing position keeps its offset from the position.
  drawX += newX - x;
  drawY += newY - y;
  x = newX;
  y = newY;
  if (cells && MarksCells()) MoveBusyMark(oldK, oldR, CellK(FootX(), FootY()), CellR(FootY()));
  if (cells && (flags & kNpcPartyMember)) cells->MarkSeen(FootX(), FootY(), stats.sight.current);
}

int CNpc::SleepStep() {
  CCellManager* cells = links_.cells;
  if (!(flags & kNpcSleeping)) {
    if (sleepX == kNoPlace) return 0;
    // Into bed: off its cell, its walk dropped, on the sleeping place.
    if (cells && MarksCells())
      if (TCell* cell = cells->CellAt(CellK(FootX(), FootY()), CellR(FootY())))
        cell->flags &= static_cast<uint16_t>(~kCellBusy);
    FreePath();
    walkTargetX = -1;
    stepTicks = 0;
    stepDx = stepDy = 0;
    x = sleepX;
    y = sleepY;
    z = sleepZ;
    SetDirection(sleepType);
    flags |= kNpcSleeping;
    SetAction(kActionSleep);
    sleepDay = gTimeManager ? gTimeManager->GetDay() : 0;
    return 1;
  }
  // Asleep: someone heard near it, or a party member in sight, wakes it.
  if (nearestHeard != -1) return 0;
  return PartyMemberInSight() ? 0 : 1;
}

void CNpc::WakeUp() {
  flags &= ~kNpcKillLights;
  if (flags & kNpcSleeping) {
    flags &= ~kNpcSleeping;
    GoIdle();
    // Beside the bed: the sleeping cell's centre moved along x by the width of the sleep
    // animation's first frame, on the ground, in the free cell nearest to it.
    int px = kCell * (sleepColumn - sleepRow), py = kCell * sleepRow + kCell / 2;
    if (const TAnimationDescriptor* sleep = GetAnimation(kActionSleep, sleepType & 1))
      if (sleep->frameCount > 0) px += sleep->Frame(0).Width();
    CCellManager* cells = links_.cells;
    if (cells) cells->FindFreeCellToward(&px, &py, kMoveMask, px, py);
    x = px - footOffsetX;
    y = py - footOffsetY;
    z = 0;
    if (cells && MarksCells())
      if (TCell* cell = cells->CellAt(CellK(FootX(), FootY()), CellR(FootY()))) cell->flags |= kCellBusy;
  }
  if (sleepX != kNoPlace) StartLightTourSearch();
}

// --- The listing

void DumpNpcData(CNpc* npc) {
  if (!npc) return;
  DebugLog("Data for npc %s", npc->name.c_str());
  DebugLog("Size of light tour is %d, Current light is %d", static_cast<int>(npc->lightTour.size()), npc->lightTourCurrent);
  DebugLog("Pc=%d,Ps=%d", npc->programCounter, npc->programLength);
  const CLocationList* locations = npc->Links().locations;
  auto locationName = [&](int index) { return locations && locations->IsValid(index) ? locations->Get(index).name : ""; };
  static const char* const kMoods[] = {"Set mood bored", "Set mood bloodlust", "Set mood confused", "Set mood sleepy",
                                       "Set mood alert"};
  int lines = 0;
  for (int at = 0; at < npc->programLength && lines < kProgramWalkLimit; ++lines) {
    const uint16_t* l = &npc->program[at];
    const int code = l[0];
    const int length = ProgramLineLength(code);
    if (length == 0 || at + length > npc->programLength) break;
    DebugLog("Byte pos:%d", at);
    const int16_t a = length > 1 ? Signed(l[1]) : 0, b = length > 2 ? Signed(l[2]) : 0, c = length > 3 ? Signed(l[3]) : 0;
    switch (code) {
      case kCodeSetLocation: DebugLog("Teleport to location %s", locationName(l[1])); break;
      case kCodeMoveTo: DebugLog("Move to location %s", locationName(l[1])); break;
      case kCodeChangeAction: DebugLog("Change action to %d", a); break;
      case kCodeWait: DebugLog("Wait %d frames (already %d done)", b, a); break;
      case kCodeResetAnimation: DebugLog("Reset animation"); break;
      case kCodeLook: DebugLog("Look %d", a); break;
      case kCodeWander: DebugLog("Wander %d (already %d done)", a, b); break;
      case kCodeMoveToCoords: DebugLog("Move to %d,%d", l[1], l[2]); break;
      case kCodeSetLoopPoint: DebugLog("Set loop point"); break;
      case kCodeRemove: DebugLog("Remove line %d", a); break;
      case kCodeGoto: DebugLog("Goto %d", a); break;
      case kCodeLockLocation: DebugLog("Lock location"); break;
      case kCodeMoveToLocked: DebugLog("Move to locked location %d,%d", npc->lockedX, npc->lockedY); break;
      case kCodeBeMoody: DebugLog("Be moody %d times (already %d done)", a, b); break;
      case kCodeFollowNpc: DebugLog("Follow %d", a); break;
      case kCodeMoodBored:
      case kCodeMoodBloodlust:
      case kCodeMoodConfused:
      case kCodeMoodSleepy:
      case kCodeMoodAlert: DebugLog("%s", kMoods[code - kCodeMoodBored]); break;
      case kCodeSetGroup: DebugLog("Set group %d", a); break;
      case kCodeSleepFor: DebugLog("Sleep for %d parse frames(already %d done)", a, b); break;
      case kCodeRetouchCreate: DebugLog("Retouch create object %d", a); break;
      case kCodeRetouchUse: DebugLog("Retouch use object %d", a); break;
      case kCodeSpeakWith:
      case kCodeSpeakAbout: DebugLog("Speak with %d about %d(flag=%d)", a, b, c); break;
      case kCodeSleepType:
        DebugLog("Sleep type is %d. Position is %d,%d,%d Cell is %d,%d", a, l[2], l[3], Signed(l[4]), l[5], l[6]);
        break;
      case kCodeUseObjectAt: DebugLog("Use object at %d,%d,%d and mark for retouch id %d", l[1], l[2], c, Signed(l[5])); break;
      case kCodeKillAllLights: DebugLog("Kill all lights"); break;
      case kCodeKillLightAt: DebugLog("Kill light at %d,%d,%d and mark for retouch id %d", l[1], l[2], c, Signed(l[5])); break;
      case kCodeMoodRabbit: DebugLog("Set mood rabbit"); break;
      case kCodeEatFoodAt: DebugLog("Eat food at %d,%d,%d and mark for retouch id %d", l[1], l[2], c, Signed(l[5])); break;
      case kCodeReviveLights: DebugLog("Revive all killed lights"); break;
      case kCodeKitchenAt: DebugLog("Kitchen is now at %d,%d", npc->kitchenColumn, npc->kitchenRow); break;
      case kCodeBeAware: DebugLog("Be aware of player"); break;
      case kCodeLookForFood: DebugLog("Look for food"); break;
      default: break;
    }
    at += length;
  }
}
