// CImageManager: opening the picture lists, loading and checking pictures, adding and reopening.
#include "core/image_manager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "core/debug_log.h"
#include "core/message_box.h"

// Serves pictures from numbered lists through a block cache per list. Locking a picture asks the
// cache for a slot; the load callback, ReadPicture, reads the record and its bytes into a shared
// buffer, and MakeDescriptor checks them and builds the payload that FreePicture later destroys.
// Callers go from LockPicture to GetPicture to UnlockPicture with the same list and slot.
// Appending bypasses the cache and writes straight to the list's record file.
CImageManager* gImageManager = nullptr;

// A negative list count becomes 0 and null base names become empty strings. lists_ is the first
// member and receives `this` before currentList_ and readBuffer_ are initialised, so no picture
// may be loaded while it is being constructed.
CImageManager::CImageManager(const char* dataBase, const char* indexBase, int listCount,
                             uint32_t inMemoryMask)
    : lists_(this, listCount > 0 ? listCount : 0,
             {dataBase ? dataBase : "", indexBase ? indexBase : "", inMemoryMask,
              kPictureRecordBytes, 0, "Picture list", "pictures", TLists::Load<&CImageManager::ReadPicture>,
              FreePicture}) {}

CImageManager::~CImageManager() = default;

TBlockCache* CImageManager::GetCache(int list) const { return lists_.Cache(list); }

TIndexedFile* CImageManager::GetListFile(int list) const { return lists_.File(list); }

int CImageManager::GetPictureCount(int list) const { return lists_.ItemCount(list); }

bool CImageManager::IsInMemory(int list) const { return lists_.InMemory(list); }

int CImageManager::LockPicture(int list, int id) {
  TBlockCache* cache = GetCache(list);
  if (!cache) return -1;
  // Set before AllocBlock, so the current list is already right if the call has to load.
  currentList_ = list;
  return cache->AllocBlock(id);
}

TPictureDescriptor* CImageManager::GetPicture(int list, int slot) const {
  TBlockCache* cache = GetCache(list);
  return cache ? static_cast<TPictureDescriptor*>(cache->Payload(slot)) : nullptr;
}

int CImageManager::UnlockPicture(int list, int slot, int freeNow) {
  TBlockCache* cache = GetCache(list);
  return cache ? cache->DeAllocBlock(slot, freeNow) : -1;
}

// --- loading

TPictureDescriptor* CImageManager::ReadPicture(TList& list, int id, bool next) {
  currentList_ = list.number;
  TPictureRecord record{};
  // readBuffer_ is shared by the loads of all lists and holds one picture's bytes at a time, so
  // MakeDescriptor has to copy them out before another load.
  lists_.ReadItem(list, id, next, &record, readBuffer_, "picture");
  return MakeDescriptor(list, id, record);
}

// The record's bytes become the descriptor's image; they are checked against what the
// drawing code will read, and a picture that does not fit ends the program. A whole sprite
// whose size disagrees with its record (width, height or bytes) is refused while the game
// goes on: the descriptor keeps no image and the debug log names the picture.
TPictureDescriptor* CImageManager::MakeDescriptor(TList& list, int id, const TPictureRecord& record) {
  size_t size = readBuffer_.size();
  TRleSpritePtr image(AllocRleSprite(size));
  if (!image) ErrorBox("Out of memory loading picture %d of picture list %d", id, list.number);
  if (size > 0) std::memcpy(image->Bytes(), readBuffer_.data(), size);
  std::string why;
  if (record.flags & kPictureRle) {
    int rows = (record.flags & kPictureRle32) ? RelocateRleSprite32(image.get(), size, &why)
                                               : RelocateRleSprite(image.get(), size, &why);
    // Asked only after relocation succeeded, so a damaged sprite keeps its own message; a group is
    // then sent down the same error path through rows = -1.
    if (rows >= 0 && image->IsGroup()) {
      rows = -1;
      why = "a group is no picture";
    }
    if (rows < 0)
      ErrorBox("Picture %d of picture list %d (%s) is damaged: %s", id, list.number,
               ListName(list.number).c_str(), why.c_str());
    if (image->Width() != record.width || image->Height() != record.height ||
        static_cast<size_t>(image->TotalBytes()) != size) {
      DebugLog("Picture %d of picture list %d (%s) refused: its record says %d x %d in %d bytes, its sprite "
               "%d x %d in %d bytes",
               id, list.number, ListName(list.number).c_str(), record.width, record.height,
               static_cast<int>(size), image->Width(), image->Height(), image->TotalBytes());
      image.reset();
      // imageBytes is taken from size below, so it has to become 0 together with the null image.
      size = 0;
    }
  } else {
    uint64_t pixelBytes = (record.flags & kPictureRle32) ? 4 : 2;
    // Dividing the size avoids a product that overflows: 100 x 50 pixels of 16 bits need 5000
    // units, and 9999 bytes give 9999 / 2 = 4999, which is refused. Surplus bytes are accepted.
    // The sign test comes first because the casts would turn negative sides into huge values.
    if (record.width < 0 || record.height < 0 ||
        static_cast<uint64_t>(record.width) * static_cast<uint64_t>(record.height) > size / pixelBytes)
      ErrorBox("Picture %d of picture list %d (%s) is damaged: %d bytes do not hold %d x %d pixels",
               id, list.number, ListName(list.number).c_str(), static_cast<int>(size),
               record.width, record.height);
  }
  auto* descriptor = new TPictureDescriptor{};
  descriptor->width = record.width;
  descriptor->height = record.height;
  // Ownership passes to the descriptor here, after `new` has succeeded; until then the smart
  // pointer still frees the image.
  descriptor->image = image.release();
  descriptor->flags = record.flags;
  descriptor->horizontal = record.horizontal;
  descriptor->vertical = record.vertical;
  descriptor->width2 = record.width2;
  descriptor->height2 = record.height2;
  descriptor->param1 = record.param1;
  descriptor->param2 = record.param2;
  descriptor->imageBytes = static_cast<int32_t>(size);
  return descriptor;
}

void CImageManager::FreePicture(void* payload, void*) {
  auto* descriptor = static_cast<TPictureDescriptor*>(payload);
  if (!descriptor) return;
  // The image is null for a sprite that was refused at loading.
  FreeRleSpriteTree(descriptor->image);
  delete descriptor;
}

int CImageManager::RunBatch(int list) {
  TBlockCache* cache = GetCache(list);
  if (!cache) return 0;
  currentList_ = list;
  return cache->RunBatch(TLists::LoadRange<&CImageManager::ReadPicture>);
}

// --- adding and reopening

int CImageManager::AppendPicture(TIndexedFile& list, const TRleSprite* sprite) {
  if (!sprite || sprite->IsGroup()) return -1;
  int id = list.GetCount();
  // The offset 0 is a placeholder: id equals the count, so WriteRecord appends and stores the real
  // data offset in the record.
  TPictureRecord record{0, sprite->Width(), sprite->Height(), kPictureRle, 0, 0,
                        sprite->Width(), sprite->Height(), 0, 0};
  int size = UnrelocateRleSprite(sprite);
  int result = list.WriteRecord(id, &record, sprite->Bytes(), size);
  return result < 0 ? result : id;
}

int CImageManager::AppendRawPicture(TIndexedFile& list, const uint16_t* pixels, int width, int height) {
  // The byte count, two per pixel, must fit an int: 32768 x 32768 is 1073741824 pixels, one more
  // than INT32_MAX / 2, and is refused. The product is formed in 64 bits so that the test itself
  // cannot overflow.
  if (!pixels || width < 0 || height < 0 || int64_t{width} * height > (INT32_MAX / 2)) return -1;
  int id = list.GetCount();
  TPictureRecord record{0, width, height, 0, 0, 0, width, height, 0, 0};
  int result = list.WriteRecord(id, &record, pixels, width * height * 2);
  return result < 0 ? result : id;
}

int CImageManager::AddPicture(const TRleSprite* sprite, int list) {
  TList* found = List(list);
  if (!found) return -1;
  return AppendPicture(*found->file, sprite);
}

int CImageManager::ReopenList(int list) { return lists_.Reopen(list); }
