// CHeadMarkers: the bars under the heads of a party's panel, each a percentage drawn as a bar
// filled to it (pictures 128 and 135 of picture list 3).
#pragma once

#include <memory>
#include <vector>

#include "effects/energy_bar_transformation.h"

class CSpriteEngine;
class CImageManager;
struct TRleSprite;

class CHeadMarkers {
 public:
  static constexpr int kGrowth = 500;
  static constexpr int kPictureList = 3;
  static constexpr int kBarPicture0 = 128;
  static constexpr int kBarPicture1 = 135;

  // Takes the two bar pictures of the picture manager (none without one).
  CHeadMarkers(CSpriteEngine* engine, CImageManager* images);
  ~CHeadMarkers();
  CHeadMarkers(const CHeadMarkers&) = delete;
  CHeadMarkers& operator=(const CHeadMarkers&) = delete;

  // A marker of kind 0 (bar picture 128) or 1 (135) at (0, 0), value 100, visible. -> its index.
  int Add(int kind);
  // Nothing for an index outside the places or a free one.
  void SetPosition(int index, int x, int y);
  void SetValue(int index, int percent);
  void SetVisible(int index, int visible);
  void Remove(int index);
  // Every visible marker in use onto the overlay at the draw order.
  void Draw(int drawOrder);

  int GetCapacity() const { return static_cast<int>(used_.size()); }
  // The value of a place in use, -1 otherwise.
  int GetValue(int index) const;
  bool InUse(int index) const { return Valid(index) && used_[static_cast<size_t>(index)]; }
  // The bar a marker shows now (tests): the transformation's picture of its value.
  const TRleSprite* Bar(int index);

 private:
  bool Valid(int index) const { return index >= 0 && index < GetCapacity(); }
  static int ReadValue(const void* owner, int index);

  std::vector<int> x_, y_, value_, visible_, used_;
  std::vector<std::unique_ptr<CEnergyBarTransformation>> bars_;
  CSpriteEngine* engine_;
  CImageManager* images_;
  int slots_[2] = {-1, -1};
  const TRleSprite* images0_ = nullptr;
  const TRleSprite* images1_ = nullptr;
};
