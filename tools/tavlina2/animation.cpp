// One animation of a list: built frame by frame, clipped to its picture list, its icon strip.
#include "tools/tavlina2/animation.h"

#include <algorithm>
#include <set>

#include "tools/tavlina2/boxes.h"

namespace tavlina2 {

// Builds an animation in a fixed order: Begin, then frames while it is open, then Finish, which
// loads the icons that IconAt cycles through. Begin must come first, because black_ is settled
// here and the later methods use list_ unchecked whenever it is false. A black animation still
// accepts frames up to the limit, but gets no icons.
void CAnimation::Begin(int32_t listNumber, CIconList* list) {
  listNumber_ = listNumber;
  hotFrame_ = 0;
  offset_ = 0;
  parameters_.fill(0);
  frames_.clear();
  strip_.clear();
  list_ = list;
  open_ = true;
  black_ = !list || !list->Usable() || list->Count() == 0;
}

void CAnimation::AddFrame(const lists::TFrame& frame) {
  if (!open_) return;
  if (frames_.size() >= static_cast<size_t>(lists::kMaxFrames)) {
    black_ = true;
    return;
  }
  lists::TFrame added = frame;
  // Clipping needs pictures to clip to: on a missing or empty list the animation is black.
  if (!black_ && added.index >= list_->Count()) {
    Box("Clipping", "Added frame outside list (%d)", added.index);
    added.index = list_->Count() - 1;
  }
  if (frames_.size() == frames_.capacity()) frames_.reserve(frames_.capacity() + kFrameGrowth);
  frames_.push_back(added);
}

void CAnimation::SetHotFrame(int32_t hotFrame) {
  // A black animation may have no list at all, so the count is not asked for and any hot frame is
  // kept as given.
  const int count = black_ ? 0 : list_->Count();
  if (black_ || (hotFrame >= 0 && hotFrame < count)) {
    hotFrame_ = hotFrame;
    return;
  }
  Box("Warning", "Tried to set hotframe outside list, clipping");
  // In a list of 5 pictures, -3 becomes 0 and 9 becomes 4.
  hotFrame_ = hotFrame < 0 ? 0 : count - 1;
}

void CAnimation::Finish() {
  open_ = false;
  strip_.clear();
  // The strip stays empty here, which makes IconAt return a default icon instead of dividing by
  // zero.
  if (frames_.empty() || black_) return;
  strip_.resize(frames_.size());
  for (size_t k = 0; k < frames_.size(); ++k) list_->ReadIcon(frames_[k].index, strip_[k]);
}

const lists::TFrame* CAnimation::GetFrame(int k) const {
  if (k < 0 || k >= FrameCount()) {
    Box("Warning", "Requested info outside anim boundaries");
    return nullptr;
  }
  return &frames_[static_cast<size_t>(k)];
}

lists::TAnimationIndex CAnimation::Record() const {
  lists::TAnimationIndex record;
  record.list = listNumber_;
  record.frameCount = FrameCount();
  record.hotFrame = hotFrame_;
  record.offset = offset_;
  record.parameter = parameters_;
  return record;
}

TIcon CAnimation::IconAt(uint64_t tick) const {
  if (strip_.empty()) return TIcon{};
  return strip_[tick % strip_.size()];
}

std::vector<int> FramePicturesToDelete(const std::vector<lists::TFrame>& frames) {
  std::set<int32_t> distinct;
  for (const lists::TFrame& frame : frames) distinct.insert(frame.index);
  std::vector<int> order;
  int deleted = 0;
  // Frames 7, 3, 7, 5 reduce to 3, 5, 7 and give 3, 4, 5: each deletion moves the later pictures
  // down by one.
  for (int32_t index : distinct) order.push_back(index - deleted++);
  return order;
}

}  // namespace tavlina2
