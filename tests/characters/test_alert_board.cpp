// The alert board and the area memories: whom an alert's area concerns, the first matching
// reaction only, a young meeting call passed over, ageing, growth; remembered rectangles, their
// countdowns and the hint, the groups scripts name.
#include <gtest/gtest.h>

#include "tests/characters/behaviour_fixture.h"

namespace {

using testsupport::BehaviourTest;
using testsupport::CellCentreX;
using testsupport::CellCentreY;

class AlertBoard : public BehaviourTest {};

TEST_F(AlertBoard, TheAreaConcernsThoseOutsideRadiusOneOrInsideTheSmallerRadiusTwo) {
  CNpc* npc = OnCell(guard_, 60, 30);
  struct Case {
    int r1, r2, distance;
    bool x_1;  // the alert's x is -1
    int matches;
  };
  const Case cases[] = {
      {100, 300, 50, false, 0},  {100, 300, 100, false, 1}, {100, 300, 5000, false, 1},
      {300, 100, 50, false, 1},  {300, 100, 100, false, 1}, {300, 100, 101, false, 0},
      {300, 100, 5000, true, 1}, {100, 300, 50, true, 1},
  };
  for (const Case& c : cases) {
    TAlert alert;
    alert.x = c.x_1 ? -1 : npc->FootX() + c.distance;
    alert.y = npc->FootY();
    alert.radius1 = c.r1;
    alert.radius2 = c.r2;
    EXPECT_EQ(board_.Matches(npc, alert), c.matches) << c.r1 << " " << c.r2 << " at " << c.distance;
  }
  // The filters.
  TAlert alert;
  alert.alignment = 2;
  EXPECT_EQ(board_.Matches(npc, alert), 0);
  alert.alignment = 1;
  alert.target = npc->GetNumber() + 1;
  EXPECT_EQ(board_.Matches(npc, alert), 0);
  alert.target = npc->GetNumber();
  alert.group = 4;
  EXPECT_EQ(board_.Matches(npc, alert), 0);
  npc->group = 4;
  EXPECT_EQ(board_.Matches(npc, alert), 1);
}

TEST_F(AlertBoard, ACharacterReactsToTheFirstMatchingAlertOnlyAndPassesAYoungMeetingOver) {
  CNpc* npc = OnCell(guard_, 60, 30);
  CNpc* enemy = OnCell(poacher_, 66, 30);
  // A meeting call of 100 ticks' delay, then "kill lights", then "I intend to attack".
  TAlert meeting;
  meeting.kind = kAlertMeeting;
  meeting.value1 = 100;
  meeting.value2 = CellCentreX(70, 34);
  meeting.value3 = CellCentreY(34);
  board_.Post(meeting);
  TAlert lights;
  lights.kind = kAlertKillLights;
  board_.Post(lights);
  TAlert attack;
  attack.kind = kAlertAttack;
  attack.target = npc->GetNumber();
  attack.value1 = enemy->GetNumber();
  board_.Post(attack);
  // The young call is passed over: the lights are reacted to, the attack is not.
  for (int t = 0; t < 100; ++t) clock_->Tick();
  EXPECT_EQ(board_.React(npc), 1);
  EXPECT_TRUE(npc->flags & kNpcKillLights);
  EXPECT_EQ(npc->walkTargetX, -1);
  EXPECT_EQ(Kinds(), (std::vector<int>{kAlertMeeting, kAlertKillLights, kAlertAttack}));
  // 101 ticks old, the call is reacted to: a walk to the point less the foot offsets.
  clock_->Tick();
  EXPECT_EQ(board_.React(npc), 1);
  EXPECT_EQ(npc->walkTargetX, CellCentreX(70, 34) - npc->footOffsetX);
  EXPECT_EQ(npc->walkTargetY, CellCentreY(34) - npc->footOffsetY);
  // Without the two, the attack: a walk to the enemy's foot point itself, the alert gone.
  board_.RemoveFrom(-1, kAlertMeeting);
  board_.RemoveFrom(-1, kAlertKillLights);
  EXPECT_EQ(board_.React(npc), 1);
  EXPECT_EQ(npc->walkTargetX, enemy->FootX());
  EXPECT_EQ(npc->walkTargetY, enemy->FootY());
  EXPECT_TRUE(Kinds().empty());
  EXPECT_EQ(board_.React(npc), 0);
}

TEST_F(AlertBoard, AHelpRequestSendsThoseWhoSeeItsSenderToTheEnemy) {
  CNpc* sender = OnCell(guard_, 60, 30);
  CNpc* near = OnCell(guard_, 62, 30);
  CNpc* far = OnCell(guard_, 90, 30);  // 1920 px: beyond sight 10
  CNpc* enemy = OnCell(poacher_, 66, 30);
  TAlert help = sender->NewAlert(kAlertHelp);
  help.alignment = 1;
  help.value1 = enemy->GetNumber();
  board_.Post(help);
  EXPECT_EQ(board_.React(near), 1);
  EXPECT_EQ(near->walkTargetX + near->footOffsetX, enemy->FootX());
  EXPECT_EQ(board_.React(far), 0);
  EXPECT_EQ(board_.React(enemy), 0) << "another alignment";
  EXPECT_EQ(board_.GetCount(), 1) << "the request stays";
}

TEST_F(AlertBoard, TicksAndAgeingRemoveWhatRunsOutAndLeaveWhatLivesForEver) {
  for (int ttl : {1, 3, 0, -1, 10}) {
    TAlert alert;
    alert.timeToLive = ttl;
    alert.value1 = ttl;
    board_.Post(alert);
  }
  auto lives = [this] {
    std::vector<int> out;
    for (int i = 0; i < board_.GetCount(); ++i) out.push_back(board_.GetAlert(i).value1);
    return out;
  };
  board_.Tick();
  EXPECT_EQ(lives(), (std::vector<int>{3, 0, -1, 10}));
  board_.Tick();
  board_.Tick();
  EXPECT_EQ(lives(), (std::vector<int>{0, -1, 10}));
  board_.Age(6);
  ASSERT_EQ(board_.GetCount(), 3);
  EXPECT_EQ(board_.GetAlert(2).timeToLive, 1);
  board_.Age(100);
  EXPECT_EQ(lives(), (std::vector<int>{0, -1}));
  // Posting at capacity grows the board by 256.
  while (board_.GetCount() < board_.GetCapacity()) board_.Post(TAlert{});
  EXPECT_EQ(board_.GetCapacity(), 256);
  board_.Post(TAlert{});
  EXPECT_EQ(board_.GetCapacity(), 512);
  EXPECT_EQ(board_.GetCount(), 257);
}

TEST_F(AlertBoard, FindAndRemoveFromFilterByKindSenderAndGroup) {
  CNpc* npc = OnCell(guard_, 60, 30);
  npc->group = 2;
  for (int sender : {7, 8, 7}) {
    TAlert alert;
    alert.kind = kAlertNoise;
    alert.sender = sender;
    alert.group = sender == 8 ? 3 : 2;
    board_.Post(alert);
  }
  EXPECT_EQ(board_.Find(npc, kAlertNoise, 0, -1, -1), 0);
  EXPECT_EQ(board_.Find(npc, kAlertNoise, 1, -1, -1), 2) << "group 3 concerns another group";
  EXPECT_EQ(board_.Find(npc, kAlertNoise, 0, 8, -1), -1);
  EXPECT_EQ(board_.Find(npc, kAlertHelp, 0, -1, -1), -1);
  board_.RemoveFrom(7, kAlertHelp);
  EXPECT_EQ(board_.GetCount(), 3);
  board_.RemoveFrom(7, -1);
  EXPECT_EQ(board_.GetCount(), 1);
  EXPECT_EQ(board_.GetAlert(0).sender, 8);
}

TEST(AreaMemory, EntriesCountDownAndFreeWithoutReuseBeforeTheHint) {
  TAreaMemory memory;
  TAreaEntry entry;
  entry.kind = kAreaSearched;
  entry.countdown = 3;
  entry.xFrom = 100, entry.xTo = 200, entry.yFrom = 300, entry.yTo = 400;
  memory.Add(entry);
  for (auto [x, y, in] : {std::tuple{100, 300, 1}, {200, 400, 1}, {150, 350, 1}, {99, 350, 0}, {150, 401, 0}})
    EXPECT_EQ(memory.Contains(x, y), in) << x << "," << y;
  for (int t = 1; t <= 3; ++t) {
    memory.Tick();
    EXPECT_EQ(memory.Contains(150, 350), 1) << "tick " << t;
  }
  memory.Tick();
  EXPECT_EQ(memory.Contains(150, 350), 0) << "freed on the fourth tick";
  // For ever, and the freed entry before the hint is not taken again.
  entry.countdown = -1;
  for (int i = 0; i < 15; ++i) memory.Add(entry);
  EXPECT_EQ(memory.GetCount(), 16);
  memory.Add(entry);
  EXPECT_EQ(memory.GetCount(), 32) << "entry 0 is free, but before the hint";
  EXPECT_TRUE(memory.GetEntry(0).flags & kAreaFree);
  for (int t = 0; t < 100; ++t) memory.Tick();
  EXPECT_EQ(memory.Contains(150, 350), 1);
}

TEST(AreaMemory, TheTableGivesNewMemoriesAndTheGroupsThatScriptsName) {
  TAreaMemoryTable table;
  EXPECT_EQ(table.NewMemory(), 0);
  EXPECT_EQ(table.NewMemory(), 1);
  EXPECT_EQ(table.GetCount(), 16);
  EXPECT_EQ(table.MemoryOfGroup(-1), nullptr) << "no group";
  EXPECT_EQ(table.MemoryOfGroup(0), table.GetMemory(0));
  // A script's group past the table: the table grows with an empty memory there.
  TAreaMemory* scripted = table.MemoryOfGroup(40);
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(table.GetCount(), 41);
  EXPECT_EQ(scripted->GetCount(), 0);
  EXPECT_EQ(table.MemoryOfGroup(TAreaMemoryTable::kMaxGroup) != nullptr, true);
  EXPECT_EQ(table.MemoryOfGroup(TAreaMemoryTable::kMaxGroup + 1), nullptr);
  EXPECT_EQ(table.GetCount(), TAreaMemoryTable::kMaxGroup + 1);
  // A slot a script took is not handed out as new.
  EXPECT_NE(table.NewMemory(), 40);
}

TEST_F(AlertBoard, AScriptsGroupRemembersAndANegativeOneIsNone) {
  CNpc* npc = Scripted("set group 5\nset group -3\nend npc\n");
  RunNpcProgram(npc);
  EXPECT_EQ(npc->group, 5);
  npc->RememberSearchedArea();
  ASSERT_NE(memories_.GetMemory(5), nullptr);
  EXPECT_EQ(memories_.GetMemory(5)->Contains(npc->FootX() + 1920, npc->FootY() - 1920), 1) << "10 x 192 around it";
  EXPECT_EQ(memories_.GetMemory(5)->Contains(npc->FootX() + 1921, npc->FootY()), 0);
  RunNpcProgram(npc);
  EXPECT_EQ(npc->group, -1);
}

}  // namespace
