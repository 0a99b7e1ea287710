// The party stand-in: keeps the members it is given and marks them party members.
#include "characters/party.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"

void CParty::AddMember(int npc) {
  RecordCall("CParty::AddMember(%d)", npc);
  members_.push_back({npc, 0});
  CNpc* member = gNpcManager ? gNpcManager->GetNpc(npc) : nullptr;
  if (!member) return;
  member->flags |= kNpcPartyMember | kNpcMarksNoCells;
}
void CParty::BuildHeadsPanel() { RecordCall("CParty::BuildHeadsPanel"); }
void CParty::ShowMemberMenu(int index) { RecordCall("CParty::ShowMemberMenu(%d)", index); }
void CParty::DrawPortrait() { RecordCall("CParty::DrawPortrait"); }
