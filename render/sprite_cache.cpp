// The sprite cache: requests matched to lit copies by key, partial matches and ageing, lighting
// of the changed lattice cells, and the draw passes.
#include "render/sprite_cache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "platform/random.h"
#include "render/debug_draw.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/light_blend.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/light_mesh.h"
#include "render/rle_blit.h"
#include "render/rle_sprite.h"
#include "render/tile_renderer.h"

namespace {

constexpr int kCell = 32;
constexpr int kUnchangedCell = -1;

// The blue lanes of four corners at the neutral level (at or above it when not fogged).
bool AllAtLevel(const TLightSample* const c[4], int lane, int level, bool atLeast) {
  for (int k = 0; k < 4; ++k) {
    const int v = lane == 0 ? c[k]->blue : lane == 1 ? c[k]->green : c[k]->red;
    if (atLeast ? v < level : v != level) return false;
  }
  return true;
}

// Whether the main pass draws the item (scenery and mist copies have passes of their own).
// Mist copies (0x8000) stay out whether or not they also draw from their source (0x40000): the
// mist-cell pass draws them, and a sprite that only draws from its source has no other pass.
bool InMainPass(int flags) {
  if (flags & kSpriteUnlit) return true;
  return !(((flags & kSpriteScenery) && !(flags & kSpriteHalf)) || (flags & kSpriteMistCopy));
}

int ImageBytes(const TRleSprite* image) {
  return image && !image->IsGroup() ? image->TotalBytes() : 0;
}
int LatticeColumns(int width) { return (width - 1) / kCell + 2; }
int LatticeRows(int height) { return (height - 1) / kCell + 2; }

}  // namespace

TLightBox GroundCellBox(int x, int y, int width, int height) {
  const int cx = gViewCentreX, cy = gViewCentreY;
  TLightBox box;
  box.minX = INT32_MAX;
  box.maxX = INT32_MIN;
  for (int sy : {y, y + height})
    for (int sx : {x, x + width}) {
      const int h = cy - sy;
      box.minX = std::min(box.minX, sx - cx - h);
      box.maxX = std::max(box.maxX, sx - cx - h);
    }
  box.minY = box.maxY = 0;
  box.minZ = 2 * (cy - (y + height));
  box.maxZ = 2 * (cy - y);
  return box;
}

TCachedSprite::TCachedSprite() = default;
TCachedSprite::~TCachedSprite() = default;

CSpriteCache::CSpriteCache(int width, int height, CLightManager* lights, CTileRenderer* tiles,
                           CLightGrid* grid, CFogMap* fog, int doubleBuffer,
                           const TTileOption* option)
    : lights_(lights),
      grid_(grid),
      fog_(fog),
      tiles_(tiles),
      width_(width),
      height_(height),
      doubleBuffer_(doubleBuffer),
      tileOption_(option && option->textureManager ? 1 : 0) {
  // As SetRefreshPeriod(0): double buffering needs a period.
  SetPeriod(doubleBuffer ? 1 : 0);
}

CSpriteCache::~CSpriteCache() = default;

void CSpriteCache::SetDrawSwitches(int mistCell, int scenery, int main, int perCell) {
  mistCellPass_ = mistCell;
  sceneryPass_ = scenery;
  mainPass_ = main;
  perCellPass_ = perCell;
}

void CSpriteCache::BeginFrame() {
  requestCount_ = 0;
  ++frame_;
}

void CSpriteCache::Append(const TSpriteRequest& request, const TSpriteKey& key,
                          const TLightBox& box) {
  if (requestCount_ == requests_.size()) requests_.resize(requests_.size() + kGrowth);
  TFrameRequest& r = requests_[requestCount_++];
  r.request = request;
  r.key = key;
  r.request.key = nullptr;
  r.box = box;
  r.matched = 0;
  r.dirtyRect = -1;
}

void CSpriteCache::AddRequest(const TSpriteRequest& in, const TLightBox& box) {
  if (!in.image || !in.key) return;
  TSpriteRequest request = in;
  TSpriteKey key = *in.key;
  // 1. Full-bright requests become ordinary.
  request.boxKind &= ~kSurfaceFullBright;
  const int w = request.image->IsGroup() ? 0 : request.image->Width();
  const int h = request.image->IsGroup() ? 0 : request.image->Height();
  const int x = request.x, y = request.y;
  // 2. Wholly under fog: dropped.
  if (fog_ && fog_->IsFogged(x, y, x + w, y + h)) return;
  // 3. Partly fogged pictures take no mist; fogged scenery that would is dropped.
  if ((request.flags & kSpriteMayMist) && fog_ && fog_->HasFog(x, y, x + w, y + h)) {
    if (request.flags & kSpriteScenery) return;
    request.flags &= ~kSpriteMayMist;
  }
  // 4. Mist under the sprite?
  bool mist = false;
  if (request.notLit == 0 && gMmxFlag && (request.flags & kSpriteMayMist) && lights_ &&
      lights_->GetAmbientMode() == kAmbientFull && grid_) {
    if (request.flags & kSpriteWideMist)
      mist = grid_->AnyMist(x, y + h / 2, x + w + h / 4, y + 2 * (h / 2));
    else
      mist = grid_->AnyMist(x, y, x + w, y + h);
  }
  // 5. In mist: the sprite itself (not scenery), then its mist copy.
  if (mist) {
    request.flags ^= kSpriteMayMist;
    if (!(request.flags & kSpriteScenery)) {
      key.word4 = 0;
      TSpriteRequest plain = request;
      plain.key = &key;
      AddRequest(plain, box);
    }
    request.flags |= kSpriteMistCopy | kSpriteHalf;
    request.flags &= ~0x100;
    request.translucency = 128;
    if (request.flags & kSpriteWideMist) {
      request.flags |= kSpriteKeepSource;
      request.boxKind = kSurfaceMist;
    } else {
      request.boxKind = kSurfaceGround;
      request.plane = 0;
    }
    key.word4 = -1;
    request.drawOrder = kTileDrawOrder;
  } else {
    // 6.
    key.word4 = 0;
  }
  // 7.
  Append(request, key, box);
}

int CSpriteCache::Match(const TCachedSprite& item, const TFrameRequest& r) const {
  if (!(item.key == r.key)) return -1;
  const int requestBytes = ImageBytes(r.request.image);
  if (item.imageBytes < requestBytes) return requestBytes - item.imageBytes;
  const int w = r.request.image->IsGroup() ? 1 : r.request.image->Width();
  const int h = r.request.image->IsGroup() ? 1 : r.request.image->Height();
  return std::abs(LatticeColumns(w) - item.columns) + std::abs(LatticeRows(h) - item.rows);
}

void CSpriteCache::Take(TCachedSprite& item, const TFrameRequest& r) {
  item.requestIndex = static_cast<int>(&r - requests_.data());
  item.request = r.request;
  item.box = r.box;
  item.key = r.key;
  item.age = 0;
  item.usedFrame = frame_;
}

std::unique_ptr<TCachedSprite> CSpriteCache::NewItem(const TFrameRequest& r) {
  auto item = std::make_unique<TCachedSprite>();
  const TRleSprite* image = r.request.image;
  const int flags = r.request.flags;
  item->source = image;
  item->doubleBuffer = doubleBuffer_;
  item->keepSource = (flags & kSpriteKeepSource) ? 1 : 0;
  item->drawLitCopy =
      (flags & (kSpriteUnlit | kSpriteFromSource)) || flags == kTilePictureFlags || image->IsGroup()
          ? 0
          : 1;
  item->itemValue = itemValue_;
  item->mistBlend = (flags & kSpriteMistCopy) ? 1 : 0;
  item->width = image->IsGroup() ? 1 : image->Width();
  item->height = image->IsGroup() ? 1 : image->Height();
  item->imageBytes = ImageBytes(image);
  item->columns = LatticeColumns(item->width);
  item->rows = LatticeRows(item->height);
  item->mesh = std::make_unique<CLightMesh>(item->width, item->height, lights_, grid_, fog_);
  item->cellCodes.assign(static_cast<size_t>((item->columns - 1) * (item->rows - 1)),
                         kUnchangedCell);
  item->refreshPhase = counter_;
  Take(*item, r);
  Render(*item, 1);
  item->refreshed = 0;
  return item;
}

void CSpriteCache::Update() {
  lightsGeneration_ = lights_ ? lights_->GetStateGeneration() : 0;
  fogGeneration_ = fog_ ? fog_->GetGeneration() : 0;
  gridGeneration_ = grid_ ? grid_->GetGeneration() : 0;
  // 1.
  for (auto& item : items_)
    if (item) ++item->age;
  // 2-4. Each request takes its exact match, or replaces a partial one at the limit. Items of
  // other keys score nothing: only those of the request's key are walked, in slot order.
  IndexItems();
  for (size_t q = 0; q < requestCount_; ++q) {
    TFrameRequest& r = requests_[q];
    int partials = 0, best = -1, bestScore = 0;
    for (int i = FirstSlotWithKey(r.key); i >= 0; i = nextWithKey_[static_cast<size_t>(i)]) {
      TCachedSprite* item = items_[static_cast<size_t>(i)].get();
      // An item serves one request a frame, so two requests of one key are both drawn.
      if (!item || item->usedFrame == frame_) continue;
      const int score = Match(*item, r);
      if (score < 0) continue;
      if (score == 0) {
        const int rerender =
            force_ || r.request.image != item->source || (r.request.flags & kSpriteForceRender);
        Take(*item, r);
        if (rerender || (period_ > 0 && item->refreshPhase == counter_)) {
          item->source = r.request.image;
          Render(*item, rerender ? 1 : 0);
          item->refreshed = rerender ? 0 : 1;
          item->refreshPhase = counter_;
        }
        r.matched = 1;
        break;
      }
      ++partials;
      if (score > bestScore) {
        bestScore = score;
        best = i;
      }
      if (partials == kPartialMatchLimit) {
        // Too many items of this key in other sizes: the worst fit makes room. The walk stops
        // here, so the request is not taken twice.
        DebugLog("Hip hop yoyo It's me I'm guilty Got ya");
        items_[best] = NewItem(r);
        r.matched = 1;
        break;
      }
    }
  }
  // 5. Items unused for the age limit are dropped.
  for (auto& item : items_)
    if (item && item->age >= kAgeLimit) item.reset();
  // 6. New items for the requests left.
  for (size_t q = 0; q < requestCount_; ++q) {
    TFrameRequest& r = requests_[q];
    if (r.matched) continue;
    auto slot = std::find_if(items_.begin(), items_.end(), [](const auto& p) { return !p; });
    if (slot == items_.end()) {
      const size_t at = items_.size();
      items_.resize(items_.size() + kGrowth);
      slot = items_.begin() + static_cast<long>(at);
    }
    *slot = NewItem(r);
    r.matched = 1;
  }
  // 7. The refresh turn.
  if (period_ > 0 && ++counter_ >= period_) {
    for (auto& item : items_)
      if (item) {
        if (item->refreshed) SwapBuffers(*item);
        item->refreshPhase = plat::Random() & (period_ - 1);
        item->refreshed = 0;
      }
    counter_ = 0;
  }
  // 8.
  force_ = 0;
  // The rectangles of the sprites the main pass draws become dirty before anything is drawn,
  // so that the floor's depth is written under them too.
  if (dirtyRects_)
    for (size_t q = 0; q < requestCount_; ++q) {
      const TSpriteRequest& rq = requests_[q].request;
      if (!InMainPass(rq.flags) || rq.image->IsGroup()) continue;
      requests_[q].dirtyRect = dirtyRects_->AddRect(
          TRect{rq.x, rq.y, rq.x + rq.image->Width(), rq.y + rq.image->Height()});
    }
}

namespace {

size_t KeyHash(const TSpriteKey& key) {
  uint64_t h = static_cast<uint32_t>(key.kind) * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint32_t>(key.id) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= (static_cast<uint64_t>(static_cast<uint32_t>(key.word3)) << 32 |
        static_cast<uint32_t>(key.word4)) *
       0x165667B19E3779F9ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

void CSpriteCache::IndexItems() {
  size_t size = 16;
  while (size < 2 * items_.size()) size *= 2;
  keyTable_.assign(size, TKeyHead{});
  nextWithKey_.assign(items_.size(), -1);
  // From the last slot to the first, so that each key's list runs in slot order.
  for (size_t i = items_.size(); i-- > 0;) {
    if (!items_[i]) continue;
    const TSpriteKey& key = items_[i]->key;
    for (size_t at = KeyHash(key) & (size - 1);; at = (at + 1) & (size - 1)) {
      TKeyHead& head = keyTable_[at];
      if (head.slot >= 0 && !(head.key == key)) continue;
      nextWithKey_[i] = head.slot;
      head.key = key;
      head.slot = static_cast<int>(i);
      break;
    }
  }
}

int CSpriteCache::FirstSlotWithKey(const TSpriteKey& key) const {
  const size_t size = keyTable_.size();
  for (size_t at = KeyHash(key) & (size - 1);; at = (at + 1) & (size - 1)) {
    const TKeyHead& head = keyTable_[at];
    if (head.slot < 0) return -1;
    if (head.key == key) return head.slot;
  }
}

void CSpriteCache::Render(TCachedSprite& item, int full) {
  // 1. Without an image, or with a shape whose pixels lie past its block, nothing is drawn.
  const TRleSprite* image = item.request.image;
  if (!image || (!image->IsGroup() && image->TotalBytes() <= image->HeaderBytes())) {
    item.nothingToDraw = 1;
    return;
  }
  if (!item.drawLitCopy) {
    item.nothingToDraw = 0;
    return;
  }
  // 2. The sizes follow the image; a larger image than the copy's block gets a new block.
  const TSpriteRequest& rq = item.request;
  item.width = image->Width();
  item.height = image->Height();
  const size_t bytes = static_cast<size_t>(image->TotalBytes());
  if (LatticeColumns(item.width) != item.columns || LatticeRows(item.height) != item.rows) {
    item.columns = LatticeColumns(item.width);
    item.rows = LatticeRows(item.height);
    item.mesh = std::make_unique<CLightMesh>(item.width, item.height, lights_, grid_, fog_);
    item.cellCodes.assign(static_cast<size_t>((item.columns - 1) * (item.rows - 1)),
                          kUnchangedCell);
    full = 1;
  }
  if (bytes > item.copyCapacity) {
    auto block = [bytes](std::unique_ptr<uint8_t[]>& allocation) {
      allocation.reset(new uint8_t[bytes + 32]);
      const uintptr_t at = reinterpret_cast<uintptr_t>(allocation.get());
      return reinterpret_cast<TRleSprite*>(allocation.get() + ((32 - (at & 31)) & 31));
    };
    item.copy = block(item.copyAllocation);
    if (item.doubleBuffer) item.back = block(item.backAllocation);
    item.frontSamples.clear();
    item.backSamples.clear();
    item.copyCapacity = bytes;
    item.imageBytes = static_cast<int>(bytes);
    full = 1;
  }
  // Renders go into the back buffer with double buffering, against the samples it was lit with.
  TRleSprite* target = item.doubleBuffer ? item.back : item.copy;
  if (item.doubleBuffer && item.backSamples.size() != static_cast<size_t>(item.columns * item.rows))
    full = 1;
  // The same address need not hold the same picture (a picture freed and another loaded in its
  // place): cells are lit over the copy only when it has the image's rows and runs.
  if (!full && !SameShape(target, image)) full = 1;
  // After this the copy has the image's shape (a full render copies it).
  if (!item.doubleBuffer) item.shapeFrame = frame_;
  if (full)
    ++fullRenders_;
  else
    ++partialRenders_;
  // A partial render whose samples would come out as they are changes no cell: left out.
  const TRenderInputs inputs{lightsGeneration_,
                             fogGeneration_,
                             gridGeneration_,
                             gViewCentreX,
                             gViewCentreY,
                             gMmxFlag,
                             rq.x,
                             rq.y,
                             item.width,
                             item.height,
                             rq.flags,
                             rq.boxKind,
                             rq.plane,
                             rq.notLit,
                             item.box};
  if (!full && !item.doubleBuffer && item.inputsValid && inputs == item.inputs) {
    ++skippedRenders_;
    item.nothingToDraw = 0;
    return;
  }
  item.inputs = inputs;
  item.inputsValid = true;
  const int x = rq.x, y = rq.y, w = item.width, h = item.height;
  const bool partlyFogged = fog_ && fog_->HasFog(x, y, x + w, y + h);
  const bool mistOnly = !partlyFogged && gMmxFlag && rq.notLit == 0 && lights_ &&
                        lights_->GetAmbientMode() == kAmbientFull;
  // 3. The mesh: mist alone, or the lights that reach the sprite.
  item.mesh->SwapSamples();
  if (mistOnly) {
    const int fogFlag = fog_ && fog_->HasFog(x - 64, y - 64, x + w + 64, y + h + 64) ? 1 : 0;
    const int mx = rq.boxKind == kSurfaceMist ? x + w / 2 : x;
    if (grid_) {
      item.mesh->ComputeMist(mx, y, rq.boxKind, rq.plane, rq.notLit, fogFlag, rq.flags, nullptr,
                             nullptr);
    } else {
      TLightSample* s = item.mesh->GetSamples();
      std::fill(s, s + item.columns * item.rows, TLightSample{63, 63, 63, 0});
    }
  } else if (lights_) {
    if (rq.flags & kSpriteScenery)
      lights_->EnableAll();
    else
      lights_->EnableForRect(item.box, rq.boxKind == kSurfaceMist ? kSurfaceGround : rq.boxKind,
                             rq.plane);
    item.mesh->ComputeLights(x, y, rq.boxKind, rq.plane, rq.notLit, partlyFogged ? 1 : 0, rq.flags,
                             nullptr, nullptr);
  }
  // 4. Codes of the lattice cells whose corners changed.
  const TLightSample* now = item.mesh->GetSamples();
  const TLightSample* before =
      item.doubleBuffer && !full ? item.backSamples.data() : item.mesh->GetPreviousSamples();
  const int cols = item.columns;
  bool anyChanged = false;
  for (int r = 0; r + 1 < item.rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const int at[4] = {r * cols + c, r * cols + c + 1, (r + 1) * cols + c,
                         (r + 1) * cols + c + 1};
      const TLightSample* corners[4] = {&now[at[0]], &now[at[1]], &now[at[2]], &now[at[3]]};
      int code = kUnchangedCell;
      if (full || !(now[at[0]] == before[at[0]] && now[at[1]] == before[at[1]] &&
                    now[at[2]] == before[at[2]] && now[at[3]] == before[at[3]])) {
        code = 0;
        if (item.itemValue == 0 && (item.keepSource || item.mistBlend)) {
          const int level = gLightBlendTable.neutralLevel;
          const bool atLeast = !partlyFogged;
          if (AllAtLevel(corners, 0, level, atLeast)) code |= 1;
          if (AllAtLevel(corners, 1, level, atLeast)) code |= 2;
          if (AllAtLevel(corners, 2, level, atLeast)) code |= 4;
        }
        anyChanged = true;
      }
      item.cellCodes[static_cast<size_t>(r * (cols - 1) + c)] = code;
    }
  // 5. A full render copies the image's record first; then each changed cell is lit from the
  // source into the copy (cells that kept their samples keep their lit pixels).
  if (full) {
    CopyRleSprite(target, image);
    if (!item.doubleBuffer) item.spans.Build(target);
  }
  if (anyChanged)
    for (int r = 0; r + 1 < item.rows; ++r)
      for (int c = 0; c + 1 < cols; ++c) {
        const int code = item.cellCodes[static_cast<size_t>(r * (cols - 1) + c)];
        if (code != kUnchangedCell) BlendCell(item, target, c, r, code);
      }
  if (item.doubleBuffer) {
    item.backSamples.assign(now, now + cols * item.rows);
    // A full render is shown at once; other renders wait for the end of the refresh period.
    if (full) SwapBuffers(item);
  }
  item.nothingToDraw = 0;
}

void CSpriteCache::SwapBuffers(TCachedSprite& item) {
  if (!item.doubleBuffer) return;
  std::swap(item.copy, item.back);
  std::swap(item.copyAllocation, item.backAllocation);
  std::swap(item.frontSamples, item.backSamples);
}

void CSpriteCache::BlendCell(TCachedSprite& item, TRleSprite* target, int column, int row,
                             int code) {
  const TRleSprite* source = item.request.image;
  const TLightSample* s = item.mesh->GetSamples();
  const int cols = item.columns;
  const TLightSample& tl = s[row * cols + column];
  const TLightSample& tr = s[row * cols + column + 1];
  const TLightSample& bl = s[(row + 1) * cols + column];
  const TLightSample& br = s[(row + 1) * cols + column + 1];
  const int x1 = column * kCell, x2 = x1 + kCell;
  const int y1 = row * kCell, y2 = std::min(item.height, y1 + kCell);
  MistSpanFn mist = is565_ ? MistSpan565 : MistSpan555;
  ++blendedCells_;
  // One piece of a run, `at` pixels into its row's pixels, from column a to b.
  auto light = [&](const uint16_t* src, uint16_t* dst, const TLightSample& left,
                   const TLightSample& right, int a, int b) {
    if (item.mistBlend)
      mist(dst, src, left.blue, right.blue, b - a, a - x1);
    else
      LightBlockRun(dst, src, b - a, a - x1, code, left, right);
  };
  const TRleSpanTable& spans = item.spans;
  if (!item.doubleBuffer && !spans.Empty()) {
    // The runs of the cell's rows straight from the copy's span table. Where every channel is
    // multiplied, or the item is misted, a row's pieces are lit in one go.
    const uint8_t* from = source->PixelArea();
    uint8_t* to = target->PixelArea();
    const LightSpanFn span = gLightBlendTable.spans[code & 7];
    const LightCellPixelsFn lightRow = item.mistBlend           ? nullptr
                                 : span == LightSpanRgb565 ? LightCellPixels565
                                 : span == LightSpanRgb555 ? LightCellPixels555
                                                           : nullptr;
    const MistCellPixelsFn mistRow =
        !item.mistBlend ? nullptr : is565_ ? MistCellPixels565 : MistCellPixels555;
    if (lightRow || mistRow) {
      // The whole cell in one go: its rows, from the corners' samples.
      TCellRow rows[kCell];
      for (int y = y1; y < y2; ++y) {
        const size_t cell = static_cast<size_t>(y) * spans.cellColumns + column;
        const size_t first = spans.cellFirst[cell];
        rows[y - y1] = {reinterpret_cast<uint16_t*>(to) + first,
                        reinterpret_cast<const uint16_t*>(from) + first,
                        spans.columnInCell.data() + first, spans.cellCount[cell]};
      }
      const TLightSample* const corners[4] = {&tl, &tr, &bl, &br};
      if ((is565_ ? LightCellRows565 : LightCellRows555)(rows, y2 - y1, corners, mistRow != nullptr))
        return;
    }
    for (int y = y1; y < y2; ++y) {
      const int j = y - y1;
      const TLightSample left = BlockRowSample(tl, bl, j);
      const TLightSample right = BlockRowSample(tr, br, j);
      const size_t cell = static_cast<size_t>(y) * spans.cellColumns + column;
      const int count = spans.cellCount[cell];
      if (count == 0) continue;
      const size_t first = spans.cellFirst[cell];
      uint16_t* const dst = reinterpret_cast<uint16_t*>(to) + first;
      const uint16_t* const src = reinterpret_cast<const uint16_t*>(from) + first;
      const uint8_t* const columns = spans.columnInCell.data() + first;
      if (lightRow && lightRow(dst, src, columns, count, left, right)) continue;
      if (mistRow && mistRow(dst, src, columns, count, left.blue, right.blue)) continue;
      const uint32_t end = spans.rowStarts[static_cast<size_t>(y) + 1];
      for (uint32_t k = spans.rowStarts[static_cast<size_t>(y)]; k < end; ++k) {
        const int x = spans.sourceColumn[k], n = spans.spans[k].bytes / 2;
        const int a = std::max(x, x1), b = std::min(x + n, x2);
        if (a >= b) continue;
        const size_t at =
            static_cast<size_t>(spans.spans[k].source) + 2 * static_cast<size_t>(a - x);
        light(reinterpret_cast<const uint16_t*>(from + at), reinterpret_cast<uint16_t*>(to + at),
              left, right, a, b);
      }
    }
    return;
  }
  TRleRow srcRow = source->FirstRow();
  TRleRow dstRow = target->FirstRow();
  for (int y = 0; y < y1; ++y) {
    srcRow = srcRow.Next();
    dstRow = dstRow.Next();
  }
  for (int y = y1; y < y2; ++y, srcRow = srcRow.Next(), dstRow = dstRow.Next()) {
    const int j = y - y1;
    const TLightSample left = BlockRowSample(tl, bl, j);
    const TLightSample right = BlockRowSample(tr, br, j);
    const uint16_t* src = source->RowPixels16(srcRow);
    uint16_t* dst = const_cast<uint16_t*>(target->RowPixels16(dstRow));
    int done = 0;  // pixels of the row's earlier runs
    for (int k = 0; k < srcRow.RunCount(); ++k) {
      const TRleRun run = srcRow.Run(k);
      const int a = std::max<int>(run.x, x1), b = std::min<int>(run.x + run.length, x2);
      if (a < b) {
        const int at = done + (a - run.x);
        light(src + at, dst + at, left, right, a, b);
      }
      done += run.length;
    }
  }
}

const TRleSprite* CSpriteCache::DrawnImage(const TCachedSprite& item) const {
  if (!item.drawLitCopy) return item.request.image;
  return item.nothingToDraw ? nullptr : item.copy;
}

void CSpriteCache::DrawItem(uint16_t* pixels, int extra, const TCachedSprite& item,
                            const TRleSprite* image, int translucency) {
  if (!image || image->IsGroup()) return;
  const int flags = item.request.flags, x = item.request.x, y = item.request.y;
  const int mirrored = flags & kSpriteMirrored, flipped = flags & kSpriteFlipped;
  if (translucency < 255) {
    TTranslucentBlitter blit = GetTranslucentBlitter(translucency, mirrored);
    if (blit)
      blit(pixels, image, width_, height_, is565_, x, y, extra, flipped ? 1 : 0, 0, 0, -1, -1);
    return;
  }
  if (mirrored && flipped)
    DrawRleSpriteMirroredFlipped(pixels, image, width_, height_, x, y, extra);
  else if (mirrored)
    DrawRleSpriteMirrored(pixels, image, width_, height_, x, y, extra);
  else if (flipped)
    DrawRleSpriteFlipped(pixels, image, width_, height_, x, y, extra);
  else
    DrawRleSprite(pixels, image, width_, height_, x, y, extra);
}

int CSpriteCache::DepthMode(const TSpriteRequest& rq) {
  return rq.boxKind == kSurfacePlaneX ? 0 : rq.boxKind == kSurfaceGround ? 1 : 2;
}

bool CSpriteCache::SameShape(const TRleSprite* a, const TRleSprite* b) {
  return a == b || (a->HeaderBytes() == b->HeaderBytes() &&
                    std::memcmp(a->Bytes() + 4, b->Bytes() + 4,
                                static_cast<size_t>(a->HeaderBytes()) - 4) == 0);
}

const TRect* CSpriteCache::Holder(const TCachedSprite& item) {
  if (!dirtyRects_ || item.requestIndex < 0 || item.usedFrame != frame_) return nullptr;
  return dirtyRects_->Holder(requests_[static_cast<size_t>(item.requestIndex)].dirtyRect);
}

void CSpriteCache::Draw(uint16_t* pixels, int extra) {
  // 1. The live items, compacted and sorted by draw order, larger first.
  if (!pixels || items_.empty()) return;
  std::stable_partition(items_.begin(), items_.end(), [](const auto& p) { return p != nullptr; });
  liveCount_ = GetLiveItemCount();
  std::vector<TCachedSprite*> drawn;
  for (int i = 0; i < liveCount_; ++i)
    if (items_[i]->usedFrame == frame_) drawn.push_back(items_[i].get());
  std::stable_sort(drawn.begin(), drawn.end(), [](const TCachedSprite* a, const TCachedSprite* b) {
    return a->request.drawOrder > b->request.drawOrder;
  });
  // 2. With the outline switch, the tile renderer's cells are outlined in green.
  if (outlineSwitch_ && tiles_) OutlineCells(pixels, extra);
  // 3. Per-cell pass: cells that hold light data take the frame's sprites half over their own
  // lit picture (the background-cell blend), clipped to the cell.
  if (perCellPass_ && tiles_) DrawPerCell(pixels, extra, drawn);
  // 4. Scenery: opaque scenery pictures, plain.
  if (sceneryPass_)
    for (TCachedSprite* item : drawn) {
      const int f = item->request.flags;
      if ((f & kSpriteScenery) && !(f & kSpriteMistCopy) && item->request.translucency == 255)
        DrawItem(pixels, extra, *item, DrawnImage(*item), 255);
    }
  // 5. Mist copies: scenery ones take the place of their picture, the others blend over.
  if (mistCellPass_)
    for (TCachedSprite* item : drawn) {
      const int f = item->request.flags;
      if (!(f & kSpriteMistCopy) || (f & kSpriteUnlit)) continue;
      DrawItem(pixels, extra, *item, DrawnImage(*item),
               (f & kSpriteScenery) ? 255 : item->request.translucency);
    }
  // 6. Main pass, back to front; each sprite writes its depth inside the dirty rectangles.
  if (mainPass_)
    for (TCachedSprite* item : drawn) {
      const TSpriteRequest& rq = item->request;
      const int f = rq.flags;
      if (!InMainPass(f)) continue;
      const TRleSprite* image = (f & kSpriteUnlit) ? rq.image : DrawnImage(*item);
      const int translucency = (f & kSpriteUnlit) ? 255 : rq.translucency;
      const bool depth = dirtyRects_ && rq.image && !rq.image->IsGroup();
      const TRect* holder = depth ? Holder(*item) : nullptr;
      // An opaque sprite of its request's shape whose depth goes through one rectangle is
      // copied and its depth written in one go: a lit copy through its span table, else in one
      // walk over its runs.
      const bool shaped = image && ((image == item->copy && item->shapeFrame == frame_) ||
                                    SameShape(image, rq.image));
      if (holder && translucency >= 255 && shaped) {
        int16_t* target = dirtyRects_->GetDepthTarget();
        const int depthExtra = dirtyRects_->GetDepthExtra();
        if (image == item->copy && !item->doubleBuffer &&
            DrawRleSpans(pixels, image, item->spans, width_, height_, rq.x, rq.y, extra,
                         f & kSpriteMirrored, f & kSpriteFlipped, target, DepthMode(rq), rq.plane,
                         depthExtra))
          continue;
        if (DrawRleSpriteWithDepth(pixels, image, width_, height_, rq.x, rq.y, extra,
                                   f & kSpriteMirrored, f & kSpriteFlipped, target, DepthMode(rq),
                                   rq.plane, depthExtra))
          continue;
      }
      DrawItem(pixels, extra, *item, image, translucency);
      if (depth)
        dirtyRects_->DrawSpriteDepthIn(holder, rq.image, rq.flags, rq.x, rq.y, DepthMode(rq),
                                       rq.plane);
    }
}

void CSpriteCache::OutlineCells(uint16_t* pixels, int extra) {
  constexpr uint16_t kGreen = 0x07E0;
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(width_) + extra;
  auto plot = [&](int x, int y) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels[y * pitch + x] = kGreen;
  };
  for (int r = 0; r < tiles_->GetScanRows(); ++r)
    for (int c = 0; c < tiles_->GetScanColumns(); ++c) {
      const TTileSlot& cell = tiles_->GetSlot(c, r);
      for (int i = 0; i < kTileSide; ++i) {
        plot(cell.x + i, cell.y);
        plot(cell.x + i, cell.y + kTileSide - 1);
        plot(cell.x, cell.y + i);
        plot(cell.x + kTileSide - 1, cell.y + i);
      }
    }
}

void CSpriteCache::DrawPerCell(uint16_t* pixels, int extra,
                               const std::vector<TCachedSprite*>& drawn) {
  using TCellBlitter = void (*)(uint16_t*, const TRleSprite*, int, int, const uint16_t*, int, int,
                                int, int, int, int, int, int, int, int, int);
  static constexpr TCellBlitter kBlitters[4] = {
      DrawRleSpriteOverBackground, DrawRleSpriteOverBackgroundMirrored,
      DrawRleSpriteOverBackgroundFlipped, DrawRleSpriteOverBackgroundMirroredFlipped};
  constexpr int kNotPerCell = kSpriteFromSource | kSpriteKeepSource | kSpriteUnlit | kSpriteScenery;
  for (int r = 0; r < tiles_->GetScanRows(); ++r)
    for (int c = 0; c < tiles_->GetScanColumns(); ++c) {
      const TTileSlot& cell = tiles_->GetSlot(c, r);
      if (!cell.redraw || !cell.overlay || !cell.picture || !cell.valid) continue;
      for (const TCachedSprite* item : drawn) {
        const TSpriteRequest& rq = item->request;
        const TRleSprite* image = DrawnImage(*item);
        if ((rq.flags & kNotPerCell) || !image || image->IsGroup()) continue;
        if (rq.y + image->Height() + 2 * rq.passThrough >= height_) continue;
        const TCellBlitter blit = kBlitters[((rq.flags & kSpriteMirrored) ? 1 : 0) +
                                            ((rq.flags & kSpriteFlipped) ? 2 : 0)];
        blit(pixels, image, width_, height_, cell.output, cell.x, cell.y, is565_, 0, rq.x, rq.y,
             extra, cell.x, cell.y, cell.x + kTileSide, cell.y + kTileSide);
      }
    }
}

void CSpriteCache::SetPeriod(int period) {
  for (auto& item : items_)
    if (item) {
      if (item->refreshed) SwapBuffers(*item);
      item->refreshed = 0;
    }
  period_ = period;
  for (auto& item : items_)
    if (item) item->refreshPhase = period > 0 ? (plat::Random() & (period - 1)) : 0;
  counter_ = 0;
  force_ = 1;
}

void CSpriteCache::SetRefreshPeriod(int period) {
  RecordCall("CSpriteCache::SetRefreshPeriod(%d)", period);
  if (period == 0 && period_ > 0 && counter_ != 0) return;
  if (doubleBuffer_ && period == 0) period = 1;
  if (period < 0 || (period & (period - 1)) != 0) return;
  if (period == period_) return;
  SetPeriod(period);
}

void CSpriteCache::SetItemValue(int value) {
  itemValue_ = value;
  for (auto& item : items_)
    if (item) item->itemValue = value;
  force_ = 1;
}

int CSpriteCache::CountItemsTagged(int tag) const {
  int n = 0;
  for (const auto& item : items_)
    if (item && item->tag == tag) ++n;
  return n;
}

int CSpriteCache::GetLiveItemCount() const {
  int n = 0;
  for (const auto& item : items_)
    if (item) ++n;
  return n;
}

int CSpriteCache::GetMemoryUsed() const {
  int bytes = 132;
  for (const auto& item : items_) {
    if (!item) continue;
    bytes += item->mesh->GetSize() + item->imageBytes + 236;
    if (item->doubleBuffer) bytes += item->imageBytes + 32;
    bytes += item->columns * 16 + (item->rows - 1) * (item->columns - 1) * 4;
  }
  return bytes;
}
