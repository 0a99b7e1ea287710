// CSpriteEngine: the scene renderer of the game view and its frame API (a stand-in that draws
// a black scene and its overlay until the renderer is built).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CLightManager;
class CSpriteCache;
class CFogMap;
struct TRleSprite;

// An item of the screen-space overlay drawn over the finished frame.
struct TOverlayItem {
  const TRleSprite* image;
  int x;
  int y;
  int depth;
  int kind;
};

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
  // Queues an image on the overlay (text glyphs, plates, editor marks).
  void AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind);
  // Draws the overlay's items onto the buffer (pitch in bytes); the stand-in, which has no
  // frame start, empties its overlay afterwards.
  void DrawOverlay(uint8_t** pixels, int pitch);
  int GetOverlayCount() const { return static_cast<int>(overlay_.size()); }
  const TOverlayItem& OverlayItem(int i) const { return overlay_[static_cast<size_t>(i)]; }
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
  std::vector<TOverlayItem> overlay_;
};

// The game's sprite engine, made by the loading sequence (null until then).
extern CSpriteEngine* gSpriteEngine;
