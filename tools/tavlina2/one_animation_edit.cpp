// The animation under edit: frames, their icons, the grid of cells and its hit test.
#include "tools/tavlina2/one_animation_edit.h"

#include <algorithm>

#include "tools/tavlina2/boxes.h"

namespace tavlina2 {

// Holds one animation in memory as two parallel sequences, frames_ and icons_, where icon k
// belongs to frame k. Each insertion, replacement or deletion updates both and ends in Changed(),
// which marks the animation unsaved and due for redraw. Draw() skips its work until a redraw is
// due or forced, and Layout() clears that flag. The constructor loads icons without calling
// Changed(), so a freshly opened animation counts as saved yet is still drawn once.
COneAnimationEdit::COneAnimationEdit(const lists::TAnimationIndex& record, const std::vector<lists::TFrame>& frames,
                                     CIconList* list, uint32_t penColour)
    : record_(record), list_(list), pen_(penColour) {
  frames_.assign(frames.begin(), frames.begin() + std::min<size_t>(frames.size(), lists::kMaxFrames));
  for (size_t k = 0; k < frames_.size(); ++k) LoadIcon(frames_[k].index, static_cast<int>(k));
}

void COneAnimationEdit::LoadIcon(int32_t picture, int slot) {
  if (slot < 0 || slot >= lists::kMaxFrames) {
    Box("Aborting", "COneAnimEd:Tried to load outside memory");
    return;
  }
  // Cleared before the picture is checked, so a frame naming a picture outside the list shows a
  // black cell and not the icon that was in the slot before.
  icons_[static_cast<size_t>(slot)].fill(0);
  if (!list_ || picture < 0 || picture >= list_->Count()) {
    Box("Aborting", "COneAnimEd:Tried to load outside iconlist");
    return;
  }
  list_->ReadIcon(picture, icons_[static_cast<size_t>(slot)]);
}

void COneAnimationEdit::Changed() {
  unsaved_ = true;
  redraw_ = true;
}

bool COneAnimationEdit::AddFrame(const lists::TFrame& frame) { return InsertFrame(FrameCount(), frame); }

bool COneAnimationEdit::InsertFrame(int p, const lists::TFrame& frame) {
  if (FrameCount() >= lists::kMaxFrames) {
    Box("Sorry", "Animation is maxed out");
    return false;
  }
  // p equal to the count is allowed and appends, which is how AddFrame works.
  if (p < 0 || p > FrameCount()) return false;
  frames_.insert(frames_.begin() + p, frame);
  // FrameCount() already includes the new frame. With 5 frames and p = 2 it is now 6, so icons 2
  // to 4 move to 3 to 5, last one first, and slot 2 is free for LoadIcon.
  std::move_backward(icons_.begin() + p, icons_.begin() + FrameCount() - 1, icons_.begin() + FrameCount());
  LoadIcon(frame.index, p);
  Changed();
  return true;
}

bool COneAnimationEdit::ReplaceFrame(int p, const lists::TFrame& frame) {
  if (p < 0 || p >= FrameCount()) return false;
  frames_[static_cast<size_t>(p)] = frame;
  LoadIcon(frame.index, p);
  Changed();
  return true;
}

bool COneAnimationEdit::DeleteFrame(int p) {
  if (p < 0 || p >= FrameCount()) return false;
  frames_.erase(frames_.begin() + p);
  // FrameCount() is already one lower. Deleting p = 2 of 5 leaves 4, so icons 3 and 4 move to 2
  // and 3, and slot 4 is cleared.
  std::move(icons_.begin() + p + 1, icons_.begin() + FrameCount() + 1, icons_.begin() + p);
  icons_[static_cast<size_t>(FrameCount())].fill(0);
  Changed();
  return true;
}

bool COneAnimationEdit::SetFrame(int p, const lists::TFrame& frame) {
  if (p < 0 || p >= FrameCount()) return false;
  lists::TFrame& stored = frames_[static_cast<size_t>(p)];
  // The picture index survives the assignment, so the icon in this slot still fits and needs no
  // reload.
  int32_t index = stored.index;
  stored = frame;
  stored.index = index;
  Changed();
  return true;
}

const lists::TFrame* COneAnimationEdit::GetFrame(int p) const {
  if (p < 0 || p >= FrameCount()) {
    Box("Error", "COneAnimEdit::GetFrame out of bound");
    return nullptr;
  }
  // Points into frames_, so it holds only until a frame is inserted or deleted.
  return &frames_[static_cast<size_t>(p)];
}

lists::TAnimationIndex COneAnimationEdit::Record() const {
  lists::TAnimationIndex record = record_;
  // The count in record_ is not kept up to date by the edits, so the copy gets the current one.
  record.frameCount = FrameCount();
  return record;
}

int COneAnimationEdit::FrameAt(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
  // For example (130, 100) is row 1, column 2, so p = 12.
  int p = (y / kCell) * kColumns + x / kCell;
  return p <= FrameCount() ? p : -1;
}

std::vector<uint16_t> COneAnimationEdit::Layout() {
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
  for (int k = 0; k < FrameCount(); ++k) {
    const int x0 = (k % kColumns) * kCell, y0 = (k / kColumns) * kCell;
    for (int r = 0; r < kCell; ++r) {
      // Copies one 64-pixel line of the icon. Frame 12 starts at x0 = 128, y0 = 64. Seven rows
      // fill 448 lines, and the last 32 stay black.
      std::copy_n(icons_[static_cast<size_t>(k)].begin() + r * kCell, kCell,
                  pixels.begin() + static_cast<std::ptrdiff_t>(y0 + r) * kWidth + x0);
    }
  }
  redraw_ = false;
  return pixels;
}

void COneAnimationEdit::Draw(plat::DrawContext& dc, int x, int y, bool force) {
  if (!redraw_ && !force) return;
  std::vector<uint16_t> layout = Layout();
  plat::PixelMap16 map = PixelMapOf(layout.data(), kWidth, kHeight);
  dc.Blit(x, y, kWidth, kHeight, map, 0, 0);
  dc.SetPen(plat::ColorFromBgr(pen_));
  for (int i = 1; i <= kRows; ++i) {
    dc.MoveTo(x, y + kCell * i);
    dc.LineTo(x + kWidth, y + kCell * i);
  }
  for (int i = 1; i <= kColumns; ++i) {
    dc.MoveTo(x + kCell * i, y);
    dc.LineTo(x + kCell * i, y + kHeight);
  }
}

}  // namespace tavlina2
