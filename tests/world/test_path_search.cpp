// The path search on small grids: found paths and their steps, no path, the corner rules of
// diagonal steps beside the step test's, budgets, the tick's rounds with parking and resuming,
// parked searches of other owners and of owners that are gone, the generation wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/cell_manager.h"

namespace {

constexpr int kStepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
constexpr int kStepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};

int DirectionOf(int dk, int dr) {
  for (int d = 0; d < 8; ++d)
    if (kStepK[d] == dk && kStepR[d] == dr) return d;
  return -1;
}

struct TFound {
  std::vector<TPathStep> steps;
  bool found = false;
};

class PathSearch : public ::testing::Test {
 protected:
  void SetUp() override { grid_ = std::make_unique<CCellManager>(nullptr, nullptr); }

  void Block(int k, int r, uint16_t flag = kCellBlocked) { grid_->CellAt(k, r)->flags |= flag; }

  // Draws a map in grid columns and rows with its top-left cell at (column0, row0): '#' a
  // blocked cell, 'D' a door, 'S' the start, 'G' the goal (both given back in (k, r)).
  void Draw(const std::vector<std::string>& rows, int column0, int row0) {
    for (size_t y = 0; y < rows.size(); ++y)
      for (size_t x = 0; x < rows[y].size(); ++x) {
        int r = row0 + int(y), k = column0 + int(x) + r;
        switch (rows[y][x]) {
          case '#':
            Block(k, r);
            break;
          case 'D':
            Block(k, r, kCellDoor);
            break;
          case 'S':
            startK_ = k, startR_ = r;
            break;
          case 'G':
            goalK_ = k, goalR_ = r;
            break;
          default:
            break;
        }
      }
  }

  TFound Find(int sk, int sr, int gk, int gr, uint16_t mask, int owner = 1) {
    int count = -1;
    std::unique_ptr<TPathStep[]> path = grid_->FindPath(sk, sr, gk, gr, &count, mask, owner);
    TFound result;
    result.found = path != nullptr;
    if (path) result.steps.assign(path.get(), path.get() + count);
    EXPECT_EQ(count, int(result.steps.size()));
    return result;
  }

  // A path goes from the start to the goal by steps of the direction table, each into a cell
  // with no bit of the mask.
  void ExpectWalkable(const TFound& path, int sk, int sr, int gk, int gr, uint16_t mask) {
    ASSERT_TRUE(path.found);
    ASSERT_GE(path.steps.size(), 2u);
    EXPECT_EQ(path.steps.front().k, sk);
    EXPECT_EQ(path.steps.front().r, sr);
    EXPECT_EQ(path.steps.back().k, gk);
    EXPECT_EQ(path.steps.back().r, gr);
    for (size_t i = 1; i < path.steps.size(); ++i) {
      const TPathStep a = path.steps[i - 1], b = path.steps[i];
      EXPECT_GE(DirectionOf(b.k - a.k, b.r - a.r), 0) << "step " << i;
      EXPECT_EQ(grid_->FlagsAt(b.k, b.r) & mask, 0) << "step " << i;
    }
  }

  // The owner's search resumed tick after tick while it parks.
  TFound FindAcrossTicks(int sk, int sr, int gk, int gr, uint16_t mask) {
    TFound path = Find(sk, sr, gk, gr, mask, 5);
    while (!path.found && grid_->GetParkedSearchOwner() == 5) {
      grid_->ResetSearchSteps();
      path = Find(sk, sr, gk, gr, mask, 5);
    }
    return path;
  }

  // The tick's rounds used up to `steps` by searches of another owner, one round each.
  void SpendRounds(int steps) {
    while (grid_->GetSearchSteps() < steps) {
      int count = 0;
      ASSERT_NE(grid_->FindPath(800, 500, 801, 500, &count, kCellBlocked, 99), nullptr);
    }
  }

  std::unique_ptr<CCellManager> grid_;
  int startK_ = 0, startR_ = 0, goalK_ = 0, goalR_ = 0;
};

TEST_F(PathSearch, StraightAcrossAnOpenGrid) {
  TFound path = Find(300, 100, 300, 110, kCellBlocked);
  ExpectWalkable(path, 300, 100, 300, 110, kCellBlocked);
  // Ten steps of direction 4, at cost 4 each.
  ASSERT_EQ(path.steps.size(), 11u);
  for (size_t i = 1; i < path.steps.size(); ++i)
    EXPECT_EQ(
        DirectionOf(path.steps[i].k - path.steps[i - 1].k, path.steps[i].r - path.steps[i - 1].r),
        4);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
}

TEST_F(PathSearch, SmallGrids) {
  struct Case {
    const char* name;
    std::vector<std::string> map;
    uint16_t mask;
    bool found;
  } cases[] = {
      {"around a wall",
       {"..........", "....S.....", "..........", ".#######..", "..........", "....G.....",
        ".........."},
       kCellBlocked,
       true},
      {"into a room through its door",
       {"...........", "..#######..", "..#.....#..", "..#..G..#..", "..#.....#..", "..###D###..",
        "...........", ".....S.....", "..........."},
       kCellBlocked,
       true},
      {"a door that the mask forbids",
       {"...........", "..#######..", "..#.....#..", "..#..G..#..", "..#.....#..", "..###D###..",
        "...........", ".....S.....", "..........."},
       kCellBlocked | kCellDoor,
       false},
      {"a walled-in start",
       {"........", "..###...", "..#S#...", "..###...", "........", "......G.", "........"},
       kCellBlocked,
       false},
      {"a goal open on one side only",
       {"........", "..##....", "..#G#...", "..###...", "........", "......S.", "........"},
       kCellBlocked,
       true},
  };
  for (const Case& c : cases) {
    SetUp();
    Draw(c.map, 200, 200);
    TFound path = Find(startK_, startR_, goalK_, goalR_, c.mask);
    EXPECT_EQ(path.found, c.found) << c.name;
    if (c.found) {
      ExpectWalkable(path, startK_, startR_, goalK_, goalR_, c.mask);
    } else {
      EXPECT_EQ(grid_->GetParkedSearchOwner(), -1) << c.name;
    }
  }
}

TEST_F(PathSearch, AnEnclosedGoalFailsAtOnce) {
  // The goal's eight neighbours blocked: the goal side's list empties in the second round.
  Draw({"###", "#G#", "###", "...", ".S."}, 300, 300);
  TFound path = Find(startK_, startR_, goalK_, goalR_, kCellBlocked);
  EXPECT_FALSE(path.found);
  EXPECT_EQ(grid_->GetSearchSteps(), 2);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
}

TEST_F(PathSearch, EndsOffTheGridFindNothing) {
  EXPECT_FALSE(Find(100, 100, 90, 110, 0).found);  // column -20
  EXPECT_FALSE(Find(300, 1024, 300, 1000, 0).found);
  EXPECT_EQ(grid_->GetSearchSteps(), 0);
}

TEST_F(PathSearch, TheBordersHoldWhateverTheMask) {
  // Along the left border with a mask that does not name the borders' bit: the search never
  // steps off the grid.
  TFound path = Find(1 + 10, 10, 1 + 40, 40, kCellDoor);
  ASSERT_TRUE(path.found);
  for (const TPathStep& step : path.steps) EXPECT_NE(grid_->CellAt(step.k, step.r), nullptr);
}

// A single diagonal step from (k, r) with one cell beside it blocked: the search takes the
// step straight (a path of two cells) or goes round; the step test's answer beside it. The
// search refuses every step the step test refuses, and some more (the cells the line between
// the two cells' centres crosses), from either end.
TEST_F(PathSearch, CornerRulesOfDiagonalSteps) {
  struct Case {
    int direction;
    int blockK, blockR;  // relative to the start
    bool searchSteps, canStep;
  } cases[] = {
      {2, -1, -1, false, false}, {2, -1, 0, false, true},  // only the search tests (k - 1, r)
      {2, -1, -2, false, false},                           // the step test's own corner
      {6, 1, 1, false, false},   {6, 1, 0, false, true},   // only the search tests (k + 1, r)
      {6, 1, 2, false, false},                             // the step test's own corner
      {3, 0, 1, false, true},   // the step test has no corner for direction 3
      {3, 1, 0, true, true},    // the search's direction 3 tests one corner
      {7, -1, 0, false, true},  // the step test has no corner for direction 7
      {7, 0, -1, false, true},  // only the search tests (k, r - 1)
  };
  const int k = 400, r = 300;
  for (bool reversed : {false, true}) {
    for (const Case& c : cases) {
      SetUp();
      Block(k + c.blockK, r + c.blockR);
      const int gk = k + kStepK[c.direction], gr = r + kStepR[c.direction];
      // Reversed, the goal side takes the step: the search goes from the goal to the start.
      TFound path = reversed ? Find(gk, gr, k, r, kCellBlocked) : Find(k, r, gk, gr, kCellBlocked);
      SCOPED_TRACE(testing::Message() << "direction " << c.direction << " beside " << c.blockK
                                      << "," << c.blockR << (reversed ? ", from the goal" : ""));
      if (reversed) {
        ExpectWalkable(path, gk, gr, k, r, kCellBlocked);
      } else {
        ExpectWalkable(path, k, r, gk, gr, kCellBlocked);
        EXPECT_EQ(path.steps.size() == 2, c.searchSteps);
      }
      EXPECT_EQ(grid_->CanStep(k, r, c.direction, kCellBlocked), c.canStep ? 1 : 0);
    }
  }
}

// Random walls: every step of every path found enters a free cell and passes the step test,
// so a character walks every path the search gives.
TEST_F(PathSearch, PathsOnRandomWallsAreWalkable) {
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % uint32_t(n));
  };
  const int c0 = 100, r0 = 100, size = 60;
  for (int r = r0; r < r0 + size; ++r)
    for (int c = c0; c < c0 + size; ++c)
      if (next(100) < 30) Block(c + r, r);
  auto freeCell = [&](int* k, int* r) {
    do {
      *r = r0 + next(size);
      *k = c0 + next(size) + *r;
    } while (grid_->FlagsAt(*k, *r) & kCellBlocked);
  };
  int found = 0, steps = 0;
  for (int i = 0; i < 300; ++i) {
    int sk, sr, gk, gr;
    freeCell(&sk, &sr);
    freeCell(&gk, &gr);
    if (sk == gk && sr == gr) continue;
    grid_->ResetSearchSteps();
    grid_->SetSearchBudget(8192);
    TFound path = FindAcrossTicks(sk, sr, gk, gr, kCellBlocked);
    if (!path.found) continue;
    ++found;
    ExpectWalkable(path, sk, sr, gk, gr, kCellBlocked);
    for (size_t s = 1; s < path.steps.size(); ++s) {
      const TPathStep a = path.steps[s - 1], b = path.steps[s];
      const int d = DirectionOf(b.k - a.k, b.r - a.r);
      ++steps;
      EXPECT_EQ(grid_->CanStep(a.k, a.r, d, kCellBlocked), 1)
          << "step " << d << " from " << a.k << "," << a.r;
    }
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(steps, 5000);
}

// Where several paths cost the same, the open list's order decides which one is found: among
// nodes of equal g + h the newest comes first, and an open node reached more cheaply is put
// back in order. Cells as (grid column, row) from a corner; the paths found, cell by cell.
TEST_F(PathSearch, TheOpenListsOrderDecidesThePath) {
  using Cells = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::pair<int, int> start, goal;
    Cells walls, path;
  } cases[] = {
      {"the newest of equals first",
       {2, 5},
       {4, 6},
       {{1, 0}, {3, 1}, {5, 2}, {6, 2}, {5, 3}, {3, 5}, {6, 5}, {2, 6}},
       {{2, 5}, {3, 4}, {4, 4}, {5, 5}, {4, 6}}},
      {"a node reached more cheaply moves up the list",
       {0, 0},
       {6, 6},
       {{3, 0}, {3, 1}, {2, 2}, {3, 2}, {1, 3}, {5, 3}, {1, 4}, {3, 5}, {0, 6}, {2, 6}, {5, 6}},
       {{0, 0},
        {1, 0},
        {1, 1},
        {0, 2},
        {0, 3},
        {0, 4},
        {0, 5},
        {1, 5},
        {2, 4},
        {3, 4},
        {4, 4},
        {5, 4},
        {6, 4},
        {7, 4},
        {7, 5},
        {6, 6}}},
  };
  const int c0 = 400, r0 = 300;
  auto k = [&](std::pair<int, int> cell) { return c0 + cell.first + r0 + cell.second; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const auto& wall : c.walls) Block(k(wall), r0 + wall.second);
    TFound found =
        Find(k(c.start), r0 + c.start.second, k(c.goal), r0 + c.goal.second, kCellBlocked);
    ASSERT_TRUE(found.found);
    Cells path;
    for (const TPathStep& step : found.steps) path.push_back({step.k - step.r - c0, step.r - r0});
    EXPECT_EQ(path, c.path);
  }
}

TEST_F(PathSearch, ABudgetSpentGivesNothingAndParksNothing) {
  grid_->SetSearchBudget(256);
  // Far apart behind a long wall: more than 256 rounds.
  for (int c = 270; c < 330; ++c) Block(c + 400, 400);
  TFound path = Find(300 + 300, 300, 300 + 500, 500, kCellBlocked);
  EXPECT_FALSE(path.found);
  EXPECT_EQ(grid_->GetSearchSteps(), 256);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
  // With the default budget the same search succeeds.
  grid_->ResetSearchSteps();
  grid_->SetSearchBudget(4096);
  ExpectWalkable(FindAcrossTicks(600, 300, 800, 500, kCellBlocked), 600, 300, 800, 500,
                 kCellBlocked);
}

TEST_F(PathSearch, AParkedSearchResumesForItsOwnerOnTheNextTick) {
  const int sk = 300 + 200, sr = 200, gk = 300 + 300, gr = 300;
  for (int c = 230; c < 330; ++c) Block(c + 250, 250);
  // The reference: the same search on a fresh tick.
  TFound reference = Find(sk, sr, gk, gr, kCellBlocked, 2);
  ExpectWalkable(reference, sk, sr, gk, gr, kCellBlocked);
  const int rounds = grid_->GetSearchSteps();
  ASSERT_GT(rounds, 20);
  ASSERT_LT(rounds, TPathSearch::kTickRounds);

  // The tick nearly spent by others: owner 2's search parks after 10 rounds.
  grid_->ResetSearchSteps();
  SpendRounds(TPathSearch::kTickRounds - 10);
  EXPECT_FALSE(Find(sk, sr, gk, gr, kCellBlocked, 2).found);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), 2);
  EXPECT_EQ(grid_->GetSearchSteps(), TPathSearch::kTickRounds + 1);
  // Another owner gets nothing, and the search stays parked.
  EXPECT_FALSE(Find(sk, sr, gk, gr, kCellBlocked, 3).found);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), 2);

  // Next tick: the owner's call goes on from where it stopped and finds the same path.
  grid_->ResetSearchSteps();
  TFound resumed = Find(0, 0, 0, 0, kCellBlocked, 2);  // the ends are the parked search's
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
  ASSERT_TRUE(resumed.found);
  ASSERT_EQ(resumed.steps.size(), reference.steps.size());
  for (size_t i = 0; i < resumed.steps.size(); ++i) {
    EXPECT_EQ(resumed.steps[i].k, reference.steps[i].k) << i;
    EXPECT_EQ(resumed.steps[i].r, reference.steps[i].r) << i;
  }
  // Only the rounds left: nothing expanded before the tick ended is expanded again.
  EXPECT_EQ(grid_->GetSearchSteps(), rounds - 10);
}

TEST_F(PathSearch, TheParkedSearchOfAnOwnerThatIsGoneIsDropped) {
  SpendRounds(TPathSearch::kTickRounds);
  EXPECT_FALSE(Find(500, 200, 600, 300, kCellBlocked, 7).found);
  ASSERT_EQ(grid_->GetParkedSearchOwner(), 7);
  EXPECT_EQ(grid_->DropParkedSearch(8), 0);
  EXPECT_EQ(grid_->DropParkedSearch(-1), 0);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), 7);
  EXPECT_EQ(grid_->DropParkedSearch(7), 1);
  EXPECT_EQ(grid_->GetParkedSearchOwner(), -1);
  // Everyone else searches again.
  grid_->ResetSearchSteps();
  ExpectWalkable(Find(500, 200, 510, 205, kCellBlocked, 8), 500, 200, 510, 205, kCellBlocked);
}

TEST_F(PathSearch, TheGenerationWrapClearsEveryStamp) {
  // A first search leaves its stamps far from the later ones.
  ASSERT_TRUE(Find(700, 600, 705, 600, kCellBlocked).found);
  const uint16_t stamp = grid_->CellAt(702, 600)->stamp;
  EXPECT_EQ(stamp >> kStampGenerationShift, 2);
  // Made with generation 1, the grid's searches count 2 .. 4095; the one after clears.
  for (int i = 1; i < 4094; ++i) {
    if (grid_->GetSearchSteps() >= TPathSearch::kTickRounds) grid_->ResetSearchSteps();
    ASSERT_TRUE(Find(800, 500, 801, 500, kCellBlocked).found);
  }
  EXPECT_EQ(grid_->GetSearchGeneration(), 4095);
  EXPECT_EQ(grid_->CellAt(702, 600)->stamp, stamp);
  grid_->ResetSearchSteps();
  ASSERT_TRUE(Find(800, 500, 801, 500, kCellBlocked).found);
  EXPECT_EQ(grid_->GetSearchGeneration(), 1);
  EXPECT_EQ(grid_->CellAt(702, 600)->stamp, 0);
  EXPECT_EQ(grid_->CellAt(800, 500)->stamp >> kStampGenerationShift, 1);
}

TEST_F(PathSearch, APoolSpentGivesNothing) {
  // A wall across the whole grid: both sides go on spreading until the node pool is spent.
  for (int c = 0; c < kGridColumns; ++c) Block(c + 600, 600);
  grid_->SetSearchBudget(1 << 30);
  int count = -1;
  for (;;) {
    grid_->ResetSearchSteps();
    auto path = grid_->FindPath(300, 100, 1300, 900, &count, kCellBlocked, 4);
    EXPECT_EQ(path, nullptr);
    if (grid_->GetParkedSearchOwner() != 4) break;
  }
  EXPECT_EQ(count, 0);
}

}  // namespace
