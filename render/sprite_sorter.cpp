// The sprite sorter: the overlap graph of the frame's sprites, its topological emission with the
// draw orders the sprite cache wants, the lights they carry and the pick list.
#include "render/sprite_sorter.h"

#include <algorithm>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "render/debug_draw.h"
#include "render/light_manager.h"
#include "render/rle_sprite.h"
#include "render/sprite_engine.h"
#include "world/cube_manager.h"

// Collects the frame's sprites in two reusable lists and, once per frame, sends them to the sprite
// engine from back to front. Sort links overlapping sprites by the depth of their cubes and emits
// each one when nothing behind it is left; Emit gives it a draw order and passes it, then its
// attached entry, to Submit. Submit also hands over the sprite's light and runs the pick test, so
// lights and picks follow the same order. Add all entries and set the pick rectangle before Sort,
// which empties both lists.
CSpriteSorter* gSpriteSorter = nullptr;

namespace {

struct TScreenRect {
  int x1, y1, x2, y2;
};

// Entries without a picture, or with a group, get an empty rectangle at their position.
TScreenRect RectOf(const TSortSprite& e) {
  if (!e.image || e.image->IsGroup()) return {e.x, e.y, e.x, e.y};
  return {e.x, e.y, e.x + e.image->Width(), e.y + e.image->Height()};
}

// Rectangles that merely touch do not overlap, but an empty one strictly inside another does: a
// point at 5 against 0..10 passes as 5 < 10 and 0 < 5.
bool Overlap(const TScreenRect& a, const TScreenRect& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

// An upright box standing at the picture's foot: the picture's plane Z through its bottom row.
TLightBox UprightBox(const TSortSprite& e) {
  const TScreenRect r = RectOf(e);
  // Always even, so z / 2 below is exact. With the view centre at (400,300), a picture spanning x
  // 400..432 with its foot at 340 gets z = -80, minX = 40 and maxX = 72.
  const int z = 2 * (gViewCentreY - r.y2);
  TLightBox box;
  box.minX = r.x1 - gViewCentreX - z / 2;
  box.maxX = r.x2 - gViewCentreX - z / 2;
  box.minY = 0;
  box.maxY = r.y2 - r.y1;
  box.minZ = box.maxZ = z;
  return box;
}

}  // namespace

CSpriteSorter::CSpriteSorter(CSpriteEngine* engine, CCubeManager* cubes)
    : engine_(engine), cubes_(cubes) {
  RecordCall("CSpriteSorter");
}

void CSpriteSorter::SetViewPosition(int x, int y) {
  RecordCall("CSpriteSorter::SetViewPosition(%d,%d)", x, y);
  viewX_ = x;
  viewY_ = y;
}

// The rectangle is half-open: a pointer at x = 100 covers columns 98 to 101. Picking stays on for
// later passes until ClearPickRect.
void CSpriteSorter::SetPickRect(int x, int y) {
  picking_ = 1;
  pickX1_ = x - kPickSide / 2;
  pickY1_ = y - kPickSide / 2;
  pickX2_ = pickX1_ + kPickSide;
  pickY2_ = pickY1_ + kPickSide;
}

TSortSprite* CSpriteSorter::Take(std::deque<TSortSprite>& list, int& count) {
  // The lists grow by 256 entries and keep them from frame to frame; entries never move.
  if (count == static_cast<int>(list.size())) list.resize(list.size() + kGrowth);
  // Growing a deque at its end keeps references valid, which the pointers given to callers rely
  // on. The slot may hold an earlier frame's sprite, hence the reset.
  TSortSprite* entry = &list[static_cast<size_t>(count++)];
  *entry = TSortSprite{};
  return entry;
}

TSortSprite* CSpriteSorter::AddEntry(const TSortSprite& prepared, TSortSprite* parent) {
  TSortSprite* entry = parent ? Take(attached_, attachedCount_) : Take(main_, mainCount_);
  *entry = prepared;
  entry->cycle = 0;
  // A prepared entry may be a copy of one that had an attachment; its old index must not carry
  // over.
  entry->attached = -1;
  // A parent holds one index: a second attached entry replaces the first, which is then not
  // submitted.
  if (parent) parent->attached = attachedCount_ - 1;
  return entry;
}

TSortSprite* CSpriteSorter::AddSprite(const TRleSprite* image, int x, int y, int cube, int flags,
                                      TSortSprite* parent, int objectId, int notLit) {
  TSortSprite prepared;
  prepared.image = image;
  prepared.x = x;
  prepared.y = y;
  prepared.cube = cube;
  prepared.flags = flags;
  prepared.objectId = objectId;
  prepared.notLit = notLit;
  return AddEntry(prepared, parent);
}

void CSpriteSorter::Submit(const TSortSprite& e, int drawOrder) {
  // Beyond 32 lights in a pass the light is dropped but the sprite is still drawn. Emission runs
  // back to front, so the front-most lights are the ones left out.
  if (e.hasLight && lightsAdded_ < kMaxLights && engine_) {
    engine_->GetLightManager()->AddLight(e.light);
    ++lightsAdded_;
  }
  if (picking_ && e.pickKind) Pick(e);
  if (!engine_) return;
  const TLightBox box = e.hasBox ? e.box : UprightBox(e);
  engine_->AddSprite(e.alternative ? e.alternative : e.image, e.x, e.y, drawOrder,
                     e.hasBox ? e.boxKind : 2, e.flags, e.passThrough, e.objectId, e.notLit, box, 0,
                     e.translucency);
}

void CSpriteSorter::Pick(const TSortSprite& e) {
  const TScreenRect r = RectOf(e);
  if (!Overlap(r, {pickX1_, pickY1_, pickX2_, pickY2_})) return;
  // An empty rectangle gives no rounds here, so the hit test never sees a null picture. One hit is
  // enough to list the sprite.
  for (int y = std::max(pickY1_, r.y1); y < std::min(pickY2_, r.y2); ++y)
    for (int x = std::max(pickX1_, r.x1); x < std::min(pickX2_, r.x2); ++x)
      if (RleSpriteHitTest(e.image, x - e.x, y - e.y)) {
        picks_.push_back({e.objectId, e.pickKind});
        return;
      }
}

void CSpriteSorter::Emit(int i, int emitted, int count) {
  for (int j : after_[static_cast<size_t>(i)]) --inCount_[static_cast<size_t>(j)];
  // Marks the entry as done. After a forced emission a later one may lower it to -2, which the ==
  // 0 and >= 0 tests still skip.
  inCount_[static_cast<size_t>(i)] = -1;
  const TSortSprite& e = main_[static_cast<size_t>(i)];
  // For three entries the orders are 30, 22 and 14, and their attached entries get 28, 20 and 12,
  // each between its parent and the next sprite.
  const int order = DrawOrder(emitted, count);
  Submit(e, order);
  if (e.attached >= 0 && e.attached < attachedCount_)
    Submit(attached_[static_cast<size_t>(e.attached)], order - 2);
}

void CSpriteSorter::Sort() {
  RecordCall("sortspr");
  const int n = mainCount_;
  lightsAdded_ = 0;
  emitted_ = 0;
  picks_.clear();
  if (n > 1) {
    // 1. The overlap graph: i before j when their rectangles overlap and i's cube lies behind.
    after_.resize(static_cast<size_t>(std::max<size_t>(after_.size(), n)));
    inCount_.assign(static_cast<size_t>(n), 0);
    std::vector<TScreenRect> rects(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      after_[static_cast<size_t>(i)].clear();
      rects[static_cast<size_t>(i)] = RectOf(main_[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        if (i == j || !Overlap(rects[static_cast<size_t>(i)], rects[static_cast<size_t>(j)]))
          continue;
        TSortSprite& a = main_[static_cast<size_t>(i)];
        TSortSprite& b = main_[static_cast<size_t>(j)];
        // Entries without a cube get no links and are emitted in the first round.
        if (!cubes_ || a.cube < 0 || b.cube < 0 || cubes_->CompareDepth(a.cube, b.cube) != 0)
          continue;
        // Each lies behind the other: a link both ways would block both, so the pair is only
        // flagged and left unordered.
        if (cubes_->CompareDepth(b.cube, a.cube) == 0) {
          a.cycle = b.cycle = 1;
        } else {
          after_[static_cast<size_t>(i)].push_back(j);
          ++inCount_[static_cast<size_t>(j)];
        }
      }
    // 2. Rounds: every entry with nothing left in front of it is emitted, lower index first.
    for (int round = 0; emitted_ < n && round < kMaxRounds; ++round) {
      const int before = emitted_;
      // Emitting i can free a higher index within the same round, while a lower one waits for the
      // next.
      for (int i = 0; i < n; ++i)
        if (inCount_[static_cast<size_t>(i)] == 0) Emit(i, emitted_++, n);
      if (emitted_ == before) {
        // 3. A cycle of three or more: its entries are all drawn, in index order.
        DebugLog("Loop overflow in sortspr");
        // Takes everything left, including entries that only wait on the cycle, so the pass ends
        // here.
        for (int i = 0; i < n; ++i)
          if (inCount_[static_cast<size_t>(i)] >= 0) Emit(i, emitted_++, n);
      }
    }
  } else if (n == 1) {
    // 4.
    after_.resize(std::max<size_t>(after_.size(), 1));
    after_[0].clear();
    inCount_.assign(1, 0);
    Emit(0, emitted_++, 1);
  }
  // The pick list runs front first.
  std::reverse(picks_.begin(), picks_.end());
  // Cut after the reversal so that the front-most hits survive: of 40, the 8 furthest back are
  // dropped.
  if (static_cast<int>(picks_.size()) > kMaxPicks) picks_.resize(kMaxPicks);
  // Only the counts drop; the slots are reused next frame, so entry pointers must not be kept past
  // this point.
  mainCount_ = 0;
  attachedCount_ = 0;
}

void sortspr(CSpriteSorter* sorter) {
  if (sorter) sorter->Sort();
}
