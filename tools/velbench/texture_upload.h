// The board's texture memory managed by the speed test: seven zones of fixed block sizes side by
// side whose borders move by temperature (CTextureArena, CTextureZone), and the tile upload that
// keeps tiles resident and draws the tile renderer's slots through the board (CTextureUpload).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "render/tile_renderer.h"

class CSpriteEngine;

namespace velbench {

// Sizes and offsets are in units of 8 bytes (texture addresses are multiples of 8).
constexpr int kUnitBytes = 8;
constexpr int kZoneCount = 7;
// Zone i has blocks of 256 x 2^i units: 2 KB to 128 KB. A 64 x 64 RGB565 tile takes 1024.
constexpr int ZoneBlockSize(int zone) { return 256 << zone; }
// Texture memory smaller than one block of the last zone is not used.
constexpr uint32_t kSmallestTextureMemory = ZoneBlockSize(kZoneCount - 1) * kUnitBytes;

class CTextureZone {
 public:
  explicit CTextureZone(int blockSize) : blockSize(blockSize) {}

  // Clears the used flags and this frame's uses.
  void BeginFrame();
  // A block for the owner: the one it holds (fresh 0), else the first block not used this
  // frame, from the left end or the right (fresh 1), else a random one (counting 2 uses).
  // -> its offset; 0 without blocks or without an owner (fresh left alone).
  int Allocate(const void* owner, int fromLeft, int& fresh);
  // Gives up whole blocks covering the amount from one end (everything when it has less);
  // -> the units given.
  int Shrink(int amount, int fromLeft);
  // One free block more at one end.
  void Grow(int onLeft);
  // One free block at the offset.
  void Place(int offset);
  // End of a frame: the temperature follows this frame's uses per block.
  void Cool();

  int BlockCount() const { return static_cast<int>(owners.size()); }
  int Weight() const { return BlockCount() * blockSize; }

  float leftMean = 0.0f;   // weighted mean temperature of the zones to its left
  float rightMean = 0.0f;  // and to its right, from the last balancing
  int rightHotter = 1;     // leftMean < rightMean
  const int blockSize;
  int start = 0;  // offset of the first block
  int stop = 0;   // offset just behind the last block
  std::vector<int> used;  // per block: used this frame
  std::vector<const void*> owners;  // per block: the owner (a tile's pixels) or null
  float temperature = 0.0f;
  float uses = 0.0f;  // this frame's
};

class CTextureArena {
 public:
  // Memory of `total` units.
  explicit CTextureArena(int total);

  // A place of `size` units for the owner in the first zone whose blocks are large enough,
  // making room for the zone's first block when it has none; -> the offset. 0 (fresh left
  // alone) when even the last zone's blocks are smaller.
  int Allocate(int size, const void* owner, int& fresh);
  // End of a frame: every zone cools, then each in turn grows towards colder neighbours.
  void Balance();
  void BeginFrame();
  // Each zone's blocks, borders and temperatures, and the blocks used this frame.
  void Report(FILE* out = stdout) const;

  CTextureZone& Zone(int i) { return zones_[i]; }
  const CTextureZone& Zone(int i) const { return zones_[i]; }
  int Total() const { return total_; }

 private:
  // Zones from `from` stepping by `step` (+1 or -1) give up units from the end facing
  // `fromLeft` until the need is covered or the last zone was asked. -> the need left and
  // whether any zone gave something.
  int TakeFrom(int from, int step, int need, int fromLeft, bool* gave = nullptr);
  void MakeRoom(int i);
  void Means(int i);

  std::array<CTextureZone, kZoneCount> zones_;
  int total_;
};

// The lit, textured quads of a 64 x 64 tile at (x, y) on the screen: between each 2 x 2 of its
// light mesh's points (columns x rows, 32 pixels and 128 texture steps apart) two triangles,
// corners A B C and A C D. Vertex colours are 4 x the light levels (0-252); an unlit tile is
// shown as stored (255).
void DrawTileQuads(int x, int y, const TLightSample* samples, int columns, int rows, bool unlit);

class CTextureUpload : public CTileTextureManager {
 public:
  // Asks the board for its texture address range; memory must hold kSmallestTextureMemory.
  CTextureUpload();

  // The engine whose tiles are drawn: the view's bounds, its outline switch and dirty
  // rectangles. Nothing is drawn before it is set.
  void SetEngine(CSpriteEngine* engine) { engine_ = engine; }

  void BeginFrame();
  void EndFrame();
  // Makes the tile's 64 x 64 pixels resident (downloading them when they were not) and selects
  // them as the texture; -> the texture address, -1 for no pixels or another size.
  int64_t UploadTileTexture(const uint16_t* pixels, int size);
  // The slots of this frame as lit, textured quads: 2 x 2 quads of 32 x 32 a tile between its
  // light mesh's samples, two triangles each.
  void DrawTiles(const CTileRenderer& tiles) override;

  int GetRequests() const { return requests_; }
  int GetUploads() const { return uploads_; }
  uint32_t GetLowestAddress() const { return lowest_; }
  CTextureArena& GetArena() { return arena_; }

 private:
  uint32_t lowest_;
  CTextureArena arena_;
  CSpriteEngine* engine_ = nullptr;
  int requests_ = 0;
  int uploads_ = 0;
};

}  // namespace velbench
