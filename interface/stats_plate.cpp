// The stats stand-ins: the rows kept per character key, a window that notes its character.
#include "interface/stats_plate.h"

#include <map>
#include <memory>

#include "characters/npc_manager.h"
#include "core/call_log.h"

namespace {
std::map<int, std::unique_ptr<TCharacterStats>>& Rows() {
  static std::map<int, std::unique_ptr<TCharacterStats>> rows;
  return rows;
}
}  // namespace

TCharacterStats* CreateCharacterStats(int key) {
  auto& made = Rows()[key];
  if (!made) {
    made = std::make_unique<TCharacterStats>();
    made->key = key;
  }
  return made.get();
}

TCharacterStats* FindCharacterStats(int key) {
  auto at = Rows().find(key);
  return at == Rows().end() ? nullptr : at->second.get();
}

void SetCharacterStat(TCharacterStats* stats, int row, int value, int maximum, int dice) {
  if (!stats || row < 0 || row >= TCharacterStats::kRows) return;
  // A maximum or dice count of -1 keeps the one stored.
  stats->value[row] = value;
  if (maximum != -1) stats->maximum[row] = maximum;
  if (dice != -1) stats->dice[row] = dice;
}

CStatsPlate::CStatsPlate(CParty*, CRynFont* font, int character) : CPlate(1, 1, 0, -1, font, character, 0) {
  RecordCall("CStatsPlate(%d)", character);
}

CStatsPlate::~CStatsPlate() {
  if (CNpc* npc = gNpcManager ? gNpcManager->GetNpc(owner_) : nullptr)
    if (npc->statsPlate == this) npc->StatsPlateClosed();
}
