// The sprite engine: its parts wired to one another and the frame API that feeds them.
#include "render/sprite_engine.h"

#include "core/call_log.h"
#include "core/debug_log.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/light_blend.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/rle_sprite.h"
#include "render/software_overlay.h"

// Owns the lights, light grid, fog map, overlay, dirty rectangles, tile renderer and sprite cache,
// links them by raw pointers and passes each frame's calls on to them. BeginFrame moves the parts
// to the new view and resets the per-frame state; SetTile and AddSprite then feed the tile
// renderer and the cache, Update brings both up to date, and Draw writes the pixels. Overlay items
// take a path of their own through AddOverlayItem and DrawOverlay, which also works in views that
// start no frame.
CSpriteEngine* gSpriteEngine = nullptr;

namespace {
// Frames that present nothing and start none (a dissolve running, views without a map) must
// not pile overlay items up.
constexpr int kOverlayLimit = 16384;
}  // namespace

// The order of construction matters: the tile renderer and the cache are handed raw pointers to
// the parts made before them. These two need each other, so the cache gets the tile renderer in
// its constructor and the link back is set afterwards with SetSpriteCache.
CSpriteEngine::CSpriteEngine(int width, int height, int is565, const TTileOption* tileOption)
    : width_(width), height_(height) {
  RecordCall("CSpriteEngine(%d,%d,%d,%d)", width, height, is565,
             tileOption && tileOption->textureManager ? 1 : 0);
  lightManager_ = std::make_unique<CLightManager>(&occluders_);
  lightGrid_ = std::make_unique<CLightGrid>(width, height);
  fogMap_ = std::make_unique<CFogMap>(width, height);
  overlay_ = std::make_unique<CSoftwareOverlay>(width, height, is565);
  dirtyRects_ = std::make_unique<CDirtyRectList>(width, height);
  if (!gMmxFlag) lightManager_->SetLightColourMode(kLightWhite);
  tileRenderer_ = std::make_unique<CTileRenderer>(width, height, lightManager_.get(),
                                                  lightGrid_.get(), fogMap_.get(), tileOption);
  spriteCache_ =
      std::make_unique<CSpriteCache>(width, height, lightManager_.get(), tileRenderer_.get(),
                                     lightGrid_.get(), fogMap_.get(), 0, tileOption);
  spriteCache_->SetIs565(is565);
  tileRenderer_->SetSpriteCache(spriteCache_.get());
  tileRenderer_->SetDirtyRectList(dirtyRects_.get());
  spriteCache_->SetDirtyRectList(dirtyRects_.get());
  // Fetched once and kept as a plain pointer; the engine never frees it.
  depthBuffer_ = dirtyRects_->GetDepthBuffer();
}

// fogMap_ is not reset here: it goes with the members after this body, when the cache and the tile
// renderer that hold its pointer are already gone.
CSpriteEngine::~CSpriteEngine() {
  // The cache and the tiles go before what they point at.
  spriteCache_.reset();
  dirtyRects_.reset();
  overlay_.reset();
  tileRenderer_.reset();
  lightGrid_.reset();
  lightManager_.reset();
}

void CSpriteEngine::SetAmbient(int mode, float r, float g, float b) {
  RecordCall("CSpriteEngine::SetAmbient(%d,%g,%g,%g)", mode, r, g, b);
  // With the lights off the caller's mode is replaced, but the colour is still stored below.
  // SetLightsOption(1) does not bring the mode back, so it takes effect with the next SetAmbient.
  lightManager_->SetAmbientMode(lightsOn_ ? mode : kAmbientFull);
  lightManager_->SetAmbient(r, g, b);
}

void CSpriteEngine::SetLightsOption(int on) {
  lightsOn_ = on ? 1 : 0;
  lightManager_->SetLighting(lightsOn_);
  if (!lightsOn_) lightManager_->SetAmbientMode(kAmbientFull);
}

void CSpriteEngine::BeginFrame(int viewX, int viewY) {
  RecordCall("CSpriteEngine::BeginFrame(%d,%d)", viewX, viewY);
  // The tiles scroll first because the fog map's view takes the sub-cell offset read back from the
  // tile renderer.
  tileRenderer_->Scroll(viewX, viewY);
  fogMap_->SetView(viewX, viewY, tileRenderer_->GetSubCellX());
  lightGrid_->Scroll(viewX, viewY);
  spriteCache_->BeginFrame();
  if (lightManager_->GetKeepUseFlags() && lightManager_->GetSlotCount() > 0)
    lightManager_->ClearUseFlags();
  runningTile_ = -1;
  overlay_->Clear();
  overlayPresented_ = 0;
  dirtyRects_->Clear();
}

void CSpriteEngine::SetTile(const uint16_t* tile, const TRleSprite* lightData,
                            const TRleSprite* second, int a, int b, int c, int lit) {
  // The renderer's SetTile is given no position, so the cell's place is read from its scan
  // position, before that call hands the cell over.
  const int x = tileRenderer_->GetScanX(), y = tileRenderer_->GetScanY();
  // Fog over the whole cell square drops only the second picture; the tile itself is still set
  // below.
  if (second && !fogMap_->IsFogged(x, y, x + kTileSide, y + kTileSide)) {
    // The reused request keeps its cleared box kind (plane X) and light box: the cache draws
    // these scenery pictures from their source, and a mist copy of one takes the ground anyway.
    const TSpriteKey key{-2, runningTile_, 0, 0};
    TSpriteRequest request;
    request.image = second;
    request.x = x;
    request.y = y;
    request.key = &key;
    request.flags = kTilePictureFlags;
    request.boxKind = kSurfacePlaneX;
    request.plane = 0;
    request.drawOrder = kTileDrawOrder;
    request.translucency = 255;
    spriteCache_->AddRequest(request, TLightBox{});
  }
  tileRenderer_->SetTile(tile, lightData, a, b, c, lit ? 0 : 1);
  // Counts down for every cell, with or without a second picture, so a key depends on the cell's
  // place in the scan: the third cell of a frame gets -3 even if the first two had none.
  --runningTile_;
}

void CSpriteEngine::AddSprite(const TRleSprite* image, int x, int y, int drawOrder, int boxKind,
                              int flags, int passThrough, int objectId, int notLit,
                              const TLightBox& box, int force, int translucency) {
  // Tested before the object id, so overlay items may carry id 0. The flag is stripped because the
  // remaining bits become the item's kind.
  if (flags & kSpriteOverlay) {
    AddOverlayItem(image, x, y, drawOrder, flags & ~kSpriteOverlay);
    return;
  }
  if (objectId == 0) {
    DebugLog("ObjectID == 0");
    return;
  }
  const TSpriteKey key{-3, objectId, 0, 0};
  TSpriteRequest request;
  request.image = image;
  request.x = x;
  request.y = y;
  // The key is a local, so this pointer is good only until AddSprite returns.
  request.key = &key;
  request.flags = flags | (force ? kSpriteForceRender : 0);
  request.boxKind = boxKind;
  request.plane = boxKind == 0 ? box.maxX : boxKind == 1 ? box.maxY : box.minZ;
  request.notLit = notLit;
  request.passThrough = passThrough;
  request.drawOrder = drawOrder;
  request.translucency = (flags & kSpriteHalf) ? 128 : translucency;
  spriteCache_->AddRequest(request, box);
}

void CSpriteEngine::AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind) {
  // Views that start no frame (no map drawn) present their overlay once: the next item after a
  // present begins the next frame's overlay.
  if (overlayPresented_ || overlay_->GetCount() >= kOverlayLimit) overlay_->Clear();
  overlayPresented_ = 0;
  overlay_->Add(TOverlayItem{image, x, y, depth, kind});
}

void CSpriteEngine::AddDirtyRect(int x1, int y1, int x2, int y2) {
  dirtyRects_->AddRect(TRect{x1, y1, x2, y2});
}

void CSpriteEngine::Update() {
  RecordCall("CSpriteEngine::Update");
  tileRenderer_->Update();
  spriteCache_->Update();
}

void CSpriteEngine::Draw(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::Draw(%d)", pitch);
  // A null buffer or a pitch shorter than a row becomes nullptr, yet the tiles and the cache are
  // still called with it.
  uint16_t* buffer =
      pixels && *pixels && pitch >= width_ * 2 ? reinterpret_cast<uint16_t*>(*pixels) : nullptr;
  // Pixels to skip at the end of each row, from a pitch in bytes: width 800 and pitch 1664 give
  // 832 - 800 = 32.
  const int extra = pitch / 2 - width_;
  tileRenderer_->Draw(buffer, extra);
  spriteCache_->Draw(buffer, extra);
  if (outlineSwitch_ && buffer) dirtyRects_->DrawOutlines(buffer, extra);
}

void CSpriteEngine::DrawOverlay(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::DrawOverlay(%d)", pitch);
  if (pixels && *pixels && pitch >= width_ * 2)
    overlay_->Draw(reinterpret_cast<uint16_t*>(*pixels), pitch / 2 - width_);
  // Set even when the buffer was refused, so the next item starts a new list either way. The items
  // stay until then, and a second DrawOverlay can show them again.
  overlayPresented_ = 1;
}

int CSpriteEngine::GetMemoryUsed() { return spriteCache_->GetMemoryUsed(); }
