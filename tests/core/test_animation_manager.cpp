// The animation lists: stored records and frames, locking with and without the frames'
// pictures, frame pictures, batches, writing animations into in-memory lists and reopening.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/animation_manager.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::CatchEnd;
using testsupport::FatalText;
using testsupport::MakeSprite;
using testsupport::SpriteBytes;

// Frame of picture `id` of picture list 0 (sprites of 3 + id x 2 pixels).
TAnimationFrame Frame(int id) { return TAnimationFrame(id, 3 + id, 2, id, 2 * id, 0, 0); }

class AnimationManagerTest : public ::testing::Test {
 protected:
  // Picture list 0 on disk with pictures 0-3; animation list 0 on disk with animations
  // 0 {0, 1}, 1 {1, 2}, 2 {3}; picture list 1 and animation list 1 in memory.
  void SetUp() override {
    auto pictures = testsupport::NewPair("Packedb", "Packedi", 0, kPictureRecordBytes, 0);
    for (int id = 0; id < 4; ++id) {
      sprites_.push_back(MakeSprite(3 + id, 2, id));
      CImageManager::AppendPicture(*pictures, sprites_.back().get());
    }
    pictures->Close();
    auto animations = testsupport::NewPair("aPackedb", "aPackedi", 0, kAnimationRecordBytes,
                                           kAnimationOffsetField);
    EXPECT_EQ(CAnimationManager::AppendAnimation(*animations, 0, {Frame(0), Frame(1)}, 7), 0);
    EXPECT_EQ(CAnimationManager::AppendAnimation(*animations, 0, {Frame(1), Frame(2)}), 1);
    EXPECT_EQ(CAnimationManager::AppendAnimation(*animations, 0, {Frame(3)}), 2);
    animations->Close();
    images_ = std::make_unique<CImageManager>("Packedb", "Packedi", 2, 0x2);
  }
  std::unique_ptr<CAnimationManager> Open() {
    return std::make_unique<CAnimationManager>("aPackedb", "aPackedi", images_.get(), 2, 0x2);
  }
  int PictureLocks(int id) { return images_->GetCache(0)->LockCount(id); }

  testsupport::TempFolder folder_;
  std::vector<TRleSpritePtr> sprites_;
  std::unique_ptr<CImageManager> images_;
};

TEST_F(AnimationManagerTest, WrittenAnimationsLandInTheInMemoryLists) {
  auto animations = Open();
  const TRleSprite* sprites[2] = {sprites_[0].get(), sprites_[2].get()};
  int left[2] = {1, 2}, top[2] = {3, 4}, right[2] = {5, 6}, bottom[2] = {7, 8};
  for (int expected = 0; expected < 3; ++expected)
    EXPECT_EQ(animations->WriteAnimation(sprites, 2, left, top, 1, 1, right, bottom), expected);
  EXPECT_EQ(animations->WriteAnimation(sprites, 1, nullptr, nullptr, 1, 1, nullptr, nullptr), 3);
  EXPECT_EQ(images_->GetPictureCount(1), 7);

  TAnimationRecord record{};
  std::vector<uint8_t> data;
  ASSERT_EQ(animations->GetListFile(1)->ReadRecord(1, &record, data), 2 * kAnimationFrameBytes);
  EXPECT_EQ(record.pictureList, 1);
  EXPECT_EQ(record.frameCount, 2);
  EXPECT_EQ(record.offset, 2 * kAnimationFrameBytes);
  EXPECT_EQ(record.strike, 0);
  TAnimationFrame frames[2];
  std::memcpy(static_cast<void*>(frames), data.data(), data.size());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(frames[i].PictureId(), 2 + i);  // pictures after those of animation 0
    EXPECT_EQ(frames[i].Width(), sprites[i]->Width());
    EXPECT_EQ(frames[i].Height(), sprites[i]->Height());
    EXPECT_EQ(frames[i].LeftOffset(), left[i]);
    EXPECT_EQ(frames[i].TopOffset(), top[i]);
    EXPECT_EQ(frames[i].PictureSlot(), 0);  // stored as 0
    EXPECT_EQ(frames[i].RightMargin(), right[i]);
    EXPECT_EQ(frames[i].BottomMargin(), bottom[i]);
  }
  // Stored bytes, field by field: picture id, width, height, left, top, i16 slot, right, bottom.
  const int32_t ints[5] = {2, sprites[0]->Width(), 2, 1, 3};
  const int16_t shorts[4] = {0, 5, 7, 0};
  EXPECT_EQ(std::memcmp(data.data(), ints, sizeof ints), 0);
  EXPECT_EQ(std::memcmp(data.data() + 20, shorts, sizeof shorts), 0);
  ASSERT_EQ(animations->GetListFile(1)->ReadRecord(3, &record, data), kAnimationFrameBytes);
  std::memcpy(static_cast<void*>(frames), data.data(), data.size());
  EXPECT_EQ(frames[0].LeftOffset() | frames[0].TopOffset() | frames[0].RightMargin() | frames[0].BottomMargin(), 0);

  // Written animations lock like stored ones.
  int slot = anim_lock(animations.get(), 1, 1, 1);
  EXPECT_EQ(SpriteBytes(anim_frame_picture(animations.get(), slot, 1, 1)->image), SpriteBytes(sprites[1]));
}

// Work with pictures on another list inside a batch without them (a clothed character composed
// among class characters) leaves the batch as it was begun: it locks no pictures.
TEST_F(AnimationManagerTest, ABatchKeepsItsOwnWithPicturesFlag) {
  auto animations = Open();
  animations->BeginBatch(0, 0);
  EXPECT_EQ(animations->BatchLocksPictures(0), 0);
  animations->BeginBatch(1, 1);
  animations->EndBatch(1);
  EXPECT_EQ(animations->GetWithPictures(), 1);
  EXPECT_EQ(animations->BatchLocksPictures(0), 0);
  animations->EndBatch(0);
  animations->BeginBatch(0, 1);
  EXPECT_EQ(animations->BatchLocksPictures(0), 1);
  animations->EndBatch(0);
  EXPECT_EQ(animations->BatchLocksPictures(0), 0) << "no batch open";
}

TEST_F(AnimationManagerTest, LockingWithPicturesLocksEveryFramePicture) {
  auto animations = Open();
  int slot = anim_lock(animations.get(), 0, 0, 1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(animations->GetCurrentList(), 0);
  EXPECT_EQ(animations->GetWithPictures(), 1);
  TAnimationDescriptor* animation = animations->GetAnimation(0, slot);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->pictureList, 0);
  EXPECT_EQ(animation->frameCount, 2);
  EXPECT_EQ(animation->strike, 7);
  EXPECT_EQ(animation->Frame(1).PictureSlot(), 1);
  EXPECT_EQ(PictureLocks(0), 1);
  EXPECT_EQ(PictureLocks(1), 1);
  for (int frame = 0; frame < 2; ++frame)
    EXPECT_EQ(SpriteBytes(anim_frame_picture(animations.get(), slot, frame, 0)->image),
              SpriteBytes(sprites_[frame].get()));

  // A second lock takes new references on the animation and on each picture.
  EXPECT_EQ(anim_lock(animations.get(), 0, 0, 1), slot);
  EXPECT_EQ(PictureLocks(0), 2);
  EXPECT_EQ(PictureLocks(1), 2);
  animations->UnlockFramePictures(animation, 0);
  EXPECT_EQ(PictureLocks(1), 1);
  EXPECT_EQ(anim_unlock(animations.get(), slot, 0, 0), 1);
  animations->UnlockFramePictures(animation, 0);
  EXPECT_EQ(anim_unlock(animations.get(), slot, 0, 0), 0);
  EXPECT_EQ(images_->GetCache(0)->AnyLocked(), 0);
}

TEST_F(AnimationManagerTest, FramesWithoutPictureSlotsAreSkippedAndRefused) {
  auto animations = Open();
  CatchEnd end;
  int slot = anim_lock(animations.get(), 1, 0, 0);
  TAnimationDescriptor* animation = animations->GetAnimation(0, slot);
  EXPECT_EQ(animation->Frame(0).PictureSlot(), TAnimationFrame::kNoSlot);
  EXPECT_EQ(images_->GetCache(0)->AnyLocked(), 0);
  animations->UnlockFramePictures(animation, 1);  // nothing to release, nothing reported
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(FatalText([&] { anim_frame_picture(animations.get(), slot, 0, 0); }),
            "Unallocated frame requested");
  for (int frame : {-1, 2})
    EXPECT_EQ(FatalText([&] { anim_frame_picture(animations.get(), slot, frame, 0); }),
              "Out of bounds frame requested");
}

// Animations queued in one batch, some held already: every frame picture is locked once per
// frame, and every handle is filled after EndBatch.
TEST_F(AnimationManagerTest, BatchesLockAnimationsAndTheirPictures) {
  auto animations = Open();
  int held = anim_lock(animations.get(), 1, 0, 0);
  TBlockCache* cache = animations->GetCache(0);
  animations->BeginBatch(0, 1);
  uint16_t handles[3] = {0xAAAA, 0xAAAA, 0xAAAA};
  EXPECT_EQ(cache->QueueAllocBlock(&handles[2], 2), -1);
  EXPECT_EQ(cache->QueueAllocBlock(&handles[1], 1), held);  // served at once
  EXPECT_EQ(cache->QueueAllocBlock(&handles[0], 0), -1);
  EXPECT_TRUE(images_->GetCache(0)->InBatch());  // the served animation queued its pictures
  animations->EndBatch(0);
  EXPECT_FALSE(images_->GetCache(0)->InBatch());
  for (int id = 0; id < 3; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(handles[id], id);
    TAnimationDescriptor* animation = animations->GetAnimation(0, handles[id]);
    for (int f = 0; f < animation->frameCount; ++f)
      EXPECT_EQ(animation->Frame(f).PictureSlot(), animation->Frame(f).PictureId());
  }
  EXPECT_EQ(PictureLocks(0), 1);
  EXPECT_EQ(PictureLocks(1), 2);
  EXPECT_EQ(PictureLocks(2), 1);
  EXPECT_EQ(PictureLocks(3), 1);
  EXPECT_EQ(cache->LockCount(1), 2);
}

// A plain lock between the start and the end of a batch with pictures does not stop the
// batch's pictures from loading: no picture request outlives the batch, so releasing an
// animation and batching again touches no freed frames.
TEST_F(AnimationManagerTest, APlainLockInsideABatchKeepsItsPictures) {
  auto animations = Open();
  TBlockCache* cache = animations->GetCache(0);
  TBlockCache* pictures = images_->GetCache(0);
  animations->BeginBatch(0, 1);
  int held = anim_lock(animations.get(), 1, 0, 0);
  uint16_t handles[2] = {0xAAAA, 0xAAAA};
  EXPECT_EQ(cache->QueueAllocBlock(&handles[0], 1), held);  // served at once: pictures queued
  EXPECT_EQ(cache->QueueAllocBlock(&handles[1], 0), -1);
  int plain = anim_lock(animations.get(), 2, 0, 0);
  animations->EndBatch(0);
  EXPECT_FALSE(pictures->InBatch());
  EXPECT_EQ(pictures->QueuedRequests(), 0);
  for (uint16_t handle : handles) {
    TAnimationDescriptor* animation = animations->GetAnimation(0, handle);
    for (int f = 0; f < animation->frameCount; ++f)
      EXPECT_EQ(animation->Frame(f).PictureSlot(), animation->Frame(f).PictureId());
  }
  EXPECT_EQ(animations->GetAnimation(0, plain)->Frame(0).PictureSlot(), TAnimationFrame::kNoSlot);
  EXPECT_EQ(PictureLocks(1), 2);
  // Animation 0 released for good, then a new batch with pictures.
  animations->UnlockFramePictures(animations->GetAnimation(0, handles[1]), 0);
  EXPECT_EQ(anim_unlock(animations.get(), handles[1], 0, 1), 0);
  animations->BeginBatch(0, 1);
  uint16_t again = 0xAAAA;
  cache->QueueAllocBlock(&again, 2);
  animations->EndBatch(0);
  EXPECT_EQ(animations->GetAnimation(0, again)->Frame(0).PictureSlot(), 3);
  EXPECT_EQ(PictureLocks(0), 0);
  EXPECT_EQ(PictureLocks(1), 1);
  EXPECT_EQ(PictureLocks(3), 1);
}

TEST_F(AnimationManagerTest, APictureListAlreadyInBatchModeLocksOneByOne) {
  auto animations = Open();
  images_->GetCache(0)->BeginBatch(4, nullptr);
  int slot = anim_lock(animations.get(), 0, 0, 1);
  EXPECT_EQ(animations->GetAnimation(0, slot)->Frame(1).PictureSlot(), 1);
  EXPECT_EQ(PictureLocks(1), 1);
  EXPECT_TRUE(images_->GetCache(0)->InBatch());
}

TEST_F(AnimationManagerTest, ReopeningTheInMemoryList) {
  auto animations = Open();
  const TRleSprite* sprites[1] = {sprites_[0].get()};
  EXPECT_EQ(animations->ReopenList(1), 0);
  animations->WriteAnimation(sprites, 1, nullptr, nullptr, 1, 1, nullptr, nullptr);
  animations->WriteAnimation(sprites, 1, nullptr, nullptr, 1, 1, nullptr, nullptr);
  int slot = anim_lock(animations.get(), 1, 1, 0);
  EXPECT_EQ(animations->ReopenList(1), 1);
  EXPECT_EQ(animations->GetAnimationCount(1), 2);
  anim_unlock(animations.get(), slot, 1, 0);
  // Unlocked, the list is emptied and animation ids are handed out again from 0.
  EXPECT_EQ(animations->ReopenList(1), 0);
  EXPECT_EQ(animations->GetAnimationCount(1), 0);
  EXPECT_EQ(animations->WriteAnimation(sprites, 1, nullptr, nullptr, 1, 1, nullptr, nullptr), 0);
}

TEST_F(AnimationManagerTest, MissingAndDamagedListsEndTheProgram) {
  CatchEnd end;
  std::remove("aPackedi.0");
  EXPECT_EQ(FatalText([&] { Open(); }), "Error opening file pair(aPackedb.0,aPackedi.0):-2");

  auto list = testsupport::NewPair("aPackedb", "aPackedi", 0, kAnimationRecordBytes, kAnimationOffsetField);
  CAnimationManager::AppendAnimation(*list, 9, {Frame(0)});
  std::vector<TAnimationFrame> two = {Frame(0), Frame(1)};
  TAnimationRecord record{0, 5, 0, 0};
  list->WriteRecord(-1, &record, two.data(), 2 * kAnimationFrameBytes);
  list->Close();
  auto animations = Open();
  EXPECT_EQ(FatalText([&] { anim_lock(animations.get(), 0, 0, 0); }),
            "Animation 0 of animation list 0 (aPackedb.0) is damaged: picture list 9 does not exist");
  EXPECT_EQ(FatalText([&] { anim_lock(animations.get(), 1, 0, 0); }),
            "Animation 1 of animation list 0 (aPackedb.0) is damaged: 5 frames do not fit 56 bytes");
  EXPECT_EQ(FatalText([&] { anim_lock(animations.get(), 2, 0, 0); }),
            "Can't read animation 2 of animation list 0 (aPackedb.0):-1");
}

}  // namespace
