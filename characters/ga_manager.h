// CGaManager: the genetic tour searches. Each run is a population of candidate tours through
// a set of points that improves one generation at a time; the manager spends a time budget on
// the runs. CGaEngine holds the operations on populations (selection, crossover, replacement,
// groups that exchange individuals).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A point of the caller's table (20 bytes).
struct TGaPoint {
  int32_t word0;     // not used by tours
  int32_t x;
  int32_t y;
  int32_t bitCount;  // binary encoding only
  int32_t crossoverKind;
};
static_assert(sizeof(TGaPoint) == 20, "a point of the search");

constexpr int kGaMaxGenes = 128;

// An individual (528 bytes): for tours the genes are a visiting order of the point indices.
struct TGaIndividual {
  int32_t number;  // its index in the population's individuals
  int32_t parent1;
  int32_t parent2;
  float fitness;  // for tours the closed tour's length: smaller is better
  int32_t genes[kGaMaxGenes];
};
static_assert(sizeof(TGaIndividual) == 528, "an individual");

enum TGaSelection : int32_t { kSelectRoulette, kSelectRandom, kSelectSequential };
enum TGaReplacement : int32_t { kReplaceConditional, kReplaceParents, kReplaceWorst, kReplaceRandom };
enum TGaCrossover : int32_t { kCrossBitwise1, kCrossBitwise2, kCrossPartiallyMapped, kCrossNearestNeighbour, kCrossEdges };
enum TGaEncoding : int32_t { kEncodeBinary, kEncodePermutation };
enum TGaStop : int32_t { kStopTotal, kStopMedian, kStopBest, kStopWorst };

struct TGaPopulation {
  int32_t size = 0;
  int32_t maximumSize = 0;
  int32_t nextNumber = 0;
  int32_t geneCount = 0;
  std::vector<TGaPoint> points;
  std::vector<TGaIndividual> individuals;
  std::vector<int32_t> ranking;  // individual numbers, best (smallest truncated fitness) first
  int32_t generation = 0;
  int32_t generationLimit = 0;
  int32_t stopCriterion = 0;
  int32_t target = 0;
  int32_t selection = 0;
  int32_t replacement = 0;
  int32_t crossover = 0;
  int32_t cursor = 0;
  int32_t encoding = 0;
  int32_t unique = 0;
  float mutationRate = 0;
  float worstFitness = 0;
  float bestFitness = 0;
  float totalFitness = 0;
  int32_t migrationInterval = 0;
  int32_t migrationCountdown = 0;

  const TGaIndividual& Ranked(int rank) const { return individuals[size_t(ranking[size_t(rank)])]; }
};

// Populations that exchange individuals.
struct TGaGroup {
  std::vector<std::unique_ptr<TGaPopulation>> populations;
  int32_t keepMigrant = 0;
  int32_t migrantChoice = 0;      // 0 a random individual, 1 the first ranked, other index 0
  int32_t destinationChoice = 0;  // 0 a random population, 1 the other with the largest total, other 0
  int32_t insertion = 0;          // 0 replace a random one, 1 append, 2 replace the last ranked
};

class CGaEngine {
 public:
  // The closed tour of the genes: the rounded distances of consecutive points, back to the first.
  static float TourLength(const TGaPopulation& population, const int32_t* genes);
  static int Distance(const TGaPoint& a, const TGaPoint& b);

  std::unique_ptr<TGaPopulation> Create(int size, const TGaPoint* points, int n, int encoding);
  // To a larger size, the new individuals made as at creation.
  void Grow(TGaPopulation& population, int size);
  // One generation (the caller counts it).
  void Generation(TGaPopulation& population);
  // Generations until the stop test holds.
  void RunToEnd(TGaPopulation& population);
  int StopTest(const TGaPopulation& population) const;
  // -> 1 when appended (refused at the maximum size).
  int Append(TGaPopulation& population, const TGaIndividual& individual);
  void Remove(TGaPopulation& population, int index);
  // Copies the new one over the individual of that number, keeping its number. -> 0 when the
  // unique flag refused it.
  int Replace(TGaPopulation& population, int number, const TGaIndividual& individual);
  void Rank(TGaPopulation& population);

  std::unique_ptr<TGaGroup> CreateGroup(std::unique_ptr<TGaPopulation> first, int count);
  void StepGroup(TGaGroup& group);

  // The parts of a generation.
  int Select(TGaPopulation& population);
  void Cross(TGaPopulation& population, const TGaIndividual& p1, const TGaIndividual& p2, TGaIndividual& c1,
             TGaIndividual& c2);
  void ReplaceByScheme(TGaPopulation& population, const TGaIndividual& p1, const TGaIndividual& p2,
                       const TGaIndividual& c1, const TGaIndividual& c2);
  // Edge recombination: the child of (first, second).
  void RecombineEdges(const TGaPopulation& population, const TGaIndividual& first, const TGaIndividual& second,
                      TGaIndividual& child);

 private:
  void MakeIndividual(TGaPopulation& population, TGaIndividual& individual);
  void Fitness(const TGaPopulation& population, TGaIndividual& individual) const;
  void Mutate(const TGaPopulation& population, TGaIndividual& child);
  void CrossPartiallyMapped(const TGaPopulation& p, const TGaIndividual& a, const TGaIndividual& b, TGaIndividual& c1,
                            TGaIndividual& c2);
  void CrossNearest(const TGaPopulation& p, const TGaIndividual& a, const TGaIndividual& b, TGaIndividual& c1,
                    TGaIndividual& c2);

  // Edge recombination's work arrays, grown to the largest gene count and never shrunk.
  struct TEdgeRecord {
    int32_t count;
    int32_t slots[4];  // -100 empty
  };
  std::vector<TEdgeRecord> edges_;
  std::vector<uint8_t> used_;
};

struct TGaRunSlot {
  int32_t free = 1;
  std::unique_ptr<TGaPopulation> population;
};

class CGaManager {
 public:
  CGaManager();
  ~CGaManager();

  // A run of a new population in the first free slot, else in a new one. -> its index, -1 for
  // a gene count outside 1 to 128, no individuals, or an encoding other than the permutation
  // (the binary encoding has no fitness of its own here).
  int AddRun(int size, const TGaPoint* points, int n, int encoding);
  // The game's configuration: edge recombination, roulette, conditional replacement, the
  // target 1.2 times the estimated tour.
  void SetTourParameters(int run);
  static float EstimateTourLength(int n, const TGaPoint* points);
  // -> 1 when the best tour is no longer than the target.
  int IsDone(int run) const;
  TGaRunSlot* GetRun(int run);
  // The first ranked individual of a run in use, null otherwise.
  const TGaIndividual* Best(int run) const;
  void FreeRun(int run);
  // Generations of every active run (one not done and below its generation limit), round
  // after round, until the budget has passed (or far more rounds than a millisecond holds); at
  // least one round when a run is active.
  void Run(int budgetMs);

  int GetRunCount() const { return static_cast<int>(runs_.size()); }
  CGaEngine& Engine() { return *engine_; }

 private:
  TGaPopulation* Active(int run) const;

  std::vector<TGaRunSlot> runs_;
  std::unique_ptr<CGaEngine> engine_;
};

// The genetic-algorithm runs, made by the loading sequence (null until then).
extern CGaManager* gGeneticAlgorithms;
