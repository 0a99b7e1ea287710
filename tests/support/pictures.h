// Test helpers for picture and animation lists: small sprites and list pairs written through
// the stored forms (and, through fatal_end.h, catching the fatal box).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/image_manager.h"
#include "render/rle_sprite.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"

namespace testsupport {

// A width x height sprite with a transparent corner and pixels derived from `seed`.
inline TRleSpritePtr MakeSprite(int width, int height, int seed) {
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = (x == 0 && y == 0) ? 0 : static_cast<uint16_t>(seed * 97 + y * 13 + x + 1);
  return TRleSpritePtr(EncodeRleSprite(pixels.data(), width, height));
}

inline std::vector<uint8_t> SpriteBytes(const TRleSprite* sprite) {
  return std::vector<uint8_t>(sprite->Bytes(), sprite->Bytes() + sprite->TotalBytes());
}

// The pixels of a 16-bit image, width x height, 0 where no run covers.
inline std::vector<uint16_t> DecodeSprite(const TRleSprite* sprite) {
  std::vector<uint16_t> pixels(static_cast<size_t>(sprite->Width()) * sprite->Height(), 0);
  TRleRow row = sprite->FirstRow();
  for (int y = 0; y < sprite->Height(); ++y, row = row.Next()) {
    const uint8_t* source = reinterpret_cast<const uint8_t*>(sprite->RowPixels16(row));
    for (int k = 0; k < row.RunCount(); ++k) {
      TRleRun run = row.Run(k);
      for (int i = 0; i < run.length; ++i, source += 2)
        pixels[static_cast<size_t>(y) * sprite->Width() + run.x + i] = static_cast<uint16_t>(RleLoad16(source));
    }
  }
  return pixels;
}

// Creates an empty pair "<data>.<n>" / "<index>.<n>" and opens it for writing.
inline std::unique_ptr<TIndexedFile> NewPair(const std::string& data, const std::string& index,
                                             int n, int recordSize, int offsetField) {
  std::string dataName = data + "." + std::to_string(n);
  std::string indexName = index + "." + std::to_string(n);
  EXPECT_TRUE(Put(dataName, ""));
  EXPECT_TRUE(Put(indexName, ""));
  auto file = std::make_unique<TIndexedFile>(dataName.c_str(), indexName.c_str(), recordSize,
                                             offsetField, 1);
  EXPECT_EQ(file->Open("rb+"), 0);
  return file;
}

}  // namespace testsupport
