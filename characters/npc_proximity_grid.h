// CNpcProximityGrid: who sees and hears whom among the characters of other alignments,
// one pass over every character spread over the ticks: characters are hashed into buckets of
// 512 x 512 pixels, each scans the buckets around it out to its sight and meets those
// registered there before it, both sides of a pair judged at once.
#pragma once

#include <cstdint>
#include <vector>

class CNpcManager;
class CCellManager;

class CNpcProximityGrid {
 public:
  static constexpr int kBucketPixels = 512;
  static constexpr int kBucketColumns = 64;
  static constexpr int kBucketRows = 128;
  static constexpr int kBuckets = kBucketColumns * kBucketRows;
  static constexpr int kGrowth = 256;
  static constexpr int kNeighbours = 16;
  static constexpr int kNoDistance = 0xFFFFFF;

  // A node of a bucket's chain: nodes 0 to 8191 are the heads; further ones from 8192 on.
  struct TNode {
    int32_t next;  // -1: end of the chain
    int32_t npc;
    int32_t visits;  // 0: an empty bucket
  };
  // One character's part of the pass.
  struct TEntry {
    int32_t npc;  // -1: not taking part this pass
    uint8_t alignment;
    uint8_t moving;  // neither still (0) nor second still (7)
    int32_t nearestVisible;
    int32_t visibleDistance;
    int32_t nearestHeard;
    int32_t heardDistance;
    int32_t neighbourCount;
    int32_t neighbours[kNeighbours];
    int32_t sight;
    int32_t hearing;
    int32_t footX;
    int32_t footY;
  };

  CNpcProximityGrid(CNpcManager* npcs, CCellManager* cells);

  // One call per logic tick: processes `quota` characters taking part, publishing the results
  // when the pass is done.
  void Step();
  void SetQuota(int quota) { quota_ = quota < 1 ? 1 : quota; }
  static void AddNeighbour(TEntry& entry, int npc);
  // A Bresenham walk over the cells, then the pixels, between the points: 0 at the first cell
  // that blocks sight (nothing in the game calls it).
  int LineClear(int x1, int y1, int x2, int y2) const;

  static int BucketOf(int x, int y);
  int GetPassPosition() const { return passPosition_; }
  int GetNodeCount() const { return nodeCount_; }
  // The most nodes a pass has used.
  int GetPeakNodes() const { return peakNodes_; }
  int GetTouchedCount() const { return static_cast<int>(touched_.size()); }
  const std::vector<TEntry>& Entries() const { return entries_; }

 private:
  void BeginRound();
  void Process(int index);
  void Visit(int bucket, int index);
  void Meet(TEntry& a, TEntry& b);
  void Publish();
  int NewNode();

  std::vector<TNode> nodes_;
  int nodeCount_ = kBuckets;
  int peakNodes_ = kBuckets;
  std::vector<int32_t> touched_;
  CNpcManager* npcs_;
  CCellManager* cells_;
  std::vector<TEntry> entries_;
  // Per entry, the entry whose processing met it last (+ 1): a character registered in several
  // of the buckets another scans is judged with it once.
  std::vector<int32_t> metBy_;
  int passPosition_ = 0;
  int quota_ = 1;
};
