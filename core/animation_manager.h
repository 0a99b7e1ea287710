// CAnimationManager: the numbered animation lists, their frames and the locking of the frames'
// pictures; the stored animation record and frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/block_cache.h"
#include "core/image_manager.h"
#include "core/indexed_file.h"
#include "core/numbered_list.h"
#include "render/rle_sprite.h"

// The stored index record of an animation, 16 bytes, little-endian, the data offset at byte 8.
struct TAnimationRecord {
  int32_t pictureList;  // picture list of the frames' pictures
  int32_t frameCount;
  int32_t offset;       // data offset of the frames in the data file
  int32_t strike;       // the fourth word, carried (0 in animations that the game writes)
};
static_assert(sizeof(TAnimationRecord) == 16, "the stored animation record");
constexpr int kAnimationRecordBytes = sizeof(TAnimationRecord);
constexpr int kAnimationOffsetField = 8;

// One frame: a picture of the animation's picture list and its place in the frame box.
// Stored and held in memory alike, 28 bytes, little-endian.
class TAnimationFrame {
 public:
  static constexpr int kNoSlot = -1;

  TAnimationFrame() = default;
  TAnimationFrame(int32_t pictureId, int32_t width, int32_t height, int32_t left, int32_t top,
                  int16_t right, int16_t bottom)
      : pictureId_(pictureId), width_(width), height_(height), left_(left), top_(top),
        rightMargin_(right), bottomMargin_(bottom) {}

  int PictureId() const { return pictureId_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The picture's offset from the frame box's top-left (its hot spot).
  int LeftOffset() const { return left_; }
  int TopOffset() const { return top_; }
  // Frame box width - left offset - picture width: the x offset used when the frame is drawn
  // mirrored left-right.
  int RightMargin() const { return rightMargin_; }
  // Frame box height - top offset - picture height: the y offset when drawn upside down.
  int BottomMargin() const { return bottomMargin_; }
  // The slot of the locked picture in the picture list's cache, kNoSlot when none.
  int PictureSlot() const { return pictureSlot_ == TBlockCache::kNoSlot ? kNoSlot : pictureSlot_; }
  void SetPictureSlot(int slot) {
    pictureSlot_ = slot < 0 ? TBlockCache::kNoSlot : static_cast<uint16_t>(slot);
  }
  // The field itself, for batch requests that fill it later.
  uint16_t* PictureSlotField() { return &pictureSlot_; }

 private:
  int32_t pictureId_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t left_ = 0;
  int32_t top_ = 0;
  uint16_t pictureSlot_ = 0;  // written 0 to files
  int16_t rightMargin_ = 0;
  int16_t bottomMargin_ = 0;
  [[maybe_unused]] uint8_t zero_[2] = {0, 0};  // stored as zero
};
static_assert(sizeof(TAnimationFrame) == 28, "the stored animation frame");
constexpr int kAnimationFrameBytes = sizeof(TAnimationFrame);

// A loaded animation: the cache payload, owned by the cache. Frames loaded from a list start
// without picture slots (kNoSlot) until their pictures are locked.
struct TAnimationDescriptor {
  int32_t pictureList;
  int32_t frameCount;
  int32_t strike;  // the record's fourth word: for characters, the remaining action ticks at
                   // which a strike, shot or cast fires
  TAnimationFrame* frames;  // frameCount frames, owned

  TAnimationFrame& Frame(int i) const { return frames[i]; }
};

// List n is the pair "<data base>.<n>" / "<index base>.<n>", or an in-memory list when bit n
// of the mask is set. Animations are locked with anim_lock (with or without their frames'
// pictures), their frame pictures read with anim_frame_picture, released with
// UnlockFramePictures and anim_unlock. Stored animations are checked when they load: one
// that cannot be read or does not fit its record ends the program with a box naming it.
class CAnimationManager {
 public:
  // Opens every list ("rb"); a pair that does not open ends the program with
  // "Error opening file pair(<data>,<index>):<code>".
  CAnimationManager(const char* dataBase, const char* indexBase, CImageManager* images,
                    int listCount, uint32_t inMemoryMask);
  CAnimationManager(const CAnimationManager&) = delete;
  CAnimationManager& operator=(const CAnimationManager&) = delete;
  virtual ~CAnimationManager();

  int GetListCount() const { return lists_.Count(); }
  int GetCurrentList() const { return currentList_; }
  int GetWithPictures() const { return withPictures_; }
  // Whether the batch open on the list locks its animations' frame pictures (a lock of another
  // list meanwhile changes the with-pictures flag, not this).
  int BatchLocksPictures(int list) const;
  CImageManager* GetImageManager() const { return images_; }
  // Null for a list outside 0 .. list count - 1.
  TBlockCache* GetCache(int list) const;
  TIndexedFile* GetListFile(int list) const;
  int GetAnimationCount(int list) const;
  // The animation in a locked slot (null when the slot holds none).
  TAnimationDescriptor* GetAnimation(int list, int slot) const;

  // Locks the picture of every frame and stores the slots in the frames: queued and loaded in
  // one batch, or one by one when the picture list's cache is already in batch mode.
  void LockFramePictures(TAnimationDescriptor* animation);
  // Releases the picture of every frame that has a slot.
  void UnlockFramePictures(TAnimationDescriptor* animation, int freeNow);

  // A batch of animation locks: BeginBatch, QueueAllocBlock on the list's cache for each,
  // EndBatch; with pictures the frames' pictures are queued as their animations are served
  // and loaded after the animations, each picture list in ascending order. EndBatch runs
  // every picture batch that the batch started, even when a lock in between changed the
  // with-pictures flag.
  void BeginBatch(int list, int withPictures);
  void EndBatch(int list);

  // Stores n sprites as new pictures of the picture list and one new animation of them in the
  // animation list: frame i = {picture, sprite size, left[i], top[i], right[i], bottom[i]}
  // (each array may be null: 0). -> the new animation id (the former count), or a negative
  // code.
  int WriteAnimation(const TRleSprite* const* sprites, int n, const int* left, const int* top,
                     int animationList, int pictureList, const int* right, const int* bottom);
  // As CImageManager::ReopenList.
  int ReopenList(int list);

  // The stored form, shared with the tools that write animation lists: appends an animation
  // of the given frames to a list open for writing (their picture slots are written as 0).
  // -> the new animation's id, or a negative code of the record file.
  static int AppendAnimation(TIndexedFile& list, int pictureList,
                             const std::vector<TAnimationFrame>& frames, int strike = 0);

  // The cache callbacks that free a descriptor and, in a batch with pictures, queue the frame
  // pictures of each animation served (their user data names the manager and the list).
  static void FreeAnimation(void* payload, void* userData);
  static void QueueFramePictures(int slot, void* userData, int id);

 private:
  friend int anim_lock(CAnimationManager*, int, int, int);
  friend int anim_unlock(CAnimationManager*, int, int, int);
  friend TPictureDescriptor* anim_frame_picture(CAnimationManager*, int, int, int);

  using TLists = TNumberedListSet<CAnimationManager>;
  using TList = TLists::TList;

  TList* List(int list) const { return lists_.List(list); }
  std::string ListName(int list) const { return lists_.Name(list); }
  TAnimationDescriptor* ReadAnimation(TList& list, int id, bool next);

  TLists lists_;
  int currentList_ = 0;
  int withPictures_ = 0;
  CImageManager* images_;
  std::vector<int32_t> pictureListMarks_;
  std::vector<uint8_t> batchPictures_;  // per list: its open batch locks pictures
  std::vector<uint8_t> readBuffer_;
};

// The game's animation lists, made by the loading sequence (null until then).
extern CAnimationManager* gAnimationManager;

// Locks animation `id` of the list (and, with pictures, its frames' pictures). -> the
// animation's slot, or -1 when none could be made.
int anim_lock(CAnimationManager* manager, int id, int list, int withPictures);
// Releases the animation's lock (its frames' pictures are released with
// UnlockFramePictures). -> DeAllocBlock's result.
int anim_unlock(CAnimationManager* manager, int slot, int list, int freeNow);
// The picture of a frame of an animation locked with pictures. A frame outside the animation
// ends the program with "Out of bounds frame requested", a frame without a picture slot with
// "Unallocated frame requested".
TPictureDescriptor* anim_frame_picture(CAnimationManager* manager, int slot, int frame, int list);
