// The sprite engine stand-in: keeps its parts and notes the calls it gets.
#include "render/sprite_engine.h"

#include "core/call_log.h"
#include "render/fog_map.h"
#include "render/light_manager.h"
#include "render/sprite_cache.h"

CSpriteEngine* gSpriteEngine = nullptr;

CSpriteEngine::CSpriteEngine(int width, int height, int is565, int tileOption)
    : width_(width), height_(height), lightManager_(new CLightManager), spriteCache_(new CSpriteCache),
      fogMap_(new CFogMap(width, height)) {
  RecordCall("CSpriteEngine(%d,%d,%d,%d)", width, height, is565, tileOption);
}

CSpriteEngine::~CSpriteEngine() = default;

void CSpriteEngine::SetAmbient(int mode, float r, float g, float b) {
  RecordCall("CSpriteEngine::SetAmbient(%d,%g,%g,%g)", mode, r, g, b);
}
void CSpriteEngine::BeginFrame(int viewX, int viewY) { RecordCall("CSpriteEngine::BeginFrame(%d,%d)", viewX, viewY); }
void CSpriteEngine::Update() { RecordCall("CSpriteEngine::Update"); }
void CSpriteEngine::Draw(uint8_t**, int pitch) { RecordCall("CSpriteEngine::Draw(%d)", pitch); }
void CSpriteEngine::DrawOverlay(uint8_t**, int pitch) { RecordCall("CSpriteEngine::DrawOverlay(%d)", pitch); }
int CSpriteEngine::GetMemoryUsed() { return 0; }
