// The party stand-in: keeps the members it is given, marks them party members and puts a
// member that stands nowhere yet on the location "start".
#include "characters/party.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "world/location_list.h"
#include "world/map.h"

void CParty::AddMember(int npc) {
  RecordCall("CParty::AddMember(%d)", npc);
  members_.push_back({npc, 0});
  CNpc* member = gNpcManager ? gNpcManager->GetNpc(npc) : nullptr;
  if (!member) return;
  member->flags |= kNpcPartyMember | kNpcMarksNoCells;
  const int start = gLocations ? gLocations->FindByName("start") : -1;
  if (member->IsPlaced() || start < 0) return;
  gLocations->GetCellPosition(member->x, member->y, member->footOffsetX, member->footOffsetY, start);
  member->GoIdle();
  member->RefreshFrame();
  if (gMap) member->UpdateCube(gMap->GetWindowX(), gMap->GetWindowY());
}
void CParty::BuildHeadsPanel() { RecordCall("CParty::BuildHeadsPanel"); }
void CParty::ShowMemberMenu(int index) { RecordCall("CParty::ShowMemberMenu(%d)", index); }
void CParty::DrawPortrait() { RecordCall("CParty::DrawPortrait"); }
