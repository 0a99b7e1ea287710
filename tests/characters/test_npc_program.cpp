// The program interpreter: the timing of its commands, traces of short programs, the same-tick
// chain, the checks that keep a program's run inside it, a placed character that loops, and
// the insertion and removal of lines (a property test on random programs).
#include <gtest/gtest.h>

#include <random>

#include "core/call_log.h"
#include "platform/random.h"
#include "tests/characters/script_fixture.h"

namespace {

using testsupport::ScriptTest;
using Words = std::vector<uint16_t>;

class NpcProgram : public ScriptTest {
 protected:
  CNpc* WithProgram(const Words& words) {
    CNpc* npc = MakeAt(figure_, testsupport::CellCentreX(60, 30), testsupport::CellCentreY(30));
    npc->SetProgram(words.data(), static_cast<int>(words.size()));
    return npc;
  }
  // Ticks of the program until its position reaches `at` (at most `limit`).
  static int TicksUntil(CNpc* npc, int at, int limit = 1000) {
    for (int t = 1; t <= limit; ++t) {
      RunNpcProgram(npc);
      if (npc->programCounter == at) return t;
    }
    return -1;
  }
};

TEST_F(NpcProgram, WaitsSleepsAndGotosTakeTheirTicks) {
  // A wait of n takes n ticks, at least one; the mood line after it marks its end.
  for (auto [n, ticks] : {std::pair{5, 5}, {1, 1}, {0, 1}, {-3, 1}}) {
    CNpc* npc = WithProgram({4, uint16_t(n), uint16_t(n), 29});
    EXPECT_EQ(TicksUntil(npc, 3), ticks) << n;
    EXPECT_EQ(npc->program[1], uint16_t(n)) << "the countdown is back for the next round";
  }
  // A goto costs its own tick.
  CNpc* jumper = WithProgram({31, 17, 0});
  RunNpcProgram(jumper);
  EXPECT_EQ(jumper->programCounter, 1);
  RunNpcProgram(jumper);
  EXPECT_EQ(jumper->programCounter, 0);
  // A sleep of n on its sleeping place takes n + 1 ticks; without one it ends on the next tick.
  CNpc* sleeper = WithProgram({47, 4, 0, 29});
  sleeper->sleepX = sleeper->x;
  sleeper->sleepY = sleeper->y;
  sleeper->sleepColumn = 60;
  sleeper->sleepRow = 30;
  EXPECT_EQ(TicksUntil(sleeper, 3), 5);
  EXPECT_FALSE(sleeper->flags & kNpcSleeping) << "woken at the end";
  CNpc* nowhere = WithProgram({47, 4, 0, 29});
  EXPECT_EQ(TicksUntil(nowhere, 3), 2);
}

TEST_F(NpcProgram, AWanderLineWaitsForEachStepItMakes) {
  CNpc* npc = WithProgram({9, 3, 0, 29});
  int steps = 0, ticks = 0;
  while (npc->programCounter != 3 && ticks < 50) {
    RunNpcProgram(npc);
    ++ticks;
    // The program does not run while the character steps: each step is walked out here.
    if (npc->InStep()) {
      ++steps;
      EXPECT_FALSE((RunNpcProgram(npc), npc->programCounter == 3));
      npc->stepTicks = 0;
    }
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(npc->program[2], 0) << "steps done start again at 0";
}

TEST_F(NpcProgram, ABeMoodyLineLastsItsHoursAcrossMidnight) {
  CNpc* npc = WithProgram({27, 2, 0xFFFF, 29});
  npc->SetMood(kMoodSleepy);  // its mood steps do nothing
  clock_->SetDay(3);
  clock_->SetHour(22);
  RunNpcProgram(npc);
  EXPECT_EQ(int16_t(npc->program[2]), 3 * 24 + 22) << "the start hour";
  clock_->SetHour(23);
  RunNpcProgram(npc);
  EXPECT_EQ(npc->programCounter, 0);
  clock_->SetDay(4);
  clock_->SetHour(0);
  RunNpcProgram(npc);
  EXPECT_EQ(npc->programCounter, 3);
  EXPECT_EQ(npc->program[2], 0xFFFF) << "not started again";
}

TEST_F(NpcProgram, TracesOfShortPrograms) {
  // "wait 3 frames", "goto 0": the position and the countdown after ticks 1 to 4.
  CNpc* npc = WithProgram({4, 3, 3, 17, 0});
  const int positions[] = {0, 0, 3, 0}, countdowns[] = {2, 1, 3, 3};
  for (int t = 0; t < 4; ++t) {
    RunNpcProgram(npc);
    EXPECT_EQ(npc->programCounter, positions[t]) << t + 1;
    EXPECT_EQ(npc->program[1], countdowns[t]) << t + 1;
  }
  // Codes 3, 6 and 7 let the next line run in the same tick.
  CNpc* chain = WithProgram({3, 0, 7, 5, 6, 4, 4, 4});
  chain->frame = 3;
  RunNpcProgram(chain);
  EXPECT_EQ(chain->action, kActionStill);
  EXPECT_EQ(chain->direction, 0x81);
  EXPECT_TRUE(chain->flags & kNpcEnded) << "reset animation freezes the frame";
  EXPECT_EQ(chain->frame, 0);
  EXPECT_EQ(chain->program[6], 3) << "the wait took its first tick";
  // Start and reverse play: frozen and backwards set and cleared as the lines run.
  CNpc* player = WithProgram({8, 2, 2, 5, 1, 1});
  RunNpcProgram(player);
  EXPECT_EQ(player->flags & (kNpcEnded | kNpcBackwards), kNpcBackwards);
  RunNpcProgram(player);
  EXPECT_EQ(player->flags & (kNpcEnded | kNpcBackwards), kNpcEnded);
  RunNpcProgram(player);
  EXPECT_EQ(player->flags & (kNpcEnded | kNpcBackwards), 0u);
}

TEST_F(NpcProgram, TheRunStaysInsideTheProgramAndStoresNoBadValues) {
  SetCallRecording(true);
  const struct {
    const char* what;
    Words words;
    int ticks;
    int position;
  } cases[] = {
      {"an action of 14", {3, 14, 29}, 1, 0},  // passed over, the mood line after it, round to 0
      {"a direction above 7", {7, 9, 29}, 1, 0},
      {"follow a character that is not there", {28, 77, 29}, 1, 2},
      {"create from a retouch that is not there", {48, 5, 29}, 1, 2},
      {"use a retouch that is not there", {49, 5, 29}, 1, 2},
      {"a line passing the end", {29, 4, 5}, 2, 0},
      {"a code of no length", {13, 29}, 1, 0},
      {"a code above 65", {66, 29}, 1, 0},
  };
  for (const auto& c : cases) {
    CNpc* npc = WithProgram(c.words);
    const int action = npc->action, direction = npc->direction;
    for (int t = 0; t < c.ticks; ++t) RunNpcProgram(npc);
    EXPECT_EQ(npc->programCounter, c.position) << c.what;
    EXPECT_EQ(npc->action, action) << c.what;
    EXPECT_EQ(npc->direction, direction) << c.what;
    EXPECT_EQ(ProgramOf(npc), c.words) << c.what;
  }
  for (const std::string& call : RecordedCalls()) EXPECT_NE(call.rfind("CNpc::FollowStep", 0), 0u) << call;
  // A loop point outside the program takes the position to 0.
  CNpc* looped = WithProgram({29, 30});
  looped->loopPoint = 50;
  RunNpcProgram(looped);
  RunNpcProgram(looped);
  EXPECT_EQ(looped->programCounter, 0);
  // A program of chaining lines only runs one pass a tick.
  CNpc* chain = WithProgram({7, 1, 7, 2, 7, 3});
  RunNpcProgram(chain);
  EXPECT_EQ(chain->direction, 3);
  EXPECT_EQ(chain->programCounter, 0);
  // Nothing runs while walking a path, stepping or fighting, nor while a walk waits for its
  // path.
  CNpc* busy = WithProgram({29, 30});
  busy->stepTicks = 2;
  RunNpcProgram(busy);
  busy->stepTicks = 0;
  busy->flags |= kNpcFightMode;
  RunNpcProgram(busy);
  EXPECT_EQ(busy->programCounter, 0);
  CNpc* walker = WithProgram({10, 100, 200, 30});
  RunNpcProgram(walker);
  EXPECT_EQ(walker->walkTargetX, 100);
  RunNpcProgram(walker);
  EXPECT_EQ(walker->programCounter, 3);
  EXPECT_NE(walker->mood, kMoodBloodlust) << "the line after the walk waits for it";
}

TEST_F(NpcProgram, APlacedCharacterLoopingOnAWaitStaysWhereOrdersMoveIt) {
  npcs_->enabled = 1;
  CNpc* npc = Scripted("set location gate\nset loop point\nwait 200 frames\nend npc\n");
  npcs_->Update(0, 0);
  EXPECT_EQ(npc->FootX(), testsupport::CellCentreX(40, 20));
  EXPECT_EQ(npc->FootY(), testsupport::CellCentreY(20));
  EXPECT_TRUE(cells_->CellAt(40, 20)->flags & kCellBusy);
  EXPECT_FALSE(cells_->CellAt(60, 30)->flags & kCellBusy) << "the busy mark moved with it";
  // An order moves it; the loop never places it again.
  npc->WalkTo(npc->x + 3 * 64, npc->y);
  for (int t = 0; t < 600; ++t) npcs_->Update(0, 0);
  EXPECT_EQ(npc->FootX(), testsupport::CellCentreX(40, 20) + 3 * 64);
  EXPECT_EQ(npc->loopPoint, 2);
}

// --- Insertion and removal

class ProgramEdits : public NpcProgram {
 protected:
  // A random program of lines with jumps to line starts, its loop point at one, and a line
  // start (or the end) to work at.
  struct TRandomProgram {
    Words words;
    std::vector<int> starts;
    int16_t loopPoint;
    int at;
  };
  TRandomProgram RandomProgram(std::mt19937& random) {
    const uint16_t codes[] = {4, 7, 12, 16, 17, 29, 52, 54};
    TRandomProgram p;
    const int lines = 1 + int(random() % 20);
    std::vector<int> jumps;
    for (int i = 0; i < lines; ++i) {
      const uint16_t code = codes[random() % std::size(codes)];
      p.starts.push_back(int(p.words.size()));
      if (code == 16 || code == 17) jumps.push_back(int(p.words.size()) + 1);
      p.words.push_back(code);
      for (int k = 1; k < ProgramLineLength(code); ++k) p.words.push_back(uint16_t(random() % 100));
    }
    p.starts.push_back(int(p.words.size()));
    for (int j : jumps) p.words[size_t(j)] = uint16_t(p.starts[random() % p.starts.size()]);
    p.loopPoint = int16_t(p.starts[random() % (p.starts.size() - 1)]);
    p.at = p.starts[random() % p.starts.size()];
    return p;
  }
};

TEST_F(ProgramEdits, ARoutineRunLeavesWordsJumpsAndLoopPointAsTheyWere) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const TRandomProgram p = RandomProgram(random);
    CNpc* npc = WithProgram(p.words);
    npc->loopPoint = p.loopPoint;
    npc->programCounter = int16_t(p.at);
    const TRoutineLine lines[] = {TRoutineLine::Of({29}), TRoutineLine::Of({7, 2}), TRoutineLine::Of({31})};
    ASSERT_TRUE(InsertRoutine(npc, lines, 3));
    EXPECT_EQ(npc->programLength, int(p.words.size()) + 10);
    EXPECT_EQ(npc->programCounter, p.at);
    int ticks = 0;
    while (npc->programLength != int(p.words.size()) && ticks++ < 20) RunNpcProgram(npc);
    EXPECT_EQ(ProgramOf(npc), p.words) << round;
    EXPECT_EQ(npc->loopPoint, p.loopPoint) << round;
    // Back on the interrupted line; a routine at the program's end goes on at the loop point.
    EXPECT_EQ(npc->programCounter, p.at == int(p.words.size()) ? p.loopPoint : p.at) << round;
    EXPECT_EQ(npc->mood, kMoodConfused) << "every line of the routine ran, the last last";
  }
}

TEST_F(ProgramEdits, InsertingThenRemovingALineGivesTheProgramBack) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const TRandomProgram p = RandomProgram(random);
    CNpc* npc = WithProgram(p.words);
    npc->loopPoint = p.loopPoint;
    const uint16_t line[] = {17, uint16_t(p.at)};
    ASSERT_EQ(InsertProgramLine(npc, p.at, line), 2);
    // Every jump still addresses the line it did.
    for (size_t i = 0; i + 1 < p.starts.size(); ++i) {
      const int old = p.starts[i], moved = old >= p.at ? old + 2 : old;
      EXPECT_EQ(npc->program[size_t(moved)], p.words[size_t(old)]);
      if (p.words[size_t(old)] == 16 || p.words[size_t(old)] == 17) {
        const int target = p.words[size_t(old) + 1];
        EXPECT_EQ(npc->program[size_t(moved) + 1], target >= p.at ? target + 2 : target);
      }
    }
    EXPECT_EQ(npc->loopPoint, p.loopPoint >= p.at ? p.loopPoint + 2 : p.loopPoint);
    ASSERT_EQ(RemoveProgramLine(npc, p.at), 2);
    EXPECT_EQ(ProgramOf(npc), p.words) << round;
    EXPECT_EQ(npc->loopPoint, p.loopPoint) << round;
  }
}

TEST_F(ProgramEdits, RemovingALineMovesWhatAddressedItOntoTheLineNowThere) {
  // lines at 0 (wait), 3 (look), 5 (goto 3), 7 (remove 5); the loop point at 3.
  CNpc* npc = WithProgram({4, 1, 1, 7, 2, 17, 3, 16, 5});
  npc->loopPoint = 3;
  ASSERT_EQ(RemoveProgramLine(npc, 3), 2);
  EXPECT_EQ(ProgramOf(npc), (Words{4, 1, 1, 17, 3, 16, 3}));
  EXPECT_EQ(npc->loopPoint, 3);
  // Positions outside the program, or inside a line past its end, remove and insert nothing.
  EXPECT_EQ(RemoveProgramLine(npc, 7), 0);
  EXPECT_EQ(RemoveProgramLine(npc, -1), 0);
  const uint16_t look[] = {7, 1};
  EXPECT_EQ(InsertProgramLine(npc, 8, look), 0);
  const uint16_t nothing[] = {13};
  EXPECT_EQ(InsertProgramLine(npc, 0, nothing), 0);
  EXPECT_EQ(npc->programLength, 7);
}

TEST_F(ProgramEdits, RemoveLinesRemoveTheirTargetAndThemselves) {
  // Behind it: the target at 4 goes, then the remove line; the line after it runs next.
  CNpc* ahead = WithProgram({16, 4, 29, 31, 30, 33});
  RunNpcProgram(ahead);
  EXPECT_EQ(ProgramOf(ahead), (Words{29, 31, 33}));
  EXPECT_EQ(ahead->programCounter, 0);
  // Before it: the target goes, the program position follows the remove line's place.
  CNpc* behind = WithProgram({29, 31, 16, 1, 33});
  behind->programCounter = 2;
  RunNpcProgram(behind);
  EXPECT_EQ(ProgramOf(behind), (Words{29, 33}));
  EXPECT_EQ(behind->programCounter, 1);
}

TEST_F(ProgramEdits, TwoRoutinesRunLastFirstAndAnInterruptedWaitKeepsItsTicks) {
  CNpc* npc = WithProgram({4, 100, 100, 30});
  for (int t = 0; t < 60; ++t) RunNpcProgram(npc);
  ASSERT_EQ(npc->program[1], 40);
  const TRoutineLine first = TRoutineLine::Of({29}), second = TRoutineLine::Of({31});
  ASSERT_TRUE(InsertRoutine(npc, &first, 1));
  ASSERT_TRUE(InsertRoutine(npc, &second, 1));
  std::vector<int> moods;
  while (npc->programLength != 4) {
    RunNpcProgram(npc);
    if (moods.empty() || moods.back() != npc->mood) moods.push_back(npc->mood);
  }
  EXPECT_EQ(moods, (std::vector<int>{kMoodConfused, kMoodBored}));
  EXPECT_EQ(TicksUntil(npc, 3), 40);
}

TEST_F(ProgramEdits, AWalkOverMoreThanAThousandLinesChangesNothing) {
  Words many(1001, 29);
  CNpc* npc = WithProgram(many);
  plat::ClearShownBoxes();
  const uint16_t look[] = {7, 1};
  EXPECT_EQ(InsertProgramLine(npc, 0, look), 0);
  EXPECT_EQ(RemoveProgramLine(npc, 0), 0);
  EXPECT_EQ(ProgramOf(npc), many);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Time out in InsertProgramLine()", "Time out in RemoveProgramLine()"}));
}

}  // namespace
