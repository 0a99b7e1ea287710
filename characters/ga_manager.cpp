// The genetic tour search: populations of tours, roulette, random and sequential selection,
// partially mapped, nearest-neighbour and edge-recombination crossover, the replacement
// schemes, groups of populations that exchange migrants, and the time-budgeted run table.
#include "characters/ga_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/call_log.h"
#include "platform/clock.h"
#include "platform/random.h"

// Evolves closed tours through a point set and keeps the shortest found. Control runs from the run
// table, which gives each active run one generation per round, into the engine, where a generation
// selects two parents, crosses them, measures the children and replaces members. The population
// holds the shared state: an individual's number equals its index, the ranking lists those numbers
// by length, and the total is adjusted with each change, so code that alters individuals must keep
// all three in step. A new population has a generation limit of 0, so its parameters must be set
// before a run advances. The engine's edge tables are reused between crossovers, so one engine
// serves one crossover at a time.
CGaManager* gGeneticAlgorithms = nullptr;

namespace {

// Negative, so it cannot equal a point index (0 to 127); it must be tested for before a slot is
// used as an index into the edge table.
constexpr int32_t kEmptySlot = -100;
constexpr int kTourGenerationLimit = 100000;
constexpr float kTourTargetShare = 1.2f;
constexpr float kTourMutationRate = 0.03f;
constexpr int kTourMigration = 50;
constexpr int64_t kRoundsPerMs = 10000;

// The draw of (rand() mod 100000) / 100000.0: with the 15-bit generator 0 to 0.32767.
double Fraction() { return (plat::Random() % 100000) / 100000.0; }

// Both ends are inclusive, and a range with to below from is empty and gives false; the
// nearest-neighbour crossover relies on that for the first position of its segment.
bool Contains(const int32_t* genes, int from, int to, int32_t gene) {
  for (int i = from; i <= to; ++i)
    if (genes[i] == gene) return true;
  return false;
}

// The genes outside c1..c2 made distinct from the segment's: a gene that also stands in the
// segment at k takes the own parent's gene at k, until it stands there no more.
void Repair(TGaIndividual& child, const TGaIndividual& own, int n, int c1, int c2) {
  // Example with own 0 1 2 3 4 and a segment 0 1 at positions 1 to 2, so that the child starts as
  // 0 0 1 3 4: the 0 at position 0 stands at k = 1 and becomes own[1] = 1, which stands at k = 2
  // and becomes own[2] = 2, which is free. The result is 2 0 1 3 4. Because the segment and the
  // own parent each hold distinct genes, two chains cannot end on the same gene.
  for (int i = 0; i < n; ++i) {
    if (i >= c1 && i <= c2) continue;
    // One lookup may land on another segment gene, so the chain is followed; n steps are enough
    // for distinct genes, and the guard ends the loop if they are not.
    for (int guard = 0; guard < n; ++guard) {
      int k = c1;
      while (k <= c2 && child.genes[k] != child.genes[i]) ++k;
      if (k > c2) break;
      child.genes[i] = own.genes[k];
    }
  }
}

// Gives an inclusive segment with c1 <= c2. Equal draws leave one gene in it, and 0 with n - 1
// makes it the whole tour.
void Cuts(int n, int* c1, int* c2) {
  *c1 = plat::Random() % n;
  *c2 = plat::Random() % n;
  if (*c1 > *c2) std::swap(*c1, *c2);
}

}  // namespace

// --- The engine

int CGaEngine::Distance(const TGaPoint& a, const TGaPoint& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  // Rounds to the nearest whole number: an offset of (3, 4) gives 5, and (1, 1) gives 1 from 1.41.
  // The tour estimate of the run table uses unrounded distances instead, so the two can differ
  // slightly.
  return static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

float CGaEngine::TourLength(const TGaPopulation& population, const int32_t* genes) {
  const int n = population.geneCount;
  // Summed as an integer so that no rounding builds up along the tour; only the final conversion
  // to float can lose precision, above 16777216.
  int64_t length = 0;
  for (int i = 0; i < n; ++i)
    length += Distance(population.points[size_t(genes[i])], population.points[size_t(genes[(i + 1) % n])]);
  return static_cast<float>(length);
}

void CGaEngine::Fitness(const TGaPopulation& population, TGaIndividual& individual) const {
  individual.fitness = TourLength(population, individual.genes);
}

void CGaEngine::MakeIndividual(TGaPopulation& population, TGaIndividual& individual) {
  const int n = population.geneCount;
  // Clears the genes beyond the gene count as well, since crossover kinds that copy whole gene
  // arrays carry them along.
  individual = TGaIndividual{};
  individual.number = population.nextNumber++;
  bool taken[kGaMaxGenes] = {};
  // Each position draws until a point not yet used turns up.
  for (int i = 0; i < n; ++i) {
    int gene;
    do gene = plat::Random() % n;
    while (taken[gene]);
    taken[gene] = true;
    individual.genes[i] = gene;
  }
  Fitness(population, individual);
}

// Refuses bad input with null before anything is allocated. The limit on n matters because genes
// and the taken flags are fixed arrays of 128. The selection, crossover and stop settings stay at
// 0 for the caller to fill in, as does maximumSize, without which Append refuses.
std::unique_ptr<TGaPopulation> CGaEngine::Create(int size, const TGaPoint* points, int n, int encoding) {
  if (size < 1 || n < 1 || n > kGaMaxGenes || !points || encoding != kEncodePermutation) return nullptr;
  auto population = std::make_unique<TGaPopulation>();
  population->size = size;
  population->geneCount = n;
  population->encoding = encoding;
  population->points.assign(points, points + n);
  population->individuals.resize(size_t(size));
  population->ranking.resize(size_t(size));
  for (int i = 0; i < size; ++i) {
    MakeIndividual(*population, population->individuals[size_t(i)]);
    // Numbers count up from 0 here, so number and index agree, which Rank and Ranked depend on
    // when they index individuals by ranking entry.
    population->ranking[size_t(i)] = population->individuals[size_t(i)].number;
    population->totalFitness += population->individuals[size_t(i)].fitness;
  }
  Rank(*population);
  return population;
}

void CGaEngine::Grow(TGaPopulation& population, int size) {
  if (size <= population.size) return;
  population.individuals.resize(size_t(size));
  population.ranking.resize(size_t(size));
  for (int i = population.size; i < size; ++i) {
    // Append and Remove do not maintain nextNumber, so it is set to the index each time; otherwise
    // a new individual's number could differ from its place.
    population.nextNumber = i;
    MakeIndividual(population, population.individuals[size_t(i)]);
    population.ranking[size_t(i)] = i;
    population.totalFitness += population.individuals[size_t(i)].fitness;
  }
  // The size must be updated before ranking, because Rank takes the worst fitness from the
  // position size - 1.
  population.size = size;
  Rank(population);
}

void CGaEngine::Rank(TGaPopulation& population) {
  const std::vector<TGaIndividual>& all = population.individuals;
  // Sorts the existing order in place, so individuals of equal truncated fitness keep their
  // previous relative rank: 120.2 and 120.9 tie. The ranking must already hold each index once.
  std::stable_sort(population.ranking.begin(), population.ranking.end(), [&](int32_t a, int32_t b) {
    return std::trunc(all[size_t(a)].fitness) < std::trunc(all[size_t(b)].fitness);
  });
  if (population.size <= 0) return;
  population.bestFitness = population.Ranked(0).fitness;
  population.worstFitness = population.Ranked(population.size - 1).fitness;
}

int CGaEngine::Select(TGaPopulation& population) {
  const int size = population.size;
  if (size <= 0) return 0;
  // The cursor persists between calls, and its meaning depends on the selection kind: an
  // individual's index for roulette and random, a rank for sequential.
  int& cursor = population.cursor;
  switch (population.selection) {
    case kSelectRandom: {
      // With one individual the loop below could never draw anything other than the cursor, so
      // this case returns first.
      if (size < 2) return cursor = 0;
      int drawn;
      do drawn = plat::Random() % size;
      while (drawn == cursor);
      return cursor = drawn;
    }
    case kSelectSequential:
      // Advances before reading, so from a cursor of 0 the first pick is the second ranked; the
      // best comes up when the cursor wraps.
      cursor = (cursor + 1) % size;
      return population.ranking[size_t(cursor)];
    default: {
      // Roulette: from the individual after the cursor, total / fitness of each adds up until
      // the sum passes 1 / r; round at the cursor without passing, the cursor's is taken. A draw
      // of 0 or a total of 0 takes the cursor's; a fitness of 0 is taken when reached.
      if (cursor < 0 || cursor >= size) cursor = 0;
      const double r = Fraction(), total = population.totalFitness;
      if (r == 0 || total == 0) return cursor;
      // This equals 1 / r. Example: fitnesses 100, 200, 300 (total 600), cursor 0 and r = 0.25
      // give a threshold of 4. Individual 1 adds 600 / 200 = 3, individual 2 adds 2, and 5 passes,
      // so 2 is taken. Shorter tours add more and so are more likely to pass the threshold.
      const double threshold = total / (total * r);
      double sum = 0;
      for (int k = 1; k < size; ++k) {
        const int j = (cursor + k) % size;
        const double fitness = population.individuals[size_t(j)].fitness;
        if (fitness == 0) return cursor = j;
        sum += total / fitness;
        if (sum > threshold) return cursor = j;
      }
      return cursor;
    }
  }
}

void CGaEngine::Mutate(const TGaPopulation& population, TGaIndividual& child) {
  // A rate of 0.03 lets draws 0 to 2999 through, and a rate of 0 none. The partially mapped and
  // nearest-neighbour crossovers call this; edge recombination does not.
  if (Fraction() >= population.mutationRate) return;
  const int n = population.geneCount;
  const int a = plat::Random() % n, b = plat::Random() % n;
  // A swap keeps the genes a permutation. Both draws may name the same position, which leaves the
  // child as it was.
  std::swap(child.genes[a], child.genes[b]);
}

void CGaEngine::CrossPartiallyMapped(const TGaPopulation& p, const TGaIndividual& a, const TGaIndividual& b,
                                     TGaIndividual& c1, TGaIndividual& c2) {
  const int n = p.geneCount;
  int cut1, cut2;
  // Both children share the same cuts, so each receives the segment the other gives up.
  Cuts(n, &cut1, &cut2);
  for (int i = 0; i < n; ++i) {
    const bool inside = i >= cut1 && i <= cut2;
    c1.genes[i] = inside ? b.genes[i] : a.genes[i];
    c2.genes[i] = inside ? a.genes[i] : b.genes[i];
  }
  // The parent passed is the one that supplied the genes outside the segment; with the other
  // parent the replacement chain would not lead to the missing genes.
  Repair(c1, a, n, cut1, cut2);
  Repair(c2, b, n, cut1, cut2);
  Mutate(p, c1);
  Mutate(p, c2);
}

void CGaEngine::CrossNearest(const TGaPopulation& p, const TGaIndividual& a, const TGaIndividual& b,
                             TGaIndividual& c1, TGaIndividual& c2) {
  const int n = p.geneCount;
  int cut1, cut2;
  Cuts(n, &cut1, &cut2);
  auto build = [&](TGaIndividual& child, const TGaIndividual& own) {
    std::memcpy(child.genes, own.genes, sizeof(int32_t) * size_t(n));
    for (int i = cut1; i <= cut2; ++i) {
      // Position 0 has the last gene as its predecessor because the tour is closed. At cut1 the
      // predecessor is still the own parent's gene; later it is the one just chosen.
      const int previous = i == 0 ? n - 1 : i - 1;
      const TGaPoint& from = p.points[size_t(child.genes[previous])];
      const int d1 = Distance(p.points[size_t(a.genes[i])], from), d2 = Distance(p.points[size_t(b.genes[i])], from);
      // Equal distances take the gene of b, for both children.
      int32_t gene = d1 < d2 ? a.genes[i] : b.genes[i];
      if (Contains(child.genes, cut1, i - 1, gene)) {
        // A gene of the own parent instead: from a random one of its first n - c2 + i
        // positions on, wrapping within them, the first not in the segment so far.
        const int span = std::clamp(n - cut2 + i, 1, n);
        // The span is larger than the i - cut1 genes already placed, so a parent with distinct
        // genes has one to offer. With n = 10, cuts 2 and 6 and i = 4, the span is 8 and 2 genes
        // are placed.
        const int start = plat::Random() % span;
        int k = 0;
        while (k < span && Contains(child.genes, cut1, i - 1, own.genes[(start + k) % span])) ++k;
        if (k < span) {
          gene = own.genes[(start + k) % span];
        } else {
          int j = 0;
          while (j < n && Contains(child.genes, cut1, i - 1, own.genes[j])) ++j;
          gene = own.genes[j < n ? j : 0];
        }
      }
      child.genes[i] = gene;
    }
    // The loop made only the segment distinct; genes outside it may still repeat the ones chosen
    // there.
    Repair(child, own, n, cut1, cut2);
  };
  build(c1, a);
  build(c2, b);
  Mutate(p, c1);
  Mutate(p, c2);
}

void CGaEngine::RecombineEdges(const TGaPopulation& population, const TGaIndividual& first,
                               const TGaIndividual& second, TGaIndividual& child) {
  const int n = population.geneCount;
  // The arrays may be longer than this population needs after a larger one, so the loops below run
  // to n and not to the array size.
  if (static_cast<int>(edges_.size()) < n) edges_.resize(size_t(n));
  if (static_cast<int>(used_.size()) < n) used_.resize(size_t(n));
  // 1. The edge table: each point's neighbours in both parents.
  for (int i = 0; i < n; ++i) edges_[size_t(i)] = TEdgeRecord{0, {kEmptySlot, kEmptySlot, kEmptySlot, kEmptySlot}};
  for (int i = 0; i < n; ++i) {
    for (const TGaIndividual* parent : {&first, &second}) {
      const int32_t left = parent->genes[(i + n - 1) % n], right = parent->genes[(i + 1) % n];
      TEdgeRecord& record = edges_[size_t(parent->genes[i])];
      // The first visit stores both neighbours unchecked; the visit from the other parent adds
      // only new ones. With parents 0 1 2 3 4 and 0 1 3 2 4, point 0 has neighbours 4 and 1 in
      // both and keeps a count of 2; with 0 2 4 1 3 as the second it gets 4, 1, 3, 2 and a count
      // of 4.
      if (record.count == 0) {
        record.slots[0] = left;
        record.slots[1] = right;
        record.count = 2;
        continue;
      }
      for (int32_t neighbour : {left, right})
        if (neighbour != record.slots[0] && neighbour != record.slots[1] && record.count < 4)
          record.slots[record.count++] = neighbour;
    }
  }
  std::fill(used_.begin(), used_.begin() + n, 0);
  // A point taken leaves every record. The table is symmetric (a point's record holds its
  // neighbours in both parents), so the records that hold it are those of the points its own
  // record holds.
  auto take = [&](int32_t point, int position) {
    used_[size_t(point)] = 1;
    child.genes[position] = point;
    // The point's own record is left alone: it still lists its unused neighbours, and the next
    // step chooses from it. Points taken earlier have already removed themselves from it.
    for (int32_t neighbour : edges_[size_t(point)].slots) {
      if (neighbour == kEmptySlot) continue;
      TEdgeRecord& record = edges_[size_t(neighbour)];
      for (int32_t& slot : record.slots)
        if (slot == point) {
          slot = kEmptySlot;
          --record.count;
        }
    }
  };
  auto anyUnused = [&] {
    int p = plat::Random() % n;
    // Starts at a random point and walks forward, wrapping, to the first unused one. The caller
    // asks only while positions remain to be filled, so one exists.
    for (int k = 0; k < n && used_[size_t(p)]; ++k) p = (p + 1) % n;
    return p;
  };
  // 2. The first parent's first gene starts the child.
  int32_t current = first.genes[0];
  take(current, 0);
  // 3. Each next point: among the current point's remaining neighbours the one with the
  // fewest neighbours left (a tie drawn by slot order); none left, a random unused one.
  for (int position = 1; position < n; ++position) {
    const TEdgeRecord& record = edges_[size_t(current)];
    int32_t chosen = -1;
    if (record.count > 0) {
      int minimum = 0, minimumSlot = -1, ties = 0;
      for (int s = 0; s < 4; ++s) {
        if (record.slots[s] == kEmptySlot) continue;
        // Preferring the neighbour with the fewest links left visits points that are about to
        // become isolated while they can still be reached along a parent's edge.
        const int left = edges_[size_t(record.slots[s])].count;
        if (minimumSlot < 0 || left < minimum) {
          minimum = left;
          minimumSlot = s;
          ties = 1;
        } else if (left == minimum) {
          ++ties;
        }
      }
      if (minimumSlot >= 0 && ties == 1) {
        chosen = record.slots[minimumSlot];
      } else if (minimumSlot >= 0) {
        int r = plat::Random() % ties;
        for (int s = 0; s < 4 && chosen < 0; ++s) {
          if (record.slots[s] == kEmptySlot) continue;
          if (--r <= 0) chosen = record.slots[s];
        }
      }
    }
    // A record with a count but no neighbour, or a point used already, falls back.
    if (chosen < 0 || chosen >= n || used_[size_t(chosen)]) chosen = anyUnused();
    take(chosen, position);
    current = chosen;
  }
}

void CGaEngine::Cross(TGaPopulation& population, const TGaIndividual& p1, const TGaIndividual& p2,
                      TGaIndividual& c1, TGaIndividual& c2) {
  switch (population.crossover) {
    case kCrossPartiallyMapped:
      CrossPartiallyMapped(population, p1, p2, c1, c2);
      break;
    case kCrossNearestNeighbour:
      CrossNearest(population, p1, p2, c1, c2);
      break;
    case kCrossEdges:
      // The two calls differ in which parent comes first, and so in the starting gene. Each call
      // rebuilds the edge table, since the previous one used it up.
      RecombineEdges(population, p1, p2, c1);
      RecombineEdges(population, p2, p1, c2);
      break;
    default:
      // The bitwise kinds belong to the binary encoding: tours take their parents' genes.
      std::memcpy(c1.genes, p1.genes, sizeof c1.genes);
      std::memcpy(c2.genes, p2.genes, sizeof c2.genes);
      break;
  }
  // Measured last, after any mutation, so that the replacement schemes compare the tours as they
  // finally stand.
  Fitness(population, c1);
  Fitness(population, c2);
}

int CGaEngine::Replace(TGaPopulation& population, int number, const TGaIndividual& individual) {
  if (number < 0 || number >= population.size) return 0;
  const int n = population.geneCount;
  // Fitness is compared first as the cheap test. Genes are compared position by position, so the
  // same round trip started elsewhere or reversed counts as different.
  if (population.unique)
    for (const TGaIndividual& other : population.individuals)
      if (other.fitness == individual.fitness &&
          std::memcmp(other.genes, individual.genes, sizeof(int32_t) * size_t(n)) == 0)
        return 0;
  TGaIndividual& old = population.individuals[size_t(number)];
  population.totalFitness += individual.fitness - old.fitness;
  old = individual;
  // The incoming number is that of a child or of another population; the slot's own number must
  // survive for the ranking to stay valid.
  old.number = number;
  Rank(population);
  return 1;
}

void CGaEngine::ReplaceByScheme(TGaPopulation& population, const TGaIndividual& p1, const TGaIndividual& p2,
                                const TGaIndividual& c1, const TGaIndividual& c2) {
  const float f1 = p1.fitness, f2 = p2.fitness, g1 = c1.fitness, g2 = c2.fitness;
  switch (population.replacement) {
    case kReplaceParents:
      // The numbers come from copies of the parents, so they still name the right slots. If one
      // individual was drawn twice, c2 overwrites c1.
      Replace(population, p1.number, c1);
      Replace(population, p2.number, c2);
      break;
    case kReplaceWorst:
      Replace(population, population.ranking[size_t(population.size - 1)], c1);
      // The ranking is read again because the first replacement re-sorted it; if c1 itself ranks
      // last, c2 replaces it.
      Replace(population, population.ranking[size_t(population.size - 1)], c2);
      break;
    case kReplaceRandom:
      Replace(population, plat::Random() % population.size, c1);
      Replace(population, plat::Random() % population.size, c2);
      break;
    default:
      // Conditional: the second rule is not the mirror image of the first.
      if (f1 > f2) {
        // Example with parents 120 and 100: children 90 and 95 replace both, while 110 and 115 put
        // c1 over the first parent and drop c2, as 115 is not below 100. Throughout this scheme a
        // parent gives way only to a strictly shorter child, so the best tour does not get longer.
        if (g1 < g2 && g1 < f1) {
          Replace(population, p1.number, c1);
          if (g2 < f2) Replace(population, p2.number, c2);
        } else if (g2 < f1) {
          Replace(population, p1.number, c2);
        }
      } else {
        if (g1 > g2 && g1 < f2) {
          Replace(population, p2.number, c1);
          if (g2 < f1) Replace(population, p1.number, c2);
        } else if (g2 < f1) {
          Replace(population, p1.number, c2);
        }
      }
      break;
  }
}

void CGaEngine::Generation(TGaPopulation& population) {
  if (population.size <= 0) return;
  // 1. Two parents (copies: replacement may overwrite them).
  const TGaIndividual p1 = population.individuals[size_t(Select(population))];
  const TGaIndividual p2 = population.individuals[size_t(Select(population))];
  // 2. Two children.
  TGaIndividual c1{}, c2{};
  c1.parent1 = c2.parent1 = p1.number;
  c1.parent2 = c2.parent2 = p2.number;
  Cross(population, p1, p2, c1, c2);
  // 3.
  ReplaceByScheme(population, p1, p2, c1, c2);
}

int CGaEngine::StopTest(const TGaPopulation& population) const {
  // Tested before the criterion, so it also bounds populations whose criterion is unknown or whose
  // target is out of reach.
  if (population.generation >= population.generationLimit) return 1;
  if (population.size <= 0) return 1;
  float value;
  switch (population.stopCriterion) {
    case kStopTotal: value = population.totalFitness; break;
    // The middle rank: the third of five individuals, and also the third of four.
    case kStopMedian: value = population.Ranked(population.size / 2).fitness; break;
    case kStopBest: value = population.Ranked(0).fitness; break;
    case kStopWorst: value = population.Ranked(population.size - 1).fitness; break;
    default: return 0;
  }
  return population.target >= value ? 1 : 0;
}

void CGaEngine::RunToEnd(TGaPopulation& population) {
  while (!StopTest(population)) {
    Generation(population);
    // Generation does not count itself; without this step the limit in the stop test would never
    // be reached.
    ++population.generation;
  }
}

int CGaEngine::Append(TGaPopulation& population, const TGaIndividual& individual) {
  if (population.size >= population.maximumSize) return 0;
  // Copied before push_back, which may reallocate the vector and leave a reference into it
  // dangling.
  TGaIndividual copy = individual;
  copy.number = population.size;
  // Parent numbers refer to the population the individual came from and mean nothing here.
  copy.parent1 = copy.parent2 = 0;
  Fitness(population, copy);
  population.individuals.push_back(copy);
  population.ranking.push_back(copy.number);
  population.totalFitness += copy.fitness;
  ++population.size;
  Rank(population);
  return 1;
}

void CGaEngine::Remove(TGaPopulation& population, int index) {
  if (index < 0 || index >= population.size) return;
  population.totalFitness -= population.individuals[size_t(index)].fitness;
  population.individuals.erase(population.individuals.begin() + index);
  --population.size;
  population.ranking.resize(size_t(population.size));
  // Erasing moves the later individuals down, so numbers and parent links above the index follow:
  // removing 2 of 0 to 4 turns 3 and 4 into 2 and 3. The ranking is refilled from scratch because
  // its old entries still use the former indices.
  for (int i = 0; i < population.size; ++i) {
    TGaIndividual& individual = population.individuals[size_t(i)];
    individual.number = i;
    if (individual.parent1 > index) --individual.parent1;
    if (individual.parent2 > index) --individual.parent2;
    population.ranking[size_t(i)] = i;
  }
  Rank(population);
}

std::unique_ptr<TGaGroup> CGaEngine::CreateGroup(std::unique_ptr<TGaPopulation> first, int count) {
  if (!first || count < 1) return nullptr;
  auto group = std::make_unique<TGaGroup>();
  const TGaPopulation& model = *first;
  for (int i = 1; i < count; ++i) {
    // The others get the same points but random tours of their own. The group ends up smaller than
    // count if one cannot be made.
    std::unique_ptr<TGaPopulation> other = Create(model.size, model.points.data(), model.geneCount, model.encoding);
    if (!other) break;
    other->generationLimit = model.generationLimit;
    other->stopCriterion = model.stopCriterion;
    other->target = model.target;
    other->selection = model.selection;
    other->replacement = model.replacement;
    other->crossover = model.crossover;
    other->mutationRate = model.mutationRate;
    other->unique = model.unique;
    other->migrationInterval = model.migrationInterval;
    other->migrationCountdown = model.migrationCountdown;
    group->populations.push_back(std::move(other));
  }
  // Moved in last because model refers to the population it owns and is read throughout the loop.
  group->populations.insert(group->populations.begin(), std::move(first));
  return group;
}

void CGaEngine::StepGroup(TGaGroup& group) {
  const int count = static_cast<int>(group.populations.size());
  // Every population advances once whatever its limit or target; stopping is up to the caller.
  for (auto& population : group.populations) {
    Generation(*population);
    ++population->generation;
  }
  for (int source = 0; source < count; ++source) {
    TGaPopulation& from = *group.populations[size_t(source)];
    if (from.size <= 0) continue;
    // A countdown of 50 is used up over 50 steps and the migration falls on the 51st; an interval
    // of 0 migrates on every step.
    if (from.migrationCountdown >= 1) {
      --from.migrationCountdown;
      continue;
    }
    from.migrationCountdown = from.migrationInterval;
    // The migrant and its destination.
    const int migrant = group.migrantChoice == 0 ? plat::Random() % from.size
                        : group.migrantChoice == 1 ? from.ranking[0]
                                                   : 0;
    int destination = 0;
    if (group.destinationChoice == 0) {
      destination = count > 1 ? plat::Random() % count : 0;
      while (count > 1 && destination == source) destination = plat::Random() % count;
    } else if (group.destinationChoice == 1) {
      destination = -1;
      for (int i = 0; i < count; ++i)
        if (i != source && (destination < 0 || group.populations[size_t(i)]->totalFitness >
                                                    group.populations[size_t(destination)]->totalFitness))
          destination = i;
    }
    // A group of one, or population 0 when it is the fixed destination, sends nothing. The
    // countdown has already been reset, so it waits a full interval again.
    if (destination < 0 || destination == source) continue;
    TGaPopulation& to = *group.populations[size_t(destination)];
    const TGaIndividual moving = from.individuals[size_t(migrant)];
    if (group.insertion == 1) {
      // A refused append leaves the migrant where it is, as the removal below is skipped.
      if (!Append(to, moving)) continue;
    } else if (to.size > 0) {
      Replace(to, group.insertion == 2 ? to.ranking[size_t(to.size - 1)] : plat::Random() % to.size, moving);
    }
    if (!group.keepMigrant) Remove(from, migrant);
  }
}

// --- The run table

CGaManager::CGaManager() : engine_(std::make_unique<CGaEngine>()) { RecordCall("CGaManager"); }

CGaManager::~CGaManager() = default;

int CGaManager::AddRun(int size, const TGaPoint* points, int n, int encoding) {
  // Created before the table is touched, so a refusal leaves the slots unchanged.
  std::unique_ptr<TGaPopulation> population = engine_->Create(size, points, n, encoding);
  if (!population) return -1;
  int run = 0;
  while (run < GetRunCount() && !runs_[size_t(run)].free) ++run;
  // Adding a slot can move the table, which invalidates slot pointers from GetRun; the populations
  // themselves stay where they are. Indices remain valid, but a freed one is given out again.
  if (run == GetRunCount()) runs_.emplace_back();
  runs_[size_t(run)].free = 0;
  runs_[size_t(run)].population = std::move(population);
  return run;
}

TGaPopulation* CGaManager::Active(int run) const {
  if (run < 0 || run >= GetRunCount() || runs_[size_t(run)].free) return nullptr;
  return runs_[size_t(run)].population.get();
}

void CGaManager::SetTourParameters(int run) {
  TGaPopulation* p = Active(run);
  if (!p) return;
  p->generationLimit = kTourGenerationLimit;
  p->stopCriterion = kStopBest;
  // Truncated to a whole number: an estimate of 501 gives 601. A single point has an estimate of 0
  // and a tour of 0, so such a run is done at once.
  p->target = static_cast<int32_t>(EstimateTourLength(p->geneCount, p->points.data()) * kTourTargetShare);
  p->selection = kSelectRoulette;
  p->replacement = kReplaceConditional;
  p->crossover = kCrossEdges;
  p->mutationRate = kTourMutationRate;
  p->migrationInterval = p->migrationCountdown = kTourMigration;
}

float CGaManager::EstimateTourLength(int n, const TGaPoint* points) {
  if (n < 2 || !points) return 0;
  auto distance = [&](int a, int b) {
    const double dx = double(points[a].x) - points[b].x, dy = double(points[a].y) - points[b].y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
  };
  float sum = 0;
  for (int i = 0; i < n; ++i) {
    // The two shortest edges of each point, after the rule's own order of tests.
    float first = distance(i, i == 0 ? 1 : 0), second = first;
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const float d = distance(i, j);
      if (d < first && first > second)
        first = d;
      else if (d < second)
        second = d;
    }
    sum += first + second;
  }
  // Halved because each edge is counted from both its ends. The corners of a square of side 10 add
  // 20 each, 80 in all, so the estimate is 40 and the tour target 48. Two points give the way
  // there and back.
  return sum * 0.5f;
}

int CGaManager::IsDone(int run) const {
  const TGaPopulation* p = Active(run);
  // A free or empty run gives 0, so a caller waiting for 1 must check separately that the run is
  // in use.
  return p && p->size > 0 && p->target >= p->Ranked(0).fitness ? 1 : 0;
}

TGaRunSlot* CGaManager::GetRun(int run) { return run >= 0 && run < GetRunCount() ? &runs_[size_t(run)] : nullptr; }

const TGaIndividual* CGaManager::Best(int run) const {
  const TGaPopulation* p = Active(run);
  // Points into the population, so the individual behind it can change with the next generation
  // and is gone after FreeRun.
  return p && p->size > 0 ? &p->Ranked(0) : nullptr;
}

void CGaManager::FreeRun(int run) {
  if (run < 0 || run >= GetRunCount()) return;
  runs_[size_t(run)].population.reset();
  // The slot stays in the table so that the indices of other runs do not shift.
  runs_[size_t(run)].free = 1;
}

void CGaManager::Run(int budgetMs) {
  RecordCall("CGaManager::Run(%d)", budgetMs);
  const uint32_t deadline = plat::TimeMs() + static_cast<uint32_t>(budgetMs);
  // A clock that stands still must not hold the frame for ever: no machine runs this many
  // rounds in a millisecond.
  const int64_t roundLimit = std::max<int64_t>(1, int64_t(std::max(budgetMs, 0)) * kRoundsPerMs);
  bool advanced;
  int64_t rounds = 0;
  do {
    advanced = false;
    for (int run = 0; run < GetRunCount(); ++run) {
      TGaPopulation* p = Active(run);
      // Finished runs are skipped, so the remaining budget goes to the others, which get one
      // generation each per round.
      if (!p || IsDone(run) || p->generation >= p->generationLimit) continue;
      engine_->Generation(*p);
      ++p->generation;
      advanced = true;
    }
  } while (advanced && ++rounds < roundLimit && static_cast<int32_t>(plat::TimeMs() - deadline) < 0);
}
