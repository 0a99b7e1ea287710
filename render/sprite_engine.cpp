// The sprite engine stand-in: keeps its parts and notes the calls it gets.
#include "render/sprite_engine.h"

#include <cstring>

#include "core/call_log.h"
#include "render/rle_blit.h"
#include "render/fog_map.h"
#include "render/light_manager.h"
#include "render/sprite_cache.h"

CSpriteEngine* gSpriteEngine = nullptr;

namespace {
constexpr size_t kOverlayLimit = 16384;
}

CSpriteEngine::CSpriteEngine(int width, int height, int is565, int tileOption)
    : width_(width), height_(height), lightManager_(new CLightManager), spriteCache_(new CSpriteCache),
      fogMap_(new CFogMap) {
  RecordCall("CSpriteEngine(%d,%d,%d,%d)", width, height, is565, tileOption);
}

CSpriteEngine::~CSpriteEngine() = default;

void CSpriteEngine::SetAmbient(int mode, float r, float g, float b) {
  RecordCall("CSpriteEngine::SetAmbient(%d,%g,%g,%g)", mode, r, g, b);
}
void CSpriteEngine::BeginFrame(int viewX, int viewY) {
  RecordCall("CSpriteEngine::BeginFrame(%d,%d)", viewX, viewY);
  overlay_.clear();
}
void CSpriteEngine::Update() { RecordCall("CSpriteEngine::Update"); }
// The stand-in's scene is black, so the overlay's texts do not pile up from frame to frame.
void CSpriteEngine::Draw(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::Draw(%d)", pitch);
  if (!pixels || !*pixels || pitch < width_ * 2) return;
  for (int y = 0; y < height_; ++y) std::memset(*pixels + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(width_) * 2);
}

void CSpriteEngine::AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind) {
  // Frames that present nothing (a dissolve running) must not pile items up.
  if (overlay_.size() >= kOverlayLimit) overlay_.clear();
  overlay_.push_back(TOverlayItem{image, x, y, depth, kind});
}

void CSpriteEngine::DrawOverlay(uint8_t** pixels, int pitch) {
  RecordCall("CSpriteEngine::DrawOverlay(%d)", pitch);
  if (pixels && *pixels && pitch >= width_ * 2) {
    auto* buffer = reinterpret_cast<uint16_t*>(*pixels);
    int extra = pitch / 2 - width_;
    for (const TOverlayItem& item : overlay_)
      DrawRleSprite(buffer, item.image, width_, height_, item.x, item.y, extra);
  }
  overlay_.clear();
}
int CSpriteEngine::GetMemoryUsed() { return 0; }
