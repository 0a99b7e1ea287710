// The object model's hot paths: MoveCube over pools of 1,000 and 10,000 placed cubes (a
// linear scan of the pool per move) against a plain scan of the same pool's flags; deleting
// the first of 2,000 live objects (every later one renumbered) against moving the same bytes;
// and one Update tick over 2,000 animating, falling objects against touching each object once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "core/indexed_file.h"
#include "platform/files.h"
#include "render/rle_sprite.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"

namespace {

constexpr int kObjects = 2000;

// A folder with picture list 0 (4 pictures), animation list 1 (one 4-frame animation of
// them), cube list 0 (one box per picture) and one object type per picture, the first three
// animated; made once, then current.
void MakeWorld() {
  static const bool made = [] {
    std::string folder =
        (std::filesystem::temp_directory_path() / "ryn-bench-world-objects").string();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    plat::MakeFolder(folder);
    plat::SetCurrentFolder(folder);
    auto pair = [](const char* data, const char* index, int n, int recordSize, int offsetField) {
      std::string d = std::string(data) + "." + std::to_string(n),
                  i = std::string(index) + "." + std::to_string(n);
      plat::WriteWholeFile(d, "", 0);
      plat::WriteWholeFile(i, "", 0);
      auto file = std::make_unique<TIndexedFile>(d.c_str(), i.c_str(), recordSize, offsetField, 1);
      file->Open("rb+");
      return file;
    };
    auto pictures = pair("Packedb", "Packedi", 0, kPictureRecordBytes, 0);
    std::vector<uint16_t> pixels(16, 0x1234);
    TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 4, 4));
    for (int i = 0; i < 4; ++i) CImageManager::AppendPicture(*pictures, sprite.get());
    pictures->Close();
    pair("Packedb", "Packedi", 1, kPictureRecordBytes, 0)->Close();
    pair("aPackedb", "aPackedi", 0, kAnimationRecordBytes, kAnimationOffsetField)->Close();
    auto animations = pair("aPackedb", "aPackedi", 1, kAnimationRecordBytes, kAnimationOffsetField);
    std::vector<TAnimationFrame> frames;
    for (int i = 0; i < 4; ++i) frames.emplace_back(i, 4, 4, i, i, 0, 0);
    CAnimationManager::AppendAnimation(*animations, 0, frames);
    animations->Close();
    std::vector<uint8_t> cubes(4 * kCubeTemplateBytes);
    for (int i = 0; i < 4; ++i)
      EncodeCube(TCube{-8, 4, 0, 16, 20, 16, 1, 0, 0}, cubes.data() + i * kCubeTemplateBytes);
    plat::WriteWholeFile("collide.0", cubes.data(), cubes.size());
    std::vector<uint8_t> types(4 * kObjectTypeBytes);
    for (int i = 0; i < 4; ++i) {
      TObjectType type = MakeDefaultObjectType(i);
      type.animation = i < 3 ? 0 : kNoAnimation;
      EncodeObjectType(type, types.data() + i * kObjectTypeBytes);
    }
    plat::WriteWholeFile("objtypes.000", types.data(), types.size());
    return true;
  }();
  (void)made;
}

struct TWorld {
  TWorld() {
    MakeWorld();
    images = std::make_unique<CImageManager>("Packedb", "Packedi", 2, 0);
    animations = std::make_unique<CAnimationManager>("aPackedb", "aPackedi", images.get(), 2, 0);
    cubes = std::make_unique<CCubeManager>("collide", 2, images.get(), 0, 0);
    objects = std::make_unique<CObjectManager>("objtypes.000", images.get(), cubes.get(),
                                               animations.get());
  }
  // n live objects spread over the window, each with its cube placed; every fourth one falls.
  void Populate(int n) {
    for (int i = 0; i < n; ++i) {
      TObject* object = objects->NewObject(i % 4);
      object->x = (i % 64) * 64;
      object->y = (i / 64) * 64;
      object->z = object->targetZ = static_cast<int16_t>(i % 4 == 3 ? 200 : 0);
      if (i % 4 == 3) object->targetZ = 0;
      object->fallSpeed = 1;
      object->fallAcceleration = 1;
      if (i % 4 < 3) objects->LockAnimation(object, 0);
      objects->PlaceCube(object);
    }
  }
  std::unique_ptr<CImageManager> images;
  std::unique_ptr<CAnimationManager> animations;
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CObjectManager> objects;
};

// A pool of n placed cubes on a grid, none touching.
std::unique_ptr<CCubeManager> PlacedPool(int n) {
  MakeWorld();
  auto cubes = std::make_unique<CCubeManager>("collide", 1, nullptr, 0, 0);
  for (int i = 0; i < n; ++i) {
    const int cube = cubes->NewCube(0, 0);
    cubes->GetCube(cube)->cube.flags = kCubeUsed;
    cubes->MoveCube(cube, (i % 200) * 64, (i / 200) * 64, 0);
  }
  return cubes;
}

void BM_MoveCube(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto cubes = PlacedPool(n);
  int step = 0;
  for (auto _ : state) {
    // Moves the last cube about in free space: every move scans the whole pool.
    benchmark::DoNotOptimize(cubes->MoveCube(n - 1, 200 * 64 + (step & 15), 40, 0));
    ++step;
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Baseline: reading the in-use flags of every cube of the same pool once.
void BM_ReferencePoolScan(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto cubes = PlacedPool(n);
  for (auto _ : state) {
    int used = 0;
    for (int i = 0; i < cubes->GetPoolSize(); ++i)
      used += cubes->GetCube(i)->cube.flags & kCubeUsed;
    benchmark::DoNotOptimize(used);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DeleteFirstObject(benchmark::State& state) {
  TWorld world;
  world.Populate(kObjects);
  for (auto _ : state) {
    world.objects->DeleteObject(world.objects->GetObject(0));
    state.PauseTiming();
    TObject* object = world.objects->NewObject(3);
    world.objects->PlaceCube(object);
    state.ResumeTiming();
  }
}

// Baseline: moving the bytes of 1,999 live objects down by one.
void BM_ReferenceMoveObjects(benchmark::State& state) {
  std::vector<TObject> objects(kObjects);
  for (auto _ : state) {
    std::memmove(objects.data(), objects.data() + 1, (kObjects - 1) * sizeof(TObject));
    benchmark::DoNotOptimize(objects.data());
  }
}

void BM_UpdateTick(benchmark::State& state) {
  TWorld world;
  world.Populate(kObjects);
  for (auto _ : state) world.objects->Update();
  state.SetItemsProcessed(state.iterations() * kObjects);
}

// Baseline: one read and one write of every live object.
void BM_ReferenceTouchObjects(benchmark::State& state) {
  TWorld world;
  world.Populate(kObjects);
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      TObject* object = world.objects->GetObject(i);
      object->previousX = object->drawnX;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

}  // namespace

BENCHMARK(BM_MoveCube)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ReferencePoolScan)->Arg(1000)->Arg(10000);
BENCHMARK(BM_DeleteFirstObject);
BENCHMARK(BM_ReferenceMoveObjects);
BENCHMARK(BM_UpdateTick);
BENCHMARK(BM_ReferenceTouchObjects);
