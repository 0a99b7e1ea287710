// CSpriteCache: lit copies of the sprites drawn recently, matched to each frame's requests by a
// 16-byte key, lit again only where their light samples changed, aged out after 30 frames, and
// drawn in draw order onto the back buffer. Also the request record the sprite engine fills.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/light_sample.h"
#include "render/rle_blit.h"

class CLightManager;
class CLightGrid;
class CFogMap;
class CTileRenderer;
class CDirtyRectList;
class CLightMesh;
struct TRleSprite;
struct TTileOption;
struct TRect;

// Flag bits of a sprite request.
constexpr int kSpriteHalf = 0x2;             // translucency 128
constexpr int kSpriteMayMist = 0x8;          // may receive the light grid's mist
constexpr int kSpriteMirrored = 0x20;        // drawn mirrored; the lattice runs from the right
constexpr int kSpriteFlipped = 0x40;         // drawn upside down; the lattice runs from the bottom
constexpr int kSpriteWideMist = 0x80;        // its mist copy lies on the ground before it
constexpr int kSpriteOverlay = 0x200;        // goes to the overlay (the engine's test)
constexpr int kSpriteScenery = 0x2000;       // a scenery picture: every light reaches it
constexpr int kSpriteUnlit = 0x4000;         // drawn as stored in the main pass
constexpr int kSpriteMistCopy = 0x8000;      // a mist copy, blended towards the mist colour
constexpr int kSpriteKeepSource = 0x10000;   // a new item keeps its source
constexpr int kSpriteForceRender = 0x20000;  // lit again in full this frame
constexpr int kSpriteFromSource = 0x40000;   // drawn from the request's image, not a lit copy
// The engine's tile pictures: scenery that may receive mist.
constexpr int kTilePictureFlags = kSpriteScenery | kSpriteMayMist;

// Draw orders: larger ones are drawn first. Tile pictures and mist copies come before the sprites.
constexpr int kTileDrawOrder = 100000;

// The cache key: what a request is matched by.
struct TSpriteKey {
  int32_t kind = 0;  // -1 tile overlay, -2 tile picture, -3 sprite (callers may use others)
  int32_t id = 0;
  int32_t word3 = 0;
  int32_t word4 = 0;  // 0, or -1 for a mist copy (set by the cache)
  bool operator==(const TSpriteKey&) const = default;
};

// One sprite to draw this frame, as the sprite engine hands it to the cache (which copies it,
// its key and its light box, so the caller may reuse its records at once).
struct TSpriteRequest {
  const TRleSprite* image = nullptr;
  int32_t x = 0, y = 0;  // screen position of the image's top-left corner
  const TSpriteKey* key = nullptr;
  int32_t flags = 0;
  int32_t boxKind = 0;      // surface kind: 0 plane X, 1 ground, 2 upright, 8 mist copy
  int32_t plane = 0;        // the plane's value (depth taken from the light box)
  int32_t notLit = 0;       // 0: lit as the ground; else the surface owner of the lights
  int32_t passThrough = 0;  // the caller's value
  int32_t drawOrder = 0;
  int32_t translucency = 255;  // 255 opaque
};

// The box of space under a ground rectangle of the screen (plane Y = 0).
TLightBox GroundCellBox(int x, int y, int width, int height);

// What a sprite's light samples follow: the frame's lights, fog and mist (by the generations
// their holders count) and the view centre, the item's place, flags, surface and box. While they
// stay, its samples would come out the same.
struct TRenderInputs {
  uint64_t lights = 0, fog = 0, grid = 0;
  int viewCentreX = 0, viewCentreY = 0, mmx = 0;
  int x = 0, y = 0, width = 0, height = 0, flags = 0, boxKind = 0, plane = 0, notLit = 0;
  TLightBox box;
  bool operator==(const TRenderInputs&) const = default;
};

// One cached sprite.
struct TCachedSprite {
  TCachedSprite();
  ~TCachedSprite();

  int refreshPhase = 0;
  int refreshed = 0;
  int age = 0;
  TSpriteRequest request;
  TLightBox box;
  TSpriteKey key;
  int usedFrame = -1;  // frame number of the request that last used it
  const TRleSprite* source = nullptr;
  // The lit copy: a block of the image's bytes, 32-byte aligned.
  std::unique_ptr<uint8_t[]> copyAllocation;
  size_t copyCapacity = 0;
  TRleSprite* copy = nullptr;
  // With double buffering: the back buffer that renders go into, shown once swapped; the
  // samples each buffer was lit with (empty: not lit yet).
  std::unique_ptr<uint8_t[]> backAllocation;
  TRleSprite* back = nullptr;
  std::vector<TLightSample> frontSamples, backSamples;
  int doubleBuffer = 0;
  std::unique_ptr<CLightMesh> mesh;
  std::vector<int32_t> cellCodes;  // (columns - 1) x (rows - 1)
  // The lit copy's runs, decoded at each full render (single buffering).
  TRleSpanTable spans;
  int requestIndex = -1;  // of the frame's request that used it
  int shapeFrame = -1;    // the frame in which the lit copy was found to have the image's shape
  // The inputs of the samples it was last lit with (none yet: invalid).
  TRenderInputs inputs;
  bool inputsValid = false;
  int nothingToDraw = 1;
  int itemValue = 0;
  int width = 0, height = 0, imageBytes = 0, columns = 0, rows = 0;
  int drawLitCopy = 1;
  int mistBlend = 0;
  int keepSource = 0;
  int tag = 0;
};

class CSpriteCache {
 public:
  static constexpr int kAgeLimit = 30;
  static constexpr int kPartialMatchLimit = 4;
  static constexpr int kGrowth = 16;

  CSpriteCache(int width, int height, CLightManager* lights, CTileRenderer* tiles, CLightGrid* grid,
               CFogMap* fog, int doubleBuffer, const TTileOption* option);
  ~CSpriteCache();
  CSpriteCache(const CSpriteCache&) = delete;
  CSpriteCache& operator=(const CSpriteCache&) = delete;

  void SetDirtyRectList(CDirtyRectList* rects) { dirtyRects_ = rects; }
  // The pixel format the blenders and translucent blitters draw in.
  void SetIs565(int is565) { is565_ = is565; }

  // Starts a frame: no requests yet.
  void BeginFrame();
  // Queues one sprite for this frame (dropped under whole fog; sprites in mist get a mist copy).
  void AddRequest(const TSpriteRequest& request, const TLightBox& box);
  // Matches the frame's requests to the items, ages and drops unused items, makes new ones and
  // lights what changed.
  void Update();
  // Draws the items used this frame, larger draw orders first, into a buffer whose rows are
  // width + extra pixels; a null buffer gets nothing.
  void Draw(uint16_t* pixels, int extra);
  // How many frames apart each item is lit again (a power of two; 0 off).
  void SetRefreshPeriod(int period);
  int GetRefreshPeriod() const { return period_; }
  int GetRefreshCounter() const { return counter_; }
  void SetItemValue(int value);
  int CountItemsTagged(int tag) const;
  // Bytes the items take, as the game reports them.
  int GetMemoryUsed() const;

  // The four draw switches (all on): the mist-cell pass, the scenery pass, the main pass, the
  // per-cell pass.
  void SetDrawSwitches(int mistCell, int scenery, int main, int perCell);
  // When set, Draw outlines the tile renderer's cells in green before the sprites (debugging).
  void SetOutlineSwitch(int on) { outlineSwitch_ = on; }

  // Tests and the engine: the frame's requests and the items.
  int GetRequestCount() const { return static_cast<int>(requestCount_); }
  const TSpriteRequest& GetRequest(int i) const { return requests_[i].request; }
  const TSpriteKey& GetRequestKey(int i) const { return requests_[i].key; }
  const TLightBox& GetRequestBox(int i) const { return requests_[i].box; }
  int GetItemCapacity() const { return static_cast<int>(items_.size()); }
  const TCachedSprite* GetItem(int slot) const { return items_[slot].get(); }
  int GetLiveItemCount() const;
  int GetFrameNumber() const { return frame_; }
  // Full and partial renders since the counters were reset (tests and benchmarks).
  int GetFullRenders() const { return fullRenders_; }
  int GetPartialRenders() const { return partialRenders_; }
  int GetBlendedCells() const { return blendedCells_; }
  // Partial renders left out because nothing their samples follow had changed.
  int GetSkippedRenders() const { return skippedRenders_; }
  void ResetCounters() { fullRenders_ = partialRenders_ = blendedCells_ = skippedRenders_ = 0; }

 private:
  struct TFrameRequest {
    TSpriteRequest request;
    TSpriteKey key;
    TLightBox box;
    int matched = 0;
    int dirtyRect = -1;  // what the dirty-rectangle list numbered its rectangle
  };

  void Append(const TSpriteRequest& request, const TSpriteKey& key, const TLightBox& box);
  // The items by key: for each key the slots that hold it, in slot order (built at the start of
  // Update; a replaced item keeps its slot and key).
  void IndexItems();
  int FirstSlotWithKey(const TSpriteKey& key) const;
  int Match(const TCachedSprite& item, const TFrameRequest& r) const;
  std::unique_ptr<TCachedSprite> NewItem(const TFrameRequest& r);
  void Take(TCachedSprite& item, const TFrameRequest& r);
  void Render(TCachedSprite& item, int full);
  void BlendCell(TCachedSprite& item, TRleSprite* target, int column, int row, int code);
  // Shows the back buffer (double buffering only).
  static void SwapBuffers(TCachedSprite& item);
  const TRleSprite* DrawnImage(const TCachedSprite& item) const;
  void DrawItem(uint16_t* pixels, int extra, const TCachedSprite& item, const TRleSprite* image,
                int translucency);
  void SetPeriod(int period);
  static int DepthMode(const TSpriteRequest& request);
  // Whether two images have the same rows and runs.
  static bool SameShape(const TRleSprite* a, const TRleSprite* b);
  // The dirty rectangle that holds the item's sprite (its own rectangle, or the one it was
  // merged into), or null.
  const TRect* Holder(const TCachedSprite& item);
  void DrawPerCell(uint16_t* pixels, int extra, const std::vector<TCachedSprite*>& drawn);
  void OutlineCells(uint16_t* pixels, int extra);

  int mistCellPass_ = 1, sceneryPass_ = 1, mainPass_ = 1, perCellPass_ = 1;
  CLightManager* lights_;
  CLightGrid* grid_;
  CFogMap* fog_;
  CTileRenderer* tiles_;
  CDirtyRectList* dirtyRects_ = nullptr;
  int width_, height_;
  int force_ = 1;
  std::vector<std::unique_ptr<TCachedSprite>> items_;
  std::vector<TFrameRequest> requests_;
  size_t requestCount_ = 0;
  int period_ = -1;
  int doubleBuffer_;
  int counter_ = 0;
  int itemValue_ = 0;
  int liveCount_ = 0;
  int outlineSwitch_ = 0;
  int tileOption_ = 0;
  int frame_ = 0;
  int is565_ = 1;
  int fullRenders_ = 0, partialRenders_ = 0, blendedCells_ = 0, skippedRenders_ = 0;
  // The key index: an open-addressed table of keys with their first slot, and per slot the
  // next slot of the same key (-1 at the end).
  struct TKeyHead {
    TSpriteKey key;
    int slot = -1;
  };
  std::vector<TKeyHead> keyTable_;
  std::vector<int> nextWithKey_;
  // The generations of the lights, fog and mist in this Update.
  uint64_t lightsGeneration_ = 0, fogGeneration_ = 0, gridGeneration_ = 0;
};
