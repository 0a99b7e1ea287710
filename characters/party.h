// CParty: the player's party of characters (a stand-in until the party is built).
#pragma once

#include <cstddef>
#include <vector>

class CParty {
 public:
  struct TMember {
    int npc;
    int flags;  // bit 1 (2): the member the frame without input takes
  };

  CParty() = default;
  void AddMember(int npc);
  void BuildHeadsPanel();
  void ShowMemberMenu(int index);
  void DrawPortrait();
  // The member of that character, -1 when it is none of this party's.
  int FindMember(int npc) const;
  // The member's statistics view and its two bars (recorded).
  void RefreshMemberStats(int member);
  // The member's head marker shows its attack target for the ticks (recorded).
  void ShowTargetMarker(int member, int target, int ticks);
  // The track that loops while the member stands where a trap set it (recorded).
  void SetLoopTrack(int member, int track);

  int GetCount() const { return static_cast<int>(members_.size()); }
  TMember& GetMember(int i) { return members_[static_cast<size_t>(i)]; }

 private:
  std::vector<TMember> members_;
};
