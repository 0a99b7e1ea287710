// CSpriteEngine: the scene renderer of the game view and its frame API (a stand-in that draws
// nothing until the renderer is built).
#pragma once

#include <cstdint>
#include <memory>

class CLightManager;
class CSpriteCache;
class CFogMap;
class CSoftwareOverlay;
class CDirtyRectList;
struct TRleSprite;

class CSpriteEngine {
 public:
  CSpriteEngine(int width, int height, int is565, int tileOption);
  ~CSpriteEngine();
  CSpriteEngine(const CSpriteEngine&) = delete;
  CSpriteEngine& operator=(const CSpriteEngine&) = delete;

  void SetAmbient(int mode, float r, float g, float b);
  // Starts a frame: empties the overlay and the dirty-rectangle list.
  void BeginFrame(int viewX, int viewY);
  // Queues an image on the overlay (text glyphs, plates, editor marks); see CSoftwareOverlay.
  void AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind);
  void AddDirtyRect(int x1, int y1, int x2, int y2);
  void Update();
  // Draws the scene into the buffer (pitch in bytes); with the outline switch on, the dirty
  // rectangles are outlined.
  void Draw(uint8_t** pixels, int pitch);
  // Draws the overlay's items into the buffer (pitch in bytes).
  void DrawOverlay(uint8_t** pixels, int pitch);
  void SetOutlineSwitch(int on) { outlineSwitch_ = on; }
  int GetMemoryUsed();

  CLightManager* GetLightManager() const { return lightManager_.get(); }
  CSpriteCache* GetSpriteCache() const { return spriteCache_.get(); }
  CFogMap* GetFogMap() const { return fogMap_.get(); }
  CSoftwareOverlay* GetOverlay() const { return overlay_.get(); }
  CDirtyRectList* GetDirtyRectList() const { return dirtyRects_.get(); }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

 private:
  int width_;
  int height_;
  std::unique_ptr<CLightManager> lightManager_;
  std::unique_ptr<CSpriteCache> spriteCache_;
  std::unique_ptr<CFogMap> fogMap_;
  std::unique_ptr<CSoftwareOverlay> overlay_;
  std::unique_ptr<CDirtyRectList> dirtyRects_;
  int outlineSwitch_ = 0;
};

// The game's sprite engine, made by the loading sequence (null until then).
extern CSpriteEngine* gSpriteEngine;
