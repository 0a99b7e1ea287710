// The sprite engine stand-in: keeps its parts, draws its overlay and dirty-rectangle outlines,
// and notes the calls it gets.
#include "render/sprite_engine.h"

#include "core/call_log.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/light_manager.h"
#include "render/software_overlay.h"
#include "render/sprite_cache.h"

CSpriteEngine* gSpriteEngine = nullptr;

CSpriteEngine::CSpriteEngine(int width, int height, int is565, int tileOption)
    : width_(width),
      height_(height),
      lightManager_(new CLightManager),
      spriteCache_(new CSpriteCache),
      fogMap_(new CFogMap(width, height)),
      overlay_(new CSoftwareOverlay(width, height, is565)),
      dirtyRects_(new CDirtyRectList(width, height)) {
  RecordCall("CSpriteEngine(%d,%d,%d,%d)", width, height, is565, tileOption);
}

CSpriteEngine::~CSpriteEngine() = default;

void CSpriteEngine::SetAmbient(int mode, float r, float g, float b) {
  RecordCall("CSpriteEngine::SetAmbient(%d,%g,%g,%g)", mode, r, g, b);
}

void CSpriteEngine::BeginFrame(int viewX, int viewY) {
  RecordCall("CSpriteEngine::BeginFrame(%d,%d)", viewX, viewY);
  overlay_->Clear();
  dirtyRects_->Clear();
}

void CSpriteEngine::AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind) {
  overlay_->Add(TOverlayItem{image, x, y, depth, kind});
}

void CSpriteEngine::AddDirtyRect(int x1, int y1, int x2, int y2) {
  dirtyRects_->AddRect(TRect{x1, y1, x2, y2});
}

void CSpriteEngine::Update() { RecordCall("CSpriteEngine::Update"); }

void CSpriteEngine::Draw(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::Draw(%d)", pitch);
  if (outlineSwitch_ && pixels && *pixels)
    dirtyRects_->DrawOutlines(reinterpret_cast<uint16_t*>(*pixels), pitch / 2 - width_);
}

void CSpriteEngine::DrawOverlay(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::DrawOverlay(%d)", pitch);
  if (pixels && *pixels) overlay_->Draw(reinterpret_cast<uint16_t*>(*pixels), pitch / 2 - width_);
}

int CSpriteEngine::GetMemoryUsed() { return 0; }
