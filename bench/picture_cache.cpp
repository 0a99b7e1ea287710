// Locking and releasing 1,000 pictures of a picture list through its block cache: cold (every
// picture read from the list files and checked), cold in one batch (read in one sweep), and
// warm (every picture still cached), against reading the list's data file whole.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/image_manager.h"
#include "platform/files.h"
#include "platform/random.h"
#include "render/rle_sprite.h"

namespace {

constexpr int kPictures = 1000;

// A picture list of 1,000 sprites of 24 to 87 pixels a side, each a disc on transparency.
const std::string& ListFolder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "ryn-bench-picture-cache").string();
    plat::MakeFolder(path);
    std::string data = path + "/Packedb.0", index = path + "/Packedi.0";
    plat::WriteWholeFile(data, "", 0);
    plat::WriteWholeFile(index, "", 0);
    TIndexedFile list(data.c_str(), index.c_str(), kPictureRecordBytes, 0, 1);
    list.Open("rb+");
    plat::SeedRandom(1);
    for (int i = 0; i < kPictures; ++i) {
      int side = 24 + plat::Random() % 64;
      std::vector<uint16_t> pixels(static_cast<size_t>(side) * side, 0);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          int dx = 2 * x - side, dy = 2 * y - side;
          if (dx * dx + dy * dy < side * side) pixels[y * side + x] = static_cast<uint16_t>(1 + x * 31 + y);
        }
      TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), side, side));
      CImageManager::AppendPicture(list, sprite.get());
    }
    list.Close();
    return path;
  }();
  return folder;
}

std::unique_ptr<CImageManager> OpenList() {
  std::string base = ListFolder();
  return std::make_unique<CImageManager>((base + "/Packedb").c_str(), (base + "/Packedi").c_str(), 1, 0);
}

void LockAll(CImageManager& images, benchmark::State& state) {
  for (int id = 0; id < kPictures; ++id) {
    int slot = images.LockPicture(0, id);
    benchmark::DoNotOptimize(images.GetPicture(0, slot)->image);
    images.UnlockPicture(0, slot, 0);
  }
  state.SetItemsProcessed(state.items_processed() + kPictures);
}

void BM_ColdOneByOne(benchmark::State& state) {
  auto images = OpenList();
  for (auto _ : state) {
    images->GetCache(0)->FreeAll();
    LockAll(*images, state);
  }
}
BENCHMARK(BM_ColdOneByOne);

void BM_ColdInOneBatch(benchmark::State& state) {
  auto images = OpenList();
  std::vector<uint16_t> slots(kPictures);
  for (auto _ : state) {
    TBlockCache* cache = images->GetCache(0);
    cache->FreeAll();
    cache->BeginBatch(kPictures, nullptr);
    for (int id = 0; id < kPictures; ++id) cache->QueueAllocBlock(&slots[id], id);
    images->RunBatch(0);
    for (int id = 0; id < kPictures; ++id) cache->DeAllocBlock(slots[id], 0);
    state.SetItemsProcessed(state.items_processed() + kPictures);
  }
}
BENCHMARK(BM_ColdInOneBatch);

void BM_Warm(benchmark::State& state) {
  auto images = OpenList();
  LockAll(*images, state);
  for (auto _ : state) LockAll(*images, state);
}
BENCHMARK(BM_Warm);

// Reference: the bytes of the whole data file, read in one go.
void BM_ReadDataFileWhole(benchmark::State& state) {
  std::string data = ListFolder() + "/Packedb.0";
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    plat::ReadWholeFile(data, bytes);
    benchmark::DoNotOptimize(bytes.data());
    state.SetItemsProcessed(state.items_processed() + kPictures);
  }
}
BENCHMARK(BM_ReadDataFileWhole);

}  // namespace
