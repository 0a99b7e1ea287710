// The character classes and the NPC list: class lines to fields, the class sounds' order, the
// two passes of the list, and the world editor's rewrites as exact files.
#include <gtest/gtest.h>

#include <functional>

#include "characters/npc_class.h"
#include "tests/characters/character_fixture.h"

namespace {

using testsupport::CharacterTest;
using testsupport::FigureClass;
using testsupport::Put;
using testsupport::Slurp;

// Builds a class without a file (nullptr) and feeds it the given text one line at a time, so a
// test can state its class lines inline. objectTypes is the bound that inventory object numbers
// are checked against: with the default of 10, object 3 is accepted while 10 and -1 are dropped.
CNpcClass ClassOf(const std::string& lines, int objectTypes = 10) {
  CNpcClass made("c", nullptr, objectTypes);
  size_t at = 0;
  // The bound is <= because a text ending in '\n' leaves at equal to size(), where substr still
  // yields an empty last line; one step further substr would throw. Empty text likewise applies
  // one empty line.
  while (at <= lines.size()) {
    const size_t end = lines.find('\n', at);
    made.ApplyLine(lines.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // Must follow the last line, since the sound tests read c.sounds by sorted position.
  made.SortSounds();
  return made;
}

TEST(NpcClass, StartsAtItsDefaults) {
  const CNpcClass c("Guard");
  EXPECT_EQ(c.name, "Guard");
  EXPECT_EQ(c.walkSpeed, 8);
  for (int a = 0; a < kNpcActions; ++a)
    for (int d = 0; d < kNpcDirections; ++d) EXPECT_EQ(c.Animation(a, d), -1);
  EXPECT_EQ(c.statistics.head, -1);
  EXPECT_EQ(c.statistics.shield, -1);
  EXPECT_EQ(c.statistics.status, -1);
  EXPECT_EQ(c.statistics.blood, -1);
  EXPECT_EQ(c.statistics.classFlags[0], 0x07);
  EXPECT_EQ(c.statistics.classFlags[1], 0xFA);
  // The digits may differ from run to run, so only their range is checked; being unsigned they
  // need no lower bound.
  for (uint8_t digit : c.statistics.randomDigits) EXPECT_LT(digit, 10);
  EXPECT_EQ(c.hitSound, -1);
}

// Every row is applied to a fresh class, so no row sees another's effect. A getter that covers two
// values packs them into one int: "sleep 3,4" gives 3 * 10 + 4 = 34.
TEST(NpcClass, ClassLinesSetTheirFields) {
  struct Case {
    const char* line;
    std::function<int(const CNpcClass&)> field;
    int expected;
  };
  // Rows worth noting: fightwalkspeed 11 is stored as 12 while 10 stays 10. Attack keeps only the
  // low byte, 300 becoming 44, but head holds 300 whole. Ten shoot numbers are five x,y pairs, so
  // the first x is 1 and the last y is 10, giving 1 * 100 + 10 = 110. Action 14 is past the last
  // index, 13, whose entry must stay untouched. An inventory range with min above max, or a
  // negative min, leaves the maximum at 0.
  const Case cases[] = {
      {"set fightwalkspeed 11", [](const CNpcClass& c) { return c.statistics.fightWalkPause; }, 12},
      {"set fightwalkspeed 10", [](const CNpcClass& c) { return c.statistics.fightWalkPause; }, 10},
      {"sleep 3,4", [](const CNpcClass& c) { return c.Animation(kActionSleep, 0) * 10 + c.Animation(kActionSleep, 1); }, 34},
      {"sleep 3,4", [](const CNpcClass& c) { return c.Animation(kActionSleep, 2); }, -1},
      {"fight walk  1,2,3,4,5", [](const CNpcClass& c) { return c.Animation(kActionFightWalk, 4); }, 5},
      {"FIGHT   walk 1,2,3,4,5", [](const CNpcClass& c) { return c.Animation(kActionFightWalk, 0); }, 1},
      {"fight still 6,7,8,9,10", [](const CNpcClass& c) { return c.Animation(kActionFightStill, 4); }, 10},
      {"run 6,7,8,9,10", [](const CNpcClass& c) { return c.Animation(kActionRun, 1); }, 7},
      {"walk 1,-2,3,4,5", [](const CNpcClass& c) { return c.Animation(kActionWalk, 1); }, -1},
      {"set hitpoints 40", [](const CNpcClass& c) { return c.statistics.hitpoints + c.statistics.maxHitpoints; }, 80},
      {"set allignment 2", [](const CNpcClass& c) { return c.statistics.alignment; }, 2},
      {"set attack 300", [](const CNpcClass& c) { return c.statistics.attack.current; }, 300 & 0xFF},
      {"set sight 10", [](const CNpcClass& c) { return c.statistics.sight.base; }, 10},
      {"set astral points 20", [](const CNpcClass& c) { return c.statistics.maxAstralPoints; }, 20},
      {"set experience 123456", [](const CNpcClass& c) { return c.statistics.experience; }, 123456},
      {"set head 300", [](const CNpcClass& c) { return c.statistics.head; }, 300},
      {"name Warden", [](const CNpcClass& c) { return c.name == "Warden"; }, 1},
      {"shoot positions for action 9 are 1,2,3,4,5,6,7,8,9,10",
       [](const CNpcClass& c) { return c.shootPositions[9][0].x * 100 + c.shootPositions[9][4].y; }, 110},
      {"shoot positions for action 14 are 1,2,3,4,5,6,7,8,9,10",
       [](const CNpcClass& c) { return c.shootPositions[13][0].x; }, 0},
      {"set default inventory object 3 chance 40 max 2",
       [](const CNpcClass& c) { return static_cast<int>(c.defaultObjects.size()) * 1000 + c.defaultObjects[0].chance; }, 1040},
      {"set default inventory object 10 chance 40 max 2", [](const CNpcClass& c) { return c.defaultObjects.size(); }, 0},
      {"set default inventory object -1 chance 40 max 2", [](const CNpcClass& c) { return c.defaultObjects.size(); }, 0},
      {"set inventory object range min 1 max 3", [](const CNpcClass& c) { return c.objectRangeMin * 10 + c.objectRangeMax; }, 13},
      {"set inventory object range min 4 max 3", [](const CNpcClass& c) { return c.objectRangeMax; }, 0},
      {"set inventory object range min -1 max 3", [](const CNpcClass& c) { return c.objectRangeMax; }, 0},
      {"a comment line that matches nothing", [](const CNpcClass& c) { return c.walkSpeed; }, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.field(ClassOf(c.line)), c.expected) << c.line;
}

TEST(NpcClass, WalkSpeedsOutsideOneToThirtyTwoKeepThePreviousSpeed) {
  struct Case {
    int speed, kept;
  };
  // Both edges are covered: 1 and 32 are taken, while 0, 33 and the negative leave the default of
  // 8.
  for (const Case c : {Case{0, 8}, Case{1, 1}, Case{8, 8}, Case{12, 12}, Case{32, 32}, Case{33, 8}, Case{200, 8},
                       Case{-4, 8}}) {
    EXPECT_EQ(ClassOf("set walk speed " + std::to_string(c.speed)).walkSpeed, c.kept) << c.speed;
  }
  // The speed kept is the last one accepted, not the default: 12 survives the refused 0.
  EXPECT_EQ(ClassOf("set walk speed 12\nset walk speed 0").walkSpeed, 12);
}

// Kinds come out in numeric order whatever the order of the lines, and the sort is stable: swing
// (weight 3) stays ahead of grunt (weight 1), yet idle (1) stays ahead of yawn (2), so weight
// plays no part in it.
TEST(NpcClass, SoundsAreSortedByKindAndKeptWithKindsNoSoundAsksFor) {
  const CNpcClass c = ClassOf("set sound 19,idle.wav,1\nset sound 2,swing.wav,3\nset sound 40,odd.wav,1\n"
                              "set sound 19,yawn.wav,2\nset sound 2,grunt.wav,1");
  ASSERT_EQ(c.sounds.size(), 5u);
  const int kinds[] = {2, 2, 19, 19, 40};
  const int weights[] = {3, 1, 1, 2, 1};
  for (size_t i = 0; i < c.sounds.size(); ++i) {
    EXPECT_EQ(c.sounds[i].kind, kinds[i]);
    EXPECT_EQ(c.sounds[i].weight, weights[i]) << "the kind's sounds keep their order";
  }
}

TEST(NpcClass, PlaySoundOfKindSpreadsTheSoundsByTheirScores) {
  CNpcClass c = ClassOf("set sound 7,a.wav,2\nset sound 7,b.wav,1\nset sound 3,x.wav,5");
  // Sorted by kind: x (3), then a and b (7).
  std::string order;
  for (int i = 0; i < 8; ++i) {
    // ChooseSound returns an index into the whole sorted list, not one within the kind, so a is 1
    // and b is 2 behind x at 0. Asking does not count as a play; only the PlaySoundOfKind call
    // below moves the counts, which is why eight rounds end at 4 and 4.
    const int chosen = c.ChooseSound(7);
    order += chosen == 1 ? 'a' : chosen == 2 ? 'b' : '?';
    c.PlaySoundOfKind(0, 7, 0, 0, 0);
  }
  // Weight minus play count x 100 / total: a first (2 > 1), then b (1 > 2 - 100), then
  // a (2 - 50 > 1 - 50) and so on, each time the one played less.
  EXPECT_EQ(order, "abababab");
  EXPECT_EQ(c.sounds[1].playCount, 4);
  EXPECT_EQ(c.sounds[2].playCount, 4);
  EXPECT_EQ(c.sounds[0].playCount, 0);
  // A kind without sounds gives -1, which callers must check before using it as an index.
  EXPECT_EQ(c.ChooseSound(9), -1);
  // Before any play the heavier weight wins.
  CNpcClass heavy = ClassOf("set sound 4,h.wav,5\nset sound 4,l.wav,60");
  // With no plays the score is the bare weight, so 60 beats 5 although it stands second.
  EXPECT_EQ(heavy.ChooseSound(4), 1);
}

// The constructor reads from an already open file, stops just after "end class" and leaves the
// file open at the next line, so blocks can be read one after another. Closing the file is the
// caller's job.
TEST(NpcClass, ABlockReadsToEndClassAndReportsAMissingOne) {
  plat::SetBackend(plat::Backend::Headless);
  testsupport::TempFolder folder;
  plat::ClearShownBoxes();
  ASSERT_TRUE(Put("block.txt", "set hitpoints 7\r\nwalk 1,2,3,4,5\r\nend class\r\nset hitpoints 9\n"));
  FILE* file = plat::OpenFile("block.txt", "rt");
  CNpcClass c("c", file);
  std::string rest;
  // Proves that the block took its own end line and nothing beyond it: the following hitpoints
  // line is still unread, and the class keeps 7 rather than 9.
  EXPECT_TRUE(plat::ReadLine(file, rest));
  EXPECT_EQ(rest, "set hitpoints 9");
  std::fclose(file);
  EXPECT_EQ(c.statistics.hitpoints, 7);
  EXPECT_EQ(c.Animation(kActionWalk, 4), 5);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  // The last line keeps its last character when the file has no final line end.
  ASSERT_TRUE(Put("open.txt", "set hitpoints 7\nset sight 12"));
  file = plat::OpenFile("open.txt", "rt");
  CNpcClass open("o", file);
  std::fclose(file);
  // Losing the last character would turn 12 into 1. The lines read before the missing end are
  // still applied; the box only reports it.
  EXPECT_EQ(open.statistics.sight.current, 12);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Missing 'end class' statement in dat file");
}

// --- The list

class NpcList : public CharacterTest {
 protected:
  // The scripts compiled, as "npc:first line".
  std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    for (const std::string& call : RecordedCalls())
      if (call.rfind("CompileNpcScript(", 0) == 0) out.push_back(call.substr(17, call.size() - 18));
    return out;
  }
  // Comparing the whole list checks the order of the boxes and also that no other box was shown.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const plat::BoxRecord& box : plat::ShownBoxes()) out.push_back(box.text);
    return out;
  }
};

// Four characters are asked for and three made. Since stray is skipped, Bob is number 1, and his
// script must carry that number too; if the passes counted differently, each later script would go
// to the wrong character. Class names match without regard to case, and quotes let a name hold
// spaces.
TEST_F(NpcList, TwoPassesMakeTheCharactersAndHandEachItsScript) {
  ASSERT_TRUE(Put("npclist.dat", FigureClass("walker") +
                                     "new npc \"The vessa\" from walker\nwander 3\nend npc\n"
                                     "new npc stray from nobody\nwait 9 frames\nend npc\n"
                                     "new npc Bob from Walker\r\nlook 2\r\nend npc\r\n"
                                     "new class late\nend class\n"
                                     "new npc early from late\nlook 4\nend npc\n"));
  // Recording has to be on before the load, as Scripts() reads the calls made during it.
  SetCallRecording(true);
  EXPECT_EQ(npcs_->LoadNpcData(), 3);
  EXPECT_EQ(npcs_->GetClassCount(), 2);
  EXPECT_EQ(npcs_->FindClass("WALKER"), 0);
  ASSERT_EQ(npcs_->GetCount(), 3);
  EXPECT_EQ(npcs_->GetNpc(0)->name, "The vessa");
  EXPECT_EQ(npcs_->GetNpc(1)->name, "Bob");
  EXPECT_EQ(npcs_->GetNpc(2)->name, "early");
  // An unknown class makes nobody in either pass: every script stays with its character.
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"0:wander 3", "1:look 2", "2:look 4"}));
  // One box only, although both passes meet stray's header.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Unknown npc class nobody"}));
  // Loading ran the batch and built the cubes.
  EXPECT_TRUE(npcs_->GetNpc(0)->slots[kActionWalk].Has(0));
  EXPECT_GE(npcs_->GetNpc(0)->slots[kActionWalk].cubes[0], 0);
}

TEST_F(NpcList, TwoClassesOfOneNameFindTheFirst) {
  ASSERT_TRUE(Put("npclist.dat", "new class twin\nset hitpoints 3\nend class\nnew class Twin\nset hitpoints 4\nend class\n"
                                 "new npc t from twin\nend npc\n"));
  npcs_->ReadNpcList();
  EXPECT_EQ(npcs_->FindClass("TWIN"), 0);
  // Hitpoints of 3 show that the character was built from the first twin, not merely that the
  // lookup returns 0.
  EXPECT_EQ(npcs_->GetNpc(0)->stats.hitpoints, 3);
}

TEST_F(NpcList, AMissingListEndsTheProgram) {
  // Must exist before the call: it turns the program's end into an Ended exception that the test
  // can catch.
  testsupport::CatchEnd catching;
  EXPECT_THROW(npcs_->ReadNpcList(), testsupport::Ended);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Can't open npclist.dat"}));
}

// Refusing the clothing does not refuse the character: A is still made and counted, but its sprite
// set is null, which code using it has to allow for.
TEST_F(NpcList, AClothingNameOutsideTheDataFolderLoadsNothing) {
  ASSERT_TRUE(Put("npclist.dat", FigureClass("walker") + "new cloth npc A from walker using clothing ../set\nend npc\n"));
  EXPECT_EQ(npcs_->ReadNpcList(), 1);
  EXPECT_EQ(npcs_->GetSpriteSetCount(), 0);
  EXPECT_EQ(npcs_->GetNpc(0)->GetSpriteSet(), nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Clothing ../set lies outside the data folder"}));
}

// --- The editor's rewrites

class NpcListRewrite : public NpcList {
 protected:
  // Two characters are called Cat, the clothed one first, with different kitchen cells, so a
  // rewrite that hits the wrong block shows up in the file comparison.
  const std::string kList = FigureClass("walker") +
                            "new npc Ann from walker\nsleep type is 1 position is 5,6,7 cell is 8,9\nwander 2\nend npc\n"
                            "new cloth npc Cat from walker using clothing cat\nkitchen is at cell 1,1\nend npc\n"
                            "new npc Cat from walker\nkitchen is at cell 2,2\nend npc\n";
  void SetUp() override {
    NpcList::SetUp();
    ASSERT_TRUE(Put("npclist.dat", kList));
    // The characters without the cloth line's (a list with no clothing set to read).
    ASSERT_TRUE(Put("made.dat", FigureClass("walker") + "new npc Ann from walker\nend npc\nnew npc Cat from walker\nend npc\n"));
    // The loader reads npclist.dat, so the full list steps aside while the shorter one is loaded
    // and then returns. Afterwards memory holds Ann as 0 and Cat as 1, while the file on disk has
    // three character headers.
    ASSERT_TRUE(plat::RenameFile("npclist.dat", "keep.dat"));
    ASSERT_TRUE(plat::RenameFile("made.dat", "npclist.dat"));
    npcs_->LoadNpcData();
    ASSERT_TRUE(plat::RenameFile("keep.dat", "npclist.dat"));
  }
};

TEST_F(NpcListRewrite, SleepAndKitchenLinesAreReplacedInTheirCharactersBlock) {
  CNpc* ann = npcs_->GetNpc(0);
  ann->sleepType = 0;
  ann->sleepX = 100;
  ann->sleepY = 200;
  ann->sleepZ = 3;
  ann->sleepColumn = 40;
  ann->sleepRow = 50;
  ASSERT_EQ(npcs_->SaveSleepLine(0), 1);
  std::string expected = kList;
  auto replace = [&](const std::string& old, const std::string& now) {
    // The old text must occur in expected, otherwise find gives npos and replace throws; only its
    // first occurrence is changed.
    expected.replace(expected.find(old), old.size(), now);
  };
  replace("sleep type is 1 position is 5,6,7 cell is 8,9", "sleep type is 0 position is 100,200,3 cell is 40,50");
  EXPECT_EQ(Slurp("npclist.dat"), expected);
  EXPECT_FALSE(plat::FileExists("npclist.tmp"));
  // Cat's own block, not the clothed Cat's (a cloth header starts no block).
  CNpc* cat = npcs_->GetNpc(1);
  cat->kitchenColumn = 12;
  cat->kitchenRow = 34;
  ASSERT_EQ(npcs_->SaveKitchenLine(1), 1);
  // expected already holds the new sleep line, so this also checks that the second rewrite keeps
  // the first.
  replace("kitchen is at cell 2,2", "kitchen is at cell 12,34");
  EXPECT_EQ(Slurp("npclist.dat"), expected);
}

TEST_F(NpcListRewrite, ACharacterOnlyAClothLineNamesFindsNoHeader) {
  ASSERT_TRUE(Put("npclist.dat", FigureClass("walker") + "new cloth npc Ann from walker using clothing x\nend npc\n"));
  const std::string before = Slurp("npclist.dat");
  // The result is 1 even though no line was replaced, so it does not tell the caller that the
  // character's block was found.
  ASSERT_EQ(npcs_->SaveSleepLine(0), 1);
  EXPECT_EQ(Slurp("npclist.dat"), before);
}

TEST_F(NpcListRewrite, ShootPositionsGoBackIntoTheClassAndAllFourteenAreWritten) {
  CNpc* ann = npcs_->GetNpc(0);
  // The change is made on the character only; saving copies it into its class, which is what the
  // file stores. Index 2 is the third pair, so -5,17 follows four zeros in the written line.
  ann->slots[kActionShoot].shootPositions[2] = {-5, 17};
  ASSERT_EQ(npcs_->SaveShootPositions(0), 1);
  EXPECT_EQ(ann->GetClass()->shootPositions[kActionShoot][2].x, -5);
  std::string lines;
  for (int a = 0; a < kNpcActions; ++a)
    lines += "shoot positions for action " + std::to_string(a) + " are " +
             (a == kActionShoot ? "0,0,0,0,-5,17,0,0,0,0" : "0,0,0,0,0,0,0,0,0,0") + "\n";
  std::string expected = kList;
  // The new lines belong directly after the list's first line, ahead of the rest of the class
  // block.
  expected.insert(expected.find('\n') + 1, lines);
  EXPECT_EQ(Slurp("npclist.dat"), expected);
  // Written again, the old lines of the block are replaced, not repeated.
  ASSERT_EQ(npcs_->SaveShootPositions(0), 1);
  EXPECT_EQ(Slurp("npclist.dat"), expected);
}

TEST_F(NpcListRewrite, AFailedWriteLeavesTheListWhole) {
  // A folder holding the temporary file's name makes opening it for writing fail, so the save
  // returns 0 before npclist.dat is touched.
  ASSERT_TRUE(plat::MakeFolder("npclist.tmp"));
  EXPECT_EQ(npcs_->SaveKitchenLine(1), 0);
  EXPECT_EQ(Slurp("npclist.dat"), kList);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Can't write npclist.tmp: npclist.dat is left as it was"}));
}

}  // namespace
