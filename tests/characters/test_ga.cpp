// The genetic tour search: the estimate and target of a square, tour lengths, children that
// are tours, equal parents recombined into their own tour, the conditional replacement's
// cases, seeded roulette draws, the run table and its time budget, groups that migrate.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

#include "characters/ga_manager.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

const TGaPoint kSquare[4] = {{0, 0, 0, 0, 0}, {0, 100, 0, 0, 0}, {0, 100, 100, 0, 0}, {0, 0, 100, 0, 0}};

std::vector<TGaPoint> RandomPoints(std::mt19937& random, int n) {
  std::vector<TGaPoint> points(static_cast<size_t>(n));
  for (TGaPoint& p : points) p = TGaPoint{0, int32_t(random() % 2000), int32_t(random() % 2000), 0, 0};
  return points;
}

bool IsTour(const TGaIndividual& individual, int n) {
  std::vector<int> genes(individual.genes, individual.genes + n);
  std::sort(genes.begin(), genes.end());
  for (int i = 0; i < n; ++i)
    if (genes[size_t(i)] != i) return false;
  return true;
}

// The tour's undirected edges.
std::set<std::pair<int, int>> Edges(const TGaIndividual& individual, int n) {
  std::set<std::pair<int, int>> edges;
  for (int i = 0; i < n; ++i) {
    const int a = individual.genes[i], b = individual.genes[(i + 1) % n];
    edges.insert({std::min(a, b), std::max(a, b)});
  }
  return edges;
}

class GaSearch : public ::testing::Test {
 protected:
  void SetUp() override { plat::SeedRandom(1); }
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    plat::SetClockSource(nullptr);
  }
  CGaManager manager_;
};

TEST_F(GaSearch, TheSquaresEstimateTargetAndTourLengths) {
  EXPECT_FLOAT_EQ(CGaManager::EstimateTourLength(4, kSquare), 400.0f);
  const int run = manager_.AddRun(30, kSquare, 4, kEncodePermutation);
  ASSERT_GE(run, 0);
  manager_.SetTourParameters(run);
  const TGaPopulation& p = *manager_.GetRun(run)->population;
  EXPECT_EQ(p.target, 480);
  EXPECT_EQ(p.crossover, kCrossEdges);
  EXPECT_EQ(p.selection, kSelectRoulette);
  EXPECT_EQ(p.generationLimit, 100000);
  TGaIndividual tour{};
  for (int i = 0; i < 4; ++i) tour.genes[i] = i;
  EXPECT_EQ(CGaEngine::TourLength(p, tour.genes), 400.0f);
  const int crossed[4] = {0, 2, 1, 3};
  std::copy(crossed, crossed + 4, tour.genes);
  EXPECT_EQ(CGaEngine::TourLength(p, tour.genes), 482.0f);  // the diagonals round to 141
  // Every individual is a tour; the ranking runs best first; the total is the sum.
  float total = 0;
  for (const TGaIndividual& individual : p.individuals) {
    EXPECT_TRUE(IsTour(individual, 4));
    total += individual.fitness;
  }
  EXPECT_FLOAT_EQ(p.totalFitness, total);
  for (int r = 1; r < p.size; ++r) EXPECT_LE(int(p.Ranked(r - 1).fitness), int(p.Ranked(r).fitness));
  EXPECT_EQ(manager_.IsDone(run), 1) << "a square's best random tour is within its target";
}

TEST_F(GaSearch, EveryCrossoverGivesToursAndEqualParentsRecombineIntoTheirTour) {
  std::mt19937 random(3);
  for (int round = 0; round < 60; ++round) {
    const int n = 3 + int(random() % 38);
    const std::vector<TGaPoint> points = RandomPoints(random, n);
    const int run = manager_.AddRun(30, points.data(), n, kEncodePermutation);
    TGaPopulation& p = *manager_.GetRun(run)->population;
    const TGaIndividual& a = p.individuals[0];
    const TGaIndividual& b = p.individuals[1];
    for (int kind : {kCrossPartiallyMapped, kCrossNearestNeighbour, kCrossEdges}) {
      p.crossover = kind;
      TGaIndividual c1{}, c2{};
      manager_.Engine().Cross(p, a, b, c1, c2);
      EXPECT_TRUE(IsTour(c1, n) && IsTour(c2, n)) << "kind " << kind << " n " << n;
      EXPECT_EQ(c1.fitness, CGaEngine::TourLength(p, c1.genes));
    }
    TGaIndividual child{};
    manager_.Engine().RecombineEdges(p, a, a, child);
    EXPECT_EQ(Edges(child, n), Edges(a, n)) << n;
    EXPECT_EQ(child.genes[0], a.genes[0]);
    manager_.FreeRun(run);
  }
}

TEST_F(GaSearch, ConditionalReplacementByItsCases) {
  const int run = manager_.AddRun(30, kSquare, 4, kEncodePermutation);
  TGaPopulation& p = *manager_.GetRun(run)->population;
  struct TCase {
    float p1, p2, c1, c2;
    float after1, after2;  // the fitness of the parents' places afterwards
  } cases[] = {
      {500, 400, 300, 350, 300, 350},  // f(p1) > f(p2): c1 into p1, then c2 into p2
      {500, 400, 300, 450, 300, 400},  // ... c2 is no better than p2
      {500, 400, 450, 420, 420, 400},  // c1 not below c2: c2 into p1
      {400, 500, 450, 420, 400, 450},  // f(p1) <= f(p2): c1 into p2 ...
      {400, 500, 450, 300, 300, 450},  // ... then c2 into p1
      {400, 500, 300, 450, 400, 500},  // the no-op: c1 < c2 and c2 >= p1
      {400, 500, 300, 350, 350, 500},  // c1 < c2 and c2 < p1: c2 into p1
  };
  for (const TCase& c : cases) {
    p.individuals[0].fitness = c.p1;
    p.individuals[1].fitness = c.p2;
    TGaIndividual p1 = p.individuals[0], p2 = p.individuals[1], c1 = p1, c2 = p1;
    c1.fitness = c.c1;
    c2.fitness = c.c2;
    manager_.Engine().ReplaceByScheme(p, p1, p2, c1, c2);
    EXPECT_EQ(p.individuals[0].fitness, c.after1) << c.p1 << " " << c.p2 << " " << c.c1 << " " << c.c2;
    EXPECT_EQ(p.individuals[1].fitness, c.after2);
    EXPECT_EQ(p.individuals[0].number, 0) << "the place keeps its number";
  }
}

// Roulette draws from a scripted generator.
std::vector<int> gDraws;
size_t gDraw = 0;
int Scripted() { return gDraw < gDraws.size() ? gDraws[gDraw++] : 0; }

TEST_F(GaSearch, RouletteDrawsWithTheFifteenBitGenerator) {
  const int run = manager_.AddRun(3, kSquare, 4, kEncodePermutation);
  TGaPopulation& p = *manager_.GetRun(run)->population;
  const float fitness[3] = {100, 200, 300};
  for (int i = 0; i < 3; ++i) p.individuals[size_t(i)].fitness = fitness[i];
  p.totalFitness = 600;
  plat::SetRandomHook(Scripted);
  const struct {
    int draw, cursor, taken;
  } cases[] = {
      {0, 1, 1},       // r = 0: the cursor's
      {32767, 0, 2},   // r = 0.32767, 1 / r = 3.05: 600 / 200 = 3, then + 2 passes it at 2
      {10000, 0, 0},   // r = 0.1, 1 / r = 10: 3 + 2 never pass it: round to the cursor's
      {32767, 2, 0},   // after 2 comes 0: 600 / 100 = 6 passes 3.05 at once
  };
  for (const auto& c : cases) {
    gDraws = {c.draw};
    gDraw = 0;
    p.cursor = c.cursor;
    const int taken = manager_.Engine().Select(p);
    EXPECT_EQ(taken, c.taken) << c.draw << " from " << c.cursor;
    EXPECT_EQ(p.cursor, taken);
  }
  // A fitness of 0 is taken when the walk reaches it; a total of 0 takes the cursor's.
  p.individuals[1].fitness = 0;
  gDraws = {32767};
  gDraw = 0;
  p.cursor = 0;
  EXPECT_EQ(manager_.Engine().Select(p), 1);
  p.totalFitness = 0;
  gDraws = {32767};
  gDraw = 0;
  EXPECT_EQ(manager_.Engine().Select(p), 1);
}

TEST_F(GaSearch, TheRunTableAndItsBudget) {
  plat::VirtualClock clock(5000);
  plat::SetClockSource(&clock);
  // No run: one round, however long the budget (the stopped clock would never end it).
  manager_.Run(1000);
  EXPECT_EQ(manager_.AddRun(10, kSquare, 0, kEncodePermutation), -1);
  EXPECT_EQ(manager_.AddRun(10, kSquare, 129, kEncodePermutation), -1);
  EXPECT_EQ(manager_.AddRun(10, kSquare, 4, kEncodeBinary), -1);
  EXPECT_EQ(manager_.AddRun(0, kSquare, 4, kEncodePermutation), -1);
  std::mt19937 random(5);
  const std::vector<TGaPoint> points = RandomPoints(random, 30);
  const int first = manager_.AddRun(90, points.data(), 30, kEncodePermutation);
  const int second = manager_.AddRun(90, points.data(), 30, kEncodePermutation);
  EXPECT_EQ(second, first + 1);
  manager_.SetTourParameters(first);
  manager_.SetTourParameters(second);
  manager_.GetRun(second)->population->target = 0;  // never done
  // A budget of 0 still runs one round of the active runs.
  manager_.Run(0);
  EXPECT_EQ(manager_.GetRun(second)->population->generation, 1);
  // A freed slot is taken again.
  manager_.FreeRun(first);
  EXPECT_EQ(manager_.Best(first), nullptr);
  EXPECT_EQ(manager_.AddRun(30, kSquare, 4, kEncodePermutation), first);
  // Generations never lengthen the best tour.
  TGaPopulation& p = *manager_.GetRun(second)->population;
  const float best = p.bestFitness;
  for (int g = 0; g < 3000; ++g) manager_.Engine().Generation(p);
  EXPECT_LE(p.bestFitness, best);
  for (const TGaIndividual& individual : p.individuals) EXPECT_TRUE(IsTour(individual, 30));
}

TEST_F(GaSearch, OtherSchemesAndGroups) {
  std::mt19937 random(9);
  const std::vector<TGaPoint> points = RandomPoints(random, 12);
  CGaEngine engine;
  std::unique_ptr<TGaPopulation> p = engine.Create(20, points.data(), 12, kEncodePermutation);
  // Sequential selection walks the ranking; random selection never takes the cursor again.
  p->selection = kSelectSequential;
  p->cursor = 0;
  EXPECT_EQ(engine.Select(*p), p->ranking[1]);
  p->selection = kSelectRandom;
  for (int i = 0; i < 50; ++i) {
    const int before = p->cursor;
    EXPECT_NE(engine.Select(*p), before);
  }
  // Replacing the worst, appending up to the maximum, removing.
  p->replacement = kReplaceWorst;
  p->crossover = kCrossPartiallyMapped;
  for (int g = 0; g < 100; ++g) engine.Generation(*p);
  EXPECT_EQ(engine.Append(*p, p->individuals[0]), 0) << "no room at a maximum of 0";
  p->maximumSize = 21;
  EXPECT_EQ(engine.Append(*p, p->individuals[0]), 1);
  EXPECT_EQ(p->size, 21);
  engine.Remove(*p, 3);
  EXPECT_EQ(p->size, 20);
  for (int i = 0; i < p->size; ++i) EXPECT_EQ(p->individuals[size_t(i)].number, i);
  float total = 0;
  for (const TGaIndividual& individual : p->individuals) total += individual.fitness;
  EXPECT_NEAR(p->totalFitness, total, 1);
  // A group of three: after the interval each population sends a migrant away.
  p->migrationInterval = 2;
  p->migrationCountdown = 0;
  p->generationLimit = 10;
  std::unique_ptr<TGaGroup> group = engine.CreateGroup(std::move(p), 3);
  ASSERT_EQ(group->populations.size(), 3u);
  EXPECT_EQ(group->populations[1]->generationLimit, 10);
  group->insertion = 0;
  engine.StepGroup(*group);
  EXPECT_EQ(group->populations[0]->size, 19) << "its migrant left it";
  EXPECT_EQ(group->populations[0]->migrationCountdown, 2);
  for (const auto& population : group->populations) {
    EXPECT_EQ(population->generation, 1);
    EXPECT_FALSE(engine.StopTest(*population));
  }
}

}  // namespace
