// The sprite engine stand-in: keeps its parts, draws its overlay and dirty-rectangle outlines,
// and notes the calls it gets.
#include "render/sprite_engine.h"

#include <cstring>

#include "core/call_log.h"
#include "render/dirty_rect_list.h"
#include "render/fog_map.h"
#include "render/light_manager.h"
#include "render/software_overlay.h"
#include "render/sprite_cache.h"

CSpriteEngine* gSpriteEngine = nullptr;

namespace {
constexpr int kStandInOverlayLimit = 16384;
}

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
  // Frames that present nothing (a dissolve running) must not pile items up in the stand-in.
  if (overlay_->GetCount() >= kStandInOverlayLimit) overlay_->Clear();
  overlay_->Add(TOverlayItem{image, x, y, depth, kind});
}

void CSpriteEngine::AddDirtyRect(int x1, int y1, int x2, int y2) {
  dirtyRects_->AddRect(TRect{x1, y1, x2, y2});
}

void CSpriteEngine::Update() { RecordCall("CSpriteEngine::Update"); }

// Until the scene is drawn, the stand-in's scene is black, so that what the overlay draws does
// not pile up from frame to frame.
void CSpriteEngine::Draw(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::Draw(%d)", pitch);
  if (pixels && *pixels && pitch >= width_ * 2)
    for (int y = 0; y < height_; ++y)
      std::memset(*pixels + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(width_) * 2);
  if (outlineSwitch_ && pixels && *pixels)
    dirtyRects_->DrawOutlines(reinterpret_cast<uint16_t*>(*pixels), pitch / 2 - width_);
}

void CSpriteEngine::DrawOverlay(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::DrawOverlay(%d)", pitch);
  if (pixels && *pixels) overlay_->Draw(reinterpret_cast<uint16_t*>(*pixels), pitch / 2 - width_);
  // Nothing starts the stand-in's frames yet (the map drawing will), so a drawn overlay is done.
  overlay_->Clear();
}

int CSpriteEngine::GetMemoryUsed() { return 0; }
