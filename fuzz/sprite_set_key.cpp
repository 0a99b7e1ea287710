// Fuzzes the character sprite set: any key file text and any record pair; every key is read,
// drawn and composed alone and over the first key. Bad keys and parts end "the program"
// through the fatal box, which throws here.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "core/image_manager.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"

namespace {

using fuzzsupport::PutFile;
using fuzzsupport::ScratchPath;
using fuzzsupport::Survives;

constexpr int kMaxKeys = 6;
constexpr int64_t kMaxWorkPixels = 4096 * 4096;

}  // namespace

// Bytes: u16 key text length, u16 index length, the key text, the index, the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 4) return 0;
  size_t rest = size - 4;
  const size_t keySize = std::min<size_t>(rest, bytes[0] | bytes[1] << 8);
  const size_t indexSize = std::min<size_t>(rest - keySize, bytes[2] | bytes[3] << 8);
  const uint8_t* keys = bytes + 4;
  static const std::string keyName = ScratchPath("fz.key"), indexName = ScratchPath("fz.idx"),
                           dataName = ScratchPath("fz.bin");
  PutFile(keyName, keys, keySize);
  PutFile(indexName, keys + keySize, indexSize);
  PutFile(dataName, keys + keySize + indexSize, rest - keySize - indexSize);

  CImageManager images("fzb", "fzi", 9, 0x1FF);
  CAnimationManager animations("fzab", "fzai", &images, 4, 0xF);
  std::unique_ptr<CCharacterSpriteSet> set;
  auto open = [&] { set = std::make_unique<CCharacterSpriteSet>(dataName.c_str(), indexName.c_str(), nullptr, 0); };
  if (!Survives(open)) return 0;
  if (!Survives([&] { set->ReadKeyFile(keyName.c_str()); })) return 0;
  // The work area is bounded only by memory; one that large would trip the fuzzer's own
  // allocation limit, so such inputs stop here.
  if (int64_t{set->GetWorkWidth()} * set->GetWorkHeight() > kMaxWorkPixels) return 0;
  const int keyCount = std::min(set->GetKeyCount(), kMaxKeys);
  for (int k = 0; k < keyCount; ++k) {
    for (int d = 0; d < CCharacterSpriteSet::kDirections; ++d) set->DrawKeyFrame(k, 0, d);
    const char* names[2] = {set->GetKey(0).name.c_str(), set->GetKey(k).name.c_str()};
    int out[CCharacterSpriteSet::kDirections];
    for (int layers = 1; layers <= 2; ++layers) {
      Survives([&] {
        set->ComposeFrames(names + (layers == 1 ? 1 : 0), layers, out, &animations, k & 1);
        for (int d = 0; d < CCharacterSpriteSet::kDirections; ++d) {
          int slot = anim_lock(&animations, out[d], 3, 1);
          TAnimationDescriptor* animation = animations.GetAnimation(3, slot);
          for (int f = 0; f < animation->frameCount; ++f) anim_frame_picture(&animations, slot, f, 3);
          animations.UnlockFramePictures(animation, 1);
          anim_unlock(&animations, slot, 3, 1);
        }
      });
    }
  }
  return 0;
}
