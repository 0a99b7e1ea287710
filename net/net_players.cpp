// The players list stand-in: the players' network ids; the NPC snapshots.
#include "net/net_players.h"

#include <algorithm>
#include <cstdlib>

#include "characters/npc.h"
#include "core/call_log.h"
#include "core/little_endian.h"
#include "core/time_manager.h"

CNetPlayers* gPlayers = nullptr;

CNetPlayers::CNetPlayers(CMap*, CSpriteEngine*, CImageManager*, CCubeManager*, CSpriteSorter*,
                         CObjectManager*, CNetQueue*, CNetQueue*, CNpcManager*, CAnimationManager*,
                         CEggManager*) {
  RecordCall("CNetPlayers");
}

int CNetPlayers::AddPlayer(CParty*, uint32_t playerId) {
  RecordCall("CNetPlayers::AddPlayer(%u)", playerId);
  ids_.push_back(playerId);
  return GetCount() - 1;
}

void CNetPlayers::CheckEggs() { RecordCall("CNetPlayers::CheckEggs"); }

uint32_t CNetPlayers::GetPlayerId(int index) const {
  return index >= 0 && index < GetCount() ? ids_[static_cast<size_t>(index)] : 0;
}

int CNetPlayers::IndexOfPlayerId(uint32_t playerId) const {
  if (playerId == 0) return -1;
  for (int i = 0; i < GetCount(); ++i)
    if (ids_[static_cast<size_t>(i)] == playerId) return i;
  return -1;
}

void CNetPlayers::AddNpc() {
  RecordCall("CNetPlayers::AddNpc");
  ++npcCount_;
}

// --- NPC snapshots

namespace {
constexpr int kRectangleMargin = 256;
int TotalTicks() { return gTimeManager ? gTimeManager->GetTotalTicks() : 0; }
}  // namespace

void NpcSnapshot::Encode(uint8_t* bytes) const {
  StoreLe16(bytes, static_cast<uint16_t>(npc));
  StoreLe16(bytes + 2, 0);
  StoreLe32(bytes + 4, static_cast<uint32_t>(stamp));
  StoreLe32(bytes + 8, static_cast<uint32_t>(x));
  StoreLe32(bytes + 12, static_cast<uint32_t>(y));
  StoreLe16(bytes + 16, static_cast<uint16_t>(z));
  bytes[18] = action;
  bytes[19] = frame;
  bytes[20] = direction;
  bytes[21] = stepsLeft;
  StoreLe16(bytes + 22, 0);
  StoreLe32(bytes + 24, flags);
}

NpcSnapshot NpcSnapshot::Decode(const uint8_t* bytes) {
  NpcSnapshot s;
  s.npc = static_cast<int16_t>(LoadLe16(bytes));
  s.stamp = static_cast<int32_t>(LoadLe32(bytes + 4));
  s.x = static_cast<int32_t>(LoadLe32(bytes + 8));
  s.y = static_cast<int32_t>(LoadLe32(bytes + 12));
  s.z = static_cast<int16_t>(LoadLe16(bytes + 16));
  s.action = bytes[18];
  s.frame = bytes[19];
  s.direction = bytes[20];
  s.stepsLeft = bytes[21];
  s.flags = LoadLe32(bytes + 24);
  return s;
}

bool NpcSnapshot::IsValid() const {
  return action < kNpcActions && TDirection::IsValid(direction) && x >= 0 && x <= 32767 && y >= 0 &&
         y <= 65535 && z >= 0 && z <= 1023;
}

void TakeNpcSnapshot(const CNpc* npc, NpcSnapshot* out) {
  if (!npc || !out) return;
  out->npc = static_cast<int16_t>(npc->GetNumber());
  out->stamp = TotalTicks();
  out->x = npc->x;
  out->y = npc->y;
  out->z = npc->z;
  out->action = npc->action;
  out->frame = npc->frame;
  out->direction = npc->direction;
  out->stepsLeft = npc->stepTicks;
  out->flags = npc->flags;
}

void ApplyNpcSnapshot(CNpc* npc, const NpcSnapshot& snapshot) {
  if (!npc || !snapshot.IsValid()) return;
  npc->x = snapshot.x;
  npc->y = snapshot.y;
  npc->z = snapshot.z;
  npc->SetAction(snapshot.action);
  npc->frame = snapshot.frame;
  npc->SetDirection(snapshot.direction);
  npc->stepTicks = snapshot.stepsLeft;
  npc->flags = snapshot.flags;
  npc->lastCorrection = snapshot.stamp;
  npc->RefreshFrame();
}

int NpcInRectangle(const CNpc* npc, int x1, int y1, int x2, int y2) {
  if (!npc) return 0;
  const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  return npc->x >= left - kRectangleMargin && npc->x <= right && npc->y >= top - kRectangleMargin &&
                 npc->y <= bottom
             ? 1
             : 0;
}

int NpcSnapshotMatches(const CNpc* npc, const NpcSnapshot& snapshot) {
  if (!npc) return 0;
  const int elapsed = TotalTicks() - snapshot.stamp;
  const int steps = std::max(0, snapshot.stepsLeft - elapsed);
  return npc->action == snapshot.action && npc->direction == snapshot.direction && npc->stepTicks == steps ? 1 : 0;
}
