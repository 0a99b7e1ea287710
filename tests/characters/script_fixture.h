// The scripts' test world: the characters' fixture with named locations, a conversation list
// ("greet" between two partners), the clock at 1800 ticks an hour, a retoucher, and helpers
// that compile script text into a character and read its program back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "characters/conversation_manager.h"
#include "characters/npc_program.h"
#include "characters/npc_script.h"
#include "core/time_manager.h"
#include "interface/plate_base.h"
#include "tests/characters/character_fixture.h"
#include "world/location_list.h"
#include "world/retoucher.h"

namespace testsupport {

class ScriptTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    locations_ = std::make_unique<CLocationList>("location.000", cells_.get());
    gate_ = locations_->AddLocation(CellCentreX(40, 20), CellCentreY(20), "gate");
    well_ = locations_->AddLocation(CellCentreX(50, 24), CellCentreY(24), "well");
    managers_.MakeNpcManager(locations_.get());
    npcs_->SetObjectTypeCount(10);
    gNpcManager = npcs_.get();
    ASSERT_TRUE(plat::MakeFolder("dialog"));
    ASSERT_TRUE(Put("convlist.dat", "Conversation: greet\nConversation: Nod\n"));
    ASSERT_TRUE(Put("dialog/greet.cnv", "Partner 0 says Hi\nPartner 1 says \"Hello there\"\nPartner 0 leaves conversation\n"));
    ASSERT_TRUE(Put("dialog/nod.cnv", "Partner 1 leaves conversation\n"));
    savedConversations_ = gConversationManager;
    conversations_ = std::make_unique<CConversationManager>("convlist.dat");
    gConversationManager = conversations_.get();
    savedClock_ = gTimeManager;
    clock_ = std::make_unique<CTimeManager>(0);
    clock_->SetRates(1800, 10, 10);
    gTimeManager = clock_.get();
    savedRetoucher_ = gRetoucher;
    retoucher_ = std::make_unique<CRetoucher>(cells_.get(), npcs_.get(), nullptr, nullptr, nullptr);
    gRetoucher = retoucher_.get();
    figure_ = AddClasses(FigureClass("figure", "sleep 0,1\n"));
  }
  void TearDown() override {
    gRetoucher = savedRetoucher_;
    gTimeManager = savedClock_;
    gConversationManager = savedConversations_;
    retoucher_.reset();
    npcs_.reset();
    gNpcManager = nullptr;
    conversations_.reset();
    locations_.reset();
    CharacterTest::TearDown();
  }

  // Compiles the script text (its lines up to "end npc") into the character.
  void Compile(CNpc* npc, const std::string& script) {
    ASSERT_TRUE(Put("script.txt", script));
    FILE* file = plat::OpenFile("script.txt", "rt");
    ASSERT_NE(file, nullptr);
    CompileNpcScript(npc, file);
    std::fclose(file);
  }
  static std::vector<uint16_t> ProgramOf(const CNpc* npc) {
    return std::vector<uint16_t>(npc->program.get(), npc->program.get() + npc->programLength);
  }
  // A placed, idle character of the figure class with the script.
  CNpc* Scripted(const std::string& script, int k = 60, int r = 30) {
    CNpc* npc = MakeAt(figure_, CellCentreX(k, r), CellCentreY(r));
    Compile(npc, script);
    return npc;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const plat::BoxRecord& box : plat::ShownBoxes()) out.push_back(box.text);
    return out;
  }

  std::unique_ptr<CLocationList> locations_;
  std::unique_ptr<CConversationManager> conversations_;
  std::unique_ptr<CTimeManager> clock_;
  std::unique_ptr<CRetoucher> retoucher_;
  CConversationManager* savedConversations_ = nullptr;
  CTimeManager* savedClock_ = nullptr;
  CRetoucher* savedRetoucher_ = nullptr;
  int gate_ = -1, well_ = -1;
  int figure_ = -1;
};

}  // namespace testsupport
