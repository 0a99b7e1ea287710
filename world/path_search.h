// The path search's records: a search node of the pool, a step of a found path, and the
// state of the search (kept in the cell manager between calls, so a search can be parked on
// one tick and resumed on a later one).
#pragma once

#include <cstdint>
#include <vector>

// One cell of a found path, in the grid's (k = (x + y) / 64, r = y / 64) form.
struct TPathStep {
  uint16_t k;
  uint16_t r;
};

// A node of the search: links of its side's open list (sorted by g + h), the node it was
// reached from, its grid cell, cost so far, steps from its side's root, the estimate.
struct TPathNode {
  int32_t previous;  // node indexes, -1 none
  int32_t next;
  int32_t parent;
  int32_t cell;  // index of its grid cell
  uint16_t k;
  uint16_t r;
  uint16_t g;
  uint16_t depth;
  int32_t h;
};
static_assert(sizeof(TPathNode) == 28, "a search node");

// The grid cell's stamp word during a search: the side that reached it, open or closed, and
// the search's generation in bits 4-15 (another generation: not visited).
enum : uint16_t {
  kStampStartSide = 0x1,
  kStampGoalSide = 0x2,
  kStampOpen = 0x4,
  kStampClosed = 0x8,
  kStampGenerationShift = 4,
};

struct TPathSearch {
  static constexpr int kPoolNodes = 16384;
  static constexpr int kTickRounds = 2048;  // rounds of all searches of one logic tick
  static constexpr int kDefaultBudget = 4096;
  static constexpr int kLastGeneration = 4095;

  TPathSearch() : nodes(kPoolNodes) {}

  std::vector<TPathNode> nodes;
  int32_t nodesInUse = 0;
  // Per side (0 from the start, 1 from the goal): the cell it aims at, its open list's head.
  int32_t targetK[2] = {0, 0};
  int32_t targetR[2] = {0, 0};
  int32_t head[2] = {-1, -1};
  int32_t tickSteps = 0;
  uint16_t generation = 1;
  int32_t parkedOwner = -1;  // -1: no search parked
  int32_t budget = kDefaultBudget;
  int32_t iterations = 0;  // rounds of the current search
};
