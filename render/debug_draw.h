// Debug drawing: lines, boxes and text drawn straight into the frame for developer views, the
// draw target, the deferred list of lines and boxes, the view centre and renderer space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CVideoMem;
class CSpriteEngine;
struct TCube;

// Formats the text (into 1024 characters, longer texts cut) and prints it with the text font
// through the overlay at depth -32000, kind 0.
void DebugPrintAt(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
constexpr int kDebugTextSize = 1024;
constexpr int kDebugTextDepth = -32000;

// What the line routines draw into and clip to; the frames set it every frame.
struct TDrawTarget {
  CVideoMem* videoMem = nullptr;
  int width = 0;
  int height = 0;
};
extern TDrawTarget gDrawTarget;
void SetDrawTarget(int width, int height, CVideoMem* videoMem);

// Cohen-Sutherland clipping to [0, width - 1] x [0, height - 1] of the draw target, the end
// points moved onto the border. -> 0 when nothing of the line is inside, else 1.
// Outcodes: 1 x beyond the right, 2 x < 0, 4 y beyond the bottom, 8 y < 0.
int ClipLine(int& x1, int& y1, int& x2, int& y2);
int OutCode(int x, int y);
// Bresenham's line into the draw target under one lock, driven along the longer axis from the
// end with the smaller coordinate there; pixels outside the target are left out.
void PlotLine(int x1, int y1, int x2, int y2, int colour);
// ClipLine, then PlotLine when anything remains.
void DrawLine(int x1, int y1, int x2, int y2, int colour);
// The four edges of the box as lines.
void DrawBox(int x1, int y1, int x2, int y2, int colour);
// Queues the wire box of a collision cube (its length, height and depth, the base corner at
// (x + x offset, y + y offset)) as 12 lines on gGraphicItems, and a 20-pixel tick in colour 31
// from the back face's middle that shows the wall mode: 0 horizontal, 1 vertical, 2 diagonal.
void DrawObjectBox(const TCube* cube, int x, int y, int colour, CSpriteEngine* engine = nullptr);
constexpr int kObjectBoxTickColour = 31;

// The view centre on screen: half the screen width and half the play-area height.
extern int gViewCentreX;
extern int gViewCentreY;

// Map point and height to the renderer's space, in place: X = x + y - 65536, Y = height,
// Z = 131072 - 2y; and back.
void MapToSpace(int& x, int& y, int& height);
void SpaceToMap(int& x, int& y, int& height);

// The frame's deferred lines and boxes, drawn once a frame after the scene.
struct TGraphicEntry {
  int kind;  // 0 line, 1 box
  int x1, y1, x2, y2;
  int colour;  // 16-bit pixel
};
constexpr int kGraphicLine = 0;
constexpr int kGraphicBox = 1;
class TGraphicItem {
 public:
  // Appends the item with that kind; the list grows by 64 items.
  void Add(int kind, const TGraphicEntry& item);
  // Draws every item with DrawLine or DrawBox and empties the list (its room is kept).
  void Flush(CSpriteEngine* engine);
  int GetCount() const { return count_; }
  int GetCapacity() const { return static_cast<int>(items_.size()); }
  const TGraphicEntry& Item(int i) const { return items_[static_cast<size_t>(i)]; }

 private:
  std::vector<TGraphicEntry> items_;
  int count_ = 0;
};
constexpr int kGraphicItemGrowth = 64;
extern TGraphicItem gGraphicItems;

// Mixes the colour half and half into every pixel of the box x1..x2, y1..y2 (inclusive,
// clipped to the draw target) in the current pixel format (565 or 555).
void BlendFillRect(int x1, int y1, int x2, int y2, int colour);

class CAnimationManager;
// A marker that plays animation 31 of animation list 1 on the overlay at up to three places at
// once, each holding its own lock of the animation; one frame counter, wrapping at the
// animation's frame count, drives all three.
class CAnimatedMarker {
 public:
  static constexpr int kAnimation = 31;
  static constexpr int kList = 1;
  static constexpr int kPlaces = 3;
  CAnimatedMarker() = default;
  ~CAnimatedMarker();
  CAnimatedMarker(const CAnimatedMarker&) = delete;
  CAnimatedMarker& operator=(const CAnimatedMarker&) = delete;
  // Locks the animation with its pictures for the three places. -> false (nothing kept
  // locked) when a lock fails or the animation has no frames.
  bool Lock(CAnimationManager* animations);
  void Unlock();
  bool IsLocked() const { return animations_ != nullptr; }
  // Queues the current frame for that place on the engine's overlay at (x, y) plus the frame's
  // offsets, at the given depth.
  void Draw(CSpriteEngine* engine, int place, int x, int y, int depth) const;
  // The next frame; after the last one the first.
  void Advance();
  int GetFrame() const { return frame_; }
  int GetFrameCount() const { return frameCount_; }

 private:
  CAnimationManager* animations_ = nullptr;
  int slots_[kPlaces] = {-1, -1, -1};
  int frame_ = 0;
  int frameCount_ = 0;
};
