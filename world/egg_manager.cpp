// Eggs: load, save, add, remove, draw their names, and hatch them into characters.
#include "world/egg_manager.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"
#include "platform/random.h"
#include "world/cell_manager.h"

// Keeps a list of eggs, each a named map position with a character count and flags, and turns them
// into characters on the walk grid. The constructor loads the list if its file exists, and Save
// writes it back whole. Hatch makes an egg's characters, groups them, then places each one and
// gives it its first program lines. Placing marks the grid cell busy, and the next search reads
// that mark, so characters must be placed one after another.
CEggManager* gEggManager = nullptr;

// Doors are not in the mask, so a character may hatch on a door cell if none of these three bits
// is set there.
const uint16_t CEggManager::kHatchBlockMask = kCellBlocked | kCellPartlyBlocked | kCellBusy;

namespace {
// Characters are animated from animation list 0.
constexpr int kCharacterAnimations = 0;
constexpr int kCell = 64;
}  // namespace

// The egg's own fields start at byte 24, behind the TLocation part, and the offsets must match
// Load's. The kept bytes pass through unchanged, so a save returns what was loaded.
void TEgg::Store(uint8_t* record) const {
  TLocation::Store(record);
  StoreLe32(record + 24, static_cast<uint32_t>(count));
  StoreLe32(record + 28, static_cast<uint32_t>(flags));
  std::memcpy(record + 32, kept, kKeptBytes);
}

void TEgg::Load(const uint8_t* record) {
  TLocation::Load(record);
  count = static_cast<int32_t>(LoadLe32(record + 24));
  flags = static_cast<int32_t>(LoadLe32(record + 28));
  std::memcpy(kept, record + 32, kKeptBytes);
}

CEggManager::CEggManager(const char* fileName, CCellManager* cells, CNpcManager* npcs,
                         CAnimationManager* animations)
    : cells_(cells), npcs_(npcs), animations_(animations) {
  RecordCall("CEggManager(%s)", fileName);
  std::snprintf(fileName_, sizeof fileName_, "%s", fileName ? fileName : "");
  if (fileName_[0] && plat::FileExists(fileName_)) Load();
}

void CEggManager::Load() {
  FILE* file = plat::OpenFile(fileName_, "rb");
  if (!file) ErrorBox("Can't open %s", fileName_);
  const long size = plat::FileSize(file);
  uint8_t head[4];
  int32_t count = 0;
  if (std::fread(head, 1, 4, file) == 4) count = static_cast<int32_t>(LoadLe32(head));
  // The count is checked against the records really there; what is whole is kept.
  const long room = size >= 4 ? (size - 4) / TEgg::kStoredSize : 0;
  // Ten eggs announced with room for seven keeps seven, and a negative count keeps none, so a
  // damaged count never sizes the list.
  if (count < 0 || count > room) {
    DebugLog("%s: %d eggs announced, %ld present", fileName_, count, room);
    NoticeBox("The egg file %s is damaged: %ld of %d eggs read", fileName_, count < 0 ? 0L : room,
              count);
    count = count < 0 ? 0 : static_cast<int32_t>(room);
  }
  eggs_.resize(count);
  uint8_t record[TEgg::kStoredSize];
  for (TEgg& egg : eggs_) {
    if (std::fread(record, 1, sizeof record, file) != sizeof record) break;
    egg.Load(record);
    // Every used egg may hatch again in this run.
    if (!egg.free) egg.flags &= ~kEggHatched;
  }
  std::fclose(file);
}

void CEggManager::Save() {
  plat::SafeFileWriter writer(fileName_);
  if (!writer.File()) ErrorBox("Can't open %s", fileName_);
  const std::vector<uint8_t> bytes = Encode();
  if (!writer.Write(bytes.data(), bytes.size()) || !writer.Commit())
    NoticeBox("Error writing %s", fileName_);
}

// Free slots are written too, so an egg keeps its index through a save and a load.
std::vector<uint8_t> CEggManager::Encode() const {
  std::vector<uint8_t> bytes(4 + eggs_.size() * TEgg::kStoredSize);
  StoreLe32(bytes.data(), static_cast<uint32_t>(eggs_.size()));
  for (size_t i = 0; i < eggs_.size(); ++i) eggs_[i].Store(&bytes[4 + i * TEgg::kStoredSize]);
  return bytes;
}

// Filling the first free slot leaves the other indices alone. When none is free the list grows,
// which may move the eggs and end references to them.
int CEggManager::AddEgg(int x, int y, const char* name, int count, int flags) {
  int index = 0;
  while (index < GetCount() && !eggs_[index].free) ++index;
  if (index == GetCount()) eggs_.emplace_back();
  TEgg& egg = eggs_[index];
  egg.x = x;
  egg.y = y;
  egg.free = 0;
  egg.SetName(name);
  egg.count = count;
  egg.flags = flags;
  return index;
}

void CEggManager::RemoveEgg(int index) {
  if (IsValid(index)) eggs_[index].MakeFree();
}

void CEggManager::DrawNames(int viewX, int viewY) {
  RecordCall("CEggManager::DrawNames(%d,%d)", viewX, viewY);
  for (const TEgg& egg : eggs_) {
    if (!egg.free) egg.DrawName(viewX, viewY);
  }
}

void CEggManager::GetCellPosition(int& xOut, int& yOut, int viewX, int viewY, int index) const {
  if (IsValid(index)) eggs_[index].GetCellPosition(xOut, yOut, viewX, viewY);
}

int CEggManager::FindByName(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (strcasecmp(eggs_[i].name, name) == 0) return i;
  }
  return -1;
}

void CEggManager::Hatch(int index) {
  if (!IsValid(index) || eggs_[index].free || !npcs_) return;
  TEgg& egg = eggs_[index];
  // 1. Once only.
  if (egg.flags & kEggHatched) return;
  // Set before the checks below, so an egg with no count or an unknown class is spent as well,
  // until Load clears the flag.
  egg.flags |= kEggHatched;
  if (egg.count <= 0) return;
  const int classIndex = npcs_->FindClass(egg.name);
  if (classIndex < 0) return;
  // 2. The characters, their animations loaded in one batch.
  std::vector<int> made;
  made.reserve(static_cast<size_t>(egg.count));
  if (animations_) animations_->BeginBatch(kCharacterAnimations, 1);
  // Failed additions are left out of the list: a count of 3 with one failure still makes a group
  // of two, with two failures none.
  for (int i = 0; i < egg.count; ++i)
    if (const int npc = npcs_->AddNpc(nullptr, classIndex, 1, 1, nullptr); npc >= 0) made.push_back(npc);
  if (animations_) animations_->EndBatch(kCharacterAnimations);
  // 3. More than one make a group.
  if (made.size() > 1) {
    const int group = npcs_->NewAreaMemory();
    for (int npc : made)
      if (CNpc* character = npcs_->GetNpc(npc)) character->group = group;
  }
  // 4 and 5. Each its own free cell near the egg, and its program.
  for (int npc : made) {
    PlaceCharacter(npc, egg);
    GiveProgram(npc, egg);
  }
}

void CEggManager::HatchAll() {
  RecordCall("CEggManager::HatchAll");
  for (int i = 0; i < GetCount(); ++i) {
    if (!eggs_[i].free) Hatch(i);
  }
}

// The target is the middle of the egg's 64-pixel square: x 200 gives 200 / 64 = 3, then 192 + 32 =
// 224. A free cell elsewhere is reached by the offset alone, and the target stays put. With no
// free cell the character keeps its target and still gets its program.
void CEggManager::PlaceCharacter(int npc, const TEgg& egg) {
  CNpc* character = npcs_->GetNpc(npc);
  if (!character) return;
  const int targetX = egg.x / kCell * kCell + kCell / 2;
  const int targetY = egg.y / kCell * kCell + kCell / 2;
  character->SetTarget(targetX, targetY);
  int x = targetX;
  int y = targetY;
  if (!FindHatchCell(&x, &y)) {
    DebugLog("Egg %s: no free cell within %d cells of (%d,%d)", egg.name, kHatchRadius, targetX,
             targetY);
    return;
  }
  character->SetOffset(x - targetX, y - targetY);
  // Without this mark the next character of the same egg would find the same cell free and stand
  // on it.
  if (TCell* cell = cells_->CellOfPixel(x, y)) cell->flags |= kCellBusy;
}

bool CEggManager::FindHatchCell(int* x, int* y) const {
  if (!cells_) return false;
  const int k0 = (*x + *y) / kCell;
  const int r0 = *y / kCell;
  // The nearest free cell by squared distance in grid cells; on a tie the first found,
  // rows top to bottom, cells left to right.
  int best = -1;
  int bestDk = 0;
  int bestDr = 0;
  for (int dr = -kHatchRadius; dr <= kHatchRadius; ++dr) {
    for (int dk = -kHatchRadius; dk <= kHatchRadius; ++dk) {
      const int distance = dk * dk + dr * dr;
      // The first test trims the square of offsets to a circle; the second skips cells no nearer
      // than the best, which keeps the first of a tie.
      if (distance > kHatchRadius * kHatchRadius || (best >= 0 && distance >= best)) continue;
      if (!cells_->CellAt(k0 + dk, r0 + dr) ||
          (cells_->FlagsAt(k0 + dk, r0 + dr) & kHatchBlockMask))
        continue;
      best = distance;
      bestDk = dk;
      bestDr = dr;
    }
  }
  // From (224, 224), cell k 7 and r 3, a find at dk 0, dr -1 gives (288, 160): k is still 448 / 64
  // = 7 and r is 2. With nothing found, x and y keep their values.
  if (best < 0) return false;
  // The same place inside the found cell: k = (x + y) / 64 moves by dk, r = y / 64 by dr.
  *y += bestDr * kCell;
  *x += (bestDk - bestDr) * kCell;
  return true;
}

void CEggManager::GiveProgram(int npc, const TEgg& egg) {
  CNpc* character = npcs_->GetNpc(npc);
  if (!character) return;
  character->InsertProgramLine("lock location");
  character->InsertProgramLine("set loop point");
  static const struct {
    int32_t flag;
    const char* line;
  } kMoods[] = {
      {kEggRabbit, "set mood rabbit"},     {kEggBloodlust, "set mood bloodlust"},
      {kEggBored, "set mood bored"},       {kEggAlert, "set mood alert"},
      {kEggConfused, "set mood confused"}, {kEggSleepy, "set mood sleepy"},
  };
  // The table order ranks the moods: an egg flagged both bored and alert becomes bored. With no
  // mood flag this line goes in instead, so five lines are inserted either way.
  const char* mood = "set loop point";
  for (const auto& entry : kMoods) {
    if (egg.flags & entry.flag) {
      mood = entry.line;
      break;
    }
  }
  character->InsertProgramLine(mood);
  char wait[32];
  // A random number of 47 gives 30 + 7 = 37; each character draws its own.
  std::snprintf(wait, sizeof wait, "be moody %d", 30 + plat::Random() % 20);
  character->InsertProgramLine(wait);
  character->InsertProgramLine("move to locked location");
}
