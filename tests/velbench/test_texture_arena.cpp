// The speed test's texture arena: zones shrinking, cooling, handing out blocks and replacing
// one at random, the arena placing zones and growing hot ones, and the tile upload over the
// software board (requests, uploads, addresses from the lowest texture address).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/raster/raster.h"
#include "tools/velbench/texture_upload.h"

namespace {

using velbench::CTextureArena;
using velbench::CTextureUpload;
using velbench::CTextureZone;

// Distinct owner keys.
const void* Owner(int i) {
  static char keys[256];
  return &keys[i];
}

// A zone of `count` blocks of `size` starting at `start`, owned by keys 1, 2, ...
CTextureZone ZoneOf(int size, int count, int start) {
  CTextureZone zone(size);
  zone.Place(start);
  for (int i = 1; i < count; ++i) zone.Grow(0);
  for (int i = 0; i < count; ++i) zone.owners[i] = Owner(i + 1);
  return zone;
}

TEST(TextureZone, ShrinkGivesWholeBlocksFromEitherEndOrEverything) {
  struct Case {
    int amount, fromLeft, given, start, stop;
    std::vector<int> owners;  // keys left
  };
  const Case cases[] = {
      {1, 1, 256, 1280, 2048, {2, 3, 4}},
      {256, 1, 256, 1280, 2048, {2, 3, 4}},
      {257, 1, 512, 1536, 2048, {3, 4}},
      {300, 0, 512, 1024, 1536, {1, 2}},
      {1024, 1, 1024, 2048, 2048, {}},
      {5000, 0, 1024, 1024, 1024, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    CTextureZone zone = ZoneOf(256, 4, 1024);
    EXPECT_EQ(zone.Shrink(c.amount, c.fromLeft), c.given);
    EXPECT_EQ(zone.start, c.start);
    EXPECT_EQ(zone.stop, c.stop);
    ASSERT_EQ(zone.BlockCount(), static_cast<int>(c.owners.size()));
    ASSERT_EQ(zone.used.size(), c.owners.size());
    for (size_t i = 0; i < c.owners.size(); ++i) EXPECT_EQ(zone.owners[i], Owner(c.owners[i]));
  }
  CTextureZone empty(512);
  EXPECT_EQ(empty.Shrink(100, 1), 0);
}

TEST(TextureZone, CoolingFollowsTheUsesPerBlock) {
  struct Case {
    int blocks;
    float uses, temperature, cooled;
  };
  for (const Case& c : {Case{2, 3, 1, 1.15f}, Case{4, 0, 0.5f, 0.35f}, Case{1, 159, 0, 47.7f},
                        Case{0, 0, 1, 0.7f}}) {
    CTextureZone zone = c.blocks ? ZoneOf(1024, c.blocks, 0) : CTextureZone(1024);
    zone.uses = c.uses;
    zone.temperature = c.temperature;
    zone.Cool();
    EXPECT_NEAR(zone.temperature, c.cooled, 1e-5) << c.blocks;
  }
}

TEST(TextureZone, AllocateFindsTheOwnerOrTakesAFreeBlockOrReplacesOne) {
  CTextureZone zone = ZoneOf(1024, 3, 2048);
  int fresh = 9;
  // The owner's block, used once however often it is asked for this frame.
  EXPECT_EQ(zone.Allocate(Owner(2), 1, fresh), 2048 + 1024);
  EXPECT_EQ(fresh, 0);
  EXPECT_EQ(zone.Allocate(Owner(2), 1, fresh), 2048 + 1024);
  EXPECT_FLOAT_EQ(zone.uses, 1.0f);
  // A new owner takes the first free block from the left, or from the right.
  EXPECT_EQ(zone.Allocate(Owner(10), 1, fresh), 2048);
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(zone.owners[0], Owner(10));
  zone.BeginFrame();
  EXPECT_EQ(zone.Allocate(Owner(11), 0, fresh), 2048 + 2048);
  EXPECT_EQ(zone.owners[2], Owner(11));
  EXPECT_EQ(zone.used, (std::vector<int>{0, 0, 1}));
  // Every block used: a random one is replaced and counts 2 uses.
  zone.Allocate(Owner(10), 1, fresh);
  zone.Allocate(Owner(2), 1, fresh);
  plat::SetRandomHook([] { return 7; });
  const float before = zone.uses;
  EXPECT_EQ(zone.Allocate(Owner(12), 1, fresh), 2048 + (7 % 3) * 1024);
  plat::SetRandomHook(nullptr);
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(zone.owners[7 % 3], Owner(12));
  EXPECT_FLOAT_EQ(zone.uses - before, 2.0f);
  // Nothing without blocks or without an owner, and fresh is left alone.
  CTextureZone none(1024);
  fresh = 5;
  EXPECT_EQ(none.Allocate(Owner(1), 1, fresh), 0);
  EXPECT_EQ(zone.Allocate(nullptr, 1, fresh), 0);
  EXPECT_EQ(fresh, 5);
}

constexpr int kTotal = (2 << 20) / velbench::kUnitBytes;

TEST(TextureArena, TheFirstTileZoneGoesAfterAnEmptyZoneAndGrowsWhileHot) {
  CTextureArena arena(kTotal);
  arena.BeginFrame();
  int fresh = 0;
  EXPECT_EQ(arena.Allocate(1024, Owner(1), fresh), 0);
  EXPECT_EQ(fresh, 1);
  const CTextureZone& tiles = arena.Zone(2);
  EXPECT_EQ(arena.Zone(1).BlockCount(), 0);
  EXPECT_EQ(tiles.start, arena.Zone(1).stop);
  EXPECT_EQ(tiles.BlockCount(), 1);
  // 79 more tiles replace the one block at random: it is hot and grows one block a frame.
  for (int i = 2; i <= 80; ++i) arena.Allocate(1024, Owner(i), fresh);
  arena.Balance();
  EXPECT_EQ(tiles.BlockCount(), 2);
  EXPECT_EQ(tiles.stop, 2048);
  EXPECT_GT(tiles.temperature, 47.0f);
}

TEST(TextureArena, TheOuterZonesArePlacedAtTheEndsOfMemory) {
  CTextureArena arena(kTotal);
  int fresh = 0;
  // Zone 1 at the bottom gives up its left block for zone 0's first.
  CTextureZone& one = arena.Zone(1);
  one.Place(0);
  one.Grow(0);
  EXPECT_EQ(arena.Allocate(200, Owner(1), fresh), 0);
  EXPECT_EQ(arena.Zone(0).stop, 256);
  EXPECT_EQ(one.start, 512);
  EXPECT_EQ(one.BlockCount(), 1);
  // Zone 5 at the top gives up its right end for zone 6's first block.
  CTextureZone& five = arena.Zone(5);
  five.Place(kTotal - 3 * 8192);
  five.Grow(0);
  five.Grow(0);
  EXPECT_EQ(arena.Allocate(16384, Owner(2), fresh), kTotal - 16384);
  EXPECT_EQ(five.stop, kTotal - 2 * 8192);
  EXPECT_EQ(five.BlockCount(), 1);
  // Larger than the last zone's blocks: offset 0 and nothing set.
  fresh = 0;
  EXPECT_EQ(arena.Allocate(16385, Owner(3), fresh), 0);
  EXPECT_EQ(fresh, 0);
}

TEST(TextureArena, AMiddleZoneTakesItsFirstBlockFromTheColderSide) {
  struct Case {
    const char* what;
    float leftMean, rightMean;
    int leftBlocks;                        // zone 2's, from 0
    int placedAt, leftStop, rightStart;    // zone 3's start, zone 2's stop, zone 4's start
  };
  const Case cases[] = {
      {"left colder", 0.1f, 0.5f, 4, 2048, 2048, 4096},
      {"right colder", 0.5f, 0.1f, 4, 4096, 4096, 8192},
      {"left short, right gives the rest", 0.1f, 0.5f, 1, 0, 0, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTextureArena arena(kTotal);
    CTextureZone& two = arena.Zone(2);
    two.Place(0);
    for (int i = 1; i < c.leftBlocks; ++i) two.Grow(0);
    CTextureZone& four = arena.Zone(4);
    four.Place(4096);
    four.Grow(0);
    arena.Zone(3).leftMean = c.leftMean;
    arena.Zone(3).rightMean = c.rightMean;
    int fresh = 0;
    EXPECT_EQ(arena.Allocate(2048, Owner(1), fresh), c.placedAt);
    EXPECT_EQ(two.stop, c.leftStop);
    EXPECT_EQ(four.start, c.rightStart);
  }
}

TEST(TextureArena, BalancingGrowsAHotZoneIntoItsColdNeighbourOrAFreeGap) {
  // Zone 3 is hot, zone 2 below it cold: zone 2 gives up its right end.
  CTextureArena arena(kTotal);
  CTextureZone& two = arena.Zone(2);
  two.Place(0);
  for (int i = 0; i < 3; ++i) two.Grow(0);
  CTextureZone& three = arena.Zone(3);
  three.Place(4096);
  three.uses = 10;
  arena.Balance();
  EXPECT_EQ(two.stop, 2048);
  EXPECT_EQ(three.start, 2048);
  EXPECT_EQ(three.BlockCount(), 3) << "and once more on its right, into free memory";
  EXPECT_TRUE(two.rightHotter);

  // A free gap as large as a block below it: the zone grows into it and nothing gives.
  CTextureArena gap(kTotal);
  gap.Zone(2).Place(0);
  gap.Zone(3).Place(8192);
  gap.Zone(3).uses = 10;
  gap.Balance();
  EXPECT_EQ(gap.Zone(2).BlockCount(), 1);
  EXPECT_EQ(gap.Zone(3).start, 6144);
  EXPECT_EQ(gap.Zone(3).stop, 12288);
}

TEST(TextureArena, TheReportListsZonesAndTheBlocksUsedThisFrame) {
  CTextureArena arena(kTotal);
  int fresh = 0;
  arena.Allocate(1024, Owner(1), fresh);
  std::FILE* out = std::tmpfile();
  arena.Report(out);
  std::rewind(out);
  std::string text;
  for (int ch; (ch = std::fgetc(out)) != EOF;) text += static_cast<char>(ch);
  std::fclose(out);
  char block[64];
  std::snprintf(block, sizeof block, "\tBlock 0 holds %p\n", Owner(1));
  EXPECT_NE(text.find("Arena 2:\n\tNumBlocks : 1\tStartMem : 0\tStopMem : 1024\n"
                      "\tTemperatures : own : 0.000000\tleft : 0.000000\tright : 0.000000\n" +
                      std::string(block) + "Arena 3:\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Arena 0:\n\tNumBlocks : 0"), 0u);
}

class TileUpload : public ::testing::Test {
 protected:
  static constexpr uint32_t kLowest = 0x40000;
  void SetUp() override {
    plat::raster::Reset();
    plat::raster::SetBoard({true, kLowest, 2u << 20});
    plat::raster::Init();
    tiles_.assign(80, std::vector<uint16_t>(64 * 64));
    for (size_t k = 0; k < tiles_.size(); ++k) tiles_[k][0] = static_cast<uint16_t>(k + 1);
  }
  void TearDown() override { plat::raster::Reset(); }
  std::vector<std::vector<uint16_t>> tiles_;
};

TEST_F(TileUpload, AddressesCountFromTheLowestAddressAndResidentTilesAreNotDownloaded) {
  CTextureUpload upload;
  EXPECT_EQ(upload.GetLowestAddress(), kLowest);
  EXPECT_EQ(upload.GetArena().Total(), (2 << 20) / 8);
  EXPECT_EQ(upload.UploadTileTexture(nullptr, 64), -1);
  EXPECT_EQ(upload.UploadTileTexture(tiles_[0].data(), 32), -1);
  EXPECT_EQ(upload.GetRequests(), 0);

  upload.BeginFrame();
  EXPECT_EQ(upload.UploadTileTexture(tiles_[0].data(), 64), kLowest);
  upload.EndFrame();
  upload.BeginFrame();
  // Drawn twice this frame: one use, one download.
  EXPECT_EQ(upload.UploadTileTexture(tiles_[0].data(), 64), kLowest);
  EXPECT_EQ(upload.UploadTileTexture(tiles_[0].data(), 64), kLowest);
  EXPECT_EQ(upload.UploadTileTexture(tiles_[1].data(), 64), kLowest + 1024 * 8);
  EXPECT_FLOAT_EQ(upload.GetArena().Zone(2).uses, 2.0f);
  EXPECT_EQ(upload.GetRequests(), 4);
  EXPECT_EQ(upload.GetUploads(), 2);
  EXPECT_EQ(plat::raster::GetCounters().downloads, 2);
  // The second tile's texels went where its address says.
  EXPECT_EQ(plat::raster::TextureMemory()[1024 * 8], 2);
}

TEST_F(TileUpload, EightyTilesSettleIntoEightyRequestsAndNoUploadsAFrame) {
  CTextureUpload upload;
  auto frame = [&] {
    const int requests = upload.GetRequests(), uploads = upload.GetUploads();
    upload.BeginFrame();
    for (const auto& tile : tiles_) upload.UploadTileTexture(tile.data(), 64);
    upload.EndFrame();
    return std::pair<int, int>(upload.GetRequests() - requests, upload.GetUploads() - uploads);
  };
  // The tile zone grows one block a frame.
  for (int f = 1; f <= 10; ++f) {
    frame();
    EXPECT_EQ(upload.GetArena().Zone(2).BlockCount(), f + 1);
  }
  for (int f = 0; f < 300; ++f) frame();
  EXPECT_EQ(frame(), std::make_pair(80, 0));
  EXPECT_GE(upload.GetArena().Zone(2).BlockCount(), 80);
}

}  // namespace
