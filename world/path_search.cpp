// The path search on the walk grid: best first from both ends at once, within the tick's
// shared rounds; a search that runs out of them is parked and resumed by its owner later.
#include <algorithm>
#include <cmath>
#include <new>

#include "core/message_box.h"
#include "world/cell_manager.h"

namespace {

// The grid's direction table (dk, dr) and the cost of a step in each direction.
constexpr int kStepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
constexpr int kStepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};
constexpr int kStepCost[8] = {4, 4, 12, 6, 4, 4, 12, 6};

// The cells beside a diagonal step that must be free too, relative to the cell stepped into.
struct TCorners {
  int count;
  int dk[2], dr[2];
};
constexpr TCorners kCorners[8] = {
    {0, {0, 0}, {0, 0}}, {0, {0, 0}, {0, 0}}, {2, {1, 1}, {0, 1}},    {1, {-1, 0}, {0, 0}},
    {0, {0, 0}, {0, 0}}, {0, {0, 0}, {0, 0}}, {2, {-1, -1}, {0, -1}}, {2, {0, 1}, {1, 0}},
};

// The direction back.
constexpr int kOpposite[8] = {1, 0, 6, 7, 5, 4, 2, 3};

constexpr uint16_t kSideBit[2] = {kStampStartSide, kStampGoalSide};

// 5 x the distance in cells, rounded down.
int Estimate(int k0, int r0, int k1, int r1) {
  double dk = k1 - k0, dr = r1 - r0;
  return 5 * static_cast<int>(std::floor(std::sqrt(dk * dk + dr * dr)));
}

}  // namespace

int CCellManager::DropParkedSearch(int owner) {
  if (owner == -1 || search_.parkedOwner != owner) return 0;
  search_.parkedOwner = -1;
  return 1;
}

void CCellManager::StartSearch(int startK, int startR, int goalK, int goalR) {
  TPathSearch& s = search_;
  s.nodesInUse = 0;
  s.iterations = 0;
  if (s.generation >= TPathSearch::kLastGeneration) {
    for (TCell& cell : grid_) cell.stamp = 0;
    s.generation = 1;
  } else {
    ++s.generation;
  }
  const int ends[2][2] = {{startK, startR}, {goalK, goalR}};
  const int h = Estimate(startK, startR, goalK, goalR);
  for (int side = 0; side < 2; ++side) {
    s.targetK[side] = ends[1 - side][0];
    s.targetR[side] = ends[1 - side][1];
    TCell* cell = CellAt(ends[side][0], ends[side][1]);
    int index = s.nodesInUse++;
    s.nodes[size_t(index)] = TPathNode{-1,
                                       -1,
                                       -1,
                                       static_cast<int32_t>(cell - grid_.data()),
                                       static_cast<uint16_t>(ends[side][0]),
                                       static_cast<uint16_t>(ends[side][1]),
                                       0,
                                       0,
                                       h};
    cell->stamp =
        static_cast<uint16_t>(kSideBit[side] | kStampOpen | s.generation << kStampGenerationShift);
    cell->node = static_cast<uint16_t>(index);
    s.head[side] = index;
  }
}

// Sorted by g + h; a node goes before the first one whose g + h is not smaller.
void CCellManager::InsertOpen(int side, int index) {
  std::vector<TPathNode>& nodes = search_.nodes;
  TPathNode& node = nodes[size_t(index)];
  const int f = node.g + node.h;
  int before = search_.head[side], after = -1;
  while (before >= 0 && nodes[size_t(before)].g + nodes[size_t(before)].h < f) {
    after = before;
    before = nodes[size_t(before)].next;
  }
  node.previous = after;
  node.next = before;
  if (after >= 0)
    nodes[size_t(after)].next = index;
  else
    search_.head[side] = index;
  if (before >= 0) nodes[size_t(before)].previous = index;
}

void CCellManager::RemoveOpen(int side, int index) {
  std::vector<TPathNode>& nodes = search_.nodes;
  TPathNode& node = nodes[size_t(index)];
  if (node.previous >= 0)
    nodes[size_t(node.previous)].next = node.next;
  else if (search_.head[side] == index)
    search_.head[side] = node.next;
  if (node.next >= 0) nodes[size_t(node.next)].previous = node.previous;
  node.previous = node.next = -1;
}

// Takes the side's best open node and reaches out from it. -> 1 when the two sides met
// (*meetNode of this side beside *meetOther of the other), -1 when the side cannot go on
// (open list empty, node pool spent), else 0.
int CCellManager::ExpandHead(int side, uint16_t mask, int* meetNode, int* meetOther) {
  TPathSearch& s = search_;
  const int current = s.head[side];
  if (current < 0) return -1;
  RemoveOpen(side, current);
  // Copied: the pool never moves, but the fields are read after nodes are added.
  const TPathNode node = s.nodes[size_t(current)];
  const uint16_t sideBit = kSideBit[side];
  const uint16_t generation = static_cast<uint16_t>(s.generation << kStampGenerationShift);
  grid_[size_t(node.cell)].stamp = static_cast<uint16_t>(generation | sideBit | kStampClosed);

  auto blocked = [&](int k, int r) {
    const TCell* cell = CellAt(k, r);
    return !cell || (cell->flags & mask);
  };
  for (int direction = 0; direction < 8; ++direction) {
    const int nk = node.k + kStepK[direction], nr = node.r + kStepR[direction];
    if (blocked(nk, nr)) continue;
    const TCorners& corners = kCorners[direction];
    bool cornerBlocked = false;
    for (int i = 0; i < corners.count; ++i)
      cornerBlocked = cornerBlocked || blocked(nk + corners.dk[i], nr + corners.dr[i]);
    if (cornerBlocked) continue;
    // A walker takes the step the other way on the goal side's chain; the step test must let
    // it through, or the character would stop on the path and search the same one again.
    if (side == 0 ? StepCornersBlocked(node.k, node.r, direction, mask)
                  : StepCornersBlocked(nk, nr, kOpposite[direction], mask))
      continue;

    const uint16_t g = static_cast<uint16_t>(std::min(node.g + kStepCost[direction], 0xFFFF));
    TCell* cell = CellAt(nk, nr);
    const bool visited = (cell->stamp & 0xFFF0) == generation && cell->node < s.nodesInUse;
    if (visited && !(cell->stamp & sideBit)) {
      *meetNode = current;
      *meetOther = cell->node;
      return 1;
    }
    if (visited) {
      if (cell->stamp & kStampClosed) continue;
      TPathNode& open = s.nodes[cell->node];
      if (g >= open.g) continue;
      open.parent = current;
      open.g = g;
      open.depth = static_cast<uint16_t>(node.depth + 1);
      RemoveOpen(side, cell->node);
      InsertOpen(side, cell->node);
      continue;
    }
    if (s.nodesInUse >= TPathSearch::kPoolNodes) return -1;
    const int index = s.nodesInUse++;
    s.nodes[size_t(index)] = TPathNode{-1,
                                       -1,
                                       current,
                                       static_cast<int32_t>(cell - grid_.data()),
                                       static_cast<uint16_t>(nk),
                                       static_cast<uint16_t>(nr),
                                       g,
                                       static_cast<uint16_t>(node.depth + 1),
                                       Estimate(nk, nr, s.targetK[side], s.targetR[side])};
    cell->stamp = static_cast<uint16_t>(generation | sideBit | kStampOpen);
    cell->node = static_cast<uint16_t>(index);
    InsertOpen(side, index);
  }
  return 0;
}

// The start side's chain from its meeting node back to the start, then the goal side's from
// its meeting node on to the goal.
std::unique_ptr<TPathStep[]> CCellManager::BuildPath(int node, int other, int side, int* count) {
  const std::vector<TPathNode>& nodes = search_.nodes;
  const int fromStart = side == 0 ? node : other;
  const int fromGoal = side == 0 ? other : node;
  // Chains are counted by walking them (their depths say the same), never beyond the pool.
  auto length = [&](int index) {
    int n = 0;
    for (; index >= 0 && n < TPathSearch::kPoolNodes; index = nodes[size_t(index)].parent) ++n;
    return n;
  };
  const int startLength = length(fromStart), goalLength = length(fromGoal);
  const int total = startLength + goalLength;
  std::unique_ptr<TPathStep[]> path(new (std::nothrow) TPathStep[size_t(total)]);
  if (!path) ErrorBox("Not enough memory for path");
  int at = startLength - 1;
  for (int index = fromStart; at >= 0; index = nodes[size_t(index)].parent, --at)
    path[size_t(at)] = {nodes[size_t(index)].k, nodes[size_t(index)].r};
  at = startLength;
  for (int index = fromGoal; at < total; index = nodes[size_t(index)].parent, ++at)
    path[size_t(at)] = {nodes[size_t(index)].k, nodes[size_t(index)].r};
  *count = total;
  return path;
}

std::unique_ptr<TPathStep[]> CCellManager::FindPath(int startK, int startR, int goalK, int goalR,
                                                    int* count, uint16_t mask, int owner) {
  TPathSearch& s = search_;
  *count = 0;
  if (s.parkedOwner != -1) {
    // Another owner's parked search is not handed out; the caller gets no path.
    if (s.parkedOwner != owner) return nullptr;
    s.parkedOwner = -1;
  } else {
    if (!CellAt(startK, startR) || !CellAt(goalK, goalR)) return nullptr;
    StartSearch(startK, startR, goalK, goalR);
  }
  for (;;) {
    if (++s.tickSteps > TPathSearch::kTickRounds) {
      s.parkedOwner = owner;
      return nullptr;
    }
    for (int side = 0; side < 2; ++side) {
      if (side == 0 && ++s.iterations >= s.budget) return nullptr;
      int meetNode = -1, meetOther = -1;
      const int result = ExpandHead(side, mask, &meetNode, &meetOther);
      if (result < 0) return nullptr;
      if (result > 0) return BuildPath(meetNode, meetOther, side, count);
    }
  }
}
