// The behaviour's test world: the scripts' fixture with the message board, the groups' area
// memories, the path-object list, the magic system and the weapon manager in place, classes of
// two alignments that fight, and a scripted sequence of the generator's draws.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/weapon_manager.h"
#include "effects/magic_system.h"
#include "effects/path_object_list.h"
#include "tests/characters/script_fixture.h"

namespace testsupport {

// The generator's next draws, given by a test; once they run out the generator's own follow.
class TScriptedDraws {
 public:
  TScriptedDraws() { plat::SetRandomHook(&Next); }
  ~TScriptedDraws() {
    plat::SetRandomHook(nullptr);
    Queue().clear();
  }
  void Add(std::initializer_list<int> draws) { Queue().insert(Queue().end(), draws); }
  static size_t Left() { return Queue().size(); }

 private:
  static std::deque<int>& Queue() {
    static std::deque<int> queue;
    return queue;
  }
  static int Next() {
    if (Queue().empty()) {
      plat::SetRandomHook(nullptr);
      const int draw = plat::Random();
      plat::SetRandomHook(&Next);
      return draw;
    }
    const int draw = Queue().front();
    Queue().pop_front();
    return draw;
  }
};

// A fighter's class lines: the figure's animations (its hit, magic and shoot borrowed from
// fight and still), its alignment and fight values.
inline std::string FighterClass(const std::string& name, int alignment, const std::string& extra = "") {
  return FigureClass(name, "hit 25,26,27,28,29\nmagic 0,1,2,3,4\nshoot 25,26,27,28,29\nset hitpoints 20\n"
                           "set attack 10\nset weapon damage 2\nset weapon dice 1\nset armor 1\nset aiclass 6\n"
                           "set allignment " +
                               std::to_string(alignment) + "\n" + extra);
}

class BehaviourTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    savedBoard_ = gMessageBoard;
    gMessageBoard = &board_;
    savedMemories_ = gAreaMemories;
    gAreaMemories = &memories_;
    savedPaths_ = gSpranim;
    gSpranim = &paths_;
    savedMagic_ = gMagicSystem;
    gMagicSystem = &magic_;
    weapons_ = std::make_unique<CWeaponManager>(npcs_.get(), animations_.get(), cells_.get(), &paths_, nullptr,
                                                cubes_.get());
    npcs_->SetWeaponManager(weapons_.get());
    npcs_->enabled = 1;
    savedBattle_ = gOptions.firstPercentage;
    gOptions.firstPercentage = 100;
    guard_ = AddClasses(FighterClass("guard", 1));
    poacher_ = AddClasses(FighterClass("poacher", 2));
  }
  void TearDown() override {
    gOptions.firstPercentage = savedBattle_;
    npcs_.reset();
    gNpcManager = nullptr;
    gMagicSystem = savedMagic_;
    gSpranim = savedPaths_;
    gAreaMemories = savedMemories_;
    gMessageBoard = savedBoard_;
    ScriptTest::TearDown();
  }
  // A placed, idle character of the class on the centre of grid cell (k, r), marking it busy.
  CNpc* OnCell(int classIndex, int k, int r) {
    CNpc* npc = MakeAt(classIndex, CellCentreX(k, r), CellCentreY(r));
    cells_->CellAt(k, r)->flags |= kCellBusy;
    npc->lockedX = npc->x;
    npc->lockedY = npc->y;
    return npc;
  }
  // The kinds of the board's alerts, oldest first.
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (int i = 0; i < board_.GetCount(); ++i) kinds.push_back(board_.GetAlert(i).kind);
    return kinds;
  }
  // One tick of the world as the game frame runs it: the characters, the boards, the memories,
  // the shots, the spells and the path objects.
  void Tick(int ticks = 1) {
    for (int t = 0; t < ticks; ++t) {
      npcs_->Update(0, 0);
      board_.Tick();
      memories_.TickAll();
      weapons_->Update();
      clock_->Tick();
      magic_.Update();
      UpdatePathObjects(&paths_);
    }
  }

  CAlertBoard board_;
  TAreaMemoryTable memories_;
  TPathObjectList paths_;
  CMagicSystem magic_{nullptr};
  std::unique_ptr<CWeaponManager> weapons_;
  CAlertBoard* savedBoard_ = nullptr;
  TAreaMemoryTable* savedMemories_ = nullptr;
  TPathObjectList* savedPaths_ = nullptr;
  CMagicSystem* savedMagic_ = nullptr;
  int savedBattle_ = 100;
  int guard_ = -1, poacher_ = -1;
};

}  // namespace testsupport
