// CSpriteSorter: puts the frame's object sprites into back-to-front order by their screen
// rectangles and collision cubes, submits them to the sprite engine, and lists the sprites under
// the pointer's pick rectangle, front first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "render/light.h"
#include "render/light_sample.h"

class CSpriteEngine;
class CCubeManager;
struct TRleSprite;

// Kind bits of a pick-list hit.
constexpr int kPickObject = 1;
constexpr int kPickCharacter = 2;

// One sprite of the frame.
struct TSortSprite {
  const TRleSprite* image = nullptr;  // the picture
  int32_t x = 0, y = 0;               // screen position of its top-left corner
  int32_t cube = -1;                  // live cube of the cube manager (-1: none, never ordered)
  int32_t boxKind = 2;                // the light box's plane: 0 X, 1 ground, 2 upright
  int32_t flags = 0;                  // sprite request flags (see sprite_cache.h)
  int32_t passThrough = 0;
  int32_t hasBox = 0;  // 0: the light box is made from the picture, upright at its foot
  TLightBox box;
  int32_t notLit = 0;                       // the request's not-lit word
  int32_t cycle = 0;                        // set when two entries each lie behind the other
  const TRleSprite* alternative = nullptr;  // drawn in place of the picture when set
  int32_t translucency = 255;
  int32_t objectId = 0;
  int32_t pickKind = 0;  // kPickObject / kPickCharacter: listed when under the pick rectangle
  int32_t hasLight = 0;  // a light this sprite emits, handed to the light manager
  TLightInfo light;
  int32_t attached = -1;  // the attached entry (index in the attached list) or -1
};

// One hit of the pick list.
struct TPickHit {
  int32_t id = 0;
  int32_t kind = 0;
};

class CSpriteSorter {
 public:
  static constexpr int kGrowth = 256;
  static constexpr int kMaxRounds = 10000;
  static constexpr int kMaxLights = 32;
  static constexpr int kMaxPicks = 32;
  static constexpr int kPickSide = 4;

  CSpriteSorter(CSpriteEngine* engine, CCubeManager* cubes);
  CSpriteSorter(const CSpriteSorter&) = delete;
  CSpriteSorter& operator=(const CSpriteSorter&) = delete;

  // The view position of the frame being composed.
  void SetViewPosition(int x, int y);
  // A new entry of the frame (of the attached list when a parent is given; the parent is then
  // drawn just before it). The entry stays valid until sortspr; fill in what else it needs.
  TSortSprite* AddSprite(const TRleSprite* image, int x, int y, int cube, int flags,
                         TSortSprite* parent, int objectId, int notLit);
  // The same for a prepared entry (copied whole).
  TSortSprite* AddEntry(const TSortSprite& entry, TSortSprite* parent = nullptr);

  // The pick rectangle: 4 x 4 pixels around the pointer; the next sortspr lists the sprites
  // with a pixel in it. Cleared, nothing is listed.
  void SetPickRect(int x, int y);
  void ClearPickRect() { picking_ = 0; }
  // The hits of the last ordering pass, front first (at most 32).
  int GetPickCount() const { return static_cast<int>(picks_.size()); }
  const TPickHit& GetPick(int i) const { return picks_[static_cast<size_t>(i)]; }

  // The ordering pass: submits every entry, back to front, and empties the lists.
  void Sort();

  int GetMainCount() const { return mainCount_; }
  int GetAttachedCount() const { return attachedCount_; }
  int GetCapacity() const { return static_cast<int>(main_.size()); }
  int GetViewX() const { return viewX_; }
  int GetViewY() const { return viewY_; }
  // Draw orders: the entry emitted k-th of n gets (n - k) x 8 + 6, its attached entry 2 less,
  // so the back-most sprite has the largest order and is drawn first.
  static int DrawOrder(int emitted, int count) { return (count - emitted) * 8 + 6; }

 private:
  TSortSprite* Take(std::deque<TSortSprite>& list, int& count);
  void Emit(int i, int emitted, int count);
  void Submit(const TSortSprite& entry, int drawOrder);
  void Pick(const TSortSprite& entry);

  CSpriteEngine* engine_;
  CCubeManager* cubes_;
  std::deque<TSortSprite> main_;
  std::deque<TSortSprite> attached_;
  int mainCount_ = 0;
  int attachedCount_ = 0;
  int emitted_ = 0;
  int lightsAdded_ = 0;
  int viewX_ = 0, viewY_ = 0;
  // The overlap graph of the pass: who must be drawn after whom, and in-counts.
  std::vector<std::vector<int>> after_;
  std::vector<int> inCount_;
  int picking_ = 0;
  int pickX1_ = 0, pickY1_ = 0, pickX2_ = 0, pickY2_ = 0;
  std::vector<TPickHit> picks_;
};

// The ordering pass of the game's frames (CSpriteSorter::Sort).
void sortspr(CSpriteSorter* sorter);

// The game's sprite sorter, made by the loading sequence (null until then).
extern CSpriteSorter* gSpriteSorter;
