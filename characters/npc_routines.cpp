// Inserted program routines: short routines written into a character's program at its program
// position (to bed, to the kitchen, to the food, watching the party, back to a retouch), each
// line followed by a remove line naming it, so a routine leaves no trace once it has run.
#include <cmath>
#include <cstring>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/npc_program.h"
#include "characters/npc_script.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "world/cell_manager.h"
#include "world/map.h"
#include "world/object_semantics.h"
#include "world/retoucher.h"

namespace {

constexpr int kCell = 64;
constexpr int kRemoveWords = 2;
constexpr int kLargestProgramWord = 32766;  // a retouch index must fit a program word

uint16_t Word(int value) { return static_cast<uint16_t>(value); }

// The point of a cell (k, r) of the sleeping place or the kitchen.
int CellPointX(int k, int r) { return (k - r) * kCell; }
int CellPointY(int r) { return r * kCell; }

}  // namespace

TRoutineLine TRoutineLine::Of(std::initializer_list<uint16_t> words) {
  TRoutineLine line{};
  int i = 0;
  for (uint16_t w : words)
    if (i < kLongestProgramLine) line.words[i++] = w;
  return line;
}

TRoutineLine CNpc::WalkLine(int pointX, int pointY) const {
  return TRoutineLine::Of({kCodeMoveToCoords, Word(pointX - footOffsetX), Word(pointY - footOffsetY)});
}

TRoutineLine CNpc::WalkBackLine() const { return TRoutineLine::Of({kCodeMoveToCoords, Word(x), Word(y)}); }

int InsertRoutine(CNpc* npc, const TRoutineLine* lines, int count) {
  if (!npc || count <= 0) return 0;
  const int start = npc->programCounter;
  int at = start;
  for (int i = 0; i < count; ++i) {
    const int a = at;
    const int words = InsertProgramLine(npc, a, lines[i].words);
    const uint16_t remove[2] = {kCodeRemove, Word(a)};
    if (words == 0 || InsertProgramLine(npc, a + words, remove) == 0) {
      // A routine goes in whole or not at all.
      if (words) RemoveProgramLine(npc, a);
      while (at > start) at -= RemoveProgramLine(npc, start);
      return 0;
    }
    at = a + words + kRemoveWords;
  }
  npc->programCounter = static_cast<int16_t>(start);
  return 1;
}

const CNpc* CNpc::PartyMemberInSight() const {
  const CNpcManager* npcs = links_.npcs;
  if (!npcs) return nullptr;
  const int64_t reach = int64_t(kPartyWatchReach) * stats.sight.current;
  const CNpc* nearest = nullptr;
  int64_t best = 0;
  for (int i = 0; i < npcs->GetCount(); ++i) {
    const CNpc* member = npcs->GetNpc(i);
    if (!member || member == this || !(member->flags & kNpcPartyMember) || !member->IsAlive()) continue;
    const int64_t dx = member->FootX() - FootX(), dy = member->FootY() - FootY();
    const int64_t distance = static_cast<int64_t>(std::sqrt(double(dx * dx + dy * dy)));
    if (distance >= reach || (nearest && distance >= best)) continue;
    if (links_.cells && !links_.cells->CanSee(FootX(), FootY(), member->FootX(), member->FootY())) continue;
    nearest = member;
    best = distance;
  }
  return nearest;
}

int CNpc::GoToBed(int sleepLength) {
  const TRoutineLine lines[] = {
      WalkLine(CellPointX(sleepColumn, sleepRow), CellPointY(sleepRow)),
      TRoutineLine::Of({kCodeKillAllLights}),
      TRoutineLine::Of({kCodeSleepFor, Word(sleepLength), 0}),
      TRoutineLine::Of({kCodeReviveLights}),
      WalkBackLine(),
  };
  return InsertRoutine(this, lines, 5);
}

int CNpc::GoToKitchen() {
  if (kitchenColumn == -1 || kitchenRow == -1) return 0;
  const int px = CellPointX(kitchenColumn, kitchenRow), py = CellPointY(kitchenRow);
  // Already there: within its sight value in pixels, with a clear line.
  const int64_t dx = px - FootX(), dy = py - FootY(), reach = stats.sight.current;
  const bool there = dx * dx + dy * dy < reach * reach && (!links_.cells || links_.cells->CanSee(FootX(), FootY(), px, py));
  if (there) return 0;
  const TRoutineLine lines[] = {WalkLine(px, py), TRoutineLine::Of({kCodeLookForFood}), WalkBackLine()};
  return InsertRoutine(this, lines, 3);
}

int CNpc::LookForFood() {
  CCellManager* cells = links_.cells;
  if (!cells || !gMap) return 0;
  int cx = FootX(), cy = FootY();
  if (!cells->FindNearestFlaggedCell(&cx, &cy, kCellFood, FootX(), FootY(), stats.sight.current)) return 0;
  if (!cells->CanSee(FootX(), FootY(), cx, cy)) return 0;
  int ox = 0, oy = 0, slot = 0;
  if (!gMap->FindNearestObjectWith(cx, cy, &ox, &oy, &slot, 1u << kAttrFood | 1u << kAttrDrink)) return 0;
  const TRoutineLine lines[] = {
      WalkLine(ox, oy),
      TRoutineLine::Of({kCodeEatFoodAt, Word(ox), Word(oy), Word(slot >> 16), Word(slot & 0xFFFF), kRetouchCreate}),
      WalkBackLine(),
  };
  return InsertRoutine(this, lines, 3);
}

int CNpc::NoticeParty(int pointX, int pointY) {
  if ((flags & kNpcPartyMember) || !(flags & kNpcAwareOfPlayer) || !PartyMemberInSight()) return 0;
  const TRoutineLine aware = TRoutineLine::Of({kCodeBeAware, 0, 0});
  if (pointX == -1) return InsertRoutine(this, &aware, 1);
  const TRoutineLine lines[] = {aware, WalkLine(pointX, pointY)};
  return InsertRoutine(this, lines, 2);
}

int CNpc::WatchPartyStep() {
  const CNpc* member = PartyMemberInSight();
  if (!member) return 0;
  GoIdle();
  FaceNpc(member);
  return 1;
}

namespace {

// The lines that send the character to a retouch, carry it out and bring it back. -> the
// retouch, null when there is none (or its index does not fit a program word).
TRetouch* RetouchRoutine(CNpc* npc, int retouch, int code, const char* problem) {
  TRetouch* entry = gRetoucher ? gRetoucher->GetRetouch(retouch) : nullptr;
  if (!npc || !entry) return nullptr;
  if (retouch > kLargestProgramWord) {
    NoticeBox("%s", problem);
    return nullptr;
  }
  // An object to create again is walked to above its place, by its height.
  int16_t height = 0;
  if (code == kCodeRetouchCreate) std::memcpy(&height, entry->script, sizeof height);
  const TRoutineLine lines[] = {
      npc->WalkLine(entry->x, entry->y + height),
      TRoutineLine::Of({uint16_t(code), Word(retouch)}),
      npc->WalkBackLine(),
  };
  InsertRoutine(npc, lines, 3);
  return entry;
}

}  // namespace

void GoRetouchCreateObject(CNpc* npc, int retouch) {
  RecordCall("GoRetouchCreateObject(%d,%d)", npc ? npc->GetNumber() : -1, retouch);
  RetouchRoutine(npc, retouch, kCodeRetouchCreate, "Problem in GoRetouchCreateObject");
}

void goretouchuseobject(CNpc* npc, int retouch) {
  RecordCall("goretouchuseobject(%d,%d)", npc ? npc->GetNumber() : -1, retouch);
  if (const TRetouch* entry = RetouchRoutine(npc, retouch, kCodeRetouchUse, "Problem in goretouchuseobject"))
    DebugLog("%d retouches object at %d,%d", npc->GetNumber(), entry->x, entry->y);
}
