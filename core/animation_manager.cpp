// CAnimationManager: opening the animation lists, loading and checking animations, locking
// their frame pictures one by one or in batches, writing new animations.
#include "core/animation_manager.h"

#include <algorithm>
#include <cstring>

#include "core/message_box.h"

// Animations are read from numbered list files into block caches, and their frames refer to
// pictures held in the image manager's caches. anim_lock brings in one animation and, on request,
// a lock on each frame's picture, whose slot is stored in the frame for anim_frame_picture to
// read. A batch does the same for many: BeginBatch opens it, loading the animations queues their
// pictures, and EndBatch runs the animations first and the pictures after. Animation locks and
// picture locks are separate and must each be released. WriteAnimation goes the other way and
// appends pictures and an animation record to the lists.
CAnimationManager* gAnimationManager = nullptr;

namespace {

// Queues a lock of every frame's picture in the picture list's batch.
void QueueFrames(TBlockCache* pictures, TAnimationDescriptor* animation) {
  // The picture cache must already be in batch mode. Each request keeps a pointer to the frame's
  // slot field, so the frame array must stay in place until that batch has run.
  for (int i = 0; i < animation->frameCount; ++i) {
    TAnimationFrame& frame = animation->frames[i];
    pictures->QueueAllocBlock(frame.PictureSlotField(), frame.PictureId());
  }
}

}  // namespace

// Null base names become empty strings and a negative list count becomes 0. The list set gets
// ReadAnimation as its loader and FreeAnimation to free what was loaded. There is one mark per
// picture list, counted once here.
CAnimationManager::CAnimationManager(const char* dataBase, const char* indexBase,
                                     CImageManager* images, int listCount, uint32_t inMemoryMask)
    : lists_(this, listCount > 0 ? listCount : 0,
             {dataBase ? dataBase : "", indexBase ? indexBase : "", inMemoryMask,
              kAnimationRecordBytes, kAnimationOffsetField, "Animation list", "animations",
              TLists::Load<&CAnimationManager::ReadAnimation>, FreeAnimation}),
      images_(images),
      pictureListMarks_(images ? images->GetListCount() : 0, 0) {}

CAnimationManager::~CAnimationManager() = default;

TBlockCache* CAnimationManager::GetCache(int list) const { return lists_.Cache(list); }

TIndexedFile* CAnimationManager::GetListFile(int list) const { return lists_.File(list); }

int CAnimationManager::GetAnimationCount(int list) const { return lists_.ItemCount(list); }

TAnimationDescriptor* CAnimationManager::GetAnimation(int list, int slot) const {
  TBlockCache* cache = GetCache(list);
  return cache ? static_cast<TAnimationDescriptor*>(cache->Payload(slot)) : nullptr;
}

// --- loading

// The record names a picture list of the image manager and holds its frames whole.
TAnimationDescriptor* CAnimationManager::ReadAnimation(TList& list, int id, bool next) {
  currentList_ = list.number;
  TAnimationRecord record{};
  int size = lists_.ReadItem(list, id, next, &record, readBuffer_, "animation");
  // Without an image manager the count is 0, so every record fails the next check.
  int pictureLists = images_ ? images_->GetListCount() : 0;
  if (record.pictureList < 0 || record.pictureList >= pictureLists)
    ErrorBox("Animation %d of animation list %d (%s) is damaged: picture list %d does not exist",
             id, list.number, ListName(list.number).c_str(), record.pictureList);
  // Dividing the size avoids the overflow that multiplying a damaged frame count could cause. With
  // 84 bytes of data, at most 3 frames of 28 bytes are accepted.
  if (record.frameCount < 0 || record.frameCount > size / kAnimationFrameBytes)
    ErrorBox("Animation %d of animation list %d (%s) is damaged: %d frames do not fit %d bytes",
             id, list.number, ListName(list.number).c_str(), record.frameCount, size);
  auto* animation = new TAnimationDescriptor{};
  animation->pictureList = record.pictureList;
  animation->frameCount = record.frameCount;
  animation->strike = record.strike;
  animation->frames = new TAnimationFrame[static_cast<size_t>(record.frameCount)];
  if (record.frameCount > 0)
    std::memcpy(static_cast<void*>(animation->frames), readBuffer_.data(),
                static_cast<size_t>(record.frameCount) * kAnimationFrameBytes);
  // Files store 0 in the slot field, which would read as a real slot. It is replaced so that
  // unlocking skips frames whose picture was never locked.
  for (int i = 0; i < record.frameCount; ++i) animation->frames[i].SetPictureSlot(TAnimationFrame::kNoSlot);
  return animation;
}

// The frames' picture locks are not released here, and their slots are lost with the frames, so
// UnlockFramePictures has to run first.
void CAnimationManager::FreeAnimation(void* payload, void*) {
  auto* animation = static_cast<TAnimationDescriptor*>(payload);
  if (!animation) return;
  delete[] animation->frames;
  delete animation;
}

// --- frame pictures

void CAnimationManager::LockFramePictures(TAnimationDescriptor* animation) {
  if (!animation || !images_) return;
  int list = animation->pictureList;
  TBlockCache* pictures = images_->GetCache(list);
  if (!pictures) return;
  images_->SetCurrentList(list);
  // The batch is refused when the cache is already in batch mode; the loop below then locks each
  // picture at once and leaves the open batch alone.
  if (pictures->BeginBatch(animation->frameCount, nullptr)) {
    QueueFrames(pictures, animation);
    images_->RunBatch(list);
    return;
  }
  for (int i = 0; i < animation->frameCount; ++i) {
    TAnimationFrame& frame = animation->frames[i];
    images_->SetCurrentList(list);
    // A negative result is stored as no slot, so a picture that could not be locked is later
    // skipped by the unlock.
    frame.SetPictureSlot(pictures->AllocBlock(frame.PictureId()));
  }
}

// The slots stay in the frames afterwards, so a second call would release the same pictures again.
// Call it once for each lock made with pictures.
void CAnimationManager::UnlockFramePictures(TAnimationDescriptor* animation, int freeNow) {
  if (!animation || !images_) return;
  TBlockCache* pictures = images_->GetCache(animation->pictureList);
  if (!pictures) return;
  for (int i = 0; i < animation->frameCount; ++i) {
    int slot = animation->frames[i].PictureSlot();
    if (slot != TAnimationFrame::kNoSlot) pictures->DeAllocBlock(slot, freeNow);
  }
}

// --- batches

void CAnimationManager::BeginBatch(int list, int withPictures) {
  TList* found = List(list);
  if (!found) return;
  currentList_ = list;
  withPictures_ = withPictures;
  // The vector grows on demand: a first batch on list 3 makes 4 entries, the new ones 0. List has
  // already turned away numbers outside the lists, so the index is not negative.
  if (static_cast<int>(batchPictures_.size()) <= list) batchPictures_.resize(size_t(list) + 1, 0);
  batchPictures_[size_t(list)] = withPictures ? 1 : 0;
  std::fill(pictureListMarks_.begin(), pictureListMarks_.end(), 0);
  found->cache->BeginBatch(found->file->GetCount(), withPictures ? QueueFramePictures : nullptr);
}

// Runs for each animation the batch serves. It only queues pictures; EndBatch loads them.
void CAnimationManager::QueueFramePictures(int slot, void* userData, int) {
  auto* list = static_cast<TList*>(userData);
  CAnimationManager* manager = list->manager;
  auto* animation = static_cast<TAnimationDescriptor*>(list->cache->Payload(slot));
  if (!animation || !manager->images_) return;
  int pictureList = animation->pictureList;
  TBlockCache* pictures = manager->images_->GetCache(pictureList);
  if (!pictures) return;
  // The first animation that uses a picture list opens that list's batch, and later ones add to
  // it. The mark also tells EndBatch which picture batches to run.
  if (!manager->pictureListMarks_[pictureList]) {
    manager->pictureListMarks_[pictureList] = 1;
    pictures->BeginBatch(animation->frameCount, nullptr);
  }
  QueueFrames(pictures, animation);
}

void CAnimationManager::EndBatch(int list) {
  TList* found = List(list);
  if (!found) return;
  currentList_ = list;
  // This must come before the picture loop, because serving the animations is what queues their
  // pictures and sets the marks.
  found->cache->RunBatch(TLists::LoadRange<&CAnimationManager::ReadAnimation>);
  if (!images_) return;
  // Marks are set only where pictures were queued: each of those batches runs, whatever a
  // lock since BeginBatch did to the with-pictures flag, so no request outlives the batch
  // (its out points into a frame of the animation it came from).
  for (int pictureList = 0; pictureList < static_cast<int>(pictureListMarks_.size()); ++pictureList) {
    if (!pictureListMarks_[pictureList]) continue;
    pictureListMarks_[pictureList] = 0;
    images_->RunBatch(pictureList);
  }
}

// --- writing and reopening

int CAnimationManager::AppendAnimation(TIndexedFile& list, int pictureList,
                                       const std::vector<TAnimationFrame>& frames, int strike) {
  // Record ids run from 0, so the current count is the id of the new record.
  int id = list.GetCount();
  TAnimationRecord record{pictureList, static_cast<int32_t>(frames.size()), 0, strike};
  // The frames go out just as they lie in memory, 28 bytes each, so 3 frames make 84 bytes. Frames
  // built from values still have picture slot 0, the form that files hold.
  int result = list.WriteRecord(id, &record, frames.data(),
                                static_cast<int>(frames.size()) * kAnimationFrameBytes);
  return result < 0 ? result : id;
}

int CAnimationManager::WriteAnimation(const TRleSprite* const* sprites, int n, const int* left,
                                      const int* top, int animationList, int pictureList,
                                      const int* right, const int* bottom) {
  TList* found = List(animationList);
  // Zero sprites are accepted even with a null array, and store an animation without frames.
  if (!found || !images_ || !images_->GetCache(pictureList) || n < 0 || (n > 0 && !sprites))
    return -1;
  std::vector<TAnimationFrame> frames;
  frames.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int picture = images_->AddPicture(sprites[i], pictureList);
    // Pictures are stored before the animation. A failure here returns without writing an
    // animation, and the pictures added so far are not taken back.
    if (picture < 0) return picture;
    // The right and bottom margins are narrowed to 16 bits, so they must lie within -32768 to
    // 32767; left and top keep 32 bits.
    frames.emplace_back(picture, sprites[i]->Width(), sprites[i]->Height(), left ? left[i] : 0,
                        top ? top[i] : 0, static_cast<int16_t>(right ? right[i] : 0),
                        static_cast<int16_t>(bottom ? bottom[i] : 0));
  }
  return AppendAnimation(*found->file, pictureList, frames);
}

int CAnimationManager::ReopenList(int list) { return lists_.Reopen(list); }

int CAnimationManager::BatchLocksPictures(int list) const {
  const TBlockCache* cache = GetCache(list);
  // The remembered flag is not cleared when a batch ends, so it counts only while the cache is in
  // a batch. A list that never had one may lie beyond the vector and gives 0.
  return cache && cache->InBatch() && list < static_cast<int>(batchPictures_.size()) ? batchPictures_[size_t(list)] : 0;
}

// --- the lock calls

int anim_lock(CAnimationManager* manager, int id, int list, int withPictures) {
  TBlockCache* cache = manager ? manager->GetCache(list) : nullptr;
  if (!cache) return -1;
  manager->currentList_ = list;
  manager->withPictures_ = withPictures;
  int slot = cache->AllocBlock(id);
  // Pictures are locked on every call that asks for them, even when the animation was already
  // loaded, so each such call needs its own UnlockFramePictures.
  if (slot >= 0 && withPictures)
    manager->LockFramePictures(static_cast<TAnimationDescriptor*>(cache->Payload(slot)));
  return slot;
}

// Release the pictures before this call: it may free the descriptor, which holds the only record
// of their slots.
int anim_unlock(CAnimationManager* manager, int slot, int list, int freeNow) {
  TBlockCache* cache = manager ? manager->GetCache(list) : nullptr;
  if (!cache) return -1;
  manager->currentList_ = list;
  return cache->DeAllocBlock(slot, freeNow);
}

TPictureDescriptor* anim_frame_picture(CAnimationManager* manager, int slot, int frame, int list) {
  TAnimationDescriptor* animation = manager ? manager->GetAnimation(list, slot) : nullptr;
  // A null manager, an unknown list and an empty slot all end here. The lines below rely on
  // ErrorBox not returning, as they use the pointer without another check.
  if (!animation) ErrorBox("Frame of an unlocked animation requested (slot %d, list %d)", slot, list);
  if (frame < 0 || frame >= animation->frameCount) ErrorBox("Out of bounds frame requested");
  int pictureSlot = animation->frames[frame].PictureSlot();
  if (pictureSlot == TAnimationFrame::kNoSlot) ErrorBox("Unallocated frame requested");
  return manager->images_->GetPicture(animation->pictureList, pictureSlot);
}
