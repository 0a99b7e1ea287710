// CParty: the characters one player commands: its members, their selection by the player, the
// orders the messages bring, each member's command menu and statistics rows, the heads panel
// with its bars, the followers and the potion.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "characters/head_markers.h"
#include "world/object_semantics.h"

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CNpcManager;
class CNpc;
struct TCharacterStats;

// The voice sample of a party member by its name ("The vessa" -> "mmmvessa.wav"), null for
// any other name (names compared ignoring case).
const char* PartyVoiceSample(const std::string& name);

// Member flags.
enum : int { kMemberFocus = 0x1, kMemberSelected = 0x2, kMemberFollows = 0x4 };

// Items of a member's command menu: its id is member index x kMenuItemsPerMember + number.
constexpr int kMenuItemsPerMember = 39;
enum TMemberMenuItem : int {
  kItemMain = 0,
  kItemInventory = 1,
  kItemMagic = 2,
  kItemCloseCombat = 3,
  kItemRangedAttack = 4,
  kItemStatistics = 7,
  kItemChest = 8,
  kItemFollow = 10,
  kItemStay = 11,
};
// The heads panel's item ids: 1000 + member index.
constexpr int kHeadItemBase = 1000;

class CParty {
 public:
  struct TMember {
    int npc = -1;
    int flags = 0;
    int menuPlate = -1;  // the root's menu-plate slot, -1 none
    int joined = 4;
    TCharacterStats* stats = nullptr;
    int hitpointMarker = -1;
    int secondMarker = -1;
    int chosenSpell = -1;
    int chosenSpellItem = -1;     // the item number that chose it
    int chosenSpellPicture = -1;  // its picture's slot in picture list 3, -1 none
    int markedTarget = -1;        // the attack target last marked
  };

  // A remote party (local 0) makes no head markers, menus or statistics views.
  CParty(CImageManager* images, CCubeManager* cubes, CAnimationManager* animations, CNpcManager* npcs,
         int playerNumber, int local = 1);
  ~CParty();
  CParty(const CParty&) = delete;
  CParty& operator=(const CParty&) = delete;

  // -> the result of building its menu (1, or 0 for a remote party).
  int AddMember(int npc);
  void RemoveMember(int npc);

  // The orders. Each returns a count (members changed).
  int SelectInRect(int x1, int y1, int x2, int y2);
  int Deselect(int npc);
  int Select(int npc, int exclusive);
  int MoveSelectedTo(int x, int y);
  int MoveSelectedBy(int dx, int dy);
  int SelectedAttack(int target, int kind);
  int SelectedAttackNearest();
  int SelectedUseObjectAt(int x, int y, int slot);
  // The carried object handed to the member: into its free equipment slot, else into a free
  // place of its inventory (message 8). -> 1.
  int GiveObjectToMember(int member, int type, uint32_t mask, const uint8_t* bytes);

  // Menus.
  void ShowMemberMenu(int member);
  void ShowMemberMenuAt(int x, int y, int member);
  // -> 1 opened, 0 closed.
  int ToggleMemberMenuAt(int x, int y, int member);
  int BuildMemberMenu(int member);
  void ClearSpellChoice(int member);
  // A command of a member's menu (its item id).
  void MenuCommand(int id);

  void RefreshMemberStats(int member);
  void BuildHeadsPanel();
  void DrawPortrait();
  void Update();
  void DrinkPotion();
  // The member of that character, -1 when it is none of this party's.
  int FindMember(int npc) const;
  // The member's head marker shows its attack target for the ticks (a line in the debug log
  // when the target changes: the markers show none).
  void ShowTargetMarker(int member, int target, int ticks);
  // The track that loops while the member stands where a trap set it (recorded).
  void SetLoopTrack(int member, int track);

  int GetCount() const { return static_cast<int>(members_.size()); }
  TMember& GetMember(int i) { return members_[static_cast<size_t>(i)]; }
  const TMember& GetMember(int i) const { return members_[static_cast<size_t>(i)]; }
  int GetSelectedCount() const { return selected_; }
  int GetPlayerNumber() const { return playerNumber_; }
  // The first selected member's index, -1 none.
  int FirstSelected() const;
  // The leader: the selected member's NPC when exactly one is selected, else -1.
  int Leader() const;
  CHeadMarkers* GetHeadMarkers() const { return markers_.get(); }
  int GetShownMenu() const { return shownMenu_; }
  int GetHeadsPanel() const { return headsPanel_; }
  bool IsLocal() const { return local_ != 0; }

 private:
  CNpc* Character(int member) const;
  uint32_t Bit() const { return playerNumber_ < 32 ? 1u << playerNumber_ : 0; }
  void ChooseSpell(int member, int item);
  void SetToggle(int member, int item, int state);

  std::vector<TMember> members_;
  int playerNumber_;
  int selected_ = 0;
  CImageManager* images_;
  CCubeManager* cubes_;
  CAnimationManager* animations_;
  CNpcManager* npcs_;
  std::unique_ptr<CHeadMarkers> markers_;
  int shownMenu_ = -1;
  int headsPanel_ = -1;
  int local_;
};

// The callbacks of the member menus and the heads panel (the local party's).
void MemberMenuCallback(int id);
void HeadClickedCallback(int id);
