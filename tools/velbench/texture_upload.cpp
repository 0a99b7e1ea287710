// The texture arena's zones, their balancing, the tile upload and the tiles drawn as lit,
// textured triangles.
#include "tools/velbench/texture_upload.h"

#include <algorithm>

#include "platform/random.h"
#include "platform/raster/raster.h"
#include "render/sprite_engine.h"

namespace velbench {

namespace {

// Divides the board's texture memory among zones of doubling block size and keeps tiles resident
// in it from frame to frame. A tile's pixel pointer is its key: the upload asks the arena for a
// block, downloads the pixels when that block is new to them and draws the tile before going on to
// the next. Allocations raise their zone's uses, which the balancing turns into temperatures that
// move the zone borders. A frame therefore runs as begin, draw, end: the begin step zeroes the
// uses that the end step reads.
constexpr float kCoolKeep = 0.7f;
constexpr float kCoolUses = 0.3f;
constexpr float kGrowMargin = 0.05f;
constexpr float kReplacementUses = 2.0f;

// The light mesh's points are 32 pixels and 128 texture steps apart.
constexpr int kQuadSide = 32;
constexpr int kQuadTexture = 128;

}  // namespace

// The owners stay, so a tile from an earlier frame still finds its pixels in its block and needs
// no new download.
void CTextureZone::BeginFrame() {
  std::fill(used.begin(), used.end(), 0);
  uses = 0.0f;
}

int CTextureZone::Allocate(const void* owner, int fromLeft, int& fresh) {
  const int count = BlockCount();
  if (count == 0 || !owner) return 0;
  auto use = [&](int i, float added, int isFresh) {
    used[i] = 1;
    uses += added;
    owners[i] = owner;
    fresh = isFresh;
    return start + i * blockSize;
  };
  for (int i = 0; i < count; ++i)
    if (owners[i] == owner) {
      if (used[i]) {  // drawn twice this frame: one use
        fresh = 0;
        return start + i * blockSize;
      }
      return use(i, 1.0f, 0);
    }
  // New tiles go to the end that a hotter neighbour will not take.
  if (fromLeft) {
    // An unused block may still carry an owner from an earlier frame; taking it evicts that tile.
    for (int i = 0; i < count; ++i)
      if (!used[i]) return use(i, 1.0f, 1);
  } else {
    for (int i = count - 1; i >= 0; --i)
      if (!used[i]) return use(i, 1.0f, 1);
  }
  // Every block is in use this frame, so one is overwritten. Counting 2 uses pushes a crowded zone
  // to grow: 4 blocks with 4 tiles and 2 replacements have 8 uses, or 2 per block.
  return use(plat::Random() % count, kReplacementUses, 1);
}

int CTextureZone::Shrink(int amount, int fromLeft) {
  const int count = BlockCount();
  if (amount < count * blockSize) {
    // Rounds up to whole blocks: 300 units from blocks of 256 give 299 / 256 + 1 = 2 blocks. The
    // amount must be positive, as 0 would still cost a block.
    const int blocks = (amount - 1) / blockSize + 1;
    if (fromLeft) {
      start += blocks * blockSize;
      used.erase(used.begin(), used.begin() + blocks);
      owners.erase(owners.begin(), owners.begin() + blocks);
    } else {
      stop -= blocks * blockSize;
      used.resize(static_cast<size_t>(count - blocks));
      owners.resize(static_cast<size_t>(count - blocks));
    }
    return blocks * blockSize;
  }
  // The emptied zone keeps a position, with both borders at the end away from the taker, because
  // neighbours still measure against them.
  const int given = count * blockSize;
  used.clear();
  owners.clear();
  if (fromLeft)
    start = stop;
  else
    stop = start;
  return given;
}

// The caller has to free the memory beyond the border first. Border, flags and owners change
// together, so that index i stays the block at start + i * blockSize.
void CTextureZone::Grow(int onLeft) {
  if (onLeft) {
    start -= blockSize;
    used.insert(used.begin(), 0);
    owners.insert(owners.begin(), nullptr);
  } else {
    stop += blockSize;
    used.push_back(0);
    owners.push_back(nullptr);
  }
}

void CTextureZone::Place(int offset) {
  used.assign(1, 0);
  owners.assign(1, nullptr);
  start = offset;
  stop = offset + blockSize;
}

// A running average: 4 uses on 4 blocks take a cold zone to 0.3, and the same load in the next
// frame to 0.3 + 0.7 * 0.3 = 0.51. A zone without blocks must not reach the division.
void CTextureZone::Cool() {
  if (BlockCount() > 0)
    temperature = kCoolUses * uses / static_cast<float>(BlockCount()) + kCoolKeep * temperature;
  else
    temperature *= kCoolKeep;
}

CTextureArena::CTextureArena(int total)
    : zones_{CTextureZone(ZoneBlockSize(0)), CTextureZone(ZoneBlockSize(1)),
             CTextureZone(ZoneBlockSize(2)), CTextureZone(ZoneBlockSize(3)),
             CTextureZone(ZoneBlockSize(4)), CTextureZone(ZoneBlockSize(5)),
             CTextureZone(ZoneBlockSize(6))},
      total_(total) {}

// Whole blocks are given, so the need returned can be negative: 768 asked of a zone with enough
// 512-unit blocks leaves -256. A start outside the zones returns the need unchanged.
int CTextureArena::TakeFrom(int from, int step, int need, int fromLeft, bool* gave) {
  for (int j = from; j >= 0 && j < kZoneCount && need > 0; j += step) {
    const int given = zones_[j].Shrink(need, fromLeft);
    if (given > 0 && gave) *gave = true;
    need -= given;
  }
  return need;
}

void CTextureArena::MakeRoom(int i) {
  CTextureZone& zone = zones_[i];
  if (i == 0) {
    const int overlap = zone.blockSize - zones_[1].start;
    if (overlap > 0) TakeFrom(1, 1, overlap, 1);
    zone.Place(0);
  } else if (i == kZoneCount - 1) {
    const int need = zone.blockSize + zones_[i - 1].stop - total_;
    if (need > 0) TakeFrom(i - 1, -1, need, 0);
    zone.Place(total_ - zone.blockSize);
  } else {
    // The colder side gives first. Before the first balancing both means are 0, so the right side
    // is asked.
    if (zone.leftMean >= zone.rightMean) {
      // A need the right side cannot cover is dropped.
      TakeFrom(i + 1, 1, zone.blockSize, 1);
    } else {
      const int need = TakeFrom(i - 1, -1, zone.blockSize, 0);
      if (need > 0) TakeFrom(i + 1, 1, need, 1);
    }
    // The stop is read after the taking, which may have moved it.
    zone.Place(zones_[i - 1].stop);
  }
}

int CTextureArena::Allocate(int size, const void* owner, int& fresh) {
  if (zones_[kZoneCount - 1].blockSize < size) return 0;
  // The size test above guarantees that the search ends. A tile of 1024 units passes 256 and 512
  // and lands in zone 2.
  int i = 0;
  while (zones_[i].blockSize < size) ++i;
  if (zones_[i].BlockCount() == 0) MakeRoom(i);
  return zones_[i].Allocate(owner, zones_[i].rightHotter, fresh);
}

void CTextureArena::BeginFrame() {
  for (CTextureZone& zone : zones_) zone.BeginFrame();
}

void CTextureArena::Means(int i) {
  double weights[2] = {0, 0}, heat[2] = {0, 0};
  for (int j = 0; j < kZoneCount; ++j) {
    if (j == i) continue;
    const int side = j < i ? 0 : 1;
    weights[side] += zones_[j].Weight();
    heat[side] += static_cast<double>(zones_[j].Weight()) * zones_[j].temperature;
  }
  CTextureZone& zone = zones_[i];
  zone.leftMean = weights[0] > 0 ? static_cast<float>(heat[0] / weights[0]) : 0.0f;
  zone.rightMean = weights[1] > 0 ? static_cast<float>(heat[1] / weights[1]) : 0.0f;
  zone.rightHotter = zone.leftMean < zone.rightMean ? 1 : 0;
}

void CTextureArena::Balance() {
  // All zones cool before the first comparison, so the means are made of this frame's
  // temperatures.
  for (CTextureZone& zone : zones_) zone.Cool();
  for (int i = 0; i < kZoneCount; ++i) {
    Means(i);
    CTextureZone& zone = zones_[i];
    // A hot zone grows into its colder neighbours, first on the left, then on the right; a
    // free gap beside it counts towards the block it needs.
    if (zone.start > zone.blockSize && zone.temperature > zone.leftMean + kGrowMargin) {
      int need = zone.blockSize;
      if (i > 0 && zone.start - zones_[i - 1].stop > 0) need -= zone.start - zones_[i - 1].stop;
      // This stays false when the gap already suffices or when all zones on that side are empty,
      // and the zone may grow in both cases. If zones gave but fell short, it keeps its size.
      bool gave = false;
      if (need > 0) need = TakeFrom(i - 1, -1, need, 0, &gave);
      if (!gave || need <= 0) zone.Grow(1);
    }
    // The margin keeps zones of nearly equal temperature from trading blocks back and forth.
    if (zone.stop < total_ - zone.blockSize && zone.temperature > zone.rightMean + kGrowMargin) {
      int need = zone.blockSize;
      if (i < kZoneCount - 1 && zones_[i + 1].start - zone.stop > 0)
        need -= zones_[i + 1].start - zone.stop;
      bool gave = false;
      if (need > 0) need = TakeFrom(i + 1, 1, need, 1, &gave);
      if (!gave || need <= 0) zone.Grow(0);
    }
  }
}

void CTextureArena::Report(FILE* out) const {
  for (int i = 0; i < kZoneCount; ++i) {
    const CTextureZone& zone = zones_[i];
    std::fprintf(out, "Arena %d:\n", i);
    std::fprintf(out, "\tNumBlocks : %d\tStartMem : %d\tStopMem : %d\n", zone.BlockCount(),
                 zone.start, zone.stop);
    std::fprintf(out, "\tTemperatures : own : %f\tleft : %f\tright : %f\n", zone.temperature,
                 zone.leftMean, zone.rightMean);
    for (int b = 0; b < zone.BlockCount(); ++b)
      if (zone.used[b]) std::fprintf(out, "\tBlock %d holds %p\n", b, zone.owners[b]);
  }
}

void DrawTileQuads(int x, int y, const TLightSample* samples, int columns, int rows, bool unlit) {
  auto vertex = [&](int row, int column) {
    const TLightSample& p = samples[row * columns + column];
    plat::raster::Vertex v;
    v.x = static_cast<float>(x + kQuadSide * column);
    v.y = static_cast<float>(y + kQuadSide * row);
    v.r = unlit ? 255.0f : 4.0f * p.red;
    v.g = unlit ? 255.0f : 4.0f * p.green;
    v.b = unlit ? 255.0f : 4.0f * p.blue;
    v.tmu[0].sow = static_cast<float>(kQuadTexture * column);
    v.tmu[0].tow = static_cast<float>(kQuadTexture * row);
    return v;
  };
  // A mesh of 3 x 3 points gives 2 x 2 quads, or 8 triangles; one with fewer than two rows or
  // columns draws nothing.
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      const plat::raster::Vertex a = vertex(r, c), b = vertex(r, c + 1), cc = vertex(r + 1, c + 1),
                                 d = vertex(r + 1, c);
      plat::raster::DrawTriangle(a, b, cc);
      plat::raster::DrawTriangle(a, cc, d);
    }
}

// lowest_ has to stay declared before arena_, because members are initialised in that order and
// the arena's size is computed from it.
CTextureUpload::CTextureUpload()
    : lowest_(plat::raster::TextureMinAddress(0)),
      arena_(static_cast<int>((plat::raster::TextureMaxAddress(0) - lowest_) / kUnitBytes)) {}

void CTextureUpload::BeginFrame() { arena_.BeginFrame(); }

// Blocks given up here lose their owners, so those tiles are downloaded again at their next use.
void CTextureUpload::EndFrame() { arena_.Balance(); }

int64_t CTextureUpload::UploadTileTexture(const uint16_t* pixels, int size) {
  // Only 64 x 64 tiles are uploaded.
  if (!pixels || size != plat::raster::kTextureSide) return -1;
  ++requests_;
  int fresh = 0;
  // 64 * 64 * 2 / 8 = 1024 units. The pointer is the owner, so new pixels at the same address are
  // not downloaded while the block is held.
  const int offset = arena_.Allocate(size * size * 2 / kUnitBytes, pixels, fresh);
  if (fresh) ++uploads_;
  plat::raster::TextureInfo info;
  info.data = pixels;
  const uint32_t address = static_cast<uint32_t>(offset) * kUnitBytes + lowest_;
  if (fresh) plat::raster::DownloadMipMap(0, address, plat::raster::kMipMapBoth, info);
  plat::raster::TextureSource(0, address, plat::raster::kMipMapBoth, info);
  return address;
}

void CTextureUpload::DrawTiles(const CTileRenderer& tiles) {
  if (!engine_) return;
  const int right = engine_->GetWidth(), bottom = engine_->GetHeight();
  const int x0 = -tiles.GetSubCellX(), y0 = -tiles.GetSubCellY();
  // Each tile of the view, row by row; the spare slot at a row's end is left out.
  auto forEachTile = [&](auto&& action) {
    for (int r = 0, y = y0; y < bottom && r < tiles.GetRows(); ++r, y += kTileSide)
      for (int c = 0, x = x0; x < right && c < tiles.GetColumns(); ++c, x += kTileSide) {
        const TTileSlot& slot = tiles.GetSlot(c, r);
        if (slot.redraw) action(slot, x, y);
      }
  };
  forEachTile([&](const TTileSlot& slot, int x, int y) {
    // Drawing follows each upload at once, because a full zone may hand this block to a later tile
    // of the same frame. A slot without a picture is skipped before its mesh is touched.
    if (UploadTileTexture(slot.picture, kTileSide) < 0) return;
    const CLightMesh& mesh = *slot.mesh;
    DrawTileQuads(x, y, mesh.GetSamples(), mesh.GetColumns(), mesh.GetRows(), slot.unlit != 0);
  });
  // With the outline switch on, the tiles set this frame become dirty rectangles.
  if (engine_->GetOutlineSwitch())
    forEachTile([&](const TTileSlot&, int x, int y) {
      engine_->AddDirtyRect(x, y, x + kTileSide, y + kTileSide);
    });
}

}  // namespace velbench
