// The animation lists: their pairs, the cached strip of ten, its scrolling, ticks and edits.
#include "tools/tavlina2/animation_list.h"

#include <algorithm>

#include "core/replace_set.h"
#include "platform/system.h"
#include "tools/tavlina2/boxes.h"

namespace tavlina2 {

// Keeps a window of ten loaded animations in step with an index and data file pair on disk. Load
// turns one stored record into an animation, and Fill loads ten of them from first_. Put and
// Delete write through pair_ and then reload the slots, so the strip shows what the files hold,
// not the caller's object. Draw picks each slot's icon by the shared tick_, which Advance moves on
// from the caller's clock. The set builds one list per entry of the master file; a list refused
// for its names keeps its place unopened, so list numbers follow the file.
CAnimationList::CAnimationList(const lists::TAnimationListNames& names, CIconListSet& pictures)
    : names_(names),
      pictures_(pictures),
      pair_(names.data, names.index, lists::kIndexRecordBytes, lists::kAnimationOffsetField) {}

bool CAnimationList::Open() {
  if (!names_.confined) return false;
  // Recovery must run before the pair is opened, because it may put back the very files that are
  // opened next.
  recovery_ = RecoverReplaceSet({names_.index, names_.data});
  if (pair_.Open() != 0) return false;
  Fill();
  return true;
}

bool CAnimationList::Load(int i, CAnimation& animation) {
  std::vector<uint8_t> data;
  uint8_t head[lists::kIndexRecordBytes];
  if (!Usable() || i < 0 || i >= Count()) return false;
  int size = pair_.Read(i, data, head);
  if (size < 0) {
    Box("ERROR", "File->Read returns error %d", size);
    return false;
  }
  lists::TAnimationIndex record;
  lists::DecodeAnimationIndex(head, record);
  std::vector<lists::TFrame> frames;
  bool whole = lists::DecodeFrames(data, record.frameCount, frames);
  animation.Begin(record.list, pictures_.GetList(record.list));
  // A record with bad frames is not a failed read: the animation turns black and Load still
  // returns true, so a caller that needs real frames has to test Black() itself.
  if (!whole) animation.SetBlack();
  for (const lists::TFrame& frame : frames) animation.AddFrame(frame);
  animation.SetHotFrame(record.hotFrame);
  animation.SetParameters(record.parameter);
  animation.SetOffset(record.offset);
  animation.Finish();
  return true;
}

// With 14 animations and first_ at 4 this gives 10; with 3 and first_ at 0 it gives 3.
int CAnimationList::SlotCount() { return std::clamp(Count() - first_, 0, kCacheSize); }

void CAnimationList::Fill() {
  const int n = SlotCount();
  for (int k = 0; k < kCacheSize; ++k) {
    // Each slot is emptied first, so slots past the last animation keep nothing from the window
    // shown before.
    slots_[static_cast<size_t>(k)] = CAnimation();
    if (k < n && !Load(first_ + k, slots_[static_cast<size_t>(k)])) slots_[static_cast<size_t>(k)].SetBlack();
  }
}

void CAnimationList::Scroll(int n) {
  // Besides having nothing to scroll, a shorter list would give std::clamp an upper bound below 0.
  // With 25 animations and first_ at 12, scrolling by 10 stops at 15.
  if (Count() <= kCacheSize) return;
  first_ = std::clamp(first_ + n, 0, Count() - kCacheSize);
  Fill();
}

int CAnimationList::SlotAt(int x, int y) const {
  // The strip ends at x = 675, without the gap after the last slot. The index returned is not
  // checked against Count(), so it can lie past the last animation and later code has to test it.
  if (y < 0 || y >= 64 || x < 0 || x >= kCacheSize * kSlotStep - 4) return -1;
  return first_ + x / kSlotStep;
}

void CAnimationList::Advance(uint64_t nowMs) {
  // The first call only sets the starting time; otherwise the clock's whole value would be counted
  // as steps.
  if (!stepping_) {
    stepping_ = true;
    lastStep_ = nowMs;
    return;
  }
  // The time left over carries to the next call: 200 ms after the last step gives two ticks and
  // leaves 40 ms.
  while (nowMs - lastStep_ >= kStepMs) {
    lastStep_ += kStepMs;
    ++tick_;
  }
}

bool CAnimationList::Put(int i, const CAnimation& animation, bool replace) {
  if (!Usable() || i < 0 || i > Count()) return false;
  uint8_t head[lists::kIndexRecordBytes];
  lists::EncodeAnimationIndex(animation.Record(), head);
  std::vector<uint8_t> data = lists::EncodeFrames(animation.Frames());
  const int size = static_cast<int>(data.size());
  int result = replace ? pair_.Write(i, data.data(), size, head) : pair_.Insert(i, data.data(), size, head);
  if (result != 0) Box("ERROR", "File->Write returns error %d", result);
  // The slots are read again after a failed write too, so they match the pair in either case.
  Refill();
  return result == 0;
}

bool CAnimationList::Insert(int i, const CAnimation& animation) { return Put(i, animation, false); }

bool CAnimationList::Replace(int i, const CAnimation& animation) { return Put(i, animation, true); }

bool CAnimationList::Delete(int i, int n) {
  if (!Usable() || i < 0 || n <= 0 || i >= Count()) return false;
  TReplaceSet files;
  // The count is cut to what follows i: with 8 entries, deleting 5 from entry 6 removes 2.
  int result = pair_.PrepareDelete(i, std::min(n, Count() - i), files);
  // The file set is committed only if it was prepared without error, and abandoned otherwise.
  // FinishEdit runs in both cases and is told which one happened; a failed commit is reported as
  // -6.
  bool committed = result == 0 && files.Commit();
  if (result != 0) files.Abandon();
  int finished = pair_.FinishEdit(committed);
  if (result == 0) result = committed ? finished : -6;
  if (result != 0) Box("ERROR", "File->Write returns error %d", result);
  Refill();
  return result == 0;
}

void CAnimationList::Draw(plat::DrawContext& dc, int x, int y) {
  const int n = SlotCount();
  for (int k = 0; k < kCacheSize; ++k) {
    TIcon icon = k < n ? slots_[static_cast<size_t>(k)].IconAt(tick_) : TIcon{};
    DrawIconSlot(dc, x + kSlotStep * k, y, k < n ? &icon : nullptr, first_ + k);
  }
}

void CAnimationList::Refill() {
  // The inner max keeps the upper bound from going negative when the edit leaves fewer than ten
  // animations.
  first_ = std::clamp(first_, 0, std::max(0, Count() - kCacheSize));
  Fill();
}

CAnimationListSet::CAnimationListSet(CIconListSet& pictures, const char* masterName) {
  lists::TAnimationMaster master = lists::ReadAnimationMaster(masterName);
  if (!master.opened) {
    Box("Serious error", "Cannot open animation master file");
    return;
  }
  ReportLongWord(masterName, master.longWordLine);
  for (const lists::TAnimationListNames& names : master.lists) {
    auto list = std::make_unique<CAnimationList>(names, pictures);
    if (!names.confined) {
      Box("Warning", "List %s names a file outside the folder: it is not opened", names.name.c_str());
    } else if (!list->Open()) {
      // A pair that does not open ends the program, while a list with refused names above only
      // warns and stays unusable.
      Box("Abort", "Cannot open %s or %s", names.data.c_str(), names.index.c_str());
      plat::EndProcess(1);
    }
    ReportRecovery(names.name, list->Recovery());
    lists_.push_back(std::move(list));
  }
}

// A number out of range gives null, also for list 0 of an empty set, so callers test the pointer
// before using it.
CAnimationList* CAnimationListSet::GetList(int n) {
  return n >= 0 && n < Count() ? lists_[static_cast<size_t>(n)].get() : nullptr;
}

}  // namespace tavlina2
