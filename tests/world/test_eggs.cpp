// Eggs: the stored records round trip (the bytes the game does not read kept), a damaged
// file, and hatching as the calls it makes on the characters and the grid it marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "characters/area_memory.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/call_log.h"
#include "core/little_endian.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/support/npc_classes.h"
#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/egg_manager.h"

namespace {

int Seven() { return 7; }

class EggTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearShownBoxes();
    testsupport::AddEmptyClass(npcs_, "Guard");
    testsupport::AddEmptyClass(npcs_, "Villager");
    plat::SetRandomHook(Seven);
    gAreaMemories = &memories_;
  }
  void TearDown() override {
    gAreaMemories = nullptr;
    plat::SetRandomHook(nullptr);
    SetCallRecording(false);
  }
  // The calls of one hatch.
  std::vector<std::string> HatchCalls(CEggManager& eggs, int index) {
    SetCallRecording(true);
    eggs.Hatch(index);
    std::vector<std::string> calls = RecordedCalls();
    SetCallRecording(false);
    return calls;
  }
  testsupport::TempFolder folder_;
  CCellManager cells_{nullptr, nullptr};
  CNpcManager npcs_{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  TAreaMemoryTable memories_;
};

TEST_F(EggTest, FileRoundTripKeepsEveryByte) {
  // A file as the editor may leave it: a free slot and bytes past the flags the game keeps.
  std::vector<uint8_t> bytes(4 + 2 * 60, 0);
  StoreLe32(&bytes[0], 2);
  uint8_t* first = &bytes[4];
  StoreLe32(first, 1152);
  StoreLe32(first + 4, 1184);
  std::memcpy(first + 8, "VillagerFifteen", 15);  // 15 characters: ends on the free flag
  StoreLe32(first + 24, 3);
  StoreLe32(first + 28, kEggHatched | kEggBored);
  for (int i = 32; i < 60; ++i) first[i] = static_cast<uint8_t>(i);
  uint8_t* second = &bytes[64];
  std::memcpy(second + 8, "Unused", 6);
  second[23] = 1;
  StoreLe32(second + 28, kEggHatched);
  ASSERT_TRUE(plat::WriteWholeFile("eggs.000", bytes.data(), bytes.size()));

  CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
  ASSERT_EQ(eggs.GetCount(), 2);
  EXPECT_STREQ(eggs.Get(0).name, "VillagerFifteen");
  EXPECT_EQ(eggs.Get(0).count, 3);
  // Loading makes a used egg hatchable again; a free slot is left as it is.
  EXPECT_EQ(eggs.Get(0).flags, kEggBored);
  EXPECT_EQ(eggs.Get(1).flags, kEggHatched);
  EXPECT_EQ(eggs.FindByName("unused"), 1);

  eggs.Save();
  std::vector<uint8_t> saved;
  ASSERT_TRUE(plat::ReadWholeFile("eggs.000", saved));
  std::vector<uint8_t> expected = bytes;
  StoreLe32(&expected[4 + 28], kEggBored);
  EXPECT_EQ(saved, expected);
}

TEST_F(EggTest, AddRemoveAndCellPositionShareTheLocationRules) {
  CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
  EXPECT_EQ(eggs.AddEgg(1000, 2000, "a class name of twenty", 1, 0), 0);
  EXPECT_EQ(eggs.AddEgg(0, 0, "Guard", 1, 0), 1);
  EXPECT_STREQ(eggs.Get(0).name, "a class name of");
  eggs.RemoveEgg(0);
  EXPECT_TRUE(eggs.Get(0).free);
  EXPECT_STREQ(eggs.Get(0).name, "Unused");
  EXPECT_EQ(eggs.AddEgg(992, 2000, "Guard", 1, 0), 0);
  int x = 0, y = 0;
  eggs.GetCellPosition(x, y, 0, 0, 0);
  EXPECT_EQ(x, 960);
  EXPECT_EQ(y, 2016);
}

TEST_F(EggTest, DamagedFileKeepsTheWholeRecordsWithANotice) {
  std::vector<uint8_t> bytes(4 + 60 + 30, 0);
  StoreLe32(&bytes[0], 9);
  std::memcpy(&bytes[4 + 8], "Guard", 5);
  ASSERT_TRUE(plat::WriteWholeFile("eggs.000", bytes.data(), bytes.size()));
  CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
  EXPECT_EQ(eggs.GetCount(), 1);
  EXPECT_STREQ(eggs.Get(0).name, "Guard");
  EXPECT_EQ(plat::ShownBoxes().size(), 1u);
}

TEST_F(EggTest, HatchMakesAGroupOnFreeCellsWithItsProgram) {
  CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
  eggs.AddEgg(1152 + 40, 1184, "villager", 2, kEggRabbit | kEggSleepy);
  const std::vector<std::string> expected = {
      "CNpcManager::AddNpc(-,1,1,1)=0",
      "CNpcManager::AddNpc(-,1,1,1)=1",
      "CNpcManager::NewAreaMemory=0",
      // The egg's cell centre; the first stands on it, the second on the nearest free cell
      // (one grid row up: the same place inside that cell).
      "CNpc::SetTarget(0,1184,1184)",
      "CNpc::SetOffset(0,0,0)",
      "CNpc::InsertProgramLine(0,lock location)",
      "CNpc::InsertProgramLine(0,set loop point)",
      "CNpc::InsertProgramLine(0,set mood rabbit)",
      "CNpc::InsertProgramLine(0,be moody 37)",
      "CNpc::InsertProgramLine(0,move to locked location)",
      "CNpc::SetTarget(1,1184,1184)",
      "CNpc::SetOffset(1,64,-64)",
      "CNpc::InsertProgramLine(1,lock location)",
      "CNpc::InsertProgramLine(1,set loop point)",
      "CNpc::InsertProgramLine(1,set mood rabbit)",
      "CNpc::InsertProgramLine(1,be moody 37)",
      "CNpc::InsertProgramLine(1,move to locked location)",
  };
  EXPECT_EQ(HatchCalls(eggs, 0), expected);
  // They stand on those cells (their foot points are their positions: no cubes here).
  EXPECT_EQ(npcs_.GetNpc(0)->FootX(), 1184);
  EXPECT_EQ(npcs_.GetNpc(0)->FootY(), 1184);
  EXPECT_EQ(npcs_.GetNpc(1)->FootX(), 1184 + 64);
  EXPECT_EQ(npcs_.GetNpc(1)->FootY(), 1184 - 64);
  EXPECT_EQ(npcs_.GetNpc(0)->group, 0);
  EXPECT_EQ(npcs_.GetNpc(1)->group, 0);
  EXPECT_TRUE(cells_.CellOfPixel(1184, 1184)->flags & kCellBusy);
  EXPECT_TRUE(cells_.CellOfPixel(1184 + 64, 1184 - 64)->flags & kCellBusy);
  EXPECT_TRUE(eggs.Get(0).flags & kEggHatched);

  // Once only; a reloaded file hatches again.
  EXPECT_TRUE(HatchCalls(eggs, 0).empty());
  eggs.Save();
  CEggManager reloaded("eggs.000", &cells_, &npcs_, nullptr);
  EXPECT_EQ(HatchCalls(reloaded, 0).size(), expected.size());
}

TEST_F(EggTest, MoodIsTheFirstFlagSet) {
  const struct {
    int flags;
    const char* line;
  } kCases[] = {
      {0, "set loop point"},
      {kEggBloodlust | kEggBored, "set mood bloodlust"},
      {kEggBored, "set mood bored"},
      {kEggAlert | kEggSleepy, "set mood alert"},
      {kEggConfused, "set mood confused"},
      {kEggSleepy | kEggHatched, "set mood sleepy"},
  };
  for (const auto& c : kCases) {
    CEggManager eggs("eggs.000", nullptr, &npcs_, nullptr);
    eggs.AddEgg(640, 640, "Guard", 1, c.flags & ~kEggHatched);
    const std::vector<std::string> calls = HatchCalls(eggs, 0);
    // A single character: no group; without a grid it stays at the egg's cell.
    ASSERT_EQ(calls.size(), 7u) << c.line;
    EXPECT_EQ(calls[0].rfind("CNpcManager::AddNpc(-,0,1,1)=", 0), 0u);
    EXPECT_EQ(calls[4].substr(calls[4].find(',') + 1), std::string(c.line) + ")");
  }
}

TEST_F(EggTest, NothingHatchesWithoutClassOrCount) {
  CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
  eggs.AddEgg(640, 640, "Dragon", 2, 0);
  eggs.AddEgg(640, 640, "Guard", 0, 0);
  EXPECT_TRUE(HatchCalls(eggs, 0).empty());
  EXPECT_TRUE(HatchCalls(eggs, 1).empty());
  EXPECT_TRUE(eggs.Get(0).flags & kEggHatched);
  EXPECT_TRUE(eggs.Get(1).flags & kEggHatched);
  // A free slot never hatches; the used eggs hatch in index order.
  CEggManager more("eggs.000", &cells_, &npcs_, nullptr);
  more.AddEgg(640, 640, "Guard", 1, 0);
  more.AddEgg(640, 640, "Villager", 1, 0);
  more.AddEgg(640, 640, "Guard", 1, 0);
  more.RemoveEgg(0);
  SetCallRecording(true);
  more.HatchAll();
  std::vector<std::string> made;
  for (const std::string& call : RecordedCalls()) {
    if (call.rfind("CNpcManager::AddNpc", 0) == 0) made.push_back(call);
  }
  EXPECT_EQ(made, (std::vector<std::string>{"CNpcManager::AddNpc(-,1,1,1)=0",
                                            "CNpcManager::AddNpc(-,0,1,1)=1"}));
  EXPECT_EQ(more.Get(0).flags & kEggHatched, 0);
}

TEST_F(EggTest, HatchSearchReachesRadiusNineteenAndNoFurther) {
  // Grid cell (k, r) of the egg's centre; every cell within 20 rings blocked but one.
  const int x = 6400 + 32, y = 6400 + 32;
  const int k0 = (x + y) / 64, r0 = y / 64;
  auto blockAll = [&] {
    for (int dr = -20; dr <= 20; ++dr) {
      for (int dk = -20; dk <= 20; ++dk) cells_.CellAt(k0 + dk, r0 + dr)->flags |= kCellBlocked;
    }
  };
  const struct {
    int dk, dr;
    bool found;
  } kCases[] = {{19, 0, true},   {0, -19, true},  {20, 0, false},
                {14, 14, false}, {13, 14, false}, {13, 13, true}};
  for (const auto& c : kCases) {
    blockAll();
    cells_.CellAt(k0 + c.dk, r0 + c.dr)->flags &= ~kCellBlocked;
    CEggManager eggs("eggs.000", &cells_, &npcs_, nullptr);
    eggs.AddEgg(x, y, "Guard", 1, 0);
    const std::vector<std::string> calls = HatchCalls(eggs, 0);
    const bool placed = calls.size() > 2 && calls[2].rfind("CNpc::SetOffset", 0) == 0;
    EXPECT_EQ(placed, c.found) << c.dk << "," << c.dr;
    if (placed) {
      const int dx = (c.dk - c.dr) * 64, dy = c.dr * 64;
      EXPECT_NE(calls[2].find("," + std::to_string(dx) + "," + std::to_string(dy) + ")"),
                std::string::npos);
      EXPECT_TRUE(cells_.CellAt(k0 + c.dk, r0 + c.dr)->flags & kCellBusy);
    }
    cells_.Clear();
  }
}

}  // namespace
