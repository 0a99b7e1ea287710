// The players list stand-in.
#include "net/net_players.h"

#include "core/call_log.h"

CNetPlayers* gPlayers = nullptr;

CNetPlayers::CNetPlayers(CMap*, CSpriteEngine*, CImageManager*, CCubeManager*, CSpriteSorter*, CObjectManager*,
                         CNetQueue*, CNetQueue*, CNpcManager*, CAnimationManager*, CEggManager*) {
  RecordCall("CNetPlayers");
}
void CNetPlayers::AddPlayer(CParty*, uint32_t playerId) { RecordCall("CNetPlayers::AddPlayer(%u)", playerId); }
void CNetPlayers::CheckEggs() { RecordCall("CNetPlayers::CheckEggs"); }
