// Fuzzes the checks on stored run-length sprites: a record they accept, from a block or a stream,
// is walked, drawn from, hit-tested, copied, written and converted without a byte outside it.
#include "render/rle_sprite.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::Require;

// Reads every run pixel and walks the row table both ways.
void WalkImage(const TRleSprite* image, int pixelBytes) {
  unsigned sum = 0;
  TRleRow row = image->FirstRow();
  for (int y = 0; y < image->Height(); ++y, row = row.Next()) {
    // PixelOffset() is asked only of a row that has runs; for an empty row the pointer is never
    // read through.
    const uint8_t* pixel = image->PixelArea() + (row.RunCount() ? row.PixelOffset() : 0);
    for (int k = 0; k < row.RunCount(); ++k)
      for (int i = 0; i < row.Run(k).length * pixelBytes; ++i) sum += *pixel++;
  }
  // Height() steps forward must end exactly at the table's end, and as many steps back from there
  // must return to the first row.
  Require(row.Entry() == image->RowTableEnd());
  const uint8_t* end = image->RowTableEnd();
  for (int y = 0; y < image->Height(); ++y) end = TRleRow::EndingAt(end).Entry();
  Require(end == image->FirstRow().Entry());
  // The volatile store keeps the sum in use, so the pixel reads above can't be optimized away.
  volatile unsigned keep = sum;
  (void)keep;
}

void HitEverywhere(const TRleSprite* sprite, int width, int height) {
  // The step limits each axis to 65 probes: a width of 63 steps by 1 from -1 to 63, a width of 127
  // by 2. Starting at -1 puts points outside the sprite to the test too.
  int stepX = width / 64 + 1, stepY = height / 64 + 1;
  for (int y = -1; y <= height; y += stepY)
    for (int x = -1; x <= width; x += stepX) RleSpriteHitTest(sprite, x, y);
}

// A stream written from the record reads back as the same bytes.
void WriteAndReadBack(const TRleSprite* sprite) {
  char* text = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&text, &length);
  if (!out) return;
  Require(WriteRleSprite(out, sprite));
  // The text and length of a memory stream are settled only once it is flushed or closed, so this
  // must come before fmemopen. The buffer is then ours to free.
  std::fclose(out);
  FILE* in = fmemopen(text, length, "rb");
  if (in) {
    TRleSpritePtr again(ReadRleSprite(in));
    std::fclose(in);
    Require(again != nullptr);
    int size = UnrelocateRleSprite(sprite);
    Require(UnrelocateRleSprite(again.get()) == size);
    // Groups are compared by size alone, single sprites byte for byte.
    if (!sprite->IsGroup()) Require(std::memcmp(again->Bytes(), sprite->Bytes(), size) == 0);
  }
  std::free(text);
}

void Exercise(TRleSprite* sprite, size_t block, int pixelBytes) {
  // A single sprite may not claim more bytes than its block holds; a group is exempt from this
  // check.
  Require(static_cast<size_t>(UnrelocateRleSprite(sprite)) <= block || sprite->IsGroup());
  if (sprite->IsGroup()) {
    for (int i = 0; i < sprite->MemberCount(); ++i) {
      WalkImage(sprite->Member(i), 2);
      // The hit test goes through the group, while each member in turn sets the range of points.
      HitEverywhere(sprite, sprite->Member(i)->Width(), sprite->Member(i)->Height());
    }
    TRleSpritePtr flat(FlattenRleGroup(sprite));
    // Flattening may give nothing. If it gives a sprite, relocating that with its own size must
    // report as many members as the group had.
    if (flat)
      Require(RelocateRleSprite(flat.get(), UnrelocateRleSprite(flat.get())) ==
            sprite->MemberCount());
    WriteAndReadBack(sprite);
    return;
  }
  WalkImage(sprite, pixelBytes);
  HitEverywhere(sprite, sprite->Width(), sprite->Height());
  // The buffer is exactly TotalBytes() long, so a copy that writes further leaves the allocation.
  std::vector<uint8_t> copy(static_cast<size_t>(sprite->TotalBytes()));
  CopyRleSprite(reinterpret_cast<TRleSprite*>(copy.data()), sprite);
  Require(std::memcmp(copy.data(), sprite->Bytes(), copy.size()) == 0);
  if (pixelBytes == 2) {
    WriteAndReadBack(sprite);
    // The conversion is handed the sprite itself, so it comes after all comparisons with its
    // bytes.
    ConvertRleSpriteTo555(sprite);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 1) return 0;
  // The first byte picks the way in: 0 is a block of two-byte pixels, 1 a block of four-byte
  // pixels, 2 a stream. A byte of 5 gives 2.
  int mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 2) {
    FILE* stream = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
    if (!stream) return 0;
    TRleSpritePtr sprite(ReadRleSprite(stream));
    std::fclose(stream);
    // A stream has no block to measure against, so the sprite's own size stands in and the size
    // check in Exercise holds by itself.
    if (sprite) Exercise(sprite.get(), static_cast<size_t>(UnrelocateRleSprite(sprite.get())), 2);
    return 0;
  }
  // An exact-size copy, so a read past the record's block is caught.
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  std::memcpy(block.get(), data, size);
  auto* sprite = reinterpret_cast<TRleSprite*>(block.get());
  // For an empty input the block has one byte, but the size passed on is still 0. A negative
  // result is a refusal and ends the input.
  int accepted = mode == 0 ? RelocateRleSprite(sprite, size) : RelocateRleSprite32(sprite, size);
  if (accepted >= 0) Exercise(sprite, size, mode == 0 ? 2 : 4);
  return 0;
}
