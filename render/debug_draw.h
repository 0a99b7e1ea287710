// Debug drawing: text, lines and boxes drawn straight into the frame for developer views, the
// draw target, the deferred list of lines and boxes, the view centre and renderer space.
#pragma once

class CVideoMem;
class CSpriteEngine;

// Formats the text (into 1024 characters) and queues it for drawing at (x, y) when the
// frame is presented.
void DebugPrintAt(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// What the line routines draw into and clip to; the frames set it every frame.
struct TDrawTarget {
  CVideoMem* videoMem = nullptr;
  int width = 0;
  int height = 0;
};
extern TDrawTarget gDrawTarget;
void SetDrawTarget(int width, int height, CVideoMem* videoMem);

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
  int colour;
};
class TGraphicItem {
 public:
  void Add(int kind, const TGraphicEntry& item);
  // Draws every item and empties the list.
  void Flush(CSpriteEngine* engine);
  int GetCount() const { return count_; }

 private:
  int count_ = 0;
};
extern TGraphicItem gGraphicItems;
