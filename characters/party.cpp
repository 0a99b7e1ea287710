// The party stand-in: keeps the members it is given.
#include "characters/party.h"

#include "core/call_log.h"

void CParty::AddMember(int npc) {
  RecordCall("CParty::AddMember(%d)", npc);
  members_.push_back({npc, 0});
}
void CParty::BuildHeadsPanel() { RecordCall("CParty::BuildHeadsPanel"); }
void CParty::ShowMemberMenu(int index) { RecordCall("CParty::ShowMemberMenu(%d)", index); }
void CParty::DrawPortrait() { RecordCall("CParty::DrawPortrait"); }
