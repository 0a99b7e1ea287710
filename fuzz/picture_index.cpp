// Fuzzes the picture-list loader: any index and data bytes as list 0 of an image manager;
// every picture is locked one by one and in a batch, and every pixel its image gives is read.
// A list or picture that the loader refuses ends "the program" through the fatal box, which
// throws here.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/image_manager.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"

namespace {

using fuzzsupport::PutFile;
using fuzzsupport::ScratchPath;
using fuzzsupport::Survives;

constexpr int kMaxPictures = 64;

// List 0 of the managers: "<data base>.0" and "<index base>.0" in the scratch folder.
const std::string& DataBase() {
  static const std::string name = ScratchPath("fzpb");
  return name;
}
const std::string& IndexBase() {
  static const std::string name = ScratchPath("fzpi");
  return name;
}

// Reads every pixel that a drawing of the picture would read.
uint32_t Touch(const TPictureDescriptor* picture) {
  if (!picture || (!picture->image && picture->imageBytes != 0)) std::abort();
  if (!picture->image) return 0;  // refused: the sprite disagrees with its record
  const TRleSprite* image = picture->image;
  uint32_t sum = 0;
  if (!(picture->flags & kPictureRle)) {
    size_t bytes = static_cast<size_t>(picture->width) * picture->height * ((picture->flags & kPictureRle32) ? 4 : 2);
    if (bytes > static_cast<size_t>(picture->imageBytes)) std::abort();
    for (size_t i = 0; i < bytes; ++i) sum += image->Bytes()[i];
    return sum;
  }
  const int pixelBytes = (picture->flags & kPictureRle32) ? 4 : 2;
  TRleRow row = image->FirstRow();
  for (int y = 0; y < image->Height(); ++y, row = row.Next()) {
    const uint8_t* pixel = image->PixelArea() + row.PixelOffset();
    for (int k = 0; k < row.RunCount(); ++k) {
      TRleRun run = row.Run(k);
      for (int i = 0; i < run.length * pixelBytes; ++i) sum += *pixel++;
    }
  }
  sum += RleSpriteHitTest(image, image->Width() / 2, image->Height() / 2);
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 2) return 0;
  const size_t indexSize = std::min<size_t>(size - 2, bytes[0] | bytes[1] << 8);
  PutFile(IndexBase() + ".0", bytes + 2, indexSize);
  PutFile(DataBase() + ".0", bytes + 2 + indexSize, size - 2 - indexSize);
  volatile uint32_t sink = 0;
  std::unique_ptr<CImageManager> images;
  auto open = [&] { images = std::make_unique<CImageManager>(DataBase().c_str(), IndexBase().c_str(), 1, 0); };
  if (!Survives(open)) return 0;
  const int count = std::min(images->GetPictureCount(0), kMaxPictures);
  for (int id = 0; id < count; ++id) {
    Survives([&] {
      int slot = images->LockPicture(0, id);
      sink = sink + Touch(images->GetPicture(0, slot));
      images->UnlockPicture(0, slot, id & 1);
    });
  }
  // The same pictures in one batch, into emptied slots.
  TBlockCache* cache = images->GetCache(0);
  cache->FreeAll();
  std::vector<uint16_t> slots(static_cast<size_t>(count), TBlockCache::kNoSlot);
  cache->BeginBatch(count, nullptr);
  for (int id = 0; id < count; ++id) cache->QueueAllocBlock(&slots[id], id);
  if (Survives([&] { images->RunBatch(0); })) {
    for (int id = 0; id < count; ++id) sink = sink + Touch(images->GetPicture(0, slots[id]));
  }
  return 0;
}
