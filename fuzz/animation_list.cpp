// Fuzzes the animation-list loader: any index and data bytes as animation list 0 over two
// valid picture lists (0 a file pair, 1 in memory). Every animation is locked with its frame
// pictures one by one, then all in one batch, then a script from the input interleaves
// locks with and without pictures, releases and batches. Whatever a lock or batch gives, each
// frame's picture slot holds that frame's picture, locked; once everything is released no
// slot stays locked and no cache stays in batch mode. Damaged animations and frames naming
// pictures that are not there end "the program" through the fatal box, which throws here.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"

namespace {

using fuzzsupport::PutFile;
using fuzzsupport::Require;
using fuzzsupport::ScratchPath;
using fuzzsupport::Survives;

constexpr int kPictureLists = 2;  // 0 on disk, 1 in memory, the same pictures in both
constexpr int kMaxAnimations = 32;
constexpr int kMaxHeld = 64;
constexpr int kMaxQueued = 64;

// The pictures of both picture lists (picture i is (2 + i) x (1 + i % 3) pixels) and the
// names of the lists' files.
struct TPictures {
  std::vector<TRleSpritePtr> sprites;
  std::string dataBase = ScratchPath("Packedb");
  std::string indexBase = ScratchPath("Packedi");
  std::string animationData = ScratchPath("aPackedb");
  std::string animationIndex = ScratchPath("aPackedi");
};

const TPictures& Pictures() {
  static const TPictures pictures = [] {
    TPictures made;
    for (int i = 0; i < 6; ++i) {
      int width = 2 + i, height = 1 + i % 3;
      std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, static_cast<uint16_t>(0x1234 + i));
      pixels[0] = 0;  // a transparent corner
      made.sprites.emplace_back(EncodeRleSprite(pixels.data(), width, height));
      Require(made.sprites.back() != nullptr);
    }
    std::string data = made.dataBase + ".0", index = made.indexBase + ".0";
    PutFile(data, nullptr, 0);
    PutFile(index, nullptr, 0);
    TIndexedFile list(data.c_str(), index.c_str(), kPictureRecordBytes, 0, 1);
    Require(list.Open("rb+") == 0);
    for (const TRleSpritePtr& sprite : made.sprites)
      Require(CImageManager::AppendPicture(list, sprite.get()) >= 0);
    Require(list.Close() == 0);
    return made;
  }();
  return pictures;
}

// One input's managers and the locks its script holds.
class CRun {
 public:
  explicit CRun(CAnimationManager& animations)
      : animations_(animations), images_(*animations.GetImageManager()), cache_(*animations.GetCache(0)),
        count_(std::min(animations.GetAnimationCount(0), kMaxAnimations)) {}

  int Count() const { return count_; }

  // Locks, checks and (unless kept) releases animation id.
  void LockOne(int id, bool withPictures, bool keep) {
    int slot = anim_lock(&animations_, id, 0, withPictures);
    if (slot < 0) return;
    if (withPictures) CheckFramePictures(slot);
    if (keep && held_.size() < kMaxHeld)
      held_.push_back({slot, withPictures});
    else
      Release({slot, withPictures}, id & 3);
  }

  void Begin(bool withPictures) {
    if (inBatch_) return;
    animations_.BeginBatch(0, withPictures);
    inBatch_ = true;
    batchWithPictures_ = withPictures;
  }
  void Queue(int id) {
    if (!inBatch_ || queued_ == kMaxQueued) return;
    cache_.QueueAllocBlock(&outs_[queued_++], id);
  }
  // Ends the batch; every animation it served is held and checked.
  void End() {
    if (!inBatch_) return;
    inBatch_ = false;
    int queued = queued_;
    queued_ = 0;
    animations_.EndBatch(0);
    for (int r = 0; r < queued; ++r) {
      if (outs_[r] == TBlockCache::kNoSlot) continue;
      if (batchWithPictures_) CheckFramePictures(outs_[r]);
      if (held_.size() < kMaxHeld)
        held_.push_back({outs_[r], batchWithPictures_});
      else
        Release({outs_[r], batchWithPictures_}, 0);
    }
  }

  void ReleaseHeld(uint8_t which) {
    if (held_.empty()) return;
    size_t k = which % held_.size();
    THeld lock = held_[k];
    held_.erase(held_.begin() + static_cast<long>(k));
    Release(lock, which >> 6);
  }

  void FreeReleased(uint8_t which) {
    TBlockCache* cache = which % 3 == 2 ? &cache_ : images_.GetCache(which % 3);
    cache->FreeReleasedBlocks();
  }

  // Everything released: nothing stays locked or queued.
  void Finish() {
    End();
    while (!held_.empty()) ReleaseHeld(0);
    Require(!cache_.AnyLocked(), "an animation stays locked after every lock was released");
    Require(!cache_.InBatch(), "the animation list stays in batch mode after its batch ended");
    for (int list = 0; list < kPictureLists; ++list) {
      Require(!images_.GetCache(list)->AnyLocked(), "a picture stays locked after every lock was released");
      Require(!images_.GetCache(list)->InBatch(), "a picture list stays in batch mode after the batches ended");
    }
  }

 private:
  struct THeld {
    int slot;
    bool withPictures;
  };

  // Each frame of an animation locked with pictures has its own picture in a locked slot.
  void CheckFramePictures(int slot) {
    TAnimationDescriptor* animation = animations_.GetAnimation(0, slot);
    Require(animation != nullptr && cache_.LockCount(slot) > 0, "a lock gave a slot without its animation");
    TBlockCache* pictures = images_.GetCache(animation->pictureList);
    Require(pictures != nullptr, "a loaded animation names a picture list that does not exist");
    for (int f = 0; f < animation->frameCount; ++f) {
      const TAnimationFrame& frame = animation->Frame(f);
      if (frame.PictureId() < 0) continue;  // no picture is ever locked for it
      int pictureSlot = frame.PictureSlot();
      Require(pictureSlot != TAnimationFrame::kNoSlot, "a frame locked with its picture has no picture slot");
      Require(pictures->SlotId(pictureSlot) == frame.PictureId() && pictures->LockCount(pictureSlot) > 0,
              "a frame's picture slot does not hold its picture, locked");
      const std::vector<TRleSpritePtr>& sprites = Pictures().sprites;
      Require(static_cast<size_t>(frame.PictureId()) < sprites.size(), "a picture beyond its list is locked");
      const TPictureDescriptor* picture = anim_frame_picture(&animations_, slot, f, 0);
      const TRleSprite* expected = sprites[static_cast<size_t>(frame.PictureId())].get();
      Require(picture && picture->image && picture->width == expected->Width() &&
                  picture->height == expected->Height() &&
                  picture->image->TotalBytes() == expected->TotalBytes(),
              "a frame's picture is not the picture it names");
    }
  }

  void Release(const THeld& lock, int freeNow) {
    if (lock.withPictures)
      animations_.UnlockFramePictures(animations_.GetAnimation(0, lock.slot), freeNow & 1);
    anim_unlock(&animations_, lock.slot, 0, freeNow & 2);
  }

  CAnimationManager& animations_;
  CImageManager& images_;
  TBlockCache& cache_;
  int count_;
  std::vector<THeld> held_;
  std::array<uint16_t, kMaxQueued> outs_{};
  int queued_ = 0;
  bool inBatch_ = false;
  bool batchWithPictures_ = false;
};

// The script: two bytes a step, what to do and with which animation or lock. Ids run from -1
// to the animation count, one past the list.
void RunScript(CRun& run, const uint8_t* steps, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) {
    uint8_t what = steps[i], arg = steps[i + 1];
    int id = arg % (run.Count() + 2) - 1;
    switch (what % 7) {
      case 0: run.LockOne(id, true, true); break;
      case 1: run.LockOne(id, false, true); break;
      case 2: run.ReleaseHeld(arg); break;
      case 3: run.Begin(arg & 1); break;
      case 4: run.Queue(id); break;
      case 5: run.End(); break;
      default: run.FreeReleased(arg); break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  Pictures();
  return 0;
}

// Bytes: u16 index length, u8 script length, the script, the index, the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 3) return 0;
  const TPictures& pictures = Pictures();
  size_t rest = size - 3;
  const size_t scriptSize = std::min<size_t>(rest, bytes[2]);
  const size_t indexSize = std::min<size_t>(rest - scriptSize, bytes[0] | bytes[1] << 8);
  const uint8_t* script = bytes + 3;
  const uint8_t* index = script + scriptSize;
  PutFile(pictures.animationIndex + ".0", index, indexSize);
  PutFile(pictures.animationData + ".0", index + indexSize, rest - scriptSize - indexSize);

  CImageManager images(pictures.dataBase.c_str(), pictures.indexBase.c_str(), kPictureLists, 0x2);
  for (const TRleSpritePtr& sprite : pictures.sprites) Require(images.AddPicture(sprite.get(), 1) >= 0);
  std::unique_ptr<CAnimationManager> animations;
  if (!Survives([&] {
        animations = std::make_unique<CAnimationManager>(pictures.animationData.c_str(),
                                                         pictures.animationIndex.c_str(), &images, 1, 0);
      }))
    return 0;
  CRun run(*animations);
  Survives([&] {
    // One by one, each released at once; then all of them in one batch, held until the end.
    for (int id = 0; id < run.Count(); ++id) run.LockOne(id, true, false);
    run.Begin(true);
    for (int id = 0; id < run.Count(); ++id) run.Queue(id);
    run.End();
    RunScript(run, script, scriptSize);
    run.Finish();
  });
  return 0;
}
