// The players list stand-in: the players' network ids.
#include "net/net_players.h"

#include "core/call_log.h"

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
