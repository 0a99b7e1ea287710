// The party stand-in: keeps the members it is given and marks them party members, who mark no
// cells (a busy mark a member left on its cell before it joined goes).
#include "characters/party.h"

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "world/cell_manager.h"

void CParty::AddMember(int npc) {
  RecordCall("CParty::AddMember(%d)", npc);
  members_.push_back({npc, 0});
  CNpc* member = gNpcManager ? gNpcManager->GetNpc(npc) : nullptr;
  if (!member) return;
  if (member->MarksCells() && member->IsPlaced())
    if (TCell* cell = member->Links().cells ? member->Links().cells->CellOfPixel(member->FootX(), member->FootY()) : nullptr)
      cell->flags &= static_cast<uint16_t>(~kCellBusy);
  member->flags |= kNpcPartyMember | kNpcMarksNoCells;
}
void CParty::BuildHeadsPanel() { RecordCall("CParty::BuildHeadsPanel"); }
void CParty::ShowMemberMenu(int index) { RecordCall("CParty::ShowMemberMenu(%d)", index); }
void CParty::DrawPortrait() { RecordCall("CParty::DrawPortrait"); }
int CParty::FindMember(int npc) const {
  for (int i = 0; i < GetCount(); ++i)
    if (members_[static_cast<size_t>(i)].npc == npc) return i;
  return -1;
}
void CParty::RefreshMemberStats(int member) { RecordCall("CParty::RefreshMemberStats(%d)", member); }
void CParty::ShowTargetMarker(int member, int target, int ticks) {
  RecordCall("CParty::ShowTargetMarker(%d,%d,%d)", member, target, ticks);
}
void CParty::SetLoopTrack(int member, int track) { RecordCall("CParty::SetLoopTrack(%d,%d)", member, track); }
