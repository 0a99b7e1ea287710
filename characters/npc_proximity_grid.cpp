// The proximity grid: one pass over the characters spread over the ticks, buckets of 512
// pixels scanned ring by ring out to each character's sight, the pairs of other alignments
// judged both ways, the results published into the characters at the end of the pass.
#include "characters/npc_proximity_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "world/cell_manager.h"

namespace {

constexpr int kRing = 64;

// The line test between two foot points, made once for both sides of a pair.
struct TLineTest {
  CCellManager* cells;
  int x1, y1, x2, y2;
  int seen = -1;
  bool Clear() {
    if (seen < 0) seen = cells ? cells->CanSee(x1, y1, x2, y2) : 1;
    return seen != 0;
  }
};

// What the observer makes of the other at that distance: seen (when the line is clear) and
// among its neighbours, heard when the other moves.
void Judge(CNpcProximityGrid::TEntry& observer, const CNpcProximityGrid::TEntry& other, int distance, TLineTest& line) {
  if (distance < observer.sight && line.Clear()) {
    if (observer.nearestVisible < 0 || distance < observer.visibleDistance) {
      observer.nearestVisible = other.npc;
      observer.visibleDistance = distance;
    }
    CNpcProximityGrid::AddNeighbour(observer, other.npc);
  }
  if (other.moving && distance < observer.hearing && (observer.nearestHeard < 0 || distance < observer.heardDistance)) {
    observer.nearestHeard = other.npc;
    observer.heardDistance = distance;
  }
}

}  // namespace

CNpcProximityGrid::CNpcProximityGrid(CNpcManager* npcs, CCellManager* cells)
    : nodes_(kBuckets, TNode{-1, 0, 0}), npcs_(npcs), cells_(cells) {
  touched_.reserve(kBuckets);
}

int CNpcProximityGrid::BucketOf(int x, int y) {
  const int column = std::clamp(x < 0 ? 0 : x / kBucketPixels, 0, kBucketColumns - 1);
  const int row = std::clamp(y < 0 ? 0 : y / kBucketPixels, 0, kBucketRows - 1);
  return column + kBucketColumns * row;
}

void CNpcProximityGrid::AddNeighbour(TEntry& entry, int npc) {
  if (entry.neighbourCount >= kNeighbours) return;
  for (int i = 0; i < entry.neighbourCount; ++i)
    if (entry.neighbours[i] == npc) return;
  entry.neighbours[entry.neighbourCount++] = npc;
}

void CNpcProximityGrid::BeginRound() {
  nodeCount_ = kBuckets;
  const int count = npcs_ ? npcs_->GetCount() : 0;
  entries_.resize(static_cast<size_t>(count));
  metBy_.assign(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    TEntry& e = entries_[static_cast<size_t>(i)];
    const CNpc* npc = npcs_->GetNpc(i);
    e = TEntry{};
    e.npc = -1;
    if (!npc || (npc->flags & kNpcDead) || !npc->IsPlaced()) continue;
    e.npc = i;
    e.alignment = npc->stats.alignment;
    e.moving = npc->action != kActionStill && npc->action != kActionSecondStill;
    e.nearestVisible = e.nearestHeard = -1;
    e.visibleDistance = e.heardDistance = kNoDistance;
    e.sight = npc->stats.sight.current;
    e.hearing = npc->stats.hearing.current;
    e.footX = npc->FootX();
    e.footY = npc->FootY();
  }
}

void CNpcProximityGrid::Step() {
  if (passPosition_ == 0) BeginRound();
  const int count = static_cast<int>(entries_.size());
  for (int processed = 0; passPosition_ < count && processed < quota_; ++passPosition_) {
    if (entries_[static_cast<size_t>(passPosition_)].npc < 0) continue;
    Process(passPosition_);
    ++processed;
  }
  if (passPosition_ >= count) Publish();
}

void CNpcProximityGrid::Process(int index) {
  const TEntry& a = entries_[static_cast<size_t>(index)];
  const int fx = a.footX, fy = a.footY;
  int previous[4] = {-1, -1, -1, -1};
  for (int k = 0; k <= a.sight; ++k) {
    const int d = kRing * k;
    auto bucket = [](int v, int last) { return std::min(v < 0 ? 0 : v / kBucketPixels, last); };
    const int c0 = bucket(fx - d, kBucketColumns - 1), c1 = bucket(fx + d, kBucketColumns - 1);
    const int r0 = bucket(fy - d, kBucketRows - 1), r1 = bucket(fy + d, kBucketRows - 1);
    if (c0 == previous[0] && c1 == previous[1] && r0 == previous[2] && r1 == previous[3]) continue;
    previous[0] = c0, previous[1] = c1, previous[2] = r0, previous[3] = r1;
    // The border of the range: its first and last rows, then its first and last columns.
    for (int c = c0; c <= c1; ++c) {
      Visit(c + kBucketColumns * r0, index);
      if (r1 != r0) Visit(c + kBucketColumns * r1, index);
    }
    for (int r = r0 + 1; r < r1; ++r) {
      Visit(c0 + kBucketColumns * r, index);
      if (c1 != c0) Visit(c1 + kBucketColumns * r, index);
    }
  }
}

void CNpcProximityGrid::Visit(int bucket, int index) {
  TNode& head = nodes_[static_cast<size_t>(bucket)];
  if (head.visits == 0) {
    // The first visit of the pass records the bucket, so each is recorded once.
    touched_.push_back(bucket);
    head = TNode{-1, index, 1};
    return;
  }
  // A bucket this character registered in already (its rings can border it twice).
  if (head.npc == index || (head.next >= 0 && nodes_[static_cast<size_t>(head.next)].npc == index)) return;
  TEntry& a = entries_[static_cast<size_t>(index)];
  for (int n = bucket; n >= 0; n = nodes_[static_cast<size_t>(n)].next) {
    const int other = nodes_[static_cast<size_t>(n)].npc;
    int32_t& met = metBy_[static_cast<size_t>(other)];
    if (met == index + 1) continue;
    met = index + 1;
    Meet(a, entries_[static_cast<size_t>(other)]);
  }
  const int node = NewNode();
  TNode& again = nodes_[static_cast<size_t>(bucket)];
  nodes_[static_cast<size_t>(node)] = TNode{again.next, index, again.visits};
  again.next = node;
}

int CNpcProximityGrid::NewNode() {
  if (nodeCount_ >= static_cast<int>(nodes_.size())) nodes_.resize(nodes_.size() + kGrowth, TNode{-1, 0, 0});
  peakNodes_ = std::max(peakNodes_, nodeCount_ + 1);
  return nodeCount_++;
}

void CNpcProximityGrid::Meet(TEntry& a, TEntry& b) {
  if (a.npc < 0 || b.npc < 0 || a.npc == b.npc || a.alignment == b.alignment) return;
  const double dx = a.footX - b.footX, dy = a.footY - b.footY;
  const int distance = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / kRing;
  TLineTest line{cells_, a.footX, a.footY, b.footX, b.footY};
  Judge(a, b, distance, line);
  Judge(b, a, distance, line);
}

void CNpcProximityGrid::Publish() {
  for (int bucket : touched_) nodes_[static_cast<size_t>(bucket)] = TNode{-1, 0, 0};
  touched_.clear();
  for (const TEntry& e : entries_) {
    if (e.npc < 0) continue;
    CNpc* npc = npcs_->GetNpc(e.npc);
    if (!npc || !npc->IsPlaced() || (npc->flags & kNpcDead)) continue;
    npc->nearestHeard = e.nearestHeard;
    npc->nearestHeardDistance = e.heardDistance;
    npc->nearestVisible = e.nearestVisible;
    npc->nearestVisibleDistance = e.visibleDistance;
    npc->neighbourCount = e.neighbourCount;
    std::copy(e.neighbours, e.neighbours + kNeighbours, npc->neighbours);
  }
  passPosition_ = 0;
}

int CNpcProximityGrid::LineClear(int x1, int y1, int x2, int y2) const {
  if (!cells_) return 1;
  // Bresenham over the pixels: the cells the line crosses, in order.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    if (cells_->FlagsAt((x1 + y1) / kRing, y1 / kRing) & kCellNoLook) return 0;
    if (x1 == x2 && y1 == y2) return 1;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}
