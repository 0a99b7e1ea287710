// CAnimationList: the strip of ten playing animations over one animation list; CAnimationListSet:
// every list of "tavlina.ani".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/replace_set.h"
#include "tools/lists/master_file.h"
#include "tools/lists/record_list.h"
#include "tools/tavlina2/animation.h"

namespace tavlina2 {

class CAnimationList {
 public:
  static constexpr int kCacheSize = 10;
  static constexpr int kSlotStep = 68;
  // The previews step one frame this often.
  static constexpr uint64_t kStepMs = 80;

  CAnimationList(const lists::TAnimationListNames& names, CIconListSet& pictures);
  // Puts the pair back from ".old" files a crashed edit left, then opens it; false when it
  // does not open (names outside the folder are not opened at all).
  bool Open();
  bool Usable() const { return pair_.IsOpen(); }
  TRecovery Recovery() const { return recovery_; }
  const std::string& Name() const { return names_.name; }
  int Count() { return Usable() ? pair_.Count() : 0; }
  int FirstShown() const { return first_; }

  // Reads animation i with its frames into 'animation' (begun on its picture list, its frames
  // added, its hot frame set, finished); a record of more than 70 frames, or with fewer bytes
  // than its frames, gives a black animation. False when it cannot be read.
  bool Load(int i, CAnimation& animation);
  // Reloads the ten cached animations from the first shown.
  void Fill();
  // The animation of slot k (k below SlotCount()).
  const CAnimation& Slot(int k) const { return slots_[static_cast<size_t>(k)]; }
  int SlotCount();
  // Nothing with ten animations or fewer; else the first shown moves, held to 0 .. count - 10.
  void Scroll(int n);
  // The animation under (x, y) of the strip, -1 off it; a gap counts with the slot before.
  int SlotAt(int x, int y) const;
  // The previews' tick: one step every kStepMs since the first call.
  void Advance(uint64_t nowMs);
  uint64_t Tick() const { return tick_; }

  // The animation's record and frames as a new entry before i, in place of entry i (i = count
  // appends), and the removal of entry i; false with "File->Write returns error %d" / "ERROR"
  // and the pair as it was.
  bool Insert(int i, const CAnimation& animation);
  bool Replace(int i, const CAnimation& animation);
  bool Delete(int i, int n = 1);
  // The slots drawn from (x, y): each animation's icon at the tick with its number at its
  // corner, the slots past the last black.
  void Draw(plat::DrawContext& dc, int x, int y);

 private:
  bool Put(int i, const CAnimation& animation, bool replace);
  // After an edit: the first shown held to the count, the cache read again.
  void Refill();

  lists::TAnimationListNames names_;
  CIconListSet& pictures_;
  lists::CIndexedList pair_;
  int first_ = 0;
  uint64_t tick_ = 0;
  uint64_t lastStep_ = 0;
  bool stepping_ = false;
  TRecovery recovery_ = TRecovery::Clean;
  std::array<CAnimation, kCacheSize> slots_;
};

class CAnimationListSet {
 public:
  CAnimationListSet(CIconListSet& pictures, const char* masterName = lists::kAnimationMasterName);
  int Count() const { return static_cast<int>(lists_.size()); }
  CAnimationList* GetList(int n);

 private:
  std::vector<std::unique_ptr<CAnimationList>> lists_;
};

}  // namespace tavlina2
