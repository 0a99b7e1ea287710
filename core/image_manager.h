// CImageManager: the numbered picture lists, each a record pair or an in-memory list with its
// block cache of picture descriptors; the stored picture record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/block_cache.h"
#include "core/indexed_file.h"
#include "core/numbered_list.h"
#include "render/rle_sprite.h"

// Picture flags.
constexpr int32_t kPictureRle = 1;    // the data is a run-length sprite
constexpr int32_t kPictureRle32 = 4;  // ... of the 32-bit variant

// The stored index record of a picture, 36 bytes, little-endian, the data offset first.
struct TPictureRecord {
  int32_t offset;      // data offset of the picture's bytes in the data file
  int32_t width;
  int32_t height;
  int32_t flags;       // kPictureRle, kPictureRle32
  int32_t horizontal;  // horizontal parameter (0 in pictures that the game adds)
  int32_t vertical;    // vertical parameter (0 in pictures that the game adds)
  int32_t width2;      // second width (the width again in pictures that the game adds)
  int32_t height2;     // second height
  int16_t param1;      // carried
  int16_t param2;      // carried
};
static_assert(sizeof(TPictureRecord) == 36, "the stored picture record");
constexpr int kPictureRecordBytes = sizeof(TPictureRecord);

// A loaded picture: the cache payload, owned by the cache.
struct TPictureDescriptor {
  int32_t width;
  int32_t height;
  // The picture's bytes, owned: a checked run-length sprite (flag kPictureRle) or raw pixels
  // of width x height (16-bit, or 32-bit with kPictureRle32). Null for a sprite refused at
  // loading because its size disagrees with its record: such a picture draws nothing.
  TRleSprite* image;
  int32_t flags;
  int32_t horizontal;
  int32_t vertical;
  int32_t width2;
  int32_t height2;
  int16_t param1;
  int16_t param2;
  // Bytes in the image block.
  int32_t imageBytes;

  const uint16_t* RawPixels() const { return reinterpret_cast<const uint16_t*>(image->Bytes()); }
};

// List n is the pair "<data base>.<n>" / "<index base>.<n>", or, when bit n of the in-memory
// mask is set, an in-memory list that the game fills while it runs. Pictures are used as lock,
// draw, release: LockPicture (or AllocBlock on the list's cache after SetCurrentList), the
// descriptor from GetPicture, UnlockPicture (DeAllocBlock). Stored pictures are checked when
// they load: one that cannot be read or does not fit its record ends the program with a box
// naming the list and the picture; a whole sprite whose width, height or byte count differs
// from its record's loads without an image, with a line in the debug log.
class CImageManager {
 public:
  // Opens every list ("rb"); a pair that does not open ends the program with
  // "Error opening file pair(<data>,<index>):<code>".
  CImageManager(const char* dataBase, const char* indexBase, int listCount, uint32_t inMemoryMask);
  CImageManager(const CImageManager&) = delete;
  CImageManager& operator=(const CImageManager&) = delete;
  virtual ~CImageManager();

  int GetListCount() const { return lists_.Count(); }
  // The list whose loads run; set by every operation that loads.
  int GetCurrentList() const { return currentList_; }
  void SetCurrentList(int list) { currentList_ = list; }
  // Null for a list outside 0 .. list count - 1.
  TBlockCache* GetCache(int list) const;
  TIndexedFile* GetListFile(int list) const;
  int GetPictureCount(int list) const;
  bool IsInMemory(int list) const;

  // Locks picture `id` of the list. -> slot, -1 when none could be made.
  int LockPicture(int list, int id);
  // The descriptor in a locked slot (null when the slot holds none).
  TPictureDescriptor* GetPicture(int list, int slot) const;
  // DeAllocBlock on the list's cache.
  int UnlockPicture(int list, int slot, int freeNow);

  // Makes the list current and runs its cache's batch. -> the cache's result (0 when the
  // list does not exist or was not in batch mode).
  int RunBatch(int list);
  // Appends the sprite as a new picture. -> its id (the former count), or a negative code.
  int AddPicture(const TRleSprite* sprite, int list);
  // 0 for a list without pictures and 1 while any of its pictures is locked, both changing
  // nothing; otherwise frees all its pictures and opens it again ("rb+"), returning the result
  // of that open.
  int ReopenList(int list);

  // The stored form, shared with the tools that write picture lists: appends a run-length
  // sprite, or a raw 16-bit picture (width x height pixels, flags 0), to a list open for
  // writing. -> the new picture's id, or a negative code of the record file.
  static int AppendPicture(TIndexedFile& list, const TRleSprite* sprite);
  static int AppendRawPicture(TIndexedFile& list, const uint16_t* pixels, int width, int height);

  // The cache callback that frees a descriptor.
  static void FreePicture(void* payload, void* userData);

 private:
  using TLists = TNumberedListSet<CImageManager>;
  using TList = TLists::TList;

  TList* List(int list) const { return lists_.List(list); }
  std::string ListName(int list) const { return lists_.Name(list); }
  TPictureDescriptor* ReadPicture(TList& list, int id, bool next);
  TPictureDescriptor* MakeDescriptor(TList& list, int id, const TPictureRecord& record);

  TLists lists_;
  int currentList_ = 0;
  std::vector<uint8_t> readBuffer_;
};

// The game's picture lists, made by the loading sequence (null until then).
extern CImageManager* gImageManager;
