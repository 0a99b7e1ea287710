// The script compiler: lines and the exact words they compile to, the lines carried out at
// once, failed look-ups and their notices, jumps turned into word positions, the script's
// end and its bound, the walk speed's range.
#include <gtest/gtest.h>

#include "characters/emotion_actor.h"
#include "tests/characters/script_fixture.h"

namespace {

using testsupport::ScriptTest;
using Words = std::vector<uint16_t>;

class NpcScript : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    npc_ = MakeAt(figure_, testsupport::CellCentreX(30, 30), testsupport::CellCentreY(30));
    npcs_->GetNpc(npcs_->AddNpc("Bob", figure_, 0, 0, nullptr));
  }
  // The words of one line, and the notices it gave.
  Words Line(const char* line, int* result = nullptr) {
    uint16_t out[kLongestProgramLine] = {};
    const int n = CompileNpcLine(npc_, line, out);
    if (result) *result = n;
    return Words(out, out + std::max(n, 0));
  }
  CNpc* npc_ = nullptr;
};

TEST_F(NpcScript, LinesCompileToTheirWords) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"wait 5 frames", {4, 5, 5}},
      {"  WAIT   5   Frames ", {4, 5, 5}},  // capitals and blanks still match
      {"wait 5x frames", {}},               // a letter in a number's place: no template
      {"change action to 3", {3, 3}},
      {"start animation for 4 frames", {5, 4, 4}},
      {"reset animation", {6}},
      {"look 7", {7, 7}},
      {"reverse play animation for 2 frames", {8, 2, 2}},
      {"wander 3", {9, 3, 0}},
      {"move to coords 1200,40000", {10, 1200, 40000}},  // unsigned 16 bits
      {"set loop point", {12}},
      {"remove 2", {16, 2}},
      {"goto 1", {17, 1}},
      {"lock location", {25}},
      {"move to locked location", {26}},
      {"be moody 2", {27, 2, 0xFFFF}},
      {"follow npc 1", {28, 1}},
      {"set mood bored", {29}},
      {"set mood alert", {33}},
      {"set mood rabbit", {56}},
      {"set group 7", {38, 7}},
      {"sleep for 600 frames", {47, 600, 0}},
      {"set location gate", {1, 0}},
      {"move to well", {2, 1}},
      {"speak with Bob about GREET", {50, 1, 0, 0}},
      {"sleep type is 1 position is 3000,4000,-2 cell is 109,62", {52, 1, 3000, 4000, 0xFFFE, 109, 62}},
      // The 32-bit slot in two halves, the high one first (0x80000005).
      {"use object at 100,200,-2147483643 and mark for retouch id 1", {53, 100, 200, 0x8000, 0x0005, 1}},
      {"kill light at 7,8,3 and mark for retouch id 2", {55, 7, 8, 0, 3, 2}},
      {"eat food at 7,8,65537 and mark for retouch id 0", {57, 7, 8, 1, 1, 0}},
      {"kill all lights", {54}},
      {"revive lights", {58}},
      {"kitchen is at cell 5,6", {59, 5, 6}},
      {"be aware of player", {60, 0, 0}},
      {"look for food", {61}},
      {"speak about with partners about greet", {}},
      {"this is a comment", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(c.line), c.words) << c.line;
  EXPECT_TRUE(Boxes().empty());
  int result = 0;
  Line("End NPC", &result);
  EXPECT_EQ(result, -1);
}

TEST_F(NpcScript, AttributeLinesChangeTheCharacterAndWriteNothing) {
  const struct {
    const char* line;
    int (*read)(const CNpc&);
    int value;
  } cases[] = {
      {"set hitpoints 300", [](const CNpc& n) { return n.stats.hitpoints + 1000 * n.stats.maxHitpoints; }, 300300},
      {"set allignment 2", [](const CNpc& n) { return int(n.stats.alignment); }, 2},
      {"set aiclass 260", [](const CNpc& n) { return int(n.stats.aiClass); }, 4},  // 8 bits
      {"set fightwalkspeed 11", [](const CNpc& n) { return int(n.stats.fightWalkPause); }, 11},
      {"set sight 12", [](const CNpc& n) { return n.stats.sight.current * 100 + n.stats.sight.base; }, 1212},
      {"set weapon damage 4", [](const CNpc& n) { return n.stats.weaponDamage.current * 100 + n.stats.weaponDamage.base; }, 404},
      {"set weapon dice 2", [](const CNpc& n) { return int(n.stats.weaponDice.base); }, 2},
      {"set violence 9", [](const CNpc& n) { return int(n.stats.violence.current); }, 9},
      {"set level 3", [](const CNpc& n) { return int(n.stats.level); }, 3},
      {"set experience 70000", [](const CNpc& n) { return n.stats.experience; }, 70000},
      {"name \"Old Tom\"", [](const CNpc& n) { return int(n.name == "Old Tom"); }, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Line(c.line), Words{}) << c.line;
    EXPECT_EQ(c.read(*npc_), c.value) << c.line;
  }
  // A walk speed outside 1-32 keeps the one before.
  for (auto [line, speed] : {std::pair{"set walk speed 0", 8}, {"set walk speed 32", 32}, {"set walk speed 33", 32}}) {
    Line(line);
    EXPECT_EQ(npc_->walkSpeed, speed) << line;
  }
  // A dialog slot: its partner and file; slot 5 changes nothing.
  Line("set dialog 2,Bob,bob.dlg");
  EXPECT_EQ(npc_->conversationPartners[2], 1);
  EXPECT_EQ(npc_->conversationNames[2], "bob.dlg");
  Line("set dialog 5,Bob,other.dlg");
  for (const std::string& name : npc_->conversationNames) EXPECT_NE(name, "other.dlg");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(NpcScript, FailedLookUpsGiveTheirNoticesAndWriteNothing) {
  const struct {
    const char* line;
    std::vector<std::string> notices;
  } cases[] = {
      {"set location nowhere", {"Unknown location nowhere"}},
      {"move to nowhere", {"Unknown location nowhere"}},
      {"speak with nobody about nothing", {"Failed to find conversation nothing", "Failed to find npc nobody"}},
      {"speak with Bob about nothing", {"Failed to find conversation nothing"}},
      {"speak with nobody about greet", {"Failed to find npc nobody"}},
      {"my house is region Atlantis", {"Unknown region Atlantis"}},
      {"set dialog 1,nobody,x.dlg", {"Failed to find npc nobody"}},
      {"obsolete", {"Nada for obsolete"}},
      {"create object retoucher index 3", {"Nada for create object retoucher index 3"}},
      {"use object retoucher index 3", {"Nada for use object retoucher index 3"}},
  };
  for (const auto& c : cases) {
    plat::ClearShownBoxes();
    EXPECT_EQ(Line(c.line), Words{}) << c.line;
    EXPECT_EQ(Boxes(), c.notices) << c.line;
  }
  // The dialog file is kept although its partner was not found.
  EXPECT_EQ(npc_->conversationNames[1], "x.dlg");
  EXPECT_EQ(npc_->conversationPartners[1], -1);
}

TEST_F(NpcScript, ScriptsTurnLineNumbersIntoWordPositionsOfCompiledLines) {
  const struct {
    const char* script;
    Words words;
  } cases[] = {
      // The attribute line has no number: goto 0 addresses the wait at word 0.
      {"set hitpoints 10\nwait 5 frames\ngoto 0\nend npc\n", {4, 5, 5, 17, 0}},
      // A failed look-up has none either: goto 1 is the second compiled line.
      {"set location nowhere\nwait 2 frames\nwait 3 frames\ngoto 1\nend npc\n", {4, 2, 2, 4, 3, 3, 17, 3}},
      // Beyond the last line, or negative: the program's end.
      {"wait 1 frames\ngoto 9\nremove -1\nend npc\n", {4, 1, 1, 17, 7, 16, 7}},
      // No "end npc": the script ends with the file.
      {"look 2\nlook 3", {7, 2, 7, 3}},
      // Lines after "end npc" belong to someone else.
      {"look 2\nend npc\nlook 3\n", {7, 2}},
  };
  for (const auto& c : cases) {
    CNpc* npc = MakeAt(figure_, 1000, 1000);
    Compile(npc, c.script);
    EXPECT_EQ(ProgramOf(npc), c.words) << c.script;
    EXPECT_EQ(npc->programCounter, 0);
  }
  // A script that writes nothing leaves the program as it was.
  CNpc* npc = MakeAt(figure_, 1000, 1000);
  Compile(npc, "look 1\n");
  Compile(npc, "set hitpoints 3\nend npc\n");
  EXPECT_EQ(ProgramOf(npc), (Words{7, 1}));
}

TEST_F(NpcScript, AScriptTooLongIsCutAtALineBoundaryAndTheNextScriptIsItsOwn) {
  std::string list = testsupport::FigureClass("walker") + "new npc long from walker\n";
  for (int i = 0; i < 1400; ++i) list += "wait 1 frames\n";
  list += "end npc\nnew npc next from walker\nlook 4\nend npc\n";
  ASSERT_TRUE(testsupport::Put("npclist.dat", list));
  plat::ClearShownBoxes();
  ASSERT_EQ(npcs_->ReadNpcList(), 2);
  const CNpc* longOne = npcs_->GetNpc(npcs_->FindNpcByName("long"));
  EXPECT_EQ(longOne->programLength, 4095);  // 1365 whole lines
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Script for npc long too long (4200 words)"}));
  EXPECT_EQ(ProgramOf(npcs_->GetNpc(npcs_->FindNpcByName("next"))), (Words{7, 4}));
}

TEST_F(NpcScript, AnEmotionFileIsLoadedAndAMissingOneEndsTheGame) {
  testsupport::CatchEnd end;
  TEmotionActor actor;
  actor.AddReaction(actor.AddTrigger("Robbed", -0.5f), "Thief!", -1);
  ASSERT_TRUE(actor.Save("keeper.emo"));
  EXPECT_EQ(Line("npc emotions are in keeper.emo"), Words{});
  ASSERT_NE(npc_->emotionActor, nullptr);
  EXPECT_EQ(npc_->emotionActor->FindTrigger("robbed"), 0);
  EXPECT_EQ(testsupport::FatalText([&] { Line("npc emotions are in missing.emo"); }),
            "Failed to load emotion actor missing.emo");
  // A name outside the data folder is no emotion file.
  EXPECT_EQ(testsupport::FatalText([&] { Line("npc emotions are in ../keeper.emo"); }),
            "Failed to load emotion actor ../keeper.emo");
}

}  // namespace
