// CSpriteEngine: the scene renderer of the game view and its frame API (a stand-in that draws
// nothing until the renderer is built).
#pragma once

#include <cstdint>
#include <memory>

class CLightManager;
class CSpriteCache;
class CFogMap;

class CSpriteEngine {
 public:
  CSpriteEngine(int width, int height, int is565, int tileOption);
  ~CSpriteEngine();
  CSpriteEngine(const CSpriteEngine&) = delete;
  CSpriteEngine& operator=(const CSpriteEngine&) = delete;

  void SetAmbient(int mode, float r, float g, float b);
  void BeginFrame(int viewX, int viewY);
  void Update();
  // Draws the scene into the buffer (pitch in bytes).
  void Draw(uint8_t** pixels, int pitch);
  void DrawOverlay(uint8_t** pixels, int pitch);
  int GetMemoryUsed();

  CLightManager* GetLightManager() const { return lightManager_.get(); }
  CSpriteCache* GetSpriteCache() const { return spriteCache_.get(); }
  CFogMap* GetFogMap() const { return fogMap_.get(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_;
  int height_;
  std::unique_ptr<CLightManager> lightManager_;
  std::unique_ptr<CSpriteCache> spriteCache_;
  std::unique_ptr<CFogMap> fogMap_;
};

// The game's sprite engine, made by the loading sequence (null until then).
extern CSpriteEngine* gSpriteEngine;
