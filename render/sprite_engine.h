// CSpriteEngine: the scene renderer of the game view. It owns the lights, the light grid, the
// fog map, the overlay, the dirty rectangles, the tile renderer and the sprite cache, and takes
// each frame's tiles, sprites and overlay items through its small frame API.
#pragma once

#include <cstdint>
#include <memory>

#include "render/light.h"
#include "render/light_sample.h"
#include "render/sprite_cache.h"
#include "render/tile_renderer.h"

class CLightManager;
class CLightGrid;
class CFogMap;
class CSoftwareOverlay;
class CDirtyRectList;
struct TRleSprite;

class CSpriteEngine {
 public:
  // The view's size, the pixel format and the tile option (null in the game; the renderer speed
  // test hands its texture manager through it).
  CSpriteEngine(int width, int height, int is565, const TTileOption* tileOption);
  ~CSpriteEngine();
  CSpriteEngine(const CSpriteEngine&) = delete;
  CSpriteEngine& operator=(const CSpriteEngine&) = delete;

  // The light manager's ambient mode, then its ambient colour (the twilight ramp).
  void SetAmbient(int mode, float r, float g, float b);
  // The options' lights field: 0 turns the lighting switch off and holds the ambient mode at 0
  // (full light), so that pictures are drawn without the lights.
  void SetLightsOption(int on);
  // Starts a frame at the view origin (map pixels): the tiles scroll, the fog, the light grid
  // and the cache follow, the lights are freed, the overlay and the dirty rectangles emptied.
  void BeginFrame(int viewX, int viewY);
  // One map cell of the view, in the tile renderer's scan order: its tile picture (64 x 64
  // pixels or null), a run-length picture composed onto it (the light data, or null), a second
  // picture drawn over it as scenery (or null), its values a (depth mode), b (depth base), c and
  // whether the lights light it.
  void SetTile(const uint16_t* tile, const TRleSprite* lightData, const TRleSprite* second, int a,
               int b, int c, int lit);
  // One sprite of the frame. With flag 0x200 it goes to the overlay (depth = draw order, kind =
  // the other flags); otherwise an object id of 0 is refused. The box kind picks the light box's
  // corner that becomes the plane value: 0 max X, 1 max Y, 2 min Z. notLit is the request's
  // not-lit word (0 for pictures lit as the game lights them); force asks for a full re-render;
  // flag 0x2 makes it half translucent whatever the translucency.
  void AddSprite(const TRleSprite* image, int x, int y, int drawOrder, int boxKind, int flags,
                 int passThrough, int objectId, int notLit, const TLightBox& box, int force,
                 int translucency);
  // Queues an image on the overlay (text glyphs, plates, editor marks); see CSoftwareOverlay.
  void AddOverlayItem(const TRleSprite* image, int x, int y, int depth, int kind);
  void AddDirtyRect(int x1, int y1, int x2, int y2);
  // The tiles whose light changed are lit again, then the cached sprites.
  void Update();
  // Draws the tiles, then the cached sprites, into the buffer (pitch in bytes); with the outline
  // switch on, the dirty rectangles are outlined. A null buffer gets nothing (with a texture
  // manager the tiles are still drawn through it).
  void Draw(uint8_t** pixels, int pitch);
  // Draws the overlay's items into the buffer (pitch in bytes).
  void DrawOverlay(uint8_t** pixels, int pitch);
  void SetOutlineSwitch(int on) { outlineSwitch_ = on; }
  int GetOutlineSwitch() const { return outlineSwitch_; }
  int GetMemoryUsed();

  CLightManager* GetLightManager() const { return lightManager_.get(); }
  CSpriteCache* GetSpriteCache() const { return spriteCache_.get(); }
  CFogMap* GetFogMap() const { return fogMap_.get(); }
  CLightGrid* GetLightGrid() const { return lightGrid_.get(); }
  CTileRenderer* GetTileRenderer() const { return tileRenderer_.get(); }
  CSoftwareOverlay* GetOverlay() const { return overlay_.get(); }
  CDirtyRectList* GetDirtyRectList() const { return dirtyRects_.get(); }
  // One signed 16-bit depth per screen pixel, rows of the view's width.
  int16_t* GetDepthBuffer() const { return depthBuffer_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // The key number the next second picture of the frame gets (-1 at BeginFrame, then down).
  int GetRunningTileNumber() const { return runningTile_; }

 private:
  int16_t* depthBuffer_ = nullptr;
  TLightOccluders occluders_;
  std::unique_ptr<CLightManager> lightManager_;
  std::unique_ptr<CLightGrid> lightGrid_;
  std::unique_ptr<CFogMap> fogMap_;
  std::unique_ptr<CSoftwareOverlay> overlay_;
  std::unique_ptr<CDirtyRectList> dirtyRects_;
  std::unique_ptr<CTileRenderer> tileRenderer_;
  std::unique_ptr<CSpriteCache> spriteCache_;
  int width_;
  int height_;
  int outlineSwitch_ = 0;
  int runningTile_ = -1;
  int lightsOn_ = 1;
  int overlayPresented_ = 0;  // DrawOverlay ran since the last item was added
};

// The game's sprite engine, made by the loading sequence (null until then).
extern CSpriteEngine* gSpriteEngine;
