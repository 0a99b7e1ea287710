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

  int GetCount() const { return static_cast<int>(members_.size()); }
  TMember& GetMember(int i) { return members_[static_cast<size_t>(i)]; }

 private:
  std::vector<TMember> members_;
};
