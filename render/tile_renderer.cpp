// The tile renderer: slots of lit tile pictures that rotate with the view, their lighting through
// a light mesh per cell, and the copy of the floor into the frame.
#include "render/tile_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/debug_log.h"
#include "platform/random.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/light_blend.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/rle_blit.h"
#include "render/rle_sprite.h"
#include "render/sprite_cache.h"

namespace {

constexpr int kBlock = 32;
constexpr int kLattice = 3;  // lattice points a side of a 64 x 64 cell
constexpr uint16_t kLightMarkColour = 65280;
// The columns of a block row, for lighting it in one go.
constexpr uint8_t kBlockColumns[kBlock] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                           22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// A block's 32 rows lit in one go (see LightCellRows565).
bool LightBlockRows(TTileSlot& slot, int bx, int by, const TLightSample* const corners[4],
                    bool mist) {
  TCellRow rows[kBlock];
  for (int j = 0; j < kBlock; ++j) {
    const int at = (by * kBlock + j) * kTileSide + bx * kBlock;
    rows[j] = {slot.output + at, slot.picture + at, kBlockColumns, kBlock};
  }
  return (gLightBlendTable.is565 ? LightCellRows565 : LightCellRows555)(rows, kBlock, corners,
                                                                        mist);
}

int FloorTo64(int v) { return v >= 0 ? v & ~63 : -((-v + 63) & ~63); }

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

int BlockNeutralMask(const TLightSample* const corners[4]) {
  const int neutral = gLightBlendTable.neutralLevel;
  int mask = 7;
  for (int k = 0; k < 4; ++k) {
    if (corners[k]->blue != neutral) mask &= ~1;
    if (corners[k]->green != neutral) mask &= ~2;
    if (corners[k]->red != neutral) mask &= ~4;
  }
  return mask;
}

void LightBlockRun(uint16_t* dst, const uint16_t* src, int count, int offset, int mask,
                   const TLightSample& left, const TLightSample& right) {
  LightSpanFn span = gLightBlendTable.spans[mask & 7];
  if (!span) {
    std::memcpy(dst, src, static_cast<size_t>(count) * 2);
    return;
  }
  span(dst, src, &left, &right, count, offset);
}

CTileRenderer::CTileRenderer(int width, int height, CLightManager* lights, CLightGrid* grid,
                             CFogMap* fog, const TTileOption* option)
    : lights_(lights),
      grid_(grid),
      fog_(fog),
      textureManager_(option ? option->textureManager : nullptr),
      width_(width),
      height_(height),
      columns_((width - 1) / kTileSide + 2),
      rows_((height - 1) / kTileSide + 2),
      rightMargin_(columns_ * kTileSide - width - kTileSide),
      bottomMargin_(rows_ * kTileSide - height - kTileSide) {
  slots_.reserve(static_cast<size_t>(columns_ * rows_));
  for (int i = 0; i < columns_ * rows_; ++i) {
    slots_.push_back(std::make_unique<TTileSlot>());
    slots_.back()->mesh = std::make_unique<CLightMesh>(kTileSide, kTileSide, lights, grid, fog);
    table_.push_back(slots_.back().get());
  }
}

CTileRenderer::~CTileRenderer() = default;

void CTileRenderer::RotateRows(int steps) {
  // Down: every row of slots moves one row up, the top row to the bottom.
  const int n = rows_;
  const int s = ((steps % n) + n) % n;
  std::rotate(table_.begin(), table_.begin() + s * columns_, table_.end());
}

void CTileRenderer::RotateColumns(int steps) {
  // Right: every row's slots move one place left, the first slot to the end.
  const int n = columns_;
  const int s = ((steps % n) + n) % n;
  for (int r = 0; r < rows_; ++r) {
    auto row = table_.begin() + r * columns_;
    std::rotate(row, row + s, row + columns_);
  }
}

void CTileRenderer::Scroll(int viewX, int viewY) {
  const int newOriginX = FloorTo64(viewX), newOriginY = FloorTo64(viewY);
  if (!scrolledOnce_ || std::abs(viewX - viewX_) > width_ / 2 ||
      std::abs(viewY - viewY_) > height_ / 2) {
    changedAll_ = 1;
  } else {
    if (newOriginY != originY_) RotateRows((newOriginY - originY_) / kTileSide);
    if (newOriginX != originX_) RotateColumns((newOriginX - originX_) / kTileSide);
  }
  scrolledOnce_ = 1;
  viewX_ = viewX;
  viewY_ = viewY;
  originX_ = newOriginX;
  originY_ = newOriginY;
  scanX_ = originX_ - viewX_;
  scanY_ = originY_ - viewY_;
  scanColumn_ = scanRow_ = 0;
  scanEnded_ = 0;
  skipLastColumn_ = GetSubCellX() <= rightMargin_ ? 1 : 0;
  skipLastRow_ = GetSubCellY() <= bottomMargin_ ? 1 : 0;
  runX1_ = runY_ = runX2_ = -1;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      TTileSlot& slot = GetSlot(c, r);
      slot.redraw = 0;
      slot.changedByLight = 0;
      slot.x = scanX_ + c * kTileSide;
      slot.y = scanY_ + r * kTileSide;
    }
}

void CTileRenderer::FlushDirtyRun() {
  if (runX1_ < 0) return;
  // Runs that reach the view's edges are left to the sprites' rectangles.
  const bool touchesEdge =
      runX1_ <= 0 || runX2_ >= width_ || runY_ <= 0 || runY_ + kTileSide >= height_;
  if (!touchesEdge && dirtyRects_)
    dirtyRects_->AddRect(TRect{runX1_, runY_, runX2_, runY_ + kTileSide});
  runX1_ = runY_ = runX2_ = -1;
}

void CTileRenderer::SetTile(const uint16_t* tile, const TRleSprite* overlay, int a, int b, int c,
                            int unlit) {
  if (scanEnded_) return;
  TTileSlot& slot = GetSlot(scanColumn_, scanRow_);
  const int x = scanX_, y = scanY_;
  // 1. A wholly fogged cell and a cell without a tile have no pictures and are not lit.
  const int fogged = fog_ && fog_->IsFogged(x, y, x + kTileSide, y + kTileSide) ? 1 : 0;
  if (fogged) tile = nullptr;
  if (!tile) overlay = nullptr;
  const int drawnUnlit = tile ? (unlit ? 1 : 0) : 1;
  // 2. Lit cells make runs of dirty rectangles; an overlay also goes to the sprite cache.
  if (tile && !drawnUnlit) {
    if (runX1_ >= 0 && runY_ == y && runX2_ == x) {
      runX2_ = x + kTileSide;
    } else {
      FlushDirtyRun();
      runX1_ = x;
      runY_ = y;
      runX2_ = x + kTileSide;
    }
    if (overlay && cache_) {
      TSpriteKey key{-1, (originX_ / kTileSide) + scanColumn_, (originY_ / kTileSide) + scanRow_,
                     0};
      TSpriteRequest request;
      request.image = overlay;
      request.x = x;
      request.y = y;
      request.key = &key;
      request.flags = 0x2000;
      request.boxKind = a;
      request.plane = b;
      request.passThrough = c;
      request.drawOrder = kTileDrawOrder;
      request.translucency = 255;
      TLightBox box = GroundCellBox(x, y, kTileSide, kTileSide);
      cache_->AddRequest(request, box);
    }
  } else {
    FlushDirtyRun();
  }
  // 3. A changed cell (or its refresh turn) takes the new pictures and is lit again.
  const bool refreshTurn = refreshPeriod_ != 0 && slot.refreshPhase == refreshCounter_;
  const bool pictureChanged = changedAll_ || tile != slot.tile || overlay != slot.overlay ||
                              fogged != slot.fogged || drawnUnlit != slot.unlit;
  slot.useNeighbours = 1;
  if (pictureChanged || refreshTurn) {
    // On refresh turns with the refresh mode on the slot is lit on its own, from a dropped
    // output; otherwise a turn that brings the same pictures re-lights only what changed.
    if (refreshTurn && refreshMode_) slot.useNeighbours = 0;
    if (pictureChanged || refreshMode_) slot.litOnce = 0;
    slot.tile = tile;
    slot.overlay = overlay;
    if (tile && overlay) {
      std::memcpy(slot.composed, tile, sizeof slot.composed);
      DrawRleSprite(slot.composed, overlay, kTileSide, kTileSide, 0, 0, 0);
      slot.picture = slot.composed;
    } else {
      slot.picture = tile;
    }
    slot.valid = 0;
  }
  // 4. Store the flags and move on.
  slot.unlit = drawnUnlit;
  slot.fogged = fogged;
  slot.a = a;
  slot.b = b;
  slot.c = c;
  slot.x = x;
  slot.y = y;
  slot.redraw = 1;
  scanX_ += kTileSide;
  if (++scanColumn_ >= GetScanColumns()) {
    FlushDirtyRun();
    scanColumn_ = 0;
    scanX_ = originX_ - viewX_;
    scanY_ += kTileSide;
    if (++scanRow_ >= GetScanRows()) EndScan();
  }
}

void CTileRenderer::EndScan() {
  FlushDirtyRun();
  scanEnded_ = 1;
  if (refreshPeriod_ != 0 && ++refreshCounter_ >= refreshPeriod_) {
    refreshCounter_ = 0;
    GiveRandomPhases();
  }
  // The light slots' use flags are kept frame by frame (the engine's BeginFrame clears them).
  if (lights_) lights_->SetKeepUseFlags(1);
  changedAll_ = 0;
}

void CTileRenderer::GiveRandomPhases() {
  for (auto& slot : slots_)
    slot->refreshPhase = refreshPeriod_ ? (plat::Random() & (refreshPeriod_ - 1)) : 0;
}

void CTileRenderer::SetRefresh(int period, int mode) {
  if (period != 0 && !IsPowerOfTwo(period)) {
    DebugLog("CTileRenderer: refresh period %d is not a power of two", period);
    return;
  }
  if (period == 0) mode = 0;
  if (period == refreshPeriod_ && mode == refreshMode_) return;
  refreshPeriod_ = period;
  refreshMode_ = mode;
  refreshCounter_ = 0;
  GiveRandomPhases();
  for (auto& slot : slots_) {
    slot->valid = 0;
    slot->litOnce = 0;
  }
  changedAll_ = 1;
}

void CTileRenderer::RelightSlot(TTileSlot& slot, bool whole) {
  const TLightSample* s = slot.mesh->GetSamples();
  for (int by = 0; by < 2; ++by)
    for (int bx = 0; bx < 2; ++bx) {
      const TLightSample* corners[4] = {&s[by * kLattice + bx], &s[by * kLattice + bx + 1],
                                        &s[(by + 1) * kLattice + bx],
                                        &s[(by + 1) * kLattice + bx + 1]};
      if (!whole) {
        const TLightSample* old = slot.litSamples.data();
        if (*corners[0] == old[by * kLattice + bx] && *corners[1] == old[by * kLattice + bx + 1] &&
            *corners[2] == old[(by + 1) * kLattice + bx] &&
            *corners[3] == old[(by + 1) * kLattice + bx + 1])
          continue;
      }
      ++litBlocks_;
      if (slot.misted) {
        // Mist: the block blends towards the mist colour by the interpolated levels.
        MistSpanFn mist = gLightBlendTable.is565 ? MistSpan565 : MistSpan555;
        MistCellPixelsFn row = gLightBlendTable.is565 ? MistCellPixels565 : MistCellPixels555;
        if (LightBlockRows(slot, bx, by, corners, true)) continue;
        for (int j = 0; j < kBlock; ++j) {
          const int at = (by * kBlock + j) * kTileSide + bx * kBlock;
          const TLightSample left = BlockRowSample(*corners[0], *corners[2], j);
          const TLightSample right = BlockRowSample(*corners[1], *corners[3], j);
          if (!row(slot.output + at, slot.picture + at, kBlockColumns, kBlock, left.blue,
                   right.blue))
            mist(slot.output + at, slot.picture + at, left.blue, right.blue, kBlock, 0);
        }
        continue;
      }
      // A block lit by one flat grey level takes the flat scale span (or is copied).
      const int level = corners[0]->blue;
      bool flat = true;
      for (const TLightSample* k : corners)
        flat = flat && k->blue == level && k->green == level && k->red == level;
      const int mask = BlockNeutralMask(corners);
      LightSpanFn scale = flat ? PickScaleSpan(level) : nullptr;
      // Every channel multiplied: a row in one go (as the span lights it).
      const LightSpanFn span = gLightBlendTable.spans[mask & 7];
      const LightCellPixelsFn row = span == LightSpanRgb565   ? LightCellPixels565
                                    : span == LightSpanRgb555 ? LightCellPixels555
                                                              : nullptr;
      if (row && !flat && LightBlockRows(slot, bx, by, corners, false)) continue;
      for (int j = 0; j < kBlock; ++j) {
        const int at = (by * kBlock + j) * kTileSide + bx * kBlock;
        uint16_t* dst = slot.output + at;
        const uint16_t* src = slot.picture + at;
        if (flat && !scale) {
          std::memcpy(dst, src, kBlock * 2);
        } else if (flat) {
          scale(dst, src, nullptr, nullptr, kBlock, 0);
        } else {
          TLightSample left = BlockRowSample(*corners[0], *corners[2], j);
          TLightSample right = BlockRowSample(*corners[1], *corners[3], j);
          if (!row || !row(dst, src, kBlockColumns, kBlock, left, right))
            LightBlockRun(dst, src, kBlock, 0, mask, left, right);
        }
      }
    }
  std::copy(s, s + kLattice * kLattice, slot.litSamples.begin());
  slot.litOnce = 1;
  slot.litMisted = slot.misted;
  slot.valid = 1;
  ++lightings_;
}

void CTileRenderer::Update() {
  if (!scanEnded_) EndScan();
  // Tiles take every light as reaching them; the sprite cache sets the lights per sprite.
  if (lights_) lights_->EnableAll();
  std::vector<char> meshed(table_.size(), 0);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      TTileSlot& slot = GetSlot(c, r);
      if (!slot.redraw || !slot.picture) continue;
      if (slot.unlit) {
        if (!slot.valid) {
          std::memcpy(slot.output, slot.picture, sizeof slot.output);
          slot.valid = 1;
          slot.litOnce = 0;
          ++lightings_;
        }
        continue;
      }
      if (!lights_) continue;
      // The samples of the cell's ground, the left and upper neighbours' edges shared, are
      // taken every frame: a slot whose samples changed (the ambient, a light that reaches it,
      // the fog, the mist) is lit again where they changed. Under full ambient light a cell
      // that the light grid's mist reaches, and that the fog does not cut, takes the mist.
      const int x = slot.x, y = slot.y;
      const bool partlyFogged = fog_ && fog_->HasFog(x, y, x + kTileSide, y + kTileSide);
      bool mist = grid_ && gMmxFlag && !partlyFogged && lights_->GetAmbientMode() == kAmbientFull &&
                  grid_->AnyMist(x, y, x + kTileSide, y + kTileSide);
      // Neighbours share their edges only when lit the same way this frame.
      auto neighbour = [&](int nc, int nr, bool misted) -> const CLightMesh* {
        if (!slot.useNeighbours || nc < 0 || nr < 0 || !meshed[nr * columns_ + nc]) return nullptr;
        const TTileSlot& n = GetSlot(nc, nr);
        return n.misted == (misted ? 1 : 0) ? n.mesh.get() : nullptr;
      };
      slot.mesh->SwapSamples();
      slot.misted = 0;
      if (mist) {
        const int fogFlag =
            fog_ && fog_->HasFog(x - 64, y - 64, x + kTileSide + 64, y + kTileSide + 64) ? 1 : 0;
        slot.misted = slot.mesh->ComputeMist(x, y, kSurfaceGround, 0, 0, fogFlag, 0,
                                             neighbour(c - 1, r, true), neighbour(c, r - 1, true))
                          ? 1
                          : 0;
        // Without any mist the cell is lit as the lights light the ground.
        mist = slot.misted != 0;
      }
      if (!mist)
        slot.mesh->ComputeLights(x, y, kSurfaceGround, 0, 0, partlyFogged ? 1 : 0, 0,
                                 neighbour(c - 1, r, false), neighbour(c, r - 1, false));
      meshed[r * columns_ + c] = 1;
      if (!slot.litOnce || slot.litMisted != slot.misted) {
        RelightSlot(slot, true);
      } else if (!slot.valid || !std::equal(slot.litSamples.begin(), slot.litSamples.end(),
                                            slot.mesh->GetSamples())) {
        RelightSlot(slot, false);
      }
    }
}

void CTileRenderer::Draw(uint16_t* pixels, int extra) {
  if (textureManager_) {
    textureManager_->DrawTiles(*this);
    return;
  }
  if (!pixels || extra < 0) return;
  const int pitch = width_ + extra;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      const TTileSlot& slot = GetSlot(c, r);
      const int x1 = std::max(0, slot.x), x2 = std::min(width_, slot.x + kTileSide);
      const int y1 = std::max(0, slot.y), y2 = std::min(height_, slot.y + kTileSide);
      if (x1 >= x2 || y1 >= y2) continue;
      const bool drawn = slot.redraw && slot.picture && slot.valid;
      const size_t bytes = static_cast<size_t>(x2 - x1) * 2;
      for (int y = y1; y < y2; ++y) {
        uint16_t* dst = pixels + static_cast<size_t>(y) * pitch + x1;
        const uint16_t* src = slot.output + (y - slot.y) * kTileSide + (x1 - slot.x);
        if (!drawn)
          std::memset(dst, 0, bytes);
        else if (bytes == kTileSide * 2)
          std::memcpy(dst, src, kTileSide * 2);  // a whole row: moves of a fixed size
        else
          std::memcpy(dst, src, bytes);
      }
      if (drawn && dirtyRects_) dirtyRects_->FillTileDepth(slot.x, slot.y, slot.a, slot.b);
    }
}

void CTileRenderer::MarkLightBox(const TRleSprite* sprite, int x, int y) {
  if (!sprite || sprite->IsGroup()) return;
  const int x2 = x + sprite->Width(), y2 = y + sprite->Height();
  for (auto& slot : slots_)
    if (slot->x < x2 && slot->x + kTileSide > x && slot->y < y2 && slot->y + kTileSide > y)
      slot->changedByLight = 1;
}

void CTileRenderer::DrawLightMarks(uint16_t* pixels, int pitchBytes) {
  if (!pixels || pitchBytes < width_ * 2) return;
  const int pitch = pitchBytes / 2;
  for (auto& slot : slots_) {
    if (!slot->changedByLight) continue;
    for (int i = 0; i < kTileSide; ++i) {
      const int y = slot->y + i;
      if (y < 0 || y >= height_) continue;
      const int xs[2] = {slot->x + i, slot->x + kTileSide - 1 - i};
      for (int x : xs)
        if (x >= 0 && x < width_) pixels[static_cast<size_t>(y) * pitch + x] = kLightMarkColour;
    }
  }
}
